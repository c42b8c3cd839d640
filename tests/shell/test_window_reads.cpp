// What the window reads from its device and writes to it, it asks the device's request
// thread for and paints when the answers come: whatever the user does (a reload, a switch
// of device, the report, a tab shown for the first time, an inner tab, the Info page's
// timer, the re-reads after a notice, the timing dialog's opening, a check-box click,
// Save to Device, Reset to Defaults), the window's thread never waits for an exchange
// (the exchange thread records every caller that waits), and with every exchange 500 ms
// late the window keeps answering and then shows what the device holds.

#include "tests/shell/shellfixture.h"
#include "tests/support/pagereads.h"
#include "tests/support/screenshotloop.h"
#include "tests/support/windowwatchdog.h"

#include "core/cexchangethread.h"
#include "core/cktautolock.h"
#include "core/const_value.h"
#include "core/framegatepresenter.h"
#include "editors/qedidinputwidget.h"
#include "pages/allpropertypage.h"
#include "pages/wtabpagehdmi.h"
#include "pages/wtabpageinfo.h"
#include "pages/wtabpagevideo.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_input.h"
#include "shell/settingsbar.h"
#include "shell/titlebar.h"
#include "widgets/focusstate.h"
#include "widgets/mainwindowpointer.h"
#include "widgets/qcustomdialog.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/wcheckbox.h"
#include "widgets/qwrapperstack.h"

#include <QAction>
#include <QLabel>
#include <QElapsedTimer>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <thread>

#ifndef FG_WINDOW_READS_LATE_MS
#define FG_WINDOW_READS_LATE_MS 0
#endif

namespace
{
// A device with every page, the HDMI and Timing pages among them.
const QString kRowMain = QStringLiteral("Framegate D2 (SN-D2)");
const QString kRowOther = QStringLiteral("Framegate H3 (SN-H3)");

// The watchdog's wide margin for a busy machine: a window that waited for its reads
// one after the other would wait seconds (some 23 s for a reload at 500 ms a read).
// With AddressSanitizer and the machine loaded three times over, the window's own work
// (filling a page, writing the report) has taken close to 4 s: the margin is wider there,
// and the record of waiting callers stays the exact check.
#ifdef __SANITIZE_ADDRESS__
constexpr std::chrono::milliseconds kWindowBound{8000};
#else
constexpr std::chrono::milliseconds kWindowBound{2000};
#endif

enum class Action
{
    Reload,
    Switch,
    Report,
    FirstTab,
    InnerTab,
    InfoTimer,
    Notice,
    TimingDialog,
    CheckBox,
    Save,
    Reset,
};
} // namespace
Q_DECLARE_METATYPE(Action)

class TestWindowReads : public QObject
{
    Q_OBJECT

    std::shared_ptr<SimHidBackend> m_pBackend;
    std::shared_ptr<SimFramegateDevice> m_pMain;
    std::shared_ptr<SimFramegateDevice> m_pOther;
    std::unique_ptr<FramegateUtility> m_pWindow;
    BoxWatcher* m_pBoxes = nullptr;

    TitleBar* Title() { return m_pWindow->GetTitleBar(); }
    AllPropertyPage* Pages() { return m_pWindow->GetPropertyPage(); }

    void Select(const QString& strRow)
    {
        QAction* pRow = nullptr;
        for (QAction* pAction : Title()->GetDeviceMenu()->actions())
            if (pAction->text() == strRow)
                pRow = pAction;
        QVERIFY2(pRow, qPrintable(strRow));
        if (pRow != Title()->GetSelectedAction())
            Title()->OnSelectMenuItem(pRow);
    }

    int TabIndex(const QString& strTitle)
    {
        QTabWidget* pTabs = Pages()->GetTabWidget();
        for (int i = 0; i < pTabs->count(); ++i)
            if (pTabs->tabText(i) == strTitle)
                return i;
        return -1;
    }

