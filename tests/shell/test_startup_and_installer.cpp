// What start-up takes from the INI file, and the hand-off of a program update to
// the system: a .deb to the desktop's opener, anything else shown in its folder.
#include "shell/cinstallerhandoff.h"
#include "platform/hidrawbackend.h"
#include "platform/nullaudioendpoints.h"
#include "shell/platformchoice.h"
#include "sim/simhidbackend.h"
#include "shell/startupsettings.h"
#include "tests/support/fakeopener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Makes an INI file for StartupSettings::Read and returns its full path. The QFile is local, so
// its destructor flushes and closes the file before the caller reads it. The caller must keep the
// QTemporaryDir alive while it uses the path, because the folder is deleted with that object.
QString WriteIni(const QTemporaryDir& dir, const QString& strName, const QByteArray& content)
{
    const QString strPath = dir.filePath(strName);
    QFile file(strPath);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return strPath;
}

// Opening with WriteOnly empties a file that is already there, so the content is exactly what was
// passed. The permissions are set by path after the close and replace whatever the process's umask
// left, so a test gets precisely the bits it names.
void WriteFile(const QString& strPath, const QByteArray& content, QFile::Permissions permissions)
{
    QFile file(strPath);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    file.close();
    QFile::setPermissions(strPath, permissions);
}

// A small installer stand-in: when run, writes its arguments, one a line, beside itself.
QString WriteInstaller(const QString& strPath)
{
    // The shell creates args.txt for the redirection even when there are no arguments, so the mere
    // presence of that file shows that the script ran. It is looked up through $0, so it lands
    // beside the path the script was started by.
    WriteFile(strPath, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return strPath;
}
} // namespace

