// One HTTP session: its raced transfers, what came back (header lines and a bounded body in
// memory) and, for downloads, the sink its body goes to.
#pragma once

#include "ktupdate/curlmultiloop.h"
#include "ktupdate/downloadsink.h"
#include "ktupdate/growbuffer.h"
#include "ktupdate/httpcallback.h"
#include "ktupdate/mirrorrace.h"

#include <curl/curl.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace BASE
{

class BaseHttpRequest
{
public:
    // Largest in-memory body (update documents and mirror lists; a larger one is refused while it
    // arrives).
    static constexpr long long kMaxBodySize = 1024 * 1024;
    // A body announced at or beyond this is refused as a write error, as the library always did
    // for bodies it could not hold; a smaller document over kMaxBodySize as a content error.
    static constexpr long long kMaxAnnouncedBody = 134217728;
    static constexpr size_t kMaxHeaderLines = 512;
    static constexpr size_t kMaxHeaderBytes = 256 * 1024;

    BaseHttpRequest() = default;
    ~BaseHttpRequest();
    BaseHttpRequest(const BaseHttpRequest&) = delete;
    BaseHttpRequest& operator=(const BaseHttpRequest&) = delete;

    // The session a transfer works for, kept in the handle's private pointer; null when none.
    static BaseHttpRequest* Of(CURL* pEasy);

    bool IsTransferring() const { return m_race.IsRunning(); }
    bool IsFileRequest() const { return m_pSink != nullptr; }
    // The caller's extra header lines, sent with every transfer.
    void SetHeaders(const std::map<std::string, std::string>* pHeaders);
    // A transfer of this session from url, its sockets in multi's hands, waiting to enter the
    // race; null when libcurl refuses it.
    // pCaBundle: the PEM bytes of the authorities trusted instead of the system's, or null.
    CURL* NewTransfer(const std::string& url, long connectSeconds, const std::string* pCaBundle,
                      CurlMultiLoop& multi);

    // A transfer that delivered fewer than lowSpeedBytes in the last lowSpeedSeconds, or a
    // document not complete after documentSeconds; each check opens a new window.
    bool OverLimit(int lowSpeedBytes, int lowSpeedSeconds, int documentSeconds);

    // What the winner has received of how much (a download counts the part it resumes), when it
    // has grown by at least a hundredth or is complete; false when there is nothing new to tell.
    bool TakeProgress(int* pNow, int* pAll);

    MirrorRace m_race;
    std::unique_ptr<DownloadSink> m_pSink;
    std::string m_url;
    int m_nSessionId = 0;
    int m_nIdleSeconds = 0;
    int m_nLingerSeconds = 0;
    std::vector<std::string> m_responseHeaders;
    size_t m_cbResponseHeaders = 0;
    long m_nHttpCode = 0;
    int m_nStatus = 0;
    long long m_llContentLength = 0;
    long long m_llContentRangeStart = -1;
    GrowBuffer m_body;
    double m_dLastDownload = 0;
    HttpCallback* m_pCallback = nullptr;
    void* m_pUser = nullptr;

    // What the transfers delivered (header lines and body bytes), for the low-speed limit.
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_windowStart;
    long long m_llDelivered = 0;
    long long m_llDeliveredAtWindow = 0;
    // Why the session's last failed transfer failed.
    std::string m_failureReason;
    // A document larger than the in-memory limit, refused while it arrived.
    bool m_bBodyTooLarge = false;
    // A final status decided before any transfer starts (a digest that can never match).
    int m_nPresetStatus = 0;

private:
    // A header line of the transfer pEasy; false refuses the answer.
    bool TakeHeader(CURL* pEasy, const char* line, size_t length);
    static size_t OnHeader(char* buffer, size_t size, size_t n, void* userdata);
    static size_t OnWriteMemory(char* buffer, size_t size, size_t n, void* userdata);
    static size_t OnWriteFile(char* buffer, size_t size, size_t n, void* userdata);

    curl_slist* m_pHeaders = nullptr;
};

} // namespace BASE
