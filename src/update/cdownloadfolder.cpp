#include "update/cdownloadfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

QString CDownloadFolder::Path()
{
    const QString strDir = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                               .filePath(QStringLiteral("downloads"));
    if (!QDir().mkpath(strDir))
        return QString();
    const QByteArray path = QFile::encodeName(strDir);
    struct stat st
    {
    };
    // A link or a folder of another user is not private, whatever its mode says.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return QString();
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return QString();
    return strDir;
}

QString CDownloadFolder::FilePath(const QString& strFileName)
{
    const QString strDir = Path();
    if (strDir.isEmpty())
        return QString();
    return QDir(strDir).filePath(strFileName);
}

QString CDownloadFolder::FirmwareImagePath()
{
    return FilePath(QStringLiteral("firmware.ktf"));
}

QString CDownloadFolder::InstallerPath()
{
    const QString strName = QCoreApplication::applicationName().isEmpty()
                                ? QStringLiteral("FramegateUtility")
                                : QCoreApplication::applicationName();
    return FilePath(strName + QStringLiteral("-installer"));
}
