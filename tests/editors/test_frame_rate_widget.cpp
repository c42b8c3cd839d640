// The frame-rate chooser and its dialog against a simulated device: what the lists
// show, what each move writes, and that nothing is written or announced when the
// read it depends on failed or nothing changed.
#include "editors/qcustomfpsdialog.h"
#include "editors/qframeratewidget.h"
#include "tests/editors/intervallists.h"
#include "tests/editors/listcells.h"
#include "tests/editors/outputsrig.h"
#include "tests/editors/slowdevice.h"
#include "tests/support/pagereads.h"
#include "protocol/kt_report_formats.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <memory>

// Exercises the chooser from outside: a typical test plants an interval list with SetList, loads a
// widget with Reload, then acts through emitted signals, button clicks or the static move and
// default calls. Results are read back from the tables, from the list the device now holds and
// from the payload it was last sent. Actions taken through the widget finish later, so
// WaitForWrites comes before their checks, while the static calls are done when they return. The
// tests share one rig, which init starts again before each of them. Intervals are in units of 100
// ns, so 166667 shows as 60.00.
class TestFrameRateWidget : public QObject
{
    Q_OBJECT

    OutputsRig m_rig;

    // Plants a list as the device's current state, without going through the widget. nDefault is
    // an index into values in the order given, not a table row. A negative nCountByte keeps the
    // encoded count; any other value replaces that byte after encoding, which lets a test present
    // a count that does not match the entries.
    void SetList(const Intervals& values, int nDefault, int nCountByte = -1)
    {
        const VideoOutputFrameIntervals list = IntervalList(values, nDefault);
        std::vector<uint8_t> payload(KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL);
        list.Encode(payload.data(), payload.size());
        if (nCountByte >= 0)
            payload[KtFieldOffset<&VideoOutputFrameIntervals::u8Count>()] = uint8_t(nCountByte);
        m_rig.SetCurrent(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, payload);
        // The transcript starts empty from here, so the write counts a test checks cover only what
        // happens after the list was planted.
        m_rig.Device().ClearTranscript();
    }
    // Decodes what the device holds now. This differs from LastWritten when a write was refused,
    // and it still answers after the rig was stopped, which withoutDevice depends on.
    VideoOutputFrameIntervals DeviceList()
    {
        VideoOutputFrameIntervals list;
        const std::vector<uint8_t> p = m_rig.Current(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL);
        list.Decode(p.data(), p.size());
        return list;
    }
    // Decodes the payload of the last write sent for this report. It has a meaning only after a
    // write; tests that expect none count the writes instead.
    VideoOutputFrameIntervals LastWritten()
    {
        VideoOutputFrameIntervals list;
        const std::vector<uint8_t> p = m_rig.Device().LastSetPayload(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL);
        list.Decode(p.data(), p.size());
        return list;
    }
    // A click on a row of a list, as the mouse gives it.
    static void Click(QTableWidgetWrapper* pTable, int nRow)
    {
        // The signals are emitted directly, press before click as Qt orders them, so the widget
        // need not be shown and no row position matters.
        emit pTable->cellPressed(nRow, 0);
        emit pTable->cellClicked(nRow, 0);
    }

private slots:
    // Qt Test runs this before every test function and again for every data row, so no list or
    // model carries over from the previous one.
    void init()
    {
        InitNamesOnce();
        QVERIFY(m_rig.Start("H2"));
    }

    void standardRatesOffered()
    {
        SetList({166667}, 0);
        QFrameRateWidget w;
        w.Reload(true, false);
        QCOMPARE(Texts(w.GetLeftTable()), QStringList{"60.00"});
        // Seven standard rates exist. The device lists one of them, 60.00, so the other six are
        // offered, fastest first.
        QCOMPARE(Texts(w.GetRightTable()),
                 (QStringList{"59.94", "50.00", "30.00", "29.97", "25.00", "15.00"}));
        for (int r = 0; r < 6; ++r)
            QVERIFY(!Cell(w.GetRightTable(), r)->IsButtonEnabled()); // standard rates stay
        // Nothing is selected after a reload, and neither move is possible without a selection.
        QVERIFY(!w.GetMoveLeftButton()->isEnabled());
        QVERIFY(!w.GetMoveRightButton()->isEnabled());
    }

