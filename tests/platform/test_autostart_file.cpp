// The start-at-login file: its text, the quoting of the program path, and what
// counts as "on".
#include "platform/cautostartfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TestAutoStartFile : public QObject
{
    Q_OBJECT
private slots:
    void fileLivesInTheAutostartFolder()
    {
        QTemporaryDir dir;
        CAutoStartFile file(QStringLiteral("framegate-utility"), QStringLiteral("/opt/fg/framegate-utility"),
                            dir.path());
        QCOMPARE(file.FilePath(), dir.path() + QStringLiteral("/autostart/framegate-utility.desktop"));
    }

    void followsXdgConfigHome()
    {
        // The test runner points XDG_CONFIG_HOME into the test's own folder.
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        if (config.isEmpty())
            QSKIP("no XDG_CONFIG_HOME");
        CAutoStartFile file(QStringLiteral("framegate-utility"), QStringLiteral("/x"));
        QCOMPARE(QFileInfo(file.FilePath()).absolutePath(),
                 QDir(QString::fromLocal8Bit(config)).absoluteFilePath(QStringLiteral("autostart")));
    }

    void execQuoting_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("execLine");
        QTest::newRow("plain") << "/usr/bin/framegate-utility"
                               << "Exec=\"/usr/bin/framegate-utility\" /minimized";
        QTest::newRow("blank") << "/home/a b/fg"
                               << "Exec=\"/home/a b/fg\" /minimized";
        // The backslash that quotes a character is itself escaped in the file.
        QTest::newRow("double quote") << "/x/\"q\"/fg"
                                      << "Exec=\"/x/\\\\\"q\\\\\"/fg\" /minimized";
        QTest::newRow("dollar and backtick") << "/x/$HOME/`id`"
                                             << "Exec=\"/x/\\\\$HOME/\\\\`id\\\\`\" /minimized";
        // One backslash in the path is four in the file: quoting, then string escaping.
        QTest::newRow("backslash") << "/x/a\\b"
                                   << "Exec=\"/x/a\\\\\\\\b\" /minimized";
        QTest::newRow("percent") << "/x/100%/fg"
                                 << "Exec=\"/x/100%%/fg\" /minimized";
        QTest::newRow("line break") << "/x/a\nb"
                                    << "Exec=\"/x/a\\nb\" /minimized";
    }
    void execQuoting()
    {
        QFETCH(QString, path);
        QFETCH(QString, execLine);
        QTemporaryDir dir;
        CAutoStartFile file(QStringLiteral("framegate-utility"), path, dir.path());
        QVERIFY(file.SetEnabled(true));
        QFile written(file.FilePath());
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(written.readAll()).split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(execLine), qPrintable(lines.join(QLatin1Char('|'))));
        QVERIFY(file.IsEnabled());
    }

    void wholeText()
    {
        QTemporaryDir dir;
        CAutoStartFile file(QStringLiteral("framegate-utility"), QStringLiteral("/opt/fg/framegate-utility"),
                            dir.path());
        QCOMPARE(file.FileText(), QStringLiteral("[Desktop Entry]\n"
                                                 "Type=Application\n"
                                                 "Name=framegate-utility\n"
                                                 "Exec=\"/opt/fg/framegate-utility\" /minimized\n"
                                                 "Terminal=false\n"
                                                 "X-GNOME-Autostart-enabled=true\n"));
    }

    void onlyThisProgramCountsAsOn()
    {
        QTemporaryDir dir;
        CAutoStartFile here(QStringLiteral("framegate-utility"), QStringLiteral("/opt/new/framegate-utility"),
                            dir.path());
        CAutoStartFile moved(QStringLiteral("framegate-utility"),
                             QStringLiteral("/opt/old/framegate-utility"), dir.path());
        QVERIFY(!here.IsEnabled());
        QVERIFY(moved.SetEnabled(true));
        QVERIFY(moved.IsEnabled());
        QVERIFY(!here.IsEnabled()); // written for another copy of the program
        QVERIFY(here.SetEnabled(true));
        QVERIFY(here.IsEnabled());
        QVERIFY(!moved.IsEnabled());
    }

    void hiddenEntryIsOff()
    {
        QTemporaryDir dir;
        CAutoStartFile file(QStringLiteral("framegate-utility"), QStringLiteral("/opt/fg"), dir.path());
        QVERIFY(file.SetEnabled(true));
        QFile f(file.FilePath());
        QVERIFY(f.open(QIODevice::Append));
        f.write("Hidden=true\n");
        f.close();
        QVERIFY(!file.IsEnabled());
    }

    void disablingRemovesTheFile()
    {
        QTemporaryDir dir;
        CAutoStartFile file(QStringLiteral("framegate-utility"), QStringLiteral("/opt/fg"), dir.path());
        QVERIFY(file.SetEnabled(false)); // nothing to remove is fine
        QVERIFY(file.SetEnabled(true));
        QVERIFY(QFileInfo::exists(file.FilePath()));
        QVERIFY(file.SetEnabled(false));
        QVERIFY(!QFileInfo::exists(file.FilePath()));
        QVERIFY(!file.IsEnabled());
    }

    void failedWriteIsReported()
    {
        QTemporaryDir dir;
        // "autostart" is a plain file, so the folder cannot be made.
        QFile blocker(dir.filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        CAutoStartFile file(QStringLiteral("framegate-utility"), QStringLiteral("/opt/fg"), dir.path());
        QString strError;
        QVERIFY(!file.SetEnabled(true, &strError));
        QVERIFY(!strError.isEmpty());
        QVERIFY(!file.IsEnabled());
    }

    void failedRemoveIsReported()
    {
        if (::geteuid() == 0)
            QSKIP("root may remove files from read-only folders");
        QTemporaryDir dir;
        CAutoStartFile file(QStringLiteral("framegate-utility"), QStringLiteral("/opt/fg"), dir.path());
        QVERIFY(file.SetEnabled(true));
        QFile::setPermissions(dir.filePath(QStringLiteral("autostart")), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!file.SetEnabled(false));
        QVERIFY(file.IsEnabled());
        QFile::setPermissions(dir.filePath(QStringLiteral("autostart")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void fileNameCannotLeaveTheFolder()
    {
        QTemporaryDir dir;
        CAutoStartFile file(QStringLiteral("../evil"), QStringLiteral("/opt/fg"), dir.path());
        QCOMPARE(QFileInfo(file.FilePath()).absolutePath(), dir.path() + QStringLiteral("/autostart"));
    }
};

QTEST_GUILESS_MAIN(TestAutoStartFile)
#include "test_autostart_file.moc"
