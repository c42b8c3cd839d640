// The program installed as a Linux program: "cmake --install" into a temporary
// prefix lays out the program with its INI beside it, a launcher, the udev rule
// with the configured USB ids, the desktop file and its icons; "cpack" makes a
// .deb of the same files under /usr whose maintainer scripts reload udev and
// re-trigger the hidraw devices, with the INI as a conffile in /etc that a
// reinstall keeps.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>

#include "core/fgversion.h"

#include <climits>
#include <unistd.h>

namespace
{
QString BuildDir()
{
    return qEnvironmentVariable("FG_BINARY_DIR");
}

// Runs a tool to its end, however long a loaded machine makes it take (cpack packs the
// whole program; ctest's time-out bounds the wait); its standard output, or a null string
// when it failed.
QString Run(const QString& strProgram, const QStringList& args, QString* pError = nullptr)
{
    QProcess proc;
    proc.start(strProgram, args);
    if (!proc.waitForFinished(-1) || proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0)
    {
        if (pError)
            *pError = strProgram + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                      QString::fromLocal8Bit(proc.readAllStandardError());
        return QString();
    }
    const QString strOut = QString::fromLocal8Bit(proc.readAllStandardOutput());
    return strOut.isNull() ? QStringLiteral("") : strOut;
}

// The USB ids as sysfs spells them in the rule: four lower-case hex digits.
QString RuleId(unsigned nId)
{
    return QStringLiteral("%1").arg(nId, 4, 16, QLatin1Char('0'));
}

// The lines of the rule that match devices, with the ids they name.
void CheckRule(const QString& strRule)
{
    const QStringList lines =
        strRule.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^KERNEL")));
    QCOMPARE(lines.size(), 2);
    for (const QString& line : lines)
    {
        QVERIFY2(line.contains(QStringLiteral("SUBSYSTEM==\"hidraw\"")), qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral("TAG+=\"uaccess\"")), qPrintable(line));
    }
    QVERIFY2(lines[0].contains(QStringLiteral("ATTRS{idVendor}==\"%1\"").arg(RuleId(FRAMEGATE_FAMILY_VID))),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].contains(QStringLiteral("ATTRS{idVendor}==\"%1\"").arg(RuleId(FRAMEGATE_ALT_VID))),
             qPrintable(lines[1]));
    QVERIFY2(lines[1].contains(QStringLiteral("ATTRS{idProduct}==\"%1\"").arg(RuleId(FRAMEGATE_ALT_PID))),
             qPrintable(lines[1]));
}

// Runs a tool and gives its exit code (-1 when it did not run to its end), with
// its standard output and error together in *pOutput.
int RunForCode(const QString& strProgram, const QStringList& args, QString* pOutput, int nTimeoutMs = 300000)
{
    QProcess proc;
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start(strProgram, args);
    const bool bEnded = proc.waitForFinished(nTimeoutMs);
    if (pOutput)
        *pOutput = QString::fromLocal8Bit(proc.readAll());
    if (!bEnded || proc.exitStatus() != QProcess::NormalExit)
    {
        proc.kill();
        proc.waitForFinished(5000);
        return -1;
    }
    return proc.exitCode();
}

// apt and dpkg wait for a lock another installation holds, for as long as it lasts.
const QStringList kAptWait{QStringLiteral("-o"), QStringLiteral("DPkg::Lock::Timeout=600")};

const QString kConffile = QStringLiteral("/etc/framegate-utility/FramegateUtility.ini");

const QStringList kInstalledFiles{
    QStringLiteral("lib/framegate-utility/framegate-utility"),
    QStringLiteral("lib/framegate-utility/FramegateUtility.ini"),
    // Opened by the program from its own folder when it first needs them.
    QStringLiteral("lib/framegate-utility/libktupdate.so"),
    QStringLiteral("lib/framegate-utility/libfgpulseaudio.so"),
    QStringLiteral("lib/udev/rules.d/70-framegate-utility.rules"),
    QStringLiteral("share/applications/framegate-utility.desktop"),
    QStringLiteral("share/icons/hicolor/24x24/apps/framegate-utility.png"),
    QStringLiteral("share/icons/hicolor/48x48/apps/framegate-utility.png"),
    QStringLiteral("share/icons/hicolor/256x256/apps/framegate-utility.png"),
};
} // namespace

