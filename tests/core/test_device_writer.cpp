// Writes sent through CDeviceWriter to a simulated device: the calling thread never
// waits for the device, the outcome says what the device confirmed (a write whose
// answer never came is unconfirmed, not failed, and lands), a write never goes out
// without the read it depends on, writes of one field waiting behind a slow device
// give way to the latest, and a writer that goes takes its outcomes with it.

#include "core/cdevicewriter.h"
#include "core/cexchangethread.h"
#include "core/cktautolock.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_input.h"
#include "sim/simhidbackend.h"
#include "tests/support/simrig.h"
#include "tests/support/stdoutcapture.h"

#include <QtTest>

#include <memory>
#include <thread>
#include <vector>

namespace
{
using Outcome = CDeviceWriter::Outcome;

// Longer than the answer wait (1 s): the caller gives up first and the frame still lands.
constexpr uint32_t kLateMs = 1500;

int32_t CropLeft(const SimFramegateDevice& device)
{
    VideoProcessSettings settings;
    const std::vector<uint8_t> kept =
        device.Setting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS);
    return settings.Decode(kept.data(), kept.size()) ? settings.s16CropLeft : -1;
}

size_t Frames(const SimFramegateDevice& device, SimFrameDirection direction)
{
    size_t n = 0;
    for (const SimFrameRecord& frame : device.Transcript())
        n += frame.direction == direction && frame.id == KTCAP_HID_VIDEO_PROCESS_SETTINGS ? 1 : 0;
    return n;
}

// The read-modify-write a crop box makes.
CDeviceWriter::Job SetCropLeft(int16_t nLeft)
{
    return [nLeft](FramegateDevice& device)
    {
        return device.UpdateReport<VideoProcessSettings>(
            KTCAP_HID_VIDEO_PROCESS_SETTINGS, [nLeft](VideoProcessSettings& p) { p.s16CropLeft = nLeft; });
    };
}
} // namespace

class TestDeviceWriter : public QObject
{
    Q_OBJECT

    SimRig m_rig;
    std::shared_ptr<SimFramegateDevice> m_pSim;
    FramegatePresenter m_presenter;
    std::shared_ptr<FramegateDevice> m_pDevice;

    // Writes and waits, with the event loop running, for the outcome.
    Outcome WriteAndWait(CDeviceWriter& writer, CDeviceWriter::Job job)
    {
        bool bDone = false;
        Outcome outcome = Outcome::Dropped;
        writer.WriteTo(m_pDevice, "crop", std::move(job),
                       [&](Outcome o)
                       {
                           outcome = o;
                           bDone = true;
                       });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(bDone, 20000); }();
        return outcome;
    }

    // Every exchange of the device ends, the mark included.
    void Answering()
    {
        m_pSim->SetLateAnswers(0);
        // As the device-list pass asks a marked device.
        for (int i = 0; i < 200 && m_pDevice->IsNotAnswering(); ++i)
        {
            m_pDevice->AskIfAnswering();
            QTest::qWait(100);
        }
        QVERIFY(!m_pDevice->IsNotAnswering());
    }

