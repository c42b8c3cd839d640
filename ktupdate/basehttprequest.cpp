/*
 * Sets up the libcurl transfers of one HTTP session, takes in their header lines and bodies, and
 * judges their speed and progress. NewTransfer stores the session in the handle's private pointer,
 * and the static callbacks find it again through Of. Header lines arrive before the body, so
 * TakeHeader settles the winner and leaves the announced length and range start for the write
 * callbacks. Bodies go to m_body, or to m_pSink when there is one, so the sink must be in place
 * before NewTransfer is called. A callback that returns 0 for bytes it was given makes libcurl
 * fail the transfer.
 */
#include "ktupdate/basehttprequest.h"
#include "ktupdate/ktulog.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace BASE
{

namespace
{

// Where the parts of the header lines read here start: the three status digits
// after "HTTP/1.1 ", and the values after their field names.
constexpr char kContentLength[] = "Content-Length:";
constexpr char kContentRange[] = "Content-Range:";
constexpr size_t kStatusCodeStart = sizeof("HTTP/1.1 ") - 1;
constexpr size_t kStatusCodeEnd = kStatusCodeStart + 3;

// The length test must come first: libcurl's header lines are not null-terminated, so a text
// shorter than the prefix may not be compared.
bool StartsWithNoCase(const char* text, size_t n, const char* prefix)
{
    size_t len = std::strlen(prefix);
    return n >= len && strncasecmp(text, prefix, len) == 0;
}

// A decimal number at the start of [p, end) after blanks; -1 when there is none.
long long ParseHeaderNumber(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p >= end || *p < '0' || *p > '9')
        return -1;
    long long value = 0;
    while (p < end && *p >= '0' && *p <= '9')
    {
        // A number too large to hold counts as the largest: it announces more than any limit.
        if (value > (0x7FFFFFFFFFFFFFFFLL - 9) / 10)
            return 0x7FFFFFFFFFFFFFFFLL;
        // The test above lets through at most 922337203685477579, and ten times that plus 9 is
        // 9223372036854775799, which still fits.
        value = value * 10 + (*p - '0');
        ++p;
    }
    return value;
}

} // namespace

BaseHttpRequest::~BaseHttpRequest()
{
    if (m_pCallback != nullptr)
        m_pCallback->Release(m_nSessionId, m_pUser);
    m_race.Clear();
    m_pSink.reset();
    // Freed after the race is cleared: libcurl keeps the CURLOPT_HTTPHEADER pointer without
    // copying the list, so the lines must outlive the handles that use them.
    curl_slist_free_all(m_pHeaders);
    m_body.Destroy();
}

BaseHttpRequest* BaseHttpRequest::Of(CURL* pEasy)
{
    BaseHttpRequest* pRequest = nullptr;
    if (pEasy != nullptr)
        curl_easy_getinfo(pEasy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&pRequest));
    return pRequest;
}

void BaseHttpRequest::SetHeaders(const std::map<std::string, std::string>* pHeaders)
{
    // An Expect line with a blank value makes libcurl leave out its own Expect header. Call this
    // before NewTransfer, which hands over the list as it stands then.
    m_pHeaders = curl_slist_append(nullptr, "Expect: ");
    if (pHeaders == nullptr)
        return;
    for (const auto& entry : *pHeaders)
    {
        std::string line = entry.first + ": " + entry.second;
        // On failure curl_slist_append returns null and leaves the old list intact, so m_pHeaders
        // moves on only when there is a new head; that line is then left out.
        curl_slist* pNext = curl_slist_append(m_pHeaders, line.c_str());
        if (pNext != nullptr)
            m_pHeaders = pNext;
    }
}

