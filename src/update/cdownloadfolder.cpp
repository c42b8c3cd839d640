/*
 * Provides the per-user download folder and the names of the files in it. Path makes the folder
 * and checks it on each call, FilePath builds on it, and the two package paths add a stem for the
 * kind of download and a tag for the package. An empty path means the folder cannot be had and is
 * passed on to the caller. The removal functions rely on the same stems and suffix, so naming and
 * cleaning up must change together.
 */
#include "update/cdownloadfolder.h"

#include "update/packageinfo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
const QString kPartialSuffix = QStringLiteral(".tmp");

QString FirmwareStem()
{
    return QStringLiteral("firmware-");
}

QString InstallerStem()
{
    const QString strName = QCoreApplication::applicationName().isEmpty()
                                ? QStringLiteral("FramegateUtility")
                                : QCoreApplication::applicationName();
    return strName + QStringLiteral("-installer-");
}

// The program's own name for one package: the stem and a digest of what tells
// packages apart, in hexadecimal digits only.
QString PackageTag(const PackageInfo& info)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The fields are bounded by TEXT_SIZE in case one has no terminator. The newline after each
    // keeps their borders in the digest: "ab" and "c" differ from "a" and "bc".
    for (const char* szField : {info.url, info.version, info.MD5})
    {
        hash.addData(szField, int(qstrnlen(szField, PackageInfo::TEXT_SIZE)));
        hash.addData("\n", 1);
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}
} // namespace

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
    // mkpath leaves the mode to the umask, so a new folder may be 0755, for example; it is
    // narrowed to 0700 here, and a folder already at 0700 is not touched.
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return QString();
    return strDir;
}

QString CDownloadFolder::FilePath(const QString& strFileName)
{
    const QString strDir = Path();
    // Without this, an empty folder would give a bare file name, which means the current
    // directory.
    if (strDir.isEmpty())
        return QString();
    return QDir(strDir).filePath(strFileName);
}

QString CDownloadFolder::FirmwareImagePath(const PackageInfo& info)
{
    return FilePath(FirmwareStem() + PackageTag(info) + QStringLiteral(".ktf"));
}

QString CDownloadFolder::InstallerPath(const PackageInfo& info)
{
    return FilePath(InstallerStem() + PackageTag(info));
}

void CDownloadFolder::RemoveWithPartial(const QString& strPath)
{
    // An empty path would otherwise remove a file named ".tmp" in the current directory.
    if (strPath.isEmpty())
        return;
    QFile::remove(strPath);
    QFile::remove(strPath + kPartialSuffix);
}

void CDownloadFolder::RemoveOtherPackages(const QString& strKeepPath)
{
    const QFileInfo keep(strKeepPath);
    const QString strName = keep.fileName();
    QString strStem;
    for (const QString& stem : {FirmwareStem(), InstallerStem()})
    {
        if (strName.startsWith(stem))
            strStem = stem;
    }
    // A name with neither stem, an empty one included, removes nothing. This also keeps the kinds
    // apart: a firmware image to keep never costs an installer.
    if (strStem.isEmpty())
        return;
    QDir dir(keep.absolutePath());
    for (const QString& strOther : dir.entryList({strStem + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
    {
        if (strOther != strName && strOther != strName + kPartialSuffix)
            dir.remove(strOther);
    }
}
