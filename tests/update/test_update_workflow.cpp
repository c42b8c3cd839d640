// The update workflow as a user meets it, against nginx (a throttled folder where a
// transfer must be under way) and a simulated device that the presenter has made
// current: the firmware and program downloads side by side, a device lost during a
// write, the end of a write whose dialog has gone, a partial download of another
// package, damaged images, and the progress of a small write.
#include "tests/update/dialogrig.h"
#include "tests/update/imagebytes.h"
#include "tests/update/updaterig.h"
#include "tests/support/windowwatchdog.h"

#include "core/cflashroutine.h"
#include "core/cktautolock.h"
#include "core/deviceentry.h"
#include "core/framegatepresenter.h"
#include "sim/simhidbackend.h"
#include "update/cdownloadfolder.h"
#include "update/cfirmwareupdaterow.h"
#include "update/cupdatedownloader.h"
#include "update/cupdatefirmwarechecker.h"
#include "update/cupdatemanager.h"
#include "update/cupgradefirmwareqthread.h"
#include "update/downloadwindow.h"
#include "update/wfirmwareupgradedlg.h"
#include "update/wprogresscircular.h"
#include "widgets/csystembutton.h"
#include "widgets/qwrappermsgbox.h"
#include "widgets/wpushbutton.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace
{
constexpr const char* kSerial = "FLOW1";

ImageSpec Spec(const SimModel& model, uint32_t u32Size, uint16_t u16Minor = 2)
{
    ImageSpec spec = ImageSpec::For(model, 3, u16Minor);
    spec.sections = {{"Upgrade.App", 0x100000, u32Size}};
    return spec;
}

QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The firmware files the download folder holds, partial ones included.
QStringList FirmwareFiles()
{
    return QDir(CDownloadFolder::Path()).entryList({"firmware-*"}, QDir::Files);
}
// Presses Update in the row's firmware update dialog once it is shown, then, once the image
// has been checked, calls tick with the dialog every 5 ms until tick returns false.
void WhileWriting(const std::function<bool(WFirmwareUpgradeDlg*)>& tick)
{
    WhenShown<WFirmwareUpgradeDlg>(
        [tick](WFirmwareUpgradeDlg* pDlg)
        {
            QTest::mouseClick(pDlg->GetPageButton(WFirmwareUpgradeDlg::PAGE_CONFIRM), Qt::LeftButton);
            auto* pWatch = new QTimer(pDlg);
            pWatch->setInterval(5);
            QObject::connect(pWatch, &QTimer::timeout,
                             [tick, pDlg, pWatch]()
                             {
                                 if (pDlg->GetPage() == WFirmwareUpgradeDlg::PAGE_CHECKING)
                                     return;
                                 if (!tick(pDlg))
                                     pWatch->stop();
                             });
            pWatch->start();
        });
}
} // namespace

class TestUpdateWorkflow : public QObject
{
    Q_OBJECT
    ktutest::NginxServer m_server;
    QTemporaryDir m_dir;
    std::shared_ptr<SimHidBackend> m_pBackend;
    SimModel m_model;

    static void MakeCurrent(int nIndex)
    {
        CKTAutoLock lock(g_presenter.GetLock());
        g_presenter.SetCurrentDevice(nIndex, false);
    }
    static bool HasCurrentDevice()
    {
        CKTAutoLock lock(g_presenter.GetLock());
        const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
        return pEntry && pEntry->pDevice;
    }

    // A document offering image as strVersion at strPackage; no digest when bNoMd5.
    bool Offer(const QByteArray& image, const std::string& strPackage, const std::string& strVersion)
    {
        return ServeFirmwareImage(m_server, m_model.u16ProductId, m_model.chHardwareVersion, image,
                                  strPackage, strVersion, "##notes");
    }
    // The same with the digest text the document gives, as it is (empty included).
    bool OfferWithDigest(const QByteArray& image, const std::string& strPackage,
                         const std::string& strVersion, const std::string& strDigest)
    {
        return m_server.PutFile("/fw" + strPackage, image.toStdString()) &&
               m_server.PutFile("/fw/Update.json",
                                FirmwareDocument(std::to_string(m_model.u16ProductId),
                                                 std::string(1, m_model.chHardwareVersion),
                                                 {{strVersion, strPackage, strDigest, "##notes"}}));
    }

