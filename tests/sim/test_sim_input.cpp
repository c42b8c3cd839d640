// The simulated device's inputs seen through SimHidBackend: source lists in the device's
// own order, source choice, scan, the signal status it reports, the notification bits
// its status changes raise, and counts beyond their bounds on demand.
#include "tests/sim/simtestrig.h"

#include "protocol/kt_report_input.h"
#include "protocol/kt_signal_status.h"

#include <QtTest>

namespace
{
// Copies only the first u8Count slots, so leftover slots take no part in a comparison and a vector
// compare checks length, order and values at once. The count must not exceed the size of
// ar32Entries, or the copy would run past the array.
std::vector<uint32_t> Entries(const InputSourceList& list)
{
    return std::vector<uint32_t>(list.ar32Entries, list.ar32Entries + list.u8Count);
}

// Wraps a raw source value in the report layout, so that a choice can be written inline in a
// SetLayout call.
InputSource Source(uint32_t value)
{
    InputSource s;
    s.u32Value = value;
    return s;
}

// Reads the current choice of either kind; id must be the video or the audio input source report,
// since both are decoded with the same layout.
uint32_t Selected(IHidHandle& h, uint8_t id)
{
    InputSource s;
    // The read's error code is not passed on. If the read leaves the layout unwritten, 0xDEAD
    // comes back, which equals no source value these tests expect, so the caller's comparison
    // fails.
    s.u32Value = 0xDEAD;
    GetLayout(h, id, s);
    return s.u32Value;
}
} // namespace

// Two sides act on one simulated device here: rig.dev plays the hardware, where sources, signals
// and scans change, and rig.handle plays the program, which reads and writes reports. Notification
// bits tie them together. A change becomes pending only if EnableNotify has covered its bit
// beforehand, and ReadNotify returns the pending bits and clears them, so the tests enable first,
// act next and read last.
class TestSimInput : public QObject
{
    Q_OBJECT

private slots:
    void sourceListsAsTheModelHasThem_data() { AddModelRows(); }
    void sourceListsAsTheModelHasThem()
    {
        QFETCH(QString, model);
        SimTestRig rig(model.toStdString());
        // The lines below dereference the handle, so a failed open has to end the test here.
        QVERIFY(rig.handle);
        const SimModel& m = rig.dev->Model();
        InputSourceList video;
        InputSourceList audio;
        QCOMPARE(GetLayout(*rig.handle, KTCAP_HID_VIDEO_INPUT_SOURCES, video), HidError::None);
        QCOMPARE(GetLayout(*rig.handle, KTCAP_HID_AUDIO_INPUT_SOURCES, audio), HidError::None);
        QVERIFY(Entries(video) == m.videoInputs);
        QVERIFY(Entries(audio) == m.audioInputs);
        // Every listed source decodes to a known input type, and the selection is one of them.
        for (uint32_t v : m.videoInputs)
            QVERIFY(*KtVideoInputTypeName(KtDecodeVideoInputSource(v).u32Type) != 0);
        // The dereference reads the first character of the type name; an empty name yields 0 and
        // marks a type the program does not know.
        for (uint32_t v : m.audioInputs)
            QVERIFY(*KtAudioInputTypeName(KtDecodeAudioInputSource(v).u32Type) != 0);
        // A fresh device has the first entry of each list selected, so both model lists must be
        // non-empty for front() to be valid.
        QCOMPARE(Selected(*rig.handle, KTCAP_HID_VIDEO_INPUT_SOURCE), m.videoInputs.front());
        QCOMPARE(Selected(*rig.handle, KTCAP_HID_AUDIO_INPUT_SOURCE), m.audioInputs.front());
    }

