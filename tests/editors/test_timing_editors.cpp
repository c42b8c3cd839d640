// The analog timing adjustment, the custom timings list and the custom resolutions
// with their dialog, against a simulated device with VGA and component inputs: what
// each action writes (and, after a failed read, that it writes nothing), what the
// panels show and how the selections move.

#include "tests/support/editorrig.h"
#include "tests/editors/slowdevice.h"
#include "tests/support/pagereads.h"

#include "editors/qadjusttimingwidget.h"
#include "editors/qcustomresolutionswidget.h"
#include "editors/qcustomtimingwidget.h"
#include "editors/qresolutiondialog.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_timing.h"
#include "protocol/kt_signal_status.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/qwrapperslider.h"
#include "widgets/qwrapperspinbox.h"
#include "widgets/wpushbutton.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

namespace
{
using Bytes = std::vector<uint8_t>;
using Copy = SimFramegateDevice::SettingsCopy;

// Gives the bytes that the simulated device stores for a layout. The buffer is sized from
// Layout::LENGTH, so a type passed here needs that constant and an Encode taking a pointer and a
// size.
template <typename Layout> Bytes Encoded(const Layout& layout)
{
    Bytes b(Layout::LENGTH);
    layout.Encode(b.data(), b.size());
    return b;
}

// The counterpart of Encoded, for payloads the device received or holds. Decoding starts from a
// default-constructed layout and no outcome is checked here, so the tests judge it by comparing
// single fields.
template <typename Layout> Layout Decoded(const Bytes& b)
{
    Layout layout;
    layout.Decode(b.data(), b.size());
    return layout;
}

CustomTimingRecord Record(int hActive, int vActive, bool interlaced, uint32_t duration, int hTotal,
                          int vTotal)
{
    CustomTimingRecord r;
    r.u8SyncType = KTCAP_SYNC_TYPE_SEPARATE;
    r.u8Interlaced = interlaced ? 1 : 0;
    r.u32FrameDuration = duration;
    r.u16VSyncWidth = 5;
    r.u16HActive = uint16_t(hActive);
    r.u16VActive = uint16_t(vActive);
    r.u16HTotal = uint16_t(hTotal);
    r.u16VTotal = uint16_t(vTotal);
    return r;
}

// An empty table row still carries labels, with empty text. The marker returned for a cell without
// a label therefore makes a comparison with an empty string fail, instead of passing for a cell
// that was never filled.
QString CellText(QTableWidgetWrapper* pTable, int nRow, int nColumn)
{
    auto* pLabel = qobject_cast<QLabel*>(pTable->cellWidget(nRow, nColumn));
    return pLabel ? pLabel->text() : QStringLiteral("<no label>");
}

// The rig does not start on an analog input, so the tests of the adjustment panel call this before
// the Reload that is to show a timing.
void SelectVga(EditorRig& rig)
{
    rig.Device().SetVideoInputSource(KtInputSourceValue(KTCAP_VIDEO_INPUT_TYPE_VGA, 0));
}

// Decodes what the device received last, not what the panel shows. Call it after WaitForWrites, or
// it may return the payload of an earlier step.
TimingAdjust LastAdjust(EditorRig& rig)
{
    return Decoded<TimingAdjust>(rig.Device().LastSetPayload(KTCAP_HID_TIMING_ADJUST));
}

// Puts n distinct resolutions straight into the device: entry i is 800 + 16i by 600 + 8i, so n = 2
// gives 800x600 and 816x608, and entry 9 is 944x672. No widget hears of this, so a panel shows the
// new list only after its next Reload. The callers pass at most 16, the count at which the list is
// full.
void StoreResolutions(EditorRig& rig, int n)
{
    CustomResolutions list;
    list.u8Count = uint8_t(n);
    for (int i = 0; i < n; ++i)
        list.arEntries[size_t(i)] = {uint16_t(800 + 16 * i), uint16_t(600 + 8 * i)};
    rig.Device().SetSetting(Copy::Current, KTCAP_HID_CUSTOM_RESOLUTIONS, Encoded(list));
}
} // namespace

