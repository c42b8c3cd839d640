// The Timing page against a simulated device with analog inputs: what the analog
// condition enables, what the AUTO controls write (and what loading never writes), the
// phase range the device takes, the hold of a reload while an aspect-ratio spin box is
// pressed, the sampling-phase notice, and the report section.
#include "tests/support/guithreadwaits.h"
#include "tests/support/pagerig.h"

#include "core/framegatepresenter.h"
#include "editors/qadjusttimingwidget.h"
#include "pages/wtabpagetiming.h"
#include "protocol/kt_report_timing.h"
#include "widgets/qcolorpiecewidget.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrapperspinbox.h"
#include "widgets/qwrapperstack.h"
#include "widgets/wcheckbox.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace
{
// Video input source codes of the simulated D2.
constexpr uint32_t kInputHdmi = 1u << 8;
constexpr uint32_t kInputVga = 2u << 8;
constexpr uint32_t kInputComponent = 8u << 8;

// Counts the Get frames for one report in the device's transcript. The cases count
// KTCAP_HID_CUSTOM_TIMINGS this way as a mark of a full reload, since the sampling-phase notice
// refreshes the AUTO controls without fetching that report.
int ReadsOf(const SimFramegateDevice& device, uint8_t id)
{
    int n = 0;
    for (const SimFrameRecord& frame : device.Transcript())
        n += frame.direction == SimFrameDirection::Get && frame.id == id ? 1 : 0;
    return n;
}
} // namespace

// One page and one D2 serve all the cases, and init() brings them back to a known start: VGA with
// a signal, both AUTO switches off and phase 12. A case then changes the device directly with
// UseInput() or SetByte(), or acts as the user with Click(), Press() or Enter(). The result is
// judged from three sides: the controls, the value the device holds (Byte()) and the writes it
// received (ByteWrites()). The transcript is cleared after the reload in init(), so an empty
// ByteWrites() means that the case has sent nothing.
class TestPageTiming : public QObject
{
    Q_OBJECT

    PageRig m_rig;
    std::shared_ptr<SimFramegateDevice> m_pDevice;
    // Built once the rig has a current device, and released in cleanupTestCase() while the rig and
    // the device still exist.
    std::unique_ptr<WTabPageTiming> m_pPage;

    // The device switches to an input, with a signal or without.
    void UseInput(uint32_t u32Source, bool bSignal = true)
    {
        m_pDevice->SetVideoInputSource(u32Source);
        if (bSignal)
            m_pDevice->SetVideoSignal(SimFramegateDevice::VideoSignal());
        else
            m_pDevice->SetNoSignal();
    }
    // The input-specific status as the device reports it now.
    InputSpecificStatus Status()
    {
        InputSpecificStatus status;
        // The exchange runs under the presenter's lock, which keeps it apart from other users of
        // the current device that take the same lock.
        CKTAutoLock lock(g_presenter.GetLock());
        // A failed read leaves the status as constructed, so a caller that needs measured values
        // checks them first, as report() does with the active width and the frame duration.
        if (!g_presenter.GetCurrentDevice()->ReadReport(KTCAP_HID_INPUT_SPECIFIC_STATUS, status))
            qWarning("the input-specific status could not be read");
        return status;
    }
    void SetByte(uint8_t id, uint8_t u8Value)
    {
        // Goes straight into the device's current settings and not through the page;
        // loadingOnlyReads() relies on this not showing up in ByteWrites().
        m_pDevice->SetSetting(SimSettingsCopy::Current, id, {u8Value});
    }
    uint8_t Byte(uint8_t id) const
    {
        const auto p = m_pDevice->Setting(SimSettingsCopy::Current, id);
        // 0xEE stands for a setting with no bytes. A zero would pass for a real value, for example
        // for phase 0 in phaseRange().
        return p.empty() ? 0xEE : p[0];
    }
    // A click or a value as the user gives it, and the writes it sends back from the device.
    static void Click(QWrapperCheckBox* pBox)
    {
        QTest::mouseClick(pBox->GetCheckBox(), Qt::LeftButton);
        // The write may still be under way when the click returns, so the helper waits before a
        // case compares what the device holds. A failed QVERIFY ends this helper and marks the
        // test as failed, but the calling case runs on.
        QVERIFY(WaitForWrites());
    }
    static void Press(QPushButton* pButton)
    {
        QTest::mouseClick(pButton, Qt::LeftButton);
        QVERIFY(WaitForWrites());
    }
    static void Enter(QSpinBox* pSpin, int nValue)
    {
        // QSpinBox signals a change when the value differs from the present one, so entering the
        // value already shown causes no write.
        pSpin->setValue(nValue);
        QVERIFY(WaitForWrites());
    }
    // The writes since the last clear, as id and value.
    QList<QPair<int, int>> ByteWrites() const
    {
        QList<QPair<int, int>> writes;
        // The value is the second byte of the frame. A frame too short to have one gives -1, which
        // no expected list contains.
        for (const SimFrameRecord& frame : Writes(*m_pDevice))
            writes << qMakePair(int(frame.id), frame.bytes.size() > 1 ? int(frame.bytes[1]) : -1);
        return writes;
    }

private slots:
    void initTestCase()
    {
        m_pDevice = m_rig.Add("D2", "SN-D2");
        QVERIFY(m_rig.Start());
        // The device is made current before the page is built, and the page is shown because the
        // mouse clicks and focus checks need visible controls.
        m_rig.MakeCurrent(0);
        m_pPage = std::make_unique<WTabPageTiming>();
        m_pPage->resize(760, 620);
        m_pPage->show();
    }
    void cleanupTestCase() { m_pPage.reset(); }

