// Layouts of the flash reports and the no-signal picture upload, written byte by byte at
// the offsets the device uses, decoded and encoded again; short payloads, lengths beyond
// the data fields, and the picture's run records.
#include "tests/support/bytes.h"

#include "protocol/kt_report_flash.h"

#include <QtTest>

#include <vector>

using namespace layoutbytes;

namespace
{
// With n of 0 the result is an empty array, which the 256-byte row of flashDataWrite needs when
// there is no padding left to compare.
QByteArray Repeat(int n, uint8_t v)
{
    return QByteArray(n, char(v));
}

// Byte i is (i * 3 + 1) modulo 256, so the bytes run 1, 4, 7 and so on. No value repeats within
// 256 bytes, since 3 and 256 share no factor, so data copied from a wrong offset cannot compare
// equal by chance.
QByteArray Counting(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 3 + 1);
    return b;
}
} // namespace

// Qt Test calls the private slots one after another; a slot ending in _data is not a test itself
// but fills the rows for the slot of the same name. The class has no members, so a test leaves
// nothing behind for the next one and the order of the slots does not matter.
class TestLayoutFlash : public QObject
{
    Q_OBJECT

private slots:
    // Each word has its own value, so two swapped offsets fail the comparison. Words such as
    // 0x11111111 read the same in either byte order; the order is pinned by 4096, stored as 00 10
    // 00 00, and by 0x00200000, stored as 00 00 20 00.
    void flashInfoWords()
    {
        const QByteArray p = Payload(28, {{0, Le32(0x11111111)},
                                          {4, Le32(4096)},
                                          {8, Le32(0x33333333)},
                                          {12, Le32(0x00200000)},
                                          {16, Le32(0x55555555)},
                                          {20, Le32(0x66666666)},
                                          {24, Le32(0x77777777)}});
        FlashInfo fi;
        QVERIFY(fi.Decode(Data(p), size_t(p.size())));
        QCOMPARE(fi.u32Word0, 0x11111111u);
        QCOMPARE(fi.u32EraseBlockSize, 4096u);
        QCOMPARE(fi.u32Word2, 0x33333333u);
        QCOMPARE(fi.u32HeaderAddress, 0x00200000u);
        QCOMPARE(fi.u32Word4, 0x55555555u);
        QCOMPARE(fi.u32Word5, 0x66666666u);
        QCOMPARE(fi.u32Word6, 0x77777777u);
        // The encoded bytes must be followed by eight untouched 0xA5 bytes. An encoder that writes
        // even one byte beyond the 28 of its record changes that tail and fails the second
        // comparison.
        const QByteArray again = EncodeWithTail(fi, 28);
        QCOMPARE(again.left(28), p);
        QCOMPARE(again.mid(28), Repeat(8, 0xA5));
    }

    // Covers three small records of 8, 4 and 1 bytes, each decoded, compared field by field and
    // encoded again with the tail check.
    void eraseAndReadAddress()
    {
        const QByteArray e = Payload(8, {{0, Le32(0x00123000)}, {4, Le32(1808)}});
        FlashErase erase;
        QVERIFY(erase.Decode(Data(e), size_t(e.size())));
        QCOMPARE(erase.u32Address, 0x00123000u);
        QCOMPARE(erase.u32Length, 1808u);
        QByteArray again = EncodeWithTail(erase, 8);
        QCOMPARE(again.left(8), e);
        QCOMPARE(again.mid(8), Repeat(8, 0xA5));

        const QByteArray r = Payload(4, {{0, Le32(0x00201080)}});
        FlashReadAddr read;
        QVERIFY(read.Decode(Data(r), size_t(r.size())));
        QCOMPARE(read.u32Address, 0x00201080u);
        again = EncodeWithTail(read, 4);
        QCOMPARE(again.left(4), r);
        QCOMPARE(again.mid(4), Repeat(8, 0xA5));

        // A value of 3 shows that busy is not tested as equal to 1, and since the encoded byte
        // must again be 3, the record has to keep the raw byte and not a plain true or false.
        const QByteArray b = Payload(1, {{0, Byte(3)}});
        FlashBusy busy;
        QVERIFY(busy.Decode(Data(b), size_t(b.size())));
        QVERIFY(busy.IsBusy());
        again = EncodeWithTail(busy, 1);
        QCOMPARE(again.left(1), b);
        QCOMPARE(again.mid(1), Repeat(8, 0xA5));
        // A payload with no fields given is all zero, which must clear the busy state left by the
        // decode above. The temporary array lives until the whole call has ended, so the pointer
        // into it stays valid for Decode.
        QVERIFY(busy.Decode(Data(Payload(1, {})), 1));
        QVERIFY(!busy.IsBusy());
    }

