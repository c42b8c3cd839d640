// One HTTP session: its competing transfers, the one that carries it, what came back, and for
// downloads the temporary file being written.
#pragma once

#include "ktupdate/growbuffer.h"
#include "ktupdate/httpcallback.h"

#include <curl/curl.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace BASE
{

class HttpClient;

class BaseHttpRequest
{
public:
    explicit BaseHttpRequest(CURLM* pMulti);
    ~BaseHttpRequest();
    BaseHttpRequest(const BaseHttpRequest&) = delete;
    BaseHttpRequest& operator=(const BaseHttpRequest&) = delete;

    bool IsTransferring() const { return m_pWinner != nullptr || !m_candidates.empty(); }
    bool IsFileRequest() const { return !m_savePath.empty(); }
    std::string TempPath() const { return m_savePath + ".tmp"; }
    // Opens and claims the temporary file: appended to with bResume, emptied without. False when
    // the final name is a link, the temporary name is no plain file of its own, or a running
    // download writes that file.
    bool OpenTempFile(bool bResume);
    // Closes the temporary file; false when the last writes could not be made durable.
    bool CloseFile();
    // Closes the temporary file of a transfer that did not end: what it holds stays for a later
    // resumed download, but a file that holds nothing is removed.
    void CloseFileKeepingPart();
    void RemoveTempFile();
    // Lets other downloads have the temporary file; only once it was renamed or removed.
    void ReleaseFileClaim();

    CURLM* m_pMulti;
    HttpClient* m_pClient = nullptr;
    CURL* m_pWinner = nullptr;
    std::vector<CURL*> m_candidates;
    int m_nMethod = 0;
    std::string m_url;
    std::string m_savePath;
    int m_fd = -1;
    long long m_llResumeOffset = 0;
    std::string m_md5;
    curl_slist* m_pHeaders = nullptr;
    int m_nSessionId = 0;
    int m_nIdleSeconds = 0;
    int m_nLingerSeconds = 0;
    std::vector<std::string> m_responseHeaders;
    size_t m_cbResponseHeaders = 0;
    long m_nHttpCode = 0;
    int m_nStatus = 0;
    long long m_llContentLength = 0;
    GrowBuffer m_body;
    double m_dLastUpload = 0;
    double m_dLastDownload = 0;
    HttpCallback* m_pCallback = nullptr;
    void* m_pUser = nullptr;

    // Download bookkeeping.
    long long m_llContentRangeStart = -1;
    long long m_llWritten = 0;
    bool m_bBodyChecked = false;
    bool m_bBodyDiscarded = false;
    bool m_bRangeRefused = false;
    bool m_bSizeExceeded = false;
    bool m_bWriteFailed = false;
    // What the transfers delivered (header lines and body bytes), for the low-speed limit.
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_windowStart;
    long long m_llDelivered = 0;
    long long m_llDeliveredAtWindow = 0;
    // libcurl's own words on the last failure of a transfer (CURLOPT_ERRORBUFFER), one per
    // handle, and why the session's last failed transfer failed.
    std::map<CURL*, std::string> m_errorBuffers;
    std::string m_failureReason;
    // A document larger than the in-memory limit, refused while it arrived.
    bool m_bBodyTooLarge = false;
    // A final status decided before any transfer starts (a digest that can never match).
    int m_nPresetStatus = 0;
    // Set once the transfers were handed to the multi handle (on the network thread).
    bool m_bInMulti = false;

private:
    bool m_bFileClaimed = false;
    dev_t m_claimDevice = 0;
    ino_t m_claimInode = 0;
};

} // namespace BASE