class TestInstall : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_strPackagerDeb; // the .deb packagerPackage made, for the install that follows

    // Packs the build into a .deb in its own folder below the test's; its path, or empty.
    QString PackDeb(const QString& strFolder, QString* pError)
    {
        const QString strOut = m_dir.filePath(strFolder);
        QDir().mkpath(strOut);
        if (Run(QStringLiteral(FG_CPACK_COMMAND),
                {QStringLiteral("--config"), BuildDir() + QStringLiteral("/CPackConfig.cmake"),
                 QStringLiteral("-B"), strOut},
                pError)
                .isNull())
            return QString();
        const QStringList debs = QDir(strOut).entryList({QStringLiteral("*.deb")}, QDir::Files);
        return debs.size() == 1 ? QDir(strOut).filePath(debs.first()) : QString();
    }

private slots:
    void installIntoAPrefix()
    {
        const QString strPrefix = m_dir.filePath(QStringLiteral("prefix"));
        QString strError;
        QVERIFY2(!Run(QStringLiteral(FG_CMAKE_COMMAND),
                      {QStringLiteral("--install"), BuildDir(), QStringLiteral("--prefix"), strPrefix},
                      &strError)
                      .isNull(),
                 qPrintable(strError));
        const QDir prefix(strPrefix);
        for (const QString& strFile : kInstalledFiles)
            QVERIFY2(QFileInfo(prefix.filePath(strFile)).isFile(), qPrintable(strFile));
        QVERIFY(QFileInfo(prefix.filePath(QStringLiteral("lib/framegate-utility/framegate-utility")))
                    .isExecutable());

        // The launcher leads to the program, by a link that moves with the tree.
        const QFileInfo launcher(prefix.filePath(QStringLiteral("bin/framegate-utility")));
        QVERIFY(launcher.isSymLink());
        char szTarget[PATH_MAX] = {};
        const ssize_t cchTarget =
            ::readlink(QFile::encodeName(launcher.filePath()).constData(), szTarget, sizeof(szTarget) - 1);
        QVERIFY(cchTarget > 0);
        QCOMPARE(QString::fromLocal8Bit(szTarget, int(cchTarget)),
                 QStringLiteral("../lib/framegate-utility/framegate-utility"));
        QCOMPARE(launcher.canonicalFilePath(),
                 QFileInfo(prefix.filePath(QStringLiteral("lib/framegate-utility/framegate-utility")))
                     .canonicalFilePath());

        QFile rule(prefix.filePath(QStringLiteral("lib/udev/rules.d/70-framegate-utility.rules")));
        QVERIFY(rule.open(QIODevice::ReadOnly));
        CheckRule(QString::fromUtf8(rule.readAll()));

        QFile desktop(prefix.filePath(QStringLiteral("share/applications/framegate-utility.desktop")));
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        const QString strDesktop = QString::fromUtf8(desktop.readAll());
        QVERIFY(strDesktop.contains(QStringLiteral("\nExec=framegate-utility")));
        QVERIFY(strDesktop.contains(QStringLiteral("\nIcon=framegate-utility")));
        if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
            QVERIFY2(!Run(QStringLiteral("desktop-file-validate"), {desktop.fileName()}, &strError).isNull(),
                     qPrintable(strError));

        // Started through the launcher it runs: a quit request with no instance
        // running ends with -1 (255).
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(launcher.filePath(), {QStringLiteral("FORCE_QUIT_ALL")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 255);
    }

    void debianPackage()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty())
            QSKIP("dpkg-deb is not installed");
        const QString strOut = m_dir.filePath(QStringLiteral("deb"));
        QVERIFY(QDir().mkpath(strOut));
        QString strError;
        QVERIFY2(!Run(QStringLiteral(FG_CPACK_COMMAND),
                      {QStringLiteral("--config"), BuildDir() + QStringLiteral("/CPackConfig.cmake"),
                       QStringLiteral("-B"), strOut},
                      &strError)
                      .isNull(),
                 qPrintable(strError));
        const QStringList debs = QDir(strOut).entryList({QStringLiteral("*.deb")}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        const QString strDeb = QDir(strOut).filePath(debs.first());
        QVERIFY2(
            debs.first().startsWith(QStringLiteral("framegate-utility_") + QLatin1String(FG_VERSION_STRING)),
            qPrintable(debs.first()));

        const QString strList = Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), strDeb}, &strError);
        QVERIFY2(!strList.isNull(), qPrintable(strError));
        // The INI is the package's one file outside /usr, linked from beside the program.
        for (const QString& strFile : kInstalledFiles)
            QVERIFY2(strList.contains(QStringLiteral(" ./usr/") + strFile +
                                      (strFile.endsWith(QStringLiteral(".ini"))
                                           ? QStringLiteral(" -> ") + kConffile
                                           : QString()) +
                                      QLatin1Char('\n')),
                     qPrintable(strFile));
        QVERIFY2(strList.contains(QStringLiteral(
                     " ./usr/bin/framegate-utility -> ../lib/framegate-utility/framegate-utility")),
                 qPrintable(strList));

        // The rule in the package names the configured ids.
        const QString strExtract = m_dir.filePath(QStringLiteral("extract"));
        QVERIFY2(
            !Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), strDeb, strExtract}, &strError).isNull(),
            qPrintable(strError));
        QFile rule(strExtract + QStringLiteral("/usr/lib/udev/rules.d/70-framegate-utility.rules"));
        QVERIFY(rule.open(QIODevice::ReadOnly));
        CheckRule(QString::fromUtf8(rule.readAll()));

        // Maintainer scripts: after the install udev reads the rule again and the
        // present devices are triggered; a removal reloads the rules.
        const QString strControl = m_dir.filePath(QStringLiteral("control"));
        QVERIFY2(
            !Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), strDeb, strControl}, &strError).isNull(),
            qPrintable(strError));
        QFile postinst(strControl + QStringLiteral("/postinst"));
        QVERIFY(postinst.open(QIODevice::ReadOnly));
        QVERIFY(postinst.permissions() & QFile::ExeOwner);
        const QString strPostinst = QString::fromUtf8(postinst.readAll());
        QVERIFY(strPostinst.contains(QStringLiteral("udevadm control --reload-rules")));
        QVERIFY(strPostinst.contains(QStringLiteral("udevadm trigger --subsystem-match=hidraw")));
        QFile postrm(strControl + QStringLiteral("/postrm"));
        QVERIFY(postrm.open(QIODevice::ReadOnly));
        QVERIFY(
            QString::fromUtf8(postrm.readAll()).contains(QStringLiteral("udevadm control --reload-rules")));
        // Both are valid shell, and the install one does nothing harmful where
        // udev is not running (a build container, a chroot).
        QVERIFY2(!Run(QStringLiteral("sh"), {QStringLiteral("-n"), postinst.fileName()}, &strError).isNull(),
                 qPrintable(strError));
        QVERIFY2(!Run(QStringLiteral("sh"), {QStringLiteral("-n"), postrm.fileName()}, &strError).isNull(),
                 qPrintable(strError));

        // The package's fields: name, version, and the shared libraries it needs.
        const QString strFields = Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), strDeb}, &strError);
        QVERIFY2(!strFields.isNull(), qPrintable(strError));
        QVERIFY(strFields.contains(QStringLiteral("Package: framegate-utility\n")));
        QVERIFY(strFields.contains(QStringLiteral("Version: ") + QLatin1String(FG_VERSION_STRING) +
                                   QLatin1Char('\n')));
        QVERIFY2(strFields.contains(QStringLiteral("libqt5widgets5")), qPrintable(strFields));
        QVERIFY2(strFields.contains(QStringLiteral("libudev1")), qPrintable(strFields));
        // What the modules need, though the program opens them and does not link them.
        QVERIFY2(strFields.contains(QStringLiteral("libcurl4")), qPrintable(strFields));
        QVERIFY2(strFields.contains(QStringLiteral("libpulse0")), qPrintable(strFields));
    }

    // What a Debian packager looks for: the INI as a conffile under /etc with a link
    // to it beside the program, the copyright file, the changelog and the launcher's
    // manual page; no build machine's folder inside the program; and, where lintian
    // is installed, no error and no warning from it.
    void packagerPackage()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty())
            QSKIP("dpkg-deb is not installed");
        QString strError;
        const QString strDeb = PackDeb(QStringLiteral("deb-packager"), &strError);
        QVERIFY2(!strDeb.isEmpty(), qPrintable(strError));
        m_strPackagerDeb = strDeb;

        const QString strList = Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), strDeb}, &strError);
        QVERIFY2(!strList.isNull(), qPrintable(strError));
        for (const QString& strEntry :
             {QStringLiteral(" ./etc/framegate-utility/FramegateUtility.ini\n"),
              QStringLiteral(" ./usr/lib/framegate-utility/FramegateUtility.ini -> ") + kConffile +
                  QLatin1Char('\n'),
              QStringLiteral(" ./usr/share/doc/framegate-utility/copyright\n"),
              QStringLiteral(" ./usr/share/doc/framegate-utility/changelog.gz\n"),
              QStringLiteral(" ./usr/share/man/man1/framegate-utility.1.gz\n")})
            QVERIFY2(strList.contains(strEntry), qPrintable(strEntry + QStringLiteral("\n") + strList));

        const QString strControl = m_dir.filePath(QStringLiteral("control-packager"));
        QVERIFY2(
            !Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), strDeb, strControl}, &strError).isNull(),
            qPrintable(strError));
        QFile conffiles(strControl + QStringLiteral("/conffiles"));
        QVERIFY(conffiles.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(conffiles.readAll()), kConffile + QLatin1Char('\n'));

        // The changelog names the package's version; the manual page opens.
        const QString strExtract = m_dir.filePath(QStringLiteral("extract-packager"));
        QVERIFY2(
            !Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), strDeb, strExtract}, &strError).isNull(),
            qPrintable(strError));
        const QString strChangelog =
            Run(QStringLiteral("gzip"),
                {QStringLiteral("-dc"),
                 strExtract + QStringLiteral("/usr/share/doc/framegate-utility/changelog.gz")},
                &strError);
        QVERIFY2(strChangelog.startsWith(QStringLiteral("framegate-utility (") +
                                         QLatin1String(FG_VERSION_STRING) + QStringLiteral(")")),
                 qPrintable(strChangelog + strError));
        if (!QStandardPaths::findExecutable(QStringLiteral("man")).isEmpty())
        {
            QString strMan;
            QCOMPARE(RunForCode(QStringLiteral("man"),
                                {QStringLiteral("--warnings"), QStringLiteral("-l"),
                                 strExtract + QStringLiteral("/usr/share/man/man1/framegate-utility.1.gz")},
                                &strMan),
                     0);
            QVERIFY2(strMan.contains(QStringLiteral("FORCE_QUIT_ALL")), qPrintable(strMan));
        }

        // Log lines name their source file relative to the tree (a sanitizer build
        // also holds the paths of its own reports).
        QFile program(strExtract + QStringLiteral("/usr/lib/framegate-utility/framegate-utility"));
        QVERIFY(program.open(QIODevice::ReadOnly));
        const QByteArray binary = program.readAll();
        QVERIFY(binary.contains("src/core/framegatepresenter.cpp"));