private slots:
    void initTestCase()
    {
        m_pSim = m_rig.Add("H4", "SN-1");
        // No polls and no passes of their own: the writer's exchanges are all there is.
        m_rig.Configure(m_presenter, std::chrono::hours(1));
        QVERIFY(m_presenter.Init());
        CKTAutoLock lock(m_presenter.GetLock());
        m_pDevice = m_presenter.GetDeviceEntry(0)->pDevice;
        QVERIFY(m_pDevice);
    }

    void cleanupTestCase()
    {
        m_pSim->SetLateAnswers(0);
        m_pDevice.reset();
        StdoutCapture out;
        m_presenter.StopEnumDeviceThread();
    }

    void init() { Answering(); }

    // The window's thread posts and goes on: it never waits on the exchange thread.
    void theCallerNeverWaits()
    {
        CExchangeThread::WatchThread(std::this_thread::get_id());
        (void)CExchangeThread::TakeWatchedWaits();
        m_pSim->SetLateAnswers(200);
        CDeviceWriter writer(m_presenter);
        QCOMPARE(WriteAndWait(writer, SetCropLeft(12)), Outcome::Done);
        QCOMPARE(CropLeft(*m_pSim), 12);
        QVERIFY(CExchangeThread::TakeWatchedWaits().empty());
        CExchangeThread::WatchThread(std::thread::id());
    }

    // The device turns slow at the read or at the write of a read-modify-write: a
    // write never goes out without its read, and one that went out unanswered is
    // unconfirmed, never failed, and is in use at the device once it answers.
    void outcomesAreTrue_data()
    {
        QTest::addColumn<int>("lateFrom"); // the exchange of the job from which the device is late
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("lands");
        QTest::newRow("late at its read") << 1 << int(Outcome::Failed) << false;
        QTest::newRow("late at its write") << 2 << int(Outcome::Unconfirmed) << true;
        QTest::newRow("on time") << 3 << int(Outcome::Done) << true;
    }
    void outcomesAreTrue()
    {
        QFETCH(int, lateFrom);
        QFETCH(int, outcome);
        QFETCH(bool, lands);
        CDeviceWriter writer(m_presenter);
        QCOMPARE(WriteAndWait(writer, SetCropLeft(1)), Outcome::Done);
        m_pSim->ClearTranscript();
        m_pSim->SetLateFrom(uint32_t(lateFrom), kLateMs);
        QCOMPARE(int(WriteAndWait(writer, SetCropLeft(40))), outcome);
        Answering();
        QCOMPARE(CropLeft(*m_pSim), lands ? 40 : 1);
        QCOMPARE(Frames(*m_pSim, SimFrameDirection::Set), size_t(lands ? 1 : 0));
        // An earlier thread's record does not stand for a later job.
        QCOMPARE(WriteAndWait(writer, SetCropLeft(2)), Outcome::Done);
    }

    // A drag over a slow device: of fifty steps, the ones still waiting give way to the
    // latest, the last value is always sent, and nothing already sent is dropped.
    void waitingWritesOfAFieldGiveWayToTheLatest()
    {
        CDeviceWriter writer(m_presenter);
        m_pSim->ClearTranscript();
        m_pSim->SetLateAnswers(100);
        int nDone = 0;
        int nLastDone = -1;
        for (int16_t n = 1; n <= 50; ++n)
        {
            writer.WriteTo(m_pDevice, "crop", SetCropLeft(n),
                           [&nDone, &nLastDone, n](Outcome o)
                           {
                               QCOMPARE(o, Outcome::Done);
                               ++nDone;
                               nLastDone = n;
                           });
            QTest::qWait(5);
        }
        QTRY_COMPARE_WITH_TIMEOUT(writer.Pending(), 0, 30000);
        QCOMPARE(nLastDone, 50);
        QCOMPARE(CropLeft(*m_pSim), 50);
        const size_t nWrites = Frames(*m_pSim, SimFrameDirection::Set);
        QVERIFY2(nWrites <= 10, qPrintable(QString::number(nWrites)));
        QCOMPARE(size_t(nDone), nWrites);
        // Another field does not give way to it.
        m_pSim->ClearTranscript();
        writer.WriteTo(m_pDevice, "crop", SetCropLeft(7), {});
        writer.WriteTo(m_pDevice, "other", SetCropLeft(8), {});
        writer.WriteTo(m_pDevice, "crop", SetCropLeft(9), {});
        QTRY_COMPARE_WITH_TIMEOUT(writer.Pending(), 0, 30000);
        QCOMPARE(CropLeft(*m_pSim), 9);
        QVERIFY(Frames(*m_pSim, SimFrameDirection::Set) >= 2);
    }

    // What comes after the queued writes runs once they are answered.
    void afterQueuedWaitsForTheWrites()
    {
        CDeviceWriter writer(m_presenter);
        m_pSim->SetLateAnswers(150);
        bool bWritten = false;
        writer.WriteTo(m_pDevice, "crop", SetCropLeft(21), [&](Outcome) { bWritten = true; });
        bool bAfter = false;
        bool bWrittenFirst = false;
        writer.AfterQueued(m_pDevice,
                           [&]
                           {
                               bAfter = true;
                               bWrittenFirst = bWritten;
                           });
        QVERIFY(!bAfter);
        QTRY_VERIFY_WITH_TIMEOUT(bAfter, 20000);
        QVERIFY(bWrittenFirst);
        QCOMPARE(CropLeft(*m_pSim), 21);
    }

    // A writer destroyed with a write on its way: the write still happens, its outcome
    // reaches nobody.
    void aWriterThatGoesTakesItsOutcomes()
    {
        m_pSim->SetLateAnswers(300);
        bool bCalled = false;
        {
            CDeviceWriter writer(m_presenter);
            writer.WriteTo(m_pDevice, "crop", SetCropLeft(33), [&](Outcome) { bCalled = true; });
        }
        QTRY_COMPARE_WITH_TIMEOUT(CropLeft(*m_pSim), 33, 20000);
        QTest::qWait(200);
        QVERIFY(!bCalled);
        CDeviceWriter writer(m_presenter);
        bool bDropped = false;
        writer.WriteTo(nullptr, "crop", SetCropLeft(1), [&](Outcome o) { bDropped = o == Outcome::Dropped; });
        QVERIFY(bDropped);
    }
};

QTEST_MAIN(TestDeviceWriter)
#include "test_device_writer.moc"
