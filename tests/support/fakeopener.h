#pragma once
// A stand-in for the desktop's opener: an "xdg-open" first on PATH for as long as
// the object lives, which appends each argument, one a line, to a record file and then
// ends as told (success, a failure status, or not for a long while); and an "xdg-mime"
// beside it that names the desktop's application for Debian packages (an installer, a
// web browser, or none), whose desktop file lies in a data folder put first on
// XDG_DATA_DIRS. Tests of the update hand-off read what was handed to the opener and see
// that the package itself never ran.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

class FakeOpener
{
public:
    // What the desktop opens Debian packages with.
    enum class Handler
    {
        Installer,
        WebBrowser,
        None,
    };
    // The opener's exit status; kNeverEnds: it is still running a minute later.
    static constexpr int kNeverEnds = -1;

    explicit FakeOpener(int nExitStatus = 0, Handler handler = Handler::Installer)
        : m_oldPath(qgetenv("PATH")), m_oldDataDirs(qgetenv("XDG_DATA_DIRS"))
    {
        const QByteArray end = nExitStatus == kNeverEnds ? QByteArray("exec sleep 60\n")
                                                         : "exit " + QByteArray::number(nExitStatus) + "\n";
        Script(QStringLiteral("xdg-open"),
               "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" +
                   QFile::encodeName(RecordPath()) + "\"\n" + end);
        const QByteArray id =
            handler == Handler::WebBrowser ? "fake-browser.desktop" : "fake-installer.desktop";
        Script(
            QStringLiteral("xdg-mime"),
            handler == Handler::None
                ? QByteArray("#!/bin/sh\nexit 4\n")
                : "#!/bin/sh\n[ \"$1 $2 $3\" = \"query default application/vnd.debian.binary-package\" ] || "
                  "exit 1\necho " +
                      id + "\n");
        QDir(m_dir.path()).mkpath(QStringLiteral("share/applications"));
        QFile desktop(m_dir.filePath(QStringLiteral("share/applications/")) + QString::fromLatin1(id));
        if (desktop.open(QIODevice::WriteOnly))
            desktop.write(
                handler == Handler::WebBrowser
                    ? "[Desktop Entry]\nType=Application\nName=Browser\nExec=browser %U\n"
                      "Categories=Network;WebBrowser;\nMimeType=text/html;x-scheme-handler/https;\n"
                    : "[Desktop Entry]\nType=Application\nName=Installer\nExec=installer %U\n"
                      "Categories=System;PackageManager;\nMimeType=application/vnd.debian.binary-package;\n");
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath(QStringLiteral("share"))) + ':' +
                                     (m_oldDataDirs.isEmpty() ? QByteArray("/usr/share") : m_oldDataDirs));
    }
    ~FakeOpener()
    {
        qputenv("PATH", m_oldPath);
        if (m_oldDataDirs.isEmpty())
            qunsetenv("XDG_DATA_DIRS");
        else
            qputenv("XDG_DATA_DIRS", m_oldDataDirs);
    }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    QString RecordPath() const { return m_dir.filePath(QStringLiteral("opened.txt")); }
    // What the opener was given so far (one argument a line); empty before it ran.
    QString Record() const
    {
        QFile record(RecordPath());
        return record.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(record.readAll()) : QString();
    }
    // Takes the opener away, the system's too (only the fake xdg-mime stays on PATH).
    void RemoveOpener()
    {
        QFile::remove(m_dir.filePath(QStringLiteral("xdg-open")));
        qputenv("PATH", QFile::encodeName(m_dir.path()));
    }

private:
    void Script(const QString& strName, const QByteArray& text)
    {
        QFile script(m_dir.filePath(strName));
        if (script.open(QIODevice::WriteOnly))
        {
            script.write(text);
            script.close();
            QFile::setPermissions(script.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    QTemporaryDir m_dir;
    QByteArray m_oldPath;
    QByteArray m_oldDataDirs;
};
