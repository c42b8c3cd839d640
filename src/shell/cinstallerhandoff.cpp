/*
 * Checks a downloaded file, takes away its execute bits and passes it to the desktop, which opens
 * either the package itself or its folder. Start keeps a fixed order: the check of place and
 * owner, the permissions, the rename to ".deb", the question to xdg-mime and last the opener. The
 * check comes first because the later steps change or open the file by its path. A failing step
 * ends the run with a reason in the caller's string, and the kept path follows the rename, so the
 * file can be found after a failure too.
 */
#include "shell/cinstallerhandoff.h"

#include "update/cdownloadfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <QElapsedTimer>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// The opener of the desktop (xdg-utils): it picks the handler the user's desktop has
// for the file's kind, the software installer for a Debian package.
const char* const kHandOffOpener = "xdg-open";
const char* const kMimeTool = "xdg-mime";
// The folder the Debian package installs the program into (cmake/FgInstall.cmake).
const char* const kPackageFolder = "/usr/lib/framegate-utility";
// A desktop file is a few KiB; one much larger is no desktop file.
constexpr qint64 kMaxDesktopFileBytes = 256 * 1024;

// The reason is optional: a null pointer drops it. It is written only when something went wrong,
// so after a success the string still holds what the caller had in it.
void Say(QString* pStrError, const QString& strWhy)
{
    if (pStrError)
        *pStrError = strWhy;
}

// The folders desktop files are looked for in, the user's first.
QStringList ApplicationFolders()
{
    QString strHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (strHome.isEmpty())
        strHome = QDir::homePath() + QStringLiteral("/.local/share");
    // Empty parts are dropped, so "/a::/b" gives two folders, and a variable that is unset or
    // holds only colons falls back to the two defaults.
    QStringList dirs = qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (dirs.isEmpty())
        dirs = QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    // The order matters: PackageHandler stops at the first usable file, so a user's own copy of a
    // desktop file wins over the system's.
    QStringList folders{strHome + QStringLiteral("/applications")};
    for (const QString& strDir : dirs)
        folders << strDir + QStringLiteral("/applications");
    return folders;
}

// Whether a desktop file names a web browser: a browser would only show the
// package, or offer to save it, and never install it.
bool IsWebBrowser(const QByteArray& desktopFile)
{
    for (const QByteArray& line : desktopFile.split('\n'))
    {
        const QByteArray trimmed = line.trimmed();
        // Entries are compared whole: "Categories=Network;WebBrowser;" splits into "Network",
        // "WebBrowser" and an empty part, and the second one matches.
        if (trimmed.startsWith("Categories=") &&
            trimmed.split('=').value(1).split(';').contains("WebBrowser"))
            return true;
        if (trimmed.startsWith("MimeType="))
        {
            // Skips the 9 characters of "MimeType=". A browser without the category is still known
            // by these types; "text/html" alone is enough.
            const QList<QByteArray> types = trimmed.mid(9).split(';');
            if (types.contains("x-scheme-handler/http") || types.contains("x-scheme-handler/https") ||
                types.contains("text/html"))
                return true;
        }
    }
    return false;
}