CURL* BaseHttpRequest::NewTransfer(const std::string& url, long connectSeconds, const std::string* pCaBundle,
                                   CurlMultiLoop& multi)
{
    CURL* pEasy = curl_easy_init();
    if (pEasy == nullptr)
    {
        KTU_LOGD("[%s:%d] handle init is null.\n");
        return nullptr;
    }
    curl_easy_setopt(pEasy, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    curl_easy_setopt(pEasy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(pEasy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (pCaBundle != nullptr && !pCaBundle->empty())
    {
        // Only these authorities: from memory, and neither the system's bundle nor its folder.
        curl_blob blob{const_cast<char*>(pCaBundle->data()), pCaBundle->size(), CURL_BLOB_COPY};
        curl_easy_setopt(pEasy, CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(pEasy, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(pEasy, CURLOPT_CAPATH, nullptr);
    }
    // Update servers speak http or https only; nothing else may be reached through a document.
    curl_easy_setopt(pEasy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(pEasy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(pEasy, CURLOPT_NOSIGNAL, 1L);
    multi.Attach(pEasy);
    curl_easy_setopt(pEasy, CURLOPT_HEADERFUNCTION, &BaseHttpRequest::OnHeader);
    // The handle itself is the callback data: from it a callback gets both the session, through
    // Of, and which of the raced transfers is speaking.
    curl_easy_setopt(pEasy, CURLOPT_HEADERDATA, pEasy);
    CURLcode rc = curl_easy_setopt(pEasy, CURLOPT_URL, url.c_str());
    if (rc != CURLE_OK)
    {
        KTU_LOGD("[%s:%d] libcurl err code=%d, err:%s\n", static_cast<int>(rc), curl_easy_strerror(rc));
        // The handle has not been given to the race yet, so it is freed here and the caller gets
        // null.
        curl_easy_cleanup(pEasy);
        return nullptr;
    }
    curl_easy_setopt(pEasy, CURLOPT_PRIVATE, this);
    // libcurl's own words on a failure (which certificate check, which alert) for the reason.
    curl_easy_setopt(pEasy, CURLOPT_ERRORBUFFER, m_race.ErrorBuffer(pEasy));
    curl_easy_setopt(pEasy, CURLOPT_WRITEFUNCTION,
                     IsFileRequest() ? &BaseHttpRequest::OnWriteFile : &BaseHttpRequest::OnWriteMemory);
    curl_easy_setopt(pEasy, CURLOPT_WRITEDATA, pEasy);
    curl_easy_setopt(pEasy, CURLOPT_BUFFERSIZE, 256L * 1024L);
    if (IsFileRequest() && m_pSink->ResumeOffset() >= 1)
    {
        // libcurl copies the string, so a local buffer will do. A resume offset of 1000 gives
        // "1000-", everything from byte 1000 to the end.
        char range[32];
        std::snprintf(range, sizeof(range), "%lld-", m_pSink->ResumeOffset());
        curl_easy_setopt(pEasy, CURLOPT_RANGE, range);
    }
    if (m_pHeaders != nullptr)
        curl_easy_setopt(pEasy, CURLOPT_HTTPHEADER, m_pHeaders);
    return pEasy;
}

size_t BaseHttpRequest::OnHeader(char* buffer, size_t size, size_t n, void* userdata)
{
    size_t length = size * n;
    CURL* pEasy = static_cast<CURL*>(userdata);
    BaseHttpRequest* pRequest = Of(pEasy);
    if (pRequest == nullptr || !pRequest->TakeHeader(pEasy, buffer, length))
        return 0;
    return length;
}

bool BaseHttpRequest::TakeHeader(CURL* pEasy, const char* buffer, size_t length)
{
    // The first server whose answer begins carries the session.
    const bool bWinner = m_race.Choose(pEasy);
    // Filled once, from the winner's handle, and kept for the rest of the session. The string
    // belongs to the handle, so it is copied.
    if (m_url.empty() && m_race.Winner() != nullptr)
    {
        char* effective = nullptr;
        curl_easy_getinfo(m_race.Winner(), CURLINFO_EFFECTIVE_URL, &effective);
        if (effective != nullptr)
            m_url = effective;
    }
    if (!bWinner)
        return true; // a loser about to be dropped; what it says is not kept
    m_llDelivered += static_cast<long long>(length);
    // Both limits run over the whole session: a new status line resets the length and range below,
    // but not the lines already kept.
    if (m_responseHeaders.size() >= kMaxHeaderLines || m_cbResponseHeaders + length > kMaxHeaderBytes)
        return false;
    m_responseHeaders.emplace_back(buffer, length);
    m_cbResponseHeaders += length;
    const char* end = buffer + length;
    if (StartsWithNoCase(buffer, length, "HTTP/"))
    {
        // A new status line starts a new header block (after an interim answer).
        m_llContentLength = 0;
        m_llContentRangeStart = -1;
        if (length >= kStatusCodeEnd)
            m_nHttpCode =
                static_cast<long>(ParseHeaderNumber(&buffer[kStatusCodeStart], &buffer[kStatusCodeEnd]));
    }
    else if (StartsWithNoCase(buffer, length, kContentLength))
    {
        long long value = ParseHeaderNumber(&buffer[sizeof(kContentLength) - 1], end);
        m_llContentLength = value;
        if (!IsFileRequest())
        {
            // Memory is reserved only for a length within the limit. A value of 0, or -1 for text
            // that is no number, reserves nothing and is not refused here.
            if (value >= 1 && value <= kMaxBodySize)
            {
                m_body.Reserve(static_cast<size_t>(value));
            }
            else
            {
                KTU_LOGW("[%s:%d] http response content length too long. content length = %lld\n", value);
                // A document announced larger than any document may be is refused before its
                // first byte arrives.
                if (value > kMaxBodySize)
                {
                    // A length of 2000000 sets the flag and one of 200000000 clears it; both are
                    // refused.
                    m_bBodyTooLarge = value < kMaxAnnouncedBody;
                    return false;
                }
            }
        }
    }
    else if (StartsWithNoCase(buffer, length, kContentRange))
    {
        const char* p = &buffer[sizeof(kContentRange) - 1];
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        if (StartsWithNoCase(p, static_cast<size_t>(end - p), "bytes"))
            m_llContentRangeStart = ParseHeaderNumber(p + 5, end);
    }
    return true;
}

size_t BaseHttpRequest::OnWriteMemory(char* buffer, size_t size, size_t n, void* userdata)
{
    size_t length = size * n;
    CURL* pEasy = static_cast<CURL*>(userdata);
    BaseHttpRequest* pRequest = Of(pEasy);
    if (pRequest == nullptr)
        return 0;
    // A loser's bytes are reported as taken but dropped, so libcurl does not count them as a write
    // error.
    if (pRequest->m_race.Winner() != pEasy)
        return length;
    pRequest->m_llDelivered += static_cast<long long>(length);
    // Refused as soon as it passes the limit, never read whole.
    if (pRequest->m_llContentLength > kMaxBodySize ||
        static_cast<long long>(pRequest->m_body.Size()) + static_cast<long long>(length) > kMaxBodySize)
    {
        KTU_LOGD("[%s:%d] http content length to long, drop\n");
        // Without a Content-Length the announced length is 0, so a body that merely grows past the
        // limit sets the flag too.
        pRequest->m_bBodyTooLarge = pRequest->m_llContentLength < kMaxAnnouncedBody;
        return 0;
    }
    if (pRequest->m_body.Append(buffer, length) < 0)
        return 0;
    return length;
}

size_t BaseHttpRequest::OnWriteFile(char* buffer, size_t size, size_t n, void* userdata)
{
    size_t length = size * n;
    CURL* pEasy = static_cast<CURL*>(userdata);
    BaseHttpRequest* pRequest = Of(pEasy);
    if (pRequest == nullptr || !pRequest->m_pSink->IsOpen())
        return 0;
    pRequest->m_llDelivered += static_cast<long long>(length);
    DownloadSink& sink = *pRequest->m_pSink;
    // The sink is begun once, with the first body bytes, when status, range start and length are
    // known. If it declines them, the transfer ends before Write is called.
    if (!sink.HasBegun())
    {
        long code = 0;
        curl_easy_getinfo(pEasy, CURLINFO_RESPONSE_CODE, &code);
        if (!sink.Begin(code, pRequest->m_llContentRangeStart, pRequest->m_llContentLength))
            return 0;
    }
    return sink.Write(buffer, length) ? length : 0;
}

// The caller must set m_started and m_windowStart first, since a default time point is the clock's
// epoch and would look long expired. Downloads have no total time limit, only the speed limit.
bool BaseHttpRequest::OverLimit(int lowSpeedBytes, int lowSpeedSeconds, int documentSeconds)
{
    using std::chrono::seconds;
    const auto now = std::chrono::steady_clock::now();
    if (!IsFileRequest() && now - m_started >= seconds(documentSeconds))
    {
        KTU_LOGD("[%s:%d] session:%d document not complete after %d s\n", m_nSessionId, documentSeconds);
        return true;
    }
    const int windowSeconds = lowSpeedSeconds;
    if (now - m_windowStart < seconds(windowSeconds))
        return false;
    // The counter only grows, so a window's share is a difference: with 5000 bytes at its start
    // and 5800 now, 800 were delivered, too few if lowSpeedBytes is 1000.
    const long long delivered = m_llDelivered - m_llDeliveredAtWindow;
    if (delivered < lowSpeedBytes)
    {
        KTU_LOGD("[%s:%d] session:%d delivered %lld bytes in %d s\n", m_nSessionId, delivered, windowSeconds);
        return true;
    }
    m_windowStart = now;
    m_llDeliveredAtWindow = m_llDelivered;
    return false;
}

bool BaseHttpRequest::TakeProgress(int* pNow, int* pAll)
{
    CURL* pWinner = m_race.Winner();
    if (pWinner == nullptr)
        return false;
    curl_off_t total = 0;
    curl_off_t size = 0;
    curl_easy_getinfo(pWinner, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    curl_easy_getinfo(pWinner, CURLINFO_SIZE_DOWNLOAD_T, &size);
    double dSize = static_cast<double>(size);
    double dTotal = static_cast<double>(total);
    if (dSize <= m_dLastDownload)
        return false;
    // With 1000 bytes in all and 500 last reported, 505 stays quiet and 520 is told.
    // m_dLastDownload moves only on a report, so small steps add up. When the total is unknown,
    // any growth is told.
    if (dTotal > 0 && dSize != dTotal && (dSize - m_dLastDownload) / dTotal < 0.01)
        return false;
    m_dLastDownload = dSize;
    long long offset = IsFileRequest() ? m_pSink->ResumeOffset() : 0;
    // libcurl counts only this transfer: resumed at 1000 with 500 of 4000 bytes received, the
    // caller sees 1500 of 5000. An unknown total is given as 0.
    long long now = static_cast<long long>(size) + offset;
    long long all = total > 0 ? static_cast<long long>(total) + offset : 0;
    auto clamp = [](long long v) { return static_cast<int>(v > 0x7FFFFFFFLL ? 0x7FFFFFFFLL : v); };
    *pNow = clamp(now);
    *pAll = clamp(all);
    return true;
}

} // namespace BASE