    // The address takes bytes 0 to 3, the length bytes 4 and 5, and the data starts at 6, so a
    // full record is 4 + 2 + 256 = 262 bytes.
    void flashData()
    {
        const QByteArray data = Counting(256);
        const QByteArray p = Payload(262, {{0, Le32(0x00080100)}, {4, Le16(256)}, {6, data}});
        FlashData d;
        QVERIFY(d.Decode(Data(p), size_t(p.size())));
        QCOMPARE(d.u32Address, 0x00080100u);
        QCOMPARE(int(d.u16Length), 256);
        QCOMPARE(int(d.DataLength()), 256);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(d.abyData), 256), data);
        const QByteArray again = EncodeWithTail(d, 262);
        QCOMPARE(again.left(262), p);
        QCOMPARE(again.mid(262), Repeat(8, 0xA5));
    }

    // A write of 100 bytes carries length 100 and 156 zero data bytes; a write of more
    // than one report holds is refused and leaves the record as it was.
    void flashDataWrite_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("accepted");
        // The rows include both ends of the accepted range, 0 and 256, and 257 as the first length
        // that is refused.
        QTest::newRow("100") << 100 << true;
        QTest::newRow("88") << 88 << true;
        QTest::newRow("256") << 256 << true;
        QTest::newRow("0") << 0 << true;
        QTest::newRow("257") << 257 << false;
    }
    void flashDataWrite()
    {
        QFETCH(int, n);
        QFETCH(bool, accepted);
        // The source is longer than the largest n, so the pointer and length passed in the refused
        // row of 257 still describe existing bytes.
        const QByteArray bytes = Counting(300);
        FlashData d;
        // These two marks serve both outcomes. After an accepted short write the 0xEE must be
        // gone, which shows that the unused data bytes are cleared; after a refused write both
        // marks must still be there.
        d.abyData[255] = 0xEE;
        d.u16Length = 7;
        QCOMPARE(d.SetWrite(0x10000, Data(bytes), size_t(n)), accepted);
        const QByteArray out = EncodeWithTail(d, 262);
        if (!accepted)
        {
            QCOMPARE(int(d.u16Length), 7);
            QCOMPARE(int(d.abyData[255]), 0xEE);
            return;
        }
        const QByteArray expected =
            Payload(262, {{0, Le32(0x10000)}, {4, Le16(uint16_t(n))}, {6, bytes.left(n)}});
        QCOMPARE(out.left(262), expected);
        // Checks the padding by itself: for n = 88 that is 168 bytes from offset 94. For n = 256
        // both sides are empty and compare equal.
        QCOMPARE(out.mid(6 + n, 256 - n), Repeat(256 - n, 0));
    }

    // The length field is kept as it arrived; readers go by the bounded length.
    void flashDataLengthBeyondField_data()
    {
        QTest::addColumn<int>("lengthField");
        QTest::addColumn<int>("bounded");
        QTest::addColumn<bool>("inRange");
        // The 16-bit field can claim up to 65535 bytes while the record holds 256. The rows 256
        // and 257 sit on either side of that limit, and beyond it the bounded length stays at 256.
        QTest::newRow("64") << 64 << 64 << true;
        QTest::newRow("256") << 256 << 256 << true;
        QTest::newRow("257") << 257 << 256 << false;
        QTest::newRow("65535") << 65535 << 256 << false;
    }
    void flashDataLengthBeyondField()
    {
        QFETCH(int, lengthField);
        QFETCH(int, bounded);
        QFETCH(bool, inRange);
        const QByteArray p = Payload(262, {{4, Le16(uint16_t(lengthField))}});
        FlashData d;
        // Decode succeeds even when the length field is too large, so its return value says
        // nothing about the length. A caller learns that from IsLengthInRange.
        QVERIFY(d.Decode(Data(p), size_t(p.size())));
        QCOMPARE(int(d.u16Length), lengthField);
        QCOMPARE(int(d.DataLength()), bounded);
        QCOMPARE(d.IsLengthInRange(), inRange);
    }

    // Covers the two halves of a picture upload: the 8-byte record with offset and length, and the
    // 512-byte block of data. The length counts as in range up to the size of one block.
    void statusImageChunk()
    {
        const QByteArray a = Payload(8, {{0, Le32(1024)}, {4, Le32(100)}});
        StatusImageAddr addr;
        QVERIFY(addr.Decode(Data(a), size_t(a.size())));
        QCOMPARE(addr.u32Offset, 1024u);
        QCOMPARE(addr.u32Length, 100u);
        QVERIFY(addr.IsLengthInRange());
        QByteArray again = EncodeWithTail(addr, 8);
        QCOMPARE(again.left(8), a);
        QCOMPARE(again.mid(8), Repeat(8, 0xA5));
        // One more than the 512 bytes of a block, set directly on the field because the range
        // check works on the current value and not on what was decoded.
        addr.u32Length = 513;
        QVERIFY(!addr.IsLengthInRange());

        // A chunk of 100 bytes is sent as 512 whose last 412 bytes are zero.
        const QByteArray bytes = Counting(600);
        StatusImageData chunk;
        QVERIFY(chunk.SetChunk(Data(bytes), 100));
        again = EncodeWithTail(chunk, 512);
        QCOMPARE(again.left(100), bytes.left(100));
        QCOMPARE(again.mid(100, 412), Repeat(412, 0));
        QCOMPARE(again.mid(512), Repeat(8, 0xA5));
        // A refused chunk must leave the earlier one in place, so the 100 bytes set before are
        // compared once more.
        QVERIFY(!chunk.SetChunk(Data(bytes), 513));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(chunk.abyData), 100), bytes.left(100));

        StatusImageData back;
        const QByteArray full = Counting(512);
        QVERIFY(back.Decode(Data(full), 512));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(back.abyData), 512), full);
    }

    // Each record is offered one byte less than its size, for example 27 of 28 or 261 of 262.
    // Decode must refuse without touching the fields, and Encode must refuse without writing.
    void shortPayloadsRefused()
    {
        const QByteArray full(512, char(0x33));
        // One buffer serves all the refused encodes, so it is as long as the largest of them, 511
        // bytes. Its 0x5A fill is compared once at the end, which catches a stray write by any of
        // them.
        QByteArray out(511, char(0x5A));
        uint8_t* o = reinterpret_cast<uint8_t*>(out.data());

        FlashInfo fi;
        // The preset 9 differs from the 0x33333333 a decode would store, so a field filled before
        // the length check shows up. The records below rely on their fields starting at 0 for the
        // same purpose.
        fi.u32HeaderAddress = 9;
        QVERIFY(!fi.Decode(Data(full), 27));
        QCOMPARE(fi.u32HeaderAddress, 9u);
        QVERIFY(!fi.Encode(o, 27));
        FlashErase erase;
        QVERIFY(!erase.Decode(Data(full), 7));
        QCOMPARE(erase.u32Address, 0u);
        QVERIFY(!erase.Encode(o, 7));
        FlashReadAddr read;
        QVERIFY(!read.Decode(Data(full), 3));
        QCOMPARE(read.u32Address, 0u);
        QVERIFY(!read.Encode(o, 3));
        FlashData data;
        QVERIFY(!data.Decode(Data(full), 261));
        QCOMPARE(int(data.u16Length), 0);
        QCOMPARE(int(data.abyData[0]), 0);
        QVERIFY(!data.Encode(o, 261));
        FlashBusy busy;
        QVERIFY(!busy.Decode(Data(full), 0));
        // A null pointer must be refused even when the stated length would be enough.
        QVERIFY(!busy.Decode(nullptr, 1));
        QVERIFY(!busy.IsBusy());
        StatusImageAddr addr;
        QVERIFY(!addr.Decode(Data(full), 7));
        QCOMPARE(addr.u32Length, 0u);
        QVERIFY(!addr.Encode(o, 7));
        StatusImageData chunk;
        QVERIFY(!chunk.Decode(Data(full), 511));
        QCOMPARE(int(chunk.abyData[0]), 0);
        QVERIFY(!chunk.Encode(o, 511));

        QCOMPARE(out, QByteArray(511, char(0x5A)));
    }

    // A run record is five bytes: a 16-bit run length, then blue, green and red in that order. The
    // run of 65535 is the largest the field can hold.
    void pictureRunRecord()
    {
        const QByteArray b = QByteArray::fromHex("FFFF302010");
        StatusImageRun run;
        QVERIFY(run.Decode(Data(b), size_t(b.size())));
        QCOMPARE(int(run.u16RunLength), 65535);
        QCOMPARE(int(run.u8Blue), 0x30);
        QCOMPARE(int(run.u8Green), 0x20);
        QCOMPARE(int(run.u8Red), 0x10);
        const QByteArray again = EncodeWithTail(run, 5);
        QCOMPARE(again.left(5), b);
        QCOMPARE(again.mid(5), Repeat(8, 0xA5));
        QVERIFY(!run.Decode(Data(b), 4));
    }

    // Records store blue first while the decoded picture is red first. In the first row 0200
    // 030201 is a run of 2 with blue 3, green 2, red 1, giving 010203 twice, and 0100 040201 adds
    // 010204.
    void pictureStreamDecodes_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArray>("rgb");
        // A, A, B with A = RGB 1, 2, 3 and B = RGB 1, 2, 4.
        QTest::newRow("A A B") << QByteArray::fromHex("02000302010100040201")
                               << QByteArray::fromHex("010203010203010204");
        // Two records of one colour, as after a run of 65535.
        QTest::newRow("same colour twice")
            << QByteArray::fromHex("0100AABBCC0200AABBCC") << QByteArray::fromHex("CCBBAACCBBAACCBBAA");
        // A stream without records is valid and yields no pixels, so decoding must return true
        // here.
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void pictureStreamDecodes()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QByteArray, rgb);
        std::vector<uint8_t> out;
        QVERIFY(KtDecodeStatusImage(Data(stream), size_t(stream.size()), out));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(out.data()), int(out.size())), rgb);
    }

    void wholePictureOfOneColour()
    {
        // RGB 16, 32, 48 over 720 x 576: six runs of 65535 pixels and one of 21510.
        QByteArray stream;
        // 6 x 65535 is 393210, and the last run is 0x5406 = 21510, stored low byte first as 06 54.
        // Together they make 414720 pixels, exactly 720 x 576.
        for (int i = 0; i < 6; ++i)
            stream += QByteArray::fromHex("FFFF302010");
        stream += QByteArray::fromHex("0654302010");
        std::vector<uint8_t> out;
        QVERIFY(KtDecodeStatusImage(Data(stream), size_t(stream.size()), out));
        QCOMPARE(out.size(), size_t(720 * 576 * 3));
        QCOMPARE(int(out[0]), 16);
        QCOMPARE(int(out[1]), 32);
        QCOMPARE(int(out[2]), 48);
        QCOMPARE(int(out[out.size() - 3]), 16);
        QCOMPARE(int(out[out.size() - 1]), 48);
        // One more pixel is more than the picture holds.
        stream += QByteArray::fromHex("0100302010");
        // The vector still holds the full picture from the call before, so finding it empty shows
        // that a failed decode clears old output.
        QVERIFY(!KtDecodeStatusImage(Data(stream), size_t(stream.size()), out));
        QVERIFY(out.empty());
    }

    void malformedPictureStreams_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("maxPixels");
        // Six bytes are one whole record and one left over. In the next row a good record comes
        // before the run of 0, so pixels already decoded must be dropped too. The last row asks
        // for 5 pixels where 4 are allowed.
        QTest::newRow("not whole records") << QByteArray::fromHex("010001020304") << 100;
        QTest::newRow("run of 0") << QByteArray::fromHex("0100010203"
                                                         "0000010203")
                                  << 100;
        QTest::newRow("more than the picture") << QByteArray::fromHex("0500010203") << 4;
    }
    void malformedPictureStreams()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, maxPixels);
        // Starts with three bytes in it, so that an output left alone on failure is told apart
        // from one that was cleared.
        std::vector<uint8_t> out(3, 1);
        QVERIFY(!KtDecodeStatusImage(Data(stream), size_t(stream.size()), out, size_t(maxPixels)));
        QVERIFY(out.empty());
    }
};

// Supplies main with a QCoreApplication, so the test needs no display. The moc file included after
// it is required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLayoutFlash)
#include "test_layout_flash.moc"
