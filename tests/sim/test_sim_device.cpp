// The simulated device seen through SimHidBackend's handle: strict frames, every report
// of the catalogue, the three settings copies, notification bits, faults, transcript.
#include "tests/sim/simtestrig.h"

#include "protocol/kt_firmware_header.h"
#include "protocol/kt_report_edid.h"
#include "protocol/kt_report_timing.h"
#include "protocol/kt_report_audio.h"
#include "protocol/kt_report_identity.h"
#include "protocol/kt_report_input.h"

#include <QtTest>

class TestSimDevice : public QObject
{
    Q_OBJECT

private slots:
    // The rows cover both device-name forms, for example 32 bytes on H4 and one byte on H2-old.
    void everyReportAnswersInItsDirectionAndLength_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("H4 (Rev3)") << "H4";
        QTest::newRow("H3 new firmware") << "H3";
        QTest::newRow("H2 old firmware") << "H2-old";
        QTest::newRow("H0") << "H0";
        QTest::newRow("S2") << "S2";
    }
    // Works on raw frames, so the id byte and the exact frame size are checked without the helpers
    // in between.
    void everyReportAnswersInItsDirectionAndLength()
    {
        QFETCH(QString, model);
        SimTestRig rig(model.toStdString());
        QVERIFY(rig.handle);
        const bool nameText = rig.dev->Model().bDeviceNameText;
        for (int i = 0; i < 256; ++i)
        {
            const uint8_t id = uint8_t(i);
            const KtReportSpec spec = FindReportSpec(id);
            // The device name is the one report whose length depends on the model, so it cannot be
            // taken from the catalogue entry alone.
            const size_t len = id == KTCAP_HID_DEVICE_NAME ? (nameText ? 32 : 1) : spec.length;
            // The filler makes even a partial write by a refused read visible. A zero fill would
            // hide a device that cleared the buffer.
            Bytes frame(len + 1, 0xEE);
            frame[0] = id;
            const HidError got = rig.handle->GetInputReport(frame.data(), frame.size());
            // Checks both directions at once: a readable report must answer, and any other id must
            // be refused.
            QVERIFY2((got == HidError::None) == spec.CanGet(), qPrintable(QString("get id %1").arg(i)));
            if (got != HidError::None)
            {
                // A refused read leaves the caller's frame as it was.
                QVERIFY(std::all_of(frame.begin() + 1, frame.end(), [](uint8_t b) { return b == 0xEE; }));
            }
            else
            {
                QCOMPARE(frame[0], id);
                // Wrong lengths are refused: one byte more and one byte less.
                Bytes longer(len + 2, 0);
                // With the id byte, len + 2 is a payload one byte too long, and a frame of len
                // bytes is one byte too short. For a one-byte report the short frame is the id
                // alone.
                longer[0] = id;
                QCOMPARE(rig.handle->GetInputReport(longer.data(), longer.size()), HidError::GeneralFailure);
                Bytes shorter(len, 0);
                shorter[0] = id;
                QCOMPARE(rig.handle->GetInputReport(shorter.data(), shorter.size()),
                         HidError::GeneralFailure);
            }
            if (!spec.CanSet())
            {
                // Only ids that cannot be set are written here. The max keeps at least one payload
                // byte when the catalogue length is 0, giving a frame of two bytes.
                Bytes set(std::max<size_t>(len, 1) + 1, 0);
                set[0] = id;
                QVERIFY2(rig.handle->SetOutputReport(set.data(), set.size()) == HidError::GeneralFailure,
                         qPrintable(QString("set id %1").arg(i)));
            }
        }
    }

    // The one-byte form holds only the mode, the 32-byte form the mode and the text. Each product
    // must refuse the other form for reads, and the older one is checked for writes too.
    void deviceNameOnlyInItsProductsForm()
    {
        SimTestRig newer("H4");
        SimTestRig older("H2-old");
        Bytes p;
        QCOMPARE(GetReport(*newer.handle, KTCAP_HID_DEVICE_NAME, 1, p), HidError::GeneralFailure);
        QCOMPARE(GetReport(*older.handle, KTCAP_HID_DEVICE_NAME, 32, p), HidError::GeneralFailure);
        QCOMPARE(SetReport(*older.handle, KTCAP_HID_DEVICE_NAME, Bytes(32, 0)), HidError::GeneralFailure);
        QCOMPARE(SetReport(*older.handle, KTCAP_HID_DEVICE_NAME, Bytes{KTCAP_DEVICE_NAME_SERIAL_NUMBER}),
                 HidError::None);
        QCOMPARE(GetReport(*older.handle, KTCAP_HID_DEVICE_NAME, 1, p), HidError::None);
        QCOMPARE(p, Bytes{KTCAP_DEVICE_NAME_SERIAL_NUMBER});

        // The 32-byte form keeps at most 30 characters and stays terminated.
        Bytes name(32, 'A');
        // Every other byte stays 'A', so the name sent has no terminator. Of the 32 bytes one is
        // the mode and one the terminator the device must put in, which leaves 30 characters.
        name[KtFieldOffset<&DeviceName::u8Mode>()] = KTCAP_DEVICE_NAME_CUSTOM;
        QCOMPARE(SetReport(*newer.handle, KTCAP_HID_DEVICE_NAME, name), HidError::None);
        QCOMPARE(GetReport(*newer.handle, KTCAP_HID_DEVICE_NAME, 32, p), HidError::None);
        DeviceName kept;
        QVERIFY(kept.Decode(p.data(), p.size()));
        QCOMPARE(kept.u8Mode, KTCAP_DEVICE_NAME_CUSTOM);
        QCOMPARE(kept.strName, std::string(30, 'A'));
        QCOMPARE(p.back(), uint8_t(0));                 // the terminator
        name[KtFieldOffset<&DeviceName::u8Mode>()] = 3; // no such mode
        // The rest of the payload is the one accepted above, so the mode alone causes the refusal.
        QCOMPARE(SetReport(*newer.handle, KTCAP_HID_DEVICE_NAME, name), HidError::GeneralFailure);
    }

    void channelInfoMatchesTheModel()
    {
        SimTestRig rig("H3");
        Bytes p;
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_CHANNEL_INFO, KTCAP_LEN_CHANNEL_INFO, p), HidError::None);
        ChannelInfo ci;
        QVERIFY(ci.Decode(p.data(), p.size()));
        // Only the low byte is compared; the upper byte of the family id is left unchecked here.
        QCOMPARE(ci.u16FamilyId & 0xFF, int(KTCAP_FAMILY_ID_FRAMEGATE));
        QCOMPARE(ci.u16ProductId, KTCAP_PRODUCT_ID_FRAMEGATE_H3);
        QCOMPARE(ci.u32FirmwareVersion, KTCAP_NEW_FIRMWARE_VERSION);
        QCOMPARE(ci.strSerialNumber, rig.dev->Serial());
        QCOMPARE(ci.strProductName, std::string("Framegate H3"));
        std::string usbSerial;
        // The serial number is reachable in two ways, through the USB string and through the
        // channel info report, and both must name the same device.
        QCOMPARE(rig.handle->GetSerialNumber(usbSerial), HidError::None);
        QCOMPARE(usbSerial, ci.strSerialNumber);
    }

    // Save copies current to stored, reload copies stored to current, and reset copies factory to
    // current. The test follows one option through all three and uses a second one, never saved,
    // to show what a reload drops.
    void optionsMoveBetweenTheThreeCopies()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        // The factory value is 1, so writing 0 below is a real change that each copy can be told
        // apart by.
        const Bytes factory{1};
        Bytes p;
        QCOMPARE(GetReport(h, KTCAP_HID_AV_INPUT_SOURCE_LINK, 1, p), HidError::None);
        QCOMPARE(p, factory);

        // A change applies at once but survives a reload only after a save.
        QCOMPARE(SetReport(h, KTCAP_HID_AV_INPUT_SOURCE_LINK, Bytes{0}), HidError::None);
        QCOMPARE(GetReport(h, KTCAP_HID_AV_INPUT_SOURCE_LINK, 1, p), HidError::None);
        QCOMPARE(p, Bytes{0});
        // Nothing has been saved yet, so the stored copy still holds the factory value and the
        // reload brings 1 back.
        QCOMPARE(SetReport(h, KTCAP_HID_OPTIONS, Bytes{KTCAP_OPTIONS_RELOAD}), HidError::None);
        QCOMPARE(GetReport(h, KTCAP_HID_AV_INPUT_SOURCE_LINK, 1, p), HidError::None);
        QCOMPARE(p, factory);

        QCOMPARE(SetReport(h, KTCAP_HID_AV_INPUT_SOURCE_LINK, Bytes{0}), HidError::None);
        QCOMPARE(SetReport(h, KTCAP_HID_OPTIONS, Bytes{KTCAP_OPTIONS_SAVE}), HidError::None);
        QCOMPARE(rig.dev->Setting(SimFramegateDevice::SettingsCopy::Stored, KTCAP_HID_AV_INPUT_SOURCE_LINK),
                 Bytes{0});
        // Changed after the save on purpose: the reload must undo this option while the saved link
        // setting stays 0.
        QCOMPARE(SetReport(h, KTCAP_HID_STATUS_IMAGE_MODE, Bytes{KTCAP_STATUS_IMAGE_MODE_BLACK}),
                 HidError::None);
        QCOMPARE(SetReport(h, KTCAP_HID_OPTIONS, Bytes{KTCAP_OPTIONS_RELOAD}), HidError::None);
        QCOMPARE(GetReport(h, KTCAP_HID_AV_INPUT_SOURCE_LINK, 1, p), HidError::None);
        QCOMPARE(p, Bytes{0});
        QCOMPARE(GetReport(h, KTCAP_HID_STATUS_IMAGE_MODE, 1, p), HidError::None);
        QCOMPARE(p, Bytes{KTCAP_STATUS_IMAGE_MODE_DEFAULT});

        // Reset brings the factory values into the current copy; the stored copy changes
        // only with the save that follows.
        QCOMPARE(SetReport(h, KTCAP_HID_OPTIONS, Bytes{KTCAP_OPTIONS_RESET_DEFAULT}), HidError::None);
        QCOMPARE(GetReport(h, KTCAP_HID_AV_INPUT_SOURCE_LINK, 1, p), HidError::None);
        QCOMPARE(p, factory);
        // Reading the stored copy directly is needed here, because a report read shows only the
        // current one. It still holds the 0 saved earlier.
        QCOMPARE(rig.dev->Setting(SimFramegateDevice::SettingsCopy::Stored, KTCAP_HID_AV_INPUT_SOURCE_LINK),
                 Bytes{0});
        QCOMPARE(SetReport(h, KTCAP_HID_OPTIONS, Bytes{KTCAP_OPTIONS_SAVE}), HidError::None);
        QCOMPARE(rig.dev->Setting(SimFramegateDevice::SettingsCopy::Stored, KTCAP_HID_AV_INPUT_SOURCE_LINK),
                 factory);

        // Save, reload and reset are the commands used above; a value that is none of them must be
        // refused and not ignored.
        QCOMPARE(SetReport(h, KTCAP_HID_OPTIONS, Bytes{3}), HidError::GeneralFailure);
    }

    // Each payload has its report's full length, so a refusal comes from the value and not from
    // the size. Where a limit is tested, the row sits on it or one past it.
    void writesOutsideTheDevicesRoomAreRefused_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("accepted");
        // Puts the listed values at the front and fills the rest with zeros up to size. The list
        // must not be longer than size.
        auto bytes = [](std::initializer_list<int> l, int size)
        {
            QByteArray b(size, 0);
            int i = 0;
            for (int v : l)
                b[i++] = char(v);
            return b;
        };
        QTest::newRow("video source in list")
            << int(KTCAP_HID_VIDEO_INPUT_SOURCE) << bytes({0, 1}, 4) << true;
        QTest::newRow("video source SDI on H4")
            << int(KTCAP_HID_VIDEO_INPUT_SOURCE) << bytes({0, 4}, 4) << false;
        // The speed is sent as a character, so the byte is the digit '2' and not the number 2.
        QTest::newRow("usb speed offered") << int(KTCAP_HID_USB_MAX_SPEED) << bytes({'2'}, 8) << true;
        QTest::newRow("usb speed not offered") << int(KTCAP_HID_USB_MAX_SPEED) << bytes({'3'}, 8) << false;
        // The first byte is a count, and the report's length bounds it: 13 bytes hold the count
        // and three four-byte codes, so 3 fits and 4 does not.
        QTest::newRow("fourcc 3") << int(KTCAP_HID_VIDEO_OUTPUT_FOURCC) << bytes({3}, 13) << true;
        QTest::newRow("fourcc 4") << int(KTCAP_HID_VIDEO_OUTPUT_FOURCC) << bytes({4}, 13) << false;
        QTest::newRow("frame sizes 25") << int(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE) << bytes({25}, 98) << false;
        QTest::newRow("intervals 8") << int(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL) << bytes({8}, 34) << true;
        QTest::newRow("custom timings 9") << int(KTCAP_HID_CUSTOM_TIMINGS) << bytes({9}, 217) << false;
        QTest::newRow("resolutions 16") << int(KTCAP_HID_CUSTOM_RESOLUTIONS) << bytes({16}, 65) << true;
        QTest::newRow("image mode 4") << int(KTCAP_HID_STATUS_IMAGE_MODE) << bytes({4}, 1) << false;
        QTest::newRow("post reconfig mode 2")
            << int(KTCAP_HID_POST_RECONFIG) << bytes({0, 0, 0, 2}, 4) << false;
        // The chunk length starts at byte 4, low byte first: 1 + 2 * 256 = 513, one more than the
        // 512 bytes an image data report carries.
        QTest::newRow("image chunk 513")
            << int(KTCAP_HID_STATUS_IMAGE_ADDR) << bytes({0, 0, 0, 0, 1, 2}, 8) << false;
        // Image data is accepted only after an address report has said where it goes, and a fresh
        // device has not had one.
        QTest::newRow("image data without address")
            << int(KTCAP_HID_STATUS_IMAGE_DATA) << bytes({}, 512) << false;
    }
    void writesOutsideTheDevicesRoomAreRefused()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, payload);
        QFETCH(bool, accepted);
        SimTestRig rig("H4");
        const Bytes p(payload.begin(), payload.end());
        // Taken before the write, so that a refused payload can be shown to have left the current
        // setting alone, not just to have returned an error.
        const Bytes before = rig.dev->Setting(SimFramegateDevice::SettingsCopy::Current, uint8_t(id));
        const HidError e = SetReport(*rig.handle, uint8_t(id), p);
        QCOMPARE(e == HidError::None, accepted);
        if (!accepted)
            QCOMPARE(rig.dev->Setting(SimFramegateDevice::SettingsCopy::Current, uint8_t(id)), before);
    }

    // Selects the analog input, changes the measured timing through the adjustment report, then
    // withdraws the change. The input must be selected first, as the status then reports input
    // type 2 and its analog part is the one to read.
    void analogTimingAdjustShowsInTheInputStatus()
    {
        SimTestRig rig("D2");
        IHidHandle& h = *rig.handle;
        InputSource vga;
        vga.u32Value = 0x200;
        QCOMPARE(SetLayout(h, KTCAP_HID_VIDEO_INPUT_SOURCE, vga), HidError::None);
        Bytes p;
        InputSpecificStatus status;
        QCOMPARE(GetReport(h, KTCAP_HID_INPUT_SPECIFIC_STATUS, 61, p), HidError::None);
        QVERIFY(status.Decode(p.data(), p.size()));
        QCOMPARE(status.u32InputType, 2u);
        // Kept to compare with at the end, since status is decoded over again after each step.
        const uint16_t measured = status.analog.u16HActive;
        QCOMPARE(measured, uint16_t(1920));

        // The adjustment record carries report 16's adjustable fields.
        TimingAdjust adjust;
        // Starting from the measured timing means that only the two fields set below differ from
        // what the device reported.
        adjust.record = CustomTimingRecord::FromStatus(status.analog);
        adjust.record.u16HActive = 1900;
        adjust.record.u8ClampPosition = 12;
        Bytes rec(KTCAP_LEN_TIMING_ADJUST, 0);
        QVERIFY(adjust.Encode(rec.data(), rec.size()));
        QCOMPARE(SetReport(h, KTCAP_HID_TIMING_ADJUST, rec), HidError::None);
        QCOMPARE(GetReport(h, KTCAP_HID_INPUT_SPECIFIC_STATUS, 61, p), HidError::None);
        QVERIFY(status.Decode(p.data(), p.size()));
        QCOMPARE(int(status.analog.u16HActive), 1900);
        QCOMPARE(int(status.analog.u8ClampPosition), 12);
        // A record of zeros at the report's full length cancels the adjustment, so the width goes
        // from 1900 back to the measured 1920.
        QCOMPARE(SetReport(h, KTCAP_HID_TIMING_ADJUST, Bytes(27, 0)), HidError::None);
        QCOMPARE(GetReport(h, KTCAP_HID_INPUT_SPECIFIC_STATUS, 61, p), HidError::None);
        QVERIFY(status.Decode(p.data(), p.size()));
        QCOMPARE(status.analog.u16HActive, measured);

        PreferredTimings preferred;
        QCOMPARE(GetReport(h, KTCAP_HID_PREFERRED_TIMINGS, 225, p), HidError::None);
        QVERIFY(preferred.Decode(p.data(), p.size()));
        QCOMPARE(int(preferred.u8Count), 2);
        // Index 1 is valid because the count was just checked to be 2.
        QCOMPARE(int(preferred.arRecords[1].u16ActiveWidth), 1280);
    }

    // A volume write is accepted even where parts of it are out of range: the device corrects
    // those parts, so the host has to read the record back to learn what applies.
    void volumeKeepsTheDevicesRange()
    {
        SimTestRig rig("H4");
        Bytes rec;
        const uint8_t id = KtcapHidAudioVolumeId(KTCAP_AUDIO_NODE_LINE_OUT);
        QCOMPARE(GetReport(*rig.handle, id, KTCAP_LEN_AUDIO_VOLUME, rec), HidError::None);
        AudioVolumeRecord r;
        QVERIFY(r.Decode(rec.data(), rec.size()));
        QCOMPARE(int(r.u8ChannelCount), 2);
        // Copied from the device's own record, so the fields not changed below go back as they
        // were read.
        AudioVolumeRecord w = r;
        w.u8ChannelCount = 16; // the device keeps its own channel count
        w.au8Mute[0] = 1;
        w.as16Level[0] = -30000; // below the lowest level
        w.as16Level[1] = 550;
        Bytes sent(KTCAP_LEN_AUDIO_VOLUME, 0);
        QVERIFY(w.Encode(sent.data(), sent.size()));
        QCOMPARE(SetReport(*rig.handle, id, sent), HidError::None);
        QCOMPARE(GetReport(*rig.handle, id, KTCAP_LEN_AUDIO_VOLUME, rec), HidError::None);
        QVERIFY(r.Decode(rec.data(), rec.size()));
        QCOMPARE(int(r.u8ChannelCount), 2);
        QCOMPARE(int(r.au8Mute[0]), 1);
        // The level is raised to the device's minimum instead of the write being refused, while
        // 550 lies inside the range and is kept as sent.
        QCOMPARE(r.as16Level[0], r.s16MinLevel);
        QCOMPARE(r.as16Level[1], int16_t(550));

        // A node the device does not have refuses its volume record.
        SimTestRig old("H2-old");
        // The payload has the right length, 56 bytes, so the refusal can only come from the
        // missing node.
        QCOMPARE(SetReport(*old.handle, KtcapHidAudioVolumeId(KTCAP_AUDIO_NODE_USB_PLAYBACK), Bytes(56, 0)),
                 HidError::GeneralFailure);
    }

    // Events are driven from the device's side and collected with ReadNotify. The enable mask
    // decides which of them become pending, pending bits add up until a read, and that read clears
    // them.
    void notificationBitsFollowEnableMaskAndStatusReads()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        // Nothing is pending before the bits are enabled.
        rig.dev->SetNoSignal();
        QCOMPARE(ReadNotify(h), uint64_t(0));

        // 0x20 is the bit KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE, as the read after the signal change
        // confirms.
        QCOMPARE(EnableNotify(h, 0x20, 0), HidError::None); // video signal only
        QCOMPARE(rig.dev->NotifyEnableMask(), uint64_t(0x20));
        SimFramegateDevice::VideoSignal s;
        s.u32Width = 1280;
        s.u32Height = 720;
        rig.dev->SetVideoSignal(s); // raises video signal and input specific
        QCOMPARE(ReadNotify(h), uint64_t(KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE));
        QCOMPARE(ReadNotify(h), uint64_t(0)); // the read took the bits

        QCOMPARE(EnableNotify(h), HidError::None);
        // The signal is the same as before, yet its bits are expected again: setting a signal
        // counts as a change without comparing it with the old one.
        rig.dev->SetVideoSignal(s);
        rig.dev->SetInfoFrame(3, Bytes{0x85, 1, 0});
        rig.dev->SetDeviceVolume(KTCAP_AUDIO_NODE_LINE_IN, Bytes(56, 0));
        // One call accounts for two bits, one for the loop-through state and one for its EDID.
        rig.dev->SetLoopThrough(true, Bytes(256, 0));
        // The four calls above leave six bits, all delivered by a single read.
        QCOMPARE(ReadNotify(h), KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE | KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE |
                                    KTCAP_NOTIFY_HDMI_INFOFRAME_MS | KTCAP_NOTIFY_VOLUME_LINE_IN |
                                    KTCAP_NOTIFY_LOOP_THROUGH_CHANGED |
                                    KTCAP_NOTIFY_LOOP_THROUGH_EDID_CHANGED);

        // The status reports carry what the test drove.
        Bytes p;
        VideoSignalStatus signal;
        QCOMPARE(GetLayout(h, KTCAP_HID_VIDEO_SIGNAL_STATUS, signal), HidError::None);
        QCOMPARE(signal.nState, KTCAP_SIGNAL_STATE_LOCKED);
        QCOMPARE(signal.nActiveWidth, 1280);
        // A sixtieth of a second is 166666.67 units of 100 ns, rounded to 166667.
        QCOMPARE(signal.u32FrameDuration, 166667u);
        QCOMPARE(GetReport(h, KTCAP_HID_INFOFRAME_VALID, 4, p), HidError::None);
        InfoFrameValid infoFrames;
        QVERIFY(infoFrames.Decode(p.data(), p.size()));
        QVERIFY(infoFrames.Has(3));
        // 60 Hz is counted as 6000 hundredths, not the 5999 a truncating division gives.
        CurrentFps fps;
        QCOMPARE(GetLayout(h, KTCAP_HID_CURRENT_FPS, fps), HidError::None);
        // From the rounded duration the rate is 1,000,000,000 / 166667 = 5999.99 hundredths, which
        // only rounding turns into 6000.
        QCOMPARE(fps.nFpsTimes100, 6000);
        // The negative temperature checks that the sign survives the 16-bit field.
        rig.dev->SetTemperatureFan(-15, 1234);
        TemperatureFan sensors;
        QCOMPARE(GetLayout(h, KTCAP_HID_TEMPERATURE_FAN, sensors), HidError::None);
        QCOMPARE(int(sensors.s16Temperature), -15);
        QCOMPARE(int(sensors.u16FanRpm), 1234);

        // A switch made at the device raises its own bit.
        QCOMPARE(ReadNotify(h), uint64_t(0));
        rig.dev->SetAudioInputSource(0x400);
        QCOMPARE(ReadNotify(h), KTCAP_NOTIFY_AUDIO_INPUT_SOURCE_CHANGE);
    }

    // Two kinds of fault are used. FailNext and CorruptNextReply wear off after their number of
    // exchanges; the out-of-range, unterminated and override settings hold until they are switched
    // off or cleared.
    void faultsOnDemand()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        Bytes p;
        // The count runs down only on exchanges with this id. The video caps read in between
        // succeeds and uses up neither of the two failures.
        rig.dev->FailNext(KTCAP_HID_FEATURES, 2, HidError::GeneralFailure);
        QCOMPARE(GetReport(h, KTCAP_HID_FEATURES, 4, p), HidError::GeneralFailure);
        QCOMPARE(GetReport(h, KTCAP_HID_VIDEO_CAPS, 12, p), HidError::None); // other ids unaffected
        QCOMPARE(GetReport(h, KTCAP_HID_FEATURES, 4, p), HidError::GeneralFailure);
        QCOMPARE(GetReport(h, KTCAP_HID_FEATURES, 4, p), HidError::None);

        // The fault works for writes too, and the caller gets the very error that was asked for.
        rig.dev->FailNext(KTCAP_HID_OPTIONS, 1, HidError::DeviceLost);
        QCOMPARE(SetReport(h, KTCAP_HID_OPTIONS, Bytes{KTCAP_OPTIONS_SAVE}), HidError::DeviceLost);
        QCOMPARE(SetReport(h, KTCAP_HID_OPTIONS, Bytes{KTCAP_OPTIONS_SAVE}), HidError::None);

        Bytes clean;
        QCOMPARE(GetReport(h, KTCAP_HID_VIDEO_CAPS, 12, clean), HidError::None);
        rig.dev->CorruptNextReply(KTCAP_HID_VIDEO_CAPS, 5, 0x80);
        QCOMPARE(GetReport(h, KTCAP_HID_VIDEO_CAPS, 12, p), HidError::None);
        // The offset counts payload bytes without the id, and the mask is applied by exclusive or,
        // so comparing with the clean reply gives back exactly 0x80.
        QCOMPARE(uint8_t(p[5] ^ clean[5]), uint8_t(0x80));
        QCOMPARE(GetReport(h, KTCAP_HID_VIDEO_CAPS, 12, p), HidError::None);
        QCOMPARE(p, clean); // only the next reply

        rig.dev->SetOutOfRangeCounts(true);
        QCOMPARE(GetReport(h, KTCAP_HID_VIDEO_INPUT_SOURCES, 65, p), HidError::None);
        // The read itself succeeds at the normal length; only the count inside the payload is out
        // of range, so the host's decoder has to deal with it.
        QCOMPARE(int(p[KtFieldOffset<&InputSourceList::u8Count>()]), 0xFF);
        QCOMPARE(GetReport(h, KtcapHidAudioVolumeId(0), 56, p), HidError::None);
        QCOMPARE(int(p[KtFieldOffset<&AudioVolumeRecord::u8ChannelCount>()]), 0xFF);
        QCOMPARE(GetReport(h, KtcapHidInfoFrameId(0), 31, p), HidError::None);
        InfoFrameReport avi;
        QVERIFY(avi.Decode(p.data(), p.size()));
        // An InfoFrame's length field has five bits, so its largest value is 0x1F and not 0xFF.
        QCOMPARE(int(avi.u8Length), 0x1F);
        rig.dev->SetOutOfRangeCounts(false);

        rig.dev->SetUnterminatedStrings(true);
        QCOMPARE(GetReport(h, KTCAP_HID_CHANNEL_INFO, 224, p), HidError::None);
        // The search range is the 16-byte serial number field. Finding no zero in it returns the
        // end of the range, which proves the text fills the field.
        QVERIFY(std::find(p.begin() + 206, p.begin() + 222, 0) == p.begin() + 222);
        QVERIFY(std::find(p.begin() + 78, p.begin() + 142, 0) == p.begin() + 142);
        ChannelInfo ci;
        QVERIFY(ci.Decode(p.data(), p.size()));
        // Decoding must stop at the field's 16 bytes even though no terminator ends the text
        // there.
        QCOMPARE(ci.strSerialNumber.size(), size_t(16));
        QCOMPARE(GetReport(h, KTCAP_HID_DEVICE_NAME, 32, p), HidError::None);
        QVERIFY(std::find(p.begin() + KtFieldOffset<&DeviceName::strName>(), p.end(), 0) == p.end());

        rig.dev->SetReplyOverride(KTCAP_HID_AUDIO_CAPS, Bytes{0xAA});
        QCOMPARE(GetReport(h, KTCAP_HID_AUDIO_CAPS, 4, p), HidError::None);
        // An override shorter than the report is filled with zeros to the length asked for, so one
        // byte becomes four.
        QCOMPARE(p, (Bytes{0xAA, 0, 0, 0}));
        rig.dev->ClearReplyOverride(KTCAP_HID_AUDIO_CAPS);
        // Once the override is cleared, the device answers with its own values again.
        AudioCaps caps;
        QCOMPARE(GetLayout(h, KTCAP_HID_AUDIO_CAPS, caps), HidError::None);
        QCOMPARE(caps.u32NodeMask, 0xFFu);
    }

    void transcriptKeepsEveryFrameInOrder()
    {
        SimTestRig rig("S4");
        // Drops whatever was recorded earlier, so the three exchanges below are the whole
        // transcript.
        rig.dev->ClearTranscript();
        Bytes p;
        QCOMPARE(SetReport(*rig.handle, KTCAP_HID_OPTIONS, Bytes{KTCAP_OPTIONS_SAVE}), HidError::None);
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_FEATURES, 4, p), HidError::None);
        // This id is unused, so the exchange is refused, but it must still take its place as the
        // third record.
        QCOMPARE(GetReport(*rig.handle, 0x05, 4, p), HidError::GeneralFailure);
        const auto t = rig.dev->Transcript();
        QCOMPARE(t.size(), size_t(3));
        QCOMPARE(t[0].direction, SimFramegateDevice::Direction::Set);
        QCOMPARE(t[0].bytes, (Bytes{KTCAP_HID_OPTIONS, KTCAP_OPTIONS_SAVE}));
        QCOMPARE(t[1].direction, SimFramegateDevice::Direction::Get);
        QCOMPARE(t[1].id, KTCAP_HID_FEATURES);
        // Recorded bytes include the report id, so a payload of 4 gives 5. The decode below
        // therefore starts at byte 1.
        QCOMPARE(t[1].bytes.size(), size_t(5));
        FeatureBits features;
        QVERIFY(features.Decode(t[1].bytes.data() + 1, t[1].bytes.size() - 1));
        QCOMPARE(features.u32Features, rig.dev->Model().u32Features);
        QCOMPARE(t[2].result, HidError::GeneralFailure);
        QCOMPARE(t[2].id, uint8_t(0x05));
        // Unlike the recorded bytes, this payload comes without the id. The two reads made after
        // the write do not replace it.
        QCOMPARE(rig.dev->LastSetPayload(KTCAP_HID_OPTIONS), Bytes{KTCAP_OPTIONS_SAVE});

        // A lower limit trims the existing transcript at once and drops the oldest records first.
        // Of the three frames the options write goes, which leaves the features read in front.
        rig.dev->SetTranscriptLimit(2);
        QCOMPARE(rig.dev->Transcript().size(), size_t(2));
        QCOMPARE(rig.dev->Transcript().front().id, KTCAP_HID_FEATURES);
    }
};

QTEST_GUILESS_MAIN(TestSimDevice)
#include "test_sim_device.moc"
