// How a session reports to its owner: start, progress, response or error, result queries and
// release of the owner's per-session state. All calls run on the network thread. A session
// kind overrides what it answers; the others do nothing.
#pragma once

#include "ktupdate/kt_update_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace BASE
{

class HttpCallback
{
public:
    virtual ~HttpCallback() = default;
    virtual void OnStart(int /*session*/, void* /*user*/) {}
    virtual void OnProgress(int /*session*/, int /*now*/, int /*total*/, void* /*user*/) {}
    // url is the effective address of the server that carried the session. A non-zero result
    // replaces the session's status.
    virtual int OnResponse(int session, int status, const std::vector<std::string>& headers,
                           const uint8_t* body, size_t length, const std::string& url, void* user) = 0;
    virtual void OnError(int session, int status, void* user) = 0;
    virtual void GetCheckResult(int /*session*/, void* /*user*/, int* /*index*/, KTU_RESULT_PAIR* /*buffer*/,
                                int* /*count*/)
    {
    }
    virtual void GetResult(int /*session*/, void* /*user*/, void* /*a*/, void* /*b*/) {}
    virtual void GetCount(int /*session*/, void* /*user*/, int* /*count*/) {}
    // Frees the owner's per-session state.
    virtual void Release(int session, void* user) = 0;
};

} // namespace BASE
