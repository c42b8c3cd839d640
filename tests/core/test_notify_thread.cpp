// The notification thread of the current device: the enable report, polling the
// simulated device's pending bits into listener calls, failed reads, stopping.
#include "core/cktautolock.h"
#include "core/framegatepresenter.h"
#include "protocol/kt_hid_reports.h"
#include "tests/support/recordingnotify.h"
#include "tests/support/simrig.h"
#include "tests/support/stdoutcapture.h"

#include <QtTest>

namespace
{
// Chooses the device again, with a restart of the notification thread, from
// within the first signal change it hears of: from the notification thread itself.
class RestartingNotify : public IFramegateNotify
{
public:
    explicit RestartingNotify(FramegatePresenter& presenter) : m_presenter(presenter) {}
    void OnInputStatusChanged(uint64_t) override
    {
        if (m_nRestarts.fetch_add(1) == 0)
            m_presenter.SetCurrentDevice(0, true);
    }
    int Restarts() const { return m_nRestarts.load(); }

private:
    FramegatePresenter& m_presenter;
    std::atomic<int> m_nRestarts{0};
};
// The lines of the notification thread and of its stop, without those of other threads.
QStringList NotifyThreadLines(const QStringList& lines)
{
    QStringList notifyLines;
    for (const QString& strLine : lines)
        if (strLine.contains(QLatin1String("otify")))
            notifyLines << strLine;
    return notifyLines;
}
} // namespace

class TestNotifyThread : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        SimRig rig;
        std::shared_ptr<SimFramegateDevice> sim;
        FramegatePresenter presenter;
        RecordingNotify notify;
        Fixture()
        {
            sim = rig.Add("H3", "SN-NOTIFY");
            rig.Configure(presenter);
            presenter.AddNotify(&notify);
        }
        ~Fixture()
        {
            StdoutCapture out;
            presenter.StopEnumDeviceThread();
            presenter.RemoveNotify(&notify);
        }
        // Waits until the thread has read the status word n more times.
        bool WaitPolls(uint64_t n)
        {
            const uint64_t target = presenter.GetNotifyPollCount() + n;
            QElapsedTimer timer;
            timer.start();
            while (presenter.GetNotifyPollCount() < target)
            {
                if (timer.elapsed() > 10000)
                    return false;
                QTest::qWait(1);
            }
            return true;
        }
    };