// The object has no fields: a slot makes the temporary folders and the fake opener it needs as
// locals, so a single slot can be run by name. A slot whose name ends in _data supplies the rows
// for the slot of the same name without that ending.
class TestStartupAndInstaller : public QObject
{
    Q_OBJECT
private slots:
    // A row is the INI text followed by the three values expected from it. 14, not bold and not
    // Chinese are the defaults, so a row that ends with these says its setting was ignored.
    void iniValues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("empty") << QByteArray() << 14 << false << false;
        QTest::newRow("all set") << QByteArray("[SETTINGS]\nFontSize=18\nIsBold=true\nLanguage=Chinese\n")
                                 << 18 << true << true;
        // 1 and 20 are the smallest and largest sizes taken, both included.
        QTest::newRow("size 1") << QByteArray("[SETTINGS]\nFontSize=1\n") << 1 << false << false;
        QTest::newRow("size 20") << QByteArray("[SETTINGS]\nFontSize=20\n") << 20 << false << false;
        // Just outside the range the size falls back to the default and is not clamped: 0 gives 14
        // and not 1, and 21 below gives 14 and not 20.
        QTest::newRow("size 0") << QByteArray("[SETTINGS]\nFontSize=0\n") << 14 << false << false;
        QTest::newRow("size 21") << QByteArray("[SETTINGS]\nFontSize=21\n") << 14 << false << false;
        QTest::newRow("size text") << QByteArray("[SETTINGS]\nFontSize=big\n") << 14 << false << false;
        QTest::newRow("size negative") << QByteArray("[SETTINGS]\nFontSize=-5\n") << 14 << false << false;
        // Only the exact lower-case word turns bold on: "true" does in the "all set" row, while
        // "True" and "1" leave it off.
        QTest::newRow("bold True") << QByteArray("[SETTINGS]\nIsBold=True\n") << 14 << false << false;
        QTest::newRow("bold 1") << QByteArray("[SETTINGS]\nIsBold=1\n") << 14 << false << false;
        QTest::newRow("lower-case chinese")
            << QByteArray("[SETTINGS]\nLanguage=chinese\n") << 14 << false << false;
        // Both keys hold values that the "all set" row accepts, so what makes them count for
        // nothing is the section they stand in.
        QTest::newRow("other section")
            << QByteArray("[UPGRADE]\nLanguage=Chinese\nFontSize=18\n") << 14 << false << false;
    }
    void iniValues()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, size);
        QFETCH(bool, bold);
        QFETCH(bool, chinese);
        QTemporaryDir dir;
        const StartupSettings settings =
            StartupSettings::Read(WriteIni(dir, QStringLiteral("FramegateUtility.ini"), content));
        QCOMPARE(settings.nFontPixelSize, size);
        QCOMPARE(settings.bBold, bold);
        QCOMPARE(settings.bChinese, chinese);
    }

    // A file that is not there gives the same values as an empty one, and no error has to be
    // handled by the caller.
    void missingIniGivesTheDefaults()
    {
        QTemporaryDir dir;
        const StartupSettings settings = StartupSettings::Read(dir.filePath(QStringLiteral("none.ini")));
        QCOMPARE(settings.nFontPixelSize, 14);
        QVERIFY(!settings.bBold);
        QVERIFY(!settings.bChinese);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("none.ini")))); // not created by reading
    }

    // The path follows the folder of the executable and not the current directory, so the same
    // file is found wherever the program is started from.
    void iniPathIsBesideTheProgram()
    {
        QCOMPARE(StartupSettings::IniPath(),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/FramegateUtility.ini"));
    }

    void backendChoice_data()
    {
        QTest::addColumn<QByteArray>("simulate");
        QTest::addColumn<int>("devices"); // -1: the real hidraw devices, -2: refused
        QTest::newRow("unset") << QByteArray() << -1;
        // White space alone counts as unset and chooses the real devices; it is not refused as an
        // unknown model.
        QTest::newRow("blank") << QByteArray("  ") << -1;
        // The count follows the simulator's set of products, so a product added to or taken from
        // that set changes this number.
        QTest::newRow("one of each product") << QByteArray("1") << 12;
        QTest::newRow("two models") << QByteArray("H4,S2") << 2;
        // One unknown name refuses the whole list, although H4 before it is a valid model.
        QTest::newRow("unknown model") << QByteArray("H4,XX9") << -2;
    }
    void backendChoice()
    {
        QFETCH(QByteArray, simulate);
        QFETCH(int, devices);
        PlatformServices services;
        QString strError;
        const bool bMade = CreatePlatformServices(simulate, services, &strError);
        if (devices == -2)
        {
            // A refusal has to come with a text, so that the caller has something to tell the
            // user.
            QVERIFY(!bMade);
            QVERIFY(!strError.isEmpty());
            return;
        }
        QVERIFY(bMade);
        QVERIFY(services.pAudioEndpoints);
        if (devices == -1)
        {
            // The cast succeeds only for the real backend, which is how the two kinds are told
            // apart. The devices are not counted here, since what is attached depends on the
            // machine.
            QVERIFY(std::dynamic_pointer_cast<HidrawBackend>(services.pHidBackend));
            return;
        }
        QVERIFY(std::dynamic_pointer_cast<SimHidBackend>(services.pHidBackend));
        QVERIFY(std::dynamic_pointer_cast<NullAudioEndpoints>(services.pAudioEndpoints));
        std::vector<HidDeviceInfo> infos;
        QVERIFY(services.pHidBackend->Enumerate(infos));
        // QCOMPARE takes two values of the same type, hence the cast of the size.
        QCOMPARE(int(infos.size()), devices);
    }

    // The rows are named after the environment variable, but the test passes the choice as an
    // argument and does not set the variable.
    void simulateDemoOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("FRAMEGATE_SIMULATE_DEMO unset") << false;
        QTest::newRow("FRAMEGATE_SIMULATE_DEMO=1") << true;
    }
    void simulateDemoOnlyWhenAsked()
    {
        QFETCH(bool, demo);
        PlatformServices services;
        // The error text may be left out by passing a null pointer.
        QVERIFY(CreatePlatformServices("H4,S2", services, nullptr, demo));
        auto pSim = std::dynamic_pointer_cast<SimHidBackend>(services.pHidBackend);
        QVERIFY(pSim);
        // The count is checked before the loop: with an empty list the loop would pass without
        // having looked at a single device.
        QCOMPARE(pSim->Devices().size(), size_t(2));
        for (const auto& pDevice : pSim->Devices())
            QCOMPARE(pDevice->HasDemoScript(), demo);
    }

    // The folder must exist by the time its path is returned. The mask keeps just the bits of
    // group and others and the result must be empty: mode 0700 passes, while 0750 would leave
    // ReadGroup and ExeGroup and fail.
    void downloadFolderIsPrivate()
    {
        const QString strDir = CInstallerHandOff::DownloadFolder();
        QVERIFY(QFileInfo(strDir).isDir());
        QCOMPARE(QFileInfo(strDir).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
    }

    // A Debian package goes to the desktop's opener under a ".deb" name; it is never
    // made executable nor run.
    void debianPackageGoesToTheOpener()
    {
        FakeOpener opener;
        QTemporaryDir dir;
        // A name a shell would run a command from.
        const QString strPackage = dir.filePath(QStringLiteral("update $(touch pwned); x"));
        // The name has no .deb ending, so the kind can be told only from the content: an ar
        // archive whose first member is debian-binary. The execute bit is set on purpose, to show
        // below that the hand-off takes it away.
        WriteFile(strPackage,
                  QByteArrayLiteral("!<arch>\ndebian-binary   1702000000  0     0     100644  4  "
                                    "     `\n2.0\n"),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(CInstallerHandOff::IsDebianPackage(strPackage));
        QString strError;
        QCOMPARE(CInstallerHandOff::Start(strPackage, dir.path(), CInstallerHandOff::ProgramOrigin::Package,
                                          &strError),
                 CInstallerHandOff::Outcome::PackageOpened);
        const QString strDeb = strPackage + QStringLiteral(".deb");
        // The whole record is compared, so anything the opener received beyond this one path would
        // fail the test.
        QTRY_COMPARE_WITH_TIMEOUT(opener.Record(), strDeb + QLatin1Char('\n'), 20000);
        // The package is renamed and not copied: nothing stays under the old name.
        QVERIFY(!QFileInfo::exists(strPackage));
        // Reading by group and others is left open by this mask; what must be gone is every
        // execute bit and writing by anyone but the owner.
        QCOMPARE(QFile::permissions(strDeb) & (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup |
                                               QFile::ExeOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        // A shell would create the file in its current directory, which could be the package's
        // folder or the one this test runs in, so both are looked at.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    }

    // A .deb counts as handed over only when the desktop has a package handler for it (no web
    // browser) and the opener reports success; in every other case the package is kept, as
    // a .deb, where the caller is told, and the reason says what happened.
    void debianPackageHandOffOutcomes_data()
    {
        // The first three columns set up the fake desktop and the last three are what is expected
        // of it. The enumerations travel as int, so the rows cast them and the test casts the
        // handler back.
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<int>("handler");
        QTest::addColumn<bool>("openerThere");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("opened"); // the opener was asked
        using O = CInstallerHandOff::Outcome;
        using H = FakeOpener::Handler;
        // An empty reason means that the text is not compared, which is the case for this success
        // alone.
        QTest::newRow("opener exits 0")
            << 0 << int(H::Installer) << true << int(O::PackageOpened) << "" << true;
        QTest::newRow("opener exits 3 (no method available)")
            << 3 << int(H::Installer) << true << int(O::Failed) << "xdg-open ended with status 3" << true;
        // The opener was asked and may still open the package after the wait is over, so this is
        // neither a success nor a failure but an outcome of its own.
        QTest::newRow("opener never exits")
            << int(FakeOpener::kNeverEnds) << int(H::Installer) << true << int(O::NotConfirmed)
            << "xdg-open has not ended within 10 s" << true;
        // A proper handler is set here, so the missing opener is the only thing that can make the
        // hand-off fail.
        QTest::newRow("opener missing")
            << 0 << int(H::Installer) << false << int(O::Failed) << "xdg-open is not installed" << false;
        // The handler is looked up before the opener is started: the exit status 0 of this row and
        // the next is not reached, and the record stays empty.
        QTest::newRow("no .deb handler known")
            << 0 << int(H::None) << true << int(O::Failed)
            << "the desktop names no application for Debian packages" << false;
        QTest::newRow("a web browser opens .deb files")
            << 0 << int(H::WebBrowser) << true << int(O::Failed)
            << "the desktop opens Debian packages with fake-browser.desktop, a web browser" << false;
    }
    void debianPackageHandOffOutcomes()
    {
        QFETCH(int, exitStatus);
        QFETCH(int, handler);
        QFETCH(bool, openerThere);
        QFETCH(int, outcome);
        QFETCH(QString, reason);
        QFETCH(bool, opened);
        FakeOpener opener(exitStatus, FakeOpener::Handler(handler));
        if (!openerThere)
            opener.RemoveOpener();
        QTemporaryDir dir;
        const QString strPackage = dir.filePath(QStringLiteral("framegate-utility-update"));
        WriteFile(strPackage,
                  QByteArrayLiteral("!<arch>\ndebian-binary   1702000000  0     0     100644  4  "
                                    "     `\n2.0\n"),
                  QFile::ReadOwner | QFile::WriteOwner);
        QString strError;
        QString strKept;
        // The fifth argument, which the other tests leave out, receives the path under which the
        // package was kept.
        QCOMPARE(int(CInstallerHandOff::Start(
                     strPackage, dir.path(), CInstallerHandOff::ProgramOrigin::Package, &strError, &strKept)),
                 outcome);
        const QString strDeb = strPackage + QStringLiteral(".deb");
        // The .deb name is expected for all rows, also where the opener is missing or is not
        // asked, so the renaming may not depend on how the hand-off ends.
        QCOMPARE(strKept, strDeb);
        QVERIFY(QFileInfo(strDeb).isFile());
        if (!reason.isEmpty())
            QCOMPARE(strError, reason);
        // The record is read without waiting, so the opener must have noted its argument by the
        // time Start returns. Where it was not to be asked, the record has to be empty.
        QCOMPARE(opener.Record(), opened ? strDeb + QLatin1Char('\n') : QString());
    }

    // Anything else, an executable script or program included, is shown in its folder
    // and loses its execute bit; it never runs. So is a .deb when the running program
    // was not installed from a package (built here, or installed under a prefix).
    void otherPackageShowsItsFolder_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("programFromPackage"); // else built here or installed under a prefix
        QTest::newRow("shell script")
            << QByteArray("#!/bin/sh\necho ran > \"$(dirname \"$0\")/args.txt\"\n") << true;
        // The literal is split because a hexadecimal escape takes in all hex digits that follow:
        // unsplit, the E of ELF would become part of \x7f. The length is 1 + 3 + 3 = 7 bytes.
        QTest::newRow("program") << QByteArray("\x7f"
                                               "ELF\x02\x01\x01",
                                               7)
                                 << true;
        // This has the same archive signature as a Debian package but another first member, so the
        // signature alone must not be enough.
        QTest::newRow("ar archive, not a package") << QByteArray("!<arch>\nREADME/         0           0     "
                                                                 "0     644     4         `\nhi!\n")
                                                   << true;
        // With no bytes to judge by, the file counts as something other than a package.
        QTest::newRow("empty") << QByteArray() << true;
        // The content is that of a package; the origin of the running program alone sends it to
        // the folder.
        QTest::newRow(".deb, program not from a package")
            << QByteArray("!<arch>\ndebian-binary   1702000000  0     0     100644  4       `\n2.0\n")
            << false;
    }
    void otherPackageShowsItsFolder()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, programFromPackage);
        FakeOpener opener;
        QTemporaryDir dir;
        const QString strPackage = dir.filePath(QStringLiteral("installer"));
        // Each row starts out executable, whatever its content, so the check for the lost bit
        // below means something for all of them.
        WriteFile(strPackage, content, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QString strError;
        QCOMPARE(CInstallerHandOff::Start(strPackage, dir.path(),
                                          programFromPackage ? CInstallerHandOff::ProgramOrigin::Package
                                                             : CInstallerHandOff::ProgramOrigin::Elsewhere,
                                          &strError),
                 CInstallerHandOff::Outcome::FolderShown);
        // The opener gets the folder and not the file. Its record may appear only after Start has
        // returned, hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(opener.Record(), QFileInfo(strPackage).absolutePath() + QLatin1Char('\n'),
                                  20000);
        // A Debian package is kept with its type's ending, so the user can tell it in the folder.
        const QString strKept =
            content.startsWith("!<arch>\ndebian-binary") ? strPackage + ".deb" : strPackage;
        QVERIFY(QFileInfo(strKept).isFile());
        QVERIFY(!QFileInfo(strKept).isExecutable());
        // Only the shell script row could write this file; for the other rows the check holds
        // anyway.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("args.txt"))));
    }

    // The program came from the package when it runs from the package's folder, also
    // when it was started through a link (the launcher).
    void programOrigin()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("lib")));
        const QString strPackageFolder = dir.filePath(QStringLiteral("lib"));
        const QString strProgram = strPackageFolder + QStringLiteral("/framegate-utility");
        WriteFile(strProgram, "program", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString strLauncher = dir.filePath(QStringLiteral("framegate-utility"));
        // The layout is now lib/framegate-utility for the program and, one level up, a symbolic
        // link of the same name that leads to it.
        QVERIFY(QFile::link(strProgram, strLauncher));
        using Origin = CInstallerHandOff::ProgramOrigin;
        QCOMPARE(CInstallerHandOff::OriginOf(strProgram, strPackageFolder), Origin::Package);
        // The link is followed first, so what counts is the folder of the file it leads to.
        QCOMPARE(CInstallerHandOff::OriginOf(strLauncher, strPackageFolder), Origin::Package);
        // The folder that holds the link does not count, and neither does a parent: the program
        // lies in lib, below the folder given here, and still is not from it.
        QCOMPARE(CInstallerHandOff::OriginOf(strLauncher, dir.path()), Origin::Elsewhere);
        // A program path that is empty, or a package folder that does not exist, gives Elsewhere,
        // so a .deb is then shown in its folder and not opened.
        QCOMPARE(CInstallerHandOff::OriginOf(QString(), strPackageFolder), Origin::Elsewhere);
        QCOMPARE(CInstallerHandOff::OriginOf(strProgram, dir.filePath(QStringLiteral("missing"))),
                 Origin::Elsewhere);
        // This test program runs from the build tree.
        QCOMPARE(CInstallerHandOff::OriginOf(QCoreApplication::applicationFilePath()), Origin::Elsewhere);
    }

    // Without an opener nothing is handed over and the caller hears why.
    void noOpenerNoHandOff()
    {
        const QByteArray oldPath = qgetenv("PATH");
        QTemporaryDir empty;
        // With an empty folder as the whole search path, xdg-open cannot be found even on a
        // machine that has it.
        qputenv("PATH", QFile::encodeName(empty.path()));
        QTemporaryDir dir;
        const QString strPackage = WriteInstaller(dir.filePath(QStringLiteral("installer")));
        QString strError;
        const CInstallerHandOff::Outcome outcome = CInstallerHandOff::Start(
            strPackage, dir.path(), CInstallerHandOff::ProgramOrigin::Package, &strError);
        // The old path is put back before the first check. A failing QCOMPARE returns from the
        // slot at once, and the tests after it would then run with the empty path.
        qputenv("PATH", oldPath);
        QCOMPARE(outcome, CInstallerHandOff::Outcome::Failed);
        QVERIFY2(strError.contains(QStringLiteral("xdg-open")), qPrintable(strError));
        // The script is executable and in the right folder, yet it must not be run as a substitute
        // for the missing opener.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("args.txt"))));
    }

    void onlyAPackageOfTheDownloadFolderIsStarted()
    {
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        FakeOpener opener;
        QString strError;
        // Outside the download folder.
        const QString strOutside = WriteInstaller(elsewhere.filePath(QStringLiteral("setup.sh")));
        // The file is the owner's and executable, so its place outside the given folder is the one
        // thing that can refuse it.
        QCOMPARE(CInstallerHandOff::Start(strOutside, folder.path(),
                                          CInstallerHandOff::ProgramOrigin::Package, &strError),
                 CInstallerHandOff::Outcome::Failed);
        QVERIFY(!strError.isEmpty());
        // A link in the folder pointing outside.
        const QString strLink = folder.filePath(QStringLiteral("link.sh"));
        QVERIFY(QFile::link(strOutside, strLink));
        // The link itself lies in the folder, so this holds only if its target is what gets
        // compared.
        QVERIFY(!CInstallerHandOff::IsTrustedPackage(strLink, folder.path()));
        // A file others may change.
        const QString strShared = WriteInstaller(folder.filePath(QStringLiteral("shared.sh")));
        // WriteInstaller gives rights to the owner alone, so the write bit for others has to be
        // added afterwards.
        QFile::setPermissions(strShared,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther);
        QVERIFY(!CInstallerHandOff::IsTrustedPackage(strShared, folder.path()));
        // A folder, a missing file, a relative path, a path leaving the folder.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        QVERIFY(!CInstallerHandOff::IsTrustedPackage(folder.filePath(QStringLiteral("sub")), folder.path()));
        QVERIFY(!CInstallerHandOff::IsTrustedPackage(folder.filePath(QStringLiteral("missing.sh")),
                                                     folder.path()));
        QVERIFY(!CInstallerHandOff::IsTrustedPackage(QStringLiteral("setup.sh"), folder.path()));
        // The path begins with the folder's name but leaves it: sub/.. is the folder again and the
        // second .. is its parent. Comparing the beginning of the text would let it through. The
        // folder sub was made above, so the path can be walked.
        QVERIFY(!CInstallerHandOff::IsTrustedPackage(folder.filePath(QStringLiteral("sub/../../x.sh")),
                                                     folder.path()));
        QVERIFY(!CInstallerHandOff::IsTrustedPackage(QString(), folder.path()));
        // None of them ran or went to the opener.
        QCOMPARE(opener.Record(), QString());
        // The script writes beside the path it was started by: run directly it would leave the
        // file here, and run through the link it would leave it in the download folder.
        QVERIFY(!QFileInfo::exists(elsewhere.filePath(QStringLiteral("args.txt"))));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("args.txt"))));
        // The package itself, in its folder, is trusted.
        QVERIFY(CInstallerHandOff::IsTrustedPackage(WriteInstaller(folder.filePath(QStringLiteral("ok.sh"))),
                                                    folder.path()));
    }
};

// This variant makes a QCoreApplication only, so the tests need no display, while
// applicationDirPath and applicationFilePath still have the application object they depend on.
QTEST_GUILESS_MAIN(TestStartupAndInstaller)
#include "test_startup_and_installer.moc"