    // Flip in the device's own current settings, as a change at the device.
    static void SetDeviceFlip(SimFramegateDevice& device, bool bOn)
    {
        VideoProcessSettings settings;
        const std::vector<uint8_t> kept =
            device.Setting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS);
        QVERIFY(settings.Decode(kept.data(), kept.size()));
        settings.u32Flags = bOn ? (settings.u32Flags | KTCAP_VIDEO_PROCESS_FLIP)
                                : (settings.u32Flags & ~KTCAP_VIDEO_PROCESS_FLIP);
        std::vector<uint8_t> payload(VideoProcessSettings::LENGTH, 0);
        settings.Encode(payload.data(), payload.size());
        device.SetSetting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS, payload);
    }

    bool VideoFlipShown() { return Pages()->GetVideoPage()->GetControls().pFlip->IsChecked(); }

    // Closes the timing dialog once it is open, from inside its loop (it opens once its
    // reads are in); bSeen tells whether it was.
    void CloseTimingDialogWhenOpen(bool& bSeen)
    {
        auto* pTimer = new QTimer(m_pWindow.get());
        QObject::connect(pTimer, &QTimer::timeout, pTimer,
                         [pTimer, &bSeen]()
                         {
                             if (auto* pDialog =
                                     qobject_cast<QCustomDialog*>(QApplication::activeModalWidget()))
                             {
                                 bSeen = true;
                                 pTimer->stop();
                                 pDialog->reject();
                             }
                         });
        pTimer->start(5);
    }

    void MakeWindow()
    {
        m_pWindow = std::make_unique<FramegateUtility>();
        g_pMainWindow = m_pWindow.get();
        FocusState::SetMainWidget(m_pWindow.get());
        m_pWindow->show();
        QTRY_COMPARE_WITH_TIMEOUT(Title()->GetDeviceLabel()->text(), kRowMain, 5000);
        QVERIFY(WaitForPageReads(*Pages()));
    }