#ifndef FG_SANITIZED_BUILD
        QVERIFY(!binary.contains(QFile::encodeName(qEnvironmentVariable("FG_SOURCE_DIR")) + "/src/"));
#endif

        if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
            QSKIP("lintian is not installed (scripts/setup --tests installs it)");
        QString strLintian;
        const int nLintian = RunForCode(
            QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), strDeb},
            &strLintian, 600000);
        QVERIFY2(nLintian == 0, qPrintable(strLintian));
        QVERIFY2(!strLintian.contains(
                     QRegularExpression(QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption)),
                 qPrintable(strLintian));
    }

    // Installed as a package, the INI the user changed in /etc stays through a reinstall,
    // still reached through the link beside the program. Needs root (CI runs the
    // install tests as root); a package installed before the test is left alone.
    void reinstallKeepsTheChangedIni()
    {
        if (::geteuid() != 0)
            QSKIP("installing the package needs root");
        if (QStandardPaths::findExecutable(QStringLiteral("apt-get")).isEmpty())
            QSKIP("apt-get is not installed");
        QString strOut;
        if (RunForCode(
                QStringLiteral("dpkg-query"),
                {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), QStringLiteral("framegate-utility")},
                &strOut) == 0 &&
            strOut.contains(QStringLiteral("install ok installed")))
            QSKIP("framegate-utility is installed on this machine; the test leaves it alone");
        QString strError;
        QString strDeb = m_strPackagerDeb;
        if (strDeb.isEmpty())
            strDeb = PackDeb(QStringLiteral("deb-install"), &strError);
        QVERIFY2(!strDeb.isEmpty(), qPrintable(strError));

        const QStringList install = kAptWait + QStringList{QStringLiteral("install"), QStringLiteral("-y"),
                                                           QStringLiteral("--reinstall"), strDeb};
        auto purge = [&]()
        {
            QString strPurge;
            return RunForCode(QStringLiteral("apt-get"),
                              kAptWait + QStringList{QStringLiteral("purge"), QStringLiteral("-y"),
                                                     QStringLiteral("framegate-utility")},
                              &strPurge);
        };
        QCOMPARE(RunForCode(QStringLiteral("apt-get"), install, &strOut), 0);
        const QFileInfo beside(QStringLiteral("/usr/lib/framegate-utility/FramegateUtility.ini"));
        const bool bLinked = beside.isSymLink() && beside.canonicalFilePath() == kConffile;
        // The program tells it came from the package by the folder it runs from.
        const bool bInPackageFolder =
            QFileInfo(QStringLiteral("/usr/bin/framegate-utility")).canonicalFilePath() ==
            QStringLiteral("/usr/lib/framegate-utility/framegate-utility");

        // The user's language, as the README tells it, set in the installed INI.
        QFile ini(kConffile);
        bool bWritten = false;
        QByteArray shipped;
        if (ini.open(QIODevice::ReadOnly))
        {
            shipped = ini.readAll();
            ini.close();
            QByteArray changed = shipped;
            changed.replace("Language=English", "Language=Chinese");
            bWritten = changed != shipped && ini.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                       ini.write(changed) == changed.size();
            ini.close();
        }
        const int nReinstall = RunForCode(QStringLiteral("apt-get"), install, &strOut);
        QByteArray after;
        if (ini.open(QIODevice::ReadOnly))
            after = ini.readAll();
        ini.close();
        const QFileInfo besideAfter(QStringLiteral("/usr/lib/framegate-utility/FramegateUtility.ini"));
        const bool bStillLinked = besideAfter.isSymLink() && besideAfter.canonicalFilePath() == kConffile;

        QCOMPARE(purge(), 0);
        QVERIFY(!QFileInfo::exists(kConffile));
        QVERIFY(bLinked);
        QVERIFY(bInPackageFolder);
        QVERIFY(bWritten);
        QVERIFY2(nReinstall == 0, qPrintable(strOut));
        QVERIFY2(after.contains("Language=Chinese"), after.constData());
        QVERIFY(bStillLinked);
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
