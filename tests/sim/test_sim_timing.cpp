// The simulated device's timings through SimHidBackend: the analog status follows a
// chosen preferred timing and an adjustment and announces each change, a new signal
// starts afresh, and the stored lists live in the settings copies.
#include "tests/sim/simlayoutrig.h"

#include "protocol/kt_report_timing.h"

#include <QtTest>

namespace
{
// The three sources are written through Le32Bytes, low byte first, so kVga 0x200 goes out as 00 02
// 00 00. The tests expect an analog status for kVga and kComponent and an HDMI status for kHdmi.
constexpr uint32_t kVga = 0x200;
constexpr uint32_t kComponent = 0x800;
constexpr uint32_t kHdmi = 0x100;

// Each call sends a new read, so a status held from an earlier call stays a snapshot from before a
// change.
InputSpecificStatus ReadStatus(IHidHandle& h)
{
    return ReadLayout<InputSpecificStatus>(h, KTCAP_HID_INPUT_SPECIFIC_STATUS);
}

PreferredTimings ReadPreferred(IHidHandle& h)
{
    return ReadLayout<PreferredTimings>(h, KTCAP_HID_PREFERRED_TIMINGS);
}

// HidError::None only says that the write was accepted. The device also accepts adjustments it
// then ignores, such as on HDMI, so callers check the status or the notification for the effect.
HidError Adjust(IHidHandle& h, const CustomTimingRecord& r)
{
    TimingAdjust a;
    a.record = r;
    return SetReport(h, KTCAP_HID_TIMING_ADJUST, LayoutPayload(a, KTCAP_LEN_TIMING_ADJUST));
}

// As with Adjust, the result doesn't tell whether the record was taken up: a record that is not on
// offer also returns None and leaves the timing as it was.
HidError Select(IHidHandle& h, const PreferredTimingRecord& r)
{
    TimingSelect s;
    s.record = r;
    return SetReport(h, KTCAP_HID_TIMING_SELECT, LayoutPayload(s, KTCAP_LEN_TIMING_SELECT));
}

} // namespace