    void pluggedSourcesKeepTheDevicesOrder()
    {
        SimTestRig rig("M1");
        IHidHandle& h = *rig.handle;
        // Without this the list change below would leave nothing pending to read.
        QCOMPARE(EnableNotify(h), HidError::None);
        // Not sorted: the device lists its inputs in its own order.
        const std::vector<uint32_t> video{0x2000, 0x0100, 0x0401, 0x0400};
        const std::vector<uint32_t> audio{0x0800, 0x0100};
        rig.dev->SetInputSources(video, audio);
        // Exact equality also shows what stays silent: replacing the lists does not raise
        // KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE, while choosing another video source does.
        QCOMPARE(ReadNotify(h),
                 KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE | KTCAP_NOTIFY_AUDIO_INPUT_SOURCE_CHANGE);
        InputSourceList list;
        QCOMPARE(GetLayout(h, KTCAP_HID_VIDEO_INPUT_SOURCES, list), HidError::None);
        QVERIFY(Entries(list) == video);
        QCOMPARE(GetLayout(h, KTCAP_HID_AUDIO_INPUT_SOURCES, list), HidError::None);
        QVERIFY(Entries(list) == audio);

        // The device takes a choice from its new list, and refuses one it no longer has.
        QCOMPARE(SetLayout(h, KTCAP_HID_VIDEO_INPUT_SOURCE, Source(0x0401)), HidError::None);
        QCOMPARE(SetLayout(h, KTCAP_HID_VIDEO_INPUT_SOURCE, Source(0x0200)), HidError::GeneralFailure);
        // The refused 0x0200 must leave the earlier accepted choice in place.
        QCOMPARE(Selected(h, KTCAP_HID_VIDEO_INPUT_SOURCE), 0x0401u);

        // A list longer than the report holds: the device keeps its first sixteen.
        std::vector<uint32_t> many;
        // The values run from 0x0100 to 0x0113 and all differ, so the last check can tell which
        // sixteen were kept: 0x0100 to 0x010F.
        for (uint32_t i = 0; i < 20; ++i)
            many.push_back(0x0100 + i);
        rig.dev->SetInputSources(many, audio);
        QCOMPARE(GetLayout(h, KTCAP_HID_VIDEO_INPUT_SOURCES, list), HidError::None);
        QCOMPARE(int(list.u8Count), 16);
        QVERIFY(Entries(list) == std::vector<uint32_t>(many.begin(), many.begin() + 16));
    }

    void choosingASource_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<uint>("value");
        QTest::addColumn<bool>("accepted");
        // The masks are uint64_t, which on some platforms is a different C++ type from quint64.
        // QFETCH and QCOMPARE need matching types, hence the casts in the rows and in the test.
        QTest::addColumn<quint64>("bits");
        // M1 lists HDMI, SDI, VGA, component, composite, Y/C and HDMI, SDI, line, microphone audio.
        QTest::newRow("video: another type")
            << int(KTCAP_HID_VIDEO_INPUT_SOURCE) << 0x0400u << true
            << quint64(KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE | KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
        // Choosing what is already selected succeeds but announces nothing, since nothing changed.
        QTest::newRow("video: the same source")
            << int(KTCAP_HID_VIDEO_INPUT_SOURCE) << 0x0100u << true << quint64(0);
        // This differs from the listed 0x0100 only in its lowest bit, so the device has to match
        // the whole value and not just a part of it.
        QTest::newRow("video: not listed")
            << int(KTCAP_HID_VIDEO_INPUT_SOURCE) << 0x0101u << false << quint64(0);
        QTest::newRow("audio: line") << int(KTCAP_HID_AUDIO_INPUT_SOURCE) << 0x0400u << true
                                     << quint64(KTCAP_NOTIFY_AUDIO_INPUT_SOURCE_CHANGE);
        QTest::newRow("audio: the same source")
            << int(KTCAP_HID_AUDIO_INPUT_SOURCE) << 0x0100u << true << quint64(0);
        QTest::newRow("audio: a video value")
            << int(KTCAP_HID_AUDIO_INPUT_SOURCE) << 0x2000u << false << quint64(0);
    }
    // For the row with 0x0400, the choice starts at 0x0100, the write is accepted, the read gives
    // 0x0400 and both video bits are pending. For 0x0101 the write fails, the read still gives the
    // earlier choice and no bit is pending.
    void choosingASource()
    {
        QFETCH(int, report);
        QFETCH(uint, value);
        QFETCH(bool, accepted);
        QFETCH(quint64, bits);
        SimTestRig rig("M1");
        IHidHandle& h = *rig.handle;
        QCOMPARE(EnableNotify(h), HidError::None);
        const uint8_t id = uint8_t(report);
        // Taken before the write, because a refused choice must read back as this value.
        const uint32_t before = Selected(h, id);
        QCOMPARE(SetLayout(h, id, Source(value)), accepted ? HidError::None : HidError::GeneralFailure);
        QCOMPARE(Selected(h, id), accepted ? value : before);
        QCOMPARE(quint64(ReadNotify(h)), bits);
        QCOMPARE(ReadNotify(h), uint64_t(0)); // the read took them
    }

