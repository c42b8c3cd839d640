// Little-endian helpers, fixed string fields and the identity and firmware header
// layouts: offsets, bounds refusal, unterminated fields.
#include "protocol/kt_firmware_header.h"
#include "protocol/kt_report_flash.h"
#include "protocol/kt_wire.h"

#include <QtTest>

#include <vector>

// Tests the byte-level helpers first and then the records built from them: channel info, flash
// info, firmware header and section. The tests share no state; each fills its own buffer, usually
// with a known pattern, so that a byte written outside its field or a record changed by a refused
// call can be seen. Offsets are written as plain numbers, because they are the layout being
// pinned.
class TestProtocolWire : public QObject
{
    Q_OBJECT

private slots:
    // The three values lie back to back at bytes 1-2, 3-6 and 7-14, so the wider ones start at
    // unaligned offsets and an overrun would damage a neighbour.
    void littleEndianAtOddOffsets()
    {
        // Starts at zero so that bytes 0 and 15, which no write covers, reveal a stray one.
        uint8_t buf[16] = {};
        QVERIFY(PutLE16(buf, sizeof(buf), 1, 0xA1B2));
        QVERIFY(PutLE32(buf, sizeof(buf), 3, 0x11223344));
        QVERIFY(PutLE64(buf, sizeof(buf), 7, 0x0102030405060708ULL));
        const uint8_t expected[16] = {0x00, 0xB2, 0xA1, 0x44, 0x33, 0x22, 0x11, 0x08,
                                      0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00};
        // Wrapped in QByteArray so that the contents are compared and not the array addresses.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(buf), 16),
                 QByteArray(reinterpret_cast<const char*>(expected), 16));
        uint16_t v16 = 0;
        uint32_t v32 = 0;
        uint64_t v64 = 0;
        QVERIFY(GetLE16(buf, sizeof(buf), 1, v16));
        QVERIFY(GetLE32(buf, sizeof(buf), 3, v32));
        QVERIFY(GetLE64(buf, sizeof(buf), 7, v64));
        QCOMPARE(v16, uint16_t(0xA1B2));
        QCOMPARE(v32, uint32_t(0x11223344));
        QCOMPARE(v64, uint64_t(0x0102030405060708ULL));
        int16_t s16 = 0;
        QVERIFY(GetLEs16(buf, sizeof(buf), 1, s16));
        // The same bytes read as signed: 0xA1B2 is 41394, and 41394 - 65536 = -24142.
        QCOMPARE(s16, int16_t(-24142));
    }

    // An access fits when offset + width is at most 8. For each width the table holds the last
    // offset that fits and the first that does not.
    void accessPastTheEndIsRefused_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("fits");
        // Buffer of 8 bytes.
        QTest::newRow("16 at last pair") << 2 << 6 << true;
        QTest::newRow("16 one past") << 2 << 7 << false;
        QTest::newRow("32 at end") << 4 << 4 << true;
        QTest::newRow("32 one past") << 4 << 5 << false;
        QTest::newRow("64 whole") << 8 << 0 << true;
        QTest::newRow("64 one past") << 8 << 1 << false;
        // An offset already past the buffer is a case of its own: size - offset, computed
        // unsigned, would wrap to a huge remainder.
        QTest::newRow("offset beyond") << 2 << 9 << false;
        QTest::newRow("offset wraps") << 4 << -1 << false; // SIZE_MAX: must not wrap around
    }
    // Runs one read and one write of the chosen width and expects both to give the same verdict.
    void accessPastTheEndIsRefused()
    {
        QFETCH(int, width);
        QFETCH(int, offset);
        QFETCH(bool, fits);
        uint8_t buf[8];
        // With the same byte everywhere, a successful read gives the same value at any offset, and
        // a changed byte is easy to find afterwards.
        std::memset(buf, 0x5A, sizeof(buf));
        // The int column cannot hold SIZE_MAX, so -1 stands for it. SIZE_MAX + 4 wraps to 3, which
        // a check of the form offset + width <= size would accept.
        const size_t off = offset < 0 ? SIZE_MAX : size_t(offset);
        bool got = false;
        bool put = false;
        if (width == 2)
        {
            uint16_t v = 0xBEEF;
            // Reads before writing, since the write would replace the 0x5A pattern that the read
            // is compared with. On refusal v must keep its starting value; the other widths follow
            // the same scheme.
            got = GetLE16(buf, sizeof(buf), off, v);
            QCOMPARE(v, got ? uint16_t(0x5A5A) : uint16_t(0xBEEF));
            put = PutLE16(buf, sizeof(buf), off, 0x1234);
        }
        else if (width == 4)
        {
            uint32_t v = 0xDEADBEEF;
            got = GetLE32(buf, sizeof(buf), off, v);
            QCOMPARE(v, got ? uint32_t(0x5A5A5A5A) : uint32_t(0xDEADBEEF));
            put = PutLE32(buf, sizeof(buf), off, 0x12345678);
        }
        else
        {
            uint64_t v = 7;
            got = GetLE64(buf, sizeof(buf), off, v);
            QCOMPARE(v, got ? uint64_t(0x5A5A5A5A5A5A5A5AULL) : uint64_t(7));
            put = PutLE64(buf, sizeof(buf), off, 1);
        }
        QCOMPARE(got, fits);
        QCOMPARE(put, fits);
        if (!fits)
        {
            for (uint8_t b : buf)
                QCOMPARE(b, uint8_t(0x5A)); // a refused write changes nothing
        }
        // A null buffer is refused even though offset 0 would fit the stated size of 8, and the
        // output stays as it was.
        uint16_t untouched = 0x4242;
        QVERIFY(!GetLE16(nullptr, 8, 0, untouched));
        QCOMPARE(untouched, uint16_t(0x4242));
    }

    // The arguments after the buffer and its size are the field's offset and its width; the cases
    // below vary these against a 24-byte and a 20-byte buffer.
    void fixedStringsStayInsideTheirField()
    {
        // An unterminated 16-byte serial followed by more text: only the field is taken.
        uint8_t buf[24];
        std::memset(buf, 'A', sizeof(buf));
        QCOMPARE(GetFixedString(buf, sizeof(buf), 4, 16), std::string(16, 'A'));
        // The field runs past the end of the buffer: clipped to the buffer.
        QCOMPARE(GetFixedString(buf, sizeof(buf), 20, 16), std::string(4, 'A'));
        // Offset 24 equals the buffer size, so nothing is left to read and the result is empty.
        QCOMPARE(GetFixedString(buf, sizeof(buf), 24, 16), std::string());
        // A terminator ends the string early: the field starts at 4, so bytes 4 and 5 remain.
        buf[6] = 0;
        QCOMPARE(GetFixedString(buf, sizeof(buf), 4, 16), std::string("AA"));

        // Writing keeps the field terminated and zero-fills the rest.
        uint8_t out[20];
        std::memset(out, 0x77, sizeof(out));
        // The field covers bytes 2 to 9. Seven characters fit, and byte 9 is kept for the
        // terminator, so "789" is dropped while the call still succeeds. Bytes 1 and 10 are the
        // neighbours that must keep 0x77.
        QVERIFY(PutFixedString(out, sizeof(out), 2, 8, "0123456789"));
        QCOMPARE(GetFixedString(out, sizeof(out), 2, 8), std::string("0123456"));
        QCOMPARE(out[9], uint8_t(0));
        QCOMPARE(out[1], uint8_t(0x77));
        QCOMPARE(out[10], uint8_t(0x77));
        // The width of the field decides, not the length of the text: 15 + 8 = 23 exceeds 20, so
        // even one character is refused.
        QVERIFY(!PutFixedString(out, sizeof(out), 15, 8, "x")); // field past the end
        QCOMPARE(out[15], uint8_t(0x77));
    }

    // Encodes a record, checks chosen bytes by position, then decodes it again. The byte checks
    // matter because a round trip alone would also pass if both directions used the same wrong
    // offset.
    void channelInfoOffsets()
    {
        ChannelInfo ci;
        ci.u16FamilyId = 0x0102;
        ci.u16ProductId = KTCAP_PRODUCT_ID_FRAMEGATE_H4;
        ci.chHardwareVersion = 'B';
        ci.u8FirmwareId = 7;
        // Holds major, minor and build: 0x02 is 2, 0x06 is 6 and 0x2891 is 10385, as checked after
        // decoding. On the wire it takes bytes 10 to 13, lowest byte first.
        ci.u32FirmwareVersion = 0x02062891;
        ci.strFamilyName = "Framegate";
        ci.strProductName = "Framegate H4";
        ci.strFirmwareName = "fw";
        ci.strSerialNumber = "SN0001";
        ci.u8Reserved223 = 0x99;
        uint8_t p[KTCAP_LEN_CHANNEL_INFO];
        QVERIFY(ci.Encode(p, sizeof(p)));
        QCOMPARE(p[0], uint8_t(0x02));
        QCOMPARE(p[2], uint8_t(0x15));
        QCOMPARE(p[3], uint8_t(0x02));
        QCOMPARE(p[4], uint8_t('B'));
        QCOMPARE(p[5], uint8_t(7));
        QCOMPARE(p[10], uint8_t(0x91));
        QCOMPARE(p[13], uint8_t(0x02));
        QCOMPARE(p[14], uint8_t('F'));
        // The product name starts at 78, and the H of "Framegate H4" is its character number 10,
        // counted from 0.
        QCOMPARE(p[78 + 10], uint8_t('H'));
        QCOMPARE(p[206], uint8_t('S'));
        QCOMPARE(p[223], uint8_t(0x99));

        ChannelInfo back;
        QVERIFY(back.Decode(p, sizeof(p)));
        QCOMPARE(back.u16ProductId, ci.u16ProductId);
        QCOMPARE(back.u32FirmwareVersion, ci.u32FirmwareVersion);
        QCOMPARE(back.strProductName, ci.strProductName);
        QCOMPARE(back.strSerialNumber, ci.strSerialNumber);
        QCOMPARE(back.FirmwareMajor(), 2u);
        QCOMPARE(back.FirmwareMinor(), 6u);
        QCOMPARE(back.FirmwareBuild(), 10385u);

        // A serial field filled to its end is cut at 16 characters, not run into byte 222.
        std::memset(p + 206, 'Z', 18);
        // The 18 bytes of Z run over the 16-byte serial field, byte 222 and the reserved byte 223,
        // so no terminator is left to stop the read.
        QVERIFY(back.Decode(p, sizeof(p)));
        QCOMPARE(back.strSerialNumber, std::string(16, 'Z'));
        // A short payload is refused and leaves the record as it was.
        QVERIFY(!back.Decode(p, KTCAP_LEN_CHANNEL_INFO - 1));
        QCOMPARE(back.strSerialNumber, std::string(16, 'Z'));
        QVERIFY(!ci.Encode(p, KTCAP_LEN_CHANNEL_INFO - 1));
    }

    // Only the words at 4 and 12 are set before decoding, which ties those two offsets to their
    // fields. Encoding then shows that the word at 24 is written and the address survives.
    void flashInfoOffsets()
    {
        uint8_t p[KTCAP_LEN_FLASH_INFO] = {};
        PutLE32(p, sizeof(p), 4, 4096);
        PutLE32(p, sizeof(p), 12, 0x00200000);
        FlashInfo fi;
        QVERIFY(fi.Decode(p, sizeof(p)));
        QCOMPARE(fi.u32EraseBlockSize, 4096u);
        QCOMPARE(fi.u32HeaderAddress, 0x00200000u);
        fi.u32Word6 = 0xCAFEBABE;
        uint8_t q[KTCAP_LEN_FLASH_INFO] = {};
        QVERIFY(fi.Encode(q, sizeof(q)));
        uint32_t w = 0;
        QVERIFY(GetLE32(q, sizeof(q), 24, w));
        QCOMPARE(w, 0xCAFEBABEu);
        QVERIFY(GetLE32(q, sizeof(q), 12, w));
        QCOMPARE(w, 0x00200000u);
        // The last word ends at byte 28, so 27 bytes are one too few.
        QVERIFY(!fi.Decode(p, 27));
    }

    // Takes a header with two sections through decoding and encoding. The size is 157 fixed bytes
    // plus 28 for each section, here 213.
    void firmwareHeaderRoundTrip()
    {
        std::vector<uint8_t> raw(KtFirmwareHeaderLength(2));
        // Since 7 is odd, i * 7 + 3 gives no repeated byte value within 213 bytes, so fields
        // swapped or shifted in the round trip would show.
        for (size_t i = 0; i < raw.size(); ++i)
            raw[i] = uint8_t(i * 7 + 3);
        raw[0] = 'K';
        raw[1] = 'T';
        raw[2] = 'F';
        raw[3] = 'H';
        // Length and section count must replace the pattern before decoding, or IsConsistent would
        // see arbitrary numbers. Byte 156, the count, is the last of the fixed part.
        PutLE16(raw.data(), raw.size(), 10, uint16_t(raw.size()));
        raw[156] = 2;
        FirmwareImageHeader h;
        QVERIFY(h.Decode(raw.data(), raw.size()));
        QVERIFY(h.HasMagic());
        QVERIFY(h.IsConsistent());
        QCOMPARE(h.u16HeaderLength, uint16_t(157 + 56));
        QCOMPARE(h.chHardwareVersion, char(raw[14]));
        QCOMPARE(h.u16MinorVersion, uint16_t(raw[16] | raw[17] << 8));
        QCOMPARE(h.u16MajorVersion, uint16_t(raw[18] | raw[19] << 8));
        std::vector<uint8_t> again(raw.size(), 0);
        QVERIFY(h.Encode(again.data(), again.size()));
        // Only the fixed part is compared here, because the sections are encoded separately
        // through FirmwareImageSection.
        QVERIFY(std::equal(raw.begin(), raw.begin() + 157, again.begin()));

        FirmwareImageSection s;
        // Picks the second section, at 157 + 28 = 185, so the step from one section to the next is
        // tested too.
        QVERIFY(s.Decode(raw.data() + 157 + 28, 28));
        QVERIFY(s.Encode(again.data() + 157 + 28, 28));
        QVERIFY(std::equal(raw.begin() + 185, raw.end(), again.begin() + 185));
        uint32_t addr = 0;
        // The address follows the 16-byte name inside the section, which puts it at byte 201 of
        // the header.
        GetLE32(raw.data(), raw.size(), 157 + 28 + 16, addr);
        QCOMPARE(s.u32Address, addr);

        // The length is set to match 17 sections, so the count alone must cause the refusal. The
        // next case reverses this, with a valid count and a length one byte too large.
        h.u8SectionCount = 17;
        h.u16HeaderLength = uint16_t(KtFirmwareHeaderLength(17));
        QVERIFY(!h.IsConsistent());
        h.u8SectionCount = 2;
        h.u16HeaderLength = uint16_t(KtFirmwareHeaderLength(2) + 1);
        QVERIFY(!h.IsConsistent());
        QVERIFY(!h.Decode(raw.data(), 156));
    }

    // The two properties are independent, and the rows cover the four combinations. "Upgrade"
    // without the dot is not an upgrade section, and CLR still counts when a suffix follows it.
    void sectionNamesAndKinds_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("upgrade");
        QTest::addColumn<bool>("eraseOnly");
        QTest::newRow("upgrade") << QByteArray("Upgrade.FPGA") << true << false;
        QTest::newRow("upgrade clr") << QByteArray("Upgrade.CLR") << true << true;
        QTest::newRow("factory") << QByteArray("Factory.FPGA") << false << false;
        QTest::newRow("factory clr") << QByteArray("Factory.CLR.A") << false << true;
        QTest::newRow("almost") << QByteArray("Upgrade") << false << false;
        QTest::newRow("unterminated") << QByteArray("Upgrade.ABCDEFGH") << true << false;
    }
    void sectionNamesAndKinds()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, upgrade);
        QFETCH(bool, eraseOnly);
        FirmwareImageSection s;
        // Copies without a terminator, as the field allows. "Upgrade.ABCDEFGH" fills the 16 bytes
        // exactly; after a shorter name the rest keeps what default construction put there.
        std::memcpy(s.abyName.data(), name.constData(), std::min<size_t>(16, size_t(name.size())));
        QCOMPARE(s.IsUpgradeSection(), upgrade);
        QCOMPARE(s.IsEraseOnly(), eraseOnly);
        QVERIFY(s.Name().size() <= 16);
    }

    void byteSumClipsToBuffer()
    {
        const uint8_t d[4] = {0xFF, 0xFF, 0x01, 0x02};
        // 255 + 255 + 1 + 2 = 513, which is 0x201, so the sum is not cut to a byte. In the second
        // call 100 bytes are asked for from offset 2, but only 1 and 2 exist.
        QCOMPARE(KtByteSum(d, 4, 0, 4), 0x201u);
        QCOMPARE(KtByteSum(d, 4, 2, 100), 3u);
    }
};

QTEST_GUILESS_MAIN(TestProtocolWire)
#include "test_protocol_wire.moc"