// Drives the timing reports of one simulated device per test, so no choice, adjustment or stored
// list carries over between tests. A test writes reports through the rig's handle, then checks two
// things: the status read back and the flags from ReadNotify. What a host can't do, such as
// changing the signal or replacing the offered timings, goes straight to rig.dev. Reading the
// notification clears it, so the place of each ReadNotify among the writes matters.
class TestSimTiming : public QObject
{
    Q_OBJECT

private slots:
    // Both analog inputs run through the same steps. The expected sync type is the only difference
    // between the rows.
    void analogStatusFollowsSelectionAndAdjustment_data()
    {
        QTest::addColumn<uint32_t>("source");
        QTest::addColumn<int>("syncType");
        QTest::newRow("VGA") << kVga << int(KTCAP_SYNC_TYPE_SEPARATE);
        QTest::newRow("component") << kComponent << int(KTCAP_SYNC_TYPE_EMBEDDED);
    }
    void analogStatusFollowsSelectionAndAdjustment()
    {
        QFETCH(uint32_t, source);
        QFETCH(int, syncType);
        SimTestRig rig("D2");
        IHidHandle& h = *rig.handle;
        QCOMPARE(EnableNotify(h), HidError::None);
        QCOMPARE(SetReport(h, KTCAP_HID_VIDEO_INPUT_SOURCE, Le32Bytes(source)), HidError::None);
        // Drops whatever enabling notifications and switching the input left pending. The later
        // comparisons are for exact values, so a leftover flag would fail them.
        ReadNotify(h);

        // What the device measures on the default 1080p60 signal.
        InputSpecificStatus s = ReadStatus(h);
        QVERIFY(s.IsAnalogTiming());
        QCOMPARE(int(s.analog.u8SyncType), syncType);
        QCOMPARE(s.analog.u32TimingType, KTCAP_TIMING_TYPE_DMT);
        QCOMPARE(int(s.analog.u16HActive), 1920);
        QCOMPARE(int(s.analog.u16VActive), 1080);
        QCOMPARE(int(s.analog.u16HTotal), 2200);
        QCOMPARE(int(s.analog.u16VTotal), 1125);
        // A 60 Hz frame lasts 10,000,000 / 60 = 166,666.7 units of 100 ns, rounded to 166667.
        QCOMPARE(s.analog.u32FrameDuration, 166667u);

        // An adjustment replaces the adjustable fields and announces the change.
        CustomTimingRecord r = CustomTimingRecord::FromStatus(s.analog);
        // The record was filled from the current status, so the fields not set here keep their
        // measured values and the write changes just these four.
        r.u16HActive = 1900;
        r.u16HOffset = 12;
        r.u16AspectX = 4;
        r.u16AspectY = 3;
        QCOMPARE(Adjust(h, r), HidError::None);
        // This read also clears the flag, which lets the repeated adjustment below be checked
        // against 0.
        QCOMPARE(ReadNotify(h), KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
        s = ReadStatus(h);
        QCOMPARE(int(s.analog.u16HActive), 1900);
        QCOMPARE(int(s.analog.u16HOffset), 12);
        QCOMPARE(int(s.analog.u16AspectX), 4);
        QCOMPARE(int(s.analog.u16MeasuredHActive), 1920); // what was measured stays
        // The same adjustment again changes nothing and announces nothing.
        QCOMPARE(Adjust(h, r), HidError::None);
        QCOMPARE(ReadNotify(h), uint64_t(0));

        // Choosing an offered timing shows it, without the earlier adjustment.
        const PreferredTimings offered = ReadPreferred(h);
        // The count matters further down: with two records on offer, arRecords[2] is the first
        // entry past the list.
        QCOMPARE(int(offered.u8Count), 2);
        QCOMPARE(Select(h, offered.arRecords[1]), HidError::None);
        QCOMPARE(ReadNotify(h), KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
        s = ReadStatus(h);
        QCOMPARE(s.analog.u32TimingType, KTCAP_TIMING_TYPE_DMT);
        QCOMPARE(int(s.analog.u16HActive), 1280);
        QCOMPARE(int(s.analog.u16VActive), 1024);
        // The blanking is total minus active width of the measured signal, 2200 - 1920 = 280.
        // Added to the chosen width it gives 1560.
        QCOMPARE(int(s.analog.u16HTotal), 1280 + 280); // the signal's blanking stays
        // The adjustment had set the offset to 12 and the aspect to 4. Finding 0 and 16 here shows
        // that the selection dropped it.
        QCOMPARE(int(s.analog.u16HOffset), 0);
        QCOMPARE(int(s.analog.u16AspectX), 16);

        // An adjustment of the chosen timing, then a reset of the adjustment.
        r = CustomTimingRecord::FromStatus(s.analog);
        r.u8ClampPosition = 30;
        // The announcement of this adjustment is left unread, so the ReadNotify after the reset
        // covers both changes.
        QCOMPARE(Adjust(h, r), HidError::None);
        QCOMPARE(int(ReadStatus(h).analog.u8ClampPosition), 30);
        // A default-constructed record is the reset. It takes the clamp position from 30 back to 8
        // but leaves the selected timing in force.
        QCOMPARE(Adjust(h, CustomTimingRecord()), HidError::None);
        QCOMPARE(ReadNotify(h), KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
        s = ReadStatus(h);
        QCOMPARE(int(s.analog.u8ClampPosition), 8);
        QCOMPARE(int(s.analog.u16HActive), 1280); // the choice outlives the reset

        // Only a record as the device offered it selects a timing.
        PreferredTimingRecord other = offered.arRecords[0];
        // One changed reserved byte is enough for the record to match nothing on offer, so the
        // device compares the reserved bytes as well as the timing values.
        other.arReserved22[5] = 0x55;
        QCOMPARE(Select(h, other), HidError::None);
        QCOMPARE(Select(h, offered.arRecords[2]), HidError::None); // past the count
        QCOMPARE(ReadNotify(h), uint64_t(0));
        QCOMPARE(int(ReadStatus(h).analog.u16HActive), 1280);
    }

    // Builds up both a selection and an adjustment first, so that a new signal has two things to
    // discard.
    void aNewSignalStartsFromWhatTheDeviceMeasures()
    {
        SimTestRig rig("M1");
        IHidHandle& h = *rig.handle;
        QCOMPARE(SetReport(h, KTCAP_HID_VIDEO_INPUT_SOURCE, Le32Bytes(kVga)), HidError::None);
        QCOMPARE(Select(h, ReadPreferred(h).arRecords[1]), HidError::None);
        CustomTimingRecord r = CustomTimingRecord::FromStatus(ReadStatus(h).analog);
        r.u16VOffset = 20;
        QCOMPARE(Adjust(h, r), HidError::None);
        QCOMPARE(int(ReadStatus(h).analog.u16VOffset), 20);

        SimFramegateDevice::VideoSignal g;
        // These sizes differ from both the default 1920x1080 and the selected 1280x1024, so the
        // status can only match them if it was measured afresh.
        g.u32Width = 1024;
        g.u32Height = 768;
        g.u32TotalWidth = 1344;
        g.u32TotalHeight = 806;
        rig.dev->SetVideoSignal(g);
        InputSpecificStatus s = ReadStatus(h);
        QCOMPARE(int(s.analog.u16HActive), 1024);
        QCOMPARE(int(s.analog.u16VActive), 768);
        QCOMPARE(int(s.analog.u16HTotal), 1344);
        QCOMPARE(int(s.analog.u16VTotal), 806);
        QCOMPARE(int(s.analog.u16VOffset), 0);

        // So does another input: back on VGA the adjustment made before is gone.
        QCOMPARE(Adjust(h, r), HidError::None);
        // Leaves VGA and returns to it. The input ends up the same as before, so only the switch
        // in between can have cleared the offset of 20.
        QCOMPARE(SetReport(h, KTCAP_HID_VIDEO_INPUT_SOURCE, Le32Bytes(kComponent)), HidError::None);
        QCOMPARE(SetReport(h, KTCAP_HID_VIDEO_INPUT_SOURCE, Le32Bytes(kVga)), HidError::None);
        QCOMPARE(int(ReadStatus(h).analog.u16VOffset), 0);
    }

    // On HDMI, adjustments and selections are accepted without error, but they neither change the
    // status nor raise a notification.
    void digitalInputsIgnoreTheAnalogTiming()
    {
        SimTestRig rig("D2");
        IHidHandle& h = *rig.handle;
        QCOMPARE(SetReport(h, KTCAP_HID_VIDEO_INPUT_SOURCE, Le32Bytes(kHdmi)), HidError::None);
        QCOMPARE(EnableNotify(h), HidError::None);
        ReadNotify(h);
        const InputSpecificStatus before = ReadStatus(h);
        QVERIFY(!before.IsAnalogTiming());
        QCOMPARE(before.u32InputType, KTCAP_INPUT_SPECIFIC_TYPE_HDMI);
        QCOMPARE(int(before.hdmi.u16HActive), 1920);
        QCOMPARE(int(before.hdmi.arFields[0].u16Active), 1080);

        CustomTimingRecord r;
        // One field set makes this a real adjustment and not the all-default record that means
        // reset. A width still at 1920 afterwards shows it was ignored.
        r.u16HActive = 800;
        QCOMPARE(Adjust(h, r), HidError::None);
        QCOMPARE(Select(h, ReadPreferred(h).arRecords[0]), HidError::None);
        QCOMPARE(ReadNotify(h), uint64_t(0));
        QCOMPARE(int(ReadStatus(h).hdmi.u16HActive), 1920);

        // Without a signal the status is not valid at all.
        rig.dev->SetNoSignal();
        const InputSpecificStatus none = ReadStatus(h);
        QCOMPARE(int(none.u8Valid), 0);
        QVERIFY(!none.IsAnalogTiming());
    }

    void storedListsFollowTheSettingsCopies_data()
    {
        QTest::addColumn<int>("report");
        QTest::newRow("custom timings") << int(KTCAP_HID_CUSTOM_TIMINGS);
        QTest::newRow("custom resolutions") << int(KTCAP_HID_CUSTOM_RESOLUTIONS);
    }
    // Takes each list through set, reload, save and reset, comparing whole payloads so that a
    // change in any byte shows. Current is what GetReport returns; Stored is what a save writes
    // and a reload brings back.
    void storedListsFollowTheSettingsCopies()
    {
        QFETCH(int, report);
        const uint8_t id = uint8_t(report);
        // The length comes from the report's own spec, so one body serves both reports although
        // their layouts differ.
        const size_t n = FindReportSpec(id).length;
        const size_t offCount = id == KTCAP_HID_CUSTOM_TIMINGS ? KtFieldOffset<&CustomTimings::u8Count>()
                                                               : KtFieldOffset<&CustomResolutions::u8Count>();
        // Builds an encoded list whose widths count up, so list(640, 3) holds 640, 641 and 642 and
        // a changed order would show. The count indexes straight into the layout's array and must
        // not exceed its capacity.
        auto list = [&](uint16_t width, uint8_t count)
        {
            if (id == KTCAP_HID_CUSTOM_TIMINGS)
            {
                CustomTimings l;
                l.u8Count = count;
                for (size_t i = 0; i < count; ++i)
                    l.arRecords[i].u16HActive = uint16_t(width + i);
                return LayoutPayload(l, n);
            }
            CustomResolutions l;
            l.u8Count = count;
            for (size_t i = 0; i < count; ++i)
                l.arEntries[i].u16Width = uint16_t(width + i);
            return LayoutPayload(l, n);
        };
        SimTestRig rig("D2");
        IHidHandle& h = *rig.handle;
        Bytes p;
        QCOMPARE(GetReport(h, id, n, p), HidError::None);
        // Keeps the whole factory payload, not just its zero count, as the reference for the later
        // comparisons.
        const Bytes empty = p;
        QCOMPARE(int(p[offCount]), 0);

        const Bytes saved = list(640, 3);
        QCOMPARE(SetReport(h, id, saved), HidError::None);
        QCOMPARE(GetReport(h, id, n, p), HidError::None);
        QCOMPARE(p, saved); // kept in the device's own order
        QCOMPARE(SendOptions(h, KTCAP_OPTIONS_RELOAD), HidError::None);
        QCOMPARE(GetReport(h, id, n, p), HidError::None);
        QCOMPARE(p, empty); // not saved: the stored copy comes back

        QCOMPARE(SetReport(h, id, saved), HidError::None);
        QCOMPARE(SendOptions(h, KTCAP_OPTIONS_SAVE), HidError::None);
        // This list differs from the saved one in count and widths, so getting the saved bytes
        // back after the reload proves they came from the stored copy.
        QCOMPARE(SetReport(h, id, list(1024, 5)), HidError::None);
        QCOMPARE(SendOptions(h, KTCAP_OPTIONS_RELOAD), HidError::None);
        QCOMPARE(GetReport(h, id, n, p), HidError::None);
        QCOMPARE(p, saved);
        QCOMPARE(rig.dev->Setting(SimFramegateDevice::SettingsCopy::Stored, id), saved);

        // The list is empty again although three entries were saved: the reset takes the factory
        // values, not the stored ones.
        QCOMPARE(SendOptions(h, KTCAP_OPTIONS_RESET_DEFAULT), HidError::None);
        QCOMPARE(GetReport(h, id, n, p), HidError::None);
        QCOMPARE(p, empty);

        // A count past the list's room is refused and changes nothing.
        Bytes tooMany = list(800, 1);
        // The count is patched into an already encoded one-entry list, because list() would write
        // past its array if asked for one entry more than the maximum.
        tooMany[offCount] = uint8_t(id == KTCAP_HID_CUSTOM_TIMINGS ? CustomTimings::MAX_RECORDS + 1
                                                                   : CustomResolutions::MAX_ENTRIES + 1);
        QCOMPARE(SetReport(h, id, tooMany), HidError::GeneralFailure);
        QCOMPARE(GetReport(h, id, n, p), HidError::None);
        QCOMPARE(p, empty);
    }

    // The offered timings are a setting too: selection follows the current copy, and a reset to
    // defaults restores the factory list.
    void preferredTimingsAreKeptWithTheSettings()
    {
        SimTestRig rig("D2");
        IHidHandle& h = *rig.handle;
        const PreferredTimings factory = ReadPreferred(h);
        QCOMPARE(int(factory.u8Count), 2);
        QCOMPARE(int(factory.arRecords[0].u16ActiveWidth), 1920);
        QCOMPARE(int(factory.arRecords[0].u16ActiveHeight), 1080);

        // A device that proposes an interlaced CEA timing for this signal.
        PreferredTimings interlaced;
        interlaced.u8Count = 1;
        interlaced.arRecords[0].u32TimingType = KTCAP_TIMING_TYPE_CEA;
        interlaced.arRecords[0].u8Interlaced = 1;
        interlaced.arRecords[0].u16ActiveWidth = 1920;
        interlaced.arRecords[0].u16ActiveHeight = 540;
        // Placed directly in the current copy because the device refuses this report from the
        // host, as the end of the test checks.
        rig.dev->SetSetting(SimFramegateDevice::SettingsCopy::Current, KTCAP_HID_PREFERRED_TIMINGS,
                            LayoutPayload(interlaced, KTCAP_LEN_PREFERRED_TIMINGS));
        QCOMPARE(SetReport(h, KTCAP_HID_VIDEO_INPUT_SOURCE, Le32Bytes(kVga)), HidError::None);
        QCOMPARE(Select(h, ReadPreferred(h).arRecords[0]), HidError::None);
        const InputSpecificStatus s = ReadStatus(h);
        QCOMPARE(s.analog.u32TimingType, KTCAP_TIMING_TYPE_CEA);
        QCOMPARE(int(s.analog.u8Interlaced), 1);
        QCOMPARE(int(s.analog.u16VActive), 540);
        // A record of the factory list is no longer on offer.
        QCOMPARE(Select(h, factory.arRecords[0]), HidError::None);
        // The factory record was on offer before the list was replaced. Selecting it now has no
        // effect, so the height stays at 540 and doesn't go to 1080.
        QCOMPARE(int(ReadStatus(h).analog.u16VActive), 540);

        QCOMPARE(SendOptions(h, KTCAP_OPTIONS_RESET_DEFAULT), HidError::None);
        QCOMPARE(int(ReadPreferred(h).arRecords[0].u16ActiveHeight), 1080);
        // The host cannot write the list itself.
        QCOMPARE(
            SetReport(h, KTCAP_HID_PREFERRED_TIMINGS, LayoutPayload(interlaced, KTCAP_LEN_PREFERRED_TIMINGS)),
            HidError::GeneralFailure);
    }

    // The simulated device can report a count byte beyond the list's room. The raw payload carries
    // 0xFF, while the decoded layouts hold the count to 8 or 16, so a loop up to u8Count stays
    // within the records.
    void outOfRangeCountsAreHeldByTheLayouts()
    {
        SimTestRig rig("D2");
        IHidHandle& h = *rig.handle;
        rig.dev->SetOutOfRangeCounts(true);
        Bytes p;
        QCOMPARE(GetReport(h, KTCAP_HID_CUSTOM_TIMINGS, KTCAP_LEN_CUSTOM_TIMINGS, p), HidError::None);
        QCOMPARE(int(p[KtFieldOffset<&CustomTimings::u8Count>()]), 0xFF);
        CustomTimings timings;
        // Decode accepts the payload and lowers the count; it doesn't reject the whole report.
        QVERIFY(timings.Decode(p.data(), p.size()));
        QCOMPARE(int(timings.u8Count), 8);
        QCOMPARE(GetReport(h, KTCAP_HID_CUSTOM_RESOLUTIONS, KTCAP_LEN_CUSTOM_RESOLUTIONS, p), HidError::None);
        CustomResolutions resolutions;
        QVERIFY(resolutions.Decode(p.data(), p.size()));
        QCOMPARE(int(resolutions.u8Count), 16);
        QCOMPARE(int(ReadPreferred(h).u8Count), 8);
    }

    void samplingPhase_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("read");
        QTest::addColumn<bool>("announced");
        QTest::newRow("a phase") << 5 << 5 << false;
        QTest::newRow("the highest phase")
            << int(KTCAP_SAMPLING_PHASE_MAX) << int(KTCAP_SAMPLING_PHASE_MAX) << false;
        // The written value is a request, not a phase: it reads back as 20, the phase the device
        // settles on, and that result is announced. Phases set by hand read back as written and
        // raise no notification.
        QTest::newRow("automatic adjustment") << int(KTCAP_SAMPLING_PHASE_AUTO_ADJUST) << 20 << true;
    }
    void samplingPhase()
    {
        QFETCH(int, written);
        QFETCH(int, read);
        QFETCH(bool, announced);
        SimTestRig rig("D2");
        IHidHandle& h = *rig.handle;
        QCOMPARE(EnableNotify(h), HidError::None);
        // Clears anything pending, since the rows with a manual phase expect exactly 0 at the end.
        ReadNotify(h);
        SamplingPhase phase;
        phase.u8Value = uint8_t(written);
        QCOMPARE(SetReport(h, KTCAP_HID_SAMPLING_PHASE, LayoutPayload(phase, KTCAP_LEN_SAMPLING_PHASE)),
                 HidError::None);
        Bytes p;
        QCOMPARE(GetReport(h, KTCAP_HID_SAMPLING_PHASE, KTCAP_LEN_SAMPLING_PHASE, p), HidError::None);
        QVERIFY(phase.Decode(p.data(), p.size()));
        QCOMPARE(int(phase.u8Value), read);
        QCOMPARE(ReadNotify(h), announced ? KTCAP_NOTIFY_VIDEO_SAMPLING_PHASE_CHANGE : uint64_t(0));
    }

    // A manual phase past the device's steps is refused and the phase stays as it was.
    void samplingPhaseBeyondTheSteps()
    {
        SimTestRig rig("D2");
        IHidHandle& h = *rig.handle;
        SamplingPhase phase;
        // Sets a known valid phase first, so the last check can tell an unchanged phase from one
        // altered by a refused write.
        phase.u8Value = 7;
        QCOMPARE(SetReport(h, KTCAP_HID_SAMPLING_PHASE, LayoutPayload(phase, KTCAP_LEN_SAMPLING_PHASE)),
                 HidError::None);
        // The first value is the lowest one refused, just past the highest phase that
        // samplingPhase shows to be accepted.
        for (int nValue : {KTCAP_SAMPLING_PHASE_MAX + 1, 63, 254})
        {
            phase.u8Value = uint8_t(nValue);
            QCOMPARE(SetReport(h, KTCAP_HID_SAMPLING_PHASE, LayoutPayload(phase, KTCAP_LEN_SAMPLING_PHASE)),
                     HidError::GeneralFailure);
        }
        Bytes p;
        QCOMPARE(GetReport(h, KTCAP_HID_SAMPLING_PHASE, KTCAP_LEN_SAMPLING_PHASE, p), HidError::None);
        // Decode overwrites the 254 left in phase by the loop, so the 7 compared next comes from
        // the device.
        QVERIFY(phase.Decode(p.data(), p.size()));
        QCOMPARE(int(phase.u8Value), 7);
    }
};

QTEST_MAIN(TestSimTiming)
#include "test_sim_timing.moc"