    void deviceRateOf5994IsTheStandardOne()
    {
        // The device may report 59.94 with an interval of its own, one that differs from the
        // standard constant. It has to be matched to the standard rate, or the same text would
        // appear in both lists.
        SetList({KTCAP_FRAME_INTERVAL_59_94_DEVICE, 333333}, 0);
        QFrameRateWidget w;
        w.Reload(true, false);
        QCOMPARE(Texts(w.GetLeftTable()), (QStringList{"59.94", "30.00"}));
        QCOMPARE(Checked(w.GetLeftTable()), QStringLiteral("59.94"));
        QCOMPARE(w.GetOptions().size(), 7); // no eighth entry for 166834
        QVERIFY(QFrameRateWidget::MoveFrameInterval(*g_presenter.GetCurrentDevice(), 200000, true));
        // Adding 50.00 rewrites the whole list, and the device's own value for 59.94 goes back as
        // the standard constant. The new interval lands between the other two, and the default
        // stays on 59.94 at index 0.
        QCOMPARE(IntervalValues(LastWritten()), (Intervals{KTCAP_FRAME_INTERVAL_59_94, 200000, 333333}));
        QCOMPARE(int(LastWritten().u8DefaultIndex), 0);
    }

    void listedRatesOutsideTheRange()
    {
        // 2500000 is 10000000 / 4, a rate of 4.00 fps, which is slower than the 5 fps the dialog
        // accepts as its lowest.
        SetList({166667, 2500000}, 0);
        QFrameRateWidget w;
        // Before a rebuild found the device nothing is offered, and only listed rates in
        // the range are taken.
        w.Reload(false, false);
        QCOMPARE(Texts(w.GetLeftTable()), QStringList{"60.00"});
        QVERIFY(Texts(w.GetRightTable()).isEmpty());
        // With the first argument true the option list is rebuilt from the device, and a listed
        // rate is then taken even outside the range.
        w.Reload(true, false);
        QCOMPARE(Texts(w.GetLeftTable()), (QStringList{"60.00", "4.00"}));
        SetList({166667, 2500000}, 0);
        auto w2 = std::make_unique<QFrameRateWidget>();
        w2->Reload(true, false);
        SetList({166667, 3000000}, 0);
        // With false the options of the earlier rebuild stay. They include 4.00 but not 3000000,
        // so the new entry is left out although the device lists it.
        w2->Reload(false, false); // 3.33 fps was never in the option list
        QCOMPARE(Texts(w2->GetLeftTable()), QStringList{"60.00"});
    }

    // The device keeps its list in an order the lists do not show: the default written
    // is the index of the chosen rate in the list just read, not its row.
    void defaultIsTheIndexInTheDeviceList()
    {
        // The order is deliberately unsorted: the rows read 60.00, 50.00, 30.00, while the device
        // indexes 30.00 as 0, 60.00 as 1 and 50.00 as 2.
        SetList({333333, 166667, 200000}, 0);
        QFrameRateWidget w;
        w.Reload(true, false);
        QCOMPARE(Texts(w.GetLeftTable()), (QStringList{"60.00", "50.00", "30.00"}));
        QCOMPARE(Checked(w.GetLeftTable()), QStringLiteral("30.00"));
        emit Cell(w.GetLeftTable(), 1)->toggled(); // 50.00
        QVERIFY(WaitForWrites());
        QCOMPARE(m_rig.Writes(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL), 1);
        const VideoOutputFrameIntervals written = LastWritten();
        // The rate is looked up through the written index. Row 1 used as an index would pick
        // 166667 from the planted order, making 60.00 the default instead of 50.00.
        QCOMPARE(written.au32Intervals[written.u8DefaultIndex], 200000u);
        QCOMPARE(DeviceList().au32Intervals[DeviceList().u8DefaultIndex], 200000u);
        QCOMPARE(Checked(w.GetLeftTable()), QStringLiteral("50.00"));
        QVERIFY(g_presenter.HasUnsavedChanges());
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reconnect);