    void init()
    {
        UseInput(kInputVga);
        SetByte(KTCAP_HID_AUTO_SAMPLING_PHASE, 0);
        SetByte(KTCAP_HID_AUTO_H_ALIGN, 0);
        // The cases expect this 12 to come back when a change of the phase is refused or not
        // written.
        SetByte(KTCAP_HID_SAMPLING_PHASE, 12);
        m_pPage->ReloadPage(0, false);
        // Cleared after the reload, so that its reads do not count in ReadsOf() during the case.
        m_pDevice->ClearTranscript();
        g_presenter.SetChangeLevel(ChangeLevel::Immediate);
    }

    // Analog takes two things together: an analog source and a signal on it. HDMI fails on the
    // first, VGA without a signal on the second.
    void analogCondition_data()
    {
        QTest::addColumn<uint>("source");
        QTest::addColumn<bool>("signal");
        QTest::addColumn<bool>("analog");
        QTest::newRow("VGA") << uint(kInputVga) << true << true;
        QTest::newRow("component") << uint(kInputComponent) << true << true;
        QTest::newRow("HDMI") << uint(kInputHdmi) << true << false;
        QTest::newRow("VGA without a signal") << uint(kInputVga) << false << false;
    }
    void analogCondition()
    {
        QFETCH(uint, source);
        QFETCH(bool, signal);
        QFETCH(bool, analog);
        UseInput(source, signal);
        // The device's own status is checked first, so that a wrong simulation can be told apart
        // from a wrong page.
        QCOMPARE(Status().IsAnalogTiming(), analog);
        m_pDevice->ClearTranscript();
        // Moved off the first view on purpose: the reload has to bring the stack back to index 0
        // in all four rows, whether the input is analog or not.
        m_pPage->GetTimingStack()->SetCurrentIndex(2);
        m_pPage->ReloadPage(0, false);
        QCOMPARE(m_pPage->GetAutoPhaseBox()->isEnabled(), analog);
        QCOMPARE(m_pPage->GetAutoHAlignBox()->isEnabled(), analog);
        QCOMPARE(m_pPage->GetPhaseSpinBox()->isEnabled(), analog);
        QCOMPARE(m_pPage->GetAutoAdjustButton()->isEnabled(), analog);
        QCOMPARE(m_pPage->GetTimingStack()->isEnabled(), analog);
        QCOMPARE(m_pPage->GetTimingStack()->GetCurrentIndex(), 0);
        QCOMPARE(m_pPage->GetAutoPanel()->GetTitleLabel()->styleSheet(),
                 QColorPieceWidget::TitleStyleText(analog ? QColor(236, 236, 236) : QColor(128, 128, 128)));
        const QString strHtml = m_pPage->GetReportHtml();
        // Without an analog signal each value row of the report reads Disable: 3 rows under AUTO,
        // 8 under Adjust Timing, 1 for the custom timings and 1 for the custom resolutions, which
        // makes 13. The full set of rows is spelled out in report().
        QCOMPARE(strHtml.count(QStringLiteral("<td>Disable</td>")), analog ? 0 : 13);
        QVERIFY(ByteWrites().isEmpty());
    }

