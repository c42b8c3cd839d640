#pragma once
// Starts the downloaded program installer: only a verified package from the
// program's private download folder, started directly (no shell) with the
// installer's fixed arguments.

#include <QString>
#include <QStringList>

class CInstallerHandOff
{
public:
    // "/upgrade", "/SILENT", then "/LANG=zh_CN" for "Chinese" (exactly), else "/LANG=en_US".
    static QStringList Arguments(const QString& strLanguage);
    // The private folder downloads are kept in (made with mode 0700 when missing).
    static QString DownloadFolder();
    // True when strPath is a plain file (no link) directly in strFolder, owned by
    // this user and writable by nobody else.
    static bool IsTrustedPackage(const QString& strPath, const QString& strFolder,
                                 QString* pStrError = nullptr);
    // Checks the package and starts it detached. False, with the reason, when it
    // was not started.
    static bool Start(const QString& strPath, const QString& strLanguage, const QString& strFolder,
                      QString* pStrError = nullptr);
};
