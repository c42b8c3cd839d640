// The update manager and its checkers and downloader against a real nginx: INI
// settings, version comparison, the newest of several offers, missing documents,
// digests that do not match and restarts of failing checks.
#include "tests/support/logcapture.h"
#include "tests/update/updaterig.h"

#include "tests/support/namedpipe.h"

#include "update/cconfigfile.h"
#include "update/cupdatechecker.h"
#include "update/cupdatedownloader.h"
#include "update/cupdatefirmwarechecker.h"
#include "update/cupdatemanager.h"
#include "update/cupdatesoftwarechecker.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Holds the update library's network thread in the first set-up it does after Arm: a check
// session's start notice arrives there, before any of its servers is set up.
class SetUpGate
{
public:
    // Static so that it can be passed as a plain callback, with the gate coming back through
    // pUser. It blocks the calling thread until Release or the time-out; statuses other than the
    // start pass straight through, so a session's later results are not delayed.
    static void OnCheck(int, int nStatus, const KTU_RESULT_ENTRY*, int, void* pUser)
    {
        auto* pGate = static_cast<SetUpGate*>(pUser);
        if (nStatus != KT_UPDATE_START)
            return;
        // A unique_lock, because wait_for has to give the mutex up while it sleeps. If it stayed
        // locked, WaitHeld, IsHolding and Release would block too.
        std::unique_lock<std::mutex> lock(pGate->m_lock);
        pGate->m_bHeld = true;
        // Wakes WaitHeld, which waits on the same condition.
        pGate->m_cond.notify_all();
        // Never for ever: a caller that waits for this set-up shows as a gate that gave up.
        if (!pGate->m_cond.wait_for(lock, std::chrono::seconds(20), [pGate] { return pGate->m_bReleased; }))
            pGate->m_bGaveUp = true;
    }
    bool WaitHeld()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate covers both a wake-up without cause and a gate already held before this
        // call. The result is false when 20 seconds pass without a check starting.
        return m_cond.wait_for(lock, std::chrono::seconds(20), [this] { return m_bHeld; });
    }
    // Held now, and never given up on.
    bool IsHolding()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // m_bHeld stays true once set, so the other two flags are needed to tell "held now" from
        // "was held". Reading all three under one lock gives a consistent answer.
        return m_bHeld && !m_bReleased && !m_bGaveUp;
    }
    // Opens the gate for good: the flag is never cleared, so a start notice that arrives
    // afterwards finds the predicate true and does not wait. A gate therefore serves for one test.
    void Release()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bReleased = true;
        m_cond.notify_all();
    }

private:
    // Guards the three flags, which the test's thread and the network thread both use.
    std::mutex m_lock;
    // Serves both directions, "held" and "released", which is why both sides use notify_all and
    // wait with a predicate.
    std::condition_variable m_cond;
    bool m_bHeld = false;
    bool m_bReleased = false;
    // Set only on time-out. It records that the network thread went on by itself, which
    // m_bReleased alone would not show.
    bool m_bGaveUp = false;
};

// Counts log lines, not occurrences: a line that holds the text twice adds one. The tests use it
// to prove that a message appears once and is not repeated.
int CountLines(const LogCapture& log, const QString& strText)
{
    int n = 0;
    for (const QString& strLine : log.Lines())
        n += strLine.contains(strText) ? 1 : 0;
    return n;
}
} // namespace

// One nginx, started before the first test, serves the whole class. The usual path is to put a
// document on it, write an INI file, Init a manager, attach a QSignalSpy, start a check or
// download and run the event loop until a final status arrives. Documents stay on the server
// between tests, so a test that needs a certain offer puts its own first. Spies and log captures
// must exist before the call they watch, or early signals and lines are lost.
class TestUpdateManager : public QObject
{
    Q_OBJECT
    ktutest::NginxServer m_server;
    // Holds the INI files and the downloaded packages, and is removed with the test object.
    QTemporaryDir m_dir;

    // "533" and "C" are the same values the tests pass to FirmwareDocument, so the offers apply to
    // this device and only the version decides the outcome.
    KTU_FIRMWARE_CHECK_PARAM Param(const char* szVersion) { return {"533", "3", "C", szVersion}; }

private slots:
    void initTestCase()
    {
        std::string strError;
        // When this fails QtTest runs none of the tests, so they need not check that the server is
        // there.
        QVERIFY2(m_server.Start(ktutest::MakeTempDir("fgupdmgr"), true, &strError), strError.c_str());
    }

