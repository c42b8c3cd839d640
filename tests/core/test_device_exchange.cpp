// A device that stops answering, seen through FramegateDevice over the simulated device
// and the presenter: a caller waits at most the answer wait once, every other caller
// gives up with it, later exchanges fail without a transfer, a write whose caller gave
// up is never sent, a probe clears the mark, the flash write thread keeps its patience,
// the notification thread polls on its own thread but obeys and sets the mark (not with
// a failure older than an answer), a device
// destroyed while its exchange is stuck does not hold its owner, the
// device-list pass keeps the silent device and tells its listeners once, and the
// devices opened together at start do not wait for each other once opened.

#include "core/cexchangethread.h"
#include "core/cktautolock.h"
#include "core/devicediscovery.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "protocol/kt_hid_reports.h"
#include "tests/support/presenterserials.h"
#include "tests/support/logcapture.h"
#include "tests/support/recordingnotify.h"
#include "tests/support/simrig.h"
#include "tests/support/stdoutcapture.h"
#include "sim/simhidbackend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Longer than the answer wait, so that only a bounded wait ends an exchange in time.
constexpr uint32_t kSilentMs = 5000;
// The answer wait (1 s) with room for a busy machine.
constexpr qint64 kBoundMs = 2000;

size_t Frames(const SimFramegateDevice& device, SimFrameDirection direction, uint8_t u8Id)
{
    size_t n = 0;
    for (const SimFrameRecord& frame : device.Transcript())
        n += frame.direction == direction && frame.id == u8Id ? 1 : 0;
    return n;
}

int ThreadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

std::shared_ptr<FramegateDevice> DeviceAt(FramegatePresenter& presenter, int nIndex)
{
    CKTAutoLock lock(presenter.GetLock());
    const DeviceEntry* pEntry = presenter.GetDeviceEntry(nIndex);
    return pEntry ? pEntry->pDevice : nullptr;
}

class ListenerScope
{
public:
    ListenerScope(FramegatePresenter& presenter, IFramegateNotify* pNotify)
        : m_presenter(presenter), m_pNotify(pNotify)
    {
        m_presenter.AddNotify(m_pNotify);
    }
    ~ListenerScope() { m_presenter.RemoveNotify(m_pNotify); }

private:
    FramegatePresenter& m_presenter;
    IFramegateNotify* m_pNotify;
};

} // namespace

class TestDeviceExchange : public QObject
{
    Q_OBJECT

    struct Opened
    {
        SimRig rig;
        std::shared_ptr<SimFramegateDevice> pSim;
        std::shared_ptr<FramegateDevice> pDevice = std::make_shared<FramegateDevice>();
    };

    static void Open(Opened& opened)
    {
        opened.pSim = opened.rig.Add("H4", "SN-1");
        QVERIFY(opened.pDevice->Open(*opened.rig.Backend(), opened.rig.Path(0), opened.rig.ParentId(0)));
    }

    static bool ReadTemperature(FramegateDevice& device)
    {
        uint8_t abyData[KTCAP_LEN_TEMPERATURE_FAN] = {};
        return device.GetData(KTCAP_HID_TEMPERATURE_FAN, abyData, sizeof(abyData));
    }

private slots:
    void missedAnswerMarksAndLaterExchangesFailAtOnce()
    {
        LogCapture log;
        Opened o;
        Open(o);
        QVERIFY(ReadTemperature(*o.pDevice));
        o.pSim->SetSilent(kSilentMs);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!ReadTemperature(*o.pDevice));
        QVERIFY2(timer.elapsed() < kBoundMs, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(o.pDevice->IsNotAnswering());
        QVERIFY(!o.pDevice->IsLost());

        // Marked: nothing more reaches the device, neither a read nor a write.
        o.pSim->ClearTranscript();
        const uint8_t abyMode[KTCAP_LEN_STATUS_IMAGE_MODE] = {};
        for (int i = 0; i < 5; ++i)
        {
            QVERIFY(!ReadTemperature(*o.pDevice));
            QVERIFY(!o.pDevice->SetData(KTCAP_HID_STATUS_IMAGE_MODE, abyMode, sizeof(abyMode)));
        }
        QVERIFY(o.pSim->Transcript().empty());
        // Told once, not once per exchange.
        QCOMPARE(log.Lines().filter(QStringLiteral("did not answer")).size(), 1);
        o.pSim->SetSilent(0);
    }

