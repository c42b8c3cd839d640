// How one notification status word turns into listener calls: the groups, their
// order across listeners, the log lines of the later groups.
#include "core/framegatepresenter.h"
#include "tests/support/logcapture.h"
#include "tests/support/recordingnotify.h"

#include <QtTest>

// Both tests hand a status word straight to DispatchNotifyStatus, so no device or notification
// thread takes part and the results can be compared as soon as the call returns.
class TestNotifyDispatch : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs this with groups() through the _data suffix and runs groups() once per row.
    // Where an entry shows a status, it is the whole word in hex, not just the bits that selected
    // the group.
    void groups_data()
    {
        QTest::addColumn<quint64>("status");
        QTest::addColumn<QStringList>("journal"); // two listeners, a and b
        QTest::newRow("nothing") << quint64(0) << QStringList{};
        // One bit can select two groups. 0x10 runs timing for a and b first, then input status,
        // where a gets both of its entries before b gets its first.
        QTest::newRow("input specific: timing, then input status")
            << quint64(0x10)
            << QStringList{"a:Timing(0x10)",     "b:Timing(0x10)",      "a:InputStatus(0x10)",
                           "a:HdmiInfo(0xffff)", "b:InputStatus(0x10)", "b:HdmiInfo(0xffff)"};
        QTest::newRow("video signal: input status, then input source")
            << quint64(0x20)
            << QStringList{"a:InputStatus(0x20)", "a:HdmiInfo(0xffff)",  "b:InputStatus(0x20)",
                           "b:HdmiInfo(0xffff)",  "a:InputSource(0x20)", "a:HdmiInfo(0xffff)",
                           "b:InputSource(0x20)", "b:HdmiInfo(0xffff)"};
        QTest::newRow("sampling phase: timing only")
            << quint64(0x4000) << QStringList{"a:Timing(0x4000)", "b:Timing(0x4000)"};
        QTest::newRow("scan: input source only") << quint64(0x3)
                                                 << QStringList{"a:InputSource(0x3)", "a:HdmiInfo(0xffff)",
                                                                "b:InputSource(0x3)", "b:HdmiInfo(0xffff)"};
        // The cast makes the shift 64 bits wide; shifting a plain int by 35 would be undefined.
        QTest::newRow("MS InfoFrame: InfoFrame group only")
            << (quint64(1) << 35)
            << QStringList{"a:InputStatus(0x800000000)", "a:HdmiInfo(0xffff)", "b:InputStatus(0x800000000)",
                           "b:HdmiInfo(0xffff)"};
        // Bit 32 and 0x40 select different groups that both end in InputStatus. The groups are not
        // merged, so each listener hears the same word, 0x100000040, twice.
        QTest::newRow("InfoFrame and signal: input status twice")
            << ((quint64(1) << 32) | 0x40) << QStringList{"a:InputStatus(0x100000040)", "a:HdmiInfo(0xffff)",
                                                          "b:InputStatus(0x100000040)", "b:HdmiInfo(0xffff)",
                                                          "a:InputStatus(0x100000040)", "a:HdmiInfo(0xffff)",
                                                          "b:InputStatus(0x100000040)", "b:HdmiInfo(0xffff)"};
        QTest::newRow("volume and loop-through, in that order")
            << ((quint64(1) << 50) | 0x8000)
            << QStringList{"a:AudioVolume(0x4000000008000)", "b:AudioVolume(0x4000000008000)",
                           "a:LoopThrough(0x4000000008000)", "b:LoopThrough(0x4000000008000)"};
        QTest::newRow("connection format comes last")
            << quint64(0x20000 | 0x10000 | 0x8)
            << QStringList{"a:InputSource(0x30008)", "a:HdmiInfo(0xffff)",     "b:InputSource(0x30008)",
                           "b:HdmiInfo(0xffff)",     "a:LoopThrough(0x30008)", "b:LoopThrough(0x30008)",
                           "a:ConnectionFormat",     "b:ConnectionFormat"};
        // Bits 7, 13, 41 and 63: a bit without a group must be ignored, not fall into a
        // neighbouring group.
        QTest::newRow("bits outside the groups call nobody")
            << ((quint64(1) << 41) | (quint64(1) << 63) | 0x80 | 0x2000) << QStringList{};
    }
    void groups()
    {
        QFETCH(quint64, status);
        QFETCH(QStringList, journal);
        FramegatePresenter presenter;
        QStringList calls;
        std::mutex lock;
        RecordingNotify a(QStringLiteral("a")), b(QStringLiteral("b"));
        // Both listeners write to one list, which makes the order between a and b visible;
        // separate lists would show only the order within each.
        a.SetJournal(&calls, &lock);
        b.SetJournal(&calls, &lock);
        // The expected rows rely on a being added before b.
        presenter.AddNotify(&a);
        presenter.AddNotify(&b);
        presenter.DispatchNotifyStatus(status);
        QCOMPARE(calls, journal);
    }

    void logLinesOfTheLaterGroups()
    {
        LogCapture log;
        FramegatePresenter presenter;
        RecordingNotify a;
        presenter.AddNotify(&a);
        // The expected lines carry this name although the test calls DispatchNotifyStatus.
        const QString func = QStringLiteral("FramegatePresenter::FramegateNotifyInternalThreadFun");

        presenter.DispatchNotifyStatus(0);
        presenter.DispatchNotifyStatus(0x10);
        // 0x10 does reach the listener, but the timing and input status groups write no log line.
        QVERIFY(log.Lines().isEmpty());

        // Bit 55 selects the volume group, as bit 50 does in the rows above; the three groups log
        // one line each, in dispatch order.
        presenter.DispatchNotifyStatus((quint64(1) << 55) | 0x10000 | 0x20000);
        QCOMPARE(log.Lines(),
                 (QStringList{QStringLiteral("4|%1|signal 5 OnAudioVolumeChanged come.").arg(func),
                              QStringLiteral("4|%1|signal 6 OnLoopThroughChanged come.").arg(func),
                              QStringLiteral("4|%1|signal 7 OnConnectionFormatChanged come.").arg(func)}));
    }
};

QTEST_GUILESS_MAIN(TestNotifyDispatch)
#include "test_notify_dispatch.moc"
