// The device turns slow in the middle of a write: from the k-th exchange of a Flip
// click, a Save and a Reset to Defaults on, every answer comes 1.5 s late (past the
// 1 s the program waits), for every k the action makes. Whatever k, no message says a
// write failed or that nothing was changed when the device did carry it out; a change
// the device may hold stays unsaved (Save enabled, Exit asks) after it answers again;
// while it does not answer the page shows only what it said before; and once it
// answers the page shows what it holds.

#include "tests/shell/shellfixture.h"
#include "tests/support/pagereads.h"

#include "core/cktautolock.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "pages/allpropertypage.h"
#include "pages/wtabpagevideo.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_report_options.h"
#include "shell/settingsbar.h"
#include "widgets/focusstate.h"
#include "widgets/mainwindowpointer.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/wcheckbox.h"

#include <QTabWidget>
#include <QTest>

#include <chrono>

namespace
{
constexpr uint32_t kLateMs = 1500; // past the program's 1 s wait for an answer

enum class Action
{
    Flip,
    Save,
    Reset,
};

// What a message that reports a failure says, in any of the shell's and pages' texts.
bool SaysFailed(const QString& strText)
{
    return strText.contains(QStringLiteral("could not")) ||
           strText.contains(QStringLiteral("Nothing was changed")) ||
           strText.contains(QStringLiteral("failed"));
}
} // namespace
Q_DECLARE_METATYPE(Action)

class TestLateWrites : public QObject
{
    Q_OBJECT

    std::shared_ptr<SimHidBackend> m_pBackend;
    std::shared_ptr<SimFramegateDevice> m_pSim;
    std::unique_ptr<FramegateUtility> m_pWindow;
    BoxWatcher* m_pBoxes = nullptr;

    SettingsBar* Bar() { return m_pWindow->GetSettingsBar(); }
    const WTabPageVideo::Controls& Video()
    {
        return m_pWindow->GetPropertyPage()->GetVideoPage()->GetControls();
    }

    std::shared_ptr<FramegateDevice> Current()
    {
        CKTAutoLock lock(g_presenter.GetLock());
        return g_presenter.GetCurrentDevice();
    }

    bool Flip(SimSettingsCopy copy)
    {
        VideoProcessSettings settings;
        const std::vector<uint8_t> kept = m_pSim->Setting(copy, KTCAP_HID_VIDEO_PROCESS_SETTINGS);
        return settings.Decode(kept.data(), kept.size()) && settings.IsFlipped();
    }

    void SetFlip(SimSettingsCopy copy, bool bOn)
    {
        VideoProcessSettings settings;
        const std::vector<uint8_t> kept = m_pSim->Setting(copy, KTCAP_HID_VIDEO_PROCESS_SETTINGS);
        QVERIFY(settings.Decode(kept.data(), kept.size()));
        settings.u32Flags = bOn ? (settings.u32Flags | KTCAP_VIDEO_PROCESS_FLIP)
                                : (settings.u32Flags & ~KTCAP_VIDEO_PROCESS_FLIP);
        std::vector<uint8_t> payload(VideoProcessSettings::LENGTH, 0);
        settings.Encode(payload.data(), payload.size());
        m_pSim->SetSetting(copy, KTCAP_HID_VIDEO_PROCESS_SETTINGS, payload);
    }

    // The place (from 1) in the device's transcript of the first write of report id that
    // it carried out, late ones included; 0 when none landed.
    int Landed(uint8_t u8Id, int nOption = -1)
    {
        const auto frames = m_pSim->Transcript();
        for (size_t i = 0; i < frames.size(); ++i)
        {
            const SimFrameRecord& frame = frames[i];
            if (frame.direction == SimFrameDirection::Set && frame.id == u8Id &&
                frame.result == HidError::None &&
                (nOption < 0 || (frame.bytes.size() > 1 && frame.bytes[1] == uint8_t(nOption))))
                return int(i) + 1;
        }
        return 0;
    }

    void Answering()
    {
        m_pSim->SetLateAnswers(0);
        QTRY_VERIFY_WITH_TIMEOUT(Current() && !Current()->IsNotAnswering(), 20000);
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
    }

    // The device answers at once, holds flip off now and in its flash, nothing unsaved.
    void Fresh(Action action)
    {
        Answering();
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 10000);
        SetFlip(SimSettingsCopy::Current, false);
        SetFlip(SimSettingsCopy::Stored, false);
        SetFlip(SimSettingsCopy::Factory, false);
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        m_pWindow->OnReloadAllTabPages();
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
        QVERIFY(!Video().pFlip->IsChecked());
        if (action == Action::Save || action == Action::Reset)
        {
            // A change of the user's, in use and not stored.
            QTest::mouseClick(Video().pFlip->GetCheckBox(), Qt::LeftButton);
            QVERIFY(WaitForWrites());
            QVERIFY(Flip(SimSettingsCopy::Current));
            QVERIFY(g_presenter.HasUnsavedChanges());
        }
        m_pBoxes->Clear();
        m_pSim->ClearTranscript();
    }

    void Do(Action action)
    {
        switch (action)
        {
        case Action::Flip:
            QTest::mouseClick(Video().pFlip->GetCheckBox(), Qt::LeftButton);
            break;
        case Action::Save:
            Bar()->GetSaveButton()->click();
            break;
        case Action::Reset:
            m_pBoxes->Queue({Answer::Ok});
            Bar()->GetDefaultButton()->click();
            break;
        }
    }

    // The exchanges the action makes up to its last write, and the one after it.
    int ExchangesOf(Action action)
    {
        Fresh(action);
        Do(action);
        [&] { QVERIFY(WaitForWrites()); }();
        int nLastSet = 0;
        const auto frames = m_pSim->Transcript();
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i].direction == SimFrameDirection::Set)
                nLastSet = int(i) + 1;
        return std::min<int>(nLastSet + 1, int(frames.size()));
    }

