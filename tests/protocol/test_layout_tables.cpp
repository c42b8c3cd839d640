// The field tables themselves: the compile-time check that every layout passes, shown to
// refuse small broken tables (out of order, overlapping, past the length, empty), and the
// one decode and encode on a record of every wire form, against bytes written by hand.
#include "protocol/kt_report_layout.h"
#include "protocol/kt_wire.h"

#include "tests/support/bytes.h"

#include <QtTest>

#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace
{
struct Pair
{
    static constexpr size_t SIZE = 3;

    uint8_t u8First = 0;
    uint16_t u16Second = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&Pair::u8First, 0),
            KtFieldAt(&Pair::u16Second, 1),
        };
    }
};

// One field of every wire form, with a gap at byte 7, one at byte 35 and two unused bytes
// at the end.
struct Sample : KtReportLayout<Sample, 40>
{
    uint8_t u8A = 0;
    int16_t s16B = 0;
    uint32_t u32C = 0;
    char chD = 0;
    uint64_t u64E = 0;
    int32_t nF = 0;
    std::string strG;
    Pair pairs[2];
    std::array<uint8_t, 3> arH{};
    uint16_t u16BigEndian = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&Sample::u8A, 0),
            KtFieldAt(&Sample::s16B, 1),
            KtFieldAt(&Sample::u32C, 3),
            KtFieldAt(&Sample::chD, 8),
            KtFieldAt(&Sample::u64E, 9),
            KtFieldAt(&Sample::nF, 17),
            KtTextAt(&Sample::strG, 21, 5),
            KtFieldAt(&Sample::pairs, 26),
            KtFieldAt(&Sample::arH, 32),
            KtCodedAt(
                &Sample::u16BigEndian, 36, 2,
                [](Sample& x, const uint8_t* b) { x.u16BigEndian = uint16_t(b[0] << 8 | b[1]); },
                [](const Sample& x, uint8_t* b)
                {
                    b[0] = uint8_t(x.u16BigEndian >> 8);
                    b[1] = uint8_t(x.u16BigEndian);
                }),
        };
    }
};

// Broken tables over the same members: what each fault looks like in a layout.
struct Broken
{
    uint8_t u8A = 0;
    uint32_t u32B = 0;
    uint16_t u16C = 0;
};
constexpr auto BROKEN_OUT_OF_ORDER = std::tuple{KtFieldAt(&Broken::u8A, 4), KtFieldAt(&Broken::u32B, 0)};
constexpr auto BROKEN_OVERLAP = std::tuple{KtFieldAt(&Broken::u32B, 0), KtFieldAt(&Broken::u16C, 3)};
constexpr auto BROKEN_PAST_END = std::tuple{KtFieldAt(&Broken::u8A, 0), KtFieldAt(&Broken::u32B, 3)};
constexpr auto GOOD =
    std::tuple{KtFieldAt(&Broken::u8A, 0), KtFieldAt(&Broken::u32B, 1), KtFieldAt(&Broken::u16C, 5)};

static_assert(KtCheckFields(GOOD, 7) == KtFieldCheck::Ok, "fields end to end, the last at the end");
static_assert(KtCheckFields(GOOD, 6) == KtFieldCheck::PastLength, "the last field one byte past the end");
static_assert(KtCheckFields(BROKEN_OUT_OF_ORDER, 8) == KtFieldCheck::OutOfOrder,
              "a field before the one above");
static_assert(KtCheckFields(BROKEN_OVERLAP, 8) == KtFieldCheck::Overlap, "a field inside the one above");
static_assert(KtCheckFields(BROKEN_PAST_END, 6) == KtFieldCheck::PastLength, "a field past the end");
static_assert(KtTableFits<Sample>(38) && !KtTableFits<Sample>(37), "the sample's last field ends at 38");
static_assert(KtFieldOffset<&Sample::strG>() == 21 && KtFieldOffset<&Sample::arH>() == 32,
              "offsets by member from the table");

constexpr KtFieldSpan SPAN_MAX_OFFSET = {~size_t(0), 2};
} // namespace

Q_DECLARE_METATYPE(KtFieldCheck)
Q_DECLARE_METATYPE(std::vector<size_t>)

