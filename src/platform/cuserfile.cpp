#include "platform/cuserfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool StatPath(const QString& strPath, struct stat& info)
{
    const QByteArray path = QFile::encodeName(strPath);
    return !path.isEmpty() && ::stat(path.constData(), &info) == 0;
}
} // namespace

bool CUserFile::OpenForReading(const QString& strPath, QFile& file)
{
    if (file.isOpen())
        file.close();
    struct stat info = {};
    if (!StatPath(strPath, info) || !S_ISREG(info.st_mode))
        return false;
    // Without waiting: should a pipe take the file's place after the look above, the
    // open comes back at once and the second look refuses it.
    const int fd =
        ::open(QFile::encodeName(strPath).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
    {
        ::close(fd);
        return false;
    }
    const int nFlags = ::fcntl(fd, F_GETFL);
    if (nFlags < 0 || ::fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    {
        ::close(fd);
        return false;
    }
    return true;
}

bool CUserFile::IsWritableTarget(const QString& strPath)
{
    struct stat info = {};
    if (StatPath(strPath, info))
        return S_ISREG(info.st_mode);
    // A link whose target is missing would be written through to wherever it points:
    // only a name with nothing behind it at all counts as new.
    struct stat link = {};
    return errno == ENOENT && ::lstat(QFile::encodeName(strPath).constData(), &link) != 0 && errno == ENOENT;
}
