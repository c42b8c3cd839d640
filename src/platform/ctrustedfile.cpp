/*
 * Opens files under strict conditions and reads them whole. Open checks kind, owner and permission
 * bits with fstat on the descriptor it already holds, so the facts describe the very file that
 * will be read even if the path later leads elsewhere. ReadAll builds on Open and limits the size
 * twice, by the reported size and by the bytes received. A refusal after the open closes the
 * descriptor and hands its reason to Say.
 */
#include "platform/ctrustedfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
QString KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("not a plain file");
}

void Say(QString* pStrError, const QString& strPath, const QString& strWhy)
{
    if (pStrError)
        *pStrError = strPath + QStringLiteral(": ") + strWhy;
}
} // namespace

int CTrustedFile::Open(const QString& strPath, struct stat* pInfo, QString* pStrError)
{
    const QByteArray path = QFile::encodeName(strPath);
    if (path.isEmpty())
    {
        Say(pStrError, strPath, QStringLiteral("no file named"));
        return -1;
    }
    // Without waiting: a pipe or a device answers the open at once and is refused below.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
    {
        Say(pStrError, strPath, QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    struct stat info = {};
    QString strWhy;
    // The first test that fails sets the reason, and an empty strWhy further down means the file
    // passed. Mode 0664 gives "writable by its group (mode 0664)", while 0666 names every user,
    // since the bit for others is looked at first.
    if (::fstat(fd, &info) != 0)
        strWhy = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISREG(info.st_mode))
        strWhy = QStringLiteral("%1, not a regular file").arg(KindOf(info.st_mode));
    else if (info.st_uid != 0 && info.st_uid != ::geteuid())
        strWhy = QStringLiteral("owned by another user (uid %1), not by root or this user").arg(info.st_uid);
    else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        strWhy = QStringLiteral("writable by %1 (mode %2)")
                     .arg((info.st_mode & S_IWOTH) != 0 ? QStringLiteral("every user")
                                                        : QStringLiteral("its group"))
                     .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    else
    {
        // O_NONBLOCK served only the open; callers get a descriptor with ordinary blocking reads.
        const int nFlags = ::fcntl(fd, F_GETFL);
        if (nFlags < 0 || ::fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK) != 0)
            strWhy = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!strWhy.isEmpty())
    {
        ::close(fd);
        Say(pStrError, strPath, strWhy);
        return -1;
    }
    if (pInfo)
        *pInfo = info;
    return fd;
}

bool CTrustedFile::ReadAll(const QString& strPath, qint64 nMaxBytes, QByteArray& bytes, QString* pStrError)
{
    // Cleared first, so a failure never leaves old content with the caller.
    bytes.clear();
    struct stat info = {};
    const int fd = Open(strPath, &info, pStrError);
    if (fd < 0)
        return false;
    if (info.st_size > nMaxBytes)
    {
        ::close(fd);
        Say(pStrError, strPath,
            QStringLiteral("%1 bytes, more than the %2 allowed").arg(info.st_size).arg(nMaxBytes));
        return false;
    }
    // One byte more than allowed shows a file that grew since it was looked at.
    QByteArray buffer(static_cast<int>(nMaxBytes) + 1, Qt::Uninitialized);
    qint64 nHave = 0;
    // read may return less than asked, so the loop runs until end of file or a full buffer. With a
    // limit of 100 the buffer holds 101: a 100-byte file stops at 100 and passes, a grown one
    // reaches 101 and is refused.
    while (nHave < buffer.size())
    {
        const ssize_t n = ::read(fd, buffer.data() + nHave, static_cast<size_t>(buffer.size() - nHave));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            // close may change errno, so it is kept first.
            const int nError = errno;
            ::close(fd);
            Say(pStrError, strPath, QString::fromLocal8Bit(std::strerror(nError)));
            return false;
        }
        if (n == 0)
            break;
        nHave += n;
    }
    ::close(fd);
    if (nHave > nMaxBytes)
    {
        Say(pStrError, strPath, QStringLiteral("more than the %1 bytes allowed").arg(nMaxBytes));
        return false;
    }
    buffer.truncate(static_cast<int>(nHave));
    bytes = buffer;
    return true;
}
