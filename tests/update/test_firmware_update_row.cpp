// The Info page's firmware update row against nginx and a simulated device that the
// presenter has made current: check, release notes, download, the stop question,
// the firmware update dialog fed with the write's progress, and the mark on the entry.
#include "tests/update/dialogrig.h"
#include "tests/update/imagebytes.h"
#include "tests/update/updaterig.h"

#include "core/cflashroutine.h"
#include "core/cktautolock.h"
#include "core/deviceentry.h"
#include "core/framegatepresenter.h"
#include "sim/simhidbackend.h"
#include "update/cfirmwareupdaterow.h"
#include "update/cupdatefirmwarechecker.h"
#include "update/cupdatemanager.h"
#include "update/wfirmwareupgradedlg.h"
#include "update/wprogressbar.h"
#include "update/wprogresscircular.h"
#include "widgets/csystembutton.h"
#include "widgets/mainwindowpointer.h"
#include "widgets/qwrappermsgbox.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

// Runs one firmware update row at a time through its states, with a real local HTTP server and a
// simulated H4 device behind it. Signals and return values are checked on the row, and modal
// windows are answered by a WhenShown handler armed just before the click that opens them. The
// tests share the global presenter and update manager and one device entry, so each leaves a
// device current and the row reset for the next. Qt Test runs them in declaration order, and the
// full write comes last because it marks the shared entry as updated.
class TestFirmwareUpdateRow : public QObject
{
    Q_OBJECT
    ktutest::NginxServer m_server;
    QTemporaryDir m_dir;
    std::shared_ptr<SimHidBackend> m_pBackend;
    std::shared_ptr<SimFramegateDevice> m_pSim;
    SimModel m_model;

    // The presenter's lock is held around the change, since its device enumeration thread runs
    // during the tests. Index 0 is the simulated device added in initTestCase; -1 leaves no device
    // current.
    void MakeCurrent(int nIndex)
    {
        CKTAutoLock lock(g_presenter.GetLock());
        g_presenter.SetCurrentDevice(nIndex, false);
    }

private slots:
    void initTestCase()
    {
        std::string strError;
        QVERIFY2(m_server.Start(ktutest::MakeTempDir("fgrow"), true, &strError), strError.c_str());
        QVERIFY(SimModel::FromName("H4", m_model));
        // The image carries version 3.2 and is served below as "3.2.0" with the notes
        // "##one##two". Both texts return in checkDownloadStopAndWrite, where the row's notes read
        // "###Version 3.2.0##one##two".
        const QByteArray image = MakeImageBytes(ImageSpec::For(m_model, 3, 2));
        QVERIFY(ServeFirmwareImage(m_server, m_model.u16ProductId, m_model.chHardwareVersion, image,
                                   "/fw.ktf", "3.2.0", "##one##two"));
        QVERIFY(g_updateManager.Init(WriteIni(m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl()))));