        // The current default again: nothing to write, nothing changed.
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        // The transcript and the unsaved state are both cleared before the second toggle, so a
        // write or announcement left over from the first cannot be taken for a new one.
        m_rig.Device().ClearTranscript();
        emit Cell(w.GetLeftTable(), 1)->toggled();
        QVERIFY(WaitForWrites());
        QCOMPARE(m_rig.Writes(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL), 0);
        QVERIFY(!g_presenter.HasUnsavedChanges());
    }

    void moves_data()
    {
        QTest::addColumn<Intervals>("before");
        QTest::addColumn<int>("defaultBefore");
        QTest::addColumn<bool>("toLeft");
        // Qt Test compares the type of each value with its column, so the rows below need the u
        // suffix; a plain 200000 would be an int and be rejected.
        QTest::addColumn<uint>("interval");
        QTest::addColumn<Intervals>("after");
        QTest::addColumn<int>("defaultAfter");
        // The default is 30.00 at index 1. Inserting 200000 ahead of it pushes it to index 2, so
        // the index has to move for the rate to stay the same.
        QTest::newRow("in, default follows")
            << Intervals{166667, 333333} << 1 << true << 200000u << Intervals{166667, 200000, 333333} << 2;
        // Removing the default itself leaves the index at 1, where 333333 has moved up, so the
        // next slower rate becomes the default.
        QTest::newRow("out, the default")
            << Intervals{166667, 200000, 333333} << 1 << false << 200000u << Intervals{166667, 333333} << 1;
        // Here the removed default was the last entry and nothing moves up into index 2. The index
        // steps back to 1, the new last entry, and so stays inside the list.
        QTest::newRow("out, the last default")
            << Intervals{166667, 200000, 333333} << 2 << false << 333333u << Intervals{166667, 200000} << 1;
    }
    void moves()
    {
        QFETCH(Intervals, before);
        QFETCH(int, defaultBefore);
        QFETCH(bool, toLeft);
        QFETCH(uint, interval);
        QFETCH(Intervals, after);
        QFETCH(int, defaultAfter);
        SetList(before, defaultBefore);
        QFrameRateWidget w;
        w.Reload(true, false);
        // The static call returns true only after a change was made, so the device can be read
        // straight away without WaitForWrites.
        QVERIFY(QFrameRateWidget::MoveFrameInterval(*g_presenter.GetCurrentDevice(), interval, toLeft));
        QCOMPARE(IntervalValues(DeviceList()), after);
        QCOMPARE(int(DeviceList().u8DefaultIndex), defaultAfter);
    }

    // A move through the buttons: select, move, announce; the list follows the device.
    void buttonsMoveAndAnnounce()
    {
        SetList({166667, 333333}, 0);
        QFrameRateWidget w;
        w.Reload(true, false);
        // The row is looked up by its text because the right list leaves out the rates the device
        // already has, which shifts the rows below them.
        const int nRow = RowOf(w.GetRightTable(), "50.00");
        Click(w.GetRightTable(), nRow);
        QVERIFY(w.GetMoveLeftButton()->isEnabled());
        w.GetMoveLeftButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(Texts(w.GetLeftTable()), (QStringList{"60.00", "50.00", "30.00"}));
        QCOMPARE(IntervalValues(DeviceList()), (Intervals{166667, 200000, 333333}));
        QVERIFY(g_presenter.HasUnsavedChanges());

        // Row 2 is 30.00, since the first move put 50.00 between the two rates. The selection is
        // made anew on the left list, as the earlier one was on the right.
        Click(w.GetLeftTable(), 2);
        QVERIFY(w.GetMoveRightButton()->isEnabled());
        w.GetMoveRightButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(IntervalValues(DeviceList()), (Intervals{166667, 200000}));
        // A rate moved out is not lost; it returns to the right list and can be added again.
        QCOMPARE(RowOf(w.GetRightTable(), "30.00") >= 0, true);
    }

    void lastRateCannotLeave()
    {
        SetList({166667}, 0);
        QFrameRateWidget w;
        w.Reload(true, false);
        Click(w.GetLeftTable(), 0);
        QVERIFY(!w.GetMoveRightButton()->isEnabled());
        // A double click does not go through the button, so the disabled button alone would not
        // keep the last rate. This path has to refuse by itself, or the device would end up with
        // an empty list.
        emit w.GetLeftTable()->cellDoubleClicked(0, 0);
        QVERIFY(WaitForWrites());
        QCOMPARE(m_rig.Writes(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL), 0);
        QCOMPARE(IntervalValues(DeviceList()), Intervals{166667});
    }

    // A full list offers no adding: nothing is dropped to make room.
    void fullListDisablesAdding()
    {
        // Eight different intervals fill the list, and 59.94 is not among them, so only the lack
        // of room can stop it from being added.
        const Intervals full{83333, 100000, 166667, 200000, 333333, 400000, 666667, 1000000};
        SetList(full, 0);
        QFrameRateWidget w;
        w.Reload(true, false);
        QCOMPARE(Texts(w.GetLeftTable()).size(), 8);
        const int nRow = RowOf(w.GetRightTable(), "59.94");
        Click(w.GetRightTable(), nRow);
        QVERIFY(!w.GetMoveLeftButton()->isEnabled());
        emit w.GetRightTable()->cellDoubleClicked(nRow, 0);
        QVERIFY(WaitForWrites());
        // The button, the double click and the direct call are three separate ways in, and each
        // has to refuse. The direct call reports this by returning false.
        QVERIFY(!QFrameRateWidget::MoveFrameInterval(*g_presenter.GetCurrentDevice(),
                                                     KTCAP_FRAME_INTERVAL_59_94, true));
        QCOMPARE(m_rig.Writes(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL), 0);
        QCOMPARE(IntervalValues(DeviceList()), full);
        QVERIFY(!g_presenter.HasUnsavedChanges());
    }

    // A device answering a count of 255 is read as a full list of 8.
    void countOf255IsBounded()
    {
        // The entries are a proper list of eight and only the count byte is false. Taking 255 at
        // its word would read far past the last entry.
        SetList({83333, 100000, 166667, 200000, 333333, 400000, 666667, 1000000}, 0, 255);
        QFrameRateWidget w;
        w.Reload(true, false);
        QCOMPARE(Texts(w.GetLeftTable()).size(), 8);
        QVERIFY(QFrameRateWidget::MoveFrameInterval(*g_presenter.GetCurrentDevice(), 1000000, false));
        const VideoOutputFrameIntervals written = LastWritten();
        // The raw first byte is checked, because decoding could bound a wrong count and hide it.
        // Eight entries less the removed one must give 7.
        QCOMPARE(int(m_rig.Device().LastSetPayload(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL)[0]), 7);
        QCOMPARE(IntervalValues(written), (Intervals{83333, 100000, 166667, 200000, 333333, 400000, 666667}));
    }

    // A failed read before a move: the device's list stays as it was, nothing is written
    // or announced.
    void failedReadBeforeMoveWritesNothing()
    {
        SetList({166667, 333333}, 0);
        QFrameRateWidget w;
        w.Reload(true, false);
        const int nRow = RowOf(w.GetRightTable(), "50.00");
        Click(w.GetRightTable(), nRow);
        m_rig.Device().ClearTranscript();
        // Armed only after Reload, because Reload reads the same report and would use up the one
        // failure before the move could meet it.
        m_rig.Device().FailNext(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, 1, HidError::GeneralFailure);
        w.GetMoveLeftButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(m_rig.Writes(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL), 0);
        // Counting no writes would also succeed if the button did nothing at all. The transcript
        // must therefore show that the move tried to read the list and was turned away.
        bool bFailedRead = false;
        for (const SimFrameRecord& frame : m_rig.Device().Transcript())
            bFailedRead |=
                frame.id == KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL && frame.result != HidError::None;
        QVERIFY(bFailedRead);
        QCOMPARE(IntervalValues(DeviceList()), (Intervals{166667, 333333}));
        QVERIFY(!g_presenter.HasUnsavedChanges());
        // The same for a default change.
        m_rig.Device().FailNext(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, 1, HidError::GeneralFailure);
        // The call reads the list first to find the index of 333333. Without that read there is no
        // index to write, so it returns false.
        QVERIFY(!QFrameRateWidget::SetDefaultFrameInterval(*g_presenter.GetCurrentDevice(), 333333));
        QCOMPARE(m_rig.Writes(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL), 0);
    }

    // The device refuses the write: nothing is announced and the lists show its list.
    void failedWriteAnnouncesNothing()
    {
        SetList({166667, 333333}, 0);
        QFrameRateWidget w;
        w.Reload(true, false);
        Click(w.GetLeftTable(), 1);
        // Only writes fail, so the read ahead of each change still succeeds. Two refusals are
        // armed: one for the move out and one for the change of default further down.
        m_rig.Device().FailNextSet(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, 2, HidError::GeneralFailure);
        w.GetMoveRightButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(Texts(w.GetLeftTable()), (QStringList{"60.00", "30.00"}));
        emit Cell(w.GetLeftTable(), 1)->toggled();
        QVERIFY(WaitForWrites());
        // The user toggled 30.00, but the mark must follow the device, whose default is still
        // 60.00.
        QCOMPARE(Checked(w.GetLeftTable()), QStringLiteral("60.00"));
        QVERIFY(!g_presenter.HasUnsavedChanges());
    }

    void removingATypedRate()
    {
        SetList({166667}, 0);
        QFrameRateWidget w;
        w.Reload(true, false);
        QVERIFY(!Texts(w.GetRightTable()).contains("48.00"));
        // A typed rate only changes what the right list offers.
        // The answer is given from the dialog's own loop; what it saw is checked after.
        bool bSawDialog = false;
        // The timer is set before the click because the click runs the dialog's own event loop and
        // does not return until it closes. The zero timer fires inside that loop.
        QTimer::singleShot(0,
                           [&bSawDialog]
                           {
                               auto* pDialog =
                                   qobject_cast<QCustomFpsDialog*>(QApplication::activeModalWidget());
                               bSawDialog = pDialog != nullptr;
                               if (!pDialog)
                                   return;
                               pDialog->GetEdit()->setText("48");
                               pDialog->GetOkButton()->click();
                           });
        w.GetCustomButton()->click();
        QVERIFY2(bSawDialog, "\"Custom...\" opened no frame rate dialog");
        const int nRow = RowOf(w.GetRightTable(), "48.00");
        QVERIFY(nRow >= 0);
        // A typed rate can be taken off the list again, unlike the standard ones, whose remove
        // button stays disabled.
        QVERIFY(Cell(w.GetRightTable(), nRow)->IsButtonEnabled());
        emit Cell(w.GetRightTable(), nRow)->removed();
        QVERIFY(!Texts(w.GetRightTable()).contains("48.00"));
        QCOMPARE(m_rig.Writes(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL), 0);
        QVERIFY(!g_presenter.HasUnsavedChanges());
    }

    void guardAfterDoubleClick()
    {
        SetList({166667, 333333}, 0);
        QFrameRateWidget w;
        w.Reload(true, false);
        const int nRow = RowOf(w.GetRightTable(), "50.00");
        emit w.GetRightTable()->cellDoubleClicked(nRow, 0);
        QVERIFY(WaitForWrites());
        QCOMPARE(IntervalValues(DeviceList()), (Intervals{166667, 200000, 333333}));
        // Within the guard a second double click and Enter change nothing.
        emit w.GetRightTable()->cellDoubleClicked(0, 0);
        QVERIFY(WaitForWrites());
        emit w.GetRightTable()->cellActivated(0, 0);
        QVERIFY(WaitForWrites());
        QCOMPARE(m_rig.Writes(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL), 1);
    }

    // The device goes away with the panel open: what the user does then reaches no device
    // (the one that was current keeps its list), the lists keep what they show, and
    // neither a move nor a default chosen then is announced.
    void withoutDevice()
    {
        SetList({166667, 333333}, 0);
        QFrameRateWidget w;
        w.Reload(true, false);
        m_rig.Stop();
        // Moves and defaults are announced as Reconnect, so starting from Reinstall makes a stray
        // announcement visible in the level as well as in the unsaved flag.
        g_presenter.NotifySettingChanged(false, ChangeLevel::Reinstall); // a state nothing here may change
        const int nRow = RowOf(w.GetRightTable(), "50.00");
        Click(w.GetRightTable(), nRow);
        // The button depends on the selection and on what the lists show, not on whether a device
        // is there.
        QVERIFY(w.GetMoveLeftButton()->isEnabled());
        w.GetMoveLeftButton()->click();
        QVERIFY(WaitForWrites());
        QTest::qWait(250); // past the guard that follows a move
        // Row 1 is 30.00, so this asks for a move out, the opposite direction to the button before
        // it.
        emit w.GetLeftTable()->cellDoubleClicked(1, 0);
        QVERIFY(WaitForWrites());
        QTest::qWait(250);
        emit Cell(w.GetLeftTable(), 1)->toggled();
        QVERIFY(WaitForWrites());
        QCOMPARE(m_rig.Writes(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL), 0);
        QCOMPARE(IntervalValues(DeviceList()), (Intervals{166667, 333333}));
        QCOMPARE(int(DeviceList().u8DefaultIndex), 0);
        w.Reload(true, false);
        QCOMPARE(Texts(w.GetLeftTable()), (QStringList{"60.00", "30.00"}));
        QVERIFY(!g_presenter.HasUnsavedChanges());
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reinstall);
    }

    void dialog_data()
    {
        // The duration and the message are expected as soon as the text changes; accepted is what
        // OK leads to afterwards.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("accepted");
        const QString exists = QStringLiteral("The frame rate you entered already exists.");
        const QString invalid = QStringLiteral("Please enter a valid number.");
        QTest::newRow("existing rate") << "H2"
                                       << "59.94"
                                       << "166833  (x 100ns)" << exists << false;
        QTest::newRow("below 5") << "H2"
                                 << "4"
                                 << "2500000  (x 100ns)" << invalid << false;
        // 10000000 / 121 is 82644.6 and the label cuts it to 82644. The label shows the duration
        // even when the rate is refused, and the upper limit depends on the model.
        QTest::newRow("121 on an older product") << "H2"
                                                 << "121"
                                                 << "82644  (x 100ns)" << invalid << false;
        QTest::newRow("121 on Rev3") << "H4"
                                     << "121"
                                     << "82644  (x 100ns)" << QString() << true;
        QTest::newRow("empty") << "H2"
                               << ""
                               << ""
                               << "" << false;
        QTest::newRow("new rate") << "H2"
                                  << "48"
                                  << "208333  (x 100ns)" << QString() << true;
    }
    void dialog()
    {
        QFETCH(QString, model);
        QFETCH(QString, typed);
        QFETCH(QString, duration);
        QFETCH(QString, message);
        QFETCH(bool, accepted);
        QVERIFY(m_rig.Start(model.toLatin1().constData()));
        SetList({166667}, 0);
        QFrameRateWidget w;
        w.Reload(true, false);
        // The options, not the device's list, decide what already exists. The device lists only
        // 60.00 here, yet typing 59.94 is refused because it is offered.
        QCustomFpsDialog d(w.GetOptions());
        QCOMPARE(d.GetEdit()->text(), QStringLiteral("5.00"));
        QCOMPARE(d.GetDurationLabel()->text(), QStringLiteral("2000000  (x 100ns)"));
        d.GetEdit()->setText(typed);
        QCOMPARE(d.GetDurationLabel()->text(), duration);
        QCOMPARE(d.GetMessageLabel()->text(), message);
        if (!typed.isEmpty())
        {
            d.GetOkButton()->click();
            // The dialog is never run, so its result stays Rejected until OK accepts the text.
            QCOMPARE(d.result() == QDialog::Accepted, accepted);
        }
    }

    void dialogRounding()
    {
        QCustomFpsDialog d({});
        d.GetEdit()->setText("60");
        // 10000000 / 60 is 166666.67. The interval handed on is rounded to 166667, the value the
        // lists know as 60.00, while the label cuts the fraction off and shows 166666.
        QCOMPARE(d.GetFrameInterval(), 166667);
        QCOMPARE(d.GetDurationLabel()->text(), QStringLiteral("166666  (x 100ns)"));
        d.GetEdit()->setText("240");
        QCOMPARE(d.GetFrameInterval(), 41667);
    }

    // A move and a new default on a device that answers every exchange 200 ms late: the
    // window's thread waits for none of the exchanges, and the device and the lists then
    // hold the change.
    void aSlowDeviceNeverHoldsTheWindow_data()
    {
        QTest::addColumn<bool>("asDefault");
        QTest::newRow("add 50.00") << false;
        QTest::newRow("30.00 as the default") << true;
    }
    void aSlowDeviceNeverHoldsTheWindow()
    {
        QFETCH(bool, asDefault);
        SetList({166667, 333333}, 0);
        QFrameRateWidget w;
        w.Reload(true, false);
        // The selection is made before the delay begins, so only the move itself is measured.
        if (!asDefault)
            Click(w.GetRightTable(), RowOf(w.GetRightTable(), "50.00"));
        const LateDrive drive =
            DriveLate(m_rig.Device(), 200,
                      [&]
                      {
                          if (asDefault)
                              emit Cell(w.GetLeftTable(), RowOf(w.GetLeftTable(), "30.00"))->toggled();
                          else
                              w.GetMoveLeftButton()->click();
                      });
        QVERIFY(drive.bAnswered);
        // Each recorded wait is printed on failure, which tells where the window's thread was
        // held.
        QVERIFY2(drive.waits.isEmpty(), qPrintable(drive.waits.join(QStringLiteral(", "))));
        if (asDefault)
        {
            QCOMPARE(DeviceList().au32Intervals[DeviceList().u8DefaultIndex], 333333u);
            QCOMPARE(Checked(w.GetLeftTable()), QStringLiteral("30.00"));
        }
        else
        {
            QCOMPARE(IntervalValues(DeviceList()), (Intervals{166667, 200000, 333333}));
            QCOMPARE(Texts(w.GetLeftTable()), (QStringList{"60.00", "50.00", "30.00"}));
        }
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reconnect);
    }
};

// The class is declared in this source file, so its moc output has to be included after the
// declaration rather than compiled separately.
QTEST_MAIN(TestFrameRateWidget)
#include "test_frame_rate_widget.moc"
