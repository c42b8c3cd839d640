// The demo script of the simulated devices, stepped with the manual clock: every few
// seconds the signal changes, each change raising its notification bits and showing in
// the status reports; without the script the devices stay still.
#include "tests/sim/simtestrig.h"

#include "protocol/kt_report_identity.h"
#include "protocol/kt_report_input.h"

#include <QtTest>

namespace
{
// Distances on the clock are counted in the script's own step length, so the tests keep landing on
// step boundaries if that length changes.
constexpr int64_t kStep = SimDemoScript::kStepMs;

struct Seen
{
    uint32_t u32VideoState = 0;
    uint32_t u32Width = 0;
    // Frame duration is in units of 100 ns: 50 Hz gives 10,000,000 / 50 = 200000.
    uint32_t u32FrameDuration = 0;
    uint32_t u32Fps = 0;
    uint32_t u32AudioPairs = 0;
    uint32_t u32SampleRate = 0;
};

// Gathers one picture of the signal from three separate reports. The first failing read ends the
// chain, and s is filled only after all three succeeded, so a failure leaves it as it was.
bool ReadSignal(IHidHandle& h, Seen& s)
{
    VideoSignalStatus video;
    CurrentFps fps;
    AudioSignalStatus audio;
    if (GetLayout(h, KTCAP_HID_VIDEO_SIGNAL_STATUS, video) != HidError::None ||
        GetLayout(h, KTCAP_HID_CURRENT_FPS, fps) != HidError::None ||
        GetLayout(h, KTCAP_HID_AUDIO_SIGNAL_STATUS, audio) != HidError::None)
        return false;
    s.u32VideoState = uint32_t(video.nState);
    s.u32Width = uint32_t(video.nActiveWidth);
    s.u32FrameDuration = video.u32FrameDuration;
    s.u32Fps = uint32_t(fps.nFpsTimes100);
    s.u32AudioPairs = audio.u16ChannelPairs;
    s.u32SampleRate = audio.u32SampleRate;
    return true;
}
} // namespace

// Each test builds its own rig, whose manual clock is the only source of time, so nothing plays
// until AdvanceMs is called. The usual path is to switch the script on, enable notifications, move
// the clock, then compare what ReadNotify and ReadSignal return. ReadNotify takes the pending
// bits, so its place in a test matters.
class TestSimDemo : public QObject
{
    Q_OBJECT

private slots:
    void devicesStayStillWithoutTheScript()
    {
        SimTestRig rig("H4");
        QVERIFY(!rig.dev->HasDemoScript());
        // Enabled before the wait, so that the zero read afterwards means no event occurred and
        // not that its bits were masked.
        QCOMPARE(EnableNotify(*rig.handle), HidError::None);
        Seen before;
        QVERIFY(ReadSignal(*rig.handle, before));
        rig.clock->AdvanceMs(100 * kStep);
        QCOMPARE(ReadNotify(*rig.handle), uint64_t(0));
        Seen after;
        QVERIFY(ReadSignal(*rig.handle, after));
        QCOMPARE(after.u32Width, before.u32Width);
        QCOMPARE(after.u32VideoState, before.u32VideoState);
        QCOMPARE(after.u32AudioPairs, before.u32AudioPairs);
    }