private slots:
    void initTestCase()
    {
        InitTranslatedNames();
        m_pBackend = std::make_shared<SimHidBackend>();
        m_pMain = m_pBackend->AddDevice("D2", "SN-D2");
        m_pOther = m_pBackend->AddDevice("H3", "SN-H3");
        QVERIFY(m_pMain && m_pOther);
        PlatformServices services;
        services.pHidBackend = m_pBackend;
        services.deviceListInterval = std::chrono::milliseconds(200);
        // The notification thread's own polls are not what is measured here.
        services.notifyInterval = std::chrono::hours(1);
        g_presenter.SetPlatform(services);
        QVERIFY(g_presenter.Init());
        m_pBoxes = new BoxWatcher();
    }

    void cleanupTestCase()
    {
        CExchangeThread::WatchThread(std::thread::id());
        g_presenter.StopEnumDeviceThread();
        g_pMainWindow = nullptr;
        FocusState::SetMainWidget(nullptr);
        m_pWindow.reset();
        delete m_pBoxes;
    }

    void init()
    {
        m_pMain->SetLateAnswers(0);
        m_pOther->SetLateAnswers(0);
        {
            CKTAutoLock lock(g_presenter.GetLock());
            for (int i = 0; i < g_presenter.GetDeviceCount(); ++i)
                if (g_presenter.GetDeviceEntry(i)->channelInfo.strSerialNumber == "SN-D2")
                    g_presenter.SetCurrentDevice(i, false);
        }
        SetDeviceFlip(*m_pMain, false);
        SetDeviceFlip(*m_pOther, false);
        // A window of its own for each case: its tabs have not been shown yet.
        MakeWindow();
    }

    void cleanup()
    {
        m_pMain->SetLateAnswers(0);
        m_pOther->SetLateAnswers(0);
        QVERIFY(WaitForPageReads(*Pages()));
        g_pMainWindow = nullptr;
        FocusState::SetMainWidget(nullptr);
        m_pWindow.reset();
    }

    void windowNeverWaitsForTheDevice_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<uint32_t>("lateMs");
        // test_window_reads_late: the same actions with every exchange 500 ms late.
        for (const uint32_t nLate : {uint32_t(FG_WINDOW_READS_LATE_MS)})
        {
            const QByteArray late = nLate ? QByteArray(", 500 ms late") : QByteArray();
            QTest::newRow("reload" + late) << Action::Reload << QString() << nLate;
            QTest::newRow("switch" + late) << Action::Switch << QString() << nLate;
            QTest::newRow("report" + late) << Action::Report << QString() << nLate;
            for (const char* tab : {"Video", "Volume", "Input", "HDMI", "Timing", "Advanced"})
                QTest::newRow(QByteArray(tab) + " tab first shown" + late)
                    << Action::FirstTab << QString::fromLatin1(tab) << nLate;
            QTest::newRow("HDMI inner tab" + late) << Action::InnerTab << QStringLiteral("HDMI") << nLate;
            QTest::newRow("Info timer" + late) << Action::InfoTimer << QString() << nLate;
            QTest::newRow("signal notice" + late) << Action::Notice << QString() << nLate;
            QTest::newRow("timing dialog" + late) << Action::TimingDialog << QStringLiteral("HDMI") << nLate;
            QTest::newRow("check-box click" + late) << Action::CheckBox << QStringLiteral("Video") << nLate;
            QTest::newRow("Save to Device" + late) << Action::Save << QString() << nLate;
            QTest::newRow("Reset to Defaults" + late) << Action::Reset << QString() << nLate;
        }
    }

    void windowNeverWaitsForTheDevice()
    {
        QFETCH(Action, action);
        QFETCH(QString, tab);
        QFETCH(uint32_t, lateMs);
        QTemporaryDir dir;
        const QString strReport = dir.filePath(QStringLiteral("report.htm"));
        if (action == Action::InnerTab || action == Action::TimingDialog || action == Action::CheckBox)
        {
            Pages()->GetTabWidget()->setCurrentIndex(TabIndex(tab));
            QVERIFY(WaitForPageReads(*Pages()));
        }
        // Changed at the device: the pages show it only once they read it.
        SetDeviceFlip(*m_pMain, true);
        m_pMain->SetLateAnswers(lateMs);
        m_pOther->SetLateAnswers(lateMs);

        WindowWatchdog watchdog(std::chrono::milliseconds(5));
        QTest::qWait(50);
        watchdog.Reset();
        CExchangeThread::WatchThread(std::this_thread::get_id());
        bool bDialogSeen = false;
        switch (action)
        {
        case Action::Reload:
            m_pWindow->OnReloadAllTabPages();
            break;
        case Action::Switch:
            Select(kRowOther);
            break;
        case Action::Report:
            m_pWindow->m_fnAskReportPath = [&](const QString&) { return strReport; };
            m_pWindow->GetSettingsBar()->GetReportButton()->click();
            m_pWindow->m_fnAskReportPath = nullptr;
            break;
        case Action::FirstTab:
            QVERIFY2(TabIndex(tab) > 0, qPrintable(tab));
            Pages()->GetTabWidget()->setCurrentIndex(TabIndex(tab));
            break;
        case Action::InnerTab:
            Pages()->GetHdmiPage()->GetEdidStack()->SetCurrentIndex(1);
            break;
        case Action::InfoTimer:
            QVERIFY(QMetaObject::invokeMethod(const_cast<WTabPageInfo*>(Pages()->GetInfoPage()),
                                              "OnTimeoutUpdate"));
            break;
        case Action::Notice:
            g_presenter.DispatchNotifyStatus(KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE |
                                             KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE);
            break;
        case Action::TimingDialog:
            CloseTimingDialogWhenOpen(bDialogSeen);
            Pages()->GetHdmiPage()->GetEdidInputWidget()->GetTimingButton()->click();
            QTRY_VERIFY_WITH_TIMEOUT(bDialogSeen, 60000);
            break;
        case Action::CheckBox:
            QTest::mouseClick(Pages()->GetVideoPage()->GetControls().pMirror->GetCheckBox(), Qt::LeftButton);
            break;
        case Action::Save:
            g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);
            m_pWindow->GetSettingsBar()->GetSaveButton()->click();
            break;
        case Action::Reset:
            m_pBoxes->Queue({Answer::Ok});
            m_pWindow->GetSettingsBar()->GetDefaultButton()->click();
            break;
        }
        QVERIFY(WaitForPageReads(*Pages(), 60000));
        if (action == Action::Report)
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(strReport).size() > 0, 30000);
        const std::vector<CExchangeThread::CallerWait> waits = CExchangeThread::TakeWatchedWaits();
        CExchangeThread::WatchThread(std::thread::id());
        QStringList waited;
        for (const CExchangeThread::CallerWait& wait : waits)
            waited << QStringLiteral("%1 %2").arg(wait.bSet ? "set" : "get").arg(wait.u8Report, 0, 16);
        QVERIFY2(waited.isEmpty(), qPrintable(QStringLiteral("the window waited for ") + waited.join(", ")));
        QVERIFY2(watchdog.LongestWait() < kWindowBound,
                 qPrintable(QStringLiteral("the window waited %1 ms").arg(watchdog.LongestWait().count())));
        watchdog.Stop();

        if (action == Action::TimingDialog)
            QVERIFY(bDialogSeen);
        // What the pages show is what the device holds once they have read it.
        if (action == Action::Reload || (action == Action::FirstTab && tab == QLatin1String("Video")))
            QVERIFY(VideoFlipShown());
        if (action == Action::Switch)
            QCOMPARE(Title()->GetDeviceLabel()->text(), kRowOther);
        if (action == Action::Save)
            QVERIFY(!g_presenter.HasUnsavedChanges());
        if (action == Action::CheckBox)
            QVERIFY(g_presenter.HasUnsavedChanges());
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
    }