    // Offers image, then checks and starts its download through a fresh row, as the
    // user presses its button.
    void StartDownloading(CFirmwareUpdateRow& row, const QByteArray& image, const std::string& strPackage)
    {
        QVERIFY(Offer(image, strPackage, "3.2.0"));
        row.Reset();
        row.onClickFirmwareOption(OPT_UI_CHECK);
        QTRY_COMPARE_WITH_TIMEOUT(row.GetState(), int(OPT_UI_NEWVER), 30000);
        row.onClickFirmwareOption(OPT_UI_NEWVER);
        // A small image may be complete by the first poll.
        QTRY_VERIFY_WITH_TIMEOUT(row.GetState() != OPT_UI_NEWVER, 30000);
    }
    // The same, up to the prepared image.
    void Prepare(CFirmwareUpdateRow& row, const QByteArray& image, const std::string& strPackage)
    {
        StartDownloading(row, image, strPackage);
        QTRY_COMPARE_WITH_TIMEOUT(row.GetState(), int(OPT_UI_UPGRADE), 60000);
    }

private slots:
    void initTestCase()
    {
        std::string strError;
        QVERIFY2(m_server.Start(ktutest::MakeTempDir("fgflow"), true, &strError), strError.c_str());
        QVERIFY(SimModel::FromName("H4", m_model));
        QVERIFY(g_updateManager.Init(WriteIni(m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl()))));