    // Loading shows the device's phase and never writes it back.
    void loadingOnlyReads()
    {
        // 23 differs from the 12 that init() loaded, so the spin box really changes during the
        // reload. That change has to stay inside the page, or a mere load would send the phase
        // back to the device.
        SetByte(KTCAP_HID_SAMPLING_PHASE, 23);
        SetByte(KTCAP_HID_AUTO_H_ALIGN, 1);
        m_pPage->ReloadPage(0, false);
        m_pPage->ReloadPage(0, true); // the reload after "Reset to Defaults"
        QCOMPARE(m_pPage->GetPhaseSpinBox()->value(), 23);
        QVERIFY(m_pPage->GetAutoHAlignBox()->IsChecked());
        QVERIFY(!m_pPage->GetAutoPhaseBox()->IsChecked());
        QVERIFY(ByteWrites().isEmpty());
    }

    void autoSamplingPhase()
    {
        // Switching the automatic on sends two writes in this order: the switch itself, then the
        // adjust command to the phase report. Switching it off sends the switch alone and gives
        // the phase spin box back to the user.
        Click(m_pPage->GetAutoPhaseBox());
        QCOMPARE(ByteWrites(),
                 (QList<QPair<int, int>>{{KTCAP_HID_AUTO_SAMPLING_PHASE, 1},
                                         {KTCAP_HID_SAMPLING_PHASE, KTCAP_SAMPLING_PHASE_AUTO_ADJUST}}));
        QVERIFY(!m_pPage->GetPhaseSpinBox()->isEnabled());
        m_pDevice->ClearTranscript();
        Click(m_pPage->GetAutoPhaseBox());
        QCOMPARE(ByteWrites(), (QList<QPair<int, int>>{{KTCAP_HID_AUTO_SAMPLING_PHASE, 0}}));
        QVERIFY(m_pPage->GetPhaseSpinBox()->isEnabled());
        m_pDevice->ClearTranscript();
        Click(m_pPage->GetAutoHAlignBox());
        QCOMPARE(ByteWrites(), (QList<QPair<int, int>>{{KTCAP_HID_AUTO_H_ALIGN, 1}}));
        m_pDevice->ClearTranscript();
        // The button sends the same adjust command but leaves the automatic switch as it is.
        Press(m_pPage->GetAutoAdjustButton());
        QCOMPARE(ByteWrites(),
                 (QList<QPair<int, int>>{{KTCAP_HID_SAMPLING_PHASE, KTCAP_SAMPLING_PHASE_AUTO_ADJUST}}));
    }

    // The spin box offers exactly the phases the device takes, and each is written.
    void phaseRange()
    {
        QWrapperSpinBox* pSpin = m_pPage->GetPhaseSpinBox();
        QCOMPARE(pSpin->minimum(), 0);
        QCOMPARE(pSpin->maximum(), int(KTCAP_SAMPLING_PHASE_MAX));
        // The box shows 12 at the start, so the first entry of 0 is a real change and the low end
        // is proved by a write, not by a value that was already there.
        for (int nPhase : {0, 1, 30, int(KTCAP_SAMPLING_PHASE_MAX)})
        {
            Enter(pSpin, nPhase);
            QCOMPARE(int(Byte(KTCAP_HID_SAMPLING_PHASE)), nPhase);
        }
        // setValue() clamps the maximum plus one to the maximum, which the box already shows, so
        // this entry changes nothing.
        Enter(pSpin, KTCAP_SAMPLING_PHASE_MAX + 1); // held to the range
        QCOMPARE(pSpin->value(), int(KTCAP_SAMPLING_PHASE_MAX));
        m_pPage->ReloadPage(0, false);
        // A reload must leave the range as it was.
        QCOMPARE(pSpin->maximum(), int(KTCAP_SAMPLING_PHASE_MAX));
    }

