// Audio of the simulated device through SimHidBackend: node masks and volume records that
// follow the model's audio nodes, volume writes held to the device's own channels and
// range, the volume notification of a change made at the device, and the settings copies.
#include "tests/sim/simtestrig.h"

#include "protocol/kt_report_audio.h"

#include <QtTest>

namespace
{
// Reads and decodes the volume record of one node. When the read fails the record keeps its
// default values, so a caller that must tell a failed read from a real record passes pError, which
// is written on success too.
AudioVolumeRecord ReadVolume(IHidHandle& h, uint32_t node, HidError* pError = nullptr)
{
    Bytes p;
    AudioVolumeRecord r;
    const HidError e = GetReport(h, KtcapHidAudioVolumeId(node), KTCAP_LEN_AUDIO_VOLUME, p);
    if (e == HidError::None)
        r.Decode(p.data(), p.size());
    if (pError)
        *pError = e;
    return r;
}

// Builds the bare payload without the report id: SetReport puts the id in front, while
// SetDeviceVolume is given these bytes as they are. The buffer starts as zeros, at the full length
// of the report.
Bytes Encode(const AudioVolumeRecord& r)
{
    Bytes p(KTCAP_LEN_AUDIO_VOLUME, 0);
    r.Encode(p.data(), p.size());
    return p;
}

// A failed read gives the default masks and no error, so a caller notices it only through the
// values it compares.
AudioDeviceDisable ReadMasks(IHidHandle& h)
{
    Bytes p;
    AudioDeviceDisable m;
    if (GetReport(h, KTCAP_HID_AUDIO_DEVICE_DISABLE, KTCAP_LEN_AUDIO_DEVICE_DISABLE, p) == HidError::None)
        m.Decode(p.data(), p.size());
    return m;
}

// The two masks are encoded just as given. Nothing here makes one the complement of the other, so
// a test can leave a node out of both.
Bytes EncodeMasks(uint8_t u8Enabled, uint8_t u8Disabled)
{
    AudioDeviceDisable m;
    m.u8EnabledMask = u8Enabled;
    m.u8DisabledMask = u8Disabled;
    Bytes p(KTCAP_LEN_AUDIO_DEVICE_DISABLE, 0);
    m.Encode(p.data(), p.size());
    return p;
}
} // namespace

