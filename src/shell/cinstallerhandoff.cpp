#include "shell/cinstallerhandoff.h"

#include "update/cdownloadfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The opener of the desktop (xdg-utils): it picks the handler the user's desktop has
// for the file's kind, the software installer for a Debian package.
const char* const kHandOffOpener = "xdg-open";
// The folder the Debian package installs the program into (cmake/FgInstall.cmake).
const char* const kPackageFolder = "/usr/lib/framegate-utility";

bool OpenWithDesktop(const QString& strTarget, QString* pStrError)
{
    const QString strOpener = QStandardPaths::findExecutable(QLatin1String(kHandOffOpener));
    if (strOpener.isEmpty())
    {
        if (pStrError)
            *pStrError = QStringLiteral("xdg-open is not installed");
        return false;
    }
    // One argument, no shell: the path is never read as a command.
    if (!QProcess::startDetached(strOpener, {strTarget}, QFileInfo(strTarget).absolutePath()))
    {
        if (pStrError)
            *pStrError = QStringLiteral("xdg-open could not be started");
        return false;
    }
    return true;
}
} // namespace

QString CInstallerHandOff::DownloadFolder()
{
    return CDownloadFolder::Path();
}

bool CInstallerHandOff::IsTrustedPackage(const QString& strPath, const QString& strFolder, QString* pStrError)
{
    auto fail = [pStrError](const QString& strWhy)
    {
        if (pStrError)
            *pStrError = strWhy;
        return false;
    };
    const QFileInfo info(strPath);
    if (strPath.isEmpty() || !info.isAbsolute())
        return fail(QStringLiteral("no installer path"));
    if (info.isSymLink())
        return fail(QStringLiteral("the installer is a link"));
    if (QFileInfo(info.absolutePath()).canonicalFilePath() != QFileInfo(strFolder).canonicalFilePath())
        return fail(QStringLiteral("the installer is not in the download folder"));
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(strPath).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return fail(QStringLiteral("the installer is not a plain file"));
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)))
        return fail(QStringLiteral("the installer may have been changed by another user"));
    return true;
}

bool CInstallerHandOff::IsDebianPackage(const QString& strPath)
{
    // "!<arch>\n", then the first member's 16-byte name field.
    static const QByteArray kHead = QByteArrayLiteral("!<arch>\ndebian-binary");
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(kHead.size()) == kHead;
}

CInstallerHandOff::ProgramOrigin CInstallerHandOff::OriginOf(const QString& strProgram,
                                                             const QString& strPackageFolder)
{
    const QString strFolder =
        QFileInfo(strPackageFolder.isEmpty() ? QString::fromLatin1(kPackageFolder) : strPackageFolder)
            .canonicalFilePath();
    // The launcher is a link: the program's own folder counts.
    const QString strProgramFolder = QFileInfo(QFileInfo(strProgram).canonicalFilePath()).absolutePath();
    return !strProgram.isEmpty() && !strFolder.isEmpty() && strProgramFolder == strFolder
               ? ProgramOrigin::Package
               : ProgramOrigin::Elsewhere;
}

CInstallerHandOff::Outcome CInstallerHandOff::Start(const QString& strPath, const QString& strFolder,
                                                    ProgramOrigin origin, QString* pStrError)
{
    if (!IsTrustedPackage(strPath, strFolder, pStrError))
        return Outcome::Failed;
    // Readable and writable by this user only, never executable.
    if (!QFile::setPermissions(strPath, QFile::ReadOwner | QFile::WriteOwner))
    {
        if (pStrError)
            *pStrError = QStringLiteral("the installer's permissions could not be set");
        return Outcome::Failed;
    }
    if (origin != ProgramOrigin::Package || !IsDebianPackage(strPath))
        return OpenWithDesktop(QFileInfo(strPath).absolutePath(), pStrError) ? Outcome::FolderShown
                                                                             : Outcome::Failed;
    // Software installers tell a package by its name: the program's own name for
    // the download, with the ending of its kind.
    const QString strDeb = strPath + QStringLiteral(".deb");
    if (std::rename(QFile::encodeName(strPath).constData(), QFile::encodeName(strDeb).constData()) != 0)
    {
        if (pStrError)
            *pStrError = QStringLiteral("the package could not be named as a .deb");
        return Outcome::Failed;
    }
    return OpenWithDesktop(strDeb, pStrError) ? Outcome::PackageOpened : Outcome::Failed;
}
