#include "ktupdate/basehttprequest.h"

#include <unistd.h>

namespace BASE
{

BaseHttpRequest::BaseHttpRequest(CURLM* pMulti) : m_pMulti(pMulti) {}

BaseHttpRequest::~BaseHttpRequest()
{
    if (m_pCallback != nullptr)
        m_pCallback->Release(m_nSessionId, m_pUser);
    for (CURL* pEasy : m_candidates)
    {
        if (m_bInMulti)
            curl_multi_remove_handle(m_pMulti, pEasy);
        curl_easy_cleanup(pEasy);
    }
    m_candidates.clear();
    if (m_pWinner != nullptr)
    {
        if (m_bInMulti)
            curl_multi_remove_handle(m_pMulti, m_pWinner);
        curl_easy_cleanup(m_pWinner);
        m_pWinner = nullptr;
    }
    CloseFile();
    curl_slist_free_all(m_pHeaders);
    m_body.Destroy();
}

bool BaseHttpRequest::CloseFile()
{
    if (m_fd < 0)
        return true;
    int rc = close(m_fd);
    m_fd = -1;
    return rc == 0;
}

void BaseHttpRequest::RemoveTempFile()
{
    if (IsFileRequest())
        unlink(TempPath().c_str());
}

} // namespace BASE