#if FG_WINDOW_READS_LATE_MS != 0
    // While the reads are on their way the pages are greyed and say so, in each language;
    // the pictures land in <build>/screenshots/shell/<language>/reading.png.
    void readingIsShown_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << false << QStringLiteral("Reading…");
        QTest::newRow("Chinese") << true << QStringLiteral("正在读取…");
    }
    void readingIsShown()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, text);
        const auto shoot = [&]()
        {
            MakeWindow();
            screenshotloop::ApplyProgramLook();
            m_pMain->SetLateAnswers(FG_WINDOW_READS_LATE_MS);
            m_pWindow->OnReloadAllTabPages();
            auto* pLabel = m_pWindow->findChild<QLabel*>(QStringLiteral("label_reading"));
            QVERIFY(pLabel);
            QTRY_VERIFY_WITH_TIMEOUT(pLabel->isVisible(), 5000);
            QCOMPARE(pLabel->text(), text);
            QTest::qWait(400); // past the busy cursor's delay
            QVERIFY(!Pages()->GetTabWidget()->currentWidget()->isEnabled());
            QVERIFY(Pages()->GetTabWidget()->tabBar()->isEnabled());
            screenshotloop::SaveWindowShot(
                *m_pWindow,
                screenshotloop::ShotFolder(QStringLiteral("shell"),
                                           chinese ? QStringLiteral("zh") : QStringLiteral("en")) +
                    QStringLiteral("/reading.png"));
            m_pMain->SetLateAnswers(0);
            QVERIFY(WaitForPageReads(*Pages()));
            QVERIFY(!pLabel->isVisible());
            QVERIFY(Pages()->GetTabWidget()->currentWidget()->isEnabled());
        };
        if (chinese)
            screenshotloop::InChinese(shoot);
        else
            shoot();
    }
