// Layouts of the inputs and their signal: source lists (count bounded), scan, scanning
// and link, selected sources, video and audio signal status (fields at odd offsets),
// input overrides, capture connection format and capture processing.
#include "tests/protocol/layoutcheck.h"

#include "protocol/kt_report_input.h"

#include <QtTest>

// Checks the input and signal reports by decoding hand-built payloads, comparing the fields and
// encoding them back. Each _data slot supplies rows to the slot of the same name; where decoding
// clamps or drops something, a separate expected column holds the bytes that must come back.
// Integer fields are gathered into lists so that one comparison covers a run of them, with the
// order given beside the column. Small reports share one table, and a report number in the row
// picks the type to decode. One slot starts from an object filled in code instead, to test the
// encoder's own limit.
class TestLayoutInput : public QObject
{
    Q_OBJECT

private:
    // Builds a list payload of 65 bytes: a count byte, then sixteen 32-bit slots, 1 + 4 * 16. The
    // count is passed apart from the entries so that a row can make the two disagree. Entry 0
    // lands at byte 1 and entry 1 at byte 5; more than sixteen entries would not fit.
    static HandPayload SourceList(uint8_t count, std::initializer_list<uint32_t> entries)
    {
        HandPayload p(65);
        p.U8(0, count);
        size_t i = 0;
        for (uint32_t v : entries)
            p.U32(1 + 4 * i++, v);
        return p;
    }

private slots:
    void inputSourceList_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<uint>>("entries");
        const HandPayload two = SourceList(2, {0x0100, 0x0400});
        QTest::newRow("HDMI and SDI")
            << QByteArray(two) << QByteArray(two) << 2 << QList<uint>{0x0100, 0x0400};
        QTest::newRow("empty") << QByteArray(SourceList(0, {})) << QByteArray(SourceList(0, {})) << 0
                               << QList<uint>{};
        // Sixteen entries fill the payload to its end, the last one covering bytes 61 to 64. The
        // values differ from slot to slot, so a wrong stride or order shows up.
        QList<uint> sixteen;
        HandPayload full(65);
        full.U8(0, 16);
        for (uint i = 0; i < 16; ++i)
        {
            sixteen << (0x2000u + i);
            full.U32(1 + 4 * i, 0x2000u + i);
        }
        QTest::newRow("sixteen entries") << QByteArray(full) << QByteArray(full) << 16 << sixteen;
        // A device answering more entries than the list holds: read as sixteen.
        HandPayload over = full;
        // The entries stay those of the full list and just the count lies. The expected bytes are
        // the full payload, so the clamped 16 must also be what is encoded again. 17 tests the
        // first count beyond the room, 255 the largest a byte can hold.
        over.U8(0, 0xFF);
        QTest::newRow("count 255 clamped") << QByteArray(over) << QByteArray(full) << 16 << sixteen;
        over.U8(0, 17);
        QTest::newRow("count 17 clamped") << QByteArray(over) << QByteArray(full) << 16 << sixteen;
        // Entries beyond the count are not part of the list.
        HandPayload stale = SourceList(1, {0x0800, 0x1000, 0x2000});
        QTest::newRow("stale entries beyond the count")
            << QByteArray(stale) << QByteArray(SourceList(1, {0x0800})) << 1 << QList<uint>{0x0800};
    }
    void inputSourceList()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, expected);
        QFETCH(QList<uint>, entries);
        DECODE_ROUND_TRIP(InputSourceList, list, payload, expected);
        QTEST(int(list.u8Count), "count");
        // Walks the whole array and not just the counted part: slots past the count must hold 0.
        // In the stale row slot 0 is 0x0800, and slots 1 to 15 must be 0 although the payload has
        // values in two of them.
        for (int i = 0; i < int(KTCAP_INPUT_SOURCE_MAX_ENTRIES); ++i)
            QCOMPARE(uint(list.ar32Entries[i]), i < entries.size() ? entries[i] : 0u);
    }

    // Covers the encoder apart from the decoder: the decoder clamps the count it reads, so a round
    // trip can never hand the encoder a count above sixteen. Here 40 is set directly, and the
    // encoder must write 16 by itself. The last entry is 0x0100 + 15 = 0x010F, which puts 0x0F at
    // byte 61 and 0x01 at byte 62.
    void inputSourceListEncodesAtMostSixteen()
    {
        InputSourceList list;
        list.u8Count = 40; // set in code beyond the room
        for (uint32_t i = 0; i < KTCAP_INPUT_SOURCE_MAX_ENTRIES; ++i)
            list.ar32Entries[i] = 0x0100 + i;
        const QByteArray out = Encoded(list);
        QCOMPARE(uint8_t(out[0]), uint8_t(16));
        QCOMPARE(uint8_t(out[1 + 4 * 15]), uint8_t(0x0F)); // the last entry, little-endian
        QCOMPARE(uint8_t(out[2 + 4 * 15]), uint8_t(0x01));
    }

    void singleByteReports_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("value");
        QTest::newRow("scan on") << int(KTCAP_HID_INPUT_SOURCE_SCAN) << 1;
        // 0x80 must come back as 128: the byte is kept as it is, neither reduced to 1 nor read as
        // a negative number.
        QTest::newRow("scanning") << int(KTCAP_HID_INPUT_SOURCE_SCANNING) << 0x80;
        QTest::newRow("link off") << int(KTCAP_HID_AV_INPUT_SOURCE_LINK) << 0;
        QTest::newRow("link on") << int(KTCAP_HID_AV_INPUT_SOURCE_LINK) << 1;
    }
    void singleByteReports()
    {
        QFETCH(int, report);
        QFETCH(int, value);
        const QByteArray payload = HandPayload(1).U8(0, uint8_t(value));
        // -1 is a value no byte can produce, so a branch that failed to set got would not pass the
        // comparison at the end.
        int got = -1;
        // The report type is a template-like choice fixed at compile time, so the row's number has
        // to select a branch. Each branch has its own scope, which lets the three objects share
        // the name r.
        if (report == KTCAP_HID_INPUT_SOURCE_SCAN)
        {
            DECODE_ROUND_TRIP(InputSourceScan, r, payload, payload);
            got = r.u8Scan;
        }
        else if (report == KTCAP_HID_INPUT_SOURCE_SCANNING)
        {
            DECODE_ROUND_TRIP(InputSourceScanning, r, payload, payload);
            got = r.u8Scanning;
        }
        else
        {
            DECODE_ROUND_TRIP(AvInputSourceLink, r, payload, payload);
            got = r.u8Link;
        }
        QCOMPARE(got, value);
    }

    void inputSource_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<uint>("value");
        QTest::newRow("SDI 0") << QByteArray(HandPayload(4).U32(0, 0x0400)) << 0x0400u;
        QTest::newRow("Y/C 3") << QByteArray(HandPayload(4).U32(0, 0x2003)) << 0x2003u;
        // The second argument fills the whole payload with 0xFF. The value must pass through
        // unchanged, with no source bits masked off.
        QTest::newRow("all bits") << QByteArray(HandPayload(4, 0xFF)) << 0xFFFFFFFFu;
    }
    void inputSource()
    {
        QFETCH(QByteArray, payload);
        DECODE_ROUND_TRIP(InputSource, source, payload, payload);
        QTEST(source.u32Value, "value");
    }

    void videoSignalStatus_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QList<int>>("fields"); // state, offset x, y, active w, h, total w, h
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<uint>("duration");
        QTest::addColumn<QList<int>>("codes"); // aspect x, y, colour, quantization, saturation
        QTest::addColumn<bool>("segmented");
        // The byte at 28 pushes the fields after it to offsets 29, 33 and 37, and a second single
        // byte stands at 41. A naturally aligned struct laid over the payload would therefore read
        // wrong values. The last three codes start at 46 and end the report at 58. The duration
        // fits units of 100 ns: 10,000,000 / 60 is 166667 when rounded.
        const HandPayload p1080 = HandPayload(58)
                                      .U32(0, 3)
                                      .U32(4, 44)
                                      .U32(8, 41)
                                      .U32(12, 1920)
                                      .U32(16, 1080)
                                      .U32(20, 2200)
                                      .U32(24, 1125)
                                      .U8(28, 0)
                                      .U32(29, 166667)
                                      .U32(33, 16)
                                      .U32(37, 9)
                                      .U8(41, 0)
                                      .U32(46, 3)
                                      .U32(50, 2)
                                      .U32(54, 1);
        QTest::newRow("1080p60 locked")
            << QByteArray(p1080) << QByteArray(p1080) << QList<int>{3, 44, 41, 1920, 1080, 2200, 1125}
            << false << 166667u << QList<int>{16, 9, 3, 2, 1} << false;
        // Starts from the progressive payload and overwrites a few fields, so the sizes must stay
        // as they were. Both single-byte flags are set, and the aspect values test the sign:
        // 0xFFFFFFFF is -1 and 0x80000000 is INT32_MIN.
        HandPayload pSf = p1080;
        pSf.U8(28, 1).U32(29, 333667).U8(41, 1).U32(33, 0xFFFFFFFF).U32(37, 0x80000000);
        QTest::newRow("segmented, interlaced flag, signed aspect")
            << QByteArray(pSf) << QByteArray(pSf) << QList<int>{3, 44, 41, 1920, 1080, 2200, 1125} << true
            << 333667u << QList<int>{-1, INT32_MIN, 3, 2, 1} << true;
        // Bytes 42 to 45 are not read and come back as zero.
        HandPayload pReserved = p1080;
        pReserved.U32(42, 0xDEADBEEF);
        QTest::newRow("bytes 42 to 45 dropped")
            << QByteArray(pReserved) << QByteArray(p1080) << QList<int>{3, 44, 41, 1920, 1080, 2200, 1125}
            << false << 166667u << QList<int>{16, 9, 3, 2, 1} << false;
        // Without a signal the whole payload is zero, and the state 0 must make IsLocked false.
        const HandPayload none = HandPayload(58).U32(0, 0);
        QTest::newRow("no signal") << QByteArray(none) << QByteArray(none) << QList<int>{0, 0, 0, 0, 0, 0, 0}
                                   << false << 0u << QList<int>{0, 0, 0, 0, 0} << false;
    }
    void videoSignalStatus()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, expected);
        QFETCH(QList<int>, fields);
        QFETCH(QList<int>, codes);
        DECODE_ROUND_TRIP(VideoSignalStatus, s, payload, expected);
        // The extra parentheses keep the macro from splitting the braced list at its commas; the
        // preprocessor does not treat braces as grouping.
        QCOMPARE((QList<int>{s.nState, s.nOffsetX, s.nOffsetY, s.nActiveWidth, s.nActiveHeight, s.nTotalWidth,
                             s.nTotalHeight}),
                 fields);
        QTEST(s.IsInterlaced(), "interlaced");
        QTEST(s.u32FrameDuration, "duration");
        QCOMPARE((QList<int>{s.aspect.nX, s.aspect.nY, s.nColorFormat, s.nQuantization, s.nSaturation}),
                 codes);
        QTEST(s.IsSegmented(), "segmented");
        // State 3 is the one that counts as locked here. The expected result is derived from the
        // first entry of fields, so the rows need no column for it.
        QCOMPARE(s.IsLocked(), fields[0] == 3);
    }

    void audioSignalStatus_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<uint>("pairs");
        QTest::addColumn<bool>("lpcm");
        QTest::addColumn<int>("bits");
        QTest::addColumn<uint>("rate");
        // The channel pair mask takes two bytes, then come the LPCM flag, the bits per sample and
        // the rate at bytes 4 to 7. Byte 8 is a gap, and the 24 status bytes run from 9 to 32.
        HandPayload stereo = HandPayload(33).U16(0, 0x0003).U8(2, 1).U8(3, 24).U32(4, 48000);
        // Rising values from 0xA0 to 0xB7 make each status byte different, so a block shifted by
        // one, for example by starting at byte 8, cannot pass.
        for (int i = 0; i < 24; ++i)
            stereo.U8(9 + i, uint8_t(0xA0 + i));
        QTest::newRow("two pairs, LPCM, 24 bits")
            << QByteArray(stereo) << QByteArray(stereo) << 3u << true << 24 << 48000u;
        HandPayload withByte8 = stereo;
        withByte8.U8(8, 0x42);
        QTest::newRow("byte 8 dropped")
            << QByteArray(withByte8) << QByteArray(stereo) << 3u << true << 24 << 48000u;
        const HandPayload none = HandPayload(33);
        QTest::newRow("no audio") << QByteArray(none) << QByteArray(none) << 0u << false << 0 << 0u;
    }
    void audioSignalStatus()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, expected);
        QFETCH(uint, pairs);
        DECODE_ROUND_TRIP(AudioSignalStatus, a, payload, expected);
        QCOMPARE(uint(a.u16ChannelPairs), pairs);
        // Presence follows from the pair mask alone: any pair makes audio present, and a mask of 0
        // means none.
        QCOMPARE(a.IsPresent(), pairs != 0);
        // The mask 3 has bits 0 and 1 set, so pairs 0 and 1 must be found and pairs 2 and 3 must
        // not.
        for (uint32_t pair = 0; pair < 4; ++pair)
            QCOMPARE(a.HasChannelPair(pair), (pairs >> pair & 1u) != 0);
        QVERIFY(!a.HasChannelPair(4));
        QTEST(a.IsLpcm(), "lpcm");
        QTEST(int(a.u8BitsPerSample), "bits");
        QTEST(a.u32SampleRate, "rate");
        // The cast to uint8_t is needed because QByteArray holds char, which may be signed: 0xA0
        // would then be -96 and not match 160.
        for (int i = 0; i < 24; ++i)
            QCOMPARE(a.ar8ChannelStatus[i], uint8_t(payload[9 + i]));
    }

    void inputOverrides_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("aspect 4:3") << int(KTCAP_HID_INPUT_ASPECT_RATIO)
                                    << QByteArray(HandPayload(8).U32(0, 4).U32(4, 3)) << QList<int>{4, 3};
        QTest::newRow("aspect automatic")
            << int(KTCAP_HID_INPUT_ASPECT_RATIO) << QByteArray(HandPayload(8)) << QList<int>{0, 0};
        QTest::newRow("colour BT.2020")
            << int(KTCAP_HID_INPUT_COLOR_FORMAT) << QByteArray(HandPayload(4).U32(0, 4)) << QList<int>{4};
        // 0xFFFFFFF9 is -7 as a signed value. The decoder must keep such an unknown code instead
        // of clamping it, because the same bytes are expected back.
        QTest::newRow("colour out of range")
            << int(KTCAP_HID_INPUT_COLOR_FORMAT) << QByteArray(HandPayload(4).U32(0, 0xFFFFFFF9))
            << QList<int>{-7};
        QTest::newRow("quantization limited")
            << int(KTCAP_HID_INPUT_QUANTIZATION) << QByteArray(HandPayload(4).U32(0, 2)) << QList<int>{2};
    }
    void inputOverrides()
    {
        QFETCH(int, report);
        QFETCH(QByteArray, payload);
        QFETCH(QList<int>, values);
        if (report == KTCAP_HID_INPUT_ASPECT_RATIO)
        {
            DECODE_ROUND_TRIP(InputAspectRatio, r, payload, payload);
            QCOMPARE((QList<int>{r.aspect.nX, r.aspect.nY}), values);
            // Automatic is spelled as 0:0, so 4:3 must answer false and the all-zero payload true.
            QCOMPARE(r.aspect.IsAutomatic(), values == (QList<int>{0, 0}));
        }
        else if (report == KTCAP_HID_INPUT_COLOR_FORMAT)
        {
            DECODE_ROUND_TRIP(InputColorFormat, r, payload, payload);
            // A list with one element has no comma, so the macro needs no extra parentheses here.
            QCOMPARE(QList<int>{r.nColorFormat}, values);
        }
        else
        {
            DECODE_ROUND_TRIP(InputQuantization, r, payload, payload);
            QCOMPARE(QList<int>{r.nQuantization}, values);
        }
    }

    void connectionFormat_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QList<int>>(
            "fields"); // width, height, aspect x, y, colour, quantization, saturation
        QTest::addColumn<uint>("duration");
        QTest::addColumn<uint>("fourcc");
        // The connected byte at 0 moves the nine 32-bit fields to odd offsets, from 1 up to 33,
        // and the report ends at 37. The text YUY2 is the bytes 59 55 59 32, which read low byte
        // first give 0x32595559. Duration and code sit between the height and the aspect, but are
        // checked apart from the list because they are unsigned.
        QTest::newRow("1080p59.94 YUY2")
            << QByteArray(HandPayload(37)
                              .U8(0, 1)
                              .U32(1, 1920)
                              .U32(5, 1080)
                              .U32(9, 166833)
                              .Text(13, "YUY2")
                              .U32(17, 16)
                              .U32(21, 9)
                              .U32(25, 3)
                              .U32(29, 2)
                              .U32(33, 3))
            << true << QList<int>{1920, 1080, 16, 9, 3, 2, 3} << 166833u << 0x32595559u;
        QTest::newRow("not connected")
            << QByteArray(HandPayload(37)) << false << QList<int>{0, 0, 0, 0, 0, 0, 0} << 0u << 0u;
        // The first byte is 2 here: any such non-zero value counts as connected, and the 2 itself
        // must be encoded again, not a 1. The width 0xFFFFFFFF is stored signed and reads -1.
        QTest::newRow("width shown unsigned is kept")
            << QByteArray(HandPayload(37).U8(0, 2).U32(1, 0xFFFFFFFF)) << true
            << QList<int>{-1, 0, 0, 0, 0, 0, 0} << 0u << 0u;
    }
    void connectionFormat()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QList<int>, fields);
        DECODE_ROUND_TRIP(ConnectionFormat, c, payload, payload);
        QTEST(c.IsConnected(), "connected");
        QCOMPARE((QList<int>{c.nWidth, c.nHeight, c.aspect.nX, c.aspect.nY, c.nColorFormat, c.nQuantization,
                             c.nSaturation}),
                 fields);
        QTEST(c.u32FrameDuration, "duration");
        QTEST(c.u32Fourcc, "fourcc");
    }

    void videoProcessSettings_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<QList<int>>("crop");
        QTest::addColumn<QList<int>>("fields"); // aspect x, y, byte 20, colour, quant, saturation, deint, ar
        QTest::addColumn<bool>("cropOn");
        QTest::addColumn<bool>("flip");
        QTest::addColumn<bool>("mirror");
        // 0x80000003 turns on flip (bit 0) and mirror (bit 1) and adds bit 31, which must survive
        // the round trip. Byte 20 sits between the aspect and the colour format, so the five
        // fields after it start at odd offsets from 21 to 37.
        QTest::newRow("everything set, other flag bits and byte 20 kept")
            << QByteArray(HandPayload(41)
                              .U32(0, 0x80000003)
                              .U16(4, 0)
                              .U16(6, 0)
                              .U16(8, 1920)
                              .U16(10, 1080)
                              .U32(12, 4)
                              .U32(16, 3)
                              .U8(20, 0x5A)
                              .U32(21, 2)
                              .U32(25, 1)
                              .U32(29, 3)
                              .U32(33, 2)
                              .U32(37, 1))
            << 0x80000003u << QList<int>{0, 0, 1920, 1080} << QList<int>{4, 3, 0x5A, 2, 1, 3, 2, 1} << true
            << true << true;
        QTest::newRow("all automatic") << QByteArray(HandPayload(41)) << 0u << QList<int>{0, 0, 0, 0}
                                       << QList<int>{0, 0, 0, 0, 0, 0, 0, 0} << false << false << false;
        // Corners are signed: a right edge left of the left one is no crop; a height alone is.
        QTest::newRow("signed corners")
            << QByteArray(HandPayload(41).U32(0, 0x2).U16(4, 10).U16(6, 0xFFF6).U16(8, 0xFFFF).U16(10, 5))
            << 0x2u << QList<int>{10, -10, -1, 5} << QList<int>{0, 0, 0, 0, 0, 0, 0, 0} << true << false
            << true;
        // The width is 100 - 200 = -100 and the height 50 - 100 = -50. With neither positive the
        // crop is off, yet the corners are still kept as sent. In the row before, the width is -1
        // - 10 = -11 but the height 5 - (-10) = 15, which is enough to turn it on.
        QTest::newRow("no crop when the rectangle is inverted")
            << QByteArray(HandPayload(41).U16(4, 200).U16(6, 100).U16(8, 100).U16(10, 50)) << 0u
            << QList<int>{200, 100, 100, 50} << QList<int>{0, 0, 0, 0, 0, 0, 0, 0} << false << false << false;
    }
    void videoProcessSettings()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QList<int>, crop);
        QFETCH(QList<int>, fields);
        DECODE_ROUND_TRIP(VideoProcessSettings, v, payload, payload);
        QTEST(v.u32Flags, "flags");
        // The 16-bit corners widen to int with their sign, so 0xFFF6 must appear as -10 and not
        // 65526.
        QCOMPARE((QList<int>{v.s16CropLeft, v.s16CropTop, v.s16CropRight, v.s16CropBottom}), crop);
        QCOMPARE((QList<int>{v.aspect.nX, v.aspect.nY, v.u8Reserved20, v.nColorFormat, v.nQuantization,
                             v.nSaturation, v.nDeinterlace, v.nArConversion}),
                 fields);
        QTEST(v.IsCropOn(), "cropOn");
        QTEST(v.IsFlipped(), "flip");
        QTEST(v.IsMirrored(), "mirror");
    }
};

// Generates main, which runs each private slot with its rows. SourceList is a plain private
// function and not a slot, so it is not taken for a test.
QTEST_MAIN(TestLayoutInput)
#include "test_layout_input.moc"
