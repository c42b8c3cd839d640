// The shell over simulated devices: device menu, switching with unsaved
// changes, save and reset on Rev3 and other products, the exit flow, the report
// and the tray options.
#include "tests/shell/shellfixture.h"
#include "tests/support/pagereads.h"
#include "tests/support/fakeopener.h"
#include "tests/support/logcapture.h"
#include "tests/support/focusborder.h"
#include "tests/support/namedpipe.h"
#include "tests/support/windowwatchdog.h"

#include "shell/aboutdialog.h"
#include "pages/allpropertypage.h"
#include "core/cktautolock.h"
#include "core/fgversion.h"
#include "shell/cinstallerhandoff.h"
#include "shell/customactionwidget.h"
#include "shell/layoutsettler.h"
#include "widgets/focusstate.h"
#include "core/framegatepresenter.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_options.h"
#include "widgets/mainwindowpointer.h"
#include "core/productfirmware.h"
#include "shell/settingsbar.h"
#include "sim/simmodel.h"
#include "shell/titlebar.h"
#include "pages/wtabpagehdmi.h"
#include "pages/wtabpageinfo.h"
#include "pages/wtabpageinput.h"
#include "pages/wtabpagevideo.h"
#include "protocol/kt_report_input.h"
#include "editors/qedidinputwidget.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrapperstack.h"
#include "widgets/wcheckbox.h"
#include "widgets/wpushbutton.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>
#include <QTranslator>
#include <QVBoxLayout>
#include <QUrl>
#include <future>

namespace
{
using Frame = SimFramegateDevice::FrameRecord;

// The output reports of one id the device received, in order.
std::vector<std::vector<uint8_t>> Sets(const std::shared_ptr<SimFramegateDevice>& pDevice, uint8_t id)
{
    std::vector<std::vector<uint8_t>> out;
    for (const Frame& f : pDevice->Transcript())
    {
        if (f.direction == SimFramegateDevice::Direction::Set && f.id == id && f.result == HidError::None)
            out.emplace_back(f.bytes.begin() + 1, f.bytes.end());
    }
    return out;
}

// The option codes (reset 0, reload 1, save 2) the device received, in order.
QList<int> OptionCodes(const std::shared_ptr<SimFramegateDevice>& pDevice)
{
    QList<int> codes;
    for (const auto& payload : Sets(pDevice, KTCAP_HID_OPTIONS))
    {
        OptionsCommand command;
        codes << (command.Decode(payload.data(), payload.size()) ? command.u8Option : -1);
    }
    return codes;
}

// Report ids of the device's successful output reports, in order.
QList<int> SetIds(const std::shared_ptr<SimFramegateDevice>& pDevice)
{
    QList<int> ids;
    for (const Frame& f : pDevice->Transcript())
        if (f.direction == SimFramegateDevice::Direction::Set && f.result == HidError::None)
            ids << f.id;
    return ids;
}

const QString kRowRev3 = QStringLiteral("Framegate H4 (SN-H4)");
const QString kRowOther = QStringLiteral("Framegate H2 (SN-H2)");
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
    std::shared_ptr<SimHidBackend> m_pBackend;
    std::shared_ptr<SimFramegateDevice> m_pRev3;
    std::shared_ptr<SimFramegateDevice> m_pOther;
    std::unique_ptr<FramegateUtility> m_pWindow;
    BoxWatcher* m_pBoxes = nullptr;

    TitleBar* Title() { return m_pWindow->GetTitleBar(); }
    SettingsBar* Bar() { return m_pWindow->GetSettingsBar(); }

    QAction* RowAction(const QString& strText)
    {
        for (QAction* pAction : Title()->GetDeviceMenu()->actions())
            if (pAction->text() == strText)
                return pAction;
        return nullptr;
    }

    QString CurrentSerial()
    {
        CKTAutoLock lock(g_presenter.GetLock());
        const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
        return pEntry ? QString::fromStdString(pEntry->channelInfo.strSerialNumber) : QString();
    }

    // Makes the device with that row current (no unsaved changes, so no question).
    void Select(const QString& strRow)
    {
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        QAction* pAction = RowAction(strRow);
        QVERIFY2(pAction, qPrintable(strRow));
        if (pAction != Title()->GetSelectedAction())
            Title()->OnSelectMenuItem(pAction);
        QVERIFY(WaitForWrites());
        QCOMPARE(Title()->GetDeviceLabel()->text(), strRow);
        QCoreApplication::processEvents();
        // The pages are read from the device's request thread: the user acts on them
        // once they are in.
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
    }

    // Waits until the presenter's list holds exactly the plugged devices with
    // their present paths and every notice about them has been handled.
    void WaitSettled()
    {
        auto settled = [this]()
        {
            CKTAutoLock lock(g_presenter.GetLock());
            int nPlugged = 0;
            for (const auto& pDevice : m_pBackend->Devices())
            {
                const std::string strPath = m_pBackend->CurrentPath(pDevice->Serial());
                if (strPath.empty())
                    continue;
                ++nPlugged;
                bool bFound = false;
                for (int i = 0; i < g_presenter.GetDeviceCount(); ++i)
                    bFound = bFound || g_presenter.GetDeviceEntry(i)->record.strDevicePath == strPath;
                if (!bFound)
                    return false;
            }
            return nPlugged == g_presenter.GetDeviceCount();
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        // Two more passes, so that their queued notices have been delivered.
        const uint64_t nPass = g_presenter.GetDeviceListPassCount();
        QTRY_VERIFY_WITH_TIMEOUT(g_presenter.GetDeviceListPassCount() >= nPass + 2, 5000);
        QCoreApplication::processEvents();
        QTRY_COMPARE_WITH_TIMEOUT(Title()->GetDeviceMenu()->actions().size(), g_presenter.GetDeviceCount(),
                                  5000);
    }

    // A setting change the way pages announce it.
    void Change(int nLevel) { g_presenter.NotifySettingChanged(true, ChangeLevel(nLevel)); }

    void ClearTranscripts()
    {
        m_pRev3->ClearTranscript();
        m_pOther->ClearTranscript();
        m_pBoxes->Clear();
    }

private slots:
    // A text that outgrows its label asks the layouts around it to run, each one a pass of
    // the event loop after the one inside it: settled, the window holds the new size at
    // once and no layout request is left for the loop (and for after the first paint).
    void settledLayoutsLeaveNothingForTheEventLoop()
    {
        QWidget window;
        QWidget* pParent = &window;
        std::vector<QWidget*> levels;
        for (int i = 0; i < 6; ++i)
        {
            auto* pLevel = new QWidget(pParent);
            auto* pLayout = new QVBoxLayout(pParent);
            pLayout->setContentsMargins(0, 0, 0, 0);
            pLayout->addWidget(pLevel);
            levels.push_back(pLevel);
            pParent = pLevel;
        }
        auto* pLabel = new QLabel(QStringLiteral("a"), pParent);
        auto* pInner = new QVBoxLayout(pParent);
        pInner->addWidget(pLabel);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);
        const int nNarrow = levels.front()->width();

        pLabel->setText(QString(80, QLatin1Char('w')));
        LayoutSettler::Settle();
        QVERIFY2(levels.front()->width() > nNarrow + 200,
                 qPrintable(QString::number(levels.front()->width())));

        int nLeft = 0;
        struct Counter : QObject
        {
            int* pCount;
            explicit Counter(int* p) : pCount(p) {}
            bool eventFilter(QObject*, QEvent* pEvent) override
            {
                if (pEvent->type() == QEvent::LayoutRequest)
                    ++*pCount;
                return false;
            }
        } counter(&nLeft);
        qApp->installEventFilter(&counter);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        qApp->removeEventFilter(&counter);
        QCOMPARE(nLeft, 0);
    }

    void initTestCase()
    {
        m_pBackend = std::make_shared<SimHidBackend>();
        m_pRev3 = m_pBackend->AddDevice("H4", "SN-H4");
        m_pOther = m_pBackend->AddDevice("H2", "SN-H2");
        QVERIFY(m_pRev3 && m_pOther);
        m_pRev3->SetRebootDownTimeMs(
            60000); // stays away once asked to restart, until the test brings it back
        PlatformServices services;
        services.pHidBackend = m_pBackend;
        services.deviceListInterval = std::chrono::milliseconds(20);
        services.notifyInterval = std::chrono::milliseconds(20);
        g_presenter.SetPlatform(services);
        QVERIFY(g_presenter.Init());
        m_pWindow = std::make_unique<FramegateUtility>();
        // The window is made with the first device current and shown: it is first
        // painted as it stays, not empty and then again once filled.
        QCOMPARE(Title()->GetDeviceLabel()->text(), kRowRev3);
        QCOMPARE(CurrentSerial(), QStringLiteral("SN-H4"));
        QCOMPARE(m_pWindow->GetPropertyPage()->GetInfoPage()->SerialText(), QStringLiteral("SN-H4"));
        QVERIFY(Bar()->GetReportButton()->isEnabled());
        g_pMainWindow = m_pWindow.get();
        FocusState::SetMainWidget(m_pWindow.get());
        qApp->installEventFilter(m_pWindow.get());
        m_pWindow->show();
        m_pBoxes = new BoxWatcher();
    }

    void cleanupTestCase()
    {
        g_presenter.StopEnumDeviceThread();
        qApp->removeEventFilter(m_pWindow.get());
        g_pMainWindow = nullptr;
        FocusState::SetMainWidget(nullptr);
        m_pWindow.reset();
        delete m_pBoxes;
    }

    void init()
    {
        WaitSettled();
        Select(kRowRev3);
        ClearTranscripts();
    }