// Each slot, and each data row, builds its own SimTestRig, so volumes, masks and saved settings
// never carry over from one case to the next.
class TestSimAudio : public QObject
{
    Q_OBJECT

private slots:
    void nodesFollowTheModel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("H4") << "H4";
        QTest::newRow("H2-old") << "H2-old";
        QTest::newRow("S1") << "S1";
    }
    void nodesFollowTheModel()
    {
        QFETCH(QString, model);
        SimTestRig rig(model.toStdString());
        // Bit n of this mask stands for node n. The report has only eight bits for each mask,
        // hence the comparison with the low byte.
        const uint32_t caps = rig.dev->Model().u32AudioNodeMask;
        const AudioDeviceDisable masks = ReadMasks(*rig.handle);
        QCOMPARE(uint32_t(masks.u8EnabledMask), caps & 0xFF);
        QCOMPARE(int(masks.u8DisabledMask), 0);
        for (uint32_t node = 0; node < KTCAP_AUDIO_NODE_COUNT; ++node)
        {
            // Starts as an error, so the check below passes only if ReadVolume really stored a
            // result.
            HidError e = HidError::Other;
            const AudioVolumeRecord r = ReadVolume(*rig.handle, node, &e);
            QCOMPARE(e, HidError::None);
            const bool present = (caps & (1u << node)) != 0;
            // A node the model lacks still answers the read without an error. Its channel count of
            // 0 is what marks it as absent, so code that looks for nodes must test the count and
            // not the result.
            QCOMPARE(r.u8ChannelCount > 0, present);
            if (present)
            {
                QVERIFY(r.s16MinLevel < r.s16MaxLevel);
                QVERIFY(r.s16Step > 0);
                for (size_t c = 0; c < r.u8ChannelCount; ++c)
                {
                    QVERIFY(r.as16Level[c] >= r.s16MinLevel && r.as16Level[c] <= r.s16MaxLevel);
                    QCOMPARE(r.au8Mute[c], KTCAP_AUDIO_VOLUME_UNMUTED);
                }
            }
        }
    }

    // The device takes mute flags and levels of its own channels, each level held inside
    // its range; channel count, range and step stay the device's.
    void volumeWriteKeepsTheDevicesRecord_data()
    {
        QTest::addColumn<int>("level0");
        QTest::addColumn<int>("level1");
        QTest::addColumn<int>("mute0");
        QTest::addColumn<int>("kept0");
        QTest::addColumn<int>("kept1");
        QTest::addColumn<int>("keptMute0");
        QTest::newRow("inside the range") << -1000 << -3000 << 0 << -1000 << -3000 << 0;
        // The line-out range of the H4 runs from -6000 to 1200 in these rows. Here -30000 is
        // raised to -6000, while 550 lies inside and is kept. In the next row 1201, just one step
        // of the number past the top, and 32767 both come back as 1200.
        QTest::newRow("below the lowest") << -30000 << 550 << 1 << -6000 << 550 << 1;
        QTest::newRow("above the highest") << 1201 << 32767 << 0 << 1200 << 1200 << 0;
        QTest::newRow("any non-zero flag mutes") << 0 << 0 << 5 << 0 << 0 << 1;
    }
    void volumeWriteKeepsTheDevicesRecord()
    {
        QFETCH(int, level0);
        QFETCH(int, level1);
        QFETCH(int, mute0);
        QFETCH(int, kept0);
        QFETCH(int, kept1);
        QFETCH(int, keptMute0);
        SimTestRig rig("H4");
        const uint32_t node = KTCAP_AUDIO_NODE_LINE_OUT;
        const AudioVolumeRecord before = ReadVolume(*rig.handle, node);
        // Starting from the device's own record, the fields it must not accept are then falsified:
        // count, range and step. The wide range written here matters, because a device that took
        // it over would no longer hold -30000 or 32767 back.
        AudioVolumeRecord w = before;
        w.u8ChannelCount = 16;
        w.s16MinLevel = -32768;
        w.s16MaxLevel = 32767;
        w.s16Step = 7;
        w.as16Level[0] = int16_t(level0);
        w.as16Level[1] = int16_t(level1);
        w.au8Mute[0] = uint8_t(mute0);
        w.as16Level[2] = 999; // beyond the device's channels
        w.au8Mute[2] = 1;
        QCOMPARE(SetReport(*rig.handle, KtcapHidAudioVolumeId(node), Encode(w)), HidError::None);
        const AudioVolumeRecord r = ReadVolume(*rig.handle, node);
        QCOMPARE(r.u8ChannelCount, before.u8ChannelCount);
        QCOMPARE(r.s16MinLevel, before.s16MinLevel);
        QCOMPARE(r.s16MaxLevel, before.s16MaxLevel);
        QCOMPARE(r.s16Step, before.s16Step);
        QCOMPARE(int(r.as16Level[0]), kept0);
        QCOMPARE(int(r.as16Level[1]), kept1);
        QCOMPARE(int(r.au8Mute[0]), keptMute0);
        // 999 is inside the device's range, so the 0 read back comes from the channel limit and
        // not from holding the level to the range.
        QCOMPARE(int(r.as16Level[2]), 0);
        QCOMPARE(int(r.au8Mute[2]), 0);
        // A write from the computer raises no volume notification.
        QCOMPARE(rig.dev->PendingNotify() & KtcapNotifyVolumeBit(node), 0ull);
    }

    void nodeTheModelLacksRefusesItsRecord()
    {
        SimTestRig rig("H2-old");
        const uint32_t node = KTCAP_AUDIO_NODE_USB_PLAYBACK;
        // Guards the premise: if the preset ever gains this node, the test stops here instead of
        // failing on the refusal below.
        QVERIFY(!(rig.dev->Model().u32AudioNodeMask & (1u << node)));
        AudioVolumeRecord w;
        w.u8ChannelCount = 2;
        w.as16Level[0] = -100;
        QCOMPARE(SetReport(*rig.handle, KtcapHidAudioVolumeId(node), Encode(w)), HidError::GeneralFailure);
        // The refused record claimed two channels, and none of it may show up in the next read.
        QCOMPARE(int(ReadVolume(*rig.handle, node).u8ChannelCount), 0);
    }

    // A change made at the device raises its node's volume bit, taken by the next status read.
    void changeAtTheDeviceNotifies_data()
    {
        QTest::addColumn<int>("node");
        QTest::newRow("microphone") << int(KTCAP_AUDIO_NODE_MICROPHONE);
        QTest::newRow("line out") << int(KTCAP_AUDIO_NODE_LINE_OUT);
        QTest::newRow("USB playback") << int(KTCAP_AUDIO_NODE_USB_PLAYBACK);
    }
    void changeAtTheDeviceNotifies()
    {
        QFETCH(int, node);
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        QCOMPARE(EnableNotify(h), HidError::None);
        // Shows that enabling alone leaves nothing pending, so the bit seen later must come from
        // the change. ReadNotify answers all ones on a failed read, so a 0 also proves that the
        // status report works.
        QCOMPARE(ReadNotify(h), 0ull);
        AudioVolumeRecord r = ReadVolume(h, uint32_t(node));
        for (size_t c = 0; c < r.u8ChannelCount; ++c)
        {
            r.as16Level[c] = -2000;
            r.au8Mute[c] = KTCAP_AUDIO_VOLUME_MUTED;
        }
        // Goes through the device object and not the handle. The payload is the same as for a
        // write from the computer, and the route alone makes it a change at the device.
        rig.dev->SetDeviceVolume(uint32_t(node), Encode(r));
        QCOMPARE(ReadNotify(h), KtcapNotifyVolumeBit(uint32_t(node)));
        QCOMPARE(ReadNotify(h), 0ull);
        const AudioVolumeRecord back = ReadVolume(h, uint32_t(node));
        QCOMPARE(int(back.as16Level[0]), -2000);
        // Index 1 relies on every node in the rows having at least two channels, since the loop
        // above changes only those the device counts.
        QCOMPARE(int(back.au8Mute[1]), int(KTCAP_AUDIO_VOLUME_MUTED));

        // Without the enable mask nothing becomes pending.
        QCOMPARE(EnableNotify(h, 0, 0), HidError::None);
        rig.dev->SetDeviceVolume(uint32_t(node), Encode(r));
        QCOMPARE(ReadNotify(h), 0ull);
    }

    // Follows the masks through three places: the working values that reads and writes use, the
    // copy that a save stores, and the factory values. Reload goes back to the stored copy, reset
    // to the factory one.
    void nodeMasksLiveInTheSettingsCopies()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        const AudioDeviceDisable factory = ReadMasks(h);
        // Mic and Computer on, HDMI and Headphones off.
        QCOMPARE(SetReport(h, KTCAP_HID_AUDIO_DEVICE_DISABLE, EncodeMasks(0x41, 0x12)), HidError::None);
        AudioDeviceDisable m = ReadMasks(h);
        // 0x41 sets bits 0 and 6, 0x12 sets bits 1 and 4, and the other four bits are in neither
        // mask. Both come back unchanged, so the device does not fill in the gaps.
        QCOMPARE(int(m.u8EnabledMask), 0x41);
        QCOMPARE(int(m.u8DisabledMask), 0x12);
        // Nothing has been saved yet, so the reload drops the write and the factory masks return.
        QCOMPARE(SetReport(h, KTCAP_HID_OPTIONS, Bytes{KTCAP_OPTIONS_RELOAD}), HidError::None);
        m = ReadMasks(h);
        QCOMPARE(m.u8EnabledMask, factory.u8EnabledMask);
        QCOMPARE(m.u8DisabledMask, factory.u8DisabledMask);

        QCOMPARE(SetReport(h, KTCAP_HID_AUDIO_DEVICE_DISABLE, EncodeMasks(0x01, 0xFE)), HidError::None);
        QCOMPARE(SetReport(h, KTCAP_HID_OPTIONS, Bytes{KTCAP_OPTIONS_SAVE}), HidError::None);
        // Overwrites the working masks after the save. The 0xFE expected after the reload can then
        // come only from the stored copy, as the last write had 0x00.
        QCOMPARE(SetReport(h, KTCAP_HID_AUDIO_DEVICE_DISABLE, EncodeMasks(0xFF, 0x00)), HidError::None);
        QCOMPARE(SetReport(h, KTCAP_HID_OPTIONS, Bytes{KTCAP_OPTIONS_RELOAD}), HidError::None);
        QCOMPARE(int(ReadMasks(h).u8DisabledMask), 0xFE);
        QCOMPARE(SetReport(h, KTCAP_HID_OPTIONS, Bytes{KTCAP_OPTIONS_RESET_DEFAULT}), HidError::None);
        QCOMPARE(ReadMasks(h).u8DisabledMask, factory.u8DisabledMask);
    }

    void outOfRangeChannelCountOnDemand()
    {
        SimTestRig rig("H4");
        rig.dev->SetOutOfRangeCounts(true);
        Bytes p;
        QCOMPARE(GetReport(*rig.handle, KtcapHidAudioVolumeId(0), KTCAP_LEN_AUDIO_VOLUME, p), HidError::None);
        // Looks at the raw byte, because Decode cuts the count down to the maximum and a decoded
        // record would hide what the device sent.
        QVERIFY(p[KtFieldOffset<&AudioVolumeRecord::u8ChannelCount>()] > KTCAP_AUDIO_VOLUME_MAX_CHANNELS);
        AudioVolumeRecord r;
        QVERIFY(r.Decode(p.data(), p.size()));
        QCOMPARE(uint32_t(r.u8ChannelCount), KTCAP_AUDIO_VOLUME_MAX_CHANNELS);
    }
};

// Runs on a QCoreApplication, so the test needs no display. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSimAudio)
#include "test_sim_audio.moc"
