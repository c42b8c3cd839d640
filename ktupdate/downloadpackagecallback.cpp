/*
 * Relays the steps of a package download to the function the caller registered and keeps the
 * latest byte counts. The object has no fields of its own: what it knows about a session is in the
 * DownloadSessionState passed as the user pointer. OnProgress stores the counts GetResult hands
 * out later, and Release deletes the state, so it has to be the last call for that pointer.
 */
#include "ktupdate/downloadpackagecallback.h"
#include "ktupdate/ktulog.h"

#include <cstdio>

namespace BASE
{

void DownloadPackageCallback::OnStart(int session, void* user)
{
    auto* state = static_cast<DownloadSessionState*>(user);
    if (state->callback != nullptr)
        state->callback(session, KT_UPDATE_START, 0, 0, state->user);
}

void DownloadPackageCallback::OnProgress(int session, int now, int total, void* user)
{
    auto* state = static_cast<DownloadSessionState*>(user);
    KTU_LOGD("[%s:%d] get update package progress %d/%d\n", now, total);
    state->total = total;
    state->received = now;
    if (state->callback != nullptr)
        state->callback(session, KT_UPDATE_PROGRESS, now, total, state->user);
}

int DownloadPackageCallback::OnResponse(int session, int status, const std::vector<std::string>&,
                                        const uint8_t*, size_t, const std::string&, void* user)
{
    auto* state = static_cast<DownloadSessionState*>(user);
    KTU_LOGD("[%s:%d] get update package response sessionID:%d, statusCode:0x%x\n", session, status);
    if (state->callback != nullptr)
        state->callback(session, status, 0, 0, state->user);
    // Zero leaves the session's success status as it is; Complete takes any other value as its
    // replacement.
    return 0;
}

void DownloadPackageCallback::OnError(int session, int status, void* user)
{
    auto* state = static_cast<DownloadSessionState*>(user);
    KTU_LOGD("[%s:%d] get update package error statusCode:0x%x\n", status);
    const char* name = StatusName(status);
    if (name != nullptr)
    {
        std::printf("error %s\n", name);
        // Flushed at once, so the line is not held back in the buffer when stdout is a pipe or a
        // file.
        std::fflush(stdout);
    }
    if (state->callback != nullptr)
        state->callback(session, status, 0, 0, state->user);
}

void DownloadPackageCallback::GetResult(int, void* user, void* a, void* b)
{
    auto* state = static_cast<DownloadSessionState*>(user);
    // Either pointer may be null when the caller wants only one of the counts.
    if (a != nullptr)
        *static_cast<int*>(a) = state->total;
    if (b != nullptr)
        *static_cast<int*>(b) = state->received;
}

void DownloadPackageCallback::Release(int, void* user)
{
    delete static_cast<DownloadSessionState*>(user);
}

} // namespace BASE
