// Where a download's body goes: a temporary file next to the caller's path, claimed while it is
// written, resumed from what it holds; and once the transfer has ended, the settle: the digest
// checked and the final name given, or the part kept for a later resumption, or removed.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <utility>

namespace BASE
{

class DownloadSink
{
public:
    // Largest downloaded file (the byte counts are 32-bit).
    static constexpr long long kMaxFileSize = 0x7FFFFFFFLL;

    explicit DownloadSink(std::string savePath) : m_savePath(std::move(savePath)) {}
    ~DownloadSink();
    DownloadSink(const DownloadSink&) = delete;
    DownloadSink& operator=(const DownloadSink&) = delete;

    std::string TempPath() const { return m_savePath + ".tmp"; }
    // Takes the digest the file must match (white space around it dropped) and opens the
    // temporary file. A digest that is not 32 hexadecimal digits can never vouch for a file:
    // *pPresetStatus is then the digest error and no file is opened. False when the file cannot
    // be opened.
    bool Prepare(const char* md5, bool bResume, int* pPresetStatus);
    bool IsOpen() const { return m_fd >= 0; }
    // Bytes already in the file that the transfer continues.
    long long ResumeOffset() const { return m_llResumeOffset; }

    bool HasBegun() const { return m_bBodyChecked; }
    // The answer's first body bytes decide what the body is: the whole file (the file starts
    // again from byte 0), the rest of it (it must continue exactly where the file ends), or an
    // error page that is no part of the package. False refuses the body.
    bool Begin(long httpCode, long long contentRangeStart, long long contentLength);
    // False refuses the bytes (the write failed, or the file would pass the size limit).
    bool Write(const char* data, size_t length);
    // Settles the file of a transfer that ended with libcurl's result and the session's status
    // so far; returns the session's final status. Afterwards another download may use the
    // temporary name.
    int Settle(int result, int status, long httpCode, long long contentRangeStart);

private:
    // Opens and claims the temporary file: appended to with bResume, emptied without. False
    // when the final name is a link, the temporary name is no plain file of its own, or a
    // running download writes that file.
    bool OpenTempFile(bool bResume);
    int Place(int result, int status, long httpCode, long long contentRangeStart);
    // Closes the temporary file; false when the last writes could not be made durable.
    bool CloseFile();
    // Closes the temporary file of a transfer that did not end: what it holds stays for a later
    // resumed download, but a file that holds nothing is removed.
    void CloseFileKeepingPart();
    void RemoveTempFile();
    // Lets other downloads have the temporary file; only once it was renamed or removed.
    void ReleaseFileClaim();

    std::string m_savePath;
    std::string m_md5;
    int m_fd = -1;
    long long m_llResumeOffset = 0;
    long long m_llWritten = 0;
    bool m_bBodyChecked = false;
    bool m_bBodyDiscarded = false;
    bool m_bRangeRefused = false;
    bool m_bSizeExceeded = false;
    bool m_bFileClaimed = false;
    dev_t m_claimDevice = 0;
    ino_t m_claimInode = 0;
};

} // namespace BASE