    void scanOffEndsTheSearch()
    {
        SimTestRig rig("M1");
        IHidHandle& h = *rig.handle;
        QCOMPARE(EnableNotify(h), HidError::None);
        InputSourceScan scan;
        scan.u8Scan = 1;
        QCOMPARE(SetLayout(h, KTCAP_HID_INPUT_SOURCE_SCAN, scan), HidError::None);
        // The scan setting and the running search are separate reports. The test starts the search
        // from the device side and so does not depend on the setting above to begin one.
        rig.dev->SetScanning(true);
        QCOMPARE(ReadNotify(h), KTCAP_NOTIFY_INPUT_SORUCE_SCAN_CHANGE);
        InputSourceScanning scanning;
        QCOMPARE(GetLayout(h, KTCAP_HID_INPUT_SOURCE_SCANNING, scanning), HidError::None);
        QVERIFY(scanning.u8Scanning != 0);

        scan.u8Scan = 0;
        // Switching the setting off also stops the running search: the scanning report drops to 0
        // and the scan bit is raised once more, without a call on the device side.
        QCOMPARE(SetLayout(h, KTCAP_HID_INPUT_SOURCE_SCAN, scan), HidError::None);
        QCOMPARE(GetLayout(h, KTCAP_HID_INPUT_SOURCE_SCANNING, scanning), HidError::None);
        QCOMPARE(int(scanning.u8Scanning), 0);
        QCOMPARE(ReadNotify(h), KTCAP_NOTIFY_INPUT_SORUCE_SCAN_CHANGE);
        // Switching off a scan that was not searching announces nothing.
        QCOMPARE(SetLayout(h, KTCAP_HID_INPUT_SOURCE_SCAN, scan), HidError::None);
        QCOMPARE(ReadNotify(h), uint64_t(0));
        InputSourceScan kept;
        QCOMPARE(GetLayout(h, KTCAP_HID_INPUT_SOURCE_SCAN, kept), HidError::None);
        QCOMPARE(int(kept.u8Scan), 0);
    }

