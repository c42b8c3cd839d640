// A transfer that failed, as the session's status and in words for the program's log.
#pragma once

#include <curl/curl.h>

#include <string>

namespace BASE
{

class TransferFailure
{
public:
    // The engine's own result for a session whose server stopped answering; chosen outside
    // libcurl's result codes so that no libcurl failure is taken for it.
    static constexpr int kResponseTimeout = 0x7FFF0092;

    // The session status for libcurl's result and the system's error number.
    static int Status(int result, long osErrno);
    // The cause of a failed transfer in words: certificate not trusted, expired or for
    // another host, protocol refused, time-out, connection refused, or libcurl's text; then
    // libcurl's detail and the server's address.
    static std::string Reason(int result, long osErrno, const char* detail, const std::string& url);
    // Why the transfer pEasy that ended with result failed, with the server's address: a
    // document refused as too large, libcurl's failure, or an answer other than 200 and 206;
    // empty when it did not fail.
    static std::string Explain(CURL* pEasy, int result, long osErrno, const char* detail, bool bBodyTooLarge);
};

} // namespace BASE
