// Callback of package downloads: keeps the last byte counts and passes each step on to the caller.
#pragma once

#include "ktupdate/httpcallback.h"

namespace BASE
{

struct DownloadSessionState
{
    KTU_DOWNLOAD_CALLBACK callback = nullptr;
    void* user = nullptr;
    int total = 0;
    int received = 0;
};

class DownloadPackageCallback : public HttpCallback
{
public:
    void OnStart(int session, void* user) override;
    void OnProgress(int session, int now, int total, void* user) override;
    int OnResponse(int session, int status, const std::vector<std::string>& headers, const uint8_t* body,
                   size_t length, const std::string& url, void* user) override;
    void OnError(int session, int status, void* user) override;
    // a: int total, b: int received.
    void GetResult(int session, void* user, void* a, void* b) override;
    void Release(int session, void* user) override;
};

// The constant's name of a status ("KT_UPDATE_FAILED"), or null for a value outside the table.
const char* StatusName(int status);

} // namespace BASE
