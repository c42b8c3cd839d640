#pragma once
// Hands a downloaded, verified program package to what installs packages on this
// system: a Debian package is opened with the desktop's software installer
// (xdg-open), anything else is shown in its folder. Nothing downloaded is ever
// started as a program.

#include <QString>

class CInstallerHandOff
{
public:
    enum class Outcome
    {
        Failed,        // nothing was handed over
        PackageOpened, // the .deb is with the desktop's software installer
        FolderShown,   // the package's folder is open for the user
    };

    // The private folder downloads are kept in (made with mode 0700 when missing).
    static QString DownloadFolder();
    // True when strPath is a plain file (no link) directly in strFolder, owned by
    // this user and writable by nobody else.
    static bool IsTrustedPackage(const QString& strPath, const QString& strFolder,
                                 QString* pStrError = nullptr);
    // True when the file is a Debian binary package, told by its content: an ar
    // archive whose first member is "debian-binary".
    static bool IsDebianPackage(const QString& strPath);
    // Where the running program came from: the Debian package puts it in one folder
    // (strPackageFolder; by default the package's /usr/lib/framegate-utility), a build
    // tree or an install under a prefix anywhere else.
    enum class ProgramOrigin
    {
        Package,
        Elsewhere,
    };
    static ProgramOrigin OriginOf(const QString& strProgram, const QString& strPackageFolder = QString());
    // Checks the package, takes away any execute permission and hands it over: a
    // Debian package, for a program installed from a package, is renamed to end in
    // ".deb" in its folder and goes to xdg-open; anything else, or any package for a
    // program built or installed otherwise, has its folder opened with xdg-open. The
    // outcome once the opener has started, with the reason when it has not.
    static Outcome Start(const QString& strPath, const QString& strFolder, ProgramOrigin origin,
                         QString* pStrError = nullptr);
};
