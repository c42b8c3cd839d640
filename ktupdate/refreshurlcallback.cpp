/*
 * Carries a mirror-list answer from the HTTP session to the caller. The user pointer given to the
 * methods is the session's RefreshSessionState, with the caller's callback and the text.
 * OnResponse stores the text before it reports, so the callback and a later GetResult see the same
 * document. Release deletes the state, and the pointer must not be used afterwards.
 */
#include "ktupdate/refreshurlcallback.h"
#include "ktupdate/ktulog.h"
#include "ktupdate/updatedocument.h"

#include <cstring>

namespace BASE
{

void RefreshURLCallback::OnStart(int session, void* user)
{
    auto* state = static_cast<RefreshSessionState*>(user);
    if (state->callback != nullptr)
        state->callback(session, KT_UPDATE_START, nullptr, state->user);
}

int RefreshURLCallback::OnResponse(int session, int status, const std::vector<std::string>&,
                                   const uint8_t* body, size_t length, const std::string&, void* user)
{
    auto* state = static_cast<RefreshSessionState*>(user);
    // A body of exactly the maximum size is still accepted.
    if (length > UpdateDocument::kMaxDocumentSize)
    {
        // The text goes to the program, which reads it on its window's thread.
        state->text.clear();
        KTU_LOGD("[%s:%d] refresh url response sessionID:%d too long:%zu\n", session, length);
        if (state->callback != nullptr)
            state->callback(session, KT_UPDATE_CONTENT_ERROR, nullptr, state->user);
        return KT_UPDATE_CONTENT_ERROR;
    }
    if (body != nullptr)
        state->text.assign(reinterpret_cast<const char*>(body), length);
    else
        state->text.clear();
    KTU_LOGD("[%s:%d] refresh url response sessionID:%d, statusCode:0x%x, response:%s\n", session, status,
             KtuLog::Printable(state->text.data(), state->text.size()).c_str());
    // The pointer leads into the session's own text, so it is good only until that text changes or
    // Release runs. An empty answer arrives as an empty string, whereas OnError passes null.
    if (state->callback != nullptr)
        state->callback(session, status, state->text.c_str(), state->user);
    return 0;
}

void RefreshURLCallback::OnError(int session, int status, void* user)
{
    auto* state = static_cast<RefreshSessionState*>(user);
    KTU_LOGD("[%s:%d] refresh url error sessionID:%d, statusCode:0x%x\n", session, status);
    if (state->callback != nullptr)
        state->callback(session, status, nullptr, state->user);
}

void RefreshURLCallback::GetResult(int, void* user, void* a, void* b)
{
    auto* state = static_cast<RefreshSessionState*>(user);
    char* buffer = static_cast<char*>(a);
    int* length = static_cast<int*>(b);
    if (length == nullptr)
        return;
    int textLength = state->text.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(state->text.size());
    // Without a buffer this is a size query: the byte count it gives includes no terminator.
    if (buffer == nullptr)
    {
        *length = textLength;
        return;
    }
    int copied = *length < textLength ? *length : textLength;
    if (copied <= 0)
        return;
    std::memcpy(buffer, state->text.data(), static_cast<size_t>(copied));
    // The zero is added only when there is room: 5 bytes of text get one with *length 6, but not
    // with *length 5.
    if (copied < *length)
        buffer[copied] = '\0';
}

void RefreshURLCallback::Release(int, void* user)
{
    delete static_cast<RefreshSessionState*>(user);
}

} // namespace BASE
