// The window while the current device stops answering: whatever the user does (nothing
// at all on the Info page, a reload, a switch of device, a check-box click, the report,
// Save to Device, Reset to Defaults), the window waits for the device at most once and
// for at most the bound, the user is told once, nothing counts as taken that the device
// never confirmed, and once the device answers again the pages show what it holds. The
// simulated device's exchanges take 6 s and then fail, as a control transfer does at
// the kernel's time-out; a device that answers 20 ms late is a slow device, not a
// silent one.

#include "tests/shell/shellfixture.h"
#include "tests/support/pagereads.h"
#include "tests/support/windowwatchdog.h"

#include "core/cktautolock.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "pages/allpropertypage.h"
#include "pages/wtabpagevideo.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_report_options.h"
#include "shell/cnotansweringnotice.h"
#include "shell/settingsbar.h"
#include "shell/titlebar.h"
#include "widgets/focusstate.h"
#include "widgets/mainwindowpointer.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/wcheckbox.h"
#include "widgets/wpushbutton.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <chrono>
#include <functional>

namespace
{
const QString kRowSilent = QStringLiteral("Framegate H4 (SN-H4)");
const QString kRowOther = QStringLiteral("Framegate H2 (SN-H2)");

// Longer than the kernel's time-out of a control transfer, as a hung device takes.
constexpr uint32_t kSilentMs = 6000;
// The window's bound (1 s) with room for a busy machine: what a page reload or a click
// does besides its exchanges has taken close to two seconds with the machine loaded three
// times over. A device that held the window would hold it for its whole silence
// (kSilentMs), and one not marked after its first miss would cost a second for every
// read: a reload makes dozens.
constexpr std::chrono::milliseconds kWindowBound{4000};

// What the user does while the device falls silent.
enum class Action
{
    IdleInfoPage,
    PageReload,
    SwitchAway,
    SwitchToIt,
    CheckBoxClick,
    Report,
    Save,
    Reset,
};
} // namespace
Q_DECLARE_METATYPE(Action)

class TestSilentDevice : public QObject
{
    Q_OBJECT

    std::shared_ptr<SimHidBackend> m_pBackend;
    std::shared_ptr<SimFramegateDevice> m_pSilent;
    std::shared_ptr<SimFramegateDevice> m_pOther;
    std::unique_ptr<FramegateUtility> m_pWindow;
    BoxWatcher* m_pBoxes = nullptr;

    TitleBar* Title() { return m_pWindow->GetTitleBar(); }
    SettingsBar* Bar() { return m_pWindow->GetSettingsBar(); }
    const WTabPageVideo::Controls& Video()
    {
        return m_pWindow->GetPropertyPage()->GetVideoPage()->GetControls();
    }

    void Select(const QString& strRow)
    {
        QAction* pRow = nullptr;
        for (QAction* pAction : Title()->GetDeviceMenu()->actions())
            if (pAction->text() == strRow)
                pRow = pAction;
        QVERIFY2(pRow, qPrintable(strRow));
        if (pRow != Title()->GetSelectedAction())
            Title()->OnSelectMenuItem(pRow);
        QCOMPARE(Title()->GetDeviceLabel()->text(), strRow);
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
    }

    std::shared_ptr<FramegateDevice> Current()
    {
        CKTAutoLock lock(g_presenter.GetLock());
        return g_presenter.GetCurrentDevice();
    }

    static bool NotAnswering(const std::shared_ptr<FramegateDevice>& pDevice)
    {
        return pDevice && pDevice->IsNotAnswering();
    }

    std::shared_ptr<FramegateDevice> DeviceOf(const std::string& strSerial)
    {
        CKTAutoLock lock(g_presenter.GetLock());
        for (int i = 0; i < g_presenter.GetDeviceCount(); ++i)
            if (g_presenter.GetDeviceEntry(i)->channelInfo.strSerialNumber == strSerial)
                return g_presenter.GetDeviceEntry(i)->pDevice;
        return nullptr;
    }

    // The notices about a device that does not answer that are on the screen.
    int NoticesShown()
    {
        int nShown = 0;
        for (QWrapperMsgBox* pBox :
             m_pWindow->findChildren<QWrapperMsgBox*>(QStringLiteral("msgbox_not_answering")))
            nShown += pBox->isVisible() ? 1 : 0;
        return nShown;
    }

