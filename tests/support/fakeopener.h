#pragma once
// A stand-in for the desktop's opener: an "xdg-open" first on PATH for as long as
// the object lives, which only appends each argument, one a line, to a record file.
// Tests of the update hand-off read what was handed to the opener and see that the
// package itself never ran.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

class FakeOpener
{
public:
    FakeOpener() : m_oldPath(qgetenv("PATH"))
    {
        const QString strScript = m_dir.filePath(QStringLiteral("xdg-open"));
        QFile script(strScript);
        if (script.open(QIODevice::WriteOnly))
        {
            script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" +
                         QFile::encodeName(RecordPath()) + "\"\n");
            script.close();
            QFile::setPermissions(strScript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    }
    ~FakeOpener() { qputenv("PATH", m_oldPath); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    QString RecordPath() const { return m_dir.filePath(QStringLiteral("opened.txt")); }
    // What the opener was given so far (one argument a line); empty before it ran.
    QString Record() const
    {
        QFile record(RecordPath());
        return record.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(record.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};
