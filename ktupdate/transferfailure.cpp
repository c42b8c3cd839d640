/*
 * Turns the outcome of a libcurl transfer into a session status and into a line of text for the
 * log. Explain reads the final address and the HTTP answer from the easy handle, which must
 * therefore still exist, and passes a libcurl failure on to Reason. libcurl's detail and the
 * address go through KtuLog::Printable with a length limit before they enter the text. Status
 * works apart from both, from the same result and system error number.
 */
#include "ktupdate/transferfailure.h"
#include "ktupdate/kt_update_types.h"
#include "ktupdate/ktulog.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstring>

namespace BASE
{

int TransferFailure::Status(int result, long osErrno)
{
    switch (result)
    {
    case CURLE_COULDNT_CONNECT:
        // libcurl has one code for a failed connect, so the system's error number tells the causes
        // apart; other numbers, 0 included, give the general failure.
        if (osErrno == ENETUNREACH)
            return KT_UPDATE_NETWORK_UNREACHABLE;
        if (osErrno == ECONNREFUSED)
            return KT_UPDATE_CONNECT_REFUSED;
        return KT_UPDATE_FAILED;
    case CURLE_WRITE_ERROR:
        return KT_UPDATE_WRITE_ERROR;
    case CURLE_OPERATION_TIMEDOUT:
        return KT_UPDATE_CONNECT_TIMEOUT;
    case CURLE_SEND_ERROR:
        return KT_UPDATE_SEND_INTERRUPT;
    case CURLE_RECV_ERROR:
        return KT_UPDATE_RECV_INTERRUPT;
    case kResponseTimeout:
        return KT_UPDATE_RECV_TIMEOUT;
    default:
        return KT_UPDATE_FAILED;
    }
}

std::string TransferFailure::Reason(int result, long osErrno, const char* detail, const std::string& url)
{
    const std::string text = detail != nullptr ? detail : "";
    auto has = [&text](const char* part) { return strcasestr(text.c_str(), part) != nullptr; };
    std::string cause;
    switch (result)
    {
    case CURLE_PEER_FAILED_VERIFICATION:
        // One libcurl code covers different certificate problems, so the cause is read from the
        // detail's wording, ignoring case: "certificate has expired" gives "certificate expired".
        // Without a detail the cause is "certificate not trusted".
        if (has("expired"))
            cause = "certificate expired";
        else if (has("subject name") || has("host name") || has("does not match"))
            cause = "certificate for another host";
        else
            cause = "certificate not trusted";
        break;
    case CURLE_SSL_CACERT_BADFILE:
        cause = "the named certificate authority file cannot be used";
        break;
    case CURLE_SSL_CONNECT_ERROR:
        // The handshake itself was refused: an old protocol version, or what it would sign with.
        cause = "protocol refused";
        break;
    case CURLE_OPERATION_TIMEDOUT:
        cause = "time-out";
        break;
    case kResponseTimeout:
        cause = "time-out (the server stopped answering, or sent too little)";
        break;
    case CURLE_COULDNT_CONNECT:
        cause = osErrno == ECONNREFUSED  ? "connection refused"
                : osErrno == ENETUNREACH ? "network unreachable"
                                         : "cannot connect";
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        cause = "host name not found";
        break;
    default:
        cause = curl_easy_strerror(static_cast<CURLcode>(result));
        break;
    }
    std::string reason = cause;
    // A null or empty detail leaves out the brackets: "time-out at " is then followed directly by
    // the address.
    if (!text.empty())
        reason += " (" + KtuLog::Printable(text.data(), text.size(), 256) + ")";
    return reason + " at " + KtuLog::Printable(url.data(), url.size(), 512);
}

std::string TransferFailure::Explain(CURL* pEasy, int result, long osErrno, const char* detail,
                                     bool bBodyTooLarge)
{
    char* effective = nullptr;
    curl_easy_getinfo(pEasy, CURLINFO_EFFECTIVE_URL, &effective);
    const std::string where = effective != nullptr ? effective : "";
    // The size refusal is tested before result, so it is the reason given even when result holds a
    // failure too.
    if (bBodyTooLarge)
        return "the document is larger than 1 MiB at " + KtuLog::Printable(where.data(), where.size(), 512);
    if (result != 0)
        return Reason(result, osErrno, detail, where);
    long code = 0;
    if (curl_easy_getinfo(pEasy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code != 200 && code != 206)
        return "the server answered HTTP " + std::to_string(code) + " at " +
               KtuLog::Printable(where.data(), where.size(), 512);
    return std::string();
}

} // namespace BASE
