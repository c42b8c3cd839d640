// Output formats of the simulated device through SimHidBackend: the lists it comes with,
// the device's own order it keeps them in (smallest first, 59.94 Hz as 166834), the lists
// it refuses, the settings copies they live in, and counts beyond their room on demand.
#include "tests/sim/simtestrig.h"

#include "protocol/kt_report_formats.h"

#include <QtTest>

#include <algorithm>
#include <vector>

namespace
{
using Size = VideoOutputSize;

// Writes format lists to a simulated device as raw reports and compares what it keeps. EncodeSizes
// and EncodeIntervals turn a plain list and a default index into a payload, SetReport sends it,
// and ReadSizes and ReadIntervals fetch and decode the answer, which Sizes and Intervals cut to
// its count for comparing. Where the layouts would hide a bad count, the tests patch or inspect
// the payload bytes themselves. Each test builds its own rig, so no list carries over from one
// test or row to the next.
Bytes EncodeSizes(const std::vector<Size>& sizes, uint8_t u8Default)
{
    VideoOutputFrameSizes v;
    v.u8Count = uint8_t(sizes.size());
    v.u8DefaultIndex = u8Default;
    // The second bound keeps a longer list from running past the fixed array; entries beyond the
    // room are dropped while the count still holds the list's size.
    for (size_t i = 0; i < sizes.size() && i < KTCAP_VIDEO_OUTPUT_FRAME_SIZE_MAX; ++i)
        v.arSizes[i] = sizes[i];
    Bytes p(KTCAP_LEN_VIDEO_OUTPUT_FRAME_SIZE, 0);
    v.Encode(p.data(), p.size());
    return p;
}

// Works like EncodeSizes for frame intervals in units of 100 ns, so 333333 is 30 Hz. The payload
// always has the full report length, however few entries are used.
Bytes EncodeIntervals(const std::vector<uint32_t>& intervals, uint8_t u8Default)
{
    VideoOutputFrameIntervals v;
    v.u8Count = uint8_t(intervals.size());
    v.u8DefaultIndex = u8Default;
    for (size_t i = 0; i < intervals.size() && i < KTCAP_VIDEO_OUTPUT_FRAME_INTERVAL_MAX; ++i)
        v.au32Intervals[i] = intervals[i];
    Bytes p(KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL, 0);
    v.Encode(p.data(), p.size());
    return p;
}

// A failed read gives back the structure as it was constructed, with no error of its own, so the
// caller notices it only through the values it compares.
VideoOutputFrameSizes ReadSizes(IHidHandle& h)
{
    Bytes p;
    VideoOutputFrameSizes v;
    if (GetReport(h, KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE, KTCAP_LEN_VIDEO_OUTPUT_FRAME_SIZE, p) ==
        HidError::None)
        v.Decode(p.data(), p.size());
    return v;
}

// Same contract as ReadSizes: a failure shows only in the values that come back.
VideoOutputFrameIntervals ReadIntervals(IHidHandle& h)
{
    Bytes p;
    VideoOutputFrameIntervals v;
    if (GetReport(h, KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL, p) ==
        HidError::None)
        v.Decode(p.data(), p.size());
    return v;
}

// Copies only the entries in use, so leftovers behind the count do not affect a comparison. The
// count must not exceed the array's room, which holds for decoded structures because Decode limits
// it.
std::vector<Size> Sizes(const VideoOutputFrameSizes& v)
{
    return std::vector<Size>(v.arSizes, v.arSizes + v.u8Count);
}

std::vector<uint32_t> Intervals(const VideoOutputFrameIntervals& v)
{
    return std::vector<uint32_t>(v.au32Intervals, v.au32Intervals + v.u8Count);
}

// The count of a list payload of id, as its layout reads it.
int CountOf(uint8_t id, const Bytes& p)
{
    // Each branch gives -1 for a payload that does not decode, which can never equal an expected
    // count.
    if (id == KTCAP_HID_VIDEO_OUTPUT_FOURCC)
    {
        VideoOutputFourcc v;
        return v.Decode(p.data(), p.size()) ? v.u8Count : -1;
    }
    if (id == KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE)
    {
        VideoOutputFrameSizes v;
        return v.Decode(p.data(), p.size()) ? v.u8Count : -1;
    }
    // Any id other than the two above is read as an interval list, so callers must pass one of the
    // three list ids.
    VideoOutputFrameIntervals v;
    return v.Decode(p.data(), p.size()) ? v.u8Count : -1;
}

// The payload is the single command byte: reload, save or reset.
HidError Options(IHidHandle& h, uint8_t u8Command)
{
    return SetReport(h, KTCAP_HID_OPTIONS, Bytes{u8Command});
}
} // namespace

