// Callback of mirror-list sessions: keeps the document's text, unread, for the caller; a text over
// UpdateDocument::kMaxDocumentSize is refused.
#pragma once

#include "ktupdate/httpcallback.h"

#include <string>

namespace BASE
{

struct RefreshSessionState
{
    KTU_REFRESH_CALLBACK callback = nullptr;
    void* user = nullptr;
    std::string text;
};

class RefreshURLCallback : public HttpCallback
{
public:
    void OnStart(int session, void* user) override;
    int OnResponse(int session, int status, const std::vector<std::string>& headers, const uint8_t* body,
                   size_t length, const std::string& url, void* user) override;
    void OnError(int session, int status, void* user) override;
    // a: char buffer (may be null), b: int length in and out.
    void GetResult(int session, void* user, void* a, void* b) override;
    void Release(int session, void* user) override;
};

} // namespace BASE