    void everyWaitingCallerGivesUpWithTheFirst()
    {
        Opened o;
        Open(o);
        o.pSim->SetSilent(kSilentMs);
        QElapsedTimer timer;
        timer.start();
        std::vector<std::thread> callers;
        std::atomic<int> nFailed{0};
        for (int i = 0; i < 6; ++i)
            callers.emplace_back(
                [&]
                {
                    if (!ReadTemperature(*o.pDevice))
                        nFailed.fetch_add(1);
                });
        for (std::thread& caller : callers)
            caller.join();
        // Six callers behind one stuck exchange: one wait in all, not one each.
        QVERIFY2(timer.elapsed() < kBoundMs, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(nFailed.load(), 6);
        QVERIFY(o.pDevice->IsNotAnswering());
        o.pSim->SetSilent(0);
    }

    void writeWhoseCallerGaveUpIsNeverSent()
    {
        Opened o;
        Open(o);
        o.pSim->SetSilent(1500);
        std::thread reader([&] { QVERIFY(!ReadTemperature(*o.pDevice)); });
        QTest::qWait(100); // the read is at the device
        const uint8_t abyMode[KTCAP_LEN_STATUS_IMAGE_MODE] = {1};
        QVERIFY(!o.pDevice->SetData(KTCAP_HID_STATUS_IMAGE_MODE, abyMode, sizeof(abyMode)));
        reader.join();
        // The stuck read has ended at the device; the write queued behind it stays unsent.
        QTRY_VERIFY_WITH_TIMEOUT(Frames(*o.pSim, SimFrameDirection::Get, KTCAP_HID_TEMPERATURE_FAN) == 1,
                                 5000);
        o.pSim->SetSilent(0);
        QTest::qWait(100);
        QCOMPARE(Frames(*o.pSim, SimFrameDirection::Set, KTCAP_HID_STATUS_IMAGE_MODE), size_t(0));
        QVERIFY(o.pSim->LastSetPayload(KTCAP_HID_STATUS_IMAGE_MODE).empty());
    }

    void probeClearsTheMarkOnlyWhenTheDeviceAnswers()
    {
        Opened o;
        Open(o);
        o.pSim->SetSilent(1500);
        QVERIFY(!ReadTemperature(*o.pDevice));
        QVERIFY(o.pDevice->IsNotAnswering());
        o.pSim->ClearTranscript();
        // Asked many times while it is silent: one probe at a time, behind the stuck read.
        for (int i = 0; i < 20; ++i)
            o.pDevice->AskIfAnswering();
        QTest::qWait(2500);
        QVERIFY(o.pDevice->IsNotAnswering());
        QCOMPARE(Frames(*o.pSim, SimFrameDirection::Get, KTCAP_HID_CHANNEL_INFO), size_t(1));

        o.pSim->SetSilent(0);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&]
            {
                o.pDevice->AskIfAnswering();
                return !o.pDevice->IsNotAnswering();
            }(),
            10000);
        QVERIFY(ReadTemperature(*o.pDevice));
    }

    void lateAnswersAreAnswers()
    {
        Opened o;
        Open(o);
        o.pSim->SetLateAnswers(20);
        for (int i = 0; i < 20; ++i)
            QVERIFY(ReadTemperature(*o.pDevice));
        QVERIFY(!o.pDevice->IsNotAnswering());
        o.pSim->SetLateAnswers(0);
    }

    // The flash write thread waits as long as the device takes, and neither marks the
    // device nor is refused by a mark.
    void patientThreadWaitsAndNeverMarks()
    {
        Opened o;
        Open(o);
        std::thread flash(
            [&]
            {
                const CExchangeThread::PatientScope patient;
                o.pSim->SetLateAnswers(1500);
                QVERIFY(ReadTemperature(*o.pDevice));
                o.pSim->SetSilent(1200);
                QElapsedTimer timer;
                timer.start();
                QVERIFY(!ReadTemperature(*o.pDevice));
                QVERIFY(timer.elapsed() >= 1000);
                o.pSim->SetSilent(0);
            });
        flash.join();
        QVERIFY(!o.pDevice->IsNotAnswering());
        // Marked by another thread, the patient one still reaches the device.
        o.pSim->SetSilent(1500);
        QVERIFY(!ReadTemperature(*o.pDevice));
        QVERIFY(o.pDevice->IsNotAnswering());
        o.pSim->SetSilent(0);
        std::thread patient(
            [&]
            {
                const CExchangeThread::PatientScope scope;
                QVERIFY(ReadTemperature(*o.pDevice));
            });
        patient.join();
    }

    // The notification thread's polls run on that thread: an answer, late or not, is an
    // answer; a poll that fails after the kernel's wait marks the device; while it is
    // marked a poll fails without reaching the device.
    void ownThreadPollMarksAndIsRefusedWhileMarked()
    {
        Opened o;
        Open(o);
        bool bLateRead = false;
        bool bSilentRead = true;
        qint64 nSilentMs = 0;
        bool bMarked = false;
        bool bRefusedRead = true;
        size_t nFramesWhileMarked = 1;
        std::thread poller(
            [&]
            {
                const CExchangeThread::OwnThreadScope ownThread;
                o.pSim->SetLateAnswers(20);
                bLateRead = ReadTemperature(*o.pDevice);
                o.pSim->SetLateAnswers(0);
                o.pSim->SetSilent(1500);
                QElapsedTimer timer;
                timer.start();
                bSilentRead = ReadTemperature(*o.pDevice);
                nSilentMs = timer.elapsed();
                bMarked = o.pDevice->IsNotAnswering();
                o.pSim->ClearTranscript();
                bRefusedRead = ReadTemperature(*o.pDevice);
                nFramesWhileMarked = o.pSim->Transcript().size();
            });
        poller.join();
        o.pSim->SetSilent(0);
        QVERIFY(bLateRead);
        QVERIFY(!bSilentRead);
        // The poll itself waited at the device, not a bounded wait for another thread.
        QVERIFY2(nSilentMs >= 1400, qPrintable(QString::number(nSilentMs)));
        QVERIFY(bMarked);
        QVERIFY(!bRefusedRead);
        QCOMPARE(nFramesWhileMarked, size_t(0));
    }

    // After the device answered again and a probe cleared the mark, a poll waits at the
    // device (which takes one exchange at a time) behind a read that is answered late,
    // and then fails late itself: that failure is older than the read's answer, so it
    // marks nothing and the device is not taken for silent once more.
    void latePollFailureOlderThanAnAnswerMarksNothing()
    {
        LogCapture log;
        Opened o;
        Open(o);
        o.pSim->SetSilent(1500);
        QVERIFY(!ReadTemperature(*o.pDevice));
        QVERIFY(o.pDevice->IsNotAnswering());
        o.pSim->SetSilent(0);
        o.pDevice->AskIfAnswering();
        QTRY_VERIFY_WITH_TIMEOUT(!o.pDevice->IsNotAnswering(), 5000);

        // The window's read is answered within the answer wait; the poll queued behind it
        // meets a silent device and fails after more than the answer wait in all.
        // 700 ms: within the answer wait, and time enough for the poll to begin before it.
        o.pSim->SetLateAnswers(700);
        bool bWindowRead = false;
        std::thread reader([&] { bWindowRead = ReadTemperature(*o.pDevice); });
        QTRY_COMPARE_WITH_TIMEOUT(o.pSim->WaitingExchanges(), size_t(1), 5000);
        // The read at the device keeps its late answer; the poll's wait is the kernel's.
        o.pSim->SetSilentLeavingWaits(2000);
        std::atomic<bool> bPollEnded{false};
        bool bPollRead = true;
        std::thread poller(
            [&]
            {
                const CExchangeThread::OwnThreadScope ownThread;
                bPollRead = ReadTemperature(*o.pDevice);
                bPollEnded = true;
            });
        QTRY_COMPARE_WITH_TIMEOUT(o.pSim->WaitingExchanges(), size_t(2), 5000);
        reader.join();
        QVERIFY(bWindowRead);
        QVERIFY(!bPollEnded);
        o.pSim->SetSilentLeavingWaits(0);
        poller.join();
        QVERIFY(!bPollRead);
        QVERIFY(!o.pDevice->IsNotAnswering());
        QVERIFY(ReadTemperature(*o.pDevice));
        QCOMPARE(log.Lines().filter(QStringLiteral("did not answer")).size(), 1);
    }

    void deviceDestroyedWhileItsExchangeIsStuck()
    {
        Opened o;
        Open(o);
        o.pSim->SetSilent(kSilentMs);
        QVERIFY(!ReadTemperature(*o.pDevice));
        QElapsedTimer timer;
        timer.start();
        o.pDevice.reset(); // its exchange thread is still inside the 5 s read
        QVERIFY2(timer.elapsed() < kBoundMs, qPrintable(QString::number(timer.elapsed())));
        // The device ends the read; the thread finishes it on its own things.
        o.pSim->SetSilent(0);
        QTRY_COMPARE_WITH_TIMEOUT(o.rig.OpenHandles(), 0, 5000);
    }

    // Opening the devices at start runs their reads on one exchange thread, not on one
    // started for each; once the list is made, the first device has kept it and no
    // other is left but the device-list thread.
    void startOpensTheDevicesOnOneExchangeThread()
    {
        SimRig rig;
        for (const char* pszSerial : {"SN-1", "SN-2", "SN-3", "SN-4"})
            rig.Add("H4", pszSerial);
        // Opened last and slowly: while it is, the others are opened already.
        rig.Add("H4", "SN-5")->SetLateAnswers(100);
        FramegatePresenter presenter;
        rig.Configure(presenter, std::chrono::milliseconds(200));
        const int nBefore = ThreadCount();
        std::atomic<bool> bOpening{true};
        std::atomic<int> nMost{0};
        std::thread sampler(
            [&]
            {
                while (bOpening.load())
                {
                    nMost.store(std::max(nMost.load(), ThreadCount() - 1)); // not itself
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
        QVERIFY(presenter.Init());
        bOpening.store(false);
        sampler.join();
        QCOMPARE(PresenterSerials(presenter), (QStringList{"SN-1", "SN-2", "SN-3", "SN-4", "SN-5"}));
        // The opening thread, and at the very end the device-list thread; a thread for
        // each device would make it five or more.
        QVERIFY2(nMost.load() <= nBefore + 2, qPrintable(QString::number(nMost.load() - nBefore)));
        QTRY_COMPARE_WITH_TIMEOUT(ThreadCount(), nBefore + 2, 5000);
        QVERIFY(ReadTemperature(*DeviceAt(presenter, 0)));
        QCOMPARE(ThreadCount(), nBefore + 2);
        // Each other device starts a thread of its own with its first exchange.
        QVERIFY(ReadTemperature(*DeviceAt(presenter, 2)));
        QCOMPARE(ThreadCount(), nBefore + 3);
        StdoutCapture out;
        presenter.StopEnumDeviceThread();
    }

    // A device that stops answering while the devices are opened leaves the devices
    // after it opened; once opened, a device that falls silent holds up none of those
    // opened with it.
    void devicesOpenedTogetherAnswerApart()
    {
        SimRig rig;
        rig.Add("H4", "SN-1");
        // Answers the listing's look, late, but misses the answer wait when opened.
        auto pLateAtStart = rig.Add("H2", "SN-2");
        rig.Add("S4", "SN-3");
        auto pSilentLater = rig.Add("H3", "SN-4");
        FramegatePresenter presenter;
        rig.Configure(presenter, std::chrono::milliseconds(200));
        pLateAtStart->SetLateAnswers(1500);
        QVERIFY(presenter.Init());
        QCOMPARE(PresenterSerials(presenter), (QStringList{"SN-1", "SN-3", "SN-4"}));
        const std::shared_ptr<FramegateDevice> pFirst = DeviceAt(presenter, 0);
        const std::shared_ptr<FramegateDevice> pThird = DeviceAt(presenter, 1);
        const std::shared_ptr<FramegateDevice> pFourth = DeviceAt(presenter, 2);
        pLateAtStart->SetLateAnswers(0);
        // The first was opened on the thread the late one's read held and marked.
        QElapsedTimer timer;
        timer.start();
        QVERIFY(ReadTemperature(*pFirst));
        QVERIFY(!pFirst->IsNotAnswering());

        pSilentLater->SetSilent(kSilentMs);
        std::thread silentRead([&] { QVERIFY(!ReadTemperature(*pFourth)); });
        QTest::qWait(300); // its read is at the device
        QVERIFY(ReadTemperature(*pThird));
        QVERIFY(ReadTemperature(*pFirst));
        QVERIFY2(timer.elapsed() < kBoundMs, qPrintable(QString::number(timer.elapsed())));
        silentRead.join();
        QVERIFY(pFourth->IsNotAnswering());
        QVERIFY(!pThird->IsNotAnswering() && !pFirst->IsNotAnswering());

        pSilentLater->SetSilent(0);
        StdoutCapture out;
        presenter.StopEnumDeviceThread();
    }

    // A device found gone while the devices are opened is left out, and leaves none of
    // the others looking lost: the next pass keeps them as they are.
    void aDeviceLostWhileOpenedLeavesTheOthersPresent()
    {
        SimRig rig;
        for (const char* pszSerial : {"SN-1", "SN-2", "SN-3"})
            rig.Add("H4", pszSerial);
        FramegatePresenter presenter;
        rig.Configure(presenter, std::chrono::milliseconds(200));
        // The second device's flash information read finds it gone.
        rig.FailAfter(KTCAP_HID_FLASH_INFO, 1, HidError::DeviceLost);
        RecordingNotify notify;
        ListenerScope scope(presenter, &notify);
        QVERIFY(presenter.Init());
        // The second device is left out; the device-list thread's first pass may have
        // opened it already.
        const auto bySerial = [&presenter](const char* pszSerial)
        {
            CKTAutoLock lock(presenter.GetLock());
            for (int i = 0; i < presenter.GetDeviceCount(); ++i)
                if (presenter.GetDeviceEntry(i)->channelInfo.strSerialNumber == pszSerial)
                    return presenter.GetDeviceEntry(i)->pDevice;
            return std::shared_ptr<FramegateDevice>();
        };
        const std::shared_ptr<FramegateDevice> pFirst = bySerial("SN-1");
        const std::shared_ptr<FramegateDevice> pThird = bySerial("SN-3");
        QVERIFY(pFirst && pThird);
        QVERIFY(!pFirst->IsLost() && !pThird->IsLost());
        // The passes open the second device and keep the two others as they are.
        QTRY_COMPARE_WITH_TIMEOUT(presenter.GetDeviceCount(), 3, 5000);
        const uint64_t nPass = presenter.GetDeviceListPassCount();
        QTRY_VERIFY_WITH_TIMEOUT(presenter.GetDeviceListPassCount() > nPass + 2, 5000);
        QCOMPARE(bySerial("SN-1"), pFirst);
        QCOMPARE(bySerial("SN-3"), pThird);
        QVERIFY(notify.Calls().filter(QStringLiteral("Other(1")).isEmpty()); // none lost
        StdoutCapture out;
        presenter.StopEnumDeviceThread();
    }

    // The device-list pass: the silent device stays listed and current even when the
    // backend's list changes, the listeners hear of it once, and again once when it
    // answers; no pass asks it directly.
    void passKeepsTheSilentDeviceAndTellsOnce()
    {
        // The simulator's own backend counts its changes, as the hidraw one does, so a
        // pass asks an interface again only after a change.
        auto pBackend = std::make_shared<SimHidBackend>();
        auto pSim = pBackend->AddDevice("H4", "SN-1");
        FramegatePresenter presenter;
        PlatformServices services;
        services.pHidBackend = pBackend;
        services.deviceListInterval = std::chrono::milliseconds(20);
        services.notifyInterval = std::chrono::milliseconds(20);
        presenter.SetPlatform(services);
        QVERIFY(presenter.Init());
        RecordingNotify notify;
        ListenerScope scope(presenter, &notify);
        {
            CKTAutoLock lock(presenter.GetLock());
            presenter.SetCurrentDevice(0, true);
        }
        std::shared_ptr<FramegateDevice> pDevice = presenter.GetCurrentDevice();
        QVERIFY(pDevice);
        pSim->SetSilent(kSilentMs);
        QVERIFY(!ReadTemperature(*pDevice));
        QTRY_VERIFY_WITH_TIMEOUT(notify.Has(QStringLiteral("Answering(0)")), 5000);
        // Another device comes: every interface is looked at again, but not the silent one.
        pBackend->AddDevice("H2", "SN-2");
        QTRY_COMPARE_WITH_TIMEOUT(presenter.GetDeviceCount(), 2, 5000);
        const uint64_t nPass = presenter.GetDeviceListPassCount();
        QTRY_VERIFY_WITH_TIMEOUT(presenter.GetDeviceListPassCount() > nPass + 5, 5000);
        QCOMPARE(presenter.GetCurrentIndex(), 0);
        QCOMPARE(presenter.GetCurrentDevice(), pDevice);
        QCOMPARE(notify.Calls().filter(QStringLiteral("Answering(0)")).size(), 1);
        QVERIFY(notify.Calls().filter(QStringLiteral("ComeOrLost")).isEmpty());

        pSim->SetSilent(0);
        QTRY_VERIFY_WITH_TIMEOUT(notify.Has(QStringLiteral("Answering(1)")), 10000);
        QVERIFY(!pDevice->IsNotAnswering());
        QVERIFY(ReadTemperature(*pDevice));
        QCOMPARE(notify.Calls().filter(QStringLiteral("Answering(1)")).size(), 1);
        presenter.StopEnumDeviceThread();
    }
};

QTEST_MAIN(TestDeviceExchange)
#include "test_device_exchange.moc"