// Lets addColumn and QFETCH carry these vectors as test data. The macro has to stand outside any
// namespace and before the first use of the types.
Q_DECLARE_METATYPE(std::vector<Size>)
Q_DECLARE_METATYPE(std::vector<uint32_t>)

namespace QTest
{
// QCOMPARE calls this to print both lists when they differ, for example as "640x480 1280x720 ". It
// must be declared before the first comparison of such vectors.
template <> char* toString(const std::vector<Size>& sizes)
{
    QByteArray text;
    for (const Size& s : sizes)
        text += QByteArray::number(s.u16Width) + "x" + QByteArray::number(s.u16Height) + " ";
    // Qt Test frees the returned text with delete[], so it has to be a qstrdup copy and not a
    // pointer into the local QByteArray.
    return qstrdup(text.constData());
}
template <> char* toString(const std::vector<uint32_t>& intervals)
{
    QByteArray text;
    for (uint32_t v : intervals)
        text += QByteArray::number(v) + " ";
    return qstrdup(text.constData());
}
} // namespace QTest

class TestSimFormats : public QObject
{
    Q_OBJECT

private slots:
    void factoryListsInTheDevicesOrder_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("H4") << "H4";
        QTest::newRow("H2-old") << "H2-old";
        QTest::newRow("S1") << "S1";
    }
    // Checks the lists of an untouched device for each model: their order, a default index that
    // names an entry, and sizes within what the model can capture.
    void factoryListsInTheDevicesOrder()
    {
        QFETCH(QString, model);
        SimTestRig rig(model.toStdString());
        IHidHandle& h = *rig.handle;

        Bytes p;
        QCOMPARE(GetReport(h, KTCAP_HID_VIDEO_OUTPUT_FOURCC, KTCAP_LEN_VIDEO_OUTPUT_FOURCC, p),
                 HidError::None);
        VideoOutputFourcc fourcc;
        QVERIFY(fourcc.Decode(p.data(), p.size()));
        QVERIFY(fourcc.u8Count >= 1);
        QCOMPARE(fourcc.au32Fourcc[0], KTCAP_FOURCC_YUY2);

        const VideoOutputFrameSizes sizes = ReadSizes(h);
        // At least two entries, so the loop below really compares something and the index of the
        // last entry cannot wrap.
        QVERIFY(sizes.u8Count >= 2);
        QVERIFY(sizes.u8DefaultIndex < sizes.u8Count);
        for (size_t i = 1; i < sizes.u8Count; ++i)
        {
            const Size& a = sizes.arSizes[i - 1];
            const Size& b = sizes.arSizes[i];
            // The comparison is strict, so a size listed twice fails as well as one out of order.
            QVERIFY(a.u16Width < b.u16Width || (a.u16Width == b.u16Width && a.u16Height < b.u16Height));
        }
        // The order checked above makes the last entry the widest, so its width stands for all of
        // them.
        const Size& largest = sizes.arSizes[sizes.u8Count - 1];
        QVERIFY(largest.u16Width <= rig.dev->Model().u16MaxCaptureWidth);
        QVERIFY(largest.u16Height <= rig.dev->Model().u16MaxCaptureHeight);

        const VideoOutputFrameIntervals intervals = ReadIntervals(h);
        const std::vector<uint32_t> list = Intervals(intervals);
        QVERIFY(intervals.u8DefaultIndex < intervals.u8Count);
        QVERIFY(std::is_sorted(list.begin(), list.end()));
        // The device reports 59.94 Hz by its own interval.
        QVERIFY(std::find(list.begin(), list.end(), KTCAP_FRAME_INTERVAL_59_94_DEVICE) != list.end());
        // The host's value 166833 must not appear beside the device's 166834; the two differ by a
        // single unit, so a search for the wrong one finds nothing.
        QVERIFY(std::find(list.begin(), list.end(), KTCAP_FRAME_INTERVAL_59_94) == list.end());
    }

    void sizesKeptSmallestFirst_data()
    {
        QTest::addColumn<std::vector<Size>>("written");
        QTest::addColumn<int>("writtenDefault");
        QTest::addColumn<std::vector<Size>>("kept");
        QTest::addColumn<int>("keptDefault");
        // The default is an index, so it has to move with its entry when the device sorts. Each
        // row gives the index before and after.
        QTest::newRow("in order") << std::vector<Size>{{640, 480}, {1280, 720}} << 1
                                  << std::vector<Size>{{640, 480}, {1280, 720}} << 1;
        QTest::newRow("largest first, default follows its size")
            << std::vector<Size>{{1920, 1080}, {1280, 720}, {640, 480}} << 0
            << std::vector<Size>{{640, 480}, {1280, 720}, {1920, 1080}} << 2;
        // Index 1 names 1280x720, the lowest of three equal widths, so it moves to index 0.
        QTest::newRow("equal widths by height")
            << std::vector<Size>{{1280, 1024}, {1280, 720}, {1280, 960}} << 1
            << std::vector<Size>{{1280, 720}, {1280, 960}, {1280, 1024}} << 0;
        QTest::newRow("one size") << std::vector<Size>{{720, 576}} << 0 << std::vector<Size>{{720, 576}} << 0;
        // An empty list is accepted and read back as empty, with default index 0.
        QTest::newRow("empty") << std::vector<Size>{} << 0 << std::vector<Size>{} << 0;
    }
    // Writes the list once and reads it back through the report, so both the order and the moved
    // default index come from the device.
    void sizesKeptSmallestFirst()
    {
        QFETCH(std::vector<Size>, written);
        QFETCH(int, writtenDefault);
        QFETCH(std::vector<Size>, kept);
        QFETCH(int, keptDefault);
        SimTestRig rig("H4");
        QCOMPARE(SetReport(*rig.handle, KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE,
                           EncodeSizes(written, uint8_t(writtenDefault))),
                 HidError::None);
        const VideoOutputFrameSizes back = ReadSizes(*rig.handle);
        QCOMPARE(Sizes(back), kept);
        QCOMPARE(int(back.u8DefaultIndex), keptDefault);
    }

    void intervalsKeptShortestFirst_data()
    {
        QTest::addColumn<std::vector<uint32_t>>("written");
        QTest::addColumn<int>("writtenDefault");
        QTest::addColumn<std::vector<uint32_t>>("kept");
        QTest::addColumn<int>("keptDefault");
        // 59.94 as the program holds it becomes the device's own interval.
        QTest::newRow("59.94 and 30")
            << std::vector<uint32_t>{166833, 333333} << 1 << std::vector<uint32_t>{166834, 333333} << 1;
        QTest::newRow("device's 59.94 kept")
            << std::vector<uint32_t>{166834} << 0 << std::vector<uint32_t>{166834} << 0;
        // Index 2 names 333333, which lies between the other two once sorted and so ends at index
        // 1.
        QTest::newRow("unordered, default follows") << std::vector<uint32_t>{400000, 166667, 333333} << 2
                                                    << std::vector<uint32_t>{166667, 333333, 400000} << 1;
        // Uses all eight places in reverse order: the default 666667 moves from index 0 to 7, and
        // 166833 is replaced by 166834 while keeping its place after 166667.
        QTest::newRow("full list") << std::vector<uint32_t>{666667, 400000, 333667, 333333,
                                                            200000, 166833, 166667, 83333}
                                   << 0 << std::vector<uint32_t>{83333,  166667, 166834, 200000,
                                                                 333333, 333667, 400000, 666667}
                                   << 7;
    }
    void intervalsKeptShortestFirst()
    {
        QFETCH(std::vector<uint32_t>, written);
        QFETCH(int, writtenDefault);
        QFETCH(std::vector<uint32_t>, kept);
        QFETCH(int, keptDefault);
        SimTestRig rig("H4");
        QCOMPARE(SetReport(*rig.handle, KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL,
                           EncodeIntervals(written, uint8_t(writtenDefault))),
                 HidError::None);
        const VideoOutputFrameIntervals back = ReadIntervals(*rig.handle);
        QCOMPARE(Intervals(back), kept);
        QCOMPARE(int(back.u8DefaultIndex), keptDefault);
    }

    // Unlike sizes and intervals, this list must come back in the order it was sent. NV12, BGRA,
    // YUY2 is not the factory order, which starts with YUY2, so an ignored write would show.
    void colourFormatsKeepTheHostsPriority()
    {
        SimTestRig rig("H4");
        VideoOutputFourcc v;
        v.u8Count = 3;
        v.au32Fourcc[0] = KTCAP_FOURCC_NV12;
        v.au32Fourcc[1] = KTCAP_FOURCC_BGRA;
        v.au32Fourcc[2] = KTCAP_FOURCC_YUY2;
        Bytes p(KTCAP_LEN_VIDEO_OUTPUT_FOURCC, 0);
        v.Encode(p.data(), p.size());
        QCOMPARE(SetReport(*rig.handle, KTCAP_HID_VIDEO_OUTPUT_FOURCC, p), HidError::None);
        Bytes back;
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_VIDEO_OUTPUT_FOURCC, KTCAP_LEN_VIDEO_OUTPUT_FOURCC, back),
                 HidError::None);
        // Compares the whole payload, unused bytes included, and not just the three codes.
        QCOMPARE(back, p);
    }

    // Counts beyond the list's room and default indexes that name no entry are refused;
    // the device keeps what it had.
    void listsBeyondTheirRoomRefused_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("defaultIndex");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("3 formats") << int(KTCAP_HID_VIDEO_OUTPUT_FOURCC) << 3 << 0 << true;
        QTest::newRow("4 formats") << int(KTCAP_HID_VIDEO_OUTPUT_FOURCC) << 4 << 0 << false;
        QTest::newRow("24 sizes") << int(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE) << 24 << 23 << true;
        QTest::newRow("25 sizes") << int(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE) << 25 << 0 << false;
        // Three entries have the indexes 0 to 2, so 3 is the first that names none.
        QTest::newRow("size default at the count")
            << int(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE) << 3 << 3 << false;
        // With no entries there is nothing a default could name, so even 5 is let through.
        QTest::newRow("no sizes, any default") << int(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE) << 0 << 5 << true;
        QTest::newRow("8 intervals") << int(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL) << 8 << 7 << true;
        QTest::newRow("9 intervals") << int(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL) << 9 << 0 << false;
        QTest::newRow("interval default beyond")
            << int(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL) << 2 << 255 << false;
    }
    // Builds a payload that is well formed except for the count and default index under test,
    // sends it, and looks at the device's current copy before and after.
    void listsBeyondTheirRoomRefused()
    {
        QFETCH(int, id);
        QFETCH(int, count);
        QFETCH(int, defaultIndex);
        QFETCH(bool, accepted);
        SimTestRig rig("H4");
        const size_t len = FindReportSpec(uint8_t(id)).length;
        Bytes p(len, 0);
        // Count and default index as sent, past what a layout would let through.
        if (id == KTCAP_HID_VIDEO_OUTPUT_FOURCC)
        {
            // The format codes stay zero and the row's default index is not used; only the count
            // is tested here.
            p[KtFieldOffset<&VideoOutputFourcc::u8Count>()] = uint8_t(count);
        }
        else if (id == KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE)
        {
            // For 25 sizes this encodes the 24 that fit, then the count byte is overwritten with
            // 25. The default index is patched in the same way. All entries are equal, so the
            // accepted rows also show that repeated sizes are allowed.
            p = EncodeSizes(std::vector<Size>(size_t(std::min(count, 24)), Size{640, 480}), 0);
            p[KtFieldOffset<&VideoOutputFrameSizes::u8Count>()] = uint8_t(count);
            p[KtFieldOffset<&VideoOutputFrameSizes::u8DefaultIndex>()] = uint8_t(defaultIndex);
        }
        else
        {
            // Same method with room for 8: a count of 9 is sent over eight real entries.
            p = EncodeIntervals(std::vector<uint32_t>(size_t(std::min(count, 8)), 333333), 0);
            p[KtFieldOffset<&VideoOutputFrameIntervals::u8Count>()] = uint8_t(count);
            p[KtFieldOffset<&VideoOutputFrameIntervals::u8DefaultIndex>()] = uint8_t(defaultIndex);
        }
        // Reads the stored bytes directly and not through a report, so a refused write that still
        // changed something is caught.
        const Bytes before = rig.dev->Setting(SimFramegateDevice::SettingsCopy::Current, uint8_t(id));
        QCOMPARE(SetReport(*rig.handle, uint8_t(id), p) == HidError::None, accepted);
        const Bytes after = rig.dev->Setting(SimFramegateDevice::SettingsCopy::Current, uint8_t(id));
        // An accepted list is checked by its count only, since the device may rearrange what it
        // was sent; a refused one must leave every byte alone.
        if (accepted)
            QCOMPARE(CountOf(uint8_t(id), after), count);
        else
            QCOMPARE(after, before);
    }

    // The lists are settings: reload returns to the stored copy, save stores the current
    // one (and it comes back after a power cycle), reset returns to the factory lists.
    void listsLiveInTheSettingsCopies()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        // Both factory lists are noted before anything is written, as the reference for the reload
        // and the reset further down.
        const std::vector<uint32_t> factory = Intervals(ReadIntervals(h));
        const std::vector<Size> factorySizes = Sizes(ReadSizes(h));
        const std::vector<uint32_t> first{166667, 200000};
        const std::vector<uint32_t> second{333333};

        QCOMPARE(SetReport(h, KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, EncodeIntervals(first, 1)),
                 HidError::None);
        QCOMPARE(Intervals(ReadIntervals(h)), first);
        QCOMPARE(Options(h, KTCAP_OPTIONS_RELOAD), HidError::None);
        QCOMPARE(Intervals(ReadIntervals(h)), factory);

        // The reload just threw this list away, so it is written again before the save. The second
        // list then replaces only the current copy, and the next reload has to bring back the
        // first one with its default index 1.
        QCOMPARE(SetReport(h, KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, EncodeIntervals(first, 1)),
                 HidError::None);
        QCOMPARE(Options(h, KTCAP_OPTIONS_SAVE), HidError::None);
        QCOMPARE(SetReport(h, KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, EncodeIntervals(second, 0)),
                 HidError::None);
        QCOMPARE(Options(h, KTCAP_OPTIONS_RELOAD), HidError::None);
        const VideoOutputFrameIntervals reloaded = ReadIntervals(h);
        QCOMPARE(Intervals(reloaded), first);
        QCOMPARE(int(reloaded.u8DefaultIndex), 1);

        rig.dev->PowerDown();
        rig.dev->PowerUp();
        // The handle from before the power cycle is not used again; everything from here on goes
        // through the new one.
        auto after = rig.OpenFirst();
        QVERIFY(after);
        QCOMPARE(Intervals(ReadIntervals(*after)), first);

        // Changes a second kind of list, so the reset is shown to cover sizes as well as
        // intervals.
        QCOMPARE(SetReport(*after, KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE, EncodeSizes({{800, 600}}, 0)),
                 HidError::None);
        // The saved copy still differs from the factory lists at this point, so a reset that
        // merely reloaded it would fail the next check.
        QCOMPARE(Options(*after, KTCAP_OPTIONS_RESET_DEFAULT), HidError::None);
        QCOMPARE(Intervals(ReadIntervals(*after)), factory);
        QCOMPARE(Sizes(ReadSizes(*after)), factorySizes);
    }

    // Asked to, the device answers counts and default indexes beyond every list's room;
    // the layouts read them as the room and as 0.
    void outOfRangeCountsOnDemand()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        rig.dev->SetOutOfRangeCounts(true);
        Bytes p;
        QCOMPARE(GetReport(h, KTCAP_HID_VIDEO_OUTPUT_FOURCC, KTCAP_LEN_VIDEO_OUTPUT_FOURCC, p),
                 HidError::None);
        // Looks at the raw byte first: without it, the limited count after Decode could just as
        // well come from a device that sent a full list.
        QVERIFY(p[KtFieldOffset<&VideoOutputFourcc::u8Count>()] > KTCAP_VIDEO_OUTPUT_FOURCC_MAX);
        VideoOutputFourcc fourcc;
        QVERIFY(fourcc.Decode(p.data(), p.size()));
        QCOMPARE(uint32_t(fourcc.u8Count), KTCAP_VIDEO_OUTPUT_FOURCC_MAX);

        QCOMPARE(GetReport(h, KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE, KTCAP_LEN_VIDEO_OUTPUT_FRAME_SIZE, p),
                 HidError::None);
        QVERIFY(p[KtFieldOffset<&VideoOutputFrameSizes::u8Count>()] > KTCAP_VIDEO_OUTPUT_FRAME_SIZE_MAX);
        const VideoOutputFrameSizes sizes = ReadSizes(h);
        QCOMPARE(uint32_t(sizes.u8Count), KTCAP_VIDEO_OUTPUT_FRAME_SIZE_MAX);
        // An index beyond the room is read as 0, so code that uses the decoded default stays
        // inside the array.
        QCOMPARE(int(sizes.u8DefaultIndex), 0);

        QCOMPARE(
            GetReport(h, KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL, p),
            HidError::None);
        // The index is compared with >= because a value equal to the room already lies one past
        // the last entry.
        QVERIFY(p[KtFieldOffset<&VideoOutputFrameIntervals::u8DefaultIndex>()] >=
                KTCAP_VIDEO_OUTPUT_FRAME_INTERVAL_MAX);
        const VideoOutputFrameIntervals intervals = ReadIntervals(h);
        QCOMPARE(uint32_t(intervals.u8Count), KTCAP_VIDEO_OUTPUT_FRAME_INTERVAL_MAX);
        QCOMPARE(int(intervals.u8DefaultIndex), 0);

        // Switching it off has to bring the real count back, which for the factory sizes is below
        // the full room.
        rig.dev->SetOutOfRangeCounts(false);
        QVERIFY(ReadSizes(h).u8Count < KTCAP_VIDEO_OUTPUT_FRAME_SIZE_MAX);
    }
};

QTEST_GUILESS_MAIN(TestSimFormats)
#include "test_sim_formats.moc"
