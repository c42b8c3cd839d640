// Changes to the device's frame-interval and image-size lists: where the default
// goes, what a full list, an unknown value or the last entry do.
#include "editors/coutputlistedits.h"
#include "tests/editors/intervallists.h"

#include <QtTest>

// Checks the functions that add, remove and choose entries in the frame-interval and image-size
// lists, each list being a count, an array and a default index. The interval tests are table
// driven: Qt runs the _data slot first, then the test slot once per row, on a list built anew from
// that row. The return value tells whether the list changed, so it is checked along with the
// contents and the default index. The size test takes one list through a series of edits, so its
// steps depend on their order.
class TestOutputListEdits : public QObject
{
    Q_OBJECT

private slots:
    void intervals_data()
    {
        QTest::addColumn<Intervals>("before");
        QTest::addColumn<int>("defaultBefore");
        QTest::addColumn<bool>("add");
        QTest::addColumn<uint>("interval");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<Intervals>("after");
        QTest::addColumn<int>("defaultAfter");
        // 200000 goes in between the two, which pushes 333333, the default, from index 1 to 2.
        QTest::newRow("add keeps the default on its rate")
            << Intervals{166667, 333333} << 1 << true << 200000u << true << Intervals{166667, 200000, 333333}
            << 2;
        QTest::newRow("add to an empty list")
            << Intervals{} << 0 << true << 333333u << true << Intervals{333333} << 0;
        QTest::newRow("add a listed rate")
            << Intervals{166667, 333333} << 0 << true << 333333u << false << Intervals{166667, 333333} << 0;
        // 166833 is not in the list, so the refusal comes from the eight entries already there and
        // not from a duplicate.
        QTest::newRow("full list takes nothing")
            << Intervals{83333, 100000, 166667, 200000, 333333, 400000, 666667, 1000000} << 0 << true
            << 166833u << false << Intervals{83333, 100000, 166667, 200000, 333333, 400000, 666667, 1000000}
            << 0;
        // A longer interval is a lower rate. Once 200000 is gone, 333333 moves down to index 1, so
        // the unchanged index names the next lower rate.
        QTest::newRow("remove the default: next lower rate")
            << Intervals{166667, 200000, 333333} << 1 << false << 200000u << true << Intervals{166667, 333333}
            << 1;
        // Index 2 no longer exists after the removal, so the default falls back to the new last
        // entry, 200000 at index 1.
        QTest::newRow("remove the last while default") << Intervals{166667, 200000, 333333} << 2 << false
                                                       << 333333u << true << Intervals{166667, 200000} << 1;
        QTest::newRow("remove before the default") << Intervals{166667, 200000, 333333} << 2 << false
                                                   << 166667u << true << Intervals{200000, 333333} << 1;
        QTest::newRow("remove a rate not listed writes nothing")
            << Intervals{166667, 333333} << 0 << false << 200000u << false << Intervals{166667, 333333} << 0;
        QTest::newRow("the last rate stays")
            << Intervals{333333} << 0 << false << 333333u << false << Intervals{333333} << 0;
    }
    void intervals()
    {
        QFETCH(Intervals, before);
        QFETCH(int, defaultBefore);
        QFETCH(bool, add);
        QFETCH(uint, interval);
        QFETCH(bool, changed);
        QFETCH(Intervals, after);
        QFETCH(int, defaultAfter);
        VideoOutputFrameIntervals list = IntervalList(before, defaultBefore);
        const bool bChanged = add ? COutputListEdits::AddInterval(list, interval)
                                  : COutputListEdits::RemoveInterval(list, interval);
        QCOMPARE(bChanged, changed);
        // Compared for refused edits too: a false result must leave the values and the default as
        // they were.
        QCOMPARE(IntervalValues(list), after);
        QCOMPARE(int(list.u8DefaultIndex), defaultAfter);
    }

    // The default is the index of the value in the list as the device holds it.
    void defaultIsIndexInTheList_data()
    {
        QTest::addColumn<Intervals>("list");
        QTest::addColumn<uint>("interval");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("defaultAfter");
        // 200000 is at index 2 in this order; in an ascending list it would be at index 1.
        QTest::newRow("unsorted list") << Intervals{333333, 166667, 200000} << 200000u << true << 2;
        QTest::newRow("already the default") << Intervals{333333, 166667} << 333333u << false << 0;
        QTest::newRow("not listed") << Intervals{333333, 166667} << 400000u << false << 0;
    }
    void defaultIsIndexInTheList()
    {
        QFETCH(Intervals, list);
        QFETCH(uint, interval);
        QFETCH(bool, changed);
        QFETCH(int, defaultAfter);
        VideoOutputFrameIntervals l = IntervalList(list, 0);
        QCOMPARE(COutputListEdits::SetDefaultInterval(l, interval), changed);
        QCOMPARE(int(l.u8DefaultIndex), defaultAfter);
        QCOMPARE(IntervalValues(l), list); // the order stays the device's
    }

    void sizes()
    {
        VideoOutputFrameSizes list;
        list.u8Count = 3;
        list.arSizes[0] = {640, 480};
        list.arSizes[1] = {1280, 720};
        list.arSizes[2] = {1920, 1080};
        list.u8DefaultIndex = 2;
        QVERIFY(COutputListEdits::RemoveSize(list, {1280, 720}));
        QCOMPARE(int(list.u8Count), 2);
        QCOMPARE(list.arSizes[1], (VideoOutputSize{1920, 1080}));
        QCOMPARE(int(list.u8DefaultIndex), 1);
        QVERIFY(!COutputListEdits::RemoveSize(list, {1280, 720}));
        // 1280x1024 goes in before 1920x1080, the default, whose index returns from 1 to 2.
        QVERIFY(COutputListEdits::AddSize(list, {1280, 1024}));
        QCOMPARE(list.arSizes[1], (VideoOutputSize{1280, 1024}));
        QCOMPARE(int(list.u8DefaultIndex), 2);

        // Every slot gets a size of height 480, so 1920x1080 is no duplicate and only the full
        // count can refuse it.
        list.u8Count = KTCAP_VIDEO_OUTPUT_FRAME_SIZE_MAX;
        for (int i = 0; i < list.u8Count; ++i)
            list.arSizes[i] = {uint16_t(640 + 4 * i), 480};
        QVERIFY(!COutputListEdits::AddSize(list, {1920, 1080}));
        QCOMPARE(list.arSizes[0], (VideoOutputSize{640, 480}));

        // Width in the low 16 bits, height in the high 16: 1080 * 65536 + 1920 = 70780800.
        QCOMPARE(COutputListEdits::PackSize({1920, 1080}), 1920u | (1080u << 16));
        QCOMPARE(COutputListEdits::UnpackSize(1920u | (1080u << 16)), (VideoOutputSize{1920, 1080}));
    }
};

QTEST_GUILESS_MAIN(TestOutputListEdits)
#include "test_output_list_edits.moc"