    void compareVersion_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("local");
        QTest::addColumn<int>("result");
        QTest::newRow("same") << "1.2.3"
                              << "1.2.3" << 0;
        QTest::newRow("an extra zero part is the same version") << "1.2.3.0"
                                                                << "1.2.3" << 0;
        // The missing fourth part of the local version counts as 0, and 1 is greater than 0.
        QTest::newRow("an extra part above zero is newer") << "1.2.3.1"
                                                           << "1.2.3" << 1;
        // The second parts decide, 10 against 9. Compared as text, "10" would sort before "9" and
        // the update would be missed.
        QTest::newRow("numbers, not text") << "1.10"
                                           << "1.9.0" << 1;
        QTest::newRow("missing parts count as 0") << "1.2"
                                                  << "1.2.9" << -1;
        // Read as 1.0.9 against 1.2.3: the second parts, 0 and 2, decide before the 9 is looked
        // at.
        QTest::newRow("a part that is no number counts as 0") << "1.x.9"
                                                              << "1.2.3" << -1;
        // All parts of an empty version count as 0, which is below 0.0.1, so a document without a
        // version cannot offer an update.
        QTest::newRow("empty is never newer") << ""
                                              << "0.0.1" << -1;
        QTest::newRow("older major") << "2.9.9"
                                     << "3.0.0" << -1;
    }
    void compareVersion()
    {
        QFETCH(QString, server);
        QFETCH(QString, local);
        QFETCH(int, result);
        QCOMPARE(CUpdateChecker::CompareVersion(server, local), result);
        // Swapping the two versions must flip the sign, so every row also tests the opposite
        // direction; for equal versions both results are 0.
        QCOMPARE(CUpdateChecker::CompareVersion(local, server), -result);
    }

    void majorMinor()
    {
        QCOMPARE(CUpdateChecker::MajorMinor("2.6.10385"), QString("2.6"));
        QCOMPARE(CUpdateChecker::MajorMinor("3.0.5.48315"), QString("3.0"));
        // A version with a single part has no minor number, and the result is empty rather than
        // "7".
        QCOMPARE(CUpdateChecker::MajorMinor("7"), QString());
    }

    void percentOfLargePackages()
    {
        // Multiplied by 100 this is 6,000,000,000, more than 32 bits can hold. An overflow would
        // show in the loop as a percentage that falls or leaves 0 to 100.
        const long long llTotal = 60000000;
        int nLast = -1;
        for (long long llRecv = 0; llRecv <= llTotal; llRecv += 1234567)
        {
            const int n = CUpdateDownloader::Percent(llRecv, llTotal);
            QVERIFY(n >= nLast && n >= 0 && n <= 100);
            nLast = n;
        }
        // The loop's last step is 48 * 1234567 = 59,259,216, short of the total, so the exact end
        // is checked separately.
        QCOMPARE(CUpdateDownloader::Percent(llTotal, llTotal), 100);
        // A total of 0 must give 0 and not a division by zero.
        QCOMPARE(CUpdateDownloader::Percent(500, 0), 0);
    }

    // Each row has the INI text, whether Init must accept it and the servers expected in their
    // order. The address of nginx contains a port known only once it runs, which is already the
    // case because QtTest calls initTestCase before any _data slot.
    void iniSettings_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("servers");
        const QString strBase = QString::fromStdString(m_server.BaseUrl());
        QTest::newRow("one server") << UpgradeIni(m_server, m_server.BaseUrl()) << true
                                    << QStringList{strBase};
        QTest::newRow("list without quotes")
            << UpgradeIni(m_server, m_server.BaseUrl() + ",https://127.0.0.1:1") << true
            << QStringList{strBase, "https://127.0.0.1:1"};
        // Quotes around the whole list must make no difference: this row expects the same servers
        // as the one without them.
        QTest::newRow("list in quotes")
            << UpgradeIni(m_server, "\"" + m_server.BaseUrl() + ",https://127.0.0.1:1\"") << true
            << QStringList{strBase, "https://127.0.0.1:1"};
        // The commas give four parts: the nginx address, an empty one, one led by a blank and one
        // ending in a blank. The second and third are dropped, and the last keeps its blank
        // because parts are not trimmed.
        QTest::newRow("empty and blank-led parts skipped, nothing trimmed")
            << UpgradeIni(m_server,
                          "\"" + m_server.BaseUrl() + ",, https://127.0.0.1:1,https://127.0.0.1:2 \"")
            << true << QStringList{strBase, "https://127.0.0.1:2 "};
        // Only https servers are trusted with what is installed or written into a device.
        QTest::newRow("http entry skipped")
            << UpgradeIni(m_server, "http://127.0.0.1:1," + m_server.BaseUrl()) << true
            << QStringList{strBase};
        // The upper-case scheme is refused as well. With no server left, Init fails.
        QTest::newRow("http alone: no server")
            << UpgradeIni(m_server, "http://127.0.0.1:1,HTTP://127.0.0.1:2") << false << QStringList();
        // ServerURL alone is not enough: Init also needs an update time, and the next row shows
        // that an empty one counts as none.
        QTest::newRow("no update time")
            << QString("[UPGRADE]\nServerURL=%1\n").arg(strBase) << false << QStringList();
        QTest::newRow("empty update time")
            << QString("[UPGRADE]\nServerURLUpdateTime=\nServerURL=%1\n").arg(strBase) << false
            << QStringList();
        QTest::newRow("no server") << QString("[UPGRADE]\nServerURLUpdateTime=x\n") << false << QStringList();
    }
    void iniSettings()
    {
        QFETCH(QString, body);
        QFETCH(bool, ok);
        QFETCH(QStringList, servers);
        CUpdateManager manager;
        const QString strIni = WriteIni(m_dir.path(), body);
        QCOMPARE(manager.Init(strIni), ok);
        QCOMPARE(manager.m_bInitOk, ok);
        // A refused INI leaves nothing more to compare, so these rows end here.
        if (!ok)
            return;
        QStringList parsed;
        // The server list comes back as the text of a JSON array and is parsed to compare the
        // entries and their order.
        for (const QJsonValue& v : QJsonDocument::fromJson(manager.getDestServerURL().toUtf8()).array())
            parsed << v.toString();
        QCOMPARE(parsed, servers);
        QCOMPARE(manager.GetLanguage(), QString("English"));
        manager.UnInit();
        manager.UnInit(); // twice is harmless
        QVERIFY(!manager.m_bInitOk);
    }

    // An http entry is skipped with one line saying why; the https server is used.
    void httpEntryIsSkippedAndLogged()
    {
        LogCapture log;
        CUpdateManager manager;
        // One usable server is enough: Init succeeds although the other entry is dropped.
        QVERIFY(manager.Init(
            WriteIni(m_dir.path(), UpgradeIni(m_server, "http://127.0.0.1:1," + m_server.BaseUrl()))));
        QCOMPARE(CountLines(log, "is skipped"), 1);
        QVERIFY(log.Has(
            LogLevel_Error, "CUpdateManager::Init",
            "ServerURL entry \"http://127.0.0.1:1\" is skipped: updates come only from https servers"));
        QVERIFY(!manager.getDestServerURL().contains("http://"));
    }

    // The test's server is signed by an authority of its own: trusted only when CAFile names it.
    void privateAuthorityOnlyWithCAFile_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("CAFile names the authority") << true;
        QTest::newRow("no CAFile") << false;
    }
    void privateAuthorityOnlyWithCAFile()
    {
        QFETCH(bool, named);
        QVERIFY(
            m_server.PutFile("/fw/Update.json", FirmwareDocument("533", "C", {{"1.5", "/b.ktf", "", ""}})));
        CUpdateManager manager;
        // The two forms of UpgradeIni make the difference: given the server object it names that
        // server's authority, given only an address it does not.
        QVERIFY(manager.Init(WriteIni(m_dir.path(), named ? UpgradeIni(m_server, m_server.BaseUrl())
                                                          : UpgradeIni(m_server.BaseUrl()))));
        QSignalSpy checks(&manager, &CUpdateManager::statusChangedCheckFirmware);
        const KTU_FIRMWARE_CHECK_PARAM param = Param("1.2.0");
        QVERIFY(manager.StartCheckFirmware(&param));
        QVERIFY(WaitForStatus(checks, [](int s) { return s != UPDATE_CHECK_RUNNING; }));
        // The first final status is taken, not the last one: a failed check is started again, so
        // further statuses may follow the one that matters.
        int nFirstAnswer = -1;
        for (const QList<QVariant>& args : checks)
        {
            if (args.at(0).toInt() != UPDATE_CHECK_RUNNING)
            {
                nFirstAnswer = args.at(0).toInt();
                break;
            }
        }
        QCOMPARE(nFirstAnswer, int(named ? UPDATE_CHECK_NEWER : UPDATE_CHECK_FAILED));
    }

    // The authority decides whom the program believes for firmware and program packages, so it
    // is taken only from a regular file that no one but root and this user can have written,
    // read once: anything else is refused with a line saying why, and no check is made at all
    // (never one trusting the system's authorities instead).
    void untrustedAuthorityFileIsRefused_data()
    {
        // Each row gives the way the authority file is spoiled and a piece of the reason that must
        // appear in the log.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("reason");
        QTest::newRow("writable by every user") << "world-writable"
                                                << "writable by every user (mode 0666)";
        QTest::newRow("writable by its group") << "group-writable"
                                               << "writable by its group (mode 0664)";
        if (::geteuid() == 0) // only root can give a file to another user
            QTest::newRow("owned by another user") << "foreign"
                                                   << "owned by another user (uid 65534)";
        QTest::newRow("a named pipe") << "pipe"
                                      << "a named pipe, not a regular file";
        QTest::newRow("a folder") << "folder"
                                  << "a folder, not a regular file";
        // One MiB is appended to a real certificate file, so the size is over 1048576 by the
        // length of that certificate.
        QTest::newRow("over 1 MiB") << "huge"
                                    << "more than the 1048576 allowed";
        QTest::newRow("empty") << "empty"
                               << "empty";
    }
    void untrustedAuthorityFileIsRefused()
    {
        QFETCH(QString, form);
        QFETCH(QString, reason);
        QVERIFY(
            m_server.PutFile("/fw/Update.json", FirmwareDocument("533", "C", {{"1.5", "/b.ktf", "", ""}})));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString strCa = dir.filePath(QStringLiteral("updates-ca.pem"));
        const QByteArray ca = QFile::encodeName(strCa);
        // Declared out here so that the pipe lasts until the end of the test and not just to the
        // end of its branch.
        std::unique_ptr<NamedPipe> pPipe;
        if (form == QLatin1String("pipe"))
        {
            pPipe = std::make_unique<NamedPipe>(strCa, std::chrono::seconds(120));
            QVERIFY(pPipe->IsMade());
        }
        else if (form == QLatin1String("folder"))
        {
            QVERIFY(QDir().mkdir(strCa));
        }
        else
        {
            // Starting from the server's real authority file leaves the spoiled property as the
            // only cause for refusal.
            QVERIFY(QFile::copy(QString::fromStdString(m_server.CaFile()), strCa));
            QFile file(strCa);
            if (form == QLatin1String("huge"))
            {
                QVERIFY(file.open(QIODevice::Append));
                QVERIFY(file.write(QByteArray(1024 * 1024, '\n')) == 1024 * 1024);
                file.close();
            }
            else if (form == QLatin1String("empty"))
            {
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.close();
            }
            // The "huge", "empty" and "foreign" forms get 0644, so write permission cannot be what
            // refuses them. The mode is set with chmod because a copy takes over the source's
            // permissions and chmod is not reduced by the umask.
            const mode_t mode = form == QLatin1String("world-writable")   ? 0666
                                : form == QLatin1String("group-writable") ? 0664
                                                                          : 0644;
            QVERIFY(::chmod(ca.constData(), mode) == 0);
            if (form == QLatin1String("foreign"))
                QVERIFY(::chown(ca.constData(), 65534, 65534) == 0);
        }
        // The access log grows over the whole class, so its lines are counted before Init and
        // compared with the count at the end.
        const std::string before = m_server.AccessLog();
        const auto nRequests = std::count(before.begin(), before.end(), '\n');
        LogCapture log;
        CUpdateManager manager;
        // The address-only form names no authority, so the CAFile line added here is the one that
        // counts.
        QVERIFY(!manager.Init(WriteIni(
            m_dir.path(), UpgradeIni(m_server.BaseUrl(), QStringLiteral("CAFile=") + strCa + "\n"))));
        QVERIFY(!manager.m_bInitOk);
        // A log line has the form level|function|message. The start is compared whole, including
        // the path of the file; the reason that follows is only searched for, since its wording
        // differs by row.
        const QString strRefusal =
            QStringLiteral("%1|CUpdateManager::Init|the update servers' authority (CAFile) "
                           "is refused, so no update check is made: %2: ")
                .arg(int(LogLevel_Error))
                .arg(strCa);
        const QStringList lines = log.Lines();
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&](const QString& strLine)
                             { return strLine.startsWith(strRefusal) && strLine.contains(reason); }),
                 qPrintable(lines.join('\n')));
        // Nothing asks the server: not the refused start, not a check asked for afterwards.
        const KTU_FIRMWARE_CHECK_PARAM param = Param("1.2.0");
        // The return value is ignored on purpose: what is judged is whether a request reaches the
        // server.
        manager.StartCheckFirmware(&param);
        // Gives a request that was wrongly sent the time to arrive and be logged before the lines
        // are counted again.
        QTest::qWait(500);
        const std::string access = m_server.AccessLog();
        QCOMPARE(std::count(access.begin(), access.end(), '\n'), nRequests);
    }

    // Every refused or failed connection says why in the program's log, with the address.
    void failedConnectionsLogTheirCause_data()
    {
        // The fault picks the server and INI text in the test; the cause is the wording expected
        // right after "check firmware update failed: ".
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("authority not named") << "untrusted"
                                             << "certificate not trusted";
        QTest::newRow("expired certificate") << "expired"
                                             << "certificate expired";
        QTest::newRow("certificate for 127.0.0.1 reached as localhost") << "host"
                                                                        << "certificate for another host";
        QTest::newRow("server speaking only TLS 1.0") << "protocol"
                                                      << "protocol refused";
        QTest::newRow("server that never answers") << "silent"
                                                   << "time-out";
        QTest::newRow("nobody listening") << "refused"
                                          << "connection refused";
    }
    void failedConnectionsLogTheirCause()
    {
        QFETCH(QString, fault);
        QFETCH(QString, cause);
        QVERIFY(
            m_server.PutFile("/fw/Update.json", FirmwareDocument("533", "C", {{"1.5", "/b.ktf", "", ""}})));
        // Accepts the connection and then says nothing until the client closes it, so the check
        // can end only by its own time-out.
        ktutest::ScriptedServer silent([](ktutest::ScriptedServer::Connection& c) { c.WaitForClose(); });
        // Started only for the two TLS faults; the other rows use the shared server, the silent
        // one or a port without a listener. The fault has to be set before Start.
        ktutest::NginxServer faulty;
        std::string strError;
        if (fault == "expired" || fault == "protocol")
        {
            faulty.SetTlsFault(fault == "expired" ? ktutest::NginxServer::TlsFault::Expired
                                                  : ktutest::NginxServer::TlsFault::OldProtocol);
            QVERIFY2(faulty.Start(ktutest::MakeTempDir("fgtlsfault"), true, &strError), strError.c_str());
            QVERIFY(
                faulty.PutFile("/fw/Update.json", FirmwareDocument("533", "C", {{"1.5", "/b.ktf", "", ""}})));
        }
        // Keeps the address the check really uses. The branches below reassign it inside the call
        // to UpgradeIni, because the log line must name exactly that address.
        std::string strServer = m_server.BaseUrl();
        QString strIni;
        if (fault == "untrusted")
            strIni = UpgradeIni(strServer);
        else if (fault == "expired" || fault == "protocol")
            strIni = UpgradeIni(faulty, strServer = faulty.BaseUrl());
        else if (fault == "host")
            strIni = UpgradeIni(m_server, strServer = "https://localhost:" + std::to_string(m_server.Port()));
        else if (fault == "silent")
            strIni = UpgradeIni(m_server, strServer = "https://127.0.0.1:" + std::to_string(silent.Port()));
        else
            strIni =
                UpgradeIni(m_server, strServer = "https://127.0.0.1:" + std::to_string(ktutest::FreePort()));
        LogCapture log;
        CUpdateManager manager;
        QVERIFY(manager.Init(WriteIni(m_dir.path(), strIni)));
        QSignalSpy checks(&manager, &CUpdateManager::statusChangedCheckFirmware);
        const KTU_FIRMWARE_CHECK_PARAM param = Param("1.2.0");
        QVERIFY(manager.StartCheckFirmware(&param));
        // Runs the event loop until the failure arrives; statuses before it, such as "running",
        // are passed over.
        QVERIFY(WaitForStatus(checks, [](int s) { return s == UPDATE_CHECK_FAILED; }));
        // A failed check is repeated and may log its reason again, so only the first entry is
        // compared.
        const QStringList reasons = log.Lines().filter("CUpdateChecker::LogFailureReason");
        QVERIFY2(!reasons.isEmpty(), "no reason in the log");
        QVERIFY2(reasons.first().contains("check firmware update failed: " + cause),
                 qPrintable(reasons.first()));
        QVERIFY2(reasons.first().contains(QString::fromStdString(strServer) + "/fw/Update.json"),
                 qPrintable(reasons.first()));
        manager.UnInit();
    }

    // Text in the INI file stays text: serialised-value forms that once made the start end
    // in an allocation failure are values that are no number, so the defaults are used.
    void serialisedFormsAreText()
    {
        LogCapture log;
        CUpdateManager manager;
        QString strBody = UpgradeIni(m_server, m_server.BaseUrl());
        // The replacement depends on the exact text that UpgradeIni writes. The doubled
        // backslashes put a backslash and a digit into the file, not a control character.
        strBody.replace("DnsTimeout=5", "DnsTimeout=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");
        strBody.replace("ReqTimeout=5", "ReqTimeout=@ByteArray(7)");
        // A text setting has no wrong form: this value is kept letter by letter, as the last check
        // of the test shows, while the two numbers are reported.
        strBody.replace("FirmwareURL=/fw/Update.json", "FirmwareURL=@Variant(\\0\\0\\0\\x7f)");
        // Values that are no number do not stop the start; Init goes on with the defaults.
        QVERIFY(manager.Init(WriteIni(m_dir.path(), strBody)));
        QVERIFY(log.Has(LogLevel_Error, "CIniFile::Number",
                        "\"UPGRADE/DnsTimeout\" in the INI file is not a number: "
                        "\"@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\"; its default is used"));
        QVERIFY(
            log.Has(LogLevel_Error, "CIniFile::Number",
                    "\"UPGRADE/ReqTimeout\" in the INI file is not a number: \"@ByteArray(7)\"; its default "
                    "is used"));
        QVERIFY(log.Has(LogLevel_Info, "CUpdateManager::Init",
                        "m_strFirmwareURL from config file=@Variant(\\0\\0\\0\\x7f)"));
    }

    // A thousand servers in ServerURL: the first 16 are used, said in one log line, and the
    // transfers of a check are set up on the network thread while the GUI thread goes on.
    void serverListBoundedAndSetUpNotWaitedFor()
    {
        QVERIFY(
            m_server.PutFile("/fw/Update.json", FirmwareDocument("533", "C", {{"1.5", "/b.ktf", "", ""}})));
        // The nginx address comes first and so stays within the limit; the 999 mirrors after it
        // make 1000 in all.
        std::string strServers = m_server.BaseUrl();
        for (int i = 1; i < 1000; ++i)
            strServers += ",https://127.0.0.1:1/mirror" + std::to_string(i);
        LogCapture log;
        CUpdateManager manager;
        QVERIFY(manager.Init(WriteIni(m_dir.path(), UpgradeIni(m_server, strServers))));
        QCOMPARE(CountLines(log, "servers; only the first"), 1);
        QVERIFY(log.Has(LogLevel_Error, "CUpdateManager::Init",
                        "ServerURL lists 1000 servers; only the first 16 are used"));
        QStringList parsed;
        for (const QJsonValue& v : QJsonDocument::fromJson(manager.getDestServerURL().toUtf8()).array())
            parsed << v.toString();
        // The 16 kept are the nginx address and mirror1 to mirror15, in the order of the INI file.
        QCOMPARE(parsed.size(), KTU_MAX_UPDATE_SERVERS);
        QCOMPARE(parsed.first(), QString::fromStdString(m_server.BaseUrl()));
        QCOMPARE(parsed.last(), QString("https://127.0.0.1:1/mirror15"));
        QVERIFY(CountLines(log, "getDestServerURL=") == 1);
        // The first server over the limit must not turn up in any log line, so the log stays
        // bounded as well.
        QVERIFY(!log.Lines().join('\n').contains("mirror16"));

        // The network thread stays in a check's set-up until the gate opens.
        SetUpGate gate;
        const KTU_FIRMWARE_CHECK_PARAM param = Param("1.2.0");
        // This check goes to the library directly, without the manager, so that its callback is
        // the gate. The callback keeps a pointer to the gate on this stack.
        const int hHeld =
            KtUpdateModule::CheckFirmware("/fw/Update.json", &param, &SetUpGate::OnCheck, &gate);
        QVERIFY(hHeld > 0);
        // The network thread must be stuck before the manager's check starts, or that check could
        // be set up first and the test would prove nothing.
        QVERIFY(gate.WaitHeld());
        QSignalSpy checks(&manager, &CUpdateManager::statusChangedCheckFirmware);
        QVERIFY(manager.StartCheckFirmware(&param));
        // Had StartCheckFirmware waited for the network thread, it could have returned only after
        // the gate gave up at 20 seconds, and IsHolding would be false.
        QVERIFY2(gate.IsHolding(), "the GUI thread waited for the network thread's set-up");
        // Must come before the wait for a result: until then the network thread can set up neither
        // of the two checks.
        gate.Release();
        QVERIFY(WaitForStatus(checks, [](int s) { return s != UPDATE_CHECK_RUNNING; }));
        QCOMPARE(checks.last().at(0).toInt(), int(UPDATE_CHECK_NEWER));
        // The held session has to finish normally too, so the delay did no harm to it. It is
        // closed before the gate it points to leaves scope.
        QTRY_VERIFY_WITH_TIMEOUT(KtUpdateModule::GetStatus(hHeld) == KT_UPDATE_SUCCESS, 30000);
        KtUpdateModule::Close(hHeld);
    }

    void missingIniFails()
    {
        CUpdateManager manager;
        // A file that does not exist makes Init fail instead of starting with defaults, and the
        // language stays empty.
        QVERIFY(!manager.Init(m_dir.filePath("none.ini")));
        QVERIFY(manager.GetLanguage().isEmpty());
    }

    void shippedIniMakesNoCheck()
    {
        // The INI the program ships with names no update server: nothing is checked, and
        // a first start reports no failure.
        LogCapture log;
        CUpdateManager manager;
        QVERIFY(!manager.Init(QStringLiteral(FG_SHIPPED_INI)));
        // Without a server no checkers are created, so callers must expect null from both after a
        // failed Init.
        QVERIFY(!manager.FirmwareChecker() && !manager.SoftwareChecker());
        // Entries start with their level and a bar, so this keeps those of level 1, the errors.
        const QStringList errors = log.Lines().filter(QRegularExpression(QStringLiteral("^1\\|")));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    }

    void helpAddress()
    {
        CUpdateManager manager;
        QVERIFY(manager.Init(WriteIni(
            m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl(), "HelpURL=https://help.example/x\n"))));
        QCOMPARE(manager.GetHelpURL(), QString("https://help.example/x"));
        // Init is called a second time on the same manager, now without HelpURL. The address must
        // still be usable, so a default has to stand in; the test accepts http and https.
        QVERIFY(manager.Init(WriteIni(m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl()))));
        QVERIFY(manager.GetHelpURL().startsWith("http"));
    }

    void newestOfSeveralOffers()
    {
        // The newest offer stands in the middle, so taking simply the first or the last one would
        // fail.
        QVERIFY(m_server.PutFile("/fw/Update.json", FirmwareDocument("533", "C",
                                                                     {{"1.3", "/a.ktf", "", ""},
                                                                      {"1.5", "/b.ktf", "", "##five"},
                                                                      {"1.4", "/c.ktf", "", ""}})));
        CUpdateManager manager;
        QVERIFY(manager.Init(WriteIni(m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl()))));
        QSignalSpy checks(&manager, &CUpdateManager::statusChangedCheckFirmware);
        const KTU_FIRMWARE_CHECK_PARAM param = Param("1.2.0");
        QVERIFY(manager.StartRegularCheckFirmware(&param));
        // The regular mark must outlast the first result: it is read again after the check and
        // goes only with StopRegularCheck(0).
        QVERIFY(manager.FirmwareChecker()->IsRegular());
        QVERIFY(WaitForStatus(checks, [](int s) { return s != UPDATE_CHECK_RUNNING; }));
        QCOMPARE(checks.last().at(0).toInt(), int(UPDATE_CHECK_NEWER));
        PackageInfo info;
        QVERIFY(manager.GetFirmwarePackageInfo(&info));
        QCOMPARE(PackageInfo::Text(info.version), QString("1.5"));
        // The document gives "/b.ktf", which is resolved against the folder of /fw/Update.json and
        // not against the root of the server.
        QVERIFY(PackageInfo::Text(info.url).endsWith("/fw/b.ktf"));
        QCOMPARE(PackageInfo::Text(info.ChangeLog), QString("##five"));
        // The full version stays the one results are compared with; the server gets major.minor.
        QCOMPARE(manager.FirmwareChecker()->CurrentVersion(), QString("1.2.0"));
        // Only 1.2 of 1.2.0 is sent, while the line above shows that the full version is kept;
        // comparing with the shortened one would lose the last part.
        QCOMPARE(QString(manager.FirmwareChecker()->Param().FirmwareVersion), QString("1.2"));
        manager.StopRegularCheck(2); // no such checker: nothing
        QVERIFY(manager.FirmwareChecker()->IsRegular());
        // 0 stands for the firmware checker; stopCheckEndsItsStatuses uses 1 for the software
        // checker.
        manager.StopRegularCheck(0);
        QVERIFY(!manager.FirmwareChecker()->IsRegular());
    }

    // A hostile server's fields: a line end with a forged log line after it, ESC sequences
    // (clear the screen, set a window title), a C1 control and a Unicode line separator. None of
    // it reaches the log raw, and a version that is not plain is no offer at all.
    void serverTextIsLoggedEscaped_data()
    {
        // The second value is the status expected: a version with anything but numbers and dots is
        // no offer, so the check ends as up to date. Forged notes beside a plain version do not
        // spoil the offer.
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("check");
        QTest::newRow("forged version")
            << "3.2.0\\n2026-01-01 00:00:00.000 [E] FORGED: install now" << int(UPDATE_CHECK_LATEST);
        QTest::newRow("plain version, forged notes") << "3.2.0" << int(UPDATE_CHECK_NEWER);
        QTest::newRow("version with ESC") << "3.2.0\\u001b[2J" << int(UPDATE_CHECK_LATEST);
        QTest::newRow("version with text") << "3.2.0-beta" << int(UPDATE_CHECK_LATEST);
    }
    void serverTextIsLoggedEscaped()
    {
        QFETCH(QString, version);
        QFETCH(int, check);
        // The doubled backslash leaves a JSON escape in the document, and the client's parser
        // turns it into a real line end or control character. That is how such characters get past
        // the parser and must be caught when logging.
        const std::string strForged = "\\n2026-01-01 00:00:00.000 [E] FORGED: the device is damaged";
        const std::string strNotes =
            "##one\\u001b[2J\\u001b]0;owned\\u0007\\r" + strForged + "\\u0085x\\u2028y";
        // The address, the digest and the notes carry such text as well as the version, so each of
        // these fields is covered when the document is logged.
        QVERIFY(
            m_server.PutFile("/fw/Update.json",
                             FirmwareDocument("533", "C",
                                              {{version.toStdString(), "/b.ktf\\u001b[31m",
                                                "0123456789abcdef0123456789abcdef" + strForged, strNotes}})));
        LogCapture log;
        CUpdateManager manager;
        QVERIFY(manager.Init(WriteIni(m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl()))));
        QSignalSpy checks(&manager, &CUpdateManager::statusChangedCheckFirmware);
        const KTU_FIRMWARE_CHECK_PARAM param = Param("1.2.0");
        QVERIFY(manager.StartCheckFirmware(&param));
        QVERIFY(WaitForStatus(checks, [](int s) { return s != UPDATE_CHECK_RUNNING; }));
        QCOMPARE(checks.last().at(0).toInt(), check);
        PackageInfo info;
        // The call succeeds even when there was no offer; the empty version in the result is what
        // says so.
        QVERIFY(manager.GetFirmwarePackageInfo(&info));
        QCOMPARE(PackageInfo::Text(info.version), check == UPDATE_CHECK_NEWER ? QString("3.2.0") : QString());
        // The document's text was logged, escaped: no entry holds a control character (the
        // program's own multi-line entries aside), none with the document's text spans lines,
        // and no line starts with the forged text.
        QVERIFY(log.Lines().join('\n').contains("FORGED"));
        const QString strUnsafe = log.FirstUnsafeEntry("FORGED", "2026-01-01");
        QVERIFY2(strUnsafe.isEmpty(), qPrintable(strUnsafe));
    }

    void repeatedStartsForwardEachStatusOnce()
    {
        QVERIFY(
            m_server.PutFile("/fw/Update.json", FirmwareDocument("533", "C", {{"1.5", "/b.ktf", "", ""}})));
        CUpdateManager manager;
        QVERIFY(manager.Init(WriteIni(m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl()))));
        QSignalSpy checks(&manager, &CUpdateManager::statusChangedCheckFirmware);
        // Before any parameters: empty texts, so nothing matches the policy.
        QVERIFY(manager.StartCheckFirmware(nullptr));
        QCOMPARE(QString(manager.FirmwareChecker()->Param().ProductID), QString());
        QVERIFY(WaitForStatus(checks, [](int s) { return s != UPDATE_CHECK_RUNNING; }));
        QCOMPARE(checks.last().at(0).toInt(), int(UPDATE_CHECK_LATEST));
        // Drops the statuses of the first check, so that only those of the repeated starts are
        // counted.
        checks.clear();
        const KTU_FIRMWARE_CHECK_PARAM param = Param("1.2.0");
        // The starts follow one another without the event loop running between them. Were the
        // signals connected anew by each start, one result would be forwarded up to five times.
        for (int i = 0; i < 5; ++i)
            QVERIFY(manager.StartCheckFirmware(&param));
        QVERIFY(WaitForStatus(checks, [](int s) { return s != UPDATE_CHECK_RUNNING; }));
        // Waits on after the first final status so that a repeated one has the time to arrive and
        // be counted.
        QTest::qWait(2500);
        int nFinal = 0;
        for (const QList<QVariant>& args : checks)
            nFinal += args.at(0).toInt() == UPDATE_CHECK_NEWER ? 1 : 0;
        QCOMPARE(nFinal, 1);
    }

    void stopCheckEndsItsStatuses()
    {
        CUpdateManager manager;
        QVERIFY(manager.Init(WriteIni(m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl()))));
        // Attached before the start, so the count of 0 at the end also shows that starting sends
        // no status by itself.
        QSignalSpy checks(&manager, &CUpdateManager::statusChangedCheckSoftware);
        QVERIFY(manager.StartCheckSoftware());
        manager.StopCheck(2); // no such checker: the check goes on
        QVERIFY(manager.SoftwareChecker()->IsPolling());
        manager.StopCheck(1);
        QVERIFY(!manager.SoftwareChecker()->IsPolling());
        // Long enough for a poll or a result that outlived StopCheck to show up as a status.
        QTest::qWait(4500);
        QCOMPARE(checks.count(), 0);
    }

    void missingDocumentIsUpToDate()
    {
        CUpdateManager manager;
        // The server answers but has no such document. That counts as "nothing newer" and not as a
        // failure, so there is no restart and polling ends.
        QVERIFY(manager.Init(WriteIni(
            m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl(), "SoftwareURL=/nothing/here.json\n"))));
        QSignalSpy checks(&manager, &CUpdateManager::statusChangedCheckSoftware);
        QVERIFY(manager.StartCheckSoftware());
        QVERIFY(WaitForStatus(checks, [](int s) { return s != UPDATE_CHECK_RUNNING; }));
        QCOMPARE(checks.last().at(0).toInt(), int(UPDATE_CHECK_LATEST));
        QCOMPARE(manager.SoftwareChecker()->RestartCount(), 0);
        QVERIFY(!manager.SoftwareChecker()->IsPolling());
    }

    void failingChecksRestartThreeTimes()
    {
        // Nobody listens on the port: every session fails.
        CUpdateManager manager;
        // The port was free a moment ago, so the connection is refused quickly and no session has
        // to wait for a time-out.
        QVERIFY(manager.Init(
            WriteIni(m_dir.path(), UpgradeIni("https://127.0.0.1:" + std::to_string(ktutest::FreePort())))));
        QSignalSpy checks(&manager, &CUpdateManager::statusChangedCheckFirmware);
        const KTU_FIRMWARE_CHECK_PARAM param = Param("1.2.0");
        QVERIFY(manager.StartCheckFirmware(&param));
        // Polling ends only when the restarts are used up, so the limit has to cover all the
        // sessions and the pauses between them.
        QTRY_VERIFY_WITH_TIMEOUT(!manager.FirmwareChecker()->IsPolling(), 60000);
        QList<int> failures;
        for (const QList<QVariant>& args : checks)
        {
            if (args.at(0).toInt() == UPDATE_CHECK_FAILED)
                failures << 0;
        }
        // The first session and three restarts make four failures, each of them reported. The
        // counter also ends at 4, one above the restarts, because the last failure is counted
        // though nothing follows it.
        QCOMPARE(failures.size(), 4);
        QCOMPARE(manager.FirmwareChecker()->RestartCount(), 4);
    }

    // Each row gives the package's path, the digest and the code that must come with
    // DOWNLOAD_FAILED. A missing package gives the same -3 as a wrong digest, so the code alone
    // does not tell these two apart.
    void digestMismatchAndMissingPackageFail_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("md5");
        QTest::addColumn<int>("code");
        QTest::newRow("wrong digest") << "/fw/pkg.bin" << QString(32, QLatin1Char('0')) << -3;
        QTest::newRow("no such package") << "/fw/none.bin" << QString(32, QLatin1Char('0')) << -3;
        // Refused before anything is fetched, and told apart from a failure.
        QTest::newRow("no digest") << "/fw/pkg.bin" << QString() << int(DOWNLOAD_REFUSED_NO_DIGEST);
        // One digit short of the 32 of an MD5 counts as no digest at all, not as one that fails to
        // match.
        QTest::newRow("a digest of 31 digits")
            << "/fw/pkg.bin" << QString(31, QLatin1Char('0')) << int(DOWNLOAD_REFUSED_NO_DIGEST);
        // The library refuses the session: its temporary file cannot be written.
        QTest::newRow("temporary file cannot be written")
            << "/fw/pkg.bin" << QString(32, QLatin1Char('0')) << -1;
    }
    void digestMismatchAndMissingPackageFail()
    {
        QFETCH(QString, package);
        QFETCH(QString, md5);
        QFETCH(int, code);
        QVERIFY(m_server.PutFile("/fw/pkg.bin", ktutest::RandomBytes(5000, 3)));
        // A folder where the temporary file would go: no one, root included, can write it.
        const QString strBlocker = m_dir.filePath("pkg.bin.tmp");
        // Clears what an earlier row left under this name. remove() deals with a file and rmdir()
        // with an empty folder; the call that does not fit simply fails.
        QFile::remove(strBlocker);
        QDir().rmdir(strBlocker);
        // Only the row that expects -1 gets the folder in the way of the temporary file.
        if (code == -1)
            QVERIFY(QDir().mkdir(strBlocker));
        CUpdateManager manager;
        QVERIFY(manager.Init(WriteIni(m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl()))));
        PackageInfo info;
        PackageInfo::SetText(info.url, (m_server.BaseUrl() + package.toStdString()).c_str());
        PackageInfo::SetText(info.MD5, md5.toLatin1().constData());
        QSignalSpy downloads(&manager, &CUpdateManager::statusChangedDownloadFirmware);
        QVERIFY(manager.StartDownloadFirmware(&info, m_dir.filePath("pkg.bin")));
        QVERIFY(WaitForStatus(downloads, [](int s) { return s != DOWNLOAD_RUNNING; }));
        QCOMPARE(downloads.last().at(0).toInt(), int(DOWNLOAD_FAILED));
        // The signal carries the status first and the code second; the code is what separates the
        // rows.
        QCOMPARE(downloads.last().at(1).toInt(), code);
        QDir().rmdir(strBlocker);
        // The final pair comes once; the poll has stopped and the session is closed.
        QVERIFY(!manager.Downloader(0)->IsPolling());
        QCOMPARE(manager.Downloader(0)->SessionId(), 0);
        // More signals during the wait would mean that the final status is sent again after
        // polling has stopped.
        const int nCount = downloads.count();
        QTest::qWait(2500);
        QCOMPARE(downloads.count(), nCount);
    }

    void secondDownloadReplacesTheFirst()
    {
        const std::string strBig = ktutest::RandomBytes(200000, 5);
        QVERIFY(m_server.PutFile("/fw/big.bin", strBig));
        CUpdateManager manager;
        QVERIFY(manager.Init(WriteIni(m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl()))));
        PackageInfo info;
        PackageInfo::SetText(info.url, (m_server.BaseUrl() + "/fw/big.bin").c_str());
        // The true digest of the data, so the download can finish; with any other it would end as
        // DOWNLOAD_FAILED.
        PackageInfo::SetText(info.MD5, ktutest::Md5Hex(strBig).c_str());
        QVERIFY(manager.StartDownloadFirmware(&info, m_dir.filePath("one.bin")));
        // Kept for comparison, since the second start gives the downloader another session. 0
        // means that there is none.
        const int hFirst = manager.Downloader(0)->SessionId();
        QVERIFY(hFirst != 0);
        QVERIFY(manager.StartDownloadFirmware(&info, m_dir.filePath("two.bin")));
        QVERIFY(manager.Downloader(0)->SessionId() != hFirst);
        // Attached only after the second start, so no status sent during the two starts is
        // counted. The event loop has not run in between, so the final status cannot have been
        // missed.
        QSignalSpy downloads(&manager, &CUpdateManager::statusChangedDownloadFirmware);
        QVERIFY(WaitForStatus(downloads, [](int s) { return s != DOWNLOAD_RUNNING; }));
        QCOMPARE(downloads.last().at(0).toInt(), int(DOWNLOAD_FINISHED));
        // The file of the second request must be there, which shows that the finished session is
        // the one that replaced the first.
        QVERIFY(QFileInfo::exists(m_dir.filePath("two.bin")));
        manager.StopDownload(0);
        // Unlike a stopped checker, which can still be asked for its state, a stopped downloader
        // is gone: pointers from Downloader(0) must not be kept across StopDownload.
        QVERIFY(!manager.Downloader(0));
    }
};

// No widgets are used here, so a QCoreApplication without a display is enough; its event loop
// still drives the polling and the signals.
QTEST_GUILESS_MAIN(TestUpdateManager)
#include "test_update_manager.moc"
