#pragma once
// Hands a downloaded, verified program package to what installs packages on this
// system: a Debian package is opened with the desktop's software installer
// (xdg-open) when the desktop names one for its type (never a web browser), anything
// else is shown in its folder. Only an opener that reports success counts as handed
// over. Nothing downloaded is ever started as a program.

#include <QString>

class CInstallerHandOff
{
public:
    enum class Outcome
    {
        Failed,        // nothing was handed over (no opener, no package handler, it failed)
        PackageOpened, // the opener reported that the .deb is with the software installer
        FolderShown,   // the opener reported that the package's folder is open for the user
        NotConfirmed,  // the opener had not ended after OPENER_WAIT_MS: not known to be handed
    };
    // How long the opener is given to report (its exit status), and the question which
    // application opens a Debian package.
    static constexpr int OPENER_WAIT_MS = 10000;
    static constexpr int QUERY_WAIT_MS = 5000;
    // The MIME type the desktop is asked about.
    static constexpr const char* kDebianType = "application/vnd.debian.binary-package";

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
    // Debian package is renamed to end in ".deb" in its folder; for a program installed
    // from a package it goes to xdg-open when the desktop names a package handler for it
    // (xdg-mime) that is no web browser; anything else, or any package for a program built
    // or installed otherwise, has its folder opened with xdg-open. Then waits for the
    // opener's exit status, at most OPENER_WAIT_MS. Blocks for as long (and the question
    // before it, at most QUERY_WAIT_MS): never on the GUI thread (CHandOffRun runs it).
    // The outcome, the reason when it is not a success in *pStrError, and where the package
    // is now in *pStrKept.
    static Outcome Start(const QString& strPath, const QString& strFolder, ProgramOrigin origin,
                         QString* pStrError = nullptr, QString* pStrKept = nullptr);
    // The desktop's application for Debian packages (a desktop file name), asked of
    // xdg-mime; empty, with the reason, when there is none or it is a web browser.
    static QString PackageHandler(QString* pStrError);
};
