// The EDID base block and detailed timing descriptor, the InfoFrame packet, and the
// layouts of the EDID and InfoFrame reports, checked against bytes made by hand at the
// offsets and bit positions of the E-EDID and CTA-861 layouts.
#include "protocol/kt_edid.h"
#include "protocol/kt_infoframe.h"
#include "protocol/kt_report_edid.h"

#include "tests/support/bytes.h"

#include <QtTest>

#include <numeric>

namespace
{
// The usual 1920 x 1080 at 60 Hz descriptor: 148.5 MHz, blanking 280 x 45.
const Bytes kDtd1080p{0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58,
                      0x2C, 0x45, 0x00, 0x13, 0x8E, 0x21, 0x00, 0x00, 0x1E};

// Adds the bytes from from up to, but not including, to. The int start value keeps the sum from
// wrapping at 256; callers reduce it themselves.
int Sum(const Bytes& b, size_t from, size_t to)
{
    return std::accumulate(b.begin() + long(from), b.begin() + long(to), 0);
}

// A base block: header, "KTC", product 0x0215, serial 0x01020304, the 1080p descriptor
// first and a checksum that makes the block sum to 0.
Bytes BaseBlock()
{
    Bytes b(128, 0);
    const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::copy(header, header + 8, b.begin());
    b[8] = 0x2E; // K = 11, T = 20, C = 3: 0 01011 10100 00011
    b[9] = 0x83;
    // The product code and serial number are stored low byte first, unlike the manufacturer code
    // above, whose high byte comes first.
    b[10] = 0x15;
    b[11] = 0x02;
    b[12] = 0x04;
    b[13] = 0x03;
    b[14] = 0x02;
    b[15] = 0x01;
    b[16] = 12;
    b[17] = 30;
    b[18] = 1;
    b[19] = 3;
    b[20] = 0x80;
    b[21] = 52;
    b[22] = 29;
    b[23] = 120;
    b[24] = 0x0A;
    // Each byte here equals its own offset, so a field read from the wrong place gives a wrong
    // number: the chromaticity bytes start at 25 and the established timings at 35.
    for (size_t i = 25; i < 54; ++i)
        b[i] = uint8_t(i);
    std::copy(kDtd1080p.begin(), kDtd1080p.end(), b.begin() + 54);
    // Fills the other three descriptors with a running pattern. The cast wraps it at 256: byte 72
    // becomes 0xD8, while byte 125 becomes 269 - 256 = 13.
    for (size_t i = 72; i < 126; ++i)
        b[i] = uint8_t(0x90 + i);
    b[126] = 1;
    // The outer modulo turns 256 into 0 when the first 127 bytes already sum to a multiple of 256.
    b[127] = uint8_t((256 - Sum(b, 0, 127) % 256) % 256);
    return b;
}
} // namespace

// Expected bytes come from kDtd1080p, BaseBlock and literal arrays rather than from the encoders.
// Tests mostly decode such bytes, check the fields and encode them back, then repeat with a size
// one too small or an index out of range and check that nothing changed.
class TestLayoutEdid : public QObject
{
    Q_OBJECT

private slots:
    void descriptorOf1080p60()
    {
        DetailedTimingDescriptor d;
        QVERIFY(d.Decode(kDtd1080p.data(), kDtd1080p.size()));
        // The clock is stored in units of 10 kHz, low byte first: 0x02, 0x3A is 0x3A02 = 14850, or
        // 148.5 MHz.
        QCOMPARE(int(d.u16PixelClock), 14850);
        QCOMPARE(d.PixelClockHz(), uint64_t(148500000));
        // The low eight bits have a byte of their own and the high four share one: 0x80 with the
        // upper half of 0x71 gives 0x780 = 1920, and 0x18 with the lower half gives 0x118 = 280.
        QCOMPARE(int(d.u16HActive), 1920);
        QCOMPARE(int(d.u16HBlank), 280);
        QCOMPARE(int(d.u16VActive), 1080);
        QCOMPARE(int(d.u16VBlank), 45);
        QCOMPARE(int(d.u16HFrontPorch), 88);
        QCOMPARE(int(d.u16HSyncWidth), 44);
        // Both vertical values share byte 10: 0x45 holds 4 in its upper half and 5 in its lower
        // half. Their higher bits sit in byte 11, which is 0 here.
        QCOMPARE(int(d.u8VFrontPorch), 4);
        QCOMPARE(int(d.u8VSyncWidth), 5);
        QCOMPARE(int(d.HTotal()), 2200);
        QCOMPARE(int(d.VTotal()), 1125);
        // The image size is in millimetres and split the same way: 0x13 and 0x8E take their high
        // digits from the two halves of 0x21.
        QCOMPARE(int(d.u16HImageSize), 0x213);
        QCOMPARE(int(d.u16VImageSize), 0x18E);
        QCOMPARE(int(d.u8Flags), 0x1E);
        QVERIFY(d.IsTiming());
        QCOMPARE(ToArray(EncodedBytes(d, 18)), ToArray(kDtd1080p));
    }

