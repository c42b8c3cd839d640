// A firmware update from check to write: the update manager checks a real nginx,
// downloads the image the test made, and writes it into a simulated device. A write
// with the device pulled out in the middle fails and leaves the device running what
// it ran; the full write brings the device back on the new version, and the next
// check finds nothing newer.
#include "tests/update/imagebytes.h"
#include "tests/support/flashrig.h"
#include "tests/update/updaterig.h"

#include "core/cflashroutine.h"
#include "core/framegatepresenter.h"
#include "sim/simmanualclock.h"
#include "update/cdownloadfolder.h"
#include "update/cupdatechecker.h"
#include "update/cupdatedownloader.h"
#include "update/cupdatemanager.h"
#include "update/cupgradefirmwareqthread.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QtTest>

#include <chrono>
#include <thread>

namespace
{
constexpr const char* kSerial = "FWFLOW1";

bool IsFinalWrite(int nStatus)
{
    return nStatus == RESULT_NOT_NEEDED || nStatus == RESULT_ERASE_FAILED || nStatus == RESULT_WRITE_FAILED ||
           nStatus == RESULT_VERIFY_END || nStatus == RESULT_VERIFY_FAILED;
}

// An update manager on the test's server and one simulated device behind a hooked backend.
struct WriteRig
{
    explicit WriteRig(std::shared_ptr<SimClock> clock = nullptr) : backend(std::move(clock)) {}

    CUpdateManager manager;
    SimHidBackend backend;
    HookedBackend hooked{backend};
    std::shared_ptr<SimFramegateDevice> pSim;
    DeviceEntry entry;

    bool Plug(const SimModel& model)
    {
        pSim = backend.AddDevice(model, kSerial);
        return pSim && Reopen();
    }
    bool Open(const SimModel& model, const QString& strIni) { return manager.Init(strIni) && Plug(model); }
    // The entry of the device as it is plugged in now.
    bool Reopen()
    {
        std::vector<HidDeviceInfo> infos;
        if (!backend.Enumerate(infos) || infos.size() != 1)
            return false;
        entry = DeviceEntry();
        return CreateDeviceEntry(hooked, infos[0].devicePath, infos[0].parentInstanceId, entry);
    }
};
} // namespace

class TestFirmwareUpdateFlow : public QObject
{
    Q_OBJECT
    ktutest::NginxServer m_server;
    QTemporaryDir m_dir;
    SimModel m_model;
    QByteArray m_image;

private slots:
    void initTestCase()
    {
        std::string strError;
        QVERIFY2(m_server.Start(ktutest::MakeTempDir("fgupdate"), true, &strError), strError.c_str());
        QVERIFY(SimModel::FromName("H4", m_model));
        m_image = MakeImageBytes(ImageSpec::For(m_model, 3, 2));
        const std::string strMd5 =
            QCryptographicHash::hash(m_image, QCryptographicHash::Md5).toHex().toStdString();
        // The digest as some servers write it: with white space around it.
        QVERIFY(ServeFirmwareImage(m_server, m_model.u16ProductId, m_model.chHardwareVersion, m_image,
                                   "/fw-3.2.ktf", "3.2.0", "##one##two", "  " + strMd5 + "\\n"));
    }

    void checkDownloadAndWrite()
    {
        WriteRig rig;
        QVERIFY(rig.Open(m_model, WriteIni(m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl()))));
        CUpdateManager& manager = rig.manager;
        SimHidBackend& backend = rig.backend;
        HookedBackend& hooked = rig.hooked;
        DeviceEntry& entry = rig.entry;
        const uint32_t u32Before = entry.channelInfo.u32FirmwareVersion;

        // Check: the newer image is found.
        QSignalSpy checks(&manager, &CUpdateManager::statusChangedCheckFirmware);
        CheckTexts texts = TextsOf(entry.channelInfo);
        KTU_FIRMWARE_CHECK_PARAM param = texts.Param();
        QVERIFY(manager.StartCheckFirmware(&param));
        QVERIFY(WaitForStatus(checks, [](int s) { return s != UPDATE_CHECK_RUNNING; }));
        QCOMPARE(checks.last().at(0).toInt(), int(UPDATE_CHECK_NEWER));
        PackageInfo package;
        QVERIFY(manager.GetFirmwarePackageInfo(&package));
        QCOMPARE(PackageInfo::Text(package.version), QString("3.2.0"));
        QCOMPARE(PackageInfo::Text(package.url),
                 QString::fromStdString(m_server.BaseUrl() + "/fw/fw-3.2.ktf"));

