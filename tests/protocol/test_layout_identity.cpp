// Layouts of what a device says about itself: USB connection, video and audio
// capabilities, temperature and fan, capture frame rate, feature bits. Payloads are
// written byte by byte at the report offsets and must decode to the fields and encode
// back to the same bytes (unused bytes zero).
#include "tests/protocol/layoutcheck.h"

#include "protocol/kt_report_identity.h"

#include <QtTest>

// Checks the decoders and encoders of the identity reports against payloads built by hand. Rows
// from each _data slot reach the test slot of the same name, where DECODE_ROUND_TRIP decodes the
// payload into a report object, compares its re-encoding with the wanted bytes and leaves the
// object in scope for the field checks. A report that keeps its whole payload passes it as both
// input and expected result; usbInfo needs a separate expected column because bytes are dropped
// there. The last slot has no rows and exercises the bounded byte accessors directly.
class TestLayoutIdentity : public QObject
{
    Q_OBJECT

private slots:
    void usbInfo_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<uint>("major");
        QTest::addColumn<uint>("minor");
        // The version is packed in two nibbles, major in the low one and minor in the high one:
        // 0x03 gives 3.0, 0x12 gives 2.1 and 0x21 gives 1.2. Swapped nibbles would fail each row.
        const HandPayload usb30 = HandPayload(10).U8(0, 0x03);
        const HandPayload usb21 = HandPayload(10).U8(0, 0x12);
        QTest::newRow("USB 3.0") << QByteArray(usb30) << QByteArray(usb30) << 3u << 0u;
        QTest::newRow("USB 2.1") << QByteArray(usb21) << QByteArray(usb21) << 2u << 1u;
        // Bytes 1 to 9 carry nothing the program reads: they do not come back.
        QTest::newRow("unused bytes dropped") << QByteArray(HandPayload(10, 0x77).U8(0, 0x21))
                                              << QByteArray(HandPayload(10).U8(0, 0x21)) << 1u << 2u;
    }
    void usbInfo()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, expected);
        QFETCH(uint, major);
        QFETCH(uint, minor);
        DECODE_ROUND_TRIP(UsbInfo, info, payload, expected);
        QCOMPARE(info.Major(), major);
        QCOMPARE(info.Minor(), minor);
    }

    void videoCaps_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<int>("inputWidth");
        QTest::addColumn<int>("inputHeight");
        QTest::addColumn<int>("captureWidth");
        QTest::addColumn<int>("captureHeight");
        QTest::addColumn<bool>("loopThrough");
        QTest::addColumn<bool>("nv12");
        QTest::newRow("loop-through and NV12")
            << QByteArray(HandPayload(12).U32(0, 0x5).U16(4, 4096).U16(6, 2160).U16(8, 3840).U16(10, 2160))
            << 0x5u << 4096 << 2160 << 3840 << 2160 << true << true;
        QTest::newRow("neither")
            << QByteArray(HandPayload(12).U32(0, 0x2).U16(4, 1920).U16(6, 1200).U16(8, 1920).U16(10, 1080))
            << 0x2u << 1920 << 1200 << 1920 << 1080 << false << false;
        // Loop-through is bit 0 and NV12 is bit 2, so 0x80000001 has the first without the second,
        // while bit 31 must survive in the flags. The sizes 0xFFFF, 0xFFFE and 0x8000 would turn
        // negative if they were read as signed 16-bit values.
        QTest::newRow("largest sizes and high flag bits")
            << QByteArray(
                   HandPayload(12).U32(0, 0x80000001).U16(4, 0xFFFF).U16(6, 0xFFFE).U16(8, 0x8000).U16(10, 1))
            << 0x80000001u << 0xFFFF << 0xFFFE << 0x8000 << 1 << true << false;
    }
    void videoCaps()
    {
        QFETCH(QByteArray, payload);
        DECODE_ROUND_TRIP(VideoCaps, caps, payload, payload);
        // QTEST finds the column by name and needs a value of exactly the column's type, hence the
        // int casts on the 16-bit fields below.
        QTEST(caps.u32Flags, "flags");
        QTEST(int(caps.u16MaxInputWidth), "inputWidth");
        QTEST(int(caps.u16MaxInputHeight), "inputHeight");
        QTEST(int(caps.u16MaxCaptureWidth), "captureWidth");
        QTEST(int(caps.u16MaxCaptureHeight), "captureHeight");
        QTEST(caps.HasLoopThrough(), "loopThrough");
        QTEST(caps.OffersNv12I420(), "nv12");
    }

    void audioCaps_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<uint>("mask");
        QTest::addColumn<uint>("present"); // nodes 0 to 7 found through HasNode
        QTest::newRow("every node") << QByteArray(HandPayload(4).U32(0, 0xFF)) << 0xFFu << 0xFFu;
        QTest::newRow("microphone and line in") << QByteArray(HandPayload(4).U32(0, 0x05)) << 0x05u << 0x05u;
        // 0x80000180 sets bits 7, 8 and 31. Bit 7 alone belongs to a node, so present is 0x80, yet
        // the mask itself must keep the other two.
        QTest::newRow("bits above the nodes")
            << QByteArray(HandPayload(4).U32(0, 0x80000180)) << 0x80000180u << 0x80u;
    }
    void audioCaps()
    {
        QFETCH(QByteArray, payload);
        QFETCH(uint, present);
        DECODE_ROUND_TRIP(AudioCaps, caps, payload, payload);
        QTEST(caps.u32NodeMask, "mask");
        // The shift binds tighter than the &, so this picks bit number node out of present.
        for (uint32_t node = 0; node < KTCAP_AUDIO_NODE_COUNT; ++node)
            QCOMPARE(caps.HasNode(node), (present >> node & 1u) != 0);
        QVERIFY(!caps.HasNode(32)); // no shift past the word
    }

    void temperatureFan_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("temperature");
        QTest::addColumn<int>("rpm");
        QTest::newRow("45.3 degrees, fan still")
            << QByteArray(HandPayload(4).U16(0, 453).U16(2, 0)) << 453 << 0;
        // The temperature is signed tenths of a degree: 0xFF97 is 65431, less 65536 gives -105, or
        // -10.5 degrees. The fan speed is unsigned, as 0xC350 must read 50000 and not a negative
        // number.
        QTest::newRow("below zero, fast fan")
            << QByteArray(HandPayload(4).U16(0, 0xFF97).U16(2, 0xC350)) << -105 << 50000;
    }
    void temperatureFan()
    {
        QFETCH(QByteArray, payload);
        DECODE_ROUND_TRIP(TemperatureFan, tf, payload, payload);
        QTEST(int(tf.s16Temperature), "temperature");
        QTEST(int(tf.u16FanRpm), "rpm");
    }

    void currentFps_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("times100");
        QTest::addColumn<int>("whole");
        QTest::newRow("60 Hz") << QByteArray(HandPayload(4).U32(0, 6000)) << 6000 << 60;
        QTest::newRow("59.94 Hz truncates") << QByteArray(HandPayload(4).U32(0, 5994)) << 5994 << 59;
        // 0xFFFFFF9C is -100 as a signed 32-bit value, and dividing by 100 gives -1. An unsigned
        // division would yield a huge rate.
        QTest::newRow("signed") << QByteArray(HandPayload(4).U32(0, 0xFFFFFF9C)) << -100 << -1;
    }
    void currentFps()
    {
        QFETCH(QByteArray, payload);
        DECODE_ROUND_TRIP(CurrentFps, fps, payload, payload);
        QTEST(int(fps.nFpsTimes100), "times100");
        QTEST(fps.WholeFps(), "whole");
    }

    void featureBits_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("hdmi");
        QTest::addColumn<bool>("timing");
        QTest::addColumn<bool>("audio");
        QTest::newRow("all pages") << QByteArray(HandPayload(4).U32(0, 0x7)) << true << true << true;
        QTest::newRow("timing only") << QByteArray(HandPayload(4).U32(0, 0x2)) << false << true << false;
        // 0xFFFFFFF8 is the complement of 0x7, the three bits asked about, so a non-zero word
        // alone must not count as a feature.
        QTest::newRow("only unused bits")
            << QByteArray(HandPayload(4).U32(0, 0xFFFFFFF8)) << false << false << false;
    }
    void featureBits()
    {
        QFETCH(QByteArray, payload);
        DECODE_ROUND_TRIP(FeatureBits, features, payload, payload);
        QTEST(features.Has(KTCAP_FEATURE_HDMI), "hdmi");
        QTEST(features.Has(KTCAP_FEATURE_TIMING), "timing");
        QTEST(features.Has(KTCAP_FEATURE_AUDIO), "audio");
    }

    void singleByteAccessStaysInside()
    {
        uint8_t buf[2] = {1, 2};
        // 9 is a marker that differs from both bytes in buf, so a read that succeeded and one that
        // left v alone can be told apart.
        uint8_t v = 9;
        QVERIFY(Get8(buf, 2, 1, v));
        QCOMPARE(v, uint8_t(2));
        v = 9;
        // Offset 2 equals the size, the first position outside. The refusal must also leave v at
        // its marker.
        QVERIFY(!Get8(buf, 2, 2, v));
        QCOMPARE(v, uint8_t(9));
        QVERIFY(!Put8(buf, 2, 2, 7));
        // A null buffer is refused even though the size given claims room for the byte.
        QVERIFY(!Put8(nullptr, 2, 0, 7));
        QCOMPARE(buf[1], uint8_t(2));
        // -2 is 0xFFFE in 16 bits, stored low byte first as FE FF. It fills the buffer exactly,
        // which is allowed.
        QVERIFY(PutLEs16(buf, 2, 0, -2));
        QCOMPARE(buf[0], uint8_t(0xFE));
        QCOMPARE(buf[1], uint8_t(0xFF));
        QVERIFY(!PutLEs32(buf, 2, 0, -1));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it
// or its meta-object code would be missing at link time.
QTEST_MAIN(TestLayoutIdentity)
#include "test_layout_identity.moc"