    void refusedPhaseShowsTheDevice()
    {
        // One refusal is queued for the next write of the phase: 5 goes out, the device keeps 12,
        // and the page has to return to 12 instead of leaving 5 on show.
        m_pDevice->FailNextSet(KTCAP_HID_SAMPLING_PHASE, 1, HidError::GeneralFailure);
        Enter(m_pPage->GetPhaseSpinBox(), 5);
        QCOMPARE(m_pPage->GetPhaseSpinBox()->value(), 12);
        QCOMPARE(int(Byte(KTCAP_HID_SAMPLING_PHASE)), 12);
    }

    // The phase is the analog sampling phase: a value that reaches the (disabled) spin box
    // while the input is digital, or while the input's kind cannot be read, is not written
    // and not marked unsaved, and the spin box shows the device's phase again. On the
    // analog input the same value is written.
    void phaseIsWrittenOnlyOnAnAnalogInput_data()
    {
        QTest::addColumn<uint>("source");
        QTest::addColumn<bool>("signal");
        QTest::addColumn<bool>("statusFails");
        QTest::addColumn<bool>("written");
        QTest::newRow("HDMI") << uint(kInputHdmi) << true << false << false;
        QTest::newRow("VGA without a signal") << uint(kInputVga) << false << false << false;
        // The input is analog here, but the page cannot learn it, and an unknown kind is treated
        // like a digital one.
        QTest::newRow("VGA, its status cannot be read") << uint(kInputVga) << true << true << false;
        QTest::newRow("VGA") << uint(kInputVga) << true << false << true;
    }
    void phaseIsWrittenOnlyOnAnAnalogInput()
    {
        QFETCH(uint, source);
        QFETCH(bool, signal);
        QFETCH(bool, statusFails);
        QFETCH(bool, written);
        UseInput(source, signal);
        // The reload comes before the failure is queued, so the page loads normally and the
        // failure is left for the status read that the change causes.
        m_pPage->ReloadPage(0, false);
        m_pDevice->ClearTranscript();
        // Clears the unsaved mark that an earlier case may have left, so that HasUnsavedChanges()
        // below speaks for this change alone.
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        if (statusFails)
            m_pDevice->FailNext(KTCAP_HID_INPUT_SPECIFIC_STATUS, 1, HidError::GeneralFailure);
        // setValue() works on a disabled spin box too, which is how the value gets past the greyed
        // control in the digital rows.
        Enter(m_pPage->GetPhaseSpinBox(), 20);
        // A count of zero drops a queued failure that was not used up, so that it cannot hit a
        // later case.
        m_pDevice->FailNext(KTCAP_HID_INPUT_SPECIFIC_STATUS, 0, HidError::GeneralFailure);
        if (written)
        {
            QCOMPARE(ByteWrites(), (QList<QPair<int, int>>{{KTCAP_HID_SAMPLING_PHASE, 20}}));
            QCOMPARE(int(Byte(KTCAP_HID_SAMPLING_PHASE)), 20);
            QVERIFY(g_presenter.HasUnsavedChanges());
            return;
        }
        QVERIFY(ByteWrites().isEmpty());
        QCOMPARE(int(Byte(KTCAP_HID_SAMPLING_PHASE)), 12);
        QCOMPARE(m_pPage->GetPhaseSpinBox()->value(), 12);
        QVERIFY(!g_presenter.HasUnsavedChanges());
    }