    void statusChangesRaiseTheirBits_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<quint64>("bits");
        QTest::newRow("video signal")
            << "signal" << quint64(KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE | KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
        QTest::newRow("signal lost") << "nosignal"
                                     << quint64(KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE |
                                                KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
        QTest::newRow("audio appears") << "audio" << quint64(KTCAP_NOTIFY_AUDIO_SIGNAL_CHANGE);
        QTest::newRow("video source switched at the device")
            << "videosource"
            << quint64(KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE | KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
        QTest::newRow("audio source switched at the device")
            << "audiosource" << quint64(KTCAP_NOTIFY_AUDIO_INPUT_SOURCE_CHANGE);
        QTest::newRow("scanning") << "scanning" << quint64(KTCAP_NOTIFY_INPUT_SORUCE_SCAN_CHANGE);
        QTest::newRow("capture connection")
            << "connection" << quint64(KTCAP_NOTIFY_CONNECTION_FORMAT_CHANGED);
    }
    // Drives the same change three times: with notifications off, with everything enabled, and
    // with just this row's bits masked off. Only the second round may leave bits to read.
    void statusChangesRaiseTheirBits()
    {
        QFETCH(QString, change);
        QFETCH(quint64, bits);
        SimTestRig rig("M1");
        IHidHandle& h = *rig.handle;
        // The names must match the change column of the rows. Any name without a branch of its own
        // ends in SetConnectionFormat, so a new kind of change needs a branch before the last
        // else.
        auto drive = [&]
        {
            if (change == "signal")
                rig.dev->SetVideoSignal(SimFramegateDevice::VideoSignal());
            else if (change == "nosignal")
                rig.dev->SetNoSignal();
            else if (change == "audio")
                rig.dev->SetAudioSignal(0x3, true, 24, 96000);
            else if (change == "videosource")
                rig.dev->SetVideoInputSource(0x0400);
            else if (change == "audiosource")
                rig.dev->SetAudioInputSource(0x0800);
            else if (change == "scanning")
                rig.dev->SetScanning(true);
            else
                rig.dev->SetConnectionFormat(true, 1920, 1080, 166667, 0x32595559);
        };
        drive(); // not enabled yet: nothing becomes pending
        QCOMPARE(ReadNotify(h), uint64_t(0));
        QCOMPARE(EnableNotify(h), HidError::None);
        // The device already holds these values from the first round, yet the bits are expected
        // again. The device-side setters used here announce a repeated value, unlike a program's
        // choice of the source already selected.
        drive();
        QCOMPARE(quint64(ReadNotify(h)), bits);
        QCOMPARE(ReadNotify(h), uint64_t(0)); // cleared by the read
        // With the bits masked off, the change stays silent.
        QCOMPARE(EnableNotify(h, ~uint32_t(bits), 0xFFFFFFFF), HidError::None);
        drive();
        QCOMPARE(ReadNotify(h), uint64_t(0));
    }

    void signalStatusDescribesTheSignal_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<uint>("duration");
        QTest::addColumn<QString>("rate");
        QTest::newRow("1080p60") << int(KTCAP_SIGNAL_STATE_LOCKED) << false << 166667u << "60.00";
        // The duration covers a whole frame of two fields: 10,000,000 / 333667 is about 29.97
        // frames, which makes 59.94 fields.
        QTest::newRow("1080i59.94") << int(KTCAP_SIGNAL_STATE_LOCKED) << true << 333667u << "59.94";
        QTest::newRow("locking") << int(KTCAP_SIGNAL_STATE_LOCKING) << false << 166667u << "";
        // An empty rate stands for KtFrameRateHz returning false. This row is still locked, so
        // unlike the one above it goes on to the size, colour and aspect checks.
        QTest::newRow("locked, no duration yet") << int(KTCAP_SIGNAL_STATE_LOCKED) << false << 0u << "";
    }
    void signalStatusDescribesTheSignal()
    {
        QFETCH(int, state);
        QFETCH(bool, interlaced);
        QFETCH(uint, duration);
        QFETCH(QString, rate);
        SimTestRig rig("H4");
        SimFramegateDevice::VideoSignal g;
        g.nState = state;
        g.u32Width = 1920;
        g.u32Height = 1080;
        g.bInterlaced = interlaced;
        g.u32FrameDuration = duration;
        g.nColorFormat = KTCAP_COLOR_FORMAT_YUV_BT2020;
        rig.dev->SetVideoSignal(g);
        VideoSignalStatus s;
        QCOMPARE(GetLayout(*rig.handle, KTCAP_HID_VIDEO_SIGNAL_STATUS, s), HidError::None);
        QCOMPARE(int(s.nState), state);
        double hz = 0;
        const bool hasRate = KtFrameRateHz(s, hz);
        // Comparing text with two decimals absorbs the rounding in the duration: 10,000,000 /
        // 166667 is 59.99988 and prints as 60.00.
        QCOMPARE(hasRate ? QString::number(hz, 'f', 2) : QString(), rate);
        if (!s.IsLocked())
        {
            // Only the state means something without a lock: the rest reads as zeros.
            VideoSignalStatus none;
            none.nState = state;
            // Comparing the encoded bytes covers every encoded field, including those the test
            // does not name.
            QVERIFY(s.ToBytes() == none.ToBytes());
            return;
        }
        QCOMPARE(s.nActiveWidth, 1920);
        QCOMPARE(s.nActiveHeight, 1080);
        QCOMPARE(s.IsInterlaced(), interlaced);
        QCOMPARE(s.nColorFormat, KTCAP_COLOR_FORMAT_YUV_BT2020);
        // The signal above sets no aspect ratio; 1920 by 1080 reduces to 16:9.
        QCOMPARE(s.aspect.nX, 16);
        QCOMPARE(s.aspect.nY, 9);
    }

    void audioSignalAndConnectionFormat()
    {
        SimTestRig rig("H4");
        // The first argument is a mask of channel pairs: 0x5 is binary 101, so pairs 0 and 2 are
        // present and pair 1 is not.
        rig.dev->SetAudioSignal(0x5, false, 20, 44100);
        AudioSignalStatus a;
        QCOMPARE(GetLayout(*rig.handle, KTCAP_HID_AUDIO_SIGNAL_STATUS, a), HidError::None);
        QVERIFY(a.HasChannelPair(0) && !a.HasChannelPair(1) && a.HasChannelPair(2));
        QVERIFY(!a.IsLpcm());
        QCOMPARE(int(a.u8BitsPerSample), 20);
        QCOMPARE(a.u32SampleRate, 44100u);
        // With no channel pair left in the mask, the status counts as no audio at all.
        rig.dev->SetAudioSignal(0, false, 0, 0);
        QCOMPARE(GetLayout(*rig.handle, KTCAP_HID_AUDIO_SIGNAL_STATUS, a), HidError::None);
        QVERIFY(!a.IsPresent());

        rig.dev->SetConnectionFormat(true, 3840, 2160, 166833, 0x3231564E);
        ConnectionFormat c;
        QCOMPARE(GetLayout(*rig.handle, KTCAP_HID_CONNECTION_FORMAT, c), HidError::None);
        QVERIFY(c.IsConnected());
        QCOMPARE(c.nWidth, 3840);
        QCOMPARE(c.nHeight, 2160);
        QCOMPARE(c.u32Fourcc, 0x3231564Eu);
        double hz = 0;
        // The connection's rate comes from the duration alone: 10,000,000 / 166833 is about 59.94.
        QVERIFY(KtFrameRateHz(c, hz));
        QCOMPARE(QString::number(hz, 'f', 2), QString("59.94"));
    }

    void overridesLiveInTheSettingsCopies()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        VideoProcessSettings process;
        // These settings differ from the layout's defaults, so the reload at the end has something
        // to undo.
        process.u32Flags = 0x80000000 | KTCAP_VIDEO_PROCESS_MIRROR;
        process.s16CropRight = 1920;
        process.s16CropBottom = 1080;
        // A device that rebuilt the report from the settings it knows would lose this byte, and
        // the comparison of whole reports below would fail.
        process.u8Reserved20 = 0x5A;
        process.nDeinterlace = KTCAP_DEINTERLACE_BOTTOM_FIELD;
        QCOMPARE(SetLayout(h, KTCAP_HID_VIDEO_PROCESS_SETTINGS, process), HidError::None);
        InputColorFormat color;
        color.nColorFormat = KTCAP_COLOR_FORMAT_RGB;
        QCOMPARE(SetLayout(h, KTCAP_HID_INPUT_COLOR_FORMAT, color), HidError::None);

        // Read back whole, the bytes the program does not interpret included.
        VideoProcessSettings back;
        QCOMPARE(GetLayout(h, KTCAP_HID_VIDEO_PROCESS_SETTINGS, back), HidError::None);
        QVERIFY(back.ToBytes() == process.ToBytes());

        // Not saved: a reload returns to the stored (factory) overrides.
        QCOMPARE(SetReport(h, KTCAP_HID_OPTIONS, Bytes{KTCAP_OPTIONS_RELOAD}), HidError::None);
        QCOMPARE(GetLayout(h, KTCAP_HID_VIDEO_PROCESS_SETTINGS, back), HidError::None);
        // The defaults of the program's layout serve as the expected factory values, so a change
        // to either side has to be made in both.
        QVERIFY(back.ToBytes() == VideoProcessSettings().ToBytes());
        InputColorFormat colorBack;
        QCOMPARE(GetLayout(h, KTCAP_HID_INPUT_COLOR_FORMAT, colorBack), HidError::None);
        QCOMPARE(colorBack.nColorFormat, KTCAP_COLOR_FORMAT_AUTO);
    }

    void countsBeyondTheirBoundsOnDemand()
    {
        SimTestRig rig("M1");
        rig.dev->SetOutOfRangeCounts(true);
        Bytes raw;
        // Read as raw bytes, because decoding into InputSourceList would cap the count and hide
        // the value the device sent.
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_AUDIO_INPUT_SOURCES, KTCAP_LEN_AUDIO_INPUT_SOURCES, raw),
                 HidError::None);
        QCOMPARE(int(raw[KtFieldOffset<&InputSourceList::u8Count>()]), 0xFF);
        // The program's layout takes such a list at its sixteen entries, the real ones first.
        InputSourceList list;
        // An excessive count must not make Decode fail; it is cut from 255 to 16, which keeps
        // Entries within the array.
        QVERIFY(list.Decode(raw.data(), raw.size()));
        QCOMPARE(int(list.u8Count), 16);
        const std::vector<uint32_t>& audio = rig.dev->Model().audioInputs;
        // Only as many slots as the model has audio sources are compared; the contents of the
        // slots after them are left open.
        QVERIFY(std::equal(audio.begin(), audio.end(), list.ar32Entries));
    }
};

QTEST_MAIN(TestSimInput)
#include "test_sim_input.moc"