class TestLayoutTables : public QObject
{
    Q_OBJECT

private slots:
    void checkFindsTheFirstFault_data()
    {
        QTest::addColumn<std::vector<size_t>>("spans"); // offset, width, offset, width, ...
        QTest::addColumn<int>("length");
        QTest::addColumn<KtFieldCheck>("expected");
        using V = std::vector<size_t>;
        QTest::newRow("no fields") << V{} << 0 << KtFieldCheck::Ok;
        QTest::newRow("end to end") << V{0, 1, 1, 2, 3, 4} << 7 << KtFieldCheck::Ok;
        QTest::newRow("with gaps") << V{1, 1, 4, 4} << 10 << KtFieldCheck::Ok;
        QTest::newRow("out of order") << V{4, 1, 0, 4} << 8 << KtFieldCheck::OutOfOrder;
        QTest::newRow("same offset") << V{2, 2, 2, 1} << 8 << KtFieldCheck::Overlap;
        QTest::newRow("one byte overlap") << V{0, 4, 3, 2} << 8 << KtFieldCheck::Overlap;
        QTest::newRow("overlap after a gap") << V{0, 1, 4, 4, 7, 1} << 8 << KtFieldCheck::Overlap;
        QTest::newRow("one past the end") << V{0, 4, 4, 4} << 7 << KtFieldCheck::PastLength;
        QTest::newRow("starts past the end") << V{9, 1} << 8 << KtFieldCheck::PastLength;
        QTest::newRow("width past the end") << V{0, 9} << 8 << KtFieldCheck::PastLength;
        QTest::newRow("no width") << V{0, 1, 1, 0} << 8 << KtFieldCheck::Empty;
    }
    void checkFindsTheFirstFault()
    {
        QFETCH(std::vector<size_t>, spans);
        QFETCH(int, length);
        QFETCH(KtFieldCheck, expected);
        // The check of a constexpr table, run here on arrays of the sizes the rows need.
        KtFieldCheck got = KtFieldCheck::Ok;
        switch (spans.size() / 2)
        {
        case 0:
            got = KtCheckSpans(std::array<KtFieldSpan, 0>{}, size_t(length));
            break;
        case 1:
            got = KtCheckSpans(std::array<KtFieldSpan, 1>{{{spans[0], spans[1]}}}, size_t(length));
            break;
        case 2:
            got = KtCheckSpans(std::array<KtFieldSpan, 2>{{{spans[0], spans[1]}, {spans[2], spans[3]}}},
                               size_t(length));
            break;
        case 3:
            got = KtCheckSpans(
                std::array<KtFieldSpan, 3>{
                    {{spans[0], spans[1]}, {spans[2], spans[3]}, {spans[4], spans[5]}}},
                size_t(length));
            break;
        default:
            QFAIL("a row of more than three spans");
        }
        QCOMPARE(int(got), int(expected));
    }

    // An offset near the top of size_t must not wrap round into the report.
    void hugeOffsetIsPastTheEnd()
    {
        QCOMPARE(int(KtCheckSpans(std::array<KtFieldSpan, 1>{{SPAN_MAX_OFFSET}}, 8)),
                 int(KtFieldCheck::PastLength));
    }

    void everyWireFormAtItsOffset()
    {
        Bytes in(40, 0);
        Put8(in, 0, 0xA1);
        Put16(in, 1, 0xFFFE); // -2
        Put32(in, 3, 0x11223344);
        Put8(in, 7, 0x77); // in no field
        Put8(in, 8, 'Q');
        for (size_t i = 0; i < 8; ++i)
            Put8(in, 9 + i, uint8_t(0x80 + i));
        Put32(in, 17, 0xFFFFFF85); // -123
        for (size_t i = 0; i < 5; ++i)
            Put8(in, 21 + i, uint8_t('a' + i)); // unterminated: the whole field
        Put8(in, 26, 0x01);
        Put16(in, 27, 0x0302);
        Put8(in, 29, 0x04);
        Put16(in, 30, 0x0605);
        Put8(in, 32, 0xC1);
        Put8(in, 33, 0xC2);
        Put8(in, 34, 0xC3);
        Put8(in, 35, 0x35); // in no field
        Put8(in, 36, 0x12); // big-endian
        Put8(in, 37, 0x34);
        Put8(in, 39, 0x99); // in no field

        Sample s;
        QVERIFY(s.Decode(in.data(), in.size()));
        QCOMPARE(int(s.u8A), 0xA1);
        QCOMPARE(int(s.s16B), -2);
        QCOMPARE(s.u32C, uint32_t(0x11223344));
        QCOMPARE(s.chD, 'Q');
        QCOMPARE(s.u64E, uint64_t(0x8786858483828180ULL));
        QCOMPARE(s.nF, -123);
        QCOMPARE(s.strG, std::string("abcde"));
        QCOMPARE(int(s.pairs[0].u8First), 0x01);
        QCOMPARE(int(s.pairs[0].u16Second), 0x0302);
        QCOMPARE(int(s.pairs[1].u8First), 0x04);
        QCOMPARE(int(s.pairs[1].u16Second), 0x0605);
        QCOMPARE(int(s.arH[0]), 0xC1);
        QCOMPARE(int(s.arH[2]), 0xC3);
        QCOMPARE(int(s.u16BigEndian), 0x1234);

        // Written back: the bytes in no field zero, the text cut to stay terminated.
        Bytes expected = in;
        Put8(expected, 7, 0);
        Put8(expected, 35, 0);
        Put8(expected, 39, 0);
        Put8(expected, 25, 0);
        Bytes out(40, 0xEE);
        QVERIFY(s.Encode(out.data(), out.size()));
        QCOMPARE(ToArray(out), ToArray(expected));
    }

    // The one decode walks a short buffer field by field: what lies past the end is
    // left as it was, nothing is read beyond it.
    void tableWalkStopsAtTheEnd()
    {
        const Bytes in = {0x10, 0x20, 0x30, 0x40, 0x50};
        Pair pairs[2];
        pairs[1].u16Second = 0xBEEF;
        KtWire<Pair[2]>::Decode(pairs, in.data(), in.size(), 0);
        QCOMPARE(int(pairs[0].u8First), 0x10);
        QCOMPARE(int(pairs[0].u16Second), 0x3020);
        QCOMPARE(int(pairs[1].u8First), 0x40);
        QCOMPARE(int(pairs[1].u16Second), 0xBEEF);
    }
};

QTEST_MAIN(TestLayoutTables)
#include "test_layout_tables.moc"
