/*
 * Turns the events of an update-check session into calls of the caller's callback and keeps the
 * matched results for later queries. The user pointer is a CheckSessionState that every method
 * casts back, so it must not be null, and Release deletes it. OnResponse fills state->entries,
 * from which GetCount and GetCheckResult then read, so they find nothing before a response has
 * been matched.
 */
#include "ktupdate/checkupdatecallback.h"
#include "ktupdate/ktulog.h"

#include <cstdio>
#include <cstring>

namespace BASE
{

void CheckUpdateCallback::OnStart(int session, void* user)
{
    auto* state = static_cast<CheckSessionState*>(user);
    if (state->callback != nullptr)
        state->callback(session, KT_UPDATE_START, nullptr, 0, state->user);
}

void CheckUpdateCallback::OnProgress(int session, int, int, void* user)
{
    auto* state = static_cast<CheckSessionState*>(user);
    if (state->callback != nullptr)
        state->callback(session, KT_UPDATE_PROGRESS, nullptr, 0, state->user);
}

int CheckUpdateCallback::OnResponse(int session, int, const std::vector<std::string>&, const uint8_t* body,
                                    size_t length, const std::string& url, void* user)
{
    auto* state = static_cast<CheckSessionState*>(user);
    const char* text = reinterpret_cast<const char*>(body);
    if (text != nullptr && length > 0)
    {
        // Diagnostics only: the start of the document, fit for a terminal.
        const std::string shown = KtuLog::Printable(text, length);
        std::fputs("response:", stdout);
        std::fwrite(shown.data(), 1, shown.size(), stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
    }
    // Matching runs even without a callback, since the entries can still be fetched afterwards.
    // The result goes back to the caller of OnResponse, not to the callback.
    int result = UpdateDocument::Match(text, length, state->params, url, &state->entries);
    if (state->callback != nullptr)
    {
        // This array lives only for the length of the callback, while the pairs it points to stay
        // in state->entries.
        std::vector<KTU_RESULT_ENTRY> entries;
        for (ResultEntry& entry : state->entries)
            entries.push_back(KTU_RESULT_ENTRY{static_cast<int>(entry.size()), entry.data()});
        state->callback(session, KT_UPDATE_SUCCESS, entries.empty() ? nullptr : entries.data(),
                        static_cast<int>(entries.size()), state->user);
    }
    return result;
}

void CheckUpdateCallback::OnError(int session, int status, void* user)
{
    auto* state = static_cast<CheckSessionState*>(user);
    KTU_LOGD("[%s:%d] check update error sessionID:%d, statusCode:0x%x\n", session, status);
    if (state->callback != nullptr)
        state->callback(session, status, nullptr, 0, state->user);
}

// Meant to be called twice: with a null buffer count receives the number of pairs in the entry,
// then with a buffer it gives the room and receives the number copied. Room for 2 in an entry of 3
// copies the first 2 and sets count to 2.
void CheckUpdateCallback::GetCheckResult(int, void* user, int* index, KTU_RESULT_PAIR* buffer, int* count)
{
    auto* state = static_cast<CheckSessionState*>(user);
    if (count == nullptr || index == nullptr)
        return;
    int entryCount = static_cast<int>(state->entries.size());
    if (*index < 0 || *index >= entryCount)
    {
        KTU_LOGD("[%s:%d] Get result out of range, index:%d, count:%d\n", *index, entryCount);
        *count = 0;
        return;
    }
    const ResultEntry& entry = state->entries[static_cast<size_t>(*index)];
    if (buffer == nullptr)
    {
        *count = static_cast<int>(entry.size());
        return;
    }
    int copied = 0;
    while (copied < *count && static_cast<size_t>(copied) < entry.size())
    {
        const KTU_RESULT_PAIR& pair = entry[static_cast<size_t>(copied)];
        std::memcpy(buffer[copied].name, pair.name, 1024);
        // The copy takes 1024 bytes whatever the text's length, and the byte after them ends the
        // string, so each array in the buffer needs room for 1025.
        buffer[copied].name[1024] = '\0';
        std::memcpy(buffer[copied].value, pair.value, 1024);
        buffer[copied].value[1024] = '\0';
        ++copied;
    }
    *count = copied;
}

void CheckUpdateCallback::GetCount(int, void* user, int* count)
{
    auto* state = static_cast<CheckSessionState*>(user);
    if (count != nullptr)
        *count = static_cast<int>(state->entries.size());
}

void CheckUpdateCallback::Release(int, void* user)
{
    // The state must have been created with new, and no other method may be called with this
    // pointer afterwards.
    delete static_cast<CheckSessionState*>(user);
}

} // namespace BASE