    void deviceMenuListsEveryDeviceInOrder()
    {
        const QList<QAction*> actions = Title()->GetDeviceMenu()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0)->text(), kRowRev3);
        QCOMPARE(actions.at(1)->text(), kRowOther);
        QVERIFY(actions.at(0)->isChecked());
        QVERIFY(!actions.at(1)->isCheckable());
        QCOMPARE(actions.at(0)->data().toInt(), 0);
        QCOMPARE(actions.at(1)->data().toInt(), 1);
        QVERIFY(Title()->GetCenterWidget()->isVisible());
        QCOMPARE(CurrentSerial(), QStringLiteral("SN-H4"));
        // The pages show the current device.
        QCOMPARE(m_pWindow->GetPropertyPage()->GetInfoPage()->SerialText(), QStringLiteral("SN-H4"));
        QVERIFY(m_pWindow->GetPropertyPage()->GetTabWidget()->isEnabled());
    }

    void rebuiltMenuKeepsNoOldRows()
    {
        // Every rebuild of the device menu (switches, arrivals, other devices)
        // must let the old rows go, or a long run collects them without end.
        for (int i = 0; i < 3; ++i)
        {
            Select(kRowOther);
            Select(kRowRev3);
            Title()->OnUpdateOtherDeviceChanged(true, QString());
        }
        emit Title()->titleBarDeviceComeOrLost(false);
        QCoreApplication::processEvents();
        QCOMPARE(Title()->GetDeviceLabel()->text(), kRowRev3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QAction*> rows = Title()->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(rows.size(), Title()->GetDeviceMenu()->actions().size());
        QCOMPARE(rows.size(), 2);
        QVERIFY(RowAction(kRowRev3)->isChecked());
    }

    void selectingTheCheckedRowDoesNothing()
    {
        QAction* pAction = RowAction(kRowRev3);
        Change(1);
        Title()->OnSelectMenuItem(pAction);
        QVERIFY(WaitForWrites());
        QVERIFY(pAction->isChecked());
        QVERIFY(m_pBoxes->m_seen.isEmpty());
        QVERIFY(g_presenter.HasUnsavedChanges());
        QVERIFY(OptionCodes(m_pRev3).isEmpty());
    }

    void switchWithoutChangesAsksNothing()
    {
        Title()->OnSelectMenuItem(RowAction(kRowOther));
        QVERIFY(WaitForWrites());
        QCOMPARE(CurrentSerial(), QStringLiteral("SN-H2"));
        QCOMPARE(Title()->GetDeviceLabel()->text(), kRowOther);
        QVERIFY(RowAction(kRowOther)->isChecked());
        QVERIFY(!RowAction(kRowRev3)->isChecked());
        QVERIFY(m_pBoxes->m_seen.isEmpty());
        QCOMPARE(m_pWindow->GetPropertyPage()->GetInfoPage()->SerialText(), QStringLiteral("SN-H2"));
    }

    void switchWithChanges_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("height");
        QTest::newRow("level 0") << 0 << "Proceed with saving changes?" << 240;
        QTest::newRow("level 1") << 1
                                 << "Proceed with saving changes? Some options will only take effect after "
                                    "reconnecting the device."
                                 << 260;
        // There is no driver to uninstall: level 2 asks as level 1 does.
        QTest::newRow("level 2") << 2
                                 << "Proceed with saving changes? Some options will only take effect after "
                                    "reconnecting the device."
                                 << 260;
    }
    void switchWithChanges()
    {
        QFETCH(int, level);
        QFETCH(QString, text);
        QFETCH(int, height);

        // "No" keeps everything as it was.
        Change(level);
        m_pBoxes->Queue({Answer::Cancel});
        Title()->OnSelectMenuItem(RowAction(kRowOther));
        QVERIFY(WaitForWrites());
        QCOMPARE(m_pBoxes->m_seen.size(), 1);
        QCOMPARE(m_pBoxes->m_seen.at(0).strText, text);
        QCOMPARE(m_pBoxes->m_seen.at(0).nWidth, 420);
        QCOMPARE(m_pBoxes->m_seen.at(0).nHeight, height);
        QCOMPARE(m_pBoxes->m_seen.at(0).strOk, QStringLiteral("Yes"));
        QCOMPARE(m_pBoxes->m_seen.at(0).strCancel, QStringLiteral("No"));
        QCOMPARE(CurrentSerial(), QStringLiteral("SN-H4"));
        QVERIFY(RowAction(kRowRev3)->isChecked());
        QVERIFY(!RowAction(kRowOther)->isChecked());
        QVERIFY(g_presenter.HasUnsavedChanges());
        QCOMPARE(int(g_presenter.GetChangeLevel()), level);
        QVERIFY(OptionCodes(m_pRev3).isEmpty());

        // Escape is no answer either.
        m_pBoxes->Queue({Answer::Escape});
        Title()->OnSelectMenuItem(RowAction(kRowOther));
        QVERIFY(WaitForWrites());
        QCOMPARE(CurrentSerial(), QStringLiteral("SN-H4"));
        QVERIFY(OptionCodes(m_pRev3).isEmpty());

        // "Yes" saves on the old device, without a restart, then switches.
        m_pBoxes->Queue({Answer::Ok});
        Title()->OnSelectMenuItem(RowAction(kRowOther));
        QVERIFY(WaitForWrites());
        QCOMPARE(OptionCodes(m_pRev3), QList<int>{KTCAP_OPTIONS_SAVE});
        QVERIFY(Sets(m_pRev3, KTCAP_HID_POST_RECONFIG).empty());
        QCOMPARE(CurrentSerial(), QStringLiteral("SN-H2"));
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Immediate);
        QVERIFY(!g_presenter.HasUnsavedChanges());
        QVERIFY(!Bar()->GetSaveButton()->isEnabled());
    }

    void failedSaveBeforeSwitchKeepsDeviceAndChanges()
    {
        Change(1);
        m_pRev3->FailNext(KTCAP_HID_OPTIONS, 1, HidError::GeneralFailure);
        m_pBoxes->Queue({Answer::Ok, Answer::Ok});
        Title()->OnSelectMenuItem(RowAction(kRowOther));
        QVERIFY(WaitForWrites());
        QCOMPARE(m_pBoxes->m_seen.size(), 2);
        QCOMPARE(m_pBoxes->m_seen.at(1).strObjectName, QStringLiteral("msgbox_shell_failure"));
        QCOMPARE(CurrentSerial(), QStringLiteral("SN-H4"));
        QVERIFY(RowAction(kRowRev3)->isChecked());
        QVERIFY(g_presenter.HasUnsavedChanges());
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reconnect);
        QVERIFY(Bar()->GetSaveButton()->isEnabled());
    }

    void saveFlow_data()
    {
        QTest::addColumn<bool>("rev3");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("reboot");
        QTest::newRow("Rev3 level 0") << true << 0 << QString() << false;
        QTest::newRow("Rev3 level 1") << true << 1 << "Now the device is about to reboot." << true;
        QTest::newRow("Rev3 level 2") << true << 2 << "Now the device is about to reboot." << true;
        QTest::newRow("other level 0") << false << 0 << QString() << false;
        QTest::newRow("other level 1")
            << false << 1 << "Some options will only take effect after reconnecting the device." << false;
        QTest::newRow("other level 2")
            << false << 2 << "Some options will only take effect after reconnecting the device." << false;
    }
    void saveFlow()
    {
        QFETCH(bool, rev3);
        QFETCH(int, level);
        QFETCH(QString, notice);
        QFETCH(bool, reboot);
        auto pDevice = rev3 ? m_pRev3 : m_pOther;
        Select(rev3 ? kRowRev3 : kRowOther);
        ClearTranscripts();
        Change(level);
        QVERIFY(Bar()->GetSaveButton()->isEnabled());
        m_pBoxes->Queue({Answer::Ok});
        Bar()->GetSaveButton()->click();
        QVERIFY(WaitForWrites());
        if (notice.isEmpty())
        {
            QVERIFY(m_pBoxes->m_seen.isEmpty());
        }
        else
        {
            QCOMPARE(m_pBoxes->m_seen.size(), 1);
            QCOMPARE(m_pBoxes->m_seen.at(0).strText, notice);
            QCOMPARE(m_pBoxes->m_seen.at(0).nHeight, 240);
        }
        QCOMPARE(OptionCodes(pDevice), QList<int>{KTCAP_OPTIONS_SAVE});
        const auto reconfig = Sets(pDevice, KTCAP_HID_POST_RECONFIG);
        if (reboot)
        {
            // The save comes first, then the restart request: mode 0 after 1500 ms.
            QCOMPARE(reconfig.size(), size_t(1));
            PostReconfig request;
            QVERIFY(request.Decode(reconfig.at(0).data(), reconfig.at(0).size()));
            QCOMPARE(request.u16DelayMs, uint16_t(1500));
            QCOMPARE(request.u8Mode, KTCAP_POST_RECONFIG_MODE_REBOOT);
            const QList<int> ids = SetIds(pDevice);
            QVERIFY(ids.lastIndexOf(KTCAP_HID_OPTIONS) < ids.lastIndexOf(KTCAP_HID_POST_RECONFIG));
            QVERIFY(pDevice->IsRebootPending());
            QVERIFY(!m_pWindow->GetPropertyPage()->GetInfoPage()->AreTimersActive());
        }
        else
        {
            QVERIFY(reconfig.empty());
        }
        QVERIFY(!Bar()->GetSaveButton()->isEnabled());
        QVERIFY(!g_presenter.HasUnsavedChanges());
        if (reboot)
        {
            // The restarted device comes back as a new arrival, last in the list, and is
            // the current device again.
            pDevice->CompletePendingReboot();
            WaitSettled();
            QCOMPARE(Title()->GetDeviceMenu()->actions().last()->text(), kRowRev3);
            QTRY_COMPARE_WITH_TIMEOUT(CurrentSerial(), QStringLiteral("SN-H4"), 5000);
            QCOMPARE(Title()->GetDeviceLabel()->text(), kRowRev3);
        }
    }

    void rejectedNoticeSavesNothing()
    {
        Change(1);
        m_pBoxes->Queue({Answer::Escape});
        Bar()->GetSaveButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(m_pBoxes->m_seen.size(), 1);
        QVERIFY(OptionCodes(m_pRev3).isEmpty());
        QVERIFY(Bar()->GetSaveButton()->isEnabled());
        QVERIFY(g_presenter.HasUnsavedChanges());
    }

    void failedSaveIsReportedAndKeepsTheChanges()
    {
        Change(1);
        m_pRev3->FailNext(KTCAP_HID_OPTIONS, 1, HidError::GeneralFailure);
        m_pBoxes->Queue({Answer::Ok, Answer::Ok});
        Bar()->GetSaveButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(m_pBoxes->m_seen.size(), 2);
        QCOMPARE(m_pBoxes->m_seen.at(1).strObjectName, QStringLiteral("msgbox_shell_failure"));
        QVERIFY(Sets(m_pRev3, KTCAP_HID_POST_RECONFIG).empty());
        QVERIFY(Bar()->GetSaveButton()->isEnabled());
        QVERIFY(g_presenter.HasUnsavedChanges());
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reconnect);
    }

    void failedRebootIsReportedAndTheDeviceIsFollowedAgain()
    {
        Change(2);
        m_pRev3->FailNext(KTCAP_HID_POST_RECONFIG, 1, HidError::GeneralFailure);
        m_pBoxes->Queue({Answer::Ok, Answer::Ok});
        const uint64_t nPolls = g_presenter.GetNotifyPollCount();
        Bar()->GetSaveButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(m_pBoxes->m_seen.size(), 2);
        QCOMPARE(m_pBoxes->m_seen.at(1).strObjectName, QStringLiteral("msgbox_shell_failure"));
        QCOMPARE(OptionCodes(m_pRev3), QList<int>{KTCAP_OPTIONS_SAVE});
        QVERIFY(!m_pRev3->IsRebootPending());
        QVERIFY(m_pWindow->GetPropertyPage()->GetInfoPage()->AreTimersActive());
        QTRY_VERIFY_WITH_TIMEOUT(g_presenter.GetNotifyPollCount() > nPolls + 2, 5000);
    }

    void shortCustomNameRefusesTheSave()
    {
        DeviceName name;
        name.u8Mode = KTCAP_DEVICE_NAME_CUSTOM;
        name.strName = "A";
        std::vector<uint8_t> payload(KTCAP_LEN_DEVICE_NAME, 0);
        QVERIFY(name.Encode(payload.data(), payload.size()));
        m_pRev3->SetSetting(SimFramegateDevice::SettingsCopy::Current, KTCAP_HID_DEVICE_NAME, payload);
        Change(0);
        m_pBoxes->Queue({Answer::Ok});
        Bar()->GetSaveButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(m_pBoxes->m_seen.size(), 1);
        QCOMPARE(m_pBoxes->m_seen.at(0).strText,
                 QStringLiteral("The device name does not meet the requirements!"));
        QVERIFY(OptionCodes(m_pRev3).isEmpty());
        QVERIFY(g_presenter.HasUnsavedChanges());
        name.strName = "AB";
        QVERIFY(name.Encode(payload.data(), payload.size()));
        m_pRev3->SetSetting(SimFramegateDevice::SettingsCopy::Current, KTCAP_HID_DEVICE_NAME, payload);
        Bar()->GetSaveButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(OptionCodes(m_pRev3), QList<int>{KTCAP_OPTIONS_SAVE});
    }

    void customNameModeWithoutNameTextSaves()
    {
        // A product that keeps only the name mode has no name text to check:
        // its custom mode must not block every save.
        auto pOld = m_pBackend->AddDevice("H2-old", "SN-OLD");
        QVERIFY(pOld);
        WaitSettled();
        Select(QStringLiteral("Framegate H2 (SN-OLD)"));
        QVERIFY(!g_productFirmware.IsNewProduct());
        pOld->SetSetting(SimFramegateDevice::SettingsCopy::Current, KTCAP_HID_DEVICE_NAME,
                         std::vector<uint8_t>{KTCAP_DEVICE_NAME_CUSTOM});
        pOld->ClearTranscript();
        m_pBoxes->Clear();
        Change(0);
        Bar()->GetSaveButton()->click();
        QVERIFY(WaitForWrites());
        QVERIFY(m_pBoxes->m_seen.isEmpty());
        QCOMPARE(OptionCodes(pOld), QList<int>{KTCAP_OPTIONS_SAVE});
        QVERIFY(!g_presenter.HasUnsavedChanges());

        Select(kRowRev3);
        QVERIFY(m_pBackend->Remove("SN-OLD"));
        WaitSettled();
    }

    void resetFlow_data()
    {
        QTest::addColumn<bool>("rev3");
        QTest::addColumn<int>("levelBefore");
        QTest::newRow("Rev3, nothing changed") << true << 0;
        QTest::newRow("Rev3, level 1") << true << 1;
        QTest::newRow("other product") << false << 2;
    }
    void resetFlow()
    {
        QFETCH(bool, rev3);
        QFETCH(int, levelBefore);
        auto pDevice = rev3 ? m_pRev3 : m_pOther;
        Select(rev3 ? kRowRev3 : kRowOther);
        ClearTranscripts();
        if (levelBefore > 0)
            Change(levelBefore);

        // Declined: nothing is sent.
        m_pBoxes->Queue({Answer::Cancel});
        Bar()->GetDefaultButton()->click();
        QVERIFY(WaitForWrites());
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
        QCOMPARE(m_pBoxes->m_seen.size(), 1);
        const SeenBox confirm = m_pBoxes->m_seen.at(0);
        QCOMPARE(confirm.strText,
                 QStringLiteral("This operation will use default settings.") + QString(37, QLatin1Char(' ')) +
                     QStringLiteral("Some options will only take effect after reconnecting the device.") +
                     QString(21, QLatin1Char(' ')) +
                     QStringLiteral("Do you want to continue this operation?"));
        QVERIFY(confirm.strText.endsWith(QString(21, QLatin1Char(' ')) +
                                         QStringLiteral("Do you want to continue this operation?")));
        QCOMPARE(confirm.nHeight, 260);
        QVERIFY(OptionCodes(pDevice).isEmpty());

        // Confirmed: defaults, then save; a Rev3 device restarts whatever the level was.
        m_pBoxes->Queue({Answer::Ok});
        Bar()->GetDefaultButton()->click();
        QVERIFY(WaitForWrites());
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
        const QList<int> expected{KTCAP_OPTIONS_RESET_DEFAULT, KTCAP_OPTIONS_SAVE};
        QCOMPARE(OptionCodes(pDevice), expected);
        QCOMPARE(Sets(pDevice, KTCAP_HID_POST_RECONFIG).size(), size_t(rev3 ? 1 : 0));
        QVERIFY(!g_presenter.HasUnsavedChanges());
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reinstall);
        QVERIFY(!Bar()->GetSaveButton()->isEnabled());
        if (rev3)
        {
            pDevice->CompletePendingReboot();
            WaitSettled();
        }
    }

    // The reset question is one text for the translator: in Chinese it reads as
    // the translation wrote it, with none of the English layout's blanks.
    void resetQuestionInChinese()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/Trans/trans_zh")));
        qApp->installTranslator(&translator);
        m_pBoxes->Queue({Answer::Cancel});
        Bar()->GetDefaultButton()->click();
        QVERIFY(WaitForWrites());
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
        qApp->removeTranslator(&translator);
        QCOMPARE(m_pBoxes->m_seen.size(), 1);
        const QString strText = m_pBoxes->m_seen.at(0).strText;
        QVERIFY2(strText.startsWith(QStringLiteral("此操作将使用默认设置。")), qPrintable(strText));
        QVERIFY2(strText.endsWith(QStringLiteral("是否继续此操作？")), qPrintable(strText));
        QVERIFY2(!strText.contains(QLatin1Char(' ')), qPrintable(strText));
    }

    void failedResetChangesNothing()
    {
        Change(1);
        m_pRev3->FailNext(KTCAP_HID_OPTIONS, 1, HidError::GeneralFailure);
        m_pBoxes->Queue({Answer::Ok, Answer::Ok});
        Bar()->GetDefaultButton()->click();
        QVERIFY(WaitForWrites());
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
        QCOMPARE(m_pBoxes->m_seen.size(), 2);
        QCOMPARE(m_pBoxes->m_seen.at(1).strObjectName, QStringLiteral("msgbox_shell_failure"));
        QVERIFY(OptionCodes(m_pRev3).isEmpty()); // no save after a failed reset
        QVERIFY(Sets(m_pRev3, KTCAP_HID_POST_RECONFIG).empty());
        QVERIFY(g_presenter.HasUnsavedChanges());
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reconnect);
    }

    void reportFileOfTheCurrentDevice()
    {
        QTemporaryDir dir;
        QString strProposed;
        const QString strPath = dir.filePath(QStringLiteral("report.htm"));
        m_pWindow->m_fnAskReportPath = [&](const QString& strDefault)
        {
            strProposed = strDefault;
            return strPath;
        };
        Bar()->GetReportButton()->click();
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
        m_pWindow->m_fnAskReportPath = nullptr;
        QCOMPARE(strProposed, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                  QStringLiteral("/Framegate H4 (SN-H4).htm"));
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString strText = QString::fromUtf8(file.readAll());
        QVERIFY(strText.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(strText.contains(QStringLiteral("<td>SN-H4</td>")));
        QVERIFY(strText.contains(QStringLiteral("<li><a href=\"#Info\" class=\"focus\">Info</a></li>")));
        QVERIFY(strText.contains(QStringLiteral("<p>Top</p>")));
        QVERIFY(strText.endsWith(QStringLiteral("</html>\r\n")));
    }

    void cancelledReportWritesNothing()
    {
        bool bAsked = false;
        m_pWindow->m_fnAskReportPath = [&](const QString&)
        {
            bAsked = true;
            return QString();
        };
        Bar()->GetReportButton()->click();
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
        m_pWindow->m_fnAskReportPath = nullptr;
        QVERIFY(bAsked);
        QVERIFY(m_pBoxes->m_seen.isEmpty());
    }

    void failedReportIsReported()
    {
        QTemporaryDir dir;
        m_pWindow->m_fnAskReportPath = [&](const QString&)
        { return dir.filePath(QStringLiteral("missing/report.htm")); };
        m_pBoxes->Queue({Answer::Ok});
        Bar()->GetReportButton()->click();
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
        m_pWindow->m_fnAskReportPath = nullptr;
        QCOMPARE(m_pBoxes->m_seen.size(), 1);
        QCOMPARE(m_pBoxes->m_seen.at(0).strObjectName, QStringLiteral("msgbox_shell_failure"));
    }

    // A pipe or a folder chosen as the report file is refused before anything opens or
    // replaces it, with the failure notice, and the window keeps answering.
    void reportToAPipeOrFolderIsRefused_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("pipe") << true;
        QTest::newRow("folder") << false;
    }
    void reportToAPipeOrFolderIsRefused()
    {
        QFETCH(bool, pipe);
        QTemporaryDir dir;
        std::unique_ptr<NamedPipe> pPipe;
        QString strPath = dir.filePath(QStringLiteral("report.htm"));
        if (pipe)
        {
            pPipe = std::make_unique<NamedPipe>(strPath);
            QVERIFY(pPipe->IsMade());
        }
        else
            QVERIFY(QDir().mkpath(strPath));
        m_pWindow->m_fnAskReportPath = [&](const QString&) { return strPath; };
        m_pBoxes->Queue({Answer::Ok});
        WindowWatchdog watchdog;
        Bar()->GetReportButton()->click();
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
        m_pWindow->m_fnAskReportPath = nullptr;
        watchdog.Stop();
        QVERIFY2(watchdog.LongestWait() < std::chrono::milliseconds(2000),
                 qPrintable(QStringLiteral("the window waited %1 ms").arg(watchdog.LongestWait().count())));
        QCOMPARE(m_pBoxes->m_seen.size(), 1);
        QCOMPARE(m_pBoxes->m_seen.at(0).strObjectName, QStringLiteral("msgbox_shell_failure"));
        if (pPipe)
        {
            QVERIFY(pPipe->IsStillPipe());
            QVERIFY(!pPipe->WasOpened());
        }
        else
            QVERIFY(QFileInfo(strPath).isDir());
    }

    void deviceStringsAreEscapedAndSanitised()
    {
        SimModel model;
        QVERIFY(SimModel::FromName("H2", model));
        model.strProductName = "<b>X</b> & Y/..";
        auto pOdd = m_pBackend->AddDevice(model, "../S<1>");
        QTRY_COMPARE_WITH_TIMEOUT(Title()->GetDeviceMenu()->actions().size(), 3, 5000);
        // The arrival notice shows the name as written, not as markup.
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::text().contains(
                                     QStringLiteral("New device available(&lt;b&gt;X&lt;/b&gt; &amp; Y/..)")),
                                 5000);
        QVERIFY(!QToolTip::text().contains(QStringLiteral("<b>X")));
        const QString strRow = QStringLiteral("<b>X</b> & Y/.. (../S<1>)");
        // A '&' in a menu text is doubled so it shows and makes no shortcut.
        QAction* pAction = RowAction(QStringLiteral("<b>X</b> && Y/.. (../S<1>)"));
        QVERIFY(pAction);
        Title()->OnSelectMenuItem(pAction);
        QVERIFY(WaitForWrites());
        QCOMPARE(Title()->GetDeviceLabel()->text(), strRow);
        QCOMPARE(Title()->GetDeviceLabel()->textFormat(), Qt::PlainText);

        QTemporaryDir dir;
        QString strProposed;
        m_pWindow->m_fnAskReportPath = [&](const QString& strDefault)
        {
            strProposed = strDefault;
            return dir.filePath(QStringLiteral("odd.htm"));
        };
        Bar()->GetReportButton()->click();
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
        m_pWindow->m_fnAskReportPath = nullptr;
        const QString strDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(QFileInfo(strProposed).absolutePath(), QFileInfo(strDocuments).absoluteFilePath());
        QCOMPARE(QFileInfo(strProposed).fileName(), QStringLiteral("_b_X__b_ & Y_.. (_S_1_).htm"));
        QFile file(dir.filePath(QStringLiteral("odd.htm")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString strText = QString::fromUtf8(file.readAll());
        QVERIFY(strText.contains(QStringLiteral("<td>&lt;b&gt;X&lt;/b&gt; &amp; Y/..</td>")));
        QVERIFY(!strText.contains(QStringLiteral("<b>X</b>")));

        QVERIFY(m_pBackend->Remove("../S<1>"));
        WaitSettled();
        QCOMPARE(Title()->GetDeviceMenu()->actions().size(), 2);
    }

    // A device naming itself with a line end, a forged log line and ESC sequences (in its
    // name, serial and firmware name): what the window logs as it comes, is chosen and goes
    // carries none of it raw, and no line starts with the forged text.
    void deviceTextIsLoggedEscaped()
    {
        LogCapture log;
        SimModel model;
        QVERIFY(SimModel::FromName("H2", model));
        model.strProductName = "H2\n2026-01-01 00:00:00.000 [E] FORGED: damaged\x1b]0;owned\x07";
        model.strFirmwareName = "fw\r\n2026-01-01 FORGED\x1b[2J";
        const std::string strSerial = "S\n2026-01\x1b[2J";
        // It comes alone, so the window makes it current and names it; then the others come back.
        QVERIFY(m_pBackend->Unplug("SN-H2"));
        QVERIFY(m_pBackend->Unplug("SN-H4"));
        QTRY_VERIFY_WITH_TIMEOUT(Title()->GetDeviceLabel()->text().isEmpty(), 5000);
        QVERIFY(m_pBackend->AddDevice(model, strSerial));
        QTRY_VERIFY_WITH_TIMEOUT(Title()->GetDeviceLabel()->text().contains(QStringLiteral("FORGED")), 5000);
        QVERIFY(m_pBackend->Replug("SN-H4"));
        QVERIFY(m_pBackend->Replug("SN-H2"));
        QTRY_COMPARE_WITH_TIMEOUT(Title()->GetDeviceMenu()->actions().size(), 3, 5000);
        QVERIFY(m_pBackend->Remove(strSerial));
        QTRY_COMPARE_WITH_TIMEOUT(Title()->GetDeviceMenu()->actions().size(), 2, 5000);
        WaitSettled();
        // The window's own entries over several lines keep their lines; the device's text is
        // in them escaped.
        QVERIFY(log.Lines().join('\n').contains(QStringLiteral("FirmwareName = fw")));
        const QString strUnsafe = log.FirstUnsafeEntry(QString(), QStringLiteral("2026-01"));
        QVERIFY2(strUnsafe.isEmpty(), qPrintable(strUnsafe.toUtf8().toPercentEncoding(" :|()")));
    }

    void lostCurrentDeviceWithChanges()
    {
        Select(kRowOther);
        Change(1);
        m_pBoxes->Clear();
        m_pBoxes->Queue({Answer::Ok});
        QVERIFY(m_pBackend->Unplug("SN-H2"));
        QTRY_COMPARE_WITH_TIMEOUT(m_pBoxes->m_seen.size(), 1, 5000);
        QCOMPARE(m_pBoxes->m_seen.at(0).strText,
                 QStringLiteral("Couldn't detect the device. The changes will be lost."));
        QCOMPARE(m_pBoxes->m_seen.at(0).strObjectName, QStringLiteral("msgbox_device_lost"));
        QTRY_COMPARE_WITH_TIMEOUT(Title()->GetDeviceLabel()->text(), kRowRev3, 5000);
        QCOMPARE(CurrentSerial(), QStringLiteral("SN-H4"));
        QVERIFY(!g_presenter.HasUnsavedChanges());
        QCOMPARE(Title()->GetDeviceMenu()->actions().size(), 1);

        // Plugged in again it is only announced: the current device stays.
        QToolTip::hideText();
        QVERIFY(m_pBackend->Replug("SN-H2"));
        QTRY_COMPARE_WITH_TIMEOUT(Title()->GetDeviceMenu()->actions().size(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(
            QToolTip::text().contains(QStringLiteral("New device available(Framegate H2)")), 5000);
        QCOMPARE(CurrentSerial(), QStringLiteral("SN-H4"));
        QVERIFY(RowAction(kRowRev3)->isChecked());
        QCOMPARE(m_pBoxes->m_seen.size(), 1);
    }

    // The arrival notice stays on one line, however the tool tip would wrap
    // a rich text.
    void newDeviceNoticeIsOneLine()
    {
        QToolTip::hideText();
        QVERIFY(m_pBackend->Unplug("SN-H2"));
        WaitSettled();
        QVERIFY(m_pBackend->Replug("SN-H2"));
        QTRY_VERIFY_WITH_TIMEOUT(
            QToolTip::text().contains(QStringLiteral("New device available(Framegate H2)")), 5000);
        QLabel* pTip = nullptr;
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (pWidget->inherits("QTipLabel") && pWidget->isVisible())
                pTip = qobject_cast<QLabel*>(pWidget);
        QVERIFY(pTip);
        const QMargins margins = pTip->contentsMargins();
        const int nTextHeight = pTip->height() - margins.top() - margins.bottom();
        QVERIFY2(nTextHeight < 2 * pTip->fontMetrics().lineSpacing(),
                 qPrintable(QStringLiteral("%1 px for one line of %2 px")
                                .arg(nTextHeight)
                                .arg(pTip->fontMetrics().lineSpacing())));
        QToolTip::hideText();
        WaitSettled();
    }

    void lostCurrentDeviceWithChangesBringsTheHiddenWindowUp()
    {
        Select(kRowOther);
        Change(1);
        m_pWindow->hide();
        m_pBoxes->Clear();
        m_pBoxes->Queue({Answer::Ok});
        QVERIFY(m_pBackend->Unplug("SN-H2"));
        QTRY_COMPARE_WITH_TIMEOUT(m_pBoxes->m_seen.size(), 1, 5000);
        QCOMPARE(m_pBoxes->m_seen.at(0).strObjectName, QStringLiteral("msgbox_device_lost"));
        QVERIFY(m_pWindow->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(Title()->GetDeviceLabel()->text(), kRowRev3, 5000);
        QVERIFY(m_pBackend->Replug("SN-H2"));
        WaitSettled();
    }

    // The product-dependent parts of the pages adapt to the new current device
    // inside the switch and before the pages reload, with the device lock free: no
    // signal goes out while it is held.
    void switchAdaptsThePagesBeforeTheReload()
    {
        QStringList order;
        auto lockHeld = []()
        {
            // Another thread cannot take the lock while the switch holds it.
            return std::async(std::launch::async,
                              []()
                              {
                                  if (!g_presenter.GetLock().try_lock())
                                      return true;
                                  g_presenter.GetLock().unlock();
                                  return false;
                              })
                .get();
        };
        const auto adapt = connect(Title(), &TitleBar::updateUIByProduct, this,
                                   [&]()
                                   {
                                       order << QStringLiteral("adapt ") + CurrentSerial() +
                                                    (lockHeld() ? QStringLiteral(" locked") : QString());
                                   });
        const auto reload = connect(Title(), &TitleBar::reloadAllTabPages, this,
                                    [&]() { order << QStringLiteral("reload ") + CurrentSerial(); });
        Title()->OnSelectMenuItem(RowAction(kRowOther));
        QVERIFY(WaitForWrites());
        disconnect(adapt);
        disconnect(reload);
        QCOMPARE(order, (QStringList{"adapt SN-H2", "reload SN-H2"}));
    }

    void pageSignalsReachTheMainWindow()
    {
        AllPropertyPage* pPages = m_pWindow->GetPropertyPage();
        emit pPages->sigUpgradeStatus(1);
        QVERIFY(!m_pWindow->GetTrayMenu()->isEnabled());
        emit pPages->sigUpgradeStatus(2);
        QVERIFY(m_pWindow->GetTrayMenu()->isEnabled());
    }

    // The HDMI page goes disabled while one of its controls has the keyboard focus (the
    // input is no longer HDMI): the focus stays with the pages, on the container's tabs,
    // and neither the title bar, the settings bar nor nothing takes it.
    void aPageDisabledUnderTheFocusKeepsItInTheContainer_data()
    {
        QTest::addColumn<int>("control");
        QTest::newRow("AutoEDID box") << 0;
        QTest::newRow("EDID Default button") << 1;
        QTest::newRow("InfoFrame tab") << 2;
        QTest::newRow("Limited pixel clock box") << 3;
    }
    void aPageDisabledUnderTheFocusKeepsItInTheContainer()
    {
        QFETCH(int, control);
        Select(kRowRev3);
        m_pWindow->showNormal();
        QApplication::setActiveWindow(m_pWindow.get());
        QVERIFY(QTest::qWaitForWindowActive(m_pWindow.get()));
        AllPropertyPage* pPages = m_pWindow->GetPropertyPage();
        auto* pHdmi = pPages->GetHdmiPage();
        QVERIFY(pHdmi);
        pPages->GetTabWidget()->setCurrentWidget(pHdmi);
        QWidget* pControl = nullptr;
        switch (control)
        {
        case 0:
            pControl = pHdmi->GetAutoEdidBox()->GetCheckBox();
            break;
        case 1:
            pControl = pHdmi->GetEdidInputWidget()->GetDefaultButton();
            break;
        case 2:
            pControl = pHdmi->GetInfoFrameStack()->GetTabButton(3);
            break;
        default:
            pControl = pHdmi->GetLimitedPixelClockBox()->GetCheckBox();
            break;
        }
        pControl->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), pControl);

        emit pPages->GetInputPage()->inputVideoChanged(false);
        QCoreApplication::processEvents();
        QVERIFY(!pHdmi->isEnabled());
        QWidget* pFocus = QApplication::focusWidget();
        QVERIFY(pFocus);
        QVERIFY2(pPages->isAncestorOf(pFocus), pFocus->metaObject()->className());
        QVERIFY(pFocus->isEnabled() && pFocus->isVisible());
        QCOMPARE(pPages->GetTabWidget()->currentWidget(), static_cast<QWidget*>(pHdmi));

        emit pPages->GetInputPage()->inputVideoChanged(true);
        QVERIFY(pHdmi->isEnabled());
        pPages->GetTabWidget()->setCurrentIndex(0);
    }

    void lastDeviceGoneShowsTheEmptyState()
    {
        QVERIFY(m_pBackend->Unplug("SN-H2"));
        QVERIFY(m_pBackend->Unplug("SN-H4"));
        QTRY_VERIFY_WITH_TIMEOUT(Title()->GetDeviceLabel()->text().isEmpty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_pWindow->GetPropertyPage()->GetTabWidget()->isEnabled(), 5000);
        QVERIFY(!Title()->GetCenterWidget()->isVisible());
        QTabWidget* pTabs = m_pWindow->GetPropertyPage()->GetTabWidget();
        QCOMPARE(pTabs->count(), 1);
        QCOMPARE(pTabs->tabText(0), QStringLiteral("Info"));
        QTRY_VERIFY_WITH_TIMEOUT(!Bar()->GetReportButton()->isEnabled(), 5000);
        QVERIFY(!Bar()->GetDefaultButton()->isEnabled());
        QVERIFY(!Bar()->GetSaveButton()->isEnabled());
        // No device: no report is proposed.
        bool bAsked = false;
        m_pWindow->m_fnAskReportPath = [&](const QString&)
        {
            bAsked = true;
            return QString();
        };
        m_pWindow->OnExportBtnClicked();
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
        m_pWindow->m_fnAskReportPath = nullptr;
        QVERIFY(!bAsked);

        QVERIFY(m_pBackend->Replug("SN-H4"));
        QVERIFY(m_pBackend->Replug("SN-H2"));
        QTRY_COMPARE_WITH_TIMEOUT(Title()->GetDeviceMenu()->actions().size(), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(Title()->GetDeviceLabel()->text(), kRowRev3, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(Bar()->GetReportButton()->isEnabled(), 5000);
    }

    void closeWithoutTrayHostMinimises()
    {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a tray host is present");
        m_pWindow->showNormal();
        QVERIFY(!m_pWindow->close()); // a plain close never ends the program
        QVERIFY(m_pWindow->isVisible());
        QVERIFY(m_pWindow->isMinimized());
        m_pWindow->showNormal();
    }

    // Where no tray shows the program's menu (stock GNOME, a bare X server, the
    // offscreen platform here), the title bar opens it: right click on the bar
    // or the menu key there, and a click on the logo. About, Exit and the
    // options stay reachable.
    void trayMenuFromTheTitleBar_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("right click on the device name") << "right click";
        QTest::newRow("menu key on the device name") << "menu key";
        QTest::newRow("click on the logo") << "logo";
    }
    void trayMenuFromTheTitleBar()
    {
        QFETCH(QString, how);
        m_pWindow->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
        QMenu* pMenu = m_pWindow->GetTrayMenu();
        QVERIFY(!pMenu->isVisible());
        QWidget* pLogo = nullptr;
        for (QLabel* pLabel : Title()->findChildren<QLabel*>())
            if (pLabel->styleSheet().contains(QStringLiteral(":/Widget/logo")))
                pLogo = pLabel;
        QVERIFY(pLogo);
        QPoint expected;
        if (how == QLatin1String("logo"))
        {
            QTest::mouseClick(pLogo, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
            expected = pLogo->mapToGlobal(QPoint(0, pLogo->height()));
        }
        else
        {
            QWidget* pTarget = how == QLatin1String("menu key")
                                   ? Title()->GetCenterWidget()
                                   : static_cast<QWidget*>(Title()->GetDeviceLabel());
            const QPoint local(5, 5);
            expected = pTarget->mapToGlobal(local);
            QContextMenuEvent event(how == QLatin1String("menu key") ? QContextMenuEvent::Keyboard
                                                                     : QContextMenuEvent::Mouse,
                                    local, expected);
            QApplication::sendEvent(pTarget, &event);
        }
        QTRY_VERIFY(pMenu->isVisible());
        QCOMPARE(pMenu->pos(), expected);

        // A row clicked in it does what it does in the tray: the balloon option flips.
        RegistrySettings& settings = m_pWindow->GetSettings();
        const int nBefore = settings.m_nAcceptMessage;
        CustomActionWidget* pRow = m_pWindow->GetTrayRows().at(2);
        QCOMPARE(pRow->GetText(), QStringLiteral("Accept prompt message"));
        QTest::mouseClick(pRow, Qt::LeftButton, Qt::NoModifier, pRow->rect().center());
        QTRY_VERIFY(!pMenu->isVisible());
        QCOMPARE(settings.m_nAcceptMessage, nBefore ? 0 : 1);
        m_pWindow->OnSetAcceptMessage();
        QCOMPARE(settings.m_nAcceptMessage, nBefore);
    }

    // Dragging the window by its logo moves it and opens no menu.
    void dragByTheLogoOpensNoMenu()
    {
        m_pWindow->showNormal();
        QWidget* pLogo = nullptr;
        for (QLabel* pLabel : Title()->findChildren<QLabel*>())
            if (pLabel->styleSheet().contains(QStringLiteral(":/Widget/logo")))
                pLogo = pLabel;
        QVERIFY(pLogo);
        const QPoint start(10, 5);
        QTest::mousePress(pLogo, Qt::LeftButton, Qt::NoModifier, start);
        QMouseEvent move(QEvent::MouseMove, start + QPoint(40, 0), pLogo->mapToGlobal(start + QPoint(40, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pLogo, &move);
        QTest::mouseRelease(pLogo, Qt::LeftButton, Qt::NoModifier, start + QPoint(40, 0));
        QCoreApplication::processEvents();
        QVERIFY(!m_pWindow->GetTrayMenu()->isVisible());
    }

    // The device menu opens from a click on the device's name as from its arrow; a drag
    // over the name moves the window and opens nothing.
    void deviceMenuFromTheNameAndTheArrow_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("drag");
        QTest::addColumn<bool>("opens");
        QTest::newRow("click on the arrow") << "arrow" << false << true;
        QTest::newRow("click on the name") << "name" << false << true;
        QTest::newRow("drag over the name") << "name" << true << false;
    }
    void deviceMenuFromTheNameAndTheArrow()
    {
        QFETCH(QString, where);
        QFETCH(bool, drag);
        QFETCH(bool, opens);
        m_pWindow->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
        QMenu* pMenu = Title()->GetDeviceMenu();
        QVERIFY(!pMenu->actions().isEmpty());
        QWidget* pTarget = Title()->GetDeviceLabel();
        if (where == QLatin1String("arrow"))
            for (QPushButton* pButton : Title()->GetCenterWidget()->findChildren<QPushButton*>())
                pTarget = pButton;
        QVERIFY(pTarget->isVisible());
        bool bShown = false;
        QTimer closer;
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, pMenu,
                [&]()
                {
                    if (!pMenu->isVisible())
                        return;
                    bShown = true;
                    pMenu->close();
                });
        closer.start();
        const QPoint start(5, 5);
        const QPoint end = drag ? start + QPoint(40, 0) : start;
        QTest::mousePress(pTarget, Qt::LeftButton, Qt::NoModifier, start);
        if (drag)
        {
            QMouseEvent move(QEvent::MouseMove, end, pTarget->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(pTarget, &move);
        }
        QTest::mouseRelease(pTarget, Qt::LeftButton, Qt::NoModifier, end);
        QTest::qWait(50);
        closer.stop();
        QCOMPARE(bShown, opens);
        QVERIFY(!pMenu->isVisible());
    }

    void exitRefusedWhileFirmwareIsWritten()
    {
        g_presenter.SetUpgrading(true);
        m_pWindow->OnExitClicked();
        QVERIFY(WaitForWrites());
        g_presenter.SetUpgrading(false);
        QVERIFY(m_pWindow->isVisible());
        QVERIFY(!m_pWindow->IsExitMarked());
    }

    void exitQuestion_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("height");
        QTest::newRow("level 0") << 0 << "Are you sure to discard these changes?" << 240;
        QTest::newRow("level 1") << 1
                                 << "Are you sure to discard these changes? If you clicked \"No\" and some "
                                    "options will only take effect after reconnecting the device."
                                 << 260;
        // There is no driver to uninstall: level 2 asks as level 1 does.
        QTest::newRow("level 2") << 2
                                 << "Are you sure to discard these changes? If you clicked \"No\" and some "
                                    "options will only take effect after reconnecting the device."
                                 << 260;
    }
    void exitQuestion()
    {
        QFETCH(int, level);
        QFETCH(QString, text);
        QFETCH(int, height);
        m_pWindow->showNormal();
        Change(level);
        m_pBoxes->Queue({Answer::Escape});
        m_pWindow->OnExitClicked();
        QVERIFY(WaitForWrites());
        QCOMPARE(m_pBoxes->m_seen.size(), 1);
        QCOMPARE(m_pBoxes->m_seen.at(0).strText, text);
        QCOMPARE(m_pBoxes->m_seen.at(0).nWidth, 420);
        QCOMPARE(m_pBoxes->m_seen.at(0).nHeight, height);
        // Escape: the program goes on, and the exit mark stays for the run.
        QVERIFY(m_pWindow->isVisible());
        QVERIFY(m_pWindow->IsExitMarked());
        QVERIFY(OptionCodes(m_pRev3).isEmpty());
        QVERIFY(g_presenter.HasUnsavedChanges());
        // So a later close request (Alt+F4 through the window manager) is an
        // exit again: it asks again.
        m_pBoxes->Queue({Answer::Escape});
        m_pWindow->close();
        QVERIFY(WaitForWrites());
        QCOMPARE(m_pBoxes->m_seen.size(), 2);
        QCOMPARE(m_pBoxes->m_seen.at(1).strText, text);
        QVERIFY(m_pWindow->isVisible());
        QVERIFY(!m_pWindow->isMinimized());
        QVERIFY(g_presenter.HasUnsavedChanges());
    }

    void failedSaveAtExitKeepsTheProgram()
    {
        Change(2);
        m_pRev3->FailNext(KTCAP_HID_OPTIONS, 1, HidError::GeneralFailure);
        m_pBoxes->Queue({Answer::Cancel, Answer::Ok});
        m_pWindow->OnExitClicked();
        QVERIFY(WaitForWrites());
        QCOMPARE(m_pBoxes->m_seen.size(), 2);
        QCOMPARE(m_pBoxes->m_seen.at(1).strObjectName, QStringLiteral("msgbox_shell_failure"));
        QVERIFY(m_pWindow->isVisible());
        QVERIFY(g_presenter.HasUnsavedChanges());
    }

    void aboutBox()
    {
        QTemporaryDir dir;
        const QString strIni = dir.filePath(QStringLiteral("FramegateUtility.ini"));
        QCOMPARE(AboutDialog::WebAddress(strIni), AboutDialog::WebAddress(QString()));
        QFile ini(strIni);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[SETTINGS]\nLanguage=Chinese\n");
        ini.close();
        const QString strRegional = AboutDialog::WebAddress(strIni);
        QVERIFY(strRegional != AboutDialog::WebAddress(QString()));
        QFile lower(dir.filePath(QStringLiteral("lower.ini")));
        QVERIFY(lower.open(QIODevice::WriteOnly));
        lower.write("[SETTINGS]\nLanguage=chinese\n");
        lower.close();
        QCOMPARE(AboutDialog::WebAddress(lower.fileName()), AboutDialog::WebAddress(QString()));

        AboutDialog about(m_pWindow.get());
        QCOMPARE(about.size(), QSize(420, 300));
        QCOMPARE(about.GetVersionLabel()->text(),
                 QStringLiteral("Kestrine Framegate Utility V") + QLatin1String(FG_VERSION_STRING));
        QVERIFY(about.GetCopyrightLabel()->text().contains(
            QStringLiteral("-") + QDate::currentDate().toString(QStringLiteral("yyyy")) + QLatin1Char(' ')));
        QVERIFY(!about.GetLinkLabel()->openExternalLinks());
        // Return closes the box as Escape does.
        QTimer::singleShot(0, &about, [&about]() { QTest::keyClick(&about, Qt::Key_Return); });
        QCOMPARE(about.exec(), 0);
    }

    void oneAboutBoxAtATime()
    {
        int nAbout = 0;
        int nAboutWhileOpen = -1;
        QTimer::singleShot(50, m_pWindow.get(),
                           [&]()
                           {
                               nAbout = m_pWindow->findChildren<AboutDialog*>().size();
                               // A second "About" while the box is open does nothing.
                               m_pWindow->OnShowAboutDialog();
                               nAboutWhileOpen = m_pWindow->findChildren<AboutDialog*>().size();
                               if (auto* pAbout = m_pWindow->findChild<AboutDialog*>())
                                   pAbout->reject();
                           });
        m_pWindow->OnShowAboutDialog();
        QCOMPARE(nAbout, 1);
        QCOMPARE(nAboutWhileOpen, 1);
        QCOMPARE(m_pWindow->findChildren<AboutDialog*>().size(), 0);

        // Not while a message box of the program is open either.
        int nAboutOverBox = -1;
        m_pBoxes->Queue({Answer::Cancel});
        QTimer::singleShot(0, m_pWindow.get(),
                           [&]()
                           {
                               QTimer::singleShot(0, m_pWindow.get(),
                                                  [&]()
                                                  {
                                                      m_pWindow->OnShowAboutDialog();
                                                      nAboutOverBox =
                                                          m_pWindow->findChildren<AboutDialog*>().size();
                                                  });
                           });
        Bar()->GetDefaultButton()->click();
        QVERIFY(WaitForWrites());
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
        QCOMPARE(nAboutOverBox, 0);
    }

    void onlyWebLinksAreOpened_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("open");
        QTest::newRow("https") << "https://www.kestrine.example/" << true;
        QTest::newRow("http") << "http://www.kestrine.example/help" << true;
        QTest::newRow("upper case scheme") << "HTTPS://www.kestrine.example/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "smb://host/share" << false;
        QTest::newRow("no host") << "http:///x" << false;
        QTest::newRow("relative") << "www.kestrine.example" << false;
    }
    void onlyWebLinksAreOpened()
    {
        QFETCH(QString, link);
        QFETCH(bool, open);
        QCOMPARE(AboutDialog::IsWebLink(QUrl(link, QUrl::StrictMode)), open);
    }

    void chineseTranslationCoversTheShell()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/Trans/trans_zh")));
        QCOMPARE(translator.translate("SettingsBar", "Save to Device"), QStringLiteral("保存到设备"));
        QCOMPARE(translator.translate("TitleBar", "Couldn't detect the device. The changes will be lost."),
                 QStringLiteral("无法检测到设备，更改将会丢失。"));
        QCOMPARE(translator.translate("FramegateUtility", "Exit"), QStringLiteral("退出"));
        QVERIFY(!translator.translate("ShellMessages", "The report could not be saved.").isEmpty());
    }

    void trayMenuRowsAndOptions()
    {
        QList<CustomActionWidget*> rows = m_pWindow->GetTrayRows();
        QStringList texts;
        for (CustomActionWidget* pRow : rows)
            texts << pRow->GetText();
        // Without an update service there is no "Check for updates..." row.
        QCOMPARE(texts,
                 (QStringList{"Open main window", "Boot to run", "Accept prompt message", "About", "Exit"}));
        QCOMPARE(m_pWindow->GetTrayMenu()->width(), 220);
        QCOMPARE(m_pWindow->GetTrayIcon()->toolTip(), QStringLiteral("Kestrine Framegate Utility"));

        // Accept prompt message on a clean profile, off by the balloon click, saved as 0.
        RegistrySettings& settings = m_pWindow->GetSettings();
        QCOMPARE(settings.m_nAcceptMessage, 1);
        QVERIFY(rows.at(2)->m_bChecked);
        m_pWindow->OnMessageClicked();
        QCOMPARE(settings.m_nAcceptMessage, 0);
        QVERIFY(!rows.at(2)->m_bChecked);
        QVERIFY(settings.SaveSettings());
        QSettings raw(QStringLiteral("Kestrine"), QStringLiteral("Framegate Utility V3.0"));
        QCOMPARE(raw.value(QStringLiteral("AcceptMessage")).toInt(), 0);
        m_pWindow->OnSetAcceptMessage();
        QCOMPARE(settings.m_nAcceptMessage, 1);
        QVERIFY(rows.at(2)->m_bChecked);

        // Boot to run writes the autostart entry; the mark follows when the menu opens.
        QVERIFY(!rows.at(1)->m_bChecked);
        m_pWindow->OnSetAutoRun();
        QCOMPARE(settings.m_nAutoRun, 1);
        QVERIFY(QFileInfo::exists(settings.AutoStartFilePath()));
        QVERIFY(!rows.at(1)->m_bChecked);
        m_pWindow->OnActivedSysTrayIcon(QSystemTrayIcon::Context);
        QVERIFY(rows.at(1)->m_bChecked);
        m_pWindow->OnSetAutoRun();
        QCOMPARE(settings.m_nAutoRun, 0);
        QVERIFY(!QFileInfo::exists(settings.AutoStartFilePath()));
    }

    void failedBootToRunIsReported()
    {
        RegistrySettings& settings = m_pWindow->GetSettings();
        const QString strDir = QFileInfo(settings.AutoStartFilePath()).absolutePath();
        QDir(strDir).removeRecursively();
        QFile blocker(strDir);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_pBoxes->Queue({Answer::Ok});
        m_pWindow->OnSetAutoRun();
        QFile::remove(strDir);
        QCOMPARE(m_pBoxes->m_seen.size(), 1);
        QCOMPARE(m_pBoxes->m_seen.at(0).strObjectName, QStringLiteral("msgbox_shell_failure"));
        QCOMPARE(settings.m_nAutoRun, 0);
    }

    void tabMovesAlongTheSettingsBarToTheTitleBar()
    {
        m_pWindow->showNormal();
        QApplication::setActiveWindow(m_pWindow.get());
        QVERIFY(QTest::qWaitForWindowActive(m_pWindow.get()));
        Change(0);
        QPushButton* pSave = Bar()->GetSaveButton();
        QVERIFY(pSave->isEnabled());
        QCOMPARE(Bar()->GetFirstEnabledButton(), pSave);
        Bar()->GetReportButton()->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Bar()->GetReportButton()));
        QTest::keyClick(Bar()->GetReportButton(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Bar()->GetDefaultButton()));
        QTest::keyClick(Bar()->GetDefaultButton(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pSave));
        // From the first enabled button on to the title bar's device name.
        QTest::keyClick(pSave, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Title()->GetCenterWidget());
        QVERIFY(FocusState::IsKeyboardFocus());
        // Disabling the focused first button hands the focus to the title bar.
        pSave->setFocus(Qt::OtherFocusReason);
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        QVERIFY(!pSave->isEnabled());
        QCOMPARE(QApplication::focusWidget(), Title()->GetCenterWidget());
    }

    // The device name's focus border (the title bar's style sheet) is painted:
    // keyboard focus on the title bar can be seen.
    void deviceNameShowsKeyboardFocus()
    {
        m_pWindow->showNormal();
        QWidget* pCenter = Title()->GetCenterWidget();
        QVERIFY(pCenter->isVisible());
        const int nAdded = focusborder::FocusPixels(m_pWindow.get(), pCenter, Bar()->GetReportButton(),
                                                    QColor(27, 157, 255));
        const int nPerimeter = 2 * (pCenter->width() + pCenter->height());
        QVERIFY2(nAdded >= nPerimeter / 2, qPrintable(QStringLiteral("%1 focus pixels added").arg(nAdded)));
    }

    void escapeHidesWhenNoDialogIsOpen()
    {
        m_pWindow->showNormal();
        QTest::keyClick(Title()->GetCenterWidget(), Qt::Key_Escape);
        QVERIFY(m_pWindow->isMinimized() || !m_pWindow->isVisible());
        m_pWindow->OnShowMainWindow();
        QVERIFY(m_pWindow->isVisible());
        QVERIFY(!m_pWindow->isMinimized());
    }

    void dragByTheTitleBar_data()
    {
        QTest::addColumn<int>("pressY");
        QTest::addColumn<bool>("moves");
        // The grip is the title bar's area moved 6 pixels down.
        QTest::newRow("3 px below the top edge") << 3 << false;
        QTest::newRow("6 px below the top edge") << 6 << true;
        QTest::newRow("3 px below the title bar") << 43 << true;
        QTest::newRow("7 px below the title bar") << 47 << false;
    }
    void dragByTheTitleBar()
    {
        QFETCH(int, pressY);
        QFETCH(bool, moves);
        m_pWindow->showNormal();
        m_pWindow->move(100, 100);
        QTRY_COMPARE(m_pWindow->pos(), QPoint(100, 100));
        const QPoint start = m_pWindow->mapToGlobal(QPoint(300, pressY));
        auto send =
            [this](QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons buttons)
        {
            QMouseEvent event(type, m_pWindow->mapFromGlobal(global), global, button, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(m_pWindow.get(), &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, start + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();
        QCOMPARE(m_pWindow->pos(), moves ? QPoint(130, 120) : QPoint(100, 100));
    }

    void firmwareWriteDisablesTheTrayMenu()
    {
        m_pWindow->OnUpgradeFirmwareStatus(1);
        QVERIFY(!m_pWindow->GetTrayMenu()->isEnabled());
        m_pWindow->OnUpgradeFirmwareStatus(7); // not a status of the page: ignored
        QVERIFY(!m_pWindow->GetTrayMenu()->isEnabled());
        m_pWindow->OnUpgradeFirmwareStatus(2);
        QVERIFY(m_pWindow->GetTrayMenu()->isEnabled());
    }

    void escapeInAnotherWindowLeavesTheMainWindow()
    {
        m_pWindow->showNormal();
        QWidget other; // a window of its own, as a file dialog is
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QTest::keyClick(&other, Qt::Key_Escape);
        QVERIFY(m_pWindow->isVisible());
        QVERIFY(!m_pWindow->isMinimized());
    }

    // Last: the window really closes.
    void exitWithChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("code");
        QTest::newRow("No keeps: save") << int(Answer::Cancel) << int(KTCAP_OPTIONS_SAVE);
        QTest::newRow("Yes discards: reload") << int(Answer::Ok) << int(KTCAP_OPTIONS_RELOAD);
    }
    void exitWithChanges()
    {
        QFETCH(int, answer);
        QFETCH(int, code);
        m_pWindow->showNormal();
        Change(2);
        m_pBoxes->Queue({static_cast<Answer>(answer)});
        m_pWindow->OnExitClicked();
        QVERIFY(WaitForWrites());
        QCOMPARE(m_pBoxes->m_seen.size(), 1);
        QCOMPARE(OptionCodes(m_pRev3), QList<int>{code});
        QVERIFY(Sets(m_pRev3, KTCAP_HID_POST_RECONFIG).empty()); // no restart on the way out
        QVERIFY(!m_pWindow->isVisible());
    }

    void exitWithoutChangesEndsAtOnce()
    {
        m_pWindow->showNormal();
        m_pWindow->OnExitClicked();
        QVERIFY(WaitForWrites());
        QVERIFY(m_pBoxes->m_seen.isEmpty());
        QVERIFY(!m_pWindow->isVisible());
    }

    // The device the program asked to restart: Reset to Defaults and a save at the Rev3
    // level restart it, and after a firmware write the Info page's row asks the window
    // to wait for it (the write itself is the update tests'). Meanwhile the window keeps
    // its name, greys its pages and makes no other device current, not even one that
    // arrives; back, it is current again, its pages read from it anew. A device re-plugged
    // unasked, or one the user left for another meanwhile, is an arrival like any other.
    void restartedDeviceStaysCurrent_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("Reset to Defaults") << "reset" << kRowRev3;
        QTest::newRow("save at the Rev3 level") << "save" << kRowRev3;
        QTest::newRow("firmware update") << "firmware" << kRowRev3;
        QTest::newRow("re-plugged, not asked") << "replug" << kRowOther;
        QTest::newRow("another device chosen meanwhile") << "choose" << kRowOther;
    }
    void restartedDeviceStaysCurrent()
    {
        QFETCH(QString, how);
        QFETCH(QString, shownAfter);
        Select(kRowRev3);
        AllPropertyPage* pPages = m_pWindow->GetPropertyPage();
        const bool bFlipShown = pPages->GetVideoPage()->GetControls().pFlip->IsChecked();
        ClearTranscripts();
        const bool bAsked = how != QLatin1String("replug");
        if (how == QLatin1String("reset"))
        {
            m_pBoxes->Queue({Answer::Ok});
            Bar()->GetDefaultButton()->click();
            QVERIFY(WaitForWrites());
            QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
        }
        else if (how == QLatin1String("save"))
        {
            Change(1);
            m_pBoxes->Queue({Answer::Ok});
            Bar()->GetSaveButton()->click();
            QVERIFY(WaitForWrites());
        }
        else
        {
            if (bAsked)
            {
                // What the Info page's row does when the write has succeeded.
                CKTAutoLock lock(g_presenter.GetLock());
                DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
                QVERIFY(pEntry);
                pEntry->bFirmwareUpdated = true;
                g_presenter.ExpectRestart(*pEntry);
            }
            QVERIFY(m_pBackend->Unplug("SN-H4"));
        }
        const bool bRebooted = how == QLatin1String("reset") || how == QLatin1String("save");
        QCOMPARE(Sets(m_pRev3, KTCAP_HID_POST_RECONFIG).size(), size_t(bRebooted ? 1 : 0));

        // Away: the device leaves the list.
        QTRY_COMPARE_WITH_TIMEOUT(g_presenter.GetDeviceCount(), 1, 10000);
        WaitSettled();
        if (bAsked)
        {
            QVERIFY(g_presenter.IsRestartAwaited());
            QCOMPARE(g_presenter.GetCurrentIndex(), -1);
            QCOMPARE(Title()->GetDeviceLabel()->text(), kRowRev3);
            QVERIFY(!pPages->GetTabWidget()->isEnabled());
            QVERIFY(!RowAction(kRowOther)->isChecked());
            // Another device arriving meanwhile does not take its place.
            QVERIFY(m_pBackend->Unplug("SN-H2"));
            QTRY_COMPARE_WITH_TIMEOUT(g_presenter.GetDeviceCount(), 0, 5000);
            QVERIFY(m_pBackend->Replug("SN-H2"));
            QTRY_COMPARE_WITH_TIMEOUT(g_presenter.GetDeviceCount(), 1, 5000);
            WaitSettled();
            QCOMPARE(g_presenter.GetCurrentIndex(), -1);
            QCOMPARE(Title()->GetDeviceLabel()->text(), kRowRev3);
            QVERIFY(!pPages->GetTabWidget()->isEnabled());
            if (how == QLatin1String("choose"))
                Select(kRowOther);
        }
        else
        {
            QTRY_COMPARE_WITH_TIMEOUT(Title()->GetDeviceLabel()->text(), kRowOther, 5000);
        }
        QCOMPARE(CurrentSerial(), how == QLatin1String("replug") || how == QLatin1String("choose")
                                      ? QStringLiteral("SN-H2")
                                      : QString());

        // Changed at the device meanwhile, as a restart may bring.
        VideoProcessSettings settings;
        std::vector<uint8_t> payload =
            m_pRev3->Setting(SimSettingsCopy::Stored, KTCAP_HID_VIDEO_PROCESS_SETTINGS);
        QVERIFY(settings.Decode(payload.data(), payload.size()));
        settings.u32Flags = bFlipShown ? (settings.u32Flags & ~KTCAP_VIDEO_PROCESS_FLIP)
                                       : (settings.u32Flags | KTCAP_VIDEO_PROCESS_FLIP);
        QVERIFY(settings.Encode(payload.data(), payload.size()));
        m_pRev3->SetSetting(SimSettingsCopy::Stored, KTCAP_HID_VIDEO_PROCESS_SETTINGS, payload);

        // Back, on a new path.
        if (bRebooted)
            m_pRev3->CompletePendingReboot();
        else
            QVERIFY(m_pBackend->Replug("SN-H4"));
        QTRY_COMPARE_WITH_TIMEOUT(g_presenter.GetDeviceCount(), 2, 10000);
        WaitSettled();
        QTRY_COMPARE_WITH_TIMEOUT(Title()->GetDeviceLabel()->text(), shownAfter, 5000);
        QVERIFY(RowAction(shownAfter)->isChecked());
        const QString strSerial = shownAfter == kRowRev3 ? QStringLiteral("SN-H4") : QStringLiteral("SN-H2");
        QCOMPARE(CurrentSerial(), strSerial);
        QVERIFY(!g_presenter.IsRestartAwaited());
        QVERIFY(pPages->GetTabWidget()->isEnabled());
        QCOMPARE(pPages->GetTabWidget()->currentIndex(), 0); // Info
        QTRY_COMPARE_WITH_TIMEOUT(pPages->GetInfoPage()->SerialText(), strSerial, 5000);
        if (shownAfter == kRowRev3)
            QTRY_COMPARE_WITH_TIMEOUT(pPages->GetVideoPage()->GetControls().pFlip->IsChecked(), !bFlipShown,
                                      5000);
        QVERIFY(!g_presenter.HasUnsavedChanges());
        // Only the questions the user answered: nothing about a lost device.
        for (const SeenBox& box : m_pBoxes->m_seen)
            QVERIFY2(box.strObjectName != QStringLiteral("msgbox_device_lost"), qPrintable(box.strText));
        // The device that is back is a new entry: no mark of the update it had.
        CKTAutoLock lock(g_presenter.GetLock());
        for (int i = 0; i < g_presenter.GetDeviceCount(); ++i)
            QVERIFY(!g_presenter.GetDeviceEntry(i)->bFirmwareUpdated);
    }

    // A program update handed to the system: a package the hand-off refuses keeps the
    // program open with a notice naming the package and goes to no opener; a package of the
    // download folder goes to the opener (its folder, for a package that is no .deb); while
    // the opener does not report success (a failure status, still running after 10 s) the
    // program stays and names where the package is kept; only a success tells the user
    // what comes next and closes the program. Last of all: the window ends here.
    void updateHandOffTellsThenCloses()
    {
        m_pWindow->showNormal();
        QVERIFY(m_pWindow->isVisible());
        auto write = [](const QString& strPath)
        {
            QFile file(strPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\ntouch \"$0.ran\"\n");
            file.close();
            QFile::setPermissions(strPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        QTemporaryDir elsewhere;
        const QString strOutside = elsewhere.filePath(QStringLiteral("installer"));
        write(strOutside);
        const QString strFolder = CInstallerHandOff::DownloadFolder();
        const QString strPackage = strFolder + QStringLiteral("/installer-of-the-test");
        write(strPackage);
        m_pBoxes->Clear();
        struct Case
        {
            QString strPath;
            int nExitStatus;
            QString strNotice;
        };
        const Case cases[] = {
            {strOutside, 0,
             QStringLiteral("The installer could not be started. The new version is kept at %1; "
                            "you can install it with \"sudo apt install %1\".")
                 .arg(strOutside)},
            {strPackage, 3,
             QStringLiteral("The installer could not be started. The new version is kept at %1; "
                            "you can install it with \"sudo apt install %1\".")
                 .arg(strPackage)},
            {strPackage, FakeOpener::kNeverEnds,
             QStringLiteral("The installer has not confirmed that it took the package. The new version is "
                            "kept at %1.")
                 .arg(strPackage)},
        };
        int nBoxes = 0;
        for (const Case& c : cases)
        {
            FakeOpener opener(c.nExitStatus);
            m_pBoxes->Queue({Answer::Ok});
            QVERIFY(m_pWindow->StartInstaller(c.strPath));
            QTRY_COMPARE_WITH_TIMEOUT(m_pBoxes->m_seen.size(), nBoxes + 1, 30000);
            QCOMPARE(m_pBoxes->m_seen.at(nBoxes).strObjectName, QStringLiteral("msgbox_shell_failure"));
            QCOMPARE(m_pBoxes->m_seen.at(nBoxes).strText, c.strNotice);
            ++nBoxes;
            QVERIFY(m_pWindow->isVisible());
            QVERIFY(QFileInfo(c.strPath).isFile());
            QCOMPARE(opener.Record(),
                     c.strPath == strOutside ? QString() : QFileInfo(strFolder).absoluteFilePath() + '\n');
        }

        FakeOpener opener;
        m_pBoxes->Queue({Answer::Ok});
        QVERIFY(m_pWindow->StartInstaller(strPackage));
        QTRY_COMPARE_WITH_TIMEOUT(m_pBoxes->m_seen.size(), nBoxes + 1, 30000);
        QCOMPARE(m_pBoxes->m_seen.at(nBoxes).strObjectName, QStringLiteral("msgbox_shell_notice"));
        QVERIFY2(m_pBoxes->m_seen.at(nBoxes).strText.contains(
                     strPackage + QStringLiteral(", in the folder that is now open")),
                 qPrintable(m_pBoxes->m_seen.at(nBoxes).strText));
        QCOMPARE(opener.Record(), QFileInfo(strFolder).absoluteFilePath() + QLatin1Char('\n'));
        QTRY_VERIFY_WITH_TIMEOUT(!m_pWindow->isVisible(), 10000);
        QVERIFY(!QFileInfo::exists(strPackage + QStringLiteral(".ran")));
        QFile::remove(strPackage);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
