#include "ktupdate/downloadsink.h"
#include "ktupdate/kt_update_types.h"
#include "ktupdate/ktulog.h"
#include "ktupdate/md5file.h"
#include "ktupdate/tempfileclaims.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BASE
{

namespace
{
bool WriteWhole(int fd, const char* data, size_t n)
{
    while (n > 0)
    {
        ssize_t w = write(fd, data, n);
        if (w < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}
} // namespace

DownloadSink::~DownloadSink()
{
    CloseFileKeepingPart();
    ReleaseFileClaim();
}

bool DownloadSink::Prepare(const char* md5, bool bResume, int* pPresetStatus)
{
    *pPresetStatus = 0;
    bool bDigestGiven = md5 != nullptr && md5[0] != '\0';
    if (bDigestGiven)
        m_md5 = Md5File::TrimDigestText(md5);
    if (bDigestGiven && !Md5File::IsDigestText(m_md5.c_str()))
    {
        *pPresetStatus = KT_UPDATE_CHECK_FILE_MD5_ERROR;
        return true;
    }
    return OpenTempFile(bResume);
}

bool DownloadSink::OpenTempFile(bool bResume)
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

bool DownloadSink::Begin(long httpCode, long long contentRangeStart, long long contentLength)
{
    m_bBodyChecked = true;
    if (httpCode == 200)
    {
        // The server sent the whole file, not the rest: start the file again from byte 0
        // instead of appending the whole file after the part already there.
        if (m_llResumeOffset > 0)
        {
            if (ftruncate(m_fd, 0) != 0)
                return false;
            m_llResumeOffset = 0;
        }
    }
    else if (httpCode == 206)
    {
        // Bytes from anywhere but the end of what is already there would corrupt the file.
        if (contentRangeStart != m_llResumeOffset)
        {
            m_bRangeRefused = true;
            return false;
        }
    }
    else
    {
        m_bBodyDiscarded = true; // an error page is no part of the package
    }
    if (!m_bBodyDiscarded && contentLength > 0 && m_llResumeOffset + contentLength > kMaxFileSize)
    {
        m_bSizeExceeded = true;
        return false;
    }
    return true;
}

bool DownloadSink::Write(const char* data, size_t length)
{
    if (m_bBodyDiscarded)
        return true;
    if (m_llResumeOffset + m_llWritten + static_cast<long long>(length) > kMaxFileSize)
    {
        m_bSizeExceeded = true;
        return false;
    }
    if (!WriteWhole(m_fd, data, length))
        return false;
    m_llWritten += static_cast<long long>(length);
    return true;
}

int DownloadSink::Settle(int result, int status, long httpCode, long long contentRangeStart)
{
    status = Place(result, status, httpCode, contentRangeStart);
    // Only now, with the file renamed or removed, may another download use the temporary name.
    ReleaseFileClaim();
    return status;
}

int DownloadSink::Place(int result, int status, long httpCode, long long contentRangeStart)
{
    if (result != 0)
    {
        if (m_bRangeRefused)
        {
            CloseFile();
            RemoveTempFile();
            return KT_UPDATE_FAILED;
        }
        if (m_bSizeExceeded)
        {
            CloseFile();
            RemoveTempFile(); // it can never become a whole package
            return KT_UPDATE_WRITE_ERROR;
        }
        CloseFileKeepingPart(); // for a later resumed download
        return status;
    }
    // A 200 answers a range with the whole file from byte 0, also when the file is empty and
    // no body byte arrived to start it again.
    if (status == KT_UPDATE_SUCCESS && httpCode == 200 && m_llResumeOffset > 0)
    {
        if (ftruncate(m_fd, 0) != 0)
        {
            CloseFile();
            RemoveTempFile();
            return KT_UPDATE_WRITE_ERROR;
        }
        m_llResumeOffset = 0;
    }
    std::string tempPath = TempPath();
    if (status == KT_UPDATE_SUCCESS && httpCode == 206 && contentRangeStart != m_llResumeOffset)
        status = KT_UPDATE_FAILED;
    bool bClosed = CloseFile();
    if (status != KT_UPDATE_SUCCESS)
    {
        RemoveTempFile();
        return status;
    }
    if (!bClosed)
    {
        RemoveTempFile();
        return KT_UPDATE_WRITE_ERROR;
    }
    if (!m_md5.empty())
    {
        // The digest is checked before the file takes its final name, so a corrupt or
        // substituted package never stands there as if it were good.
        char digest[33] = {0};
        if (Md5File::Compute(tempPath.c_str(), digest) != 0 || strncasecmp(digest, m_md5.c_str(), 32) != 0)
        {
            RemoveTempFile();
            return KT_UPDATE_CHECK_FILE_MD5_ERROR;
        }
    }
    // rename() replaces whatever has the final name in one step; a link there is replaced,
    // never followed.
    if (rename(tempPath.c_str(), m_savePath.c_str()) != 0)
    {
        KTU_LOGD("[%s:%d] rename file:%s err:%d\n", tempPath.c_str(), errno);
        return KT_UPDATE_WRITE_ERROR;
    }
    return status;
}

bool DownloadSink::CloseFile()
{
    if (m_fd < 0)
        return true;
    int rc = close(m_fd);
    m_fd = -1;
    return rc == 0;
}

void DownloadSink::CloseFileKeepingPart()
{
    if (m_fd < 0)
        return;
    struct stat st;
    bool bEmpty = fstat(m_fd, &st) == 0 && st.st_size == 0;
    CloseFile();
    if (bEmpty)
        RemoveTempFile();
}

void DownloadSink::RemoveTempFile()
{
    unlink(TempPath().c_str());
}

void DownloadSink::ReleaseFileClaim()
{
    if (!m_bFileClaimed)
        return;
    TempFileClaims::Release(m_claimDevice, m_claimInode);
    m_bFileClaimed = false;
}

} // namespace BASE