    // A device that answers every exchange late never holds the window: each control
    // shows the user's change at once, the window's thread waits for no exchange, and the
    // device has taken the change once it has answered (the adjustment's 255 leaves the
    // phase it found, not 255).
    void changesDoNotWaitForALateDevice_data()
    {
        // The control number picks the branch of the switch in the test, while report and sent
        // describe the write to look for. With held set, the device's stored byte must equal sent
        // as well; the adjust row has it unset because its value is a command and not a phase to
        // store.
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("held");
        QTest::newRow("auto sampling phase box") << 0 << int(KTCAP_HID_AUTO_SAMPLING_PHASE) << 1 << true;
        QTest::newRow("auto horizontal alignment box") << 1 << int(KTCAP_HID_AUTO_H_ALIGN) << 1 << true;
        QTest::newRow("phase spin box") << 2 << int(KTCAP_HID_SAMPLING_PHASE) << 7 << true;
        QTest::newRow("auto phase adjust button")
            << 3 << int(KTCAP_HID_SAMPLING_PHASE) << int(KTCAP_SAMPLING_PHASE_AUTO_ADJUST) << false;
    }
    void changesDoNotWaitForALateDevice()
    {
        QFETCH(int, control);
        QFETCH(int, report);
        QFETCH(int, sent);
        QFETCH(bool, held);
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        m_pDevice->SetLateAnswers(200);
        // Watching starts before the change and ends with Take() after the answers, so it covers
        // the sending as well as the reads that follow.
        GuiThreadWaits watch;
        switch (control)
        {
        case 0:
            // Clicked directly and not through Click(), which waits for the writes: the two checks
            // that follow have to hold while the device's answer is still outstanding.
            QTest::mouseClick(m_pPage->GetAutoPhaseBox()->GetCheckBox(), Qt::LeftButton);
            QVERIFY(m_pPage->GetAutoPhaseBox()->IsChecked());
            QVERIFY(!m_pPage->GetPhaseSpinBox()->isEnabled());
            break;
        case 1:
            QTest::mouseClick(m_pPage->GetAutoHAlignBox()->GetCheckBox(), Qt::LeftButton);
            QVERIFY(m_pPage->GetAutoHAlignBox()->IsChecked());
            break;
        case 2:
            m_pPage->GetPhaseSpinBox()->setValue(sent);
            QCOMPARE(m_pPage->GetPhaseSpinBox()->value(), sent);
            break;
        default:
            QTest::mouseClick(m_pPage->GetAutoAdjustButton(), Qt::LeftButton);
            break;
        }
        // The results are kept in variables and the delay is taken off before the first check,
        // because a failing QVERIFY returns at once and would leave the device slow for the later
        // cases.
        const bool bAnswered = WaitForWrites(60000);
        const QString strWaited = watch.Take();
        m_pDevice->SetLateAnswers(0);
        QVERIFY(bAnswered);
        QVERIFY2(strWaited.isEmpty(), qPrintable(QStringLiteral("the window waited for ") + strWaited));
        QList<int> values;
        // The automatic phase box also writes the phase report, so the list is narrowed to the
        // row's own report before its last value is compared.
        for (const QPair<int, int>& write : ByteWrites())
            if (write.first == report)
                values << write.second;
        QVERIFY(!values.isEmpty());
        QCOMPARE(values.last(), sent);
        if (held)
            QCOMPARE(int(Byte(uint8_t(report))), sent);
        QVERIFY(g_presenter.HasUnsavedChanges());
    }

    // The phase stepped 50 times over a device 100 ms late: the steps the device has not
    // begun to take give way to the latest, so it gets a few writes, the last one the
    // phase the spin box shows.
    void phaseSteppedOverALateDevice()
    {
        QWrapperSpinBox* pSpin = m_pPage->GetPhaseSpinBox();
        m_pDevice->SetLateAnswers(100);
        int nPhase = pSpin->value();
        for (int i = 0; i < 50; ++i)
        {
            // The modulus wraps from the maximum to 0, so each step is a valid phase that differs
            // from the one before and causes a change.
            nPhase = (nPhase + 1) % (KTCAP_SAMPLING_PHASE_MAX + 1);
            pSpin->setValue(nPhase);
            // Fifty steps of 5 ms take about 250 ms at least, while each answer comes 100 ms late,
            // so many steps fall within a single exchange. Sent one by one they would make 50
            // writes; the limit of 10 below leaves some slack and still proves that steps were
            // merged.
            QTest::qWait(5);
        }
        const bool bAnswered = WaitForWrites(60000);
        m_pDevice->SetLateAnswers(0);
        QVERIFY(bAnswered);
        QList<int> phases;
        for (const QPair<int, int>& write : ByteWrites())
            if (write.first == KTCAP_HID_SAMPLING_PHASE)
                phases << write.second;
        QVERIFY2(!phases.isEmpty() && phases.size() <= 10,
                 qPrintable(QStringLiteral("%1 phase writes").arg(phases.size())));
        QCOMPARE(phases.last(), nPhase);
        QCOMPARE(int(Byte(KTCAP_HID_SAMPLING_PHASE)), nPhase);
        QCOMPARE(pSpin->value(), nPhase);
    }

