// The simulated device's identity and status reports seen through SimHidBackend: the
// capture frame rate it counts from the signal, its sensors, and capabilities that agree
// with the model's other reports.
#include "tests/sim/simtestrig.h"

#include "protocol/kt_report_identity.h"

#include <QtTest>

// Each test slot builds its own SimTestRig, so no device state passes from one slot or row to the
// next. A slot drives the device directly through rig.dev, reads the matching report through
// rig.handle and compares the two. Qt Test takes a slot with the suffix _data as the row table of
// its namesake and runs that namesake once per row.
class TestSimIdentity : public QObject
{
    Q_OBJECT

private slots:
    void frameRateCountsTheSignal_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<uint>("duration");
        QTest::addColumn<int>("times100");
        QTest::addColumn<int>("whole");
        QTest::newRow("60 Hz") << 3 << false << 166667u << 6000 << 60;
        // 1,000,000,000 / 166833 is about 5994 hundredths, and the whole rate is cut rather than
        // rounded, so 59. In the row above, 5999.99 has to round up to 6000 or its whole rate
        // would be 59 too.
        QTest::newRow("59.94 Hz") << 3 << false << 166833u << 5994 << 59;
        QTest::newRow("50 Hz") << 3 << false << 200000u << 5000 << 50;
        QTest::newRow("24 Hz") << 3 << false << 416667u << 2400 << 24;
        // An interlaced frame counts as two fields: 1,000,000,000 / 333667 is about 2997
        // hundredths, doubled to 5994.
        QTest::newRow("interlaced 59.94 Hz") << 3 << true << 333667u << 5994 << 59;
        QTest::newRow("locked without a duration") << 3 << false << 0u << 0 << 0;
        QTest::newRow("no signal") << 0 << false << 166667u << 0 << 0;
        QTest::newRow("locking") << 2 << false << 166667u << 0 << 0;
    }
    void frameRateCountsTheSignal()
    {
        QFETCH(int, state);
        QFETCH(bool, interlaced);
        QFETCH(uint, duration);
        SimTestRig rig("H4");
        SimFramegateDevice::VideoSignal g;
        g.nState = state;
        g.bInterlaced = interlaced;
        g.u32FrameDuration = duration;
        rig.dev->SetVideoSignal(g);
        CurrentFps fps;
        // With -1 preset, a field left unwritten can't pass for the 0 that the last three rows
        // expect.
        fps.nFpsTimes100 = -1;
        QCOMPARE(GetLayout(*rig.handle, KTCAP_HID_CURRENT_FPS, fps), HidError::None);
        QTEST(int(fps.nFpsTimes100), "times100");
        QTEST(fps.WholeFps(), "whole");
    }

    void frameRateFollowsEachChange()
    {
        SimTestRig rig("S4");
        SimFramegateDevice::VideoSignal g;
        // Only the duration is set, so the expected 50.00 also rests on VideoSignal's defaults
        // describing a locked, progressive signal.
        g.u32FrameDuration = 200000;
        rig.dev->SetVideoSignal(g);
        CurrentFps fps;
        QCOMPARE(GetLayout(*rig.handle, KTCAP_HID_CURRENT_FPS, fps), HidError::None);
        QCOMPARE(fps.nFpsTimes100, 5000);
        // A value the test sets stays until the signal changes again.
        rig.dev->SetCurrentFps(2997);
        QCOMPARE(GetLayout(*rig.handle, KTCAP_HID_CURRENT_FPS, fps), HidError::None);
        QCOMPARE(fps.nFpsTimes100, 2997);
        // Losing the signal is a change as well, so the 2997 set by hand gives way to 0.
        rig.dev->SetNoSignal();
        QCOMPARE(GetLayout(*rig.handle, KTCAP_HID_CURRENT_FPS, fps), HidError::None);
        QCOMPARE(fps.nFpsTimes100, 0);
    }

    void sensorsReportWhatTheTestDrives_data()
    {
        QTest::addColumn<int>("temperature");
        QTest::addColumn<int>("rpm");
        QTest::newRow("warm, fan running") << 453 << 3200;
        QTest::newRow("below zero, fan still") << -125 << 0;
        // These are the ends of the int16_t and uint16_t ranges the test casts to; a value beyond
        // them would wrap and no longer match its column. A fan speed decoded as signed would show
        // -1 here.
        QTest::newRow("extremes") << -32768 << 65535;
    }
    void sensorsReportWhatTheTestDrives()
    {
        QFETCH(int, temperature);
        QFETCH(int, rpm);
        SimTestRig rig("H4");
        rig.dev->SetTemperatureFan(int16_t(temperature), uint16_t(rpm));
        TemperatureFan reading;
        QCOMPARE(GetLayout(*rig.handle, KTCAP_HID_TEMPERATURE_FAN, reading), HidError::None);
        QCOMPARE(int(reading.s16Temperature), temperature);
        QCOMPARE(int(reading.u16FanRpm), rpm);
    }

    void capabilitiesAgreeWithTheOtherReports_data() { AddModelRows(); }
    void capabilitiesAgreeWithTheOtherReports()
    {
        QFETCH(QString, model);
        SimTestRig rig(model.toStdString());
        IHidHandle& h = *rig.handle;
        VideoCaps caps;
        AudioCaps audio;
        FeatureBits features;
        UsbInfo usb;
        QCOMPARE(GetLayout(h, KTCAP_HID_VIDEO_CAPS, caps), HidError::None);
        QCOMPARE(GetLayout(h, KTCAP_HID_AUDIO_CAPS, audio), HidError::None);
        QCOMPARE(GetLayout(h, KTCAP_HID_FEATURES, features), HidError::None);
        QCOMPARE(GetLayout(h, KTCAP_HID_USB_INFO, usb), HidError::None);

        // A product with a loop-through output says so in its loop-through EDID flag.
        Bytes valid;
        QCOMPARE(GetReport(h, KTCAP_HID_LOOP_THROUGH_EDID_VALID, KTCAP_LEN_LOOP_THROUGH_EDID_VALID, valid),
                 HidError::None);
        // The reply must be exactly one zero byte to mean no loop-through; other contents count as
        // set.
        QCOMPARE(valid != Bytes{0}, caps.HasLoopThrough());
        // The capture never exceeds the input, and a non-empty input is offered.
        QVERIFY(caps.u16MaxInputWidth > 0 && caps.u16MaxInputHeight > 0);
        QVERIFY(caps.u16MaxCaptureWidth <= caps.u16MaxInputWidth);
        QVERIFY(caps.u16MaxCaptureHeight <= caps.u16MaxInputHeight);
        // The Volume page is offered only with audio nodes to show.
        QCOMPARE(features.Has(KTCAP_FEATURE_AUDIO), audio.u32NodeMask != 0);
        QVERIFY(usb.Major() >= 2);
    }
};

QTEST_MAIN(TestSimIdentity)
#include "test_sim_identity.moc"