private slots:
    void initTestCase()
    {
        m_pBackend = std::make_shared<SimHidBackend>();
        // A product that asks no restart after a Reset: what follows a write is the page's
        // reads alone.
        m_pSim = m_pBackend->AddDevice("H2", "SN-H2");
        QVERIFY(m_pSim);
        PlatformServices services;
        services.pHidBackend = m_pBackend;
        // The passes ask a marked device whether it answers; no notification polls, so
        // the exchanges counted are the action's own.
        services.deviceListInterval = std::chrono::milliseconds(50);
        services.notifyInterval = std::chrono::hours(1);
        g_presenter.SetPlatform(services);
        QVERIFY(g_presenter.Init());
        m_pWindow = std::make_unique<FramegateUtility>();
        g_pMainWindow = m_pWindow.get();
        FocusState::SetMainWidget(m_pWindow.get());
        m_pWindow->show();
        m_pBoxes = new BoxWatcher();
        QTRY_VERIFY_WITH_TIMEOUT(Current() != nullptr, 5000);
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
        // The Video page is the one looked at: the Info page's timers read nothing.
        m_pWindow->GetPropertyPage()->GetTabWidget()->setCurrentWidget(
            m_pWindow->GetPropertyPage()->GetVideoPage());
        QVERIFY(WaitForPageReads(*m_pWindow->GetPropertyPage()));
    }

    void cleanupTestCase()
    {
        m_pSim->SetLateAnswers(0);
        g_presenter.StopEnumDeviceThread();
        g_pMainWindow = nullptr;
        FocusState::SetMainWidget(nullptr);
        m_pWindow.reset();
        delete m_pBoxes;
    }

    void lateFromEveryExchange_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("Flip click") << Action::Flip;
        QTest::newRow("Save to Device") << Action::Save;
        QTest::newRow("Reset to Defaults") << Action::Reset;
    }

    void lateFromEveryExchange()
    {
        QFETCH(Action, action);
        const int nExchanges = ExchangesOf(action);
        QVERIFY2(nExchanges >= 2, qPrintable(QString::number(nExchanges)));
        for (int k = 1; k <= nExchanges; ++k)
        {
            const QByteArray what = QByteArray("late from exchange ") + QByteArray::number(k);
            Fresh(action);
            m_pSim->SetLateFrom(uint32_t(k), kLateMs);
            Do(action);
            QVERIFY2(WaitForWrites(30000), what.constData());
            const std::shared_ptr<FramegateDevice> pDevice = Current();
            const bool bMarked = pDevice && pDevice->IsNotAnswering();
            // While it does not answer, the page keeps what the device said last.
            if (bMarked && action == Action::Flip)
                QVERIFY2(!Video().pFlip->IsChecked(), what.constData());
            Answering();

            bool bLanded = false;
            bool bSaved = false; // the change is in the device's flash, confirmed
            switch (action)
            {
            case Action::Flip:
                bLanded = Landed(KTCAP_HID_VIDEO_PROCESS_SETTINGS) > 0;
                QCOMPARE(Flip(SimSettingsCopy::Current), bLanded);
                break;
            case Action::Save:
                bLanded = Landed(KTCAP_HID_OPTIONS, KTCAP_OPTIONS_SAVE) > 0;
                QCOMPARE(Flip(SimSettingsCopy::Stored), bLanded);
                // Answered in time: before the exchange from which the device was late.
                bSaved = bLanded && Landed(KTCAP_HID_OPTIONS, KTCAP_OPTIONS_SAVE) < k;
                break;
            case Action::Reset:
                bLanded = Landed(KTCAP_HID_OPTIONS, KTCAP_OPTIONS_RESET_DEFAULT) > 0;
                QCOMPARE(Flip(SimSettingsCopy::Current), !bLanded);
                bSaved = bLanded && Landed(KTCAP_HID_OPTIONS, KTCAP_OPTIONS_SAVE) > 0 &&
                         Landed(KTCAP_HID_OPTIONS, KTCAP_OPTIONS_SAVE) < k;
                break;
            }
            for (const SeenBox& box : m_pBoxes->m_seen)
                if (bLanded)
                    QVERIFY2(!SaysFailed(box.strText), qPrintable(what + ": " + box.strText));
            // What the device may hold and has not stored stays the user's to save.
            const bool bUnsaved = action == Action::Flip ? bLanded : !bSaved;
            QVERIFY2(g_presenter.HasUnsavedChanges() == bUnsaved, what.constData());
            QVERIFY2(Bar()->GetSaveButton()->isEnabled() == bUnsaved, what.constData());
            if (action == Action::Reset && bLanded && !bSaved)
                QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reinstall);
            // Once it answers, the page shows what it holds, and takes changes again.
            QTRY_VERIFY2_WITH_TIMEOUT(Video().pFlip->IsChecked() == Flip(SimSettingsCopy::Current),
                                      what.constData(), 10000);
            QTRY_VERIFY2_WITH_TIMEOUT(Video().pFlip->isEnabled(), what.constData(), 10000);
        }
    }
};

QTEST_MAIN(TestLateWrites)
#include "test_late_writes.moc"