// Each test builds its own rig and widgets and mostly follows one pattern: set up the device,
// clear the transcript, act on a control, call WaitForWrites, then compare the device's payloads
// and write counts with what the widget shows. Clearing comes after the setup so that the setup's
// own exchanges are not counted. Slots ending in _data supply the rows for the test of the same
// name.
class TestTimingEditors : public QObject
{
    Q_OBJECT

private slots:
    // Goes through the panel's states in turn: before any Reload, on an input without analog
    // timing, on VGA, and after a read that failed. The aspect boxes tell the first two apart,
    // 16:9 as built and 4:3 once a Reload has found no analog timing.
    void adjustPanelShowsTheMeasuredTiming()
    {
        EditorRig rig({"D2"});
        QVERIFY(rig.IsReady());
        QAdjustTimingWidget panel;
        QCOMPARE(panel.GetTitleLabel()->text(), QStringLiteral("N/A"));
        QCOMPARE(panel.GetAspectXSpinBox()->value(), 16);
        QCOMPARE(panel.GetAspectYSpinBox()->value(), 9);

        // HDMI is no analog input: the panel shows N/A.
        panel.Reload(false);
        QCOMPARE(panel.GetTitleLabel()->text(), QStringLiteral("N/A"));
        for (int i = 0; i < QAdjustTimingWidget::SLIDER_COUNT; ++i)
            QCOMPARE(panel.GetValueLabel(i)->text(), QStringLiteral("N/A"));
        QCOMPARE(panel.GetAspectXSpinBox()->value(), 4);
        QCOMPARE(panel.GetAspectYSpinBox()->value(), 3);

        // The transcript is cleared after the input switch, so the check for no writes further
        // down covers the Reload alone.
        SelectVga(rig);
        rig.Device().ClearTranscript();
        panel.Reload(false);
        QCOMPARE(panel.GetTitleLabel()->text(), QStringLiteral("DMT, 1920x1080p, 60.00 Hz"));
        // The limits come from the measured timing. V active may reach the V total of 1125, while
        // the offset stops one line earlier, at 1124, so that at least one active line remains.
        QCOMPARE(panel.GetSlider(QAdjustTimingWidget::SLIDER_V_ACTIVE)->GetMaximum(), 1125);
        QCOMPARE(panel.GetSlider(QAdjustTimingWidget::SLIDER_V_OFFSET)->GetMaximum(), 1124);
        QCOMPARE(panel.GetSlider(QAdjustTimingWidget::SLIDER_H_TOTAL)->GetValue(), 2200);
        QCOMPARE(panel.GetValueLabel(QAdjustTimingWidget::SLIDER_H_ACTIVE)->text(),
                 QStringLiteral("1920 Pixels"));
        QCOMPARE(panel.GetValueLabel(QAdjustTimingWidget::SLIDER_V_ACTIVE)->text(),
                 QStringLiteral("1080 Lines"));
        // The largest aspect value is the active width, 1920, while the value shown is the ratio
        // 16.
        QCOMPARE(panel.GetAspectXSpinBox()->maximum(), 1920);
        QCOMPARE(panel.GetAspectXSpinBox()->value(), 16);
        // Filling the panel writes nothing.
        QVERIFY(rig.Writes().empty());

        // A failed read leaves the panel as it was.
        rig.Device().FailNext(KTCAP_HID_INPUT_SPECIFIC_STATUS, 1, HidError::GeneralFailure);
        // The input really changes to HDMI here, and a successful read would turn the title into
        // N/A. The old title staying in place therefore shows that the failed read was not taken
        // for a missing signal.
        rig.Device().SetVideoInputSource(KtInputSourceValue(KTCAP_VIDEO_INPUT_TYPE_HDMI, 0));
        panel.Reload(false);
        QCOMPARE(panel.GetTitleLabel()->text(), QStringLiteral("DMT, 1920x1080p, 60.00 Hz"));
    }

    // The horizontal and vertical windows must satisfy active + offset <= total. The slider being
    // moved is the one that gives way, and the corrected value goes both to the device and back
    // into the slider. The steps build on each other, since each starts from the timing the
    // previous write left on the device.
    void slidersKeepTheWindowInsideTheTotal()
    {
        EditorRig rig({"D2"});
        QVERIFY(rig.IsReady());
        SelectVga(rig);
        QAdjustTimingWidget panel;
        panel.Reload(false);
        rig.Device().ClearTranscript();

        // An offset of 300 beside 1920 active pixels does not fit 2200: it becomes 280.
        panel.GetSlider(QAdjustTimingWidget::SLIDER_H_OFFSET)->SetValue(300);
        // The writes do not happen inside SetValue, so the counts and payloads are settled only
        // after this wait.
        QVERIFY(WaitForWrites());
        QCOMPARE(rig.WriteCount(KTCAP_HID_TIMING_ADJUST), size_t(1));
        QCOMPARE(int(LastAdjust(rig).record.u16HOffset), 280);
        QCOMPARE(panel.GetSlider(QAdjustTimingWidget::SLIDER_H_OFFSET)->GetValue(), 280);
        // 1920 + 200 = 2120 fits into 2200, so this value passes unchanged. It also sets the
        // offset that limits H active in the next step.
        panel.GetSlider(QAdjustTimingWidget::SLIDER_H_OFFSET)->SetValue(200);
        QVERIFY(WaitForWrites());
        QCOMPARE(int(LastAdjust(rig).record.u16HOffset), 200);
        // H active 2048 with offset 200 does not fit 2200: it becomes 2000.
        panel.GetSlider(QAdjustTimingWidget::SLIDER_H_ACTIVE)->SetValue(2048);
        QVERIFY(WaitForWrites());
        // Three moves, three writes: putting a corrected value back into the slider must not count
        // as a move of its own and send the adjustment again.
        QCOMPARE(rig.WriteCount(KTCAP_HID_TIMING_ADJUST), size_t(3));
        QCOMPARE(int(LastAdjust(rig).record.u16HActive), 2000);
        QCOMPARE(int(LastAdjust(rig).record.u16HOffset), 200);
        QCOMPARE(panel.GetSlider(QAdjustTimingWidget::SLIDER_H_ACTIVE)->GetValue(), 2000);
        QCOMPARE(panel.GetValueLabel(QAdjustTimingWidget::SLIDER_H_ACTIVE)->text(),
                 QStringLiteral("2000 Pixels"));

        // H total above the 165 MHz clock: 166667 x 165 / (10 x 1125) = 2444.
        panel.GetSlider(QAdjustTimingWidget::SLIDER_H_TOTAL)->SetValue(4000);
        QVERIFY(WaitForWrites());
        // A frame of 166667 x 100 ns at 165 MHz has room for about 2750005 pixels; spread over
        // 1125 lines that is 2444.45, cut down to 2444 so the clock stays under its limit.
        QCOMPARE(int(LastAdjust(rig).record.u16HTotal), 2444);
        QCOMPARE(panel.GetSlider(QAdjustTimingWidget::SLIDER_H_TOTAL)->GetValue(), 2444);
        // Below active plus offset: it becomes their sum.
        panel.GetSlider(QAdjustTimingWidget::SLIDER_H_TOTAL)->SetValue(1000);
        QVERIFY(WaitForWrites());
        QCOMPARE(int(LastAdjust(rig).record.u16HTotal), 2000 + 200);

        // V offset: V total - V active at most.
        panel.GetSlider(QAdjustTimingWidget::SLIDER_V_OFFSET)->SetValue(100);
        QVERIFY(WaitForWrites());
        // 1125 - 1080 = 45, the value the next step sets again after a Reload.
        QCOMPARE(int(LastAdjust(rig).record.u16VOffset), 1125 - 1080);

        // Back to the value the device reports: nothing written. Clamp always writes.
        const size_t nWrites = rig.WriteCount(KTCAP_HID_TIMING_ADJUST);
        panel.Reload(false);
        panel.GetSlider(QAdjustTimingWidget::SLIDER_V_OFFSET)->SetValue(45);
        QVERIFY(WaitForWrites());
        QCOMPARE(rig.WriteCount(KTCAP_HID_TIMING_ADJUST), nWrites);
        // Unlike the offset above, the clamp slider writes without comparing against a value the
        // device reports, which makes it the control to use when a write is expected for certain.
        panel.GetSlider(QAdjustTimingWidget::SLIDER_CLAMP)->SetValue(9);
        QVERIFY(WaitForWrites());
        QCOMPARE(rig.WriteCount(KTCAP_HID_TIMING_ADJUST), nWrites + 1);
        QCOMPARE(int(LastAdjust(rig).record.u8ClampPosition), 9);

        // The aspect ratio box writes the adjustment; the same value writes nothing.
        panel.GetAspectXSpinBox()->setValue(4);
        QVERIFY(WaitForWrites());
        QCOMPARE(int(LastAdjust(rig).record.u16AspectX), 4);
        // Two writes since the count was taken: one from the clamp slider and one from the aspect
        // box.
        QCOMPARE(rig.WriteCount(KTCAP_HID_TIMING_ADJUST), nWrites + 2);

        // The adjustment announces no unsaved change.
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Immediate);