        m_pBackend = std::make_shared<SimHidBackend>();
        m_pSim = m_pBackend->AddDevice(m_model, "ROW1");
        PlatformServices services;
        services.pHidBackend = m_pBackend;
        services.deviceListInterval = std::chrono::milliseconds(100);
        // The platform with the simulated backend has to be in place before Init(), which starts
        // working with it.
        g_presenter.SetPlatform(services);
        QVERIFY(g_presenter.Init());
        // Later tests dereference GetCurrentDeviceEntry() without a null check, so they depend on
        // this call.
        MakeCurrent(0);
    }
    void cleanupTestCase()
    {
        // The enumeration thread is stopped first, while the simulated backend still exists.
        g_presenter.StopEnumDeviceThread();
        g_updateManager.UnInit();
    }

    void noDeviceNoRow()
    {
        MakeCurrent(-1);
        CFirmwareUpdateRow row(nullptr);
        row.Reset();
        QCOMPARE(row.GetState(), int(OPT_UI_NONE));
        // Update with no current entry: about to start, then at once ended.
        QSignalSpy status(&row, &CFirmwareUpdateRow::sigUpgradeStatus);
        row.onUpdateButtonClicked();
        QCOMPARE(status.count(), 2);
        QCOMPARE(status.at(0).at(0).toInt(), 1);
        QCOMPARE(status.at(1).at(0).toInt(), 2);
        // The tests that follow need a current device again.
        MakeCurrent(0);
    }

    void progressShownInTheDialog_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("centre");
        QTest::addColumn<int>("angle");
        QTest::addColumn<QList<int>>("bars");
        QTest::addColumn<QString>("debugLine");
        // Stages already finished have a full bar and later ones an empty bar, so writing at 50
        // gives 100, 50, 0. The angle is not simply the shown percent times 3.6 cut to a whole
        // number: 49 gives 176 and 99 gives 356, but 16 would give 57 where 60 is expected.
        QTest::newRow("erasing 50") << int(RESULT_ERASING) << 50 << "16%" << 60 << QList<int>{50, 0, 0}
                                    << "WTabPageInfo::UI_OnStatusChangedUpgrade RESULT_ERASING 16%";
        QTest::newRow("writing 50") << int(RESULT_WRITTING) << 50 << "49%" << 176 << QList<int>{100, 50, 0}
                                    << "WTabPageInfo::UI_OnStatusChangedUpgrade RESULT_WRITTING 49%";
        QTest::newRow("verifying 99")
            << int(RESULT_VERIFYING) << 99 << "99%" << 356 << QList<int>{100, 100, 99}
            << "WTabPageInfo::UI_OnStatusChangedUpgrade RESULT_VERIFYING 99%";
    }
    void progressShownInTheDialog()
    {
        QFETCH(int, status);
        QFETCH(int, percent);
        QFETCH(QString, centre);
        QFETCH(int, angle);
        QFETCH(QList<int>, bars);
        QFETCH(QString, debugLine);
        // Has to exist before the status call, or the debug line compared at the end would not be
        // captured.
        DebugCapture debug;
        CFirmwareUpdateRow row(nullptr);
        row.Reset();
        bool bChecked = false;
        WhenShown<WFirmwareUpgradeDlg>(
            [&](WFirmwareUpgradeDlg* pDlg)
            {
                // No write is running here: the page is set by hand and the status goes straight
                // into the row's slot, so the exact percentages can be chosen.
                pDlg->SetPage(WFirmwareUpgradeDlg::PAGE_WRITING);
                row.UI_OnStatusChangedUpgrade(status, percent);
                // GetStep counts from 1 while the list counts from 0, so step 1 is compared with
                // bars[0].
                bChecked = pDlg->GetCircle()->GetText() == centre && pDlg->GetCircle()->GetAngle() == angle &&
                           pDlg->GetStep(1)->GetBar()->value() == bars[0] &&
                           pDlg->GetStep(2)->GetBar()->value() == bars[1] &&
                           pDlg->GetStep(3)->GetBar()->value() == bars[2];
                // Leaves the writing page before rejecting, because closing is locked during a
                // write. The click below returns only once the dialog has ended.
                pDlg->SetPage(WFirmwareUpgradeDlg::PAGE_CONFIRM);
                pDlg->reject();
            });
        row.onClickFirmwareOption(OPT_UI_UPGRADE);
        // Also fails if the dialog was never shown, since the flag starts false and only the
        // handler sets it.
        QVERIFY(bChecked);
        QVERIFY(!row.GetOpenDialog());
        QVERIFY2(debug.Has(debugLine), qPrintable(debug.Lines().join('\n')));
    }

    void missingImageEndsAtOnce()
    {
        CFirmwareUpdateRow row(nullptr);
        row.Reset();
        QSignalSpy status(&row, &CFirmwareUpdateRow::sigUpgradeStatus);
        // Nothing was downloaded after Reset(), so there is no prepared image to write. The signal
        // still comes as a pair, 1 for the start and 2 for the end, and the row stays at the check
        // option.
        const UpdateOutcome outcome = PressUpdateAndClose(row);
        QCOMPARE(outcome.nPage, int(WFirmwareUpgradeDlg::PAGE_NO_FILE));
        QVERIFY(outcome.bClosable);
        QCOMPARE(row.GetState(), int(OPT_UI_CHECK));
        QCOMPARE(status.count(), 2);
        QCOMPARE(status.last().at(0).toInt(), 2);
    }

    // Stopping a running download: the download stops first, then the question
    // shows centred on the main window (the row's page sits deep inside it); "No"
    // starts the download again, which then ends with the image prepared.
    void stopQuestionCentredAndNoResumes()
    {
        QWidget mainWindow(nullptr, Qt::FramelessWindowHint); // as the program's
        mainWindow.setGeometry(300, 200, 608, 736);
        auto* pPage = new QWidget(&mainWindow);
        // In screen coordinates the page's centre is (603, 599) and the main window's is (603,
        // 567). Only the vertical position therefore tells a box centred on the window from one
        // centred on the page.
        pPage->setGeometry(10, 150, 588, 500);
        mainWindow.show();
        // The old pointer is saved by the member initialiser, before the constructor body replaces
        // it. The destructor restores it even when a failed QVERIFY returns early, and runs before
        // mainWindow is destroyed, so the global never points to a dead window.
        struct MainWindowScope
        {
            QWidget* pKept = g_pMainWindow;
            explicit MainWindowScope(QWidget* pWindow) { g_pMainWindow = pWindow; }
            ~MainWindowScope() { g_pMainWindow = pKept; }
        } scope(&mainWindow);
        CFirmwareUpdateRow row(pPage);
        row.Reset();
        {
            // The lock covers the use of the entry and ends with this block, so it is not held
            // while the wait below runs the event loop for up to 30 seconds.
            CKTAutoLock lock(g_presenter.GetLock());
            const CheckTexts texts = TextsOf(g_presenter.GetCurrentDeviceEntry()->channelInfo);
            const KTU_FIRMWARE_CHECK_PARAM param = texts.Param();
            QVERIFY(g_updateManager.StartRegularCheckFirmware(&param));
        }
        QTRY_COMPARE_WITH_TIMEOUT(row.GetState(), int(OPT_UI_NEWVER), 30000);

        row.onClickFirmwareOption(OPT_UI_NEWVER);
        QVERIFY(g_updateManager.Downloader(0));
        QRect box;
        bool bStoppedWhileAsking = false;
        WhenShown<QWrapperMsgBox>(
            [&](QWrapperMsgBox* pBox)
            {
                box = pBox->geometry();
                // Read before the question is answered, which proves that the download had stopped
                // by the time the box was up.
                bStoppedWhileAsking = !g_updateManager.Downloader(0);
                pBox->OnCancelClicked();
            });
        row.onClickFirmwareOption(OPT_UI_DOWNLOADING);
        QVERIFY(bStoppedWhileAsking);
        QCOMPARE(box.size(), QSize(420, 240));
        QCOMPARE(box.center(), mainWindow.geometry().center());
        QTRY_COMPARE_WITH_TIMEOUT(row.GetState(), int(OPT_UI_UPGRADE), 30000);
        QVERIFY(QFile::exists(row.GetPreparedPath()));
        // A clean page for what follows: no prepared image, no check stopped.
        row.Reset();
    }

    // The write leaves its mark on the device entry shared by all tests, while the earlier ones
    // expect Reset() to give OPT_UI_CHECK. New tests that need an unmarked entry belong above this
    // one.
    void checkDownloadStopAndWrite()
    {
        CFirmwareUpdateRow row(nullptr);
        row.Reset();
        QCOMPARE(row.GetState(), int(OPT_UI_CHECK));
        QSignalSpy states(&row, &CFirmwareUpdateRow::stateChanged);

        // The periodic check stored the device's parameters; the row's check reuses them.
        {
            CKTAutoLock lock(g_presenter.GetLock());
            const CheckTexts texts = TextsOf(g_presenter.GetCurrentDeviceEntry()->channelInfo);
            const KTU_FIRMWARE_CHECK_PARAM param = texts.Param();
            QVERIFY(g_updateManager.StartRegularCheckFirmware(&param));
        }
        QTRY_COMPARE_WITH_TIMEOUT(row.GetState(), int(OPT_UI_NEWVER), 30000);
        // The row acts on the option passed in, not on the state it shows: it stands at
        // OPT_UI_NEWVER, yet OPT_UI_NEWEST makes it check again.
        row.onClickFirmwareOption(OPT_UI_NEWEST);
        QCOMPARE(row.GetState(), int(OPT_UI_CHECKING));
        QTRY_COMPARE_WITH_TIMEOUT(row.GetState(), int(OPT_UI_NEWVER), 30000);
        QCOMPARE(row.GetReleaseNotes(), QString("###Version 3.2.0##one##two"));

        // Download, stop it and say Yes: the row waits on the new version again.
        row.onClickFirmwareOption(OPT_UI_NEWVER);
        WhenShown<QWrapperMsgBox>([](QWrapperMsgBox* pBox) { pBox->OnOKClicked(); });
        row.onClickFirmwareOption(OPT_UI_DOWNLOADING);
        QCOMPARE(row.GetState(), int(OPT_UI_NEWVER));
        QVERIFY(!g_updateManager.Downloader(0));
        // Answered No, the download starts again and ends with the image prepared.
        WhenShown<QWrapperMsgBox>([](QWrapperMsgBox* pBox) { pBox->OnCancelClicked(); });
        // No download is running at this point, but the option passed still brings up the
        // question, and "No" starts one from the beginning.
        row.onClickFirmwareOption(OPT_UI_DOWNLOADING);
        QTRY_COMPARE_WITH_TIMEOUT(row.GetState(), int(OPT_UI_UPGRADE), 30000);
        QCOMPARE(states.last().at(1).toString(), QString("3.2.0"));
        QVERIFY(QFile::exists(row.GetPreparedPath()));
        QVERIFY(!g_updateManager.FirmwareChecker()->IsRegular());

        // The write, through the dialog.
        QSignalSpy status(&row, &CFirmwareUpdateRow::sigUpgradeStatus);
        int nEndPage = -1;
        bool bCloseLockedWhileWriting = false;
        WhenShown<WFirmwareUpgradeDlg>(
            [&](WFirmwareUpgradeDlg* pDlg)
            {
                QTest::mouseClick(pDlg->GetPageButton(0), Qt::LeftButton);
                // Read directly after the click, so the close button has to be locked by the click
                // itself and not by a later progress notice.
                bCloseLockedWhileWriting = !pDlg->GetCloseButton()->isEnabled();
                // The handler has to return for the dialog to go on working, so a timer polls for
                // the end of the write every 50 ms. Being the dialog's child, it cannot outlive
                // it, and nEndPage stays valid because the click below returns only after the
                // dialog closes.
                auto* pWait = new QTimer(pDlg);
                pWait->setInterval(50);
                connect(pWait, &QTimer::timeout,
                        [pDlg, pWait, &nEndPage]()
                        {
                            // Any page besides these two counts as the end, so a failed write is
                            // recorded too and shows up in the comparison with PAGE_SUCCESS.
                            if (pDlg->GetPage() == WFirmwareUpgradeDlg::PAGE_CHECKING ||
                                pDlg->GetPage() == WFirmwareUpgradeDlg::PAGE_WRITING)
                                return;
                            // Stopped before the key press, so that no further tick can record a
                            // page or press Return again.
                            pWait->stop();
                            nEndPage = pDlg->GetPage();
                            QTest::keyClick(pDlg, Qt::Key_Return); // OK on the success page
                        });
                pWait->start();
            });
        row.onClickFirmwareOption(OPT_UI_UPGRADE);
        QVERIFY(bCloseLockedWhileWriting);
        QCOMPARE(nEndPage, int(WFirmwareUpgradeDlg::PAGE_SUCCESS));
        QCOMPARE(row.GetState(), int(OPT_UI_UPSUCCESS));
        QCOMPARE(status.first().at(0).toInt(), 1);
        QCOMPARE(status.last().at(0).toInt(), 2);
        {
            CKTAutoLock lock(g_presenter.GetLock());
            QVERIFY(g_presenter.GetCurrentDeviceEntry()->bFirmwareUpdated);
        }
        // A full refresh of the same entry keeps the success state and drops the image.
        row.Reset();
        QCOMPARE(row.GetState(), int(OPT_UI_UPSUCCESS));
        QVERIFY(!QFile::exists(row.GetPreparedPath()));
        QVERIFY(!g_updateManager.IsStatusTimerActive());
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a source file
// rather than a header.
QTEST_MAIN(TestFirmwareUpdateRow)
#include "test_firmware_update_row.moc"