    // An input-specific notice while an aspect-ratio spin box is pressed waits for the release.
    void noticeDuringSpinPress()
    {
        QWrapperSpinBox* pAspect = m_pPage->GetAdjustWidget()->GetAspectXSpinBox();
        // The signals are emitted directly, so the press lasts exactly from here to the release
        // below, with no real mouse involved.
        emit pAspect->sigSpinMousePress();
        PageRig::Notify(KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
        QCOMPARE(ReadsOf(*m_pDevice, KTCAP_HID_CUSTOM_TIMINGS), 0);
        // The held reload has to run within the release itself, since its reads are counted on the
        // next line without any waiting.
        emit pAspect->sigSpinMouseRelease();
        QVERIFY(ReadsOf(*m_pDevice, KTCAP_HID_CUSTOM_TIMINGS) > 0);
        m_pDevice->ClearTranscript();
        emit pAspect->sigSpinMousePress();
        emit pAspect->sigSpinMouseRelease(); // nothing pending
        QCOMPARE(ReadsOf(*m_pDevice, KTCAP_HID_CUSTOM_TIMINGS), 0);
        PageRig::Notify(KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE); // idle: at once
        QVERIFY(ReadsOf(*m_pDevice, KTCAP_HID_CUSTOM_TIMINGS) > 0);
        QVERIFY(ByteWrites().isEmpty());
    }

    void samplingPhaseNotice()
    {
        // Both values change on the device without the page being told, and the notice alone has
        // to bring them in. With the switch on, the phase spin box that init() left enabled must
        // go disabled too.
        SetByte(KTCAP_HID_SAMPLING_PHASE, 27);
        SetByte(KTCAP_HID_AUTO_SAMPLING_PHASE, 1);
        PageRig::Notify(KTCAP_NOTIFY_VIDEO_SAMPLING_PHASE_CHANGE);
        QCOMPARE(m_pPage->GetPhaseSpinBox()->value(), 27);
        QVERIFY(m_pPage->GetAutoPhaseBox()->IsChecked());
        QVERIFY(!m_pPage->GetPhaseSpinBox()->isEnabled());
        QCOMPARE(ReadsOf(*m_pDevice, KTCAP_HID_CUSTOM_TIMINGS), 0);
        QVERIFY(ByteWrites().isEmpty());
    }

    void report()
    {
        CustomTimings timings;
        timings.u8Count = 2;
        for (int i = 0; i < 2; ++i)
        {
            CustomTimingRecord& t = timings.arRecords[static_cast<size_t>(i)];
            t.u16HActive = 1920;
            t.u16VActive = 1080;
            t.u16HTotal = 2200;
            t.u16VTotal = 1125;
            // In units of 100 ns this gives 10000000 / 333333 = 30.00 frames per second. The two
            // records differ in the interlaced flag alone: the report prints the progressive one
            // as 30.00 Hz and the interlaced one at twice that, 60.00 Hz.
            t.u32FrameDuration = 333333;
            t.u8Interlaced = static_cast<uint8_t>(i);
        }
        m_pDevice->SetSetting(SimSettingsCopy::Current, KTCAP_HID_CUSTOM_TIMINGS, PayloadOf(timings));
        CustomResolutions resolutions;
        // Six entries, 800 to 805 wide, are one more than the report puts on a line: the break
        // comes after the fifth.
        resolutions.u8Count = 6;
        for (size_t i = 0; i < 6; ++i)
            resolutions.arEntries[i] = {static_cast<uint16_t>(800 + i), 600};
        m_pDevice->SetSetting(SimSettingsCopy::Current, KTCAP_HID_CUSTOM_RESOLUTIONS, PayloadOf(resolutions));
        // With this switch on and the automatic phase off, the report has to show both wordings,
        // True and False, and the phase as "Set as 12".
        SetByte(KTCAP_HID_AUTO_H_ALIGN, 1);
        // The measured values go from the device into the expected text, so the case does not
        // depend on the sizes the simulation uses.
        const InputSpecificAnalog a = Status().analog;
        // Guards the frame-rate division below and catches a status that could not be read.
        QVERIFY(a.u16HActive > 0 && a.u32FrameDuration > 0);
        // The simulated VGA signal is a DMT timing: the report names it as the device's
        // own type list does.
        QCOMPARE(a.u32TimingType, KTCAP_TIMING_TYPE_DMT);
        const QString strHtml = m_pPage->GetReportHtml();
        // The text is compared whole, line ends included. Each arg() call fills every place that
        // has the lowest number left, so %1 and %2, the active width and height, serve both the
        // current-timing line and their own rows.
        const QString strExpected =
            QStringLiteral("\r\n<div class=\"mod\">\r\n<h2 id=\"Timing\">Timing</h2>\r\n<table>\r\n"
                           "<tr><th class=\"sub-title\">Timing - AUTO</th></tr>"
                           "<tr><th>Auto sampling phase:</th><td>False</td></tr>\r\n"
                           "<tr><th>Phase:</th><td>Set as 12</td></tr>\r\n"
                           "<tr><th>Auto horizontal alignment:</th><td>True</td></tr>\r\n"
                           "<tr><th class=\"sub-title\">Timing - Adjust Timing</th></tr>"
                           "<tr><th>Current Timing:</th><td>DMT, %1x%2p, %3 Hz</td></tr>\r\n"
                           "<tr><th>H Active:</th><td>%1 Pixels</td></tr>\r\n"
                           "<tr><th>H Total:</th><td>%4 Pixels</td></tr>\r\n"
                           "<tr><th>H Offset:</th><td>%5 Pixels</td></tr>\r\n"
                           "<tr><th>V Active:</th><td>%2 Lines</td></tr>\r\n"
                           "<tr><th>V Offset:</th><td>%6 Lines</td></tr>\r\n"
                           "<tr><th>Clamp Position:</th><td>%7 Pixels</td></tr>\r\n"
                           "<tr><th>Aspect ratio:</th><td>%8 : %9</td></tr>\r\n"
                           "<tr><th class=\"sub-title\">Timing - Custom Timings</th></tr>"
                           "<tr><th>Custom Timings:</th><td>1920x1080p, 30.00 Hz 2200x1125 ES,<br>"
                           "1920x1080i, 60.00 Hz 2200x1125 ES</td></tr>\r\n"
                           "<tr><th class=\"sub-title\">Timing - Custom GTF/CVT Resolutions</th></tr>"
                           "<tr><th>Custom GTV/CVT Resolutions:</th><td>800x600, 801x600, 802x600, 803x600, "
                           "804x600, <br>805x600</td></tr>\r\n"
                           "</table></div>\r\n")
                .arg(a.u16HActive)
                .arg(a.u16VActive)
                .arg(QString::number(10000000.0 / a.u32FrameDuration, 'f', 2))
                .arg(a.u16HTotal)
                .arg(a.u16HOffset)
                .arg(a.u16VOffset)
                .arg(a.u8ClampPosition)
                .arg(a.u16AspectX)
                .arg(a.u16AspectY);
        QCOMPARE(strHtml, strExpected);
        // Empty lists, a custom timing type and the automatic phase.
        m_pDevice->SetSetting(SimSettingsCopy::Current, KTCAP_HID_CUSTOM_TIMINGS, PayloadOf(CustomTimings()));
        m_pDevice->SetSetting(SimSettingsCopy::Current, KTCAP_HID_CUSTOM_RESOLUTIONS,
                              PayloadOf(CustomResolutions()));
        UseInput(kInputComponent);
        // With the automatic on, the phase row gives the bare number 12; the words "Set as" belong
        // to a phase chosen by hand.
        SetByte(KTCAP_HID_AUTO_SAMPLING_PHASE, 1);
        const QString strOther = m_pPage->GetReportHtml();
        QVERIFY(strOther.contains(QStringLiteral("<tr><th>Custom Timings:</th><td>N/A</td></tr>")));
        QVERIFY(
            strOther.contains(QStringLiteral("<tr><th>Custom GTV/CVT Resolutions:</th><td>N/A</td></tr>")));
        QVERIFY(strOther.contains(QStringLiteral("<tr><th>Phase:</th><td>12</td></tr>")));
        // ReloadPage() is not called in this case, so the ticked box shows that building the
        // report also brings the controls up to date.
        QVERIFY(m_pPage->GetAutoPhaseBox()->IsChecked());
        QVERIFY(ByteWrites().isEmpty());
        // Without a current device the report is an empty string. The device is made current again
        // afterwards because the later cases share the rig.
        m_rig.NoDevice();
        QCOMPARE(m_pPage->GetReportHtml(), QString());
        m_rig.MakeCurrent(0);
    }

    // The analog signal goes while a control of the page has the keyboard focus: the
    // page asks its owner to take the focus before the control goes disabled under it
    // (left alone, Qt would hand it to whatever comes next in the window).
    void focusIsHandedOnBeforeTheControlsGoDisabled()
    {
        // A widget has the keyboard focus only while its window is active, so the window is
        // activated and waited for first.
        QApplication::setActiveWindow(m_pPage.get());
        QVERIFY(QTest::qWaitForWindowActive(m_pPage.get()));
        QWidget* pControl = m_pPage->GetAutoPhaseBox()->GetCheckBox();
        pControl->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(pControl->hasFocus());
        int nAsked = 0;
        bool bEnabledWhenAsked = false;
        const auto connection = connect(m_pPage.get(), &WTabPageTiming::signal_resetFocus, this,
                                        [&]()
                                        {
                                            // The first request is the one examined, as it must
                                            // come while the control is still enabled and focused;
                                            // a later one may find that changed.
                                            if (nAsked++ == 0)
                                                bEnabledWhenAsked =
                                                    pControl->isEnabled() && pControl->hasFocus();
                                        });
        UseInput(kInputHdmi);
        PageRig::Notify(KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
        // The slot refers to local variables, so it is disconnected as soon as the notice has been
        // handled.
        disconnect(connection);
        QVERIFY(nAsked >= 1);
        QVERIFY(bEnabledWhenAsked);
        QVERIFY(!pControl->isEnabled());
        // Nothing is asked while the focus is elsewhere.
        UseInput(kInputVga);
        // Enables the controls again, so that the next switch to HDMI disables them a second time,
        // now with the focus taken off them.
        m_pPage->ReloadPage(0, false);
        m_pPage->GetAutoAdjustButton()->clearFocus();
        pControl->clearFocus();
        QSignalSpy asked(m_pPage.get(), &WTabPageTiming::signal_resetFocus);
        UseInput(kInputHdmi);
        PageRig::Notify(KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
        QCOMPARE(asked.count(), 0);
    }

    // Each timing type the device measures, by its own name in the adjust panel's title
    // and in the report's current timing: a GTF timing is not called CVT, nor a
    // reduced-blanking one FAILSAFE.
    void timingTypeNames_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0u << QStringLiteral("Custom");
        QTest::newRow("1") << 1u << QStringLiteral("LEGACY");
        QTest::newRow("2") << 2u << QStringLiteral("DMT");
        QTest::newRow("4") << 4u << QStringLiteral("CEA");
        QTest::newRow("8") << 8u << QStringLiteral("GTF");
        QTest::newRow("16") << 16u << QStringLiteral("CVT");
        QTest::newRow("32") << 32u << QStringLiteral("CVT_RB");
        QTest::newRow("0x2000") << 0x2000u << QStringLiteral("FAILSAFE");
        // A type without a name gives an empty one, so the title and the report row are then
        // expected to start with the comma itself.
        QTest::newRow("64") << 64u << QString();
    }
    void timingTypeNames()
    {
        QFETCH(uint, type);
        QFETCH(QString, name);
        // The device's real status is the base and its type alone is replaced, so the signal still
        // counts as analog.
        InputSpecificStatus status = Status();
        QVERIFY(status.IsAnalogTiming());
        status.analog.u32TimingType = type;
        m_pDevice->SetReplyOverride(KTCAP_HID_INPUT_SPECIFIC_STATUS, PayloadOf(status));
        m_pPage->ReloadPage(0, false);
        const QString strTitle = m_pPage->GetAdjustWidget()->GetTitleLabel()->text();
        const QString strReport = m_pPage->GetReportHtml();
        // Dropped before the checks, so that a failing row does not leave its altered status to
        // the next one.
        m_pDevice->ClearReplyOverride(KTCAP_HID_INPUT_SPECIFIC_STATUS);
        // The comma is part of the match: without it, CVT would also accept a title that starts
        // with CVT_RB.
        QVERIFY2(strTitle.startsWith(name + QStringLiteral(", ")), qPrintable(strTitle));
        QVERIFY2(strReport.contains(QStringLiteral("<tr><th>Current Timing:</th><td>") + name +
                                    QStringLiteral(", ")),
                 qPrintable(strReport));
    }
};

QTEST_MAIN(TestPageTiming)
#include "test_page_timing.moc"
