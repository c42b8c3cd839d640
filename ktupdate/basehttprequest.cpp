#include "ktupdate/basehttprequest.h"
#include "ktupdate/tempfileclaims.h"

#include <fcntl.h>
#include <sys/stat.h>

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
    CloseFileKeepingPart();
    ReleaseFileClaim();
    curl_slist_free_all(m_pHeaders);
    m_body.Destroy();
}

bool BaseHttpRequest::OpenTempFile(bool bResume)
{
    struct stat st;
    if (lstat(m_savePath.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return false;
    std::string tempPath = TempPath();
    // Never through a link, never blocking on a pipe, and not emptied before it is known that
    // no running download writes it.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (bResume ? O_APPEND : 0);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        int fd = open(tempPath.c_str(), flags, 0666);
        if (fd < 0)
            return false;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !TempFileClaims::Claim(st.st_dev, st.st_ino))
        {
            close(fd);
            return false;
        }
        // The download that had the file may have given it its final name between the open and
        // the claim: then this is that download's package, and the temporary name is free again.
        struct stat named;
        if (lstat(tempPath.c_str(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino)
        {
            TempFileClaims::Release(st.st_dev, st.st_ino);
            close(fd);
            continue;
        }
        // Only a file that holds bytes is emptied: truncating a fresh, empty file makes
        // ext4 flush the whole download to disk when it is closed.
        if (!bResume && st.st_size > 0 && ftruncate(fd, 0) != 0)
        {
            TempFileClaims::Release(st.st_dev, st.st_ino);
            close(fd);
            return false;
        }
        m_fd = fd;
        m_bFileClaimed = true;
        m_claimDevice = st.st_dev;
        m_claimInode = st.st_ino;
        m_llResumeOffset = bResume ? static_cast<long long>(st.st_size) : 0;
        return true;
    }
    return false;
}

bool BaseHttpRequest::CloseFile()
{
    if (m_fd < 0)
        return true;
    int rc = close(m_fd);
    m_fd = -1;
    return rc == 0;
}

void BaseHttpRequest::CloseFileKeepingPart()
{
    if (m_fd < 0)
        return;
    struct stat st;
    bool bEmpty = fstat(m_fd, &st) == 0 && st.st_size == 0;
    CloseFile();
    if (bEmpty)
        RemoveTempFile();
}

void BaseHttpRequest::ReleaseFileClaim()
{
    if (!m_bFileClaimed)
        return;
    TempFileClaims::Release(m_claimDevice, m_claimInode);
    m_bFileClaimed = false;
}

void BaseHttpRequest::RemoveTempFile()
{
    if (IsFileRequest())
        unlink(TempPath().c_str());
}

} // namespace BASE