        m_pBackend = std::make_shared<SimHidBackend>();
        QVERIFY(m_pBackend->AddDevice(m_model, kSerial));
        PlatformServices services;
        services.pHidBackend = m_pBackend;
        services.deviceListInterval = std::chrono::milliseconds(100);
        g_presenter.SetPlatform(services);
        QVERIFY(g_presenter.Init());
        MakeCurrent(0);
        QVERIFY(HasCurrentDevice());
        // The parameters the main window stores with its periodic check, which the row reuses.
        CKTAutoLock lock(g_presenter.GetLock());
        const CheckTexts texts = TextsOf(g_presenter.GetCurrentDeviceEntry()->channelInfo);
        const KTU_FIRMWARE_CHECK_PARAM param = texts.Param();
        QVERIFY(g_updateManager.StartRegularCheckFirmware(&param));
        g_updateManager.StopRegularCheck(0);
        g_updateManager.StopCheck(0);
    }
    void cleanupTestCase()
    {
        g_presenter.StopEnumDeviceThread();
        g_updateManager.UnInit();
    }
    void cleanup()
    {
        // A verified write marks the entry; the next test starts from an unmarked one,
        // and from a device not awaited to restart (choosing it again ends the wait).
        CKTAutoLock lock(g_presenter.GetLock());
        if (DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry())
            pEntry->bFirmwareUpdated = false;
        if (g_presenter.GetCurrentIndex() >= 0)
            g_presenter.SetCurrentDevice(g_presenter.GetCurrentIndex(), false);
    }

    void eachFlowStopsOnlyItsOwnDownload()
    {
        const QByteArray image = MakeImageBytes(Spec(m_model, 300000));
        const std::string strInstaller = ktutest::RandomBytes(20000, 9);
        QVERIFY(m_server.PutFile("/sw/setup.bin", strInstaller));
        PackageInfo installer;
        PackageInfo::SetText(installer.url, (m_server.BaseUrl() + "/sw/setup.bin").c_str());
        PackageInfo::SetText(installer.MD5, ktutest::Md5Hex(strInstaller).c_str());
        const QString strInstallerPath = m_dir.filePath("setup.bin");

        CFirmwareUpdateRow row(nullptr);
        StartDownloading(row, image, "/slow/fw-a.ktf");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(row.GetState(), int(OPT_UI_DOWNLOADING));

        // Meanwhile the program's update dialog fetches its installer and is closed
        // (Escape deletes its download page, which stops its download).
        {
            auto pWindow = std::make_unique<DownloadWindow>(&installer, strInstallerPath);
            QSignalSpy program(&g_updateManager, &CUpdateManager::statusChangedDownloadSoftware);
            QVERIFY(g_updateManager.StartDownloadSoftware(&installer, strInstallerPath));
            QVERIFY(WaitForStatus(program, [](int s) { return s != DOWNLOAD_RUNNING; }));
            QCOMPARE(program.last().at(0).toInt(), int(DOWNLOAD_FINISHED));
            pWindow.reset();
        }
        QCOMPARE(ReadAll(strInstallerPath).toStdString(), strInstaller);
        // The firmware download went on and ends with the whole image.
        QVERIFY(g_updateManager.Downloader(0));
        QTRY_COMPARE_WITH_TIMEOUT(row.GetState(), int(OPT_UI_UPGRADE), 60000);
        QCOMPARE(ReadAll(row.GetPreparedPath()), image);

        // The other way round: the main window's reload stops the firmware download only.
        const std::string strBig = ktutest::RandomBytes(200000, 11);
        QVERIFY(m_server.PutFile("/sw/slow/setup.bin", strBig));
        PackageInfo::SetText(installer.url, (m_server.BaseUrl() + "/sw/slow/setup.bin").c_str());
        PackageInfo::SetText(installer.MD5, ktutest::Md5Hex(strBig).c_str());
        QSignalSpy program(&g_updateManager, &CUpdateManager::statusChangedDownloadSoftware);
        QVERIFY(g_updateManager.StartDownloadSoftware(&installer, strInstallerPath));
        QVERIFY(WaitForStatus(program, [](int s) { return s == DOWNLOAD_RUNNING; }));
        g_updateManager.StopDownload(0);
        QVERIFY(WaitForStatus(program, [](int s) { return s != DOWNLOAD_RUNNING; }));
        QCOMPARE(program.last().at(0).toInt(), int(DOWNLOAD_FINISHED));
        QCOMPARE(ReadAll(strInstallerPath).toStdString(), strBig);
        g_updateManager.StopDownload(1);
    }

    void partialOfAnotherPackageIsNotResumed()
    {
        // The first package's download is stopped half way: its partial file stays for a
        // later resume.
        const QByteArray first = MakeImageBytes(Spec(m_model, 300000));
        CFirmwareUpdateRow row(nullptr);
        StartDownloading(row, first, "/slow/fw-first.ktf");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(row.GetState(), int(OPT_UI_DOWNLOADING));
        const QString strFirstPartial = row.GetPreparedPath() + ".tmp";
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(strFirstPartial).size() > 0, 10000);
        WhenShown<QWrapperMsgBox>([](QWrapperMsgBox* pBox) { pBox->OnOKClicked(); });
        row.onClickFirmwareOption(OPT_UI_DOWNLOADING);
        QCOMPARE(row.GetState(), int(OPT_UI_NEWVER));
        QVERIFY(QFileInfo(strFirstPartial).size() > 0);
        QVERIFY(QFileInfo(strFirstPartial).size() < first.size());

        // The server now offers another package: only its own bytes may end up in the
        // prepared file.
        const QByteArray second = MakeImageBytes(Spec(m_model, 310000, 3));
        QVERIFY(Offer(second, "/fw-second.ktf", "3.3.0"));
        row.onClickFirmwareOption(OPT_UI_CHECK);
        QTRY_COMPARE_WITH_TIMEOUT(row.GetState(), int(OPT_UI_NEWVER), 30000);
        QVERIFY(row.GetReleaseNotes().contains("3.3.0"));
        row.onClickFirmwareOption(OPT_UI_NEWVER);
        QTRY_COMPARE_WITH_TIMEOUT(row.GetState(), int(OPT_UI_UPGRADE), 60000);
        QCOMPARE(ReadAll(row.GetPreparedPath()), second);
        // What the first package left is gone; the full refresh takes the rest.
        QCOMPARE(FirmwareFiles(), QStringList{QFileInfo(row.GetPreparedPath()).fileName()});
        QVERIFY(QFile::copy(row.GetPreparedPath(), row.GetPreparedPath() + ".tmp"));
        row.Reset();
        QCOMPARE(FirmwareFiles(), QStringList());
    }

    // No digest, no download: the package is refused before anything is fetched, the user is
    // told as of a damaged download, and there is nothing to write into the device.
    void packageWithoutDigestIsNotFetched_data()
    {
        QTest::addColumn<QString>("digest");
        QTest::newRow("missing") << QString();
        QTest::newRow("31 digits") << QString(31, QLatin1Char('a'));
        QTest::newRow("33 digits") << QString(33, QLatin1Char('a'));
        QTest::newRow("not hexadecimal") << QString("0123456789abcdef0123456789abcdeg");
    }
    void packageWithoutDigestIsNotFetched()
    {
        QFETCH(QString, digest);
        const QByteArray image = MakeImageBytes(Spec(m_model, 3000));
        QVERIFY(OfferWithDigest(image, "/fw-nodigest.ktf", "3.2.0", digest.toStdString()));
        CFirmwareUpdateRow row(nullptr);
        row.onClickFirmwareOption(OPT_UI_CHECK);
        QTRY_COMPARE_WITH_TIMEOUT(row.GetState(), int(OPT_UI_NEWVER), 30000);
        row.onClickFirmwareOption(OPT_UI_NEWVER);
        // A refusal, not a failure that a retry could mend.
        QTRY_COMPARE_WITH_TIMEOUT(row.GetState(), int(OPT_UI_REFUSED), 10000);
        QVERIFY(m_server.AccessLog().find("/fw/fw-nodigest.ktf") == std::string::npos);
        QVERIFY(!QFileInfo::exists(row.GetPreparedPath()));
        QVERIFY(!QFileInfo::exists(row.GetPreparedPath() + ".tmp"));
    }

    void refusedImageHasItsOwnMessage_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<int>("page");
        QByteArray damaged = MakeImageBytes(Spec(m_model, 3000));
        damaged[damaged.size() - 10] = char(damaged.at(damaged.size() - 10) ^ 0x5A);
        ImageSpec other = Spec(m_model, 3000);
        other.chHardwareVersion = 'Q';
        QTest::newRow("damaged") << damaged << int(WFirmwareUpgradeDlg::PAGE_DAMAGED);
        QTest::newRow("for another device")
            << MakeImageBytes(other) << int(WFirmwareUpgradeDlg::PAGE_OTHER_DEVICE);
        // Offered as 3.2.0: an image of another major.minor is not what the user was told.
        QTest::newRow("older version than announced")
            << MakeImageBytes(Spec(m_model, 3000, 1)) << int(WFirmwareUpgradeDlg::PAGE_DAMAGED);
        QTest::newRow("newer version than announced")
            << MakeImageBytes(Spec(m_model, 3000, 3)) << int(WFirmwareUpgradeDlg::PAGE_DAMAGED);
    }
    void refusedImageHasItsOwnMessage()
    {
        QFETCH(QByteArray, image);
        QFETCH(int, page);
        // The digest is the damaged file's own: the download passes, the image's sums do not.
        CFirmwareUpdateRow row(nullptr);
        Prepare(row, image, "/fw-bad.ktf");
        if (QTest::currentTestFailed())
            return;
        const QString strImage = row.GetPreparedPath();
        QVERIFY(QFile::exists(strImage));
        QSignalSpy status(&row, &CFirmwareUpdateRow::sigUpgradeStatus);
        const UpdateOutcome outcome = PressUpdateAndClose(row);
        QCOMPARE(outcome.nPage, page);
        QVERIFY(outcome.bClosable);
        // The file is gone, so the next check starts clean.
        QVERIFY(!QFile::exists(strImage));
        QCOMPARE(FirmwareFiles(), QStringList());
        QCOMPARE(row.GetState(), int(OPT_UI_CHECK));
        QCOMPARE(status.last().at(0).toInt(), 2);
        QVERIFY(!g_updateManager.IsStatusTimerActive());
    }

    // A large image is read, summed and matched off the GUI thread: the dialog says so and the
    // window keeps answering meanwhile; then the outcome is the one a small image has.
    void largeImageIsCheckedWhileTheWindowAnswers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("page");
        // Whether the whole image is read: another version is refused from its header alone.
        QTest::addColumn<bool>("read");
        QTest::newRow("good") << "good" << int(WFirmwareUpgradeDlg::PAGE_SUCCESS) << true;
        QTest::newRow("bad sums") << "bad sums" << int(WFirmwareUpgradeDlg::PAGE_DAMAGED) << true;
        QTest::newRow("another version than announced")
            << "other version" << int(WFirmwareUpgradeDlg::PAGE_DAMAGED) << false;
    }
    void largeImageIsCheckedWhileTheWindowAnswers()
    {
        QFETCH(QString, kind);
        QFETCH(int, page);
        QFETCH(bool, read);
        // 64 MiB in a factory section: summed like every section, while the normal write into
        // this device takes only the small upgrade section.
        ImageSpec spec = Spec(m_model, 3000, kind == "other version" ? 1 : 2);
        spec.sections.push_back({"Factory.App", 0x200000, 64u * 1024 * 1024});
        QByteArray image = MakeImageBytes(spec);
        if (kind == "bad sums")
            image[image.size() - 10] = char(image.at(image.size() - 10) ^ 0x5A);
        CFirmwareUpdateRow row(nullptr);
        Prepare(row, image, "/fw-large.ktf");
        image.clear();
        if (QTest::currentTestFailed())
            return;
        const QString strImage = row.GetPreparedPath();
        const QString strChecking = WFirmwareUpgradeDlg::tr("Checking the package…");
        bool bCheckingShown = false;
        bool bAnsweredWhileChecking = false;
        int nEndPage = -1;
        WindowWatchdog watchdog;
        WhenShown<WFirmwareUpgradeDlg>(
            [&](WFirmwareUpgradeDlg* pDlg)
            {
                auto* pWatch = new QTimer(pDlg);
                pWatch->setInterval(5);
                connect(pWatch, &QTimer::timeout,
                        [&, pDlg, pWatch]()
                        {
                            if (pDlg->GetPage() == WFirmwareUpgradeDlg::PAGE_CHECKING)
                            {
                                for (const QLabel* pLabel : pDlg->findChildren<QLabel*>())
                                    bCheckingShown = bCheckingShown ||
                                                     (pLabel->isVisible() && pLabel->text() == strChecking);
                                // This runs on the GUI thread while the image is still being read.
                                bAnsweredWhileChecking =
                                    bAnsweredWhileChecking || g_updateManager.IsImageBeingChecked();
                                return;
                            }
                            if (pDlg->GetPage() == WFirmwareUpgradeDlg::PAGE_WRITING)
                                return;
                            pWatch->stop();
                            nEndPage = pDlg->GetPage();
                            if (nEndPage == WFirmwareUpgradeDlg::PAGE_SUCCESS)
                                QTest::keyClick(pDlg, Qt::Key_Return);
                            else
                                pDlg->reject();
                        });
                pWatch->start();
                QTest::mouseClick(pDlg->GetPageButton(WFirmwareUpgradeDlg::PAGE_CONFIRM), Qt::LeftButton);
            });
        row.onClickFirmwareOption(OPT_UI_UPGRADE);
        watchdog.Stop();
        if (read)
        {
            QVERIFY(bCheckingShown);
            QVERIFY(bAnsweredWhileChecking);
        }
        QVERIFY2(watchdog.LongestWait() < std::chrono::milliseconds(2000),
                 qPrintable(QString("the window waited %1 ms").arg(watchdog.LongestWait().count())));
        QCOMPARE(nEndPage, page);
        if (page == WFirmwareUpgradeDlg::PAGE_SUCCESS)
        {
            QCOMPARE(row.GetState(), int(OPT_UI_UPSUCCESS));
        }
        else
        {
            // Refused before anything was erased; the file is gone.
            QCOMPARE(row.GetState(), int(OPT_UI_CHECK));
            QVERIFY(!QFile::exists(strImage));
        }
        QVERIFY(!g_updateManager.IsStatusTimerActive());
    }

    // The dialog shows the version the image holds (major.minor), not the document's text.
    void dialogShowsTheImagesVersion()
    {
        const QByteArray image = MakeImageBytes(Spec(m_model, 3000));
        QVERIFY(Offer(image, "/fw-shown.ktf", "3.2.77"));
        CFirmwareUpdateRow row(nullptr);
        row.onClickFirmwareOption(OPT_UI_CHECK);
        QTRY_COMPARE_WITH_TIMEOUT(row.GetState(), int(OPT_UI_NEWVER), 30000);
        row.onClickFirmwareOption(OPT_UI_NEWVER);
        QTRY_COMPARE_WITH_TIMEOUT(row.GetState(), int(OPT_UI_UPGRADE), 60000);
        QStringList shown;
        WhenShown<WFirmwareUpgradeDlg>(
            [&shown](WFirmwareUpgradeDlg* pDlg)
            {
                for (const QLabel* pLabel : pDlg->findChildren<QLabel*>())
                    shown << pLabel->text();
                pDlg->reject();
            });
        row.onClickFirmwareOption(OPT_UI_UPGRADE);
        QVERIFY2(shown.contains("3.2"), qPrintable(shown.join('|')));
        QVERIFY(!shown.contains("3.2.77"));
        row.Reset();
    }

    void finalStatusFindsNoDialog_data()
    {
        QTest::addColumn<bool>("gone");
        QTest::newRow("closed between the write's end and the next poll") << false;
        QTest::newRow("dialog gone during the write") << true;
    }
    void finalStatusFindsNoDialog()
    {
        QFETCH(bool, gone);
        CFirmwareUpdateRow row(nullptr);
        Prepare(row, MakeImageBytes(Spec(m_model, 64 * 1024)), "/fw-small.ktf");
        if (QTest::currentTestFailed())
            return;
        QSignalSpy status(&row, &CFirmwareUpdateRow::sigUpgradeStatus);
        bool bCloseRefused = false;
        bool bAsked = false;
        WhileWriting(
            [&](WFirmwareUpgradeDlg* pDlg)
            {
                if (gone)
                {
                    pDlg->reject();
                    return false;
                }
                const CUpgradeFirmwareQThread* pThread = g_updateManager.UpgradeThread();
                if (!bAsked && pThread && pThread->isFinished() &&
                    pDlg->GetPage() == WFirmwareUpgradeDlg::PAGE_WRITING &&
                    row.GetState() != OPT_UI_UPSUCCESS)
                {
                    // The flash routine has ended; its status is not polled yet.
                    bAsked = true;
                    bCloseRefused = !pDlg->close();
                }
                if (pDlg->GetPage() != WFirmwareUpgradeDlg::PAGE_SUCCESS)
                    return true;
                QTest::keyClick(pDlg, Qt::Key_Return);
                return false;
            });
        row.onClickFirmwareOption(OPT_UI_UPGRADE);
        if (!gone)
        {
            QVERIFY(bAsked);
            QVERIFY(bCloseRefused);
        }
        // The end steps ran: the menu is given back and the status stops repeating.
        QTRY_COMPARE_WITH_TIMEOUT(row.GetState(), int(OPT_UI_UPSUCCESS), 10000);
        QCOMPARE(status.first().at(0).toInt(), 1);
        QCOMPARE(status.last().at(0).toInt(), 2);
        QVERIFY(!g_updateManager.IsStatusTimerActive());
        {
            CKTAutoLock lock(g_presenter.GetLock());
            QVERIFY(g_presenter.GetCurrentDeviceEntry()->bFirmwareUpdated);
        }
        // The device restarts on its new firmware: it is awaited, no device is current
        // meanwhile, and it is the current device again when it is back.
        QVERIFY(m_pBackend->Unplug(kSerial));
        QTRY_VERIFY_WITH_TIMEOUT(g_presenter.IsRestartAwaited(), 10000);
        QVERIFY(!HasCurrentDevice());
        QVERIFY(m_pBackend->Replug(kSerial));
        QTRY_VERIFY_WITH_TIMEOUT(HasCurrentDevice(), 10000);
        QVERIFY(!g_presenter.IsRestartAwaited());
    }

    void smallWriteShowsProgress()
    {
        CFirmwareUpdateRow row(nullptr);
        Prepare(row, MakeImageBytes(Spec(m_model, 64 * 1024)), "/fw-small.ktf");
        if (QTest::currentTestFailed())
            return;
        DebugCapture debug;
        QStringList shown;
        bool bFullRing = false;
        WhileWriting(
            [&](WFirmwareUpgradeDlg* pDlg)
            {
                if (pDlg->GetPage() == WFirmwareUpgradeDlg::PAGE_WRITING)
                {
                    const QString strText = pDlg->GetCircle()->GetText();
                    if (!strText.isEmpty() && !shown.contains(strText))
                        shown << strText;
                    bFullRing = bFullRing || (strText == "100%" && pDlg->GetCircle()->GetAngle() == 360);
                    return true;
                }
                QTest::keyClick(pDlg, Qt::Key_Return);
                return false;
            });
        row.onClickFirmwareOption(OPT_UI_UPGRADE);
        // The ring showed a percentage from the start and the full ring before the success page.
        QVERIFY2(shown.size() >= 2 && shown.first() == "0%", qPrintable(shown.join(' ')));
        QVERIFY(bFullRing);
        QCOMPARE(row.GetState(), int(OPT_UI_UPSUCCESS));
        QVERIFY(debug.Has("WTabPageInfo::UI_OnStatusChangedUpgrade RESULT_VERIFY_END "));
    }

    // Last: the device goes away and comes back as a new instance.
    void lostDeviceDuringWriteGivesTheMenuBack()
    {
        CFirmwareUpdateRow row(nullptr);
        Prepare(row, MakeImageBytes(Spec(m_model, 512 * 1024)), "/fw-long.ktf");
        if (QTest::currentTestFailed())
            return;
        QSignalSpy status(&row, &CFirmwareUpdateRow::sigUpgradeStatus);
        bool bPulled = false;
        int nEndPage = -1;
        WhileWriting(
            [&](WFirmwareUpgradeDlg* pDlg)
            {
                if (nEndPage < 0)
                {
                    nEndPage = 0;
                    connect(pDlg, &QDialog::finished, [&, pDlg]() { nEndPage = pDlg->GetPage(); });
                }
                // Pulled while the write runs, long before its first poll.
                if (!bPulled && g_presenter.IsUpgrading())
                    bPulled = m_pBackend->Unplug(kSerial);
                if (pDlg->GetPage() != WFirmwareUpgradeDlg::PAGE_DEVICE_LOST)
                    return true;
                if (pDlg->isVisible())
                    pDlg->reject();
                return false;
            });
        // The damaged-device message follows the dialog.
        WhenShown<QWrapperMsgBox>([](QWrapperMsgBox* pBox) { pBox->OnOKClicked(); });
        row.onClickFirmwareOption(OPT_UI_UPGRADE);
        QVERIFY(bPulled);
        QCOMPARE(nEndPage, int(WFirmwareUpgradeDlg::PAGE_DEVICE_LOST));
        QCOMPARE(status.first().at(0).toInt(), 1);
        QCOMPARE(status.last().at(0).toInt(), 2);
        QVERIFY(!g_updateManager.IsStatusTimerActive());
        QVERIFY(m_pBackend->Replug(kSerial));
    }
};

QTEST_MAIN(TestUpdateWorkflow)
#include "test_update_workflow.moc"
