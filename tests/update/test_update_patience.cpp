// The window does not wait on an update server that floods or trickles: the update manager
// checks and downloads against such servers while the GUI thread polls as the program does,
// and a watchdog measures how long the window keeps a user waiting.
#include "tests/support/windowwatchdog.h"
#include "tests/update/updaterig.h"

#include "ktupdate/httpclient.h"
#include "update/cupdatemanager.h"
#include "update/packageinfo.h"

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace
{

// The window's 1 s bound with a margin for a busy machine.
constexpr std::chrono::milliseconds kLongestWait{2000};
constexpr long long kFloodSize = 100LL * 1024 * 1024;

} // namespace

class TestUpdatePatience : public QObject
{
    Q_OBJECT
    ktutest::NginxServer m_server;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        std::string strError;
        QVERIFY2(m_server.Start(ktutest::MakeTempDir("fgpatience"), true, &strError), strError.c_str());
        // A 100 MB update document, sparse on disk.
        QVERIFY(m_server.PutFile("/flood/Update.json", ""));
        QCOMPARE(truncate((m_server.DocRoot() + "/flood/Update.json").c_str(), kFloodSize), 0);
    }
    void init()
    {
        // The shipped 30 s and 60 s would make each case last minutes.
        BASE::HttpClient::SetTransferLimits(1024, 3, 6);
    }
    void cleanupTestCase()
    {
        BASE::HttpClient::SetTransferLimits(BASE::HttpClient::kLowSpeedBytes,
                                            BASE::HttpClient::kLowSpeedSeconds,
                                            BASE::HttpClient::kDocumentSeconds);
    }

    void checkAgainstHostileServer_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("100 MB document") << "flood";
        QTest::newRow("body of 4 bytes a second") << "body";
        QTest::newRow("header byte every 2 s") << "header";
    }
    void checkAgainstHostileServer()
    {
        QFETCH(QString, server);
        // The trickling server is reached over https through nginx.
        const bool bFlood = server == "flood";
        ktutest::ScriptedServer trickler(ktutest::TricklingAnswer(server == "header"));
        ktutest::NginxServer proxy;
        std::string strError;
        if (!bFlood)
        {
            proxy.SetProxy(trickler.Port());
            QVERIFY2(proxy.Start(ktutest::MakeTempDir("fgproxy"), true, &strError), strError.c_str());
        }
        const ktutest::NginxServer& https = bFlood ? m_server : proxy;
        QString strIni = UpgradeIni(https, bFlood ? m_server.BaseUrl() : proxy.BaseUrl() + "/proxy");
        if (server == "flood")
            strIni.replace("FirmwareURL=/fw/Update.json", "FirmwareURL=/flood/Update.json");
        CUpdateManager manager;
        QVERIFY(manager.Init(WriteIni(m_dir.path(), strIni)));
        QSignalSpy checks(&manager, &CUpdateManager::statusChangedCheckFirmware);
        WindowWatchdog watchdog;
        const KTU_FIRMWARE_CHECK_PARAM param{"533", "3", "C", "1.2.0"};
        QVERIFY(manager.StartCheckFirmware(&param));
        // The check ends as a failure (the checker then tries again), within the limits.
        QVERIFY(WaitForStatus(
            checks, [](int n) { return n == 0; }, 40000));
        watchdog.Stop();
        QVERIFY2(watchdog.Answered() > 0, "the watchdog saw no answer at all");
        QVERIFY2(watchdog.LongestWait() < kLongestWait,
                 qPrintable(QString("the window waited %1 ms").arg(watchdog.LongestWait().count())));
        manager.UnInit();
        if (server == "flood")
        {
            // Refused while it arrived: no request read the document whole.
            QTRY_VERIFY_WITH_TIMEOUT(!m_server.BytesSent("/flood/Update.json").empty(), 20000);
            for (long long llSent : m_server.BytesSent("/flood/Update.json"))
                QVERIFY2(llSent < kFloodSize / 2, qPrintable(QString("nginx sent %1 bytes").arg(llSent)));
        }
    }

    void downloadFromTricklingServer_data()
    {
        QTest::addColumn<bool>("header");
        QTest::newRow("body of 4 bytes a second") << false;
        QTest::newRow("header byte every 2 s") << true;
    }
    void downloadFromTricklingServer()
    {
        QFETCH(bool, header);
        ktutest::ScriptedServer trickler(ktutest::TricklingAnswer(header));
        ktutest::NginxServer proxy;
        proxy.SetProxy(trickler.Port());
        std::string strError;
        QVERIFY2(proxy.Start(ktutest::MakeTempDir("fgproxy"), true, &strError), strError.c_str());
        CUpdateManager manager;
        QVERIFY(manager.Init(WriteIni(m_dir.path(), UpgradeIni(proxy, proxy.BaseUrl()))));
        QSignalSpy downloads(&manager, &CUpdateManager::statusChangedDownloadFirmware);
        PackageInfo info;
        PackageInfo::SetText(info.version, "1.3.0");
        PackageInfo::SetText(info.url, (proxy.BaseUrl() + "/proxy/fw/pkg.ktf").c_str());
        PackageInfo::SetText(info.MD5, "0123456789abcdef0123456789abcdef");
        const QString strSave = m_dir.path() + "/pkg.ktf";
        QFile::remove(strSave + ".tmp");
        WindowWatchdog watchdog;
        QVERIFY(manager.StartDownloadFirmware(&info, strSave));
        QVERIFY(WaitForStatus(
            downloads, [](int n) { return n == 0; }, 40000));
        watchdog.Stop();
        QCOMPARE(downloads.last().at(1).toInt(), -3);
        QVERIFY2(watchdog.LongestWait() < kLongestWait,
                 qPrintable(QString("the window waited %1 ms").arg(watchdog.LongestWait().count())));
        // A receive time-out keeps what arrived for a resumed download.
        QCOMPARE(QFile::exists(strSave + ".tmp"), !header);
        QVERIFY(!QFile::exists(strSave));
        manager.UnInit();
    }
};

QTEST_GUILESS_MAIN(TestUpdatePatience)
#include "test_update_patience.moc"