    // Flip on or off in the device's own current settings, as a change at the device.
    void SetDeviceFlip(bool bOn)
    {
        VideoProcessSettings settings;
        const std::vector<uint8_t> kept =
            m_pSilent->Setting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS);
        QVERIFY(settings.Decode(kept.data(), kept.size()));
        settings.u32Flags = bOn ? (settings.u32Flags | KTCAP_VIDEO_PROCESS_FLIP)
                                : (settings.u32Flags & ~KTCAP_VIDEO_PROCESS_FLIP);
        std::vector<uint8_t> payload(VideoProcessSettings::LENGTH, 0);
        settings.Encode(payload.data(), payload.size());
        m_pSilent->SetSetting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS, payload);
    }

    bool DeviceFlip()
    {
        VideoProcessSettings settings;
        const std::vector<uint8_t> kept =
            m_pSilent->Setting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS);
        return settings.Decode(kept.data(), kept.size()) && settings.IsFlipped();
    }

    // The settings bar's report button, with the file name the user would pick.
    void SaveReportTo(const QString& strPath)
    {
        m_pWindow->m_fnAskReportPath = [&](const QString&) { return strPath; };
        Bar()->GetReportButton()->click();
        m_pWindow->m_fnAskReportPath = nullptr;
    }

    // How long writing a report holds the window with every device answering.
    std::chrono::milliseconds ReportWaitWhileAnswering(const QString& strPath)
    {
        WindowWatchdog watchdog;
        QTest::qWait(100);
        watchdog.Reset();
        SaveReportTo(strPath);
        QTest::qWait(300);
        return watchdog.LongestWait();
    }

    // Every device answers, none is marked, the silent one is current with no changes.
    void BackToAnswering()
    {
        m_pSilent->SetSilent(0);
        m_pSilent->SetLateAnswers(0);
        m_pOther->SetSilent(0);
        QTRY_VERIFY_WITH_TIMEOUT(!NotAnswering(DeviceOf("SN-H4")) && !NotAnswering(DeviceOf("SN-H2")), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(NoticesShown(), 0, 5000);
        QCoreApplication::processEvents();
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        Select(kRowSilent);
        SetDeviceFlip(false);
        m_pWindow->OnReloadAllTabPages();
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
        m_pBoxes->Clear();
    }

private slots:
    void initTestCase()
    {
        m_pBackend = std::make_shared<SimHidBackend>();
        m_pSilent = m_pBackend->AddDevice("H4", "SN-H4");
        m_pOther = m_pBackend->AddDevice("H2", "SN-H2");
        QVERIFY(m_pSilent && m_pOther);
        // A restart asked for by a save would take the device away: none is wanted here.
        m_pSilent->SetRebootDownTimeMs(60000);
        PlatformServices services;
        services.pHidBackend = m_pBackend;
        services.deviceListInterval = std::chrono::milliseconds(50);
        services.notifyInterval = std::chrono::milliseconds(50);
        g_presenter.SetPlatform(services);
        QVERIFY(g_presenter.Init());
        m_pWindow = std::make_unique<FramegateUtility>();
        g_pMainWindow = m_pWindow.get();
        FocusState::SetMainWidget(m_pWindow.get());
        m_pWindow->show();
        m_pBoxes = new BoxWatcher();
        QTRY_COMPARE_WITH_TIMEOUT(Title()->GetDeviceLabel()->text(), kRowSilent, 5000);
    }

    void cleanupTestCase()
    {
        m_pSilent->SetSilent(0);
        g_presenter.StopEnumDeviceThread();
        g_pMainWindow = nullptr;
        FocusState::SetMainWidget(nullptr);
        m_pWindow.reset();
        delete m_pBoxes;
    }

    void init() { BackToAnswering(); }

    // The measure itself: a GUI thread held 400 ms shows as a wait of about that, also
    // while the call that waited has not run yet.
    void watchdogSeesABlockedWindow()
    {
        WindowWatchdog watchdog;
        QTest::qWait(200);
        watchdog.Reset();
        QThread::msleep(400);
        QVERIFY2(watchdog.LongestWait() >= std::chrono::milliseconds(300),
                 qPrintable(QString::number(watchdog.LongestWait().count())));
        QTRY_VERIFY_WITH_TIMEOUT(watchdog.Answered() > 0, 5000);
        QVERIFY(watchdog.LongestWait() >= std::chrono::milliseconds(300));
        watchdog.Reset();
        QTest::qWait(300);
        QVERIFY(watchdog.Answered() > 0);
        QVERIFY(watchdog.LongestWait() < std::chrono::milliseconds(300));
    }

    void silentDeviceLeavesTheWindowFree_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("notice");  // the silent device is current: the user is told
        QTest::addColumn<bool>("unsaved"); // changes still to be saved afterwards
        QTest::newRow("idle Info page") << Action::IdleInfoPage << true << false;
        QTest::newRow("page reload") << Action::PageReload << true << false;
        QTest::newRow("switch to the other device") << Action::SwitchAway << false << false;
        QTest::newRow("switch to the silent device") << Action::SwitchToIt << true << false;
        QTest::newRow("check-box click") << Action::CheckBoxClick << true << false;
        QTest::newRow("report") << Action::Report << true << false;
        // The save never came back: the changes are still the user's to save.
        QTest::newRow("Save to Device") << Action::Save << true << true;
        // The reset reached the device and was never answered: it may have been carried
        // out, so the defaults count as unsaved (at the reinstall level) until a save is
        // answered.
        QTest::newRow("Reset to Defaults") << Action::Reset << true << true;
    }

    void silentDeviceLeavesTheWindowFree()
    {
        QFETCH(Action, action);
        QFETCH(bool, notice);
        QFETCH(bool, unsaved);
        QTemporaryDir dir;
        if (action == Action::SwitchToIt)
            Select(kRowOther);
        const bool bFlipShown = Video().pFlip->IsChecked();
        QCOMPARE(bFlipShown, DeviceFlip());
        if (action == Action::Save)
            g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);
        m_pWindow->GetPropertyPage()->GetTabWidget()->setCurrentIndex(0);
        QCoreApplication::processEvents();

        // Writing the report holds the window for its own work too, longer on a busy
        // machine: what the silent device may add is measured above what an answering
        // device takes on the same run.
        std::chrono::milliseconds bound = kWindowBound;
        if (action == Action::Report)
            bound += ReportWaitWhileAnswering(dir.filePath(QStringLiteral("answering.htm")));

        WindowWatchdog watchdog;
        QTest::qWait(100);
        watchdog.Reset();
        m_pSilent->SetSilent(kSilentMs);
        if (action != Action::IdleInfoPage)
            QTest::qWait(300); // the notification thread's poll is at the device by now
        switch (action)
        {
        case Action::IdleInfoPage:
            break;
        case Action::PageReload:
            m_pWindow->OnReloadAllTabPages();
            break;
        case Action::SwitchAway:
            Select(kRowOther);
            break;
        case Action::SwitchToIt:
            Select(kRowSilent);
            break;
        case Action::CheckBoxClick:
            QTest::mouseClick(Video().pFlip->GetCheckBox(), Qt::LeftButton);
            break;
        case Action::Report:
            SaveReportTo(dir.filePath(QStringLiteral("r.htm")));
            break;
        case Action::Save:
            m_pBoxes->Queue({Answer::Ok, Answer::Ok});
            Bar()->GetSaveButton()->click();
            break;
        case Action::Reset:
            m_pBoxes->Queue({Answer::Ok, Answer::Ok});
            Bar()->GetDefaultButton()->click();
            break;
        }
        // The Info page's periodic reads go on meanwhile.
        if (notice)
            QTRY_COMPARE_WITH_TIMEOUT(NoticesShown(), 1, 8000);
        QTest::qWait(1500);
        QVERIFY2(watchdog.LongestWait() < bound,
                 qPrintable(QStringLiteral("the window waited %1 ms").arg(watchdog.LongestWait().count())));
        QCOMPARE(NoticesShown(), notice ? 1 : 0);
        QCOMPARE(NotAnswering(Current()), notice);
        if (action == Action::SwitchAway)
            QCOMPARE(Title()->GetDeviceLabel()->text(), kRowOther);
        // What the device never confirmed is neither shown nor counted as a change.
        QCOMPARE(g_presenter.HasUnsavedChanges(), unsaved);
        QCOMPARE(Bar()->GetSaveButton()->isEnabled(), unsaved);
        if (action == Action::Reset)
            QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reinstall);
        if (action == Action::CheckBoxClick)
            QCOMPARE(Video().pFlip->IsChecked(), bFlipShown);

        // Changed at the device meanwhile; once it answers the pages show it.
        SetDeviceFlip(!bFlipShown);
        m_pSilent->SetSilent(0);
        QTRY_VERIFY_WITH_TIMEOUT(!NotAnswering(DeviceOf("SN-H4")), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(NoticesShown(), 0, 5000);
        if (action != Action::SwitchAway)
        {
            QTRY_COMPARE_WITH_TIMEOUT(Video().pFlip->IsChecked(), !bFlipShown, 5000);
            // Reading the device again when it answers is no reload: what is unsaved
            // stays so, and the user is still asked to save it.
            QCOMPARE(g_presenter.HasUnsavedChanges(), unsaved);
            QCOMPARE(Bar()->GetSaveButton()->isEnabled(), unsaved);
            // Its notification thread asks it again.
            const uint64_t nPolls = g_presenter.GetNotifyPollCount();
            QTRY_VERIFY_WITH_TIMEOUT(g_presenter.GetNotifyPollCount() > nPolls + 2, 5000);
        }
        QVERIFY2(watchdog.LongestWait() < bound,
                 qPrintable(QStringLiteral("the window waited %1 ms").arg(watchdog.LongestWait().count())));
    }

    // The text of the one notice shown, or nothing.
    QString NoticeText()
    {
        for (QWrapperMsgBox* pBox :
             m_pWindow->findChildren<QWrapperMsgBox*>(QStringLiteral("msgbox_not_answering")))
            if (pBox->isVisible())
                return pBox->GetText();
        return QString();
    }

    // The notice follows the current device: a switch to an answering device closes it,
    // and it always names the device that does not answer.
    void noticeFollowsTheCurrentDevice()
    {
        const auto names = [](const QString& strText, const QString& strRow) {
            return strText.contains(QStringLiteral("The device ") + strRow +
                                    QStringLiteral(" does not answer"));
        };
        m_pSilent->SetSilent(kSilentMs);
        QTRY_VERIFY_WITH_TIMEOUT(names(NoticeText(), kRowSilent), 8000);

        Select(kRowOther);
        QTRY_COMPARE_WITH_TIMEOUT(NoticesShown(), 0, 5000);
        QTest::qWait(300);
        QCOMPARE(NoticesShown(), 0);

        m_pOther->SetSilent(kSilentMs);
        QTRY_VERIFY_WITH_TIMEOUT(names(NoticeText(), kRowOther), 8000);
        QCOMPARE(NoticesShown(), 1);

        Select(kRowSilent);
        QTRY_VERIFY_WITH_TIMEOUT(names(NoticeText(), kRowSilent), 8000);
        QCOMPARE(NoticesShown(), 1);
    }

    // A slow device is not a silent one: 20 ms an exchange, and it works as ever.
    void lateDeviceIsNotMarked()
    {
        m_pWindow->OnReloadAllTabPages();
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
        const bool bFlipShown = Video().pFlip->IsChecked();
        WindowWatchdog watchdog;
        QTest::qWait(100);
        watchdog.Reset();
        m_pSilent->SetLateAnswers(20);
        QTest::mouseClick(Video().pFlip->GetCheckBox(), Qt::LeftButton);
        QTest::qWait(1000);
        m_pSilent->SetLateAnswers(0);
        QCOMPARE(DeviceFlip(), !bFlipShown);
        QCOMPARE(Video().pFlip->IsChecked(), !bFlipShown);
        QVERIFY(g_presenter.HasUnsavedChanges());
        QVERIFY(!NotAnswering(Current()));
        QCOMPARE(NoticesShown(), 0);
        QVERIFY2(watchdog.LongestWait() < kWindowBound,
                 qPrintable(QStringLiteral("the window waited %1 ms").arg(watchdog.LongestWait().count())));
    }

    // Quit with the device silent: the window closes and the device threads end
    // within the bound, whatever the device is stuck in. Last: it ends the program.
    void quitWhileSilent()
    {
        m_pSilent->SetSilent(kSilentMs);
        QTRY_COMPARE_WITH_TIMEOUT(NoticesShown(), 1, 8000);
        QElapsedTimer timer;
        timer.start();
        m_pWindow->OnExitClicked();
        QVERIFY(!m_pWindow->isVisible());
        g_presenter.StopEnumDeviceThread();
        QVERIFY2(timer.elapsed() < kWindowBound.count(), qPrintable(QString::number(timer.elapsed())));
    }
};

QTEST_MAIN(TestSilentDevice)
#include "test_silent_device.moc"
