#include "shell/cinstallerhandoff.h"

#include "update/cdownloadfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

QStringList CInstallerHandOff::Arguments(const QString& strLanguage)
{
    return QStringList{QStringLiteral("/upgrade"), QStringLiteral("/SILENT"),
                       strLanguage == QLatin1String("Chinese") ? QStringLiteral("/LANG=zh_CN")
                                                               : QStringLiteral("/LANG=en_US")};
}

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

bool CInstallerHandOff::Start(const QString& strPath, const QString& strLanguage, const QString& strFolder,
                              QString* pStrError)
{
    if (!IsTrustedPackage(strPath, strFolder, pStrError))
        return false;
    // The package may come without its execute bit; it is this user's own file.
    QFile::setPermissions(strPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!QProcess::startDetached(strPath, Arguments(strLanguage), strFolder))
    {
        if (pStrError)
            *pStrError = QStringLiteral("the installer could not be started");
        return false;
    }
    return true;
}