private slots:
    void noCurrentDeviceStartsNothing()
    {
        Fixture f;
        QVERIFY(f.presenter.Init());
        f.sim->ClearTranscript();
        QVERIFY(!f.presenter.StartNotifyThread());
        StdoutCapture out;
        f.presenter.StopNotifyThread(); // no thread: nothing happens, nothing is written
        QVERIFY(out.Lines().isEmpty());
        for (const auto& frame : f.sim->Transcript())
            QVERIFY(frame.id != KTCAP_HID_NOTIFY_ENABLE);
    }

    void enablesTheBitsAndDispatchesWhatTheDeviceRaises()
    {
        Fixture f;
        QVERIFY(f.presenter.Init());
        f.presenter.SetCurrentDevice(0, true);
        // Written on the device's request thread: the caller does not wait for it.
        QTRY_COMPARE_WITH_TIMEOUT(f.sim->LastSetPayload(KTCAP_HID_NOTIFY_ENABLE),
                                  (std::vector<uint8_t>{0, 0x7F, 0xC0, 0x03, 0x00, 0xFF, 0x01, 0xFF, 0x00}),
                                  10000);
        QCOMPARE(f.sim->NotifyEnableMask(), KTCAP_NOTIFY_ALL);

        f.sim->RaiseNotify(KTCAP_NOTIFY_CONNECTION_FORMAT_CHANGED);
        QTRY_VERIFY_WITH_TIMEOUT(f.notify.Has("ConnectionFormat"), 10000);
        f.notify.Clear();
        f.sim->RaiseNotify(KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE);
        QTRY_VERIFY_WITH_TIMEOUT(f.notify.Count() >= 4, 10000);
        QCOMPARE(f.notify.Calls(), (QStringList{"InputStatus(0x20)", "HdmiInfo(0xffff)", "InputSource(0x20)",
                                                "HdmiInfo(0xffff)"}));
        QCOMPARE(f.sim->PendingNotify(), 0u); // the status read cleared them

        StdoutCapture out;
        f.presenter.StopNotifyThread();
        // A thread stopped while it talks to the device ends after that exchange, without the
        // caller waiting for it; the device-list thread may write its own lines meanwhile.
        QTRY_COMPARE_WITH_TIMEOUT(
            NotifyThreadLines(out.Peek()),
            (QStringList{" SetEvent(m_hExitNotifyThreadEvent)", "exit notify thread now.",
                         "FramegateNotifyInternalThreadFun exited."}),
            10000);
    }

    void failedEnableStartsNoThread()
    {
        Fixture f;
        QVERIFY(f.presenter.Init());
        f.presenter.SetCurrentDevice(0, false);
        f.sim->FailNext(KTCAP_HID_NOTIFY_ENABLE, 1, HidError::GeneralFailure);
        {
            StdoutCapture out;
            QVERIFY(!f.presenter.StartNotifyThread());
        }
        QVERIFY(f.presenter.StartNotifyThread());
        QVERIFY(!f.presenter.StartNotifyThread()); // one thread at most
    }

    // A status read that fails does not end the notices while the device is there.
    void pollingGoesOnAfterAFailedRead()
    {
        Fixture f;
        QVERIFY(f.presenter.Init());
        f.presenter.SetCurrentDevice(0, true);
        QVERIFY(f.WaitPolls(1));
        // The messages are expected before the failures are armed: the polling thread
        // may meet them before this thread goes on.
        QTest::ignoreMessage(QtDebugMsg,
                             "GetData HidD_GetInputReport failed. you may unpinned the device from USB line. "
                             "command u8Flag=8");
        QTest::ignoreMessage(QtDebugMsg,
                             "GetData HidD_GetInputReport failed. you may unpinned the device from USB line. "
                             "command u8Flag=8");
        QTest::ignoreMessage(QtDebugMsg,
                             "GetData HidD_GetInputReport failed. you may unpinned the device from USB line. "
                             "command u8Flag=8");
        QTest::ignoreMessage(QtDebugMsg,
                             "pDevice->GetNotifyStatus return false."); // once for the run of failures
        f.sim->FailNext(KTCAP_HID_NOTIFY_STATUS, 3, HidError::GeneralFailure);
        f.sim->RaiseNotify(KTCAP_NOTIFY_LOOP_THROUGH_CHANGED);
        QTRY_VERIFY_WITH_TIMEOUT(f.notify.Has("LoopThrough(0x8000)"), 10000);
    }

    void restartFollowsTheNewCurrentDevice()
    {
        Fixture f;
        auto other = f.rig.Add("S4", "SN-OTHER");
        QVERIFY(f.presenter.Init());
        f.presenter.SetCurrentDevice(0, true);
        QVERIFY(f.WaitPolls(1));
        {
            StdoutCapture out;
            f.presenter.SetCurrentDevice(1, true);
        }
        QTRY_COMPARE_WITH_TIMEOUT(other->NotifyEnableMask(), KTCAP_NOTIFY_ALL, 10000);
        f.sim->RaiseNotify(KTCAP_NOTIFY_AUDIO_SIGNAL_CHANGE); // the old device is no longer polled
        other->RaiseNotify(KTCAP_NOTIFY_VOLUME_USB_PLAYBACK);
        QTRY_VERIFY_WITH_TIMEOUT(f.notify.Has("AudioVolume(0x80000000000000)"), 10000);
        QVERIFY(!f.notify.Has("InputStatus(0x40)"));
        QCOMPARE(f.sim->PendingNotify(), KTCAP_NOTIFY_AUDIO_SIGNAL_CHANGE);
    }

    void restartFromItsOwnThreadEndsTheOldThread()
    {
        Fixture f;
        RestartingNotify restart(f.presenter);
        f.presenter.AddNotify(&restart);
        StdoutCapture out;
        QVERIFY(f.presenter.Init());
        f.presenter.SetCurrentDevice(0, true);
        QVERIFY(f.WaitPolls(1));
        f.sim->RaiseNotify(KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE);
        // The thread that ran the restart ends after that poll, although its
        // successor was already running when it looked again.
        QTRY_COMPARE_WITH_TIMEOUT(out.Peek().count("FramegateNotifyInternalThreadFun exited."), 1, 10000);
        QCOMPARE(restart.Restarts(), 1);
        QVERIFY(f.WaitPolls(2)); // the new thread polls on
        f.presenter.StopNotifyThread();
        // Stopped during its exchange with the device, the new thread ends after it, unwaited for.
        QTRY_COMPARE_WITH_TIMEOUT(out.Peek().count("FramegateNotifyInternalThreadFun exited."), 2, 10000);
        f.presenter.RemoveNotify(&restart);
        QCOMPARE(out.Lines().count("FramegateNotifyInternalThreadFun exited."), 2);
    }

    void stopsWhileTheCurrentDeviceIsLost()
    {
        Fixture f;
        QVERIFY(f.presenter.Init());
        f.presenter.SetCurrentDevice(0, true);
        QVERIFY(f.WaitPolls(1));
        f.rig.Unplug(0);
        // The device-list thread drops it; the thread idles without a current device.
        QTRY_COMPARE_WITH_TIMEOUT(f.presenter.GetCurrentIndex(), -1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f.notify.Has("ComeOrLost(0)"), 10000);
        StdoutCapture out;
        f.presenter.StopNotifyThread();
        QVERIFY(out.Lines().contains("FramegateNotifyInternalThreadFun exited."));
    }
};

QTEST_GUILESS_MAIN(TestNotifyThread)
#include "test_notify_thread.moc"
