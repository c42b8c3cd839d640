// Layouts of the audio node masks and of a node's volume record, written byte by byte at
// the offsets the device uses, decoded and encoded again; short payloads and channel
// counts beyond the record are checked.
#include "tests/support/bytes.h"

#include "protocol/kt_report_audio.h"

#include <QtTest>

using namespace layoutbytes;

// Each test slot decodes a hand-placed payload, compares the fields, then encodes them again and
// compares bytes, so a wrong offset shows even if Decode and Encode share it. Qt Test runs a slot
// with a matching _data slot once per row.
class TestLayoutAudio : public QObject
{
    Q_OBJECT

private slots:
    void nodeMasks_data()
    {
        // Column names and types must match the QFETCH lines in nodeMasks, which look them up at
        // run time.
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("enabled");
        QTest::addColumn<int>("disabled");
        // Mic and Computer on, HDMI and Headphones off.
        QTest::newRow("mic and computer") << Payload(2, {{0, Byte(0x41)}, {1, Byte(0x12)}}) << 0x41 << 0x12;
        // Payload fills the rest with zeros, so the other mask must read 0. Setting one byte at a
        // time would expose swapped masks.
        QTest::newRow("all enabled") << Payload(2, {{0, Byte(0xFF)}}) << 0xFF << 0x00;
        QTest::newRow("all disabled") << Payload(2, {{1, Byte(0xFF)}}) << 0x00 << 0xFF;
    }
    void nodeMasks()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, enabled);
        QFETCH(int, disabled);
        AudioDeviceDisable m;
        QVERIFY(m.Decode(Data(payload), size_t(payload.size())));
        QCOMPARE(int(m.u8EnabledMask), enabled);
        QCOMPARE(int(m.u8DisabledMask), disabled);
        // EncodeWithTail returns an empty array when Encode refuses the buffer, so a refusal fails
        // the next comparison.
        const QByteArray again = EncodeWithTail(m, 2);
        QCOMPARE(again.left(2), payload);
        QCOMPARE(again.mid(2), QByteArray(8, char(0xA5)));
    }

    // Levels are hundredths of a dB, so -1000 stands for -10.00 dB. Mute flags start at byte 8 and
    // levels at byte 24, two bytes each: slot 15 has its flag at 8 + 15 = 23 and its level at 24 +
    // 2 * 15 = 54.
    void volumeRecord()
    {
        // Two channels at -10.00 and -30.00 dB, the first muted, in a range of -60.00 to
        // +12.00 dB with a step of 1.00 dB; slot 15 holds a stale level.
        const QByteArray p = Payload(56, {{0, Byte(2)},
                                          {1, Byte(0x77)},
                                          {2, Le16(uint16_t(-6000))},
                                          {4, Le16(1200)},
                                          {6, Le16(100)},
                                          {8, Byte(1)},
                                          {9, Byte(0)},
                                          {23, Byte(1)},
                                          {24, Le16(uint16_t(-1000))},
                                          {26, Le16(uint16_t(-3000))},
                                          {54, Le16(uint16_t(-32768))}});
        AudioVolumeRecord r;
        QVERIFY(r.Decode(Data(p), size_t(p.size())));
        QCOMPARE(int(r.u8ChannelCount), 2);
        // The reserved byte must be kept by the decode, or the encoded record would differ from
        // the payload in byte 1.
        QCOMPARE(int(r.u8Reserved1), 0x77);
        QCOMPARE(int(r.s16MinLevel), -6000);
        QCOMPARE(int(r.s16MaxLevel), 1200);
        QCOMPARE(int(r.s16Step), 100);
        QCOMPARE(int(r.au8Mute[0]), int(KTCAP_AUDIO_VOLUME_MUTED));
        QCOMPARE(int(r.au8Mute[1]), int(KTCAP_AUDIO_VOLUME_UNMUTED));
        // Slots past the channel count of 2 are still decoded and encoded, so bytes of unused
        // channels survive a round trip.
        QCOMPARE(int(r.au8Mute[15]), 1);
        QCOMPARE(int(r.as16Level[0]), -1000);
        QCOMPARE(int(r.as16Level[1]), -3000);
        QCOMPARE(int(r.as16Level[15]), -32768);
        const QByteArray again = EncodeWithTail(r, 56);
        QCOMPARE(again.left(56), p);
        QCOMPARE(again.mid(56), QByteArray(8, char(0xA5)));
    }

    // The record has 16 channel slots. A count byte of 16 is kept, while 17, 20 and 255 are read
    // as 16, so a loop up to the count stays inside the arrays.
    void volumeChannelCountAboveRoom_data()
    {
        QTest::addColumn<int>("countByte");
        QTest::addColumn<int>("count");
        QTest::newRow("16 kept") << 16 << 16;
        QTest::newRow("17") << 17 << 16;
        QTest::newRow("20") << 20 << 16;
        QTest::newRow("255") << 255 << 16;
    }
    void volumeChannelCountAboveRoom()
    {
        QFETCH(int, countByte);
        QFETCH(int, count);
        // The level in the last slot checks that a count above 16 is lowered and the rest of the
        // record still read, not refused.
        const QByteArray p = Payload(56, {{0, Byte(uint8_t(countByte))}, {54, Le16(1234)}});
        AudioVolumeRecord r;
        QVERIFY(r.Decode(Data(p), size_t(p.size())));
        QCOMPARE(int(r.u8ChannelCount), count);
        QCOMPARE(int(r.as16Level[15]), 1234);
        // The lowered count is what gets encoded, so a count byte of 255 comes back as 16.
        QCOMPARE(int(uint8_t(EncodeWithTail(r, 56).at(0))), count);
    }

    void shortPayloadsRefused()
    {
        // The source buffer holds 56 bytes, so the size passed in is what causes the refusal. Its
        // 0x11 bytes differ from the values preset below, so a partial decode would show.
        const QByteArray full(56, char(0x11));
        QByteArray out(55, char(0x5A));
        uint8_t* o = reinterpret_cast<uint8_t*>(out.data());

        AudioDeviceDisable m;
        m.u8EnabledMask = 0x41;
        QVERIFY(!m.Decode(Data(full), 1));
        QCOMPARE(int(m.u8EnabledMask), 0x41);
        QCOMPARE(int(m.u8DisabledMask), 0);
        QVERIFY(!m.Encode(o, 1));
        QVERIFY(!m.Decode(nullptr, 2));

        AudioVolumeRecord r;
        r.u8ChannelCount = 2;
        r.as16Level[0] = -500;
        QVERIFY(!r.Decode(Data(full), 55));
        QCOMPARE(int(r.u8ChannelCount), 2);
        QCOMPARE(int(r.as16Level[0]), -500);
        QCOMPARE(int(r.au8Mute[0]), 0);
        QVERIFY(!r.Encode(o, 55));

        // Both refused Encode calls got this same buffer, so one comparison covers them: neither
        // may have written a byte.
        QCOMPARE(out, QByteArray(55, char(0x5A)));
    }
};

QTEST_GUILESS_MAIN(TestLayoutAudio)
#include "test_layout_audio.moc"