        // Download into the private folder, under the program's own name.
        const QString strImage = CDownloadFolder::FirmwareImagePath(package);
        QVERIFY(!strImage.isEmpty());
        QCOMPARE(QFileInfo(QFileInfo(strImage).absolutePath()).permissions() & 0x0077,
                 QFileDevice::Permissions());
        QSignalSpy downloads(&manager, &CUpdateManager::statusChangedDownloadFirmware);
        QVERIFY(manager.StartDownloadFirmware(&package, strImage));
        QVERIFY(WaitForStatus(downloads, [](int s) { return s != DOWNLOAD_RUNNING; }));
        QCOMPARE(downloads.last().at(0).toInt(), int(DOWNLOAD_FINISHED));
        QFile file(strImage);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), m_image);
        file.close();

        // First write: the device is pulled out while the sections are written.
        QSignalSpy writes(&manager, &CUpdateManager::upgradeStatusChangedSignal);
        std::atomic<bool> bPulled{false};
        std::atomic<int> nDataWrites{0};
        hooked.Arm(
            [&](const Exchange& exchange)
            {
                if (!exchange.bGet && exchange.u8Id == KTCAP_HID_FLASH_DATA && ++nDataWrites == 4 &&
                    !bPulled.exchange(true))
                    backend.Unplug(kSerial);
                return true;
            });
        QVERIFY(manager.StartUpgradeFirmwareThread(&entry, strImage));
        // One write at a time.
        QVERIFY(!manager.StartUpgradeFirmwareThread(&entry, strImage) || !manager.IsWriteRunning());
        QVERIFY(WaitForStatus(writes, IsFinalWrite));
        const int nFailed = writes.last().at(0).toInt();
        QVERIFY2(nFailed == RESULT_ERASE_FAILED || nFailed == RESULT_WRITE_FAILED,
                 qPrintable(QString::number(nFailed)));
        QVERIFY(bPulled.load());
        manager.StopUpgradeFirmwareThread();
        QVERIFY(!manager.IsStatusTimerActive());
        hooked.Arm(nullptr);

        // Plugged in again, it runs what it ran before.
        QVERIFY(backend.Replug(kSerial));
        QVERIFY(rig.Reopen());
        QCOMPARE(entry.channelInfo.u32FirmwareVersion, u32Before);

        // Second write, undisturbed, from the same file.
        writes.clear();
        QVERIFY(manager.StartUpgradeFirmwareThread(&entry, strImage));
        QVERIFY(WaitForStatus(writes, IsFinalWrite));
        QCOMPARE(writes.last().at(0).toInt(), int(RESULT_VERIFY_END));
        manager.StopUpgradeFirmwareThread();

        // After the re-plug the device runs the new version, and nothing newer is offered.
        QVERIFY(backend.Unplug(kSerial));
        QVERIFY(backend.Replug(kSerial));
        QVERIFY(rig.Reopen());
        QCOMPARE(entry.channelInfo.u32FirmwareVersion, 0x03020000u);
        texts = TextsOf(entry.channelInfo);
        param = texts.Param();
        checks.clear();
        QVERIFY(manager.StartCheckFirmware(&param));
        QVERIFY(WaitForStatus(checks, [](int s) { return s != UPDATE_CHECK_RUNNING; }));
        QCOMPARE(checks.last().at(0).toInt(), int(UPDATE_CHECK_LATEST));
        manager.UnInit();
    }

    void refusedImagesNeverStart_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        ImageSpec other = ImageSpec::For(m_model, 3, 2);
        other.chHardwareVersion = 'Q';
        QTest::newRow("no such file") << QByteArray() << false;
        QTest::newRow("for another hardware version") << MakeImageBytes(other) << true;
        QTest::newRow("cut short") << MakeImageBytes(ImageSpec::For(m_model, 3, 2)).left(300) << true;
    }
    void refusedImagesNeverStart()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        WriteRig rig;
        QVERIFY(rig.Open(m_model, WriteIni(m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl()))));
        CUpdateManager& manager = rig.manager;
        auto pSim = rig.pSim;
        DeviceEntry& entry = rig.entry;
        const QString strPath = m_dir.filePath("refused.ktf");
        QFile::remove(strPath);
        if (exists)
            QVERIFY(WriteBytes(strPath, bytes));
        pSim->ClearTranscript();
        QSignalSpy writes(&manager, &CUpdateManager::upgradeStatusChangedSignal);
        QVERIFY(!manager.StartUpgradeFirmwareThread(&entry, strPath));
        // The idle thread object reports 0 every 2 seconds until it is stopped.
        QVERIFY(writes.wait(5000));
        QCOMPARE(writes.last().at(0).toInt(), int(RESULT_IDLE));
        QCOMPARE(writes.last().at(1).toInt(), 0);
        manager.StopUpgradeFirmwareThread();
        QVERIFY(!manager.IsStatusTimerActive());
        // Nothing reached the device.
        QVERIFY(pSim->Transcript().empty());
    }

    void olderImageIsNotWritten()
    {
        WriteRig rig;
        QVERIFY(rig.Open(m_model, WriteIni(m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl()))));
        CUpdateManager& manager = rig.manager;
        auto pSim = rig.pSim;
        DeviceEntry& entry = rig.entry;
        const QString strPath = m_dir.filePath("older.ktf");
        QVERIFY(WriteBytes(strPath, MakeImageBytes(ImageSpec::For(m_model, 3, 0))));
        pSim->ClearTranscript();
        QSignalSpy writes(&manager, &CUpdateManager::upgradeStatusChangedSignal);
        QVERIFY(manager.StartUpgradeFirmwareThread(&entry, strPath));
        QVERIFY(WaitForStatus(writes, IsFinalWrite));
        QCOMPARE(writes.last().at(0).toInt(), int(RESULT_NOT_NEEDED));
        manager.StopUpgradeFirmwareThread();
        QVERIFY(pSim->Transcript().empty());
    }

    // A write that is let go of while it runs is never freed under it, and no second
    // write starts until it has ended.
    void runningWriteIsKeptAndBlocksAnother()
    {
        WriteRig rig;
        QVERIFY(rig.Open(m_model, WriteIni(m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl()))));
        CUpdateManager& manager = rig.manager;
        HookedBackend& hooked = rig.hooked;
        DeviceEntry& entry = rig.entry;
        const QString strPath = m_dir.filePath("slow.ktf");
        QVERIFY(WriteBytes(strPath, MakeImageBytes(ImageSpec::For(m_model, 3, 2))));
        // Each exchange takes a moment, so the write is still going when it is let go of.
        std::atomic<int> nSeen{0};
        hooked.Arm(
            [&](const Exchange&)
            {
                ++nSeen;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return true;
            });
        QVERIFY(manager.StartUpgradeFirmwareThread(&entry, strPath));
        QTRY_VERIFY_WITH_TIMEOUT(nSeen.load() > 5, 10000);
        manager.StopUpgradeFirmwareThread();
        QVERIFY(!manager.UpgradeThread());
        QVERIFY(manager.IsWriteRunning());
        QVERIFY(!manager.StartUpgradeFirmwareThread(&entry, strPath));
        QTRY_VERIFY_WITH_TIMEOUT(!manager.IsWriteRunning(), 60000);
        hooked.Arm(nullptr);
        QSignalSpy writes(&manager, &CUpdateManager::upgradeStatusChangedSignal);
        QVERIFY(manager.StartUpgradeFirmwareThread(&entry, strPath));
        QVERIFY(WaitForStatus(writes, IsFinalWrite));
        QCOMPARE(writes.last().at(0).toInt(), int(RESULT_VERIFY_END));
        manager.UnInit();
    }

    // A write let go of that ends before its end notice is handled leaves the next
    // write as the current one: the late notice frees only the old thread.
    void lateEndOfALetGoWriteKeepsTheNextOne()
    {
        WriteRig rig;
        QVERIFY(rig.Open(m_model, WriteIni(m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl()))));
        CUpdateManager& manager = rig.manager;
        DeviceEntry& entry = rig.entry;
        const QString strPath = m_dir.filePath("late.ktf");
        QVERIFY(WriteBytes(strPath, MakeImageBytes(ImageSpec::For(m_model, 3, 2))));
        QVERIFY(manager.StartUpgradeFirmwareThread(&entry, strPath));
        manager.StopUpgradeFirmwareThread();
        // No event is handled while the let-go write runs to its end.
        QElapsedTimer timer;
        timer.start();
        while (manager.IsWriteRunning() && timer.elapsed() < 60000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QVERIFY(!manager.IsWriteRunning());
        QSignalSpy writes(&manager, &CUpdateManager::upgradeStatusChangedSignal);
        QVERIFY(manager.StartUpgradeFirmwareThread(&entry, strPath));
        QVERIFY(manager.UpgradeThread());
        QVERIFY(WaitForStatus(writes, IsFinalWrite));
        QCOMPARE(writes.last().at(0).toInt(), int(RESULT_VERIFY_END));
        manager.UnInit();
    }

    // The demo device restarts by itself a few seconds after a write, as a user
    // would unplug and replug it, and comes back on the written version.
    void demoDeviceRestartsAfterTheWrite()
    {
        auto clock = std::make_shared<SimManualClock>();
        WriteRig rig(clock);
        QVERIFY(rig.Plug(m_model));
        auto pSim = rig.pSim;
        pSim->SetDemoScript(true);
        DeviceEntry& entry = rig.entry;
        const QString strPath = m_dir.filePath("demo.ktf");
        QVERIFY(WriteBytes(strPath, MakeImageBytes(ImageSpec::For(m_model, 3, 4))));
        CUpgradeFirmwareQThread thread;
        QVERIFY(thread.Init(entry, strPath));
        thread.start();
        QVERIFY(thread.wait(60000));
        int nStatus = 0;
        thread.GetStatus(&nStatus, nullptr);
        QCOMPARE(nStatus, int(RESULT_VERIFY_END));
        const uint32_t u32Boot = pSim->BootCount();
        QVERIFY(pSim->IsPresent());
        clock->AdvanceMs(SimFirmwareBoot::kRestartAfterMs + 10);
        QVERIFY(!pSim->IsPresent());
        clock->AdvanceMs(5000);
        QVERIFY(pSim->IsPresent());
        QVERIFY(pSim->BootCount() != u32Boot);
        QVERIFY(rig.Reopen());
        QCOMPARE(entry.channelInfo.u32FirmwareVersion, 0x03040000u);
    }
};

QTEST_GUILESS_MAIN(TestFirmwareUpdateFlow)
#include "test_firmware_update_flow.moc"