#endif

#if FG_WINDOW_READS_LATE_MS == 0
    // A switch while a reload's answers are on their way: the answers of the device left
    // are dropped, and its values never show on the new device's pages.
    void switchWhileAReloadIsOnItsWay()
    {
        const int nVideo = TabIndex(QStringLiteral("Video"));
        Pages()->GetTabWidget()->setCurrentIndex(nVideo);
        QVERIFY(WaitForPageReads(*Pages()));
        QVERIFY(!VideoFlipShown());
        SetDeviceFlip(*m_pMain, true);
        m_pMain->SetLateAnswers(100);
        m_pWindow->OnReloadAllTabPages();
        QTest::qWait(250); // some of the reload's answers are in, most still to come
        Select(kRowOther);
        QCOMPARE(Title()->GetDeviceLabel()->text(), kRowOther);
        // The shown device's values only, also once the first device's answers are all in.
        QElapsedTimer timer;
        timer.start();
        bool bOldShown = false;
        while (timer.elapsed() < 8000)
        {
            QTest::qWait(10);
            bOldShown = bOldShown || (Pages()->GetVideoPage()->isVisible() && VideoFlipShown());
        }
        QVERIFY(WaitForPageReads(*Pages()));
        QVERIFY2(!bOldShown, "the device left showed its flip on the new device's page");
        QVERIFY(!VideoFlipShown());
        QCOMPARE(Pages()->GetInfoPage()->SerialText(), QStringLiteral("SN-H3"));
    }

    // An unsteady source: the signal flaps every 300 ms for 10 s, every exchange 100 ms
    // late. The re-reads never pile up (one waits at most behind the one on its way), the
    // window keeps answering, and the pages show the final signal soon after it settles.
    void flappingSignal()
    {
        // Every page made, so every page listens.
        for (int i = 1; i < Pages()->GetTabWidget()->count(); ++i)
        {
            Pages()->GetTabWidget()->setCurrentIndex(i);
            QVERIFY(WaitForPageReads(*Pages()));
        }
        Pages()->GetTabWidget()->setCurrentIndex(0);
        m_pMain->SetLateAnswers(100);
        WindowWatchdog watchdog(std::chrono::milliseconds(5));
        QTest::qWait(50);
        watchdog.Reset();
        SimFramegateDevice::VideoSignal locked;
        locked.u32Width = 1280;
        locked.u32Height = 720;
        QElapsedTimer timer;
        timer.start();
        bool bLocked = false;
        while (timer.elapsed() < 10000)
        {
            bLocked = !bLocked;
            if (bLocked)
                m_pMain->SetVideoSignal(locked);
            else
                m_pMain->SetNoSignal();
            // As the notification thread hands the notice to the listeners.
            std::thread notifier(
                [] {
                    g_presenter.DispatchNotifyStatus(KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE |
                                                     KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
                });
            notifier.join();
            QTest::qWait(300);
            // One a page and handler: the window has ten handlers of notices at most.
            QVERIFY2(CNoticeRereads::Instance().QueuedCount() <= 10,
                     qPrintable(QString::number(CNoticeRereads::Instance().QueuedCount())));
        }
        m_pMain->SetVideoSignal(locked);
        std::thread notifier([] { g_presenter.DispatchNotifyStatus(KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE); });
        notifier.join();
        QTRY_VERIFY_WITH_TIMEOUT(
            Pages()->GetInfoPage()->VideoSignalText().startsWith(QStringLiteral("1280 x 720")), 10000);
        QVERIFY(WaitForPageReads(*Pages()));
        QVERIFY2(watchdog.LongestWait() < kWindowBound,
                 qPrintable(QStringLiteral("the window waited %1 ms").arg(watchdog.LongestWait().count())));
    }
#endif
};

QTEST_MAIN(TestWindowReads)
#include "test_window_reads.moc"