    void descriptorSplitsWideValuesOverTheirBytes()
    {
        // Every split field with its high bits set, placed by hand.
        DetailedTimingDescriptor d;
        d.u16PixelClock = 0xBEEF;
        d.u16HActive = 0xABC;
        d.u16HBlank = 0x123;
        d.u16VActive = 0x456;
        d.u16VBlank = 0x789;
        d.u16HFrontPorch = 0x2AB;
        d.u16HSyncWidth = 0x1CD;
        d.u8VFrontPorch = 0x2A;
        d.u8VSyncWidth = 0x15;
        d.u16HImageSize = 0xDEF;
        d.u16VImageSize = 0x321;
        d.u8HBorder = 7;
        d.u8VBorder = 8;
        d.u8Flags = 0x9E;
        // Byte 11 collects the top two bits of four fields: 2 from 0x2AB, 1 from 0x1CD, 2 from
        // 0x2A and 1 from 0x15, which is binary 10 01 10 01 = 0x99. Byte 4 joins the high digits
        // of 0xABC and 0x123 to 0xA1.
        const Bytes expected{0xEF, 0xBE, 0xBC, 0x23, 0xA1, 0x56, 0x89, 0x47, 0xAB,
                             0xCD, 0xA5, 0x99, 0xEF, 0x21, 0xD3, 0x07, 0x08, 0x9E};
        QCOMPARE(ToArray(EncodedBytes(d, 18)), ToArray(expected));
        DetailedTimingDescriptor back;
        QVERIFY(back.Decode(expected.data(), expected.size()));
        QCOMPARE(ToArray(EncodedBytes(back, 18)), ToArray(expected));
        // These three fields depend on byte 11, where a wrong shift would mix one field's high
        // bits into another.
        QCOMPARE(int(back.u16HFrontPorch), 0x2AB);
        QCOMPARE(int(back.u8VFrontPorch), 0x2A);
        QCOMPARE(int(back.u8VSyncWidth), 0x15);
    }

