// Callback of update-check sessions: reads the update document when it arrives and keeps the
// matched results for the caller.
#pragma once

#include "ktupdate/httpcallback.h"
#include "ktupdate/updatedocument.h"

#include <map>
#include <string>
#include <vector>

namespace BASE
{

struct CheckSessionState
{
    std::string path;
    std::map<std::string, std::string> params;
    KTU_CHECK_CALLBACK callback = nullptr;
    void* user = nullptr;
    std::vector<ResultEntry> entries;
};

class CheckUpdateCallback : public HttpCallback
{
public:
    void OnStart(int session, void* user) override;
    void OnProgress(int session, int now, int total, void* user) override;
    int OnResponse(int session, int status, const std::vector<std::string>& headers, const uint8_t* body,
                   size_t length, const std::string& url, void* user) override;
    void OnError(int session, int status, void* user) override;
    void GetCheckResult(int session, void* user, int* index, KTU_RESULT_PAIR* buffer, int* count) override;
    void GetCount(int session, void* user, int* count) override;
    void Release(int session, void* user) override;
};

} // namespace BASE
