// Layouts of the capture output choices: colour formats, image sizes and frame intervals.
// Payloads are written byte by byte at the offsets the device uses, decoded, and encoded
// again; short payloads, out-of-range counts and default indexes are checked.
#include "tests/support/bytes.h"

#include "protocol/kt_report_formats.h"

#include <QtTest>

using namespace layoutbytes;

// Three reports are covered: colour formats in 13 bytes, image sizes in 98 and frame intervals in
// 34. Slots ending in _data supply rows to the slot of the same name, and as the class keeps no
// members, each test builds its own payloads and records.
class TestLayoutFormats : public QObject
{
    Q_OBJECT

private slots:
    // A code holds its first character in the lowest byte, so that it reads as text when stored
    // little-endian. YUY2 is 59 55 59 32 in memory and therefore 0x32595559 as a number.
    void fourccCodes_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<uint>("expected");
        QTest::newRow("YUY2") << KTCAP_FOURCC_YUY2 << 0x32595559u;
        QTest::newRow("UYVY") << KTCAP_FOURCC_UYVY << 0x59565955u;
        // The fourth character is a space, 0x20, which ends up in the top byte; three characters
        // alone would give a different code.
        QTest::newRow("BGR ") << KTCAP_FOURCC_BGR24 << 0x20524742u;
        QTest::newRow("BGRA") << KTCAP_FOURCC_BGRA << 0x41524742u;
        QTest::newRow("NV12") << KTCAP_FOURCC_NV12 << 0x3231564Eu;
        QTest::newRow("I420") << KTCAP_FOURCC_I420 << 0x30323449u;
        QTest::newRow("P010") << KTCAP_FOURCC_P010 << 0x30313050u;
        QTest::newRow("Y210") << KTCAP_FOURCC_Y210 << 0x30313259u;
        QTest::newRow("UNKN") << KTCAP_FOURCC_UNKN << 0x4E4B4E55u;
    }
    void fourccCodes()
    {
        // QFETCH must name the same type as the addColumn call, or Qt Test stops with a type
        // mismatch at run time.
        QFETCH(uint, code);
        QFETCH(uint, expected);
        QCOMPARE(code, expected);
    }

    // The count is byte 0 and the three codes start at 1, 5 and 9, so the report is 1 + 3 x 4 = 13
    // bytes and the codes are not aligned to four bytes.
    void fourccReport_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("count");
        QTest::addColumn<uint>("first");
        QTest::addColumn<uint>("second");
        QTest::addColumn<uint>("third");
        QTest::newRow("two formats") << Payload(13,
                                                {{0, Byte(2)}, {1, Le32(0x32595559)}, {5, Le32(0x3231564E)}})
                                     << 2 << 0x32595559u << 0x3231564Eu << 0u;
        QTest::newRow("three formats")
            << Payload(13,
                       {{0, Byte(3)}, {1, Le32(0x41524742)}, {5, Le32(0x59565955)}, {9, Le32(0x30313259)}})
            << 3 << 0x41524742u << 0x59565955u << 0x30313259u;
        // Codes beyond the count mean nothing but are carried back as they were.
        QTest::newRow("stale third") << Payload(13,
                                                {{0, Byte(1)}, {1, Le32(0x32595559)}, {9, Le32(0x12345678)}})
                                     << 1 << 0x32595559u << 0u << 0x12345678u;
        QTest::newRow("empty") << Payload(13, {}) << 0 << 0u << 0u << 0u;
    }
    // All three code slots are compared whatever the count is, because the payload must come back
    // byte for byte, including slots the count does not cover.
    void fourccReport()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, count);
        QFETCH(uint, first);
        QFETCH(uint, second);
        QFETCH(uint, third);
        VideoOutputFourcc v;
        QVERIFY(v.Decode(Data(payload), size_t(payload.size())));
        QCOMPARE(int(v.u8Count), count);
        QCOMPARE(uint(v.au32Fourcc[0]), first);
        QCOMPARE(uint(v.au32Fourcc[1]), second);
        QCOMPARE(uint(v.au32Fourcc[2]), third);
        const QByteArray again = EncodeWithTail(v, 13);
        QCOMPARE(again.left(13), payload);
        QCOMPARE(again.mid(13), QByteArray(8, char(0xA5)));
    }

    // Both rows exceed the three codes that fit: 4 is the first such count and 255 the largest a
    // byte can hold.
    void fourccCountAboveRoom_data()
    {
        QTest::addColumn<int>("countByte");
        QTest::newRow("4") << 4;
        QTest::newRow("255") << 255;
    }
    void fourccCountAboveRoom()
    {
        QFETCH(int, countByte);
        // A code in the last slot shows that a too large count is cut down without giving up the
        // rest of the payload.
        const QByteArray p = Payload(13, {{0, Byte(uint8_t(countByte))}, {9, Le32(KTCAP_FOURCC_I420)}});
        VideoOutputFourcc v;
        QVERIFY(v.Decode(Data(p), size_t(p.size())));
        QCOMPARE(int(v.u8Count), 3);
        QCOMPARE(v.au32Fourcc[2], KTCAP_FOURCC_I420);
        // The bounded count is what gets encoded, so here the round trip does not reproduce the
        // original first byte: 255 comes in and 3 goes out.
        QCOMPARE(int(EncodeWithTail(v, 13).at(0)), 3);
    }

    // Size i has its width at 2 + 4 x i and its height two bytes later, so index 5 starts at 22
    // and the last, index 23, at 94. With 24 sizes the report is 2 + 24 x 4 = 98 bytes.
    void frameSizesReport()
    {
        // 1280 x 720 and 1920 x 1080, the second the default; a stale size at index 5.
        const QByteArray p = Payload(98, {{0, Byte(2)},
                                          {1, Byte(1)},
                                          {2, Le16(1280)},
                                          {4, Le16(720)},
                                          {6, Le16(1920)},
                                          {8, Le16(1080)},
                                          {22, Le16(640)},
                                          {24, Le16(480)},
                                          {94, Le16(4096)},
                                          {96, Le16(2160)}});
        VideoOutputFrameSizes v;
        QVERIFY(v.Decode(Data(p), size_t(p.size())));
        QCOMPARE(int(v.u8Count), 2);
        QCOMPARE(int(v.u8DefaultIndex), 1);
        QCOMPARE(int(v.arSizes[0].u16Width), 1280);
        QCOMPARE(int(v.arSizes[0].u16Height), 720);
        QCOMPARE(int(v.arSizes[1].u16Width), 1920);
        QCOMPARE(int(v.arSizes[1].u16Height), 1080);
        QCOMPARE(int(v.arSizes[5].u16Width), 640);
        QCOMPARE(int(v.arSizes[5].u16Height), 480);
        // The last entry lies far beyond the count of 2, yet it must be decoded, or the encoded
        // report could not match the payload.
        QCOMPARE(int(v.arSizes[23].u16Width), 4096);
        QCOMPARE(int(v.arSizes[23].u16Height), 2160);
        const QByteArray again = EncodeWithTail(v, 98);
        QCOMPARE(again.left(98), p);
        QCOMPARE(again.mid(98), QByteArray(8, char(0xA5)));
    }

    // Interval i is a 32-bit value at 2 + 4 x i, so index 7 is at 30 and the report ends at 34.
    // The unit is 100 ns: 10000000 / 333333 gives 30.00 frames a second, and 10000000 / 166834
    // gives 59.94.
    void frameIntervalsReport()
    {
        // 59.94 as the device reports it and 30.00, the second the default.
        const QByteArray p = Payload(
            34, {{0, Byte(2)}, {1, Byte(1)}, {2, Le32(166834)}, {6, Le32(333333)}, {30, Le32(400000)}});
        VideoOutputFrameIntervals v;
        QVERIFY(v.Decode(Data(p), size_t(p.size())));
        QCOMPARE(int(v.u8Count), 2);
        QCOMPARE(int(v.u8DefaultIndex), 1);
        QCOMPARE(v.au32Intervals[0], KTCAP_FRAME_INTERVAL_59_94_DEVICE);
        QCOMPARE(v.au32Intervals[1], 333333u);
        QCOMPARE(v.au32Intervals[7], 400000u);
        const QByteArray again = EncodeWithTail(v, 34);
        QCOMPARE(again.left(34), p);
        QCOMPARE(again.mid(34), QByteArray(8, char(0xA5)));
        // The usual value for 59.94 is one less than the 166834 the device reports. The two
        // constants do not compare equal, so code that matches intervals has to know which one it
        // holds.
        QCOMPARE(KTCAP_FRAME_INTERVAL_59_94, 166833u);
    }

    // Counts beyond the list's room are read as the room; a default index that names
    // no valid entry is read as 0.
    void listBoundsClamped_data()
    {
        // Selects the record under test: 25 stands for the sizes and 26 for the intervals.
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("countByte");
        QTest::addColumn<int>("defaultByte");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("defaultIndex");
        QTest::newRow("sizes 25") << 25 << 25 << 3 << 24 << 3;
        QTest::newRow("sizes 255, default 255") << 25 << 255 << 255 << 24 << 0;
        // An index equal to the count is one past the last valid entry, so 3 of 3 already falls
        // back to 0.
        QTest::newRow("sizes default at count") << 25 << 3 << 3 << 3 << 0;
        QTest::newRow("sizes empty, default 5") << 25 << 0 << 5 << 0 << 0;
        QTest::newRow("intervals 9") << 26 << 9 << 7 << 8 << 7;
        // Shows that the default is checked against the bounded count. Index 8 is below the 255 in
        // the payload, but not below the 8 entries that remain after bounding, so it becomes 0.
        QTest::newRow("intervals 255, default 8") << 26 << 255 << 8 << 8 << 0;
        QTest::newRow("intervals default at count") << 26 << 2 << 2 << 2 << 0;
        QTest::newRow("intervals empty, default 1") << 26 << 0 << 1 << 0 << 0;
    }
    void listBoundsClamped()
    {
        QFETCH(int, report);
        QFETCH(int, countByte);
        QFETCH(int, defaultByte);
        QFETCH(int, count);
        QFETCH(int, defaultIndex);
        const int len = report == 25 ? 98 : 34;
        const QByteArray p = Payload(len, {{0, Byte(uint8_t(countByte))}, {1, Byte(uint8_t(defaultByte))}});
        // A value of -1 cannot come from an 8-bit field, so it can never pass for a decoded
        // result.
        int gotCount = -1;
        int gotDefault = -1;
        QByteArray again;
        if (report == 25)
        {
            VideoOutputFrameSizes v;
            QVERIFY(v.Decode(Data(p), size_t(p.size())));
            gotCount = v.u8Count;
            gotDefault = v.u8DefaultIndex;
            again = EncodeWithTail(v, len);
        }
        else
        {
            VideoOutputFrameIntervals v;
            QVERIFY(v.Decode(Data(p), size_t(p.size())));
            gotCount = v.u8Count;
            gotDefault = v.u8DefaultIndex;
            again = EncodeWithTail(v, len);
            // The bounding rule can also be called without a record, and must agree with what
            // Decode stored for the same count byte.
            QCOMPARE(int(VideoOutputFrameIntervals::BoundedCount(uint8_t(countByte))), count);
        }
        QCOMPARE(gotCount, count);
        QCOMPARE(gotDefault, defaultIndex);
        // QByteArray::at returns char, which may be signed, so the cast keeps large byte values
        // positive. The encoded header must carry the corrected count and default, not the bytes
        // that arrived.
        QCOMPARE(int(uint8_t(again.at(0))), count);
        QCOMPARE(int(uint8_t(again.at(1))), defaultIndex);
    }

    // A payload one byte short is refused and leaves the fields as they were; an
    // encode into too small a buffer writes nothing.
    void shortPayloadsRefused()
    {
        // Filled with 7 so that a decode that went ahead would leave a count other than the 1 set
        // beforehand, even in the format list where 7 is cut to 3.
        const QByteArray full(98, char(0x07));
        QByteArray out(97, char(0x5A));
        uint8_t* o = reinterpret_cast<uint8_t*>(out.data());

        VideoOutputFourcc f;
        f.u8Count = 1;
        f.au32Fourcc[0] = KTCAP_FOURCC_YUY2;
        QVERIFY(!f.Decode(Data(full), 12));
        QCOMPARE(int(f.u8Count), 1);
        QCOMPARE(f.au32Fourcc[0], KTCAP_FOURCC_YUY2);
        QVERIFY(!f.Encode(o, 12));
        // Here the length is sufficient and the missing pointer alone must cause the refusal.
        QVERIFY(!f.Decode(nullptr, 13));

        VideoOutputFrameSizes s;
        s.u8Count = 1;
        s.arSizes[0] = VideoOutputSize{1920, 1080};
        QVERIFY(!s.Decode(Data(full), 97));
        QCOMPARE(int(s.u8Count), 1);
        // The extra parentheses are needed because the preprocessor does not treat braces as
        // grouping; without them the comma between 1920 and 1080 would split the macro argument.
        QVERIFY(s.arSizes[0] == (VideoOutputSize{1920, 1080}));
        QVERIFY(!s.Encode(o, 97));

        VideoOutputFrameIntervals i;
        i.u8Count = 1;
        i.au32Intervals[0] = 333333;
        QVERIFY(!i.Decode(Data(full), 33));
        QCOMPARE(int(i.u8Count), 1);
        QCOMPARE(i.au32Intervals[0], 333333u);
        QVERIFY(!i.Encode(o, 33));

        QCOMPARE(out, QByteArray(97, char(0x5A)));
    }

    // Sorting keeps the default index on its entry, whatever order the device held.
    void sortKeepsDefault_data()
    {
        QTest::addColumn<QVector<uint32_t>>("intervals");
        QTest::addColumn<int>("defaultIndex");
        QTest::addColumn<QVector<uint32_t>>("sorted");
        QTest::addColumn<int>("sortedDefault");
        QTest::newRow("already sorted")
            << QVector<uint32_t>{166667, 333333} << 1 << QVector<uint32_t>{166667, 333333} << 1;
        // The default names 166667 at index 2. Sorting moves that value to the front, so the index
        // must become 0.
        QTest::newRow("reversed, default last") << QVector<uint32_t>{400000, 333333, 166667} << 2
                                                << QVector<uint32_t>{166667, 333333, 400000} << 0;
        // The default 333333 has two smaller values after it, 166667 and 200000, so it moves from
        // index 0 to index 2.
        QTest::newRow("mixed, default middle") << QVector<uint32_t>{333333, 166667, 200000, 400000} << 0
                                               << QVector<uint32_t>{166667, 200000, 333333, 400000} << 2;
    }
    void sortKeepsDefault()
    {
        QFETCH(QVector<uint32_t>, intervals);
        QFETCH(int, defaultIndex);
        QFETCH(QVector<uint32_t>, sorted);
        QFETCH(int, sortedDefault);
        VideoOutputFrameIntervals list;
        list.u8Count = uint8_t(intervals.size());
        list.u8DefaultIndex = uint8_t(defaultIndex);
        for (int i = 0; i < intervals.size(); ++i)
            list.au32Intervals[i] = intervals[i];
        list.au32Intervals[7] = 99; // beyond the count: stays
        // Sorting must stop at the count: if it covered all eight slots, the 99 in the last one
        // would move to the front along with the unused entries.
        list.SortKeepingDefault();
        for (int i = 0; i < sorted.size(); ++i)
            QCOMPARE(list.au32Intervals[i], sorted[i]);
        QCOMPARE(int(list.u8DefaultIndex), sortedDefault);
        QCOMPARE(list.au32Intervals[7], 99u);
        // The largest valid interval has to be found at the last valid index, which also shows
        // that Find works on the sorted order.
        QCOMPARE(list.Find(sorted.last()), sorted.size() - 1);
        QCOMPARE(list.Find(99), -1); // only valid entries are found

        VideoOutputFrameSizes sizes;
        sizes.u8Count = 3;
        // Two sizes share the width 1280, so their heights decide and 720 comes before 1024. The
        // default 1920 x 1080 moves from index 0 to the end, index 2.
        sizes.arSizes[0] = {1920, 1080};
        sizes.arSizes[1] = {1280, 720};
        sizes.arSizes[2] = {1280, 1024};
        sizes.u8DefaultIndex = 0;
        sizes.SortKeepingDefault();
        QCOMPARE(sizes.arSizes[0], (VideoOutputSize{1280, 720}));
        QCOMPARE(sizes.arSizes[1], (VideoOutputSize{1280, 1024}));
        QCOMPARE(int(sizes.u8DefaultIndex), 2);
        QCOMPARE(sizes.Find({1280, 1024}), 1);
        // A size that is not in the list gives -1, so a caller must check the result before using
        // it as an index.
        QCOMPARE(sizes.Find({640, 480}), -1);
    }
};

QTEST_GUILESS_MAIN(TestLayoutFormats)
#include "test_layout_formats.moc"