// Runs strOpener with strTarget (one argument, no shell: the path is never read as a command)
// in the target's folder and waits at most nWaitMs for its exit status. 0 and more: the exit
// status; -1: it did not start; -2: still running (then it is left to run and reaped later).
int RunAndWait(const QString& strOpener, const QString& strTarget, const QString& strFolder, int nWaitMs)
{
    // The encoded names need variables of their own, since argv and the file actions use pointers
    // into them until the spawn is done.
    const QByteArray opener = QFile::encodeName(strOpener);
    const QByteArray target = QFile::encodeName(strTarget);
    const QByteArray folder = QFile::encodeName(strFolder);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The folder changes in the child alone; this process's working folder is shared by all its
    // threads and must stay as it is.
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    char* argv[] = {const_cast<char*>(opener.constData()), const_cast<char*>(target.constData()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, and pid means something only when that is 0.
    // The environment is passed on because the opener finds the user's desktop through it.
    const int nSpawn = ::posix_spawn(&pid, opener.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (nSpawn != 0)
        return -1;
    QElapsedTimer timer;
    timer.start();
    for (;;)
    {
        int nStatus = 0;
        const pid_t done = ::waitpid(pid, &nStatus, WNOHANG);
        // A death by signal is told as 128 plus its number, so signal 9 gives 137 and can't be
        // mistaken for success or for the negative results.
        if (done == pid)
            return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus)
                                      : 128 + (WIFSIGNALED(nStatus) ? WTERMSIG(nStatus) : 0);
        if (done < 0 && errno != EINTR)
            return -1;
        // Tested after waitpid, so an opener that ended during the last sleep is still collected,
        // and even a wait of 0 ms looks once.
        if (timer.elapsed() >= nWaitMs)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Not killed: it may still be handing the package on. Reaped whenever it ends.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return -2;
}

// The caller names the outcome that exit status 0 stands for, so one routine serves both the
// package and its folder.
CInstallerHandOff::Outcome OpenWithDesktop(const QString& strTarget, CInstallerHandOff::Outcome success,
                                           QString* pStrError)
{
    // The full path is needed: posix_spawn, unlike posix_spawnp, does not search PATH.
    const QString strOpener = QStandardPaths::findExecutable(QLatin1String(kHandOffOpener));
    if (strOpener.isEmpty())
    {
        Say(pStrError, QStringLiteral("xdg-open is not installed"));
        return CInstallerHandOff::Outcome::Failed;
    }
    const QFileInfo info(strTarget);
    const int nResult = RunAndWait(strOpener, strTarget, info.isDir() ? strTarget : info.absolutePath(),
                                   CInstallerHandOff::OPENER_WAIT_MS);
    if (nResult == 0)
        return success;
    // Kept apart from a failure, since the opener goes on running and may yet succeed.
    if (nResult == -2)
    {
        Say(pStrError, QStringLiteral("xdg-open has not ended within %1 s")
                           .arg(CInstallerHandOff::OPENER_WAIT_MS / 1000));
        return CInstallerHandOff::Outcome::NotConfirmed;
    }
    Say(pStrError, nResult == -1 ? QStringLiteral("xdg-open could not be started")
                                 : QStringLiteral("xdg-open ended with status %1").arg(nResult));
    return CInstallerHandOff::Outcome::Failed;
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
    // Canonical paths let a folder reached through a link compare equal to its real place. A file
    // in a subfolder is refused, as its own folder differs. If neither folder exists, both paths
    // are empty and equal, and the lstat below then refuses the file.
    if (QFileInfo(info.absolutePath()).canonicalFilePath() != QFileInfo(strFolder).canonicalFilePath())
        return fail(QStringLiteral("the installer is not in the download folder"));
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(strPath).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return fail(QStringLiteral("the installer is not a plain file"));
    // Mode 0644 passes, while 0664 is refused for its group write bit.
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
    // Compares the first 21 bytes: 8 of archive mark and 13 of member name, leaving out the
    // padding of the name field. A shorter file reads as fewer bytes and so doesn't match.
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
    // An empty program path or a package folder that does not exist counts as Elsewhere, which
    // makes Start show the folder instead of opening the package. A program in a subfolder of the
    // package folder is Elsewhere too.
    return !strProgram.isEmpty() && !strFolder.isEmpty() && strProgramFolder == strFolder
               ? ProgramOrigin::Package
               : ProgramOrigin::Elsewhere;
}

QString CInstallerHandOff::PackageHandler(QString* pStrError)
{
    const QString strTool = QStandardPaths::findExecutable(QLatin1String(kMimeTool));
    if (strTool.isEmpty())
    {
        Say(pStrError, QStringLiteral("xdg-mime is not installed, so no package handler is known"));
        return QString();
    }
    QProcess query;
    // Keeps warnings on the error channel out of the output, whose first line is read as the
    // application's name.
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.setStandardInputFile(QProcess::nullDevice());
    query.start(strTool, {QStringLiteral("query"), QStringLiteral("default"), QLatin1String(kDebianType)});
    if (!query.waitForFinished(QUERY_WAIT_MS) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0)
    {
        // After a timeout the tool still runs; it is killed and given up to 1 s to end before the
        // QProcess goes out of scope.
        if (query.state() != QProcess::NotRunning)
        {
            query.kill();
            query.waitForFinished(1000);
        }
        Say(pStrError, QStringLiteral("the desktop names no application for Debian packages"));
        return QString();
    }
    const QString strId = QString::fromLocal8Bit(query.readAllStandardOutput().left(1024))
                              .section(QLatin1Char('\n'), 0, 0)
                              .trimmed();
    // The name is joined to folder paths below, so one with a slash could point outside them. No
    // output at all means that no default is set.
    if (strId.isEmpty() || !strId.endsWith(QLatin1String(".desktop")) || strId.contains(QLatin1Char('/')))
    {
        Say(pStrError, QStringLiteral("the desktop names no application for Debian packages"));
        return QString();
    }
    for (const QString& strFolder : ApplicationFolders())
    {
        QFile file(strFolder + QLatin1Char('/') + strId);
        const QFileInfo info(file.fileName());
        // A missing, oversized or unreadable file only moves the search to the next folder.
        if (!info.isFile() || info.size() > kMaxDesktopFileBytes || !file.open(QIODevice::ReadOnly))
            continue;
        // The first readable file decides: if it is a browser's, the search ends here, even if a
        // later folder has another file of that name.
        if (IsWebBrowser(file.read(kMaxDesktopFileBytes)))
        {
            Say(pStrError,
                QStringLiteral("the desktop opens Debian packages with %1, a web browser").arg(strId));
            return QString();
        }
        return strId;
    }
    Say(pStrError,
        QStringLiteral("the desktop names %1 for Debian packages, which is not installed").arg(strId));
    return QString();
}

CInstallerHandOff::Outcome CInstallerHandOff::Start(const QString& strPath, const QString& strFolder,
                                                    ProgramOrigin origin, QString* pStrError,
                                                    QString* pStrKept)
{
    // Set before the first check, so the caller has a path whichever step fails.
    if (pStrKept)
        *pStrKept = strPath;
    if (!IsTrustedPackage(strPath, strFolder, pStrError))
        return Outcome::Failed;
    // Readable and writable by this user only, never executable.
    if (!QFile::setPermissions(strPath, QFile::ReadOwner | QFile::WriteOwner))
    {
        Say(pStrError, QStringLiteral("the installer's permissions could not be set"));
        return Outcome::Failed;
    }
    QString strPackage = strPath;
    // Asked after the permissions are set, so the owner can read the file. One that can't be
    // opened counts as no Debian package, and its folder is shown.
    const bool bDebian = IsDebianPackage(strPath);
    if (bDebian)
    {
        // Software installers, and the user, tell a package by its name: the program's own name
        // for the download, with the ending of its kind.
        strPackage = strPath + QStringLiteral(".deb");
        // Staying in the same folder makes this a plain change of name: "tool_1.2" becomes
        // "tool_1.2.deb". A file left there under the new name by an earlier run is replaced.
        if (std::rename(QFile::encodeName(strPath).constData(), QFile::encodeName(strPackage).constData()) !=
            0)
        {
            Say(pStrError, QStringLiteral("the package could not be named as a .deb"));
            return Outcome::Failed;
        }
        if (pStrKept)
            *pStrKept = strPackage;
    }
    if (origin != ProgramOrigin::Package || !bDebian)
        return OpenWithDesktop(QFileInfo(strPackage).absolutePath(), Outcome::FolderShown, pStrError);
    // Only whether there is a handler matters here, as xdg-open makes its own choice. The reason
    // is already filled in, and the file keeps its ".deb" name.
    if (PackageHandler(pStrError).isEmpty())
        return Outcome::Failed;
    return OpenWithDesktop(strPackage, Outcome::PackageOpened, pStrError);
}