        // After a failed read of the status nothing is written.
        rig.Device().FailNext(KTCAP_HID_INPUT_SPECIFIC_STATUS, 1, HidError::GeneralFailure);
        // The clamp slider would otherwise always write, so an unchanged count can only come from
        // the failed status read. The panel reads the status before it sends, because the payload
        // carries the whole record and not just the changed field.
        panel.GetSlider(QAdjustTimingWidget::SLIDER_CLAMP)->SetValue(10);
        QVERIFY(WaitForWrites());
        QCOMPARE(rig.WriteCount(KTCAP_HID_TIMING_ADJUST), nWrites + 2);

        // Reset: 27 zero bytes.
        panel.GetResetButton()->click();
        QVERIFY(WaitForWrites());
        // The parentheses matter: Bytes(27, 0) is 27 bytes of zero, while braces would make a
        // vector of the two values 27 and 0.
        QCOMPARE(rig.Device().LastSetPayload(KTCAP_HID_TIMING_ADJUST), Bytes(27, 0));
    }

    // Each control that writes, on a device that answers every exchange 200 ms late: the
    // window's thread waits for none of the exchanges, and the device then holds what
    // the control sent.
    void aSlowDeviceNeverHoldsTheWindow_data()
    {
        // The row name doubles as the value of the column. The test picks both the action and the
        // expected result by comparing this text, so a new row needs a branch in both chains;
        // without one it falls into their last branches, which belong to different controls.
        QTest::addColumn<QString>("control");
        for (const char* pszControl :
             {"clamp slider", "aspect box", "reset", "preferred timing", "save as custom timing",
              "delete custom timing", "delete resolution", "add resolution"})
            QTest::newRow(pszControl) << QString::fromLatin1(pszControl);
    }
    void aSlowDeviceNeverHoldsTheWindow()
    {
        QFETCH(QString, control);
        EditorRig rig({"D2"});
        QVERIFY(rig.IsReady());
        SelectVga(rig);
        // No answer is queued, and the test ends by checking that no box was seen. An error
        // message or a question raised by any of the controls therefore fails its row.
        BoxAnswerer boxes;
        QAdjustTimingWidget panel;
        panel.Reload(false);
        // The menu is filled while the device still answers at once, so that the action at index 1
        // exists before the late part begins.
        QVERIFY(panel.FillPreferredMenu());
        QCustomTimingWidget timings;
        // Two records with the first one selected: deleting it must leave 800x600, which has to
        // move up to row 0.
        CustomTimings two;
        two.u8Count = 2;
        two.arRecords[0] = Record(640, 480, false, 166667, 800, 525);
        two.arRecords[1] = Record(800, 600, false, 166667, 1056, 628);
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_CUSTOM_TIMINGS, Encoded(two));
        timings.Reload(true);
        timings.OnCellClicked(0, 0);
        QCustomResolutionsWidget resolutions;
        StoreResolutions(rig, 2);
        resolutions.Reload(true);
        resolutions.OnCellClicked(0, 0);
        // The saved timing is looked for in record 0 below. With the two records from above still
        // stored it would not be the first, so this row starts from an empty list.
        if (control == "save as custom timing")
            rig.Device().SetSetting(Copy::Current, KTCAP_HID_CUSTOM_TIMINGS, Encoded(CustomTimings()));
        rig.Device().ClearTranscript();

        // Only the action runs against the late device. All Reloads were done before it, so each
        // wait reported here belongs to the control under test.
        const LateDrive drive =
            DriveLate(rig.Device(), 200,
                      [&]
                      {
                          if (control == "clamp slider")
                              panel.GetSlider(QAdjustTimingWidget::SLIDER_CLAMP)->SetValue(9);
                          else if (control == "aspect box")
                              panel.GetAspectXSpinBox()->setValue(4);
                          else if (control == "reset")
                              panel.GetResetButton()->click();
                          else if (control == "preferred timing")
                              panel.OnPreferredTimingSelected(panel.GetPreferredMenu()->actions().at(1));
                          else if (control == "save as custom timing")
                              panel.GetSaveButton()->click();
                          else if (control == "delete custom timing")
                              timings.GetDeleteButton()->click();
                          else if (control == "delete resolution")
                              resolutions.GetDeleteButton()->click();
                          else
                          {
                              // The dialog's answer is arranged before the button is clicked, as
                              // the dialog opens from that click. 1280x800 is not among the two
                              // stored resolutions, so the dialog accepts it.
                              WhenDialogOpens<QResolutionDialog>(
                                  &resolutions,
                                  [](QResolutionDialog* pDialog)
                                  {
                                      pDialog->GetWidthEdit()->setText(QStringLiteral("1280"));
                                      pDialog->GetHeightEdit()->setText(QStringLiteral("800"));
                                      pDialog->OnOkBtnClicked();
                                  });
                              resolutions.GetAddButton()->click();
                          }
                      });
        QVERIFY(drive.bAnswered);
        // The recorded waits are joined into the failure message, so a failing row names where the
        // window's thread was held.
        QVERIFY2(drive.waits.isEmpty(), qPrintable(drive.waits.join(QStringLiteral(", "))));
        if (control == "clamp slider")
            QCOMPARE(int(LastAdjust(rig).record.u8ClampPosition), 9);
        else if (control == "aspect box")
            QCOMPARE(int(LastAdjust(rig).record.u16AspectX), 4);
        else if (control == "reset")
            QCOMPARE(rig.Device().LastSetPayload(KTCAP_HID_TIMING_ADJUST), Bytes(27, 0));
        else if (control == "preferred timing")
            QCOMPARE(int(Decoded<TimingSelect>(rig.Device().LastSetPayload(KTCAP_HID_TIMING_SELECT))
                             .record.u16ActiveWidth),
                     1280);
        else if (control == "save as custom timing")
            QCOMPARE(int(Decoded<CustomTimings>(rig.Device().Setting(Copy::Current, KTCAP_HID_CUSTOM_TIMINGS))
                             .arRecords[0]
                             .u16HActive),
                     1920);
        else if (control == "delete custom timing")
        {
            // Checks the device and the table, since the widget has to show the shortened list
            // without a Reload from the test.
            const CustomTimings left =
                Decoded<CustomTimings>(rig.Device().Setting(Copy::Current, KTCAP_HID_CUSTOM_TIMINGS));
            QCOMPARE(int(left.u8Count), 1);
            QCOMPARE(int(left.arRecords[0].u16HActive), 800);
            QCOMPARE(CellText(timings.GetTable(), 0, 0), QStringLiteral("800x600p, 60.00 Hz"));
        }
        else if (control == "add resolution")
        {
            // Two were stored, so the new one is the third, at index 2 in the device's list as
            // well as in the table.
            const CustomResolutions held =
                Decoded<CustomResolutions>(rig.Device().Setting(Copy::Current, KTCAP_HID_CUSTOM_RESOLUTIONS));
            QCOMPARE(int(held.u8Count), 3);
            QCOMPARE(int(held.arEntries[2].u16Width), 1280);
            QCOMPARE(CellText(resolutions.GetTable(), 2, 0), QStringLiteral("1280x800"));
        }
        else
        {
            // The last branch here is the one for deleting a resolution. The first entry, 800x600,
            // is gone and 816x608 has taken row 0.
            QCOMPARE(int(Decoded<CustomResolutions>(
                             rig.Device().Setting(Copy::Current, KTCAP_HID_CUSTOM_RESOLUTIONS))
                             .u8Count),
                     1);
            QCOMPARE(CellText(resolutions.GetTable(), 0, 0), QStringLiteral("816x608"));
        }
        QVERIFY2(boxes.m_seen.isEmpty(), qPrintable(boxes.m_seen.join(QLatin1Char('\n'))));
    }

    // A slider dragged over a device 100 ms late: the steps not yet sent give way to the
    // latest, and the last one the device gets is where the slider stopped.
    void aDragOnASlowDeviceSendsItsLastValue()
    {
        EditorRig rig({"D2"});
        QVERIFY(rig.IsReady());
        SelectVga(rig);
        QAdjustTimingWidget panel;
        panel.Reload(false);
        rig.Device().ClearTranscript();
        const LateDrive drive =
            DriveLate(rig.Device(), 100,
                      [&]
                      {
                          // Fifty steps with 5 ms between them take at least 250 ms, the time of
                          // only a few exchanges at 100 ms each. Waiting with qWait keeps the
                          // event loop running, as in a real drag, so that finished exchanges can
                          // be handled between the steps.
                          for (int nStep = 1; nStep <= 50; ++nStep)
                          {
                              panel.GetSlider(QAdjustTimingWidget::SLIDER_CLAMP)->SetValue(nStep);
                              QTest::qWait(5);
                          }
                      });
        QVERIFY(drive.bAnswered);
        QVERIFY2(drive.waits.isEmpty(), qPrintable(drive.waits.join(QStringLiteral(", "))));
        // The bound is loose on purpose of timing: a handful of writes is expected, and one write
        // per step would make 50.
        QVERIFY2(rig.WriteCount(KTCAP_HID_TIMING_ADJUST) <= 10,
                 qPrintable(QString::number(rig.WriteCount(KTCAP_HID_TIMING_ADJUST))));
        // Dropping steps must not drop the last one: the device and the slider both have to end at
        // 50.
        QCOMPARE(int(LastAdjust(rig).record.u8ClampPosition), 50);
        QCOMPARE(panel.GetSlider(QAdjustTimingWidget::SLIDER_CLAMP)->GetValue(), 50);
    }

    // A frame duration of 0 can be used neither for a rate nor for a clock limit, as both would
    // need it as a real length of time. The title then shows N/A in place of the rate, and an H
    // total of 3000 goes through although the limit would be 2444 at 60 Hz.
    void aZeroFrameDurationHasNoRateAndNoClockLimit()
    {
        EditorRig rig({"D2"});
        QVERIFY(rig.IsReady());
        SimFramegateDevice::VideoSignal signal;
        signal.u32FrameDuration = 0;
        rig.Device().SetVideoSignal(signal);
        SelectVga(rig);
        QAdjustTimingWidget panel;
        panel.Reload(false);
        QCOMPARE(panel.GetTitleLabel()->text(), QStringLiteral("DMT, 1920x1080p, N/A"));
        panel.GetSlider(QAdjustTimingWidget::SLIDER_H_TOTAL)->SetValue(3000);
        QVERIFY(WaitForWrites());
        QCOMPARE(int(LastAdjust(rig).record.u16HTotal), 3000);
    }

    // Covers the menu's texts, choosing an entry by button and by direct call, the entries left
    // out of the menu, and the default selection made by Reload.
    void preferredTimingsMenu()
    {
        EditorRig rig({"D2"});
        QVERIFY(rig.IsReady());
        SelectVga(rig);
        QAdjustTimingWidget panel;
        QVERIFY(panel.FillPreferredMenu());
        QList<QAction*> actions = panel.GetPreferredMenu()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("DMT, 1920x1080p, 60.00 Hz"));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("DMT, 1280x1024p, 60.00 Hz"));
        // The menu opened by the button runs with the device lock free; choosing an entry
        // selects that timing.
        bool bLockFree = false;
        // The click further down does not return while the menu is open, so the entry has to be
        // chosen from a timer that fires inside the menu's own event loop.
        QTimer::singleShot(50,
                           [&]()
                           {
                               bLockFree = DeviceLockIsFree();
                               QMenu* pOpen = panel.GetPreferredMenu();
                               if (pOpen->isVisible() && !pOpen->actions().isEmpty())
                                   pOpen->actions().at(0)->trigger();
                               // Closed in every case, even if no entry could be triggered;
                               // otherwise the click would never return and the test would hang
                               // instead of failing.
                               pOpen->close();
                           });
        rig.Device().ClearTranscript();
        panel.GetPreferredButton()->click();
        QVERIFY(WaitForWrites());
        QVERIFY(bLockFree);
        QCOMPARE(rig.WriteCount(KTCAP_HID_TIMING_SELECT), size_t(1));
        QVERIFY(panel.FillPreferredMenu()); // opening the menu made its actions anew
        actions = panel.GetPreferredMenu()->actions();
        rig.Device().ClearTranscript();
        // The direct call takes the entry at index 1, 1280x1024. Its width of 1280 tells it from
        // the 1920 of the entry chosen through the open menu.
        panel.OnPreferredTimingSelected(actions.at(1));
        QVERIFY(WaitForWrites());
        QCOMPARE(rig.WriteCount(KTCAP_HID_TIMING_SELECT), size_t(1));
        QCOMPARE(int(Decoded<TimingSelect>(rig.Device().LastSetPayload(KTCAP_HID_TIMING_SELECT))
                         .record.u16ActiveWidth),
                 1280);
        // The title comes from the status read anew, so this shows that the device switched to the
        // selected timing and not only that a payload was sent.
        panel.Reload(false);
        QCOMPARE(panel.GetTitleLabel()->text(), QStringLiteral("DMT, 1280x1024p, 60.00 Hz"));

        // An interlaced 1920 x 540 is listed as 1920x1080i, and only when 1080 lines fit.
        PreferredTimings list;
        list.u8Count = 1;
        list.arRecords[0].u32TimingType = KTCAP_TIMING_TYPE_CEA;
        list.arRecords[0].u8Interlaced = 1;
        list.arRecords[0].u16ActiveWidth = 1920;
        list.arRecords[0].u16ActiveHeight = 540;
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_PREFERRED_TIMINGS, Encoded(list));
        QVERIFY(panel.FillPreferredMenu());
        QCOMPARE(panel.GetPreferredMenu()->actions().size(), 1);
        QVERIFY(panel.GetPreferredMenu()->actions().at(0)->text().startsWith(
            QStringLiteral("CEA, 1920x1080i, ")));
        list.arRecords[0].u16ActiveHeight = 601; // 1202 lines: above the largest input height, 1200
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_PREFERRED_TIMINGS, Encoded(list));
        QVERIFY(panel.FillPreferredMenu());
        QVERIFY(panel.GetPreferredMenu()->actions().isEmpty());

        // Reload with bDefault picks the first preferred timing; an empty list writes nothing.
        rig.Device().ClearTranscript();
        // The device still holds the single record of 601 lines that the menu leaves out. Reload
        // goes by the stored list and not by the menu's entries, hence one write.
        panel.Reload(true);
        QVERIFY(WaitForWrites());
        QCOMPARE(rig.WriteCount(KTCAP_HID_TIMING_SELECT), size_t(1));
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_PREFERRED_TIMINGS, Encoded(PreferredTimings()));
        rig.Device().ClearTranscript();
        panel.Reload(true);
        QVERIFY(WaitForWrites());
        QCOMPARE(rig.WriteCount(KTCAP_HID_TIMING_SELECT), size_t(0));
    }

    // Saving takes one of three paths: a matching record is overwritten after a question, a list
    // with room gets the timing added, and a full list gives up its first record. Each path reads
    // the stored list first, so a failed read ends it without a write.
    void saveAsCustomTiming()
    {
        EditorRig rig({"D2"});
        QVERIFY(rig.IsReady());
        SelectVga(rig);
        BoxAnswerer boxes;
        QAdjustTimingWidget panel;
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        panel.GetSaveButton()->click();
        QVERIFY(WaitForWrites());
        CustomTimings list =
            Decoded<CustomTimings>(rig.Device().Setting(Copy::Current, KTCAP_HID_CUSTOM_TIMINGS));
        // The list starts empty, so no record can match and the save goes through without a
        // question.
        QCOMPARE(int(list.u8Count), 1);
        QCOMPARE(int(list.arRecords[0].u16HActive), 1920);
        QCOMPARE(int(list.arRecords[0].u16VTotal), 1125);
        QVERIFY(boxes.m_seen.isEmpty());

        // A timing within one line and 100 x 100 ns of a stored one asks first.
        CustomTimingRecord near = list.arRecords[0];
        near.u16VTotal = 1126;
        // Sits exactly on the limit: 100 units more, and one line more above. The active width is
        // changed as well, although it takes no part in the match, so that 1900 or 1920 later
        // tells which record the device holds.
        near.u32FrameDuration += 100;
        near.u16HActive = 1900;
        rig.Device().ClearTranscript();
        // The first answer declines, and nothing may be written. The second one below accepts the
        // same timing, and the record is replaced in place with the count still at 1.
        boxes.Queue(false);
        panel.SaveAsCustomTiming(near);
        QVERIFY(WaitForWrites());
        QCOMPARE(boxes.m_seen.size(), 1);
        QCOMPARE(boxes.m_seen.at(0),
                 QStringLiteral("Already defined custom timing for current input signal, overwrite?"));
        // The question is asked with the device lock free, so other exchanges can go on while the
        // box waits for the user.
        QVERIFY(boxes.m_lockFree.at(0));
        QCOMPARE(rig.WriteCount(KTCAP_HID_CUSTOM_TIMINGS), size_t(0));
        boxes.Queue(true);
        panel.SaveAsCustomTiming(near);
        QVERIFY(WaitForWrites());
        list = Decoded<CustomTimings>(rig.Device().Setting(Copy::Current, KTCAP_HID_CUSTOM_TIMINGS));
        QCOMPARE(int(list.u8Count), 1);
        QCOMPARE(int(list.arRecords[0].u16HActive), 1900);

        // Eight stored and no match: the first gives way, the count stays 8.
        CustomTimings full;
        full.u8Count = 8;
        // None of these can match: the shortest distance in duration is 200000 - 166767 = 33233
        // units, and 525 lines are far from 1126. No answer is queued, as no question may come.
        for (size_t i = 0; i < 8; ++i)
            full.arRecords[i] = Record(640 + int(i), 480, false, 200000 + uint32_t(i) * 1000, 800, 525);
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_CUSTOM_TIMINGS, Encoded(full));
        panel.SaveAsCustomTiming(near);
        QVERIFY(WaitForWrites());
        list = Decoded<CustomTimings>(rig.Device().Setting(Copy::Current, KTCAP_HID_CUSTOM_TIMINGS));
        QCOMPARE(int(list.u8Count), 8);
        QCOMPARE(int(list.arRecords[0].u16HActive), 1900);
        // Record 1 keeps its 641, which shows that only the first record was replaced and the
        // others were not shifted.
        QCOMPARE(int(list.arRecords[1].u16HActive), 641);

        // A list that could not be read is not overwritten.
        rig.Device().ClearTranscript();
        rig.Device().FailNext(KTCAP_HID_CUSTOM_TIMINGS, 1, HidError::GeneralFailure);
        // This timing matches none of the stored ones, so no question could hold it back, and the
        // missing write is due to the failed read.
        panel.SaveAsCustomTiming(Record(1024, 768, false, 166667, 1344, 806));
        QVERIFY(WaitForWrites());
        QCOMPARE(rig.WriteCount(KTCAP_HID_CUSTOM_TIMINGS), size_t(0));
    }

    // Follows the table and the selection through display, clicks, a failed delete and deletions
    // down to an empty list. The table keeps its eight rows throughout; only the labels and the
    // selected index change.
    void customTimingsList()
    {
        EditorRig rig({"D2"});
        QVERIFY(rig.IsReady());
        CustomTimings list;
        list.u8Count = 3;
        list.arRecords[0] = Record(1280, 1024, false, 166667, 1688, 1066);
        // A frame of 400000 x 100 ns is 40 ms, or 25 frames per second; for an interlaced timing
        // the table shows the field rate, twice that. The height stays at 540 here, unlike in the
        // preferred timings menu.
        list.arRecords[1] = Record(1920, 540, true, 400000, 2640, 562);
        list.arRecords[2] = Record(1024, 768, false, 0, 1344, 806);
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_CUSTOM_TIMINGS, Encoded(list));
        QCustomTimingWidget widget;
        widget.Reload(true);
        QTableWidgetWrapper* pTable = widget.GetTable();
        QCOMPARE(pTable->rowCount(), 8);
        QCOMPARE(CellText(pTable, 0, 0), QStringLiteral("1280x1024p, 60.00 Hz"));
        QCOMPARE(CellText(pTable, 0, 1), QStringLiteral("1688x1066"));
        QCOMPARE(CellText(pTable, 0, 2), QStringLiteral("ES"));
        QCOMPARE(CellText(pTable, 0, 3), QString());
        QCOMPARE(CellText(pTable, 1, 0), QStringLiteral("1920x540i, 50.00 Hz"));
        QCOMPARE(CellText(pTable, 2, 0), QStringLiteral("1024x768p, N/A")); // no frame duration
        QCOMPARE(CellText(pTable, 3, 0), QString());
        // Delete waits for a click on a row with a record, even though the index already stands at
        // 0 after Reload, as the next check shows.
        QVERIFY(!widget.GetDeleteButton()->isEnabled());

        // An empty row keeps the selection; a row with a record takes it.
        widget.OnCellClicked(5, 0);
        QCOMPARE(widget.GetSelectedIndex(), 0);
        widget.OnCellClicked(2, 1);
        QCOMPARE(widget.GetSelectedIndex(), 2);
        widget.OnCellClicked(6, 0);
        QCOMPARE(widget.GetSelectedIndex(), 2);
        QVERIFY(widget.GetDeleteButton()->isEnabled());

        // A failed read deletes nothing.
        rig.Device().ClearTranscript();
        rig.Device().FailNext(KTCAP_HID_CUSTOM_TIMINGS, 1, HidError::GeneralFailure);
        widget.GetDeleteButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(rig.WriteCount(KTCAP_HID_CUSTOM_TIMINGS), size_t(0));
        // The row must also stay in the table: the widget may not take the record out of its view
        // before the device's list is known.
        QCOMPARE(CellText(pTable, 2, 1), QStringLiteral("1344x806"));

        // Deleting the last of three selects the new last row.
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        widget.GetDeleteButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(int(Decoded<CustomTimings>(rig.Device().Setting(Copy::Current, KTCAP_HID_CUSTOM_TIMINGS))
                         .u8Count),
                 2);
        // Index 2 no longer exists with two records left, so the selection moves back to 1.
        QCOMPARE(widget.GetSelectedIndex(), 1);
        QCOMPARE(CellText(pTable, 2, 0), QString());
        // Deleting row 0 moves the interlaced record up, and the selection stays on row 0. The
        // second delete therefore removes the last record without another click.
        widget.OnCellClicked(0, 0);
        widget.GetDeleteButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(CellText(pTable, 0, 0), QStringLiteral("1920x540i, 50.00 Hz"));
        widget.GetDeleteButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(CellText(pTable, 0, 0), QString());
        // An index of -1 means no selection and comes with a disabled Delete button.
        QCOMPARE(widget.GetSelectedIndex(), -1);
        QVERIFY(!widget.GetDeleteButton()->isEnabled());
        // With no records a click leaves Delete disabled.
        widget.OnCellClicked(0, 0);
        QVERIFY(!widget.GetDeleteButton()->isEnabled());

        // Eight records fill all eight rows.
        CustomTimings full;
        full.u8Count = 8;
        for (size_t i = 0; i < 8; ++i)
            full.arRecords[i] = Record(640 + int(i), 480, false, 166667, 800, 525);
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_CUSTOM_TIMINGS, Encoded(full));
        widget.Reload(true);
        QCOMPARE(CellText(pTable, 7, 0), QStringLiteral("647x480p, 60.00 Hz"));
    }

    // The rows sit on the edges of the accepted range, 128 to 4096 for both fields: one step
    // outside on either side, the two extreme corners inside, an empty field, and a resolution
    // that is already in the list.
    void resolutionDialogChecksItsInput_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("error"); // empty: accepted
        const QString invalid = QStringLiteral("Please enter a valid number.");
        QTest::newRow("127 wide") << "127"
                                  << "1080" << invalid;
        QTest::newRow("4097 high") << "1920"
                                   << "4097" << invalid;
        QTest::newRow("empty width") << ""
                                     << "1080" << invalid;
        QTest::newRow("128 x 4096") << "128"
                                    << "4096" << QString();
        QTest::newRow("4096 x 128") << "4096"
                                    << "128" << QString();
        QTest::newRow("stored already")
            << "816"
            << "608" << QStringLiteral("The resolution you entered already exists.");
    }
    // Calls the OK handler directly without running the dialog. Its result is Rejected until it is
    // accepted, so an error text and an accepted result must exclude each other in each row.
    void resolutionDialogChecksItsInput()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, error);
        EditorRig rig({"D2"});
        QVERIFY(rig.IsReady());
        StoreResolutions(rig, 2); // 800x600, 816x608
        QResolutionDialog dialog;
        dialog.SetHeld({QSize(800, 600), QSize(816, 608)}); // as the panel shows them
        QCOMPARE(dialog.GetWidthEdit()->text(), QStringLiteral("1920"));
        // setText does not pass through a line edit's validator, which is how values the user
        // could not type still reach the check made on OK.
        dialog.GetWidthEdit()->setText(width);
        dialog.GetHeightEdit()->setText(height);
        dialog.OnOkBtnClicked();
        QCOMPARE(dialog.GetErrorLabel()->text(), error);
        QCOMPARE(dialog.result() == QDialog::Accepted, error.isEmpty());
        // Typing clears the message.
        dialog.GetHeightEdit()->setText(QStringLiteral("720"));
        QCOMPARE(dialog.GetErrorLabel()->text(), QString());
    }

    // Built with a size, the dialog edits that entry and accepts it unchanged, although it is
    // stored already. Built without one, it adds a new entry, and sizes given to SetHeld are
    // refused.
    void resolutionDialogFieldsAndModifyForm()
    {
        EditorRig rig({"D2"});
        QVERIFY(rig.IsReady());
        StoreResolutions(rig, 2);
        QResolutionDialog modify(816, 608);
        QCOMPARE(modify.GetWidthEdit()->text(), QStringLiteral("816"));
        modify.OnOkBtnClicked(); // unchanged: accepted
        QCOMPARE(modify.result(), int(QDialog::Accepted));
        QResolutionDialog add;
        add.GetWidthEdit()->clear();
        // Real key events are needed here, because only typing is subject to the field's input
        // rules. The leading zero is refused and the digit after the fourth is dropped, which
        // turns 012345 into 1234.
        QTest::keyClicks(add.GetWidthEdit(), QStringLiteral("012345"));
        QCOMPARE(add.GetWidthEdit()->text(), QStringLiteral("1234"));
        // One the panel shows is refused; the dialog reads nothing from the device.
        add.SetHeld({QSize(1234, add.GetHeightEdit()->text().toInt())});
        rig.Device().ClearTranscript();
        add.OnOkBtnClicked();
        QCOMPARE(add.GetErrorLabel()->text(), QStringLiteral("The resolution you entered already exists."));
        // The comparison uses the sizes given to SetHeld alone, so pressing OK exchanges nothing
        // with the device and cannot hold up the dialog.
        QVERIFY(rig.Device().Transcript().empty());
    }

    // Tests the widget together with its static functions that add, modify and delete. Those act
    // on the device directly and return whether they succeeded, so no WaitForWrites follows them,
    // but the widget shows their effect only after a Reload.
    void customResolutionsList()
    {
        EditorRig rig({"D2"});
        QVERIFY(rig.IsReady());
        QCustomResolutionsWidget widget;
        QTableWidgetWrapper* pTable = widget.GetTable();
        StoreResolutions(rig, 10);
        widget.Reload(true);
        QCOMPARE(pTable->rowCount(), 10);
        QCOMPARE(pTable->height(), 246);
        QCOMPARE(CellText(pTable, 9, 0), QStringLiteral("944x672"));
        QVERIFY(!widget.GetModifyButton()->isEnabled());

        // Deleting index 0 five times removes entries 0 to 4, as the rest moves up each time. What
        // was entry 5, 800 + 80 by 600 + 40, is then the first: 880x640.
        for (int i = 0; i < 5; ++i)
            QVERIFY(QCustomResolutionsWidget::DeleteResolution(*g_presenter.GetCurrentDevice(), 0));
        widget.Reload(false);
        // The table does not shrink below seven rows: five entries leave rows 5 and 6 with empty
        // labels, while ten entries got ten rows above.
        QCOMPARE(pTable->rowCount(), 7);
        QCOMPARE(pTable->height(), 250);
        QCOMPARE(CellText(pTable, 0, 0), QStringLiteral("880x640"));
        QCOMPARE(CellText(pTable, 5, 0), QString());
        // The last row is drawn without the bottom line.
        QVERIFY(pTable->cellWidget(6, 0)->styleSheet().contains(QStringLiteral("border-bottom:0px")));
        QVERIFY(pTable->cellWidget(5, 0)->styleSheet().contains(QStringLiteral("border-bottom:1px")));

        // Delete the last entry: the new last row is selected.
        widget.OnCellClicked(4, 0);
        QCOMPARE(widget.GetSelectedIndex(), 4);
        widget.GetDeleteButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(widget.GetSelectedIndex(), 3);
        QVERIFY(widget.GetDeleteButton()->isEnabled());
        QCOMPARE(CellText(pTable, 4, 0), QString());

        // Sixteen stored: the seventeenth replaces the first.
        StoreResolutions(rig, 16);
        QVERIFY(QCustomResolutionsWidget::AddResolution(*g_presenter.GetCurrentDevice(), 1366, 768));
        widget.Reload(true);
        CustomResolutions list =
            Decoded<CustomResolutions>(rig.Device().Setting(Copy::Current, KTCAP_HID_CUSTOM_RESOLUTIONS));
        // The count stays at its limit of 16, and the new resolution takes index 0 in place of
        // 800x600.
        QCOMPARE(int(list.u8Count), 16);
        QCOMPARE(int(list.arEntries[0].u16Width), 1366);
        QCOMPARE(pTable->rowCount(), 16);
        QCOMPARE(CellText(pTable, 0, 0), QStringLiteral("1366x768"));

        // Modify changes one entry; an index beyond the count writes nothing.
        rig.Device().ClearTranscript();
        QVERIFY(QCustomResolutionsWidget::ModifyResolution(*g_presenter.GetCurrentDevice(), 3, 1024, 576));
        // With 16 entries the valid indexes are 0 to 15, so 16 is the first one beyond the list;
        // -1, the value for no selection, is refused too. Only the Modify call before these adds
        // to the write count.
        QVERIFY(!QCustomResolutionsWidget::ModifyResolution(*g_presenter.GetCurrentDevice(), 16, 1024, 576));
        QVERIFY(!QCustomResolutionsWidget::DeleteResolution(*g_presenter.GetCurrentDevice(), -1));
        QCOMPARE(rig.WriteCount(KTCAP_HID_CUSTOM_RESOLUTIONS), size_t(1));

        // A failed read writes nothing.
        rig.Device().FailNext(KTCAP_HID_CUSTOM_RESOLUTIONS, 1, HidError::GeneralFailure);
        // 640x480 is not in the list, so the refusal comes from the failed read and not from the
        // check for duplicates.
        QVERIFY(!QCustomResolutionsWidget::AddResolution(*g_presenter.GetCurrentDevice(), 640, 480));
        // One the device holds already, added or modified into, writes nothing.
        QVERIFY(!QCustomResolutionsWidget::AddResolution(*g_presenter.GetCurrentDevice(), 1024, 576));
        // 1024x576 was put into entry 3 above, so changing entry 0 into it would store the same
        // resolution twice.
        QVERIFY(!QCustomResolutionsWidget::ModifyResolution(*g_presenter.GetCurrentDevice(), 0, 1024, 576));
        QCOMPARE(rig.WriteCount(KTCAP_HID_CUSTOM_RESOLUTIONS), size_t(1));

        // Deleting the only entry disables Delete and Modify.
        StoreResolutions(rig, 1);
        widget.Reload(true);
        // Modify and Delete need a selected entry, which this click provides. After the delete
        // there is none left to select, and the index goes to -1.
        widget.OnCellClicked(0, 0);
        QVERIFY(widget.GetModifyButton()->isEnabled());
        widget.GetDeleteButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(widget.GetSelectedIndex(), -1);
        QVERIFY(!widget.GetDeleteButton()->isEnabled());
        QVERIFY(!widget.GetModifyButton()->isEnabled());
    }
};

// Supplies a main with the application object that widgets need. The moc output is included after
// it because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestTimingEditors)
#include "test_timing_editors.moc"