    // A row's step is the zero-based index of the step under test, and its other columns are the
    // state once that step has played on top of all earlier ones. The cycle has six steps, so row
    // 6 wraps to 6 % 6 = 0 and expects the same as row 0.
    void eachStepChangesTheSignal_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<qulonglong>("bits");
        QTest::addColumn<int>("videoState");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fps");
        QTest::addColumn<int>("audioPairs");
        // A video step is expected to raise both bits together, an audio step only its own.
        const qulonglong video = KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE | KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE;
        const qulonglong audio = KTCAP_NOTIFY_AUDIO_SIGNAL_CHANGE;
        // The frame rate in hundredths, rounded: 60 Hz is 6000.
        QTest::newRow("audio goes") << 0 << audio << 3 << 1920 << 6000 << 0;
        QTest::newRow("audio comes back") << 1 << audio << 3 << 1920 << 6000 << 1;
        // Unplugging clears only the video values; the audio pair stays.
        QTest::newRow("source unplugged") << 2 << video << 0 << 0 << 0 << 1;
        QTest::newRow("source plugged in") << 3 << video << 3 << 1920 << 6000 << 1;
        QTest::newRow("mode change") << 4 << video << 3 << 1280 << 5000 << 1;
        QTest::newRow("mode changes back") << 5 << video << 3 << 1920 << 6000 << 1;
        QTest::newRow("next cycle, audio goes again") << 6 << audio << 3 << 1920 << 6000 << 0;
    }
    void eachStepChangesTheSignal()
    {
        QFETCH(int, step);
        QFETCH(qulonglong, bits);
        QFETCH(int, videoState);
        QFETCH(int, width);
        QFETCH(int, fps);
        QFETCH(int, audioPairs);
        SimTestRig rig;
        // The rig's device already exists here, so the switch must reach devices that are present
        // as well as later ones.
        rig.backend.SetDemoScript(true);
        QVERIFY(rig.dev->HasDemoScript());
        IHidHandle& h = *rig.handle;
        QCOMPARE(EnableNotify(h), HidError::None);
        rig.clock->AdvanceMs(step * kStep);
        // One read collects the bits of all earlier steps, six of them for step 6. Without it they
        // would still be pending and break the zero check below.
        QVERIFY(ReadNotify(h) != ~0ULL); // plays the steps before this one and takes their bits

        // Nothing happens until the step is due; then its bits are pending at once.
        rig.clock->AdvanceMs(kStep - 1);
        QCOMPARE(ReadNotify(h), uint64_t(0));
        rig.clock->AdvanceMs(1);
        QCOMPARE(ReadNotify(h), uint64_t(bits));
        Seen s;
        QVERIFY(ReadSignal(h, s));
        QCOMPARE(int(s.u32VideoState), videoState);
        QCOMPARE(int(s.u32Width), width);
        QCOMPARE(int(s.u32Fps), fps);
        QCOMPARE(int(s.u32AudioPairs), audioPairs);
        // The sample rate has no column because it follows the audio: 48000 with a channel pair, 0
        // without.
        QCOMPARE(s.u32SampleRate, audioPairs ? 48000u : 0u);
        QCOMPARE(ReadNotify(h), uint64_t(0)); // a status read took them
    }

    void onlyEnabledBitsArePending()
    {
        SimTestRig rig;
        rig.backend.SetDemoScript(true);
        QCOMPARE(EnableNotify(*rig.handle, uint32_t(KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE), 0), HidError::None);
        rig.clock->AdvanceMs(3 * kStep); // audio goes and comes back, source unplugged
        // The first two steps raise only the audio bit and the third raises video and input
        // specific, so the mask leaves one bit of the three.
        QCOMPARE(ReadNotify(*rig.handle), KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE);
    }

    void aLongPauseKeepsTheOrderOfTheSteps()
    {
        SimTestRig rig;
        rig.backend.SetDemoScript(true);
        IHidHandle& h = *rig.handle;
        // An hour later is 900 steps: the last one played is the last of a cycle.
        rig.clock->AdvanceMs(900 * kStep);
        // Notifications are not enabled here: the status reads alone must show the caught-up
        // state. 900 steps are 150 full cycles, and the last index is 899 % 6 = 5, the mode
        // changing back.
        Seen s;
        QVERIFY(ReadSignal(h, s));
        QCOMPARE(int(s.u32VideoState), 3);
        QCOMPARE(int(s.u32Width), 1920);
        QCOMPARE(int(s.u32AudioPairs), 1);
        // Three steps on, the source is unplugged.
        rig.clock->AdvanceMs(3 * kStep);
        QVERIFY(ReadSignal(h, s));
        QCOMPARE(int(s.u32VideoState), 0);
        // 905 steps have now passed, so the last index is 904 % 6 = 4: the change to 1280 wide at
        // 50 Hz.
        rig.clock->AdvanceMs(2 * kStep);
        QVERIFY(ReadSignal(h, s));
        QCOMPARE(int(s.u32Width), 1280);
        QCOMPARE(s.u32FrameDuration, 200000u);
    }

    void scriptReachesEveryDeviceAndStops()
    {
        SimTestRig rig("H4");
        rig.backend.SetDemoScript(true);
        // Added after the script was switched on, so the backend has to hand the setting to new
        // devices too.
        auto later = rig.backend.AddDevice("S2", "LATER-S2");
        QVERIFY(later->HasDemoScript());
        auto h = rig.backend.Open(rig.backend.CurrentPath("LATER-S2"));
        QVERIFY(h);
        QCOMPARE(EnableNotify(*h), HidError::None);
        rig.clock->AdvanceMs(kStep);
        QCOMPARE(ReadNotify(*h), KTCAP_NOTIFY_AUDIO_SIGNAL_CHANGE);

        rig.backend.SetDemoScript(false);
        QVERIFY(!rig.dev->HasDemoScript());
        QVERIFY(!later->HasDemoScript());
        // The read above took the audio bit, so a zero after ten more steps shows that the script
        // really stopped.
        rig.clock->AdvanceMs(10 * kStep);
        QCOMPARE(ReadNotify(*h), uint64_t(0));
    }
};

QTEST_GUILESS_MAIN(TestSimDemo)
#include "test_sim_demo.moc"