    void descriptorRefusesValuesWiderThanTheirField_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("fits");
        // The position of a name is the field number that the switch in the test uses, so names,
        // limits and cases must stay in the same order.
        const char* names[] = {"H active", "H blank",       "V active", "V blank",     "H front porch",
                               "H sync",   "V front porch", "V sync",   "H image size"};
        // The limits follow from the bits each field has in the descriptor: 12 bits hold up to
        // 4095, 10 bits up to 1023 and 6 bits up to 63.
        const int limits[] = {4095, 4095, 4095, 4095, 1023, 1023, 63, 63, 4095};
        for (int f = 0; f < 9; ++f)
        {
            QTest::newRow(qPrintable(QString("%1 at its limit").arg(names[f]))) << f << limits[f] << true;
            QTest::newRow(qPrintable(QString("%1 one above").arg(names[f]))) << f << limits[f] + 1 << false;
        }
    }
    void descriptorRefusesValuesWiderThanTheirField()
    {
        QFETCH(int, field);
        QFETCH(int, value);
        QFETCH(bool, fits);
        DetailedTimingDescriptor d;
        // Starting from a valid descriptor leaves the one changed field to decide whether Encode
        // accepts.
        QVERIFY(d.Decode(kDtd1080p.data(), kDtd1080p.size()));
        switch (field)
        {
        case 0:
            d.u16HActive = uint16_t(value);
            break;
        case 1:
            d.u16HBlank = uint16_t(value);
            break;
        case 2:
            d.u16VActive = uint16_t(value);
            break;
        case 3:
            d.u16VBlank = uint16_t(value);
            break;
        case 4:
            d.u16HFrontPorch = uint16_t(value);
            break;
        case 5:
            d.u16HSyncWidth = uint16_t(value);
            break;
        case 6:
            // The value one above the limit, 64, still fits in uint8_t, so the cast does not hide
            // it from Encode.
            d.u8VFrontPorch = uint8_t(value);
            break;
        case 7:
            d.u8VSyncWidth = uint8_t(value);
            break;
        // Field 8, the horizontal image size, lands here.
        default:
            d.u16HImageSize = uint16_t(value);
            break;
        }
        // The buffer starts as the original descriptor, so an Encode that wrote some bytes before
        // refusing would be noticed.
        Bytes out = kDtd1080p;
        QCOMPARE(d.Encode(out.data(), out.size()), fits);
        if (!fits)
        {
            QCOMPARE(ToArray(out), ToArray(kDtd1080p)); // nothing written
            return;
        }
        // At the limit all bits of the field are set. Decoding and encoding again must give the
        // same bytes, so no bit was lost or spilled into a neighbour.
        DetailedTimingDescriptor back;
        QVERIFY(back.Decode(out.data(), out.size()));
        QCOMPARE(ToArray(EncodedBytes(back, 18)), ToArray(out));
    }

    void blockChecksum_data()
    {
        QTest::addColumn<int>("fill");
        QTest::addColumn<int>("checksum");
        // 127 bytes of the fill value: the checksum is 256 - 127 * fill modulo 256.
        QTest::newRow("zeros") << 0 << 0;
        QTest::newRow("ones") << 1 << 129;
        // 127 * 255 = 32385, which leaves 129 modulo 256, and 256 - 129 = 127.
        QTest::newRow("0xFF") << 0xFF << 127;
        QTest::newRow("0x80") << 0x80 << 128;
    }
    void blockChecksum()
    {
        QFETCH(int, fill);
        QFETCH(int, checksum);
        Bytes b(128, uint8_t(fill));
        // Byte 127 holds the fill value too but must stay out of the calculation: with a fill of 1
        // the result is 129, and counting the last byte would give 128.
        QCOMPARE(int(KtEdidBlockChecksum(b.data(), b.size())), checksum);
        // Before the checksum is set, the block is 128 equal bytes. Their sum is a multiple of 256
        // for the fills 0 and 0x80, but not for 1 and 0xFF.
        QCOMPARE(KtEdidBlockChecksumOk(b.data(), b.size()), (128 * fill) % 256 == 0);
        QVERIFY(KtEdidSetBlockChecksum(b.data(), b.size()));
        QCOMPARE(int(b[127]), checksum);
        QCOMPARE(Sum(b, 0, 128) % 256, 0);
        QVERIFY(KtEdidBlockChecksumOk(b.data(), b.size()));
        // Changing one byte by 1 shifts the sum off the multiple of 256, so the block must now
        // fail.
        b[40] = uint8_t(b[40] + 1);
        QVERIFY(!KtEdidBlockChecksumOk(b.data(), b.size()));
        // A buffer shorter than a block is never judged valid and never written.
        QVERIFY(!KtEdidBlockChecksumOk(b.data(), 127));
        QVERIFY(!KtEdidSetBlockChecksum(b.data(), 127));
        // Byte 40 has changed since the checksum was set, so a recalculation would have stored
        // another value. The old one shows that the refused call wrote nothing.
        QCOMPARE(int(b[127]), checksum);
    }

    void baseBlockFieldsAtTheirOffsets()
    {
        const Bytes raw = BaseBlock();
        EdidBaseBlock b;
        QVERIFY(b.Decode(raw.data(), raw.size()));
        QVERIFY(b.HasValidHeader());
        QVERIFY(b.ChecksumOk());
        QCOMPARE(QString::fromStdString(b.Manufacturer()), QString("KTC"));
        QCOMPARE(int(b.u16ProductCode), 0x0215);
        QCOMPARE(b.u32SerialNumber, 0x01020304u);
        QCOMPARE(int(b.u8Week), 12);
        QCOMPARE(int(b.u8Year), 30);
        QCOMPARE(int(b.u8Version), 1);
        QCOMPARE(int(b.u8Revision), 3);
        QCOMPARE(int(b.u8VideoInput), 0x80);
        QCOMPARE(int(b.u8HSizeCm), 52);
        QCOMPARE(int(b.u8VSizeCm), 29);
        QCOMPARE(int(b.u8Gamma), 120);
        QCOMPARE(int(b.u8Features), 0x0A);
        QCOMPARE(int(b.arChromaticity[0]), 25);
        QCOMPARE(int(b.arEstablishedTimings[0]), 35);
        // The sixteen standard timing bytes run from 38 to 53, and the pattern makes the last one
        // 53.
        QCOMPARE(int(b.arStandardTimings[15]), 53);
        // The first byte of the second descriptor and the last byte of the fourth pin both ends of
        // the area from 72 to 125.
        QCOMPARE(int(b.arDescriptors[1][0]), (0x90 + 72) & 0xFF);
        QCOMPARE(int(b.arDescriptors[3][17]), (0x90 + 125) & 0xFF);
        QCOMPARE(int(b.u8ExtensionCount), 1);
        QCOMPARE(int(b.u8Checksum), int(raw[127]));
        DetailedTimingDescriptor first;
        QVERIFY(b.GetDetailedTiming(0, first));
        QCOMPARE(int(first.u16HActive), 1920);
        // The block has four descriptors, so index 3 is the last valid one and 4 is refused.
        QVERIFY(!b.GetDetailedTiming(4, first));
        QCOMPARE(ToArray(EncodedBytes(b, 128)), ToArray(raw));

        Bytes bad = raw;
        // The changed byte breaks the fixed header and also adds 255 to the sum, so both checks
        // fail. Decode still accepts the block: it looks at the size, and the caller has to ask
        // for validity separately.
        bad[7] = 0xFF;
        QVERIFY(b.Decode(bad.data(), bad.size()));
        QVERIFY(!b.HasValidHeader());
        QVERIFY(!b.ChecksumOk());
        // The raw block has a valid header, so if this short decode had taken any of it over, the
        // next check could find the header valid again.
        QVERIFY(!b.Decode(raw.data(), 127));
        QVERIFY(!b.HasValidHeader()); // the refused decode kept the fields
    }

    void newTimingKeepsTheRestOfTheBlock()
    {
        // Changing the first timing rewrites bytes 54 to 65 and the checksum only.
        const Bytes raw = BaseBlock();
        EdidBaseBlock b;
        QVERIFY(b.Decode(raw.data(), raw.size()));
        DetailedTimingDescriptor d;
        // Reads the present timing first, so the fields not set below, such as image size and
        // flags, go back unchanged.
        QVERIFY(b.GetDetailedTiming(0, d));
        d.u16PixelClock = 17300;
        d.u16HBlank = 656;
        d.u16HFrontPorch = 128;
        d.u16HSyncWidth = 200;
        d.u16VBlank = 40;
        d.u8VFrontPorch = 3;
        d.u8VSyncWidth = 5;
        QVERIFY(b.SetDetailedTiming(0, d));
        // The checksum covers the descriptor bytes, so it has to be updated after the timing is
        // set.
        b.UpdateChecksum();
        const Bytes out = EncodedBytes(b, 128);
        QCOMPARE(Sum(out, 0, 128) % 256, 0);
        // Stops before byte 127, since the checksum is expected to change with the timing.
        for (size_t i = 0; i < 127; ++i)
            if (i < 54 || i > 65)
                QCOMPARE(int(out[i]), int(raw[i]));
        QCOMPARE(int(out[54] | out[55] << 8), 17300);
        // The descriptor starts at byte 54, so the blanking has its low byte at 57 and its high
        // four bits in the lower half of 58: 656 = 0x290 is stored as 0x90 and 2.
        QCOMPARE(int(out[57] | (out[58] & 0x0F) << 8), 656);

        // 4096 needs 13 bits, one more than the field has.
        d.u16HActive = 4096; // refused: the block keeps the timing it had
        QVERIFY(!b.SetDetailedTiming(0, d));
        QVERIFY(!b.SetDetailedTiming(4, d));
        QCOMPARE(ToArray(EncodedBytes(b, 128)), ToArray(out));
    }

    void displayDescriptors()
    {
        // A product name and range limits as the E-EDID layout puts them.
        const Bytes name{0x00, 0x00, 0x00, 0xFC, 0x00, 'F',  'r',  'a',  'm',
                         'e',  'g',  'a',  't',  'e',  0x0A, 0x20, 0x20, 0x20};
        // The tag is in byte 3 and the text starts at byte 5. Nine characters, a line feed and
        // three spaces fill the thirteen text bytes.
        QCOMPARE(
            ToArray(EncodedBytes(EdidDisplayDescriptor::Text(KTCAP_EDID_TAG_PRODUCT_NAME, "Framegate"), 18)),
            ToArray(name));
        // The five limits go to bytes 5 to 9 in argument order: vertical rate in Hz, lowest and
        // highest, horizontal rate in kHz, lowest and highest, then the highest pixel clock in
        // units of 10 MHz, so 15 means 150 MHz.
        const Bytes range{0x00, 0x00, 0x00, 0xFD, 0x00, 23,   61,   15,   68,
                          15,   0x00, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
        QCOMPARE(ToArray(EncodedBytes(EdidDisplayDescriptor::RangeLimits(23, 61, 15, 68, 15), 18)),
                 ToArray(range));

        EdidDisplayDescriptor d;
        QVERIFY(d.Decode(name.data(), name.size()));
        QCOMPARE(int(d.u8Tag), 0xFC);
        QCOMPARE(QString::fromStdString(d.TextValue()), QString("Framegate"));
        // Thirteen characters fill the field without a line feed; longer texts are cut.
        const EdidDisplayDescriptor full =
            EdidDisplayDescriptor::Text(KTCAP_EDID_TAG_TEXT, "ABCDEFGHIJKLMNOP");
        // The sixteen characters are cut to the thirteen that fit, which puts M in byte 5 + 12 =
        // 17, the last of the descriptor.
        QCOMPARE(QString::fromStdString(full.TextValue()), QString("ABCDEFGHIJKLM"));
        QCOMPARE(int(EncodedBytes(full, 18)[17]), int('M'));

        // A detailed timing is no display descriptor; a refused read keeps the fields.
        QVERIFY(!d.Decode(kDtd1080p.data(), kDtd1080p.size()));
        QCOMPARE(int(d.u8Tag), 0xFC);
        QVERIFY(!d.Decode(name.data(), 17));
        EdidBaseBlock b;
        const Bytes raw = BaseBlock();
        QVERIFY(b.Decode(raw.data(), raw.size()));
        QVERIFY(!b.GetDisplayDescriptor(0, d)); // the first descriptor is the timing
        // A default-constructed descriptor carries the dummy tag. The object d still holds the
        // product name tag from above, so reading the dummy tag back proves that it came from the
        // block.
        QVERIFY(b.SetDisplayDescriptor(3, EdidDisplayDescriptor()));
        QVERIFY(b.GetDisplayDescriptor(3, d));
        QCOMPARE(int(d.u8Tag), int(KTCAP_EDID_TAG_DUMMY));
        QVERIFY(!b.SetDisplayDescriptor(4, d));
    }

    void manufacturerCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("KTC") << "KTC" << true;
        // AAA and ZZZ are the ends of the range: each letter takes five bits, with A = 1 and Z =
        // 26.
        QTest::newRow("AAA") << "AAA" << true;
        QTest::newRow("ZZZ") << "ZZZ" << true;
        QTest::newRow("lower case") << "ktc" << false;
        QTest::newRow("two letters") << "KT" << false;
        QTest::newRow("digit") << "K1C" << false;
    }
    void manufacturerCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, accepted);
        EdidBaseBlock b;
        // 0x2E83 is the code for KTC, so after a refused code the name must still read KTC.
        b.u16Manufacturer = 0x2E83;
        QCOMPARE(b.SetManufacturer(code.toStdString()), accepted);
        QCOMPARE(QString::fromStdString(b.Manufacturer()), accepted ? code : QString("KTC"));
        // Three letters of five bits use 15 bits, and the top bit must stay clear: ZZZ, the
        // largest code, is 0x6B5A.
        QVERIFY((b.u16Manufacturer & 0x8000) == 0);
    }

    void edidReportsMoveTheirBytesAsTheyAre()
    {
        Bytes p = BaseBlock();
        // The second half counts down from 255 and is no valid extension block. The reports must
        // carry it unjudged.
        for (size_t i = 0; i < 128; ++i)
            p.push_back(uint8_t(255 - i));
        InputEdid in;
        QVERIFY(in.Decode(p.data(), p.size()));
        QVERIFY(!in.IsDefaultRequest());
        QCOMPARE(int(in.ExtensionBlock()[0]), 255);
        EdidBaseBlock b;
        QVERIFY(in.DecodeBaseBlock(b));
        QVERIFY(b.ChecksumOk());
        QCOMPARE(ToArray(EncodedBytes(in, 256)), ToArray(p));
        LoopThroughEdid loop;
        QVERIFY(loop.Decode(p.data(), p.size()));
        QCOMPARE(ToArray(EncodedBytes(loop, 256)), ToArray(p));

        QVERIFY(!in.Decode(p.data(), 255));
        QVERIFY(!in.Encode(p.data(), 255));
        // A payload of 256 zero bytes is accepted and read as the request for the default EDID.
        // The temporary vector lives until the end of the statement, long enough for Decode to
        // read it.
        QVERIFY(in.Decode(Bytes(256, 0).data(), 256));
        QVERIFY(in.IsDefaultRequest());
        QVERIFY(!loop.Decode(nullptr, 256));
        QCOMPARE(ToArray(EncodedBytes(loop, 256)), ToArray(p)); // the refused read kept the bytes

        // The base block written back into the report lands on bytes 0 to 127.
        b.u8Week = 40;
        // The checksum is updated before the block is written into the report, so that the first
        // 128 bytes there sum to 0 modulo 256.
        b.UpdateChecksum();
        QVERIFY(loop.EncodeBaseBlock(b));
        const Bytes out = EncodedBytes(loop, 256);
        QCOMPARE(int(out[16]), 40);
        QCOMPARE(Sum(out, 0, 128) % 256, 0);
        // Writing the base block must leave the second half of the report alone.
        QCOMPARE(ToArray(Bytes(out.begin() + 128, out.end())), ToArray(Bytes(p.begin() + 128, p.end())));
    }

    void edidModeBits_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<bool>("autoOn");
        QTest::addColumn<bool>("keepLast");
        QTest::addColumn<bool>("addAudio");
        QTest::addColumn<bool>("limited");
        // Bit 0 switches automatic EDID off, so a clear byte means it is on. The three option bits
        // work the other way round: set means on.
        QTest::newRow("all clear") << 0x00 << true << false << false << false;
        QTest::newRow("automatic off") << 0x01 << false << false << false << false;
        QTest::newRow("options on") << 0x0E << true << true << true << true;
        QTest::newRow("upper bits only") << 0xF0 << true << false << false << false;
        QTest::newRow("everything") << 0xFF << false << true << true << true;
    }
    void edidModeBits()
    {
        QFETCH(int, byte);
        QFETCH(bool, autoOn);
        QFETCH(bool, keepLast);
        QFETCH(bool, addAudio);
        QFETCH(bool, limited);
        const Bytes p{uint8_t(byte)};
        EdidMode m;
        QVERIFY(m.Decode(p.data(), p.size()));
        QCOMPARE(m.IsAutoEdidOn(), autoOn);
        QCOMPARE(m.Has(KTCAP_EDID_MODE_KEEP_LAST), keepLast);
        QCOMPARE(m.Has(KTCAP_EDID_MODE_ADD_AUDIO), addAudio);
        QCOMPARE(m.Has(KTCAP_EDID_MODE_LIMITED_PIXEL_CLOCK), limited);
        // Switching automatic EDID off and on leaves every other bit as the device had it.
        m.Set(KTCAP_EDID_MODE_AUTO_OFF, true);
        // Compares the whole byte, including the upper bits that have no option here: 0xF0 becomes
        // 0xF1 and then 0xF0 again.
        QCOMPARE(int(EncodedBytes(m, 1)[0]), byte | 0x01);
        m.Set(KTCAP_EDID_MODE_AUTO_OFF, false);
        QCOMPARE(int(EncodedBytes(m, 1)[0]), byte & 0xFE);
        QVERIFY(!m.Decode(p.data(), 0));
    }

    void loopThroughValidAndInfoFrameMask()
    {
        LoopThroughEdidValid v;
        // The value 2 must count as present too, so the test is not for exactly 1.
        const Bytes one{2};
        QVERIFY(v.Decode(one.data(), one.size()));
        QVERIFY(v.IsPresent());
        QVERIFY(!v.Decode(one.data(), 0));

        const Bytes mask{0x05, 0x03, 0x00, 0x80}; // bits 0, 2, 8, 9 and 31
        InfoFrameValid m;
        QVERIFY(m.Decode(mask.data(), mask.size()));
        // The mask is stored low byte first, so the bytes 05 03 00 80 make 0x80000305.
        QCOMPARE(m.u32Mask, 0x80000305u);
        const bool expected[9] = {true, false, true, false, false, false, false, false, true};
        for (uint32_t i = 0; i < 9; ++i)
            QCOMPARE(m.Has(i), expected[i]);
        // Bits 9 and 31 are set in this mask, yet Has must answer false because the index is out
        // of range.
        QVERIFY(!m.Has(9)); // bits above 8 are not InfoFrames
        QVERIFY(!m.Has(31));
        m.Set(2, false);
        m.Set(4, true);
        m.Set(12, true); // no InfoFrame 12: the mask stays
        // Clearing bit 2 and setting bit 4 turns the first byte from 0x05 into 0x11. Bits 9 and 31
        // stay as they came, although Has does not report them.
        QCOMPARE(ToArray(EncodedBytes(m, 4)), ToArray(Bytes{0x11, 0x03, 0x00, 0x80}));
        QVERIFY(!m.Decode(mask.data(), 3));
        QVERIFY(!m.Encode(Bytes(3).data(), 3));
    }

    void infoFramePackets_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("valid");
        // Builds a 31-byte packet of type, version, length byte, checksum and 27 payload bytes.
        // The number of payload bytes summed is passed apart from the length byte, so a row can
        // make the two disagree.
        auto packet = [](uint8_t type, uint8_t lengthByte, int used, bool rightSum)
        {
            QByteArray p(31, 0);
            p[0] = char(type);
            p[1] = 2;
            p[2] = char(lengthByte);
            for (int i = 0; i < 27; ++i)
                p[4 + i] = char(0x10 + i); // bytes past the length stay out of the sum
            int sum = 0;
            for (int i = 0; i < 4 + used; ++i)
                sum += uint8_t(p[i]);
            // The checksum brings the summed bytes to a multiple of 256. For a wrong sum it is one
            // too high.
            p[3] = char((256 - sum % 256 + (rightSum ? 0 : 1)) % 256);
            return p;
        };
        QTest::newRow("AVI, 13 bytes") << packet(0x82, 13, 13, true) << 13 << 13 << true;
        QTest::newRow("AVI, wrong sum") << packet(0x82, 13, 13, false) << 13 << 13 << false;
        // With no payload the checksum still covers the header, and the nonzero payload bytes
        // behind it must be ignored.
        QTest::newRow("empty payload") << packet(0x84, 0, 0, true) << 0 << 0 << true;
        QTest::newRow("whole payload") << packet(0x83, 27, 27, true) << 27 << 27 << true;
        // The upper three bits of the length byte count in the sum but not in the length.
        QTest::newRow("upper length bits") << packet(0x81, 0xE5, 5, true) << 5 << 5 << true;
        // A length the packet cannot hold is invalid whatever the sum, and never read
        // past the 27 payload bytes.
        QTest::newRow("length 28") << packet(0x82, 28, 27, true) << 28 << 27 << false;
        QTest::newRow("length 31") << packet(0x82, 31, 27, true) << 31 << 27 << false;
    }
    void infoFramePackets()
    {
        QFETCH(QByteArray, packet);
        QFETCH(int, length);
        QFETCH(int, shown);
        QFETCH(bool, valid);
        // Exactly the report's bytes: a read past them would fall outside the buffer.
        const Bytes raw(packet.begin(), packet.end());
        InfoFrameReport f;
        QVERIFY(f.Decode(raw.data(), raw.size()));
        QCOMPARE(int(f.u8Type), int(uint8_t(packet[0])));
        QCOMPARE(int(f.u8Version), 2);
        // The length is reported as the packet states it, while PayloadLength is capped at the 27
        // bytes there are: a stated 28 gives 28 here and 27 below.
        QCOMPARE(int(f.u8Length), length);
        QCOMPARE(int(f.PayloadLength()), shown);
        QCOMPARE(int(f.arPayload[0]), 0x10);
        QCOMPARE(int(f.arPayload[26]), 0x10 + 26);
        QCOMPARE(f.IsChecksumValid(), valid);
        // The function on raw bytes and the method on the decoded packet must agree on each row.
        QCOMPARE(KtInfoFrameChecksumValid(raw.data(), raw.size()), valid);
        // This holds for the length byte 0xE5 as well, so its upper three bits have to survive
        // decoding although u8Length shows 5.
        QCOMPARE(ToArray(EncodedBytes(f, 31)), ToArray(raw));

        // A recomputed checksum makes a packet with a length it can hold valid.
        InfoFramePacket fixed = f;
        // With a stated length of 28 or 31 the update is refused and the packet stays invalid, so
        // the sum is checked only for lengths up to 27.
        QCOMPARE(fixed.UpdateChecksum(), length <= 27);
        QCOMPARE(fixed.IsChecksumValid(), length <= 27);
        if (length <= 27)
            QCOMPARE((int(fixed.Sum())), 0);
    }

    void shortInfoFramePacketsAreRefused()
    {
        const Bytes raw(30, 0);
        InfoFrameReport f;
        // The type is preset because the short input is all zeros: a decode that wrote before
        // checking the size would turn it into 0.
        f.u8Type = 0x82;
        QVERIFY(!f.Decode(raw.data(), raw.size()));
        QCOMPARE(int(f.u8Type), 0x82);
        // Thirty zero bytes sum to 0, so the missing 31st byte is what makes the packet invalid.
        QVERIFY(!KtInfoFrameChecksumValid(raw.data(), raw.size()));
        QVERIFY(!KtInfoFrameChecksumValid(nullptr, 31));
        Bytes out(30, 0x77);
        QVERIFY(!f.Encode(out.data(), out.size()));
        QCOMPARE(ToArray(out), ToArray(Bytes(30, 0x77)));
    }

    void infoFrameIndexTypes_data()
    {
        QTest::addColumn<uint32_t>("index");
        QTest::addColumn<int>("type");
        QTest::newRow("AVI") << KTCAP_INFOFRAME_AVI << 0x82;
        QTest::newRow("Audio") << KTCAP_INFOFRAME_AUDIO << 0x84;
        QTest::newRow("SPD") << KTCAP_INFOFRAME_SPD << 0x83;
        QTest::newRow("MS") << KTCAP_INFOFRAME_MS << 0x85;
        QTest::newRow("VS") << KTCAP_INFOFRAME_VS << 0x81;
        // ACP, ISRC1, ISRC2 and Gamut are HDMI packets of their own kind, so their types lack the
        // 0x80 bit that the InfoFrame types above have.
        QTest::newRow("ACP") << KTCAP_INFOFRAME_ACP << 0x04;
        QTest::newRow("ISRC1") << KTCAP_INFOFRAME_ISRC1 << 0x05;
        QTest::newRow("ISRC2") << KTCAP_INFOFRAME_ISRC2 << 0x06;
        QTest::newRow("Gamut") << KTCAP_INFOFRAME_GAMUT << 0x0A;
        // The index after the last one gives type 0. The u suffix matters: Qt Test requires the
        // value to have the column's type, uint32_t.
        QTest::newRow("past the last") << 9u << 0;
    }
    void infoFrameIndexTypes()
    {
        QFETCH(uint32_t, index);
        QFETCH(int, type);
        QCOMPARE(int(KtInfoFrameIndexType(index)), type);
        // Report ids follow the index from 0xA1 upwards, so index 8 has 0xA9. An index past the
        // end has no report id to compare and is skipped.
        if (index < KTCAP_INFOFRAME_COUNT)
            QCOMPARE(int(KtcapHidInfoFrameId(index)), 0xA1 + int(index));
    }
};

QTEST_MAIN(TestLayoutEdid)
#include "test_layout_edid.moc"
