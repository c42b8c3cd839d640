// Layouts of the input-specific status and the analog timing reports, checked against
// payloads made by hand at the device's byte offsets: every field where the device puts
// it, exact round trips, short payloads refused, counts held to the list's room.
#include "protocol/kt_report_timing.h"

#include "tests/support/bytes.h"

#include <QtTest>

namespace
{
// A VGA status as the device reports it, every field a different value.
Bytes AnalogStatus(uint32_t inputType = 2)
{
    // The buffer starts zeroed and no line below touches bytes 26 to 29, so they stay zero. A
    // status encoded again can therefore be compared with the whole payload.
    Bytes p(61, 0);
    Put8(p, 0, 1);
    Put32(p, 1, inputType);
    Put8(p, 5, 0x04);    // embedded sync
    Put8(p, 6, 0xA6);    // carried unchanged
    Put8(p, 7, 0xA7);    // carried unchanged
    Put8(p, 8, 1);       // interlaced
    Put32(p, 9, 166667); // frame duration
    // Differs from the measured V sync width of 3 at byte 42, so a decode that took one for the
    // other would fail.
    Put16(p, 13, 6);     // V sync width
    Put16(p, 15, 1066);  // V total
    Put8(p, 17, 1);      // tri-level
    Put32(p, 18, 8);     // GTF
    Put32(p, 22, 108000000);
    // The measured group adds up to the totals elsewhere in the payload: 1280 + 48 + 112 + 248 =
    // 1688, the H total at byte 58, and 1024 + 1 + 3 + 38 = 1066, the V total at byte 15. Keep the
    // sums when changing a value.
    Put16(p, 30, 1280);
    Put16(p, 32, 48);
    Put16(p, 34, 112);
    Put16(p, 36, 248);
    Put16(p, 38, 1024);
    Put16(p, 40, 1);
    Put16(p, 42, 3);
    Put16(p, 44, 38);
    Put16(p, 46, 5);
    Put16(p, 48, 4);
    Put16(p, 50, 357);
    Put16(p, 52, 41);
    // H and V active are one less than the measured 1280 and 1024 at bytes 30 and 38, so the two
    // groups cannot be mixed up unnoticed.
    Put16(p, 54, 1279);
    Put16(p, 56, 1023);
    Put16(p, 58, 1688);
    Put8(p, 60, 9);
    return p;
}
} // namespace

// Each test builds a payload with the Put helpers, decodes it into a layout and compares single
// fields; most also encode the layout again and compare bytes, which catches a field that is read
// and written at the same wrong offset. The tests share no members, so they do not depend on their
// order. Qt Test runs a slot once per row of the slot with the same name and the ending _data.
class TestLayoutTiming : public QObject
{
    Q_OBJECT

private slots:
    // Checks decoding alone; the way back to bytes for this payload is covered by
    // analogStatusRoundTripsAndNamesItsInputs.
    void analogStatusFieldsAtTheirOffsets()
    {
        const Bytes p = AnalogStatus();
        InputSpecificStatus s;
        // QVERIFY leaves the test function on failure, so the comparisons below run only on a
        // status that was decoded.
        QVERIFY(s.Decode(p.data(), p.size()));
        QCOMPARE(int(s.u8Valid), 1);
        QCOMPARE(s.u32InputType, KTCAP_INPUT_SPECIFIC_TYPE_VGA);
        const InputSpecificAnalog& a = s.analog;
        // The casts give QCOMPARE two operands of one type, as the narrow fields and the constants
        // may differ in theirs.
        QCOMPARE(int(a.u8SyncType), int(KTCAP_SYNC_TYPE_EMBEDDED));
        QCOMPARE(int(a.arCarried[0]), 0xA6);
        QCOMPARE(int(a.arCarried[1]), 0xA7);
        QCOMPARE(int(a.u8Interlaced), 1);
        QCOMPARE(a.u32FrameDuration, 166667u);
        QCOMPARE(int(a.u16VSyncWidth), 6);
        QCOMPARE(int(a.u16VTotal), 1066);
        QCOMPARE(int(a.u8TriLevelSync), 1);
        QCOMPARE(a.u32TimingType, KTCAP_TIMING_TYPE_GTF);
        QCOMPARE(a.u32PixelClock, 108000000u);
        QCOMPARE(int(a.u16MeasuredHActive), 1280);
        QCOMPARE(int(a.u16MeasuredHFrontPorch), 48);
        QCOMPARE(int(a.u16MeasuredHSyncWidth), 112);
        QCOMPARE(int(a.u16MeasuredHBackPorch), 248);
        QCOMPARE(int(a.u16MeasuredVActive), 1024);
        QCOMPARE(int(a.u16MeasuredVFrontPorch), 1);
        QCOMPARE(int(a.u16MeasuredVSyncWidth), 3);
        QCOMPARE(int(a.u16MeasuredVBackPorch), 38);
        QCOMPARE(int(a.u16AspectX), 5);
        QCOMPARE(int(a.u16AspectY), 4);
        QCOMPARE(int(a.u16HOffset), 357);
        QCOMPARE(int(a.u16VOffset), 41);
        QCOMPARE(int(a.u16HActive), 1279);
        QCOMPARE(int(a.u16VActive), 1023);
        QCOMPARE(int(a.u16HTotal), 1688);
        QCOMPARE(int(a.u8ClampPosition), 9);
    }

    // Offsets count from the start of the report: the valid byte and the 32-bit input type take
    // bytes 0 to 4, so the HDMI part begins at byte 5.
    void hdmiStatusFieldsAtTheirOffsets()
    {
        Bytes p(61, 0);
        Put8(p, 0, 1);
        Put32(p, 1, 1);
        Put8(p, 5, 1);
        Put8(p, 6, 1);
        Put8(p, 7, 10);
        Put32(p, 8, 3); // 4:2:0
        Put8(p, 12, 97);
        Put8(p, 13, 1);
        Put8(p, 14, 1);
        Put8(p, 15, 8);
        Put8(p, 16, 6);
        Put8(p, 17, 1);
        Put32(p, 18, 333667);
        // The horizontal values add up as well: 44 + 88 + 148 + 1920 = 2200.
        Put16(p, 22, 44);
        Put16(p, 24, 88);
        Put16(p, 26, 148);
        Put16(p, 28, 1920);
        Put16(p, 30, 2200);
        // One row per field of an interlaced picture, in wire order: sync width, front porch, back
        // porch, active, total. The rows differ only in front porch and total (5 + 2 + 15 + 540 =
        // 562, 5 + 3 + 15 + 540 = 563), which is enough to show swapped fields.
        const uint16_t field[2][5] = {{5, 2, 15, 540, 562}, {5, 3, 15, 540, 563}};
        // Each field takes five 16-bit values, 10 bytes, from byte 32 on. The active height of the
        // second field (f = 1, k = 3) lands at 32 + 10 + 6 = 48, and the last value ends at byte
        // 51.
        for (size_t f = 0; f < 2; ++f)
            for (size_t k = 0; k < 5; ++k)
                Put16(p, 32 + 10 * f + 2 * k, field[f][k]);
        InputSpecificStatus s;
        QVERIFY(s.Decode(p.data(), p.size()));
        const InputSpecificHdmi& h = s.hdmi;
        QCOMPARE(int(h.u8Mode), 1);
        QCOMPARE(int(h.u8Hdcp), 1);
        QCOMPARE(int(h.u8ColorDepth), 10);
        QCOMPARE(h.u32PixelEncoding, KTCAP_HDMI_PIXEL_ENCODING_YUV420);
        QCOMPARE(int(h.u8Vic), 97);
        QCOMPARE(int(h.u8ItContent), 1);
        QCOMPARE(int(h.u8Is3D), 1);
        QCOMPARE(int(h.u8Structure3D), int(KTCAP_HDMI_3D_SIDE_BY_SIDE_HALF));
        QCOMPARE(int(h.u8Extension3D), int(KTCAP_HDMI_3D_EXT_QUINCUNX_EVEN_ODD));
        QCOMPARE(int(h.u8Interlaced), 1);
        QCOMPARE(h.u32FrameDuration, 333667u);
        QCOMPARE(int(h.u16HSyncWidth), 44);
        QCOMPARE(int(h.u16HFrontPorch), 88);
        QCOMPARE(int(h.u16HBackPorch), 148);
        QCOMPARE(int(h.u16HActive), 1920);
        QCOMPARE(int(h.u16HTotal), 2200);
        for (size_t f = 0; f < 2; ++f)
        {
            QCOMPARE(h.arFields[f].u16SyncWidth, field[f][0]);
            QCOMPARE(h.arFields[f].u16FrontPorch, field[f][1]);
            QCOMPARE(h.arFields[f].u16BackPorch, field[f][2]);
            QCOMPARE(h.arFields[f].u16Active, field[f][3]);
            QCOMPARE(h.arFields[f].u16Total, field[f][4]);
        }
        QVERIFY(!s.IsAnalogTiming());
        // Compares all 61 bytes, so bytes 52 to 60, which no HDMI field here fills, have to be
        // written as zero.
        QCOMPARE(ToArray(EncodedBytes(s, 61)), ToArray(p));
    }

    void sdiAndTvStatusFieldsAtTheirOffsets()
    {
        Bytes sdi(61, 0);
        Put8(sdi, 0, 1);
        Put32(sdi, 1, 4);
        // Four 32-bit values follow the header without a gap, so the SDI part covers bytes 5 to
        // 20.
        Put32(sdi, 5, 8);
        Put32(sdi, 9, 1);
        Put32(sdi, 13, 2);
        Put32(sdi, 17, 14);
        // One status takes all three payloads in turn. Each decode has to replace what the one
        // before left, or old values would show up in the next encode.
        InputSpecificStatus s;
        QVERIFY(s.Decode(sdi.data(), sdi.size()));
        QCOMPARE(s.sdi.u32SdiType, KTCAP_SDI_TYPE_6G_MODE2);
        QCOMPARE(s.sdi.u32ScanningFormat, KTCAP_SDI_SCANNING_SEGMENTED_FRAME);
        QCOMPARE(s.sdi.u32BitDepth, KTCAP_SDI_BIT_DEPTH_12);
        QCOMPARE(s.sdi.u32SamplingStructure, KTCAP_SDI_SAMPLING_XYZ_444);
        QCOMPARE(ToArray(EncodedBytes(s, 61)), ToArray(sdi));

        // Both input types are read through the same tv member: the standard at bytes 5 to 8, the
        // field rate flag at byte 9.
        for (uint32_t type : {16u, 32u})
        {
            Bytes tv(61, 0);
            Put8(tv, 0, 1);
            Put32(tv, 1, type);
            Put32(tv, 5, 6);
            Put8(tv, 9, 1);
            QVERIFY(s.Decode(tv.data(), tv.size()));
            QCOMPARE(s.tv.u32TvStandard, KTCAP_TV_STANDARD_PAL);
            QCOMPARE(int(s.tv.u8FieldRate50Hz), 1);
            QCOMPARE(ToArray(EncodedBytes(s, 61)), ToArray(tv));
        }
    }

    // A status counts as analog timing only when its valid byte is set and its type is VGA (2) or
    // component (8). The other rows each miss one of the two conditions.
    void analogStatusRoundTripsAndNamesItsInputs_data()
    {
        QTest::addColumn<uint8_t>("valid");
        QTest::addColumn<uint32_t>("inputType");
        QTest::addColumn<bool>("analog");
        QTest::newRow("VGA") << uint8_t(1) << 2u << true;
        QTest::newRow("component") << uint8_t(1) << 8u << true;
        QTest::newRow("VGA without status") << uint8_t(0) << 2u << false;
        QTest::newRow("HDMI") << uint8_t(1) << 1u << false;
        QTest::newRow("composite") << uint8_t(1) << 16u << false;
        QTest::newRow("no input") << uint8_t(1) << 0u << false;
    }
    void analogStatusRoundTripsAndNamesItsInputs()
    {
        QFETCH(uint8_t, valid);
        QFETCH(uint32_t, inputType);
        QFETCH(bool, analog);
        Bytes p = AnalogStatus(inputType);
        // AnalogStatus sets the valid byte to 1, so the row's value has to be written after it.
        p[0] = valid;
        InputSpecificStatus s;
        QVERIFY(s.Decode(p.data(), p.size()));
        QCOMPARE(s.IsAnalogTiming(), analog);
        // The other types write only their own, shorter part: tv ends at byte 9 and HDMI at byte
        // 51, while this payload goes on to byte 60, so it would not come back whole. The valid
        // byte plays no role here: the row "VGA without status" must round-trip too.
        if (inputType == 2 || inputType == 8)
            QCOMPARE(ToArray(EncodedBytes(s, 61)),
                     ToArray(p)); // the analog part covers every byte but 26 to 29
    }

    void statusEncodesOnlyThePartOfItsInputType()
    {
        // An analog status relabelled as SDI keeps only the SDI reading of the bytes.
        const Bytes p = AnalogStatus();
        InputSpecificStatus s;
        QVERIFY(s.Decode(p.data(), p.size()));
        // Only the type changes and nothing is decoded again, so the SDI part must already hold
        // its reading of the VGA payload's bytes.
        s.u32InputType = KTCAP_INPUT_SPECIFIC_TYPE_SDI;
        // Longer than the report and filled with 0xEE, so that bytes written as zero, bytes left
        // alone and bytes written past the end can be told apart.
        Bytes out(70, 0xEE);
        QVERIFY(s.Encode(out.data(), out.size()));
        // The SDI part ends at byte 20. The rest of the report must be zeroed by Encode, not left
        // at 0xEE and not filled from the analog fields.
        for (size_t i = 21; i < 61; ++i)
            QCOMPARE(int(out[i]), 0);
        // Bytes 5 to 8 of the payload are 04 A6 A7 01, which read as the little-endian SDI type
        // 0x01A7A604.
        QCOMPARE(int(out[5]), 0x04); // SDI type 32 bits from the same bytes
        QCOMPARE(int(out[6]), 0xA6);
        for (size_t i = 61; i < out.size(); ++i)
            QCOMPARE(int(out[i]), 0xEE); // nothing past the report

        s.u32InputType = 3; // no input type: header only
        // The buffer still holds the SDI bytes of the encode before, so the loop below also shows
        // that Encode clears old contents.
        QVERIFY(s.Encode(out.data(), out.size()));
        for (size_t i = 5; i < 61; ++i)
            QCOMPARE(int(out[i]), 0);
    }

    void customTimingRecordIsTheStatusAdjustmentGroup()
    {
        // The record is report 16's bytes 5 to 16 followed by its bytes 46 to 60.
        const Bytes p = AnalogStatus();
        Bytes expected(27, 0);
        // The end iterators are exclusive: status bytes 5 to 16 give 12 bytes, and bytes 46 to 60
        // give 15 more from record byte 12 on, 27 in all. Status byte 60 becomes record byte 26.
        std::copy(p.begin() + 5, p.begin() + 17, expected.begin());
        std::copy(p.begin() + 46, p.begin() + 61, expected.begin() + 12);
        InputSpecificStatus s;
        QVERIFY(s.Decode(p.data(), p.size()));
        const CustomTimingRecord r = CustomTimingRecord::FromStatus(s.analog);
        QCOMPARE(ToArray(EncodedBytes(r, 27)), ToArray(expected));

        // Put back into a status, the record lands on the same bytes.
        InputSpecificStatus blank;
        blank.u8Valid = 1;
        // Encode picks the part to write by input type, so the blank status needs an analog type
        // before its analog part can reach the bytes.
        blank.u32InputType = KTCAP_INPUT_SPECIFIC_TYPE_COMPONENT;
        r.ApplyTo(blank.analog);
        const Bytes back = EncodedBytes(blank, 61);
        QCOMPARE(ToArray(Bytes(back.begin() + 5, back.begin() + 17)),
                 ToArray(Bytes(p.begin() + 5, p.begin() + 17)));
        QCOMPARE(ToArray(Bytes(back.begin() + 46, back.end())), ToArray(Bytes(p.begin() + 46, p.end())));
        // The source payload has 1 at byte 17, so the zero shows that ApplyTo leaves the tri-level
        // sync field as it was.
        QCOMPARE(int(back[17]), 0); // measured fields are not part of the record
        QCOMPARE(int(back[30]), 0);
    }

    void customTimingRecordFieldsAtTheirOffsets()
    {
        Bytes rec(27, 0);
        Put8(rec, 0, 1);
        Put8(rec, 1, 0x11);
        Put8(rec, 2, 0x22);
        Put8(rec, 3, 0);
        Put32(rec, 4, 166667);
        Put16(rec, 8, 3);
        Put16(rec, 10, 1066);
        Put16(rec, 12, 5);
        Put16(rec, 14, 4);
        Put16(rec, 16, 360);
        Put16(rec, 18, 41);
        Put16(rec, 20, 1280);
        Put16(rec, 22, 1024);
        Put16(rec, 24, 1688);
        Put8(rec, 26, 12);
        // The record's offsets, checked against the status slices, are the ones above.
        const size_t offsets[] = {
            KtFieldOffsetIn<CustomTimingRecord, &CustomTimingRecord::u8SyncType>(),
            KtFieldOffsetIn<CustomTimingRecord, &CustomTimingRecord::arCarried>(),
            KtFieldOffsetIn<CustomTimingRecord, &CustomTimingRecord::u8Interlaced>(),
            KtFieldOffsetIn<CustomTimingRecord, &CustomTimingRecord::u32FrameDuration>(),
            KtFieldOffsetIn<CustomTimingRecord, &CustomTimingRecord::u16VSyncWidth>(),
            KtFieldOffsetIn<CustomTimingRecord, &CustomTimingRecord::u16VTotal>(),
            KtFieldOffsetIn<CustomTimingRecord, &CustomTimingRecord::u16AspectX>(),
            KtFieldOffsetIn<CustomTimingRecord, &CustomTimingRecord::u16AspectY>(),
            KtFieldOffsetIn<CustomTimingRecord, &CustomTimingRecord::u16HOffset>(),
            KtFieldOffsetIn<CustomTimingRecord, &CustomTimingRecord::u16VOffset>(),
            KtFieldOffsetIn<CustomTimingRecord, &CustomTimingRecord::u16HActive>(),
            KtFieldOffsetIn<CustomTimingRecord, &CustomTimingRecord::u16VActive>(),
            KtFieldOffsetIn<CustomTimingRecord, &CustomTimingRecord::u16HTotal>(),
            KtFieldOffsetIn<CustomTimingRecord, &CustomTimingRecord::u8ClampPosition>()};
        // Each offset is the one before plus that field's width, for example 1 + 2 = 3 after the
        // two carried bytes and 4 + 4 = 8 after the frame duration. The last byte, 26, closes the
        // 27-byte record without gaps.
        const size_t expected[] = {0, 1, 3, 4, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26};
        // The bound is the length of both arrays. A field added to the record needs an entry in
        // each, in the same order, and a new bound.
        for (size_t i = 0; i < 14; ++i)
            QCOMPARE(offsets[i], expected[i]);

        CustomTimingRecord r;
        QVERIFY(r.Decode(rec.data(), rec.size()));
        QCOMPARE(int(r.u8SyncType), 1);
        QCOMPARE(int(r.arCarried[0]), 0x11);
        QCOMPARE(int(r.arCarried[1]), 0x22);
        QCOMPARE(int(r.u8Interlaced), 0);
        QCOMPARE(r.u32FrameDuration, 166667u);
        QCOMPARE(int(r.u16VSyncWidth), 3);
        QCOMPARE(int(r.u16VTotal), 1066);
        QCOMPARE(int(r.u16AspectX), 5);
        QCOMPARE(int(r.u16AspectY), 4);
        QCOMPARE(int(r.u16HOffset), 360);
        QCOMPARE(int(r.u16VOffset), 41);
        QCOMPARE(int(r.u16HActive), 1280);
        QCOMPARE(int(r.u16VActive), 1024);
        QCOMPARE(int(r.u16HTotal), 1688);
        QCOMPARE(int(r.u8ClampPosition), 12);
        QVERIFY(!r.IsZero());

        // The adjust report has the same 27 bytes as the record, so the same buffer serves for
        // both.
        TimingAdjust adjust;
        QVERIFY(adjust.Decode(rec.data(), rec.size()));
        QVERIFY(!adjust.IsReset());
        QCOMPARE(ToArray(EncodedBytes(adjust, 27)), ToArray(rec));
        const Bytes zeros(27, 0);
        // The same object is decoded a second time: IsReset turns true only if every field it
        // looks at was overwritten with zero.
        QVERIFY(adjust.Decode(zeros.data(), zeros.size()));
        QVERIFY(adjust.IsReset());
    }

    void preferredTimingsKeepWhatTheyDoNotInterpret()
    {
        // Every byte of every record distinct: the selection hands it back unchanged.
        Bytes p(225, 0);
        // Since 37 is odd, i * 37 + 11 does not repeat modulo 256 within 256 steps, so the 224
        // record bytes all differ: 48 at byte 1, 85 at byte 2. Byte 0 is left out because it holds
        // the count.
        for (size_t i = 1; i < p.size(); ++i)
            p[i] = uint8_t(i * 37 + 11);
        // Only three of the eight records are counted, yet the full comparison below covers all of
        // them. Records past the count, from byte 1 + 3 * 28 = 85 on, must be kept as well.
        p[0] = 3;
        const size_t second = 1 + 28;
        // Written after the pattern, which would otherwise overwrite these known values. The bytes
        // of the record that are not set here keep the pattern and stand for what the layout does
        // not interpret.
        Put32(p, second + 0, 4);     // CEA
        Put8(p, second + 8, 1);      // interlaced
        Put16(p, second + 12, 1920); // width
        Put16(p, second + 20, 540);  // height per field
        PreferredTimings list;
        QVERIFY(list.Decode(p.data(), p.size()));
        QCOMPARE(int(list.u8Count), 3);
        const PreferredTimingRecord& r = list.arRecords[1];
        QCOMPARE(r.u32TimingType, KTCAP_TIMING_TYPE_CEA);
        QCOMPARE(int(r.u8Interlaced), 1);
        QCOMPARE(int(r.u16ActiveWidth), 1920);
        QCOMPARE(int(r.u16ActiveHeight), 540);
        QCOMPARE(ToArray(EncodedBytes(list, 225)), ToArray(p));

        TimingSelect select;
        select.record = r;
        // The selection is the bare 28-byte record, without the count byte that precedes the list.
        QCOMPARE(ToArray(EncodedBytes(select, 28)),
                 ToArray(Bytes(p.begin() + second, p.begin() + second + 28)));
        TimingSelect back;
        const Bytes sent = EncodedBytes(select, 28);
        QVERIFY(back.Decode(sent.data(), sent.size()));
        QCOMPARE(ToArray(EncodedBytes(back, 28)), ToArray(sent));
    }

    void customTimingsAtTheirOffsets()
    {
        // One count byte and 8 records of 27 bytes: 1 + 8 * 27 = 217.
        Bytes p(217, 0);
        p[0] = 8;
        for (size_t i = 0; i < 8; ++i)
        {
            // The offsets 20, 24 and 4 are those of the single custom timing record. Adding i
            // makes each record differ, so a wrong stride shows: the last record starts at 1 + 27
            // * 7 = 190 and has its H active, 647, at byte 210.
            Put16(p, 1 + 27 * i + 20, uint16_t(640 + i));   // H active
            Put16(p, 1 + 27 * i + 24, uint16_t(800 + i));   // H total
            Put32(p, 1 + 27 * i + 4, uint32_t(400000 + i)); // frame duration
        }
        CustomTimings list;
        QVERIFY(list.Decode(p.data(), p.size()));
        QCOMPARE(int(list.u8Count), 8);
        for (size_t i = 0; i < 8; ++i)
        {
            QCOMPARE(int(list.arRecords[i].u16HActive), int(640 + i));
            QCOMPARE(int(list.arRecords[i].u16HTotal), int(800 + i));
            QCOMPARE(list.arRecords[i].u32FrameDuration, uint32_t(400000 + i));
        }
        QCOMPARE(ToArray(EncodedBytes(list, 217)), ToArray(p));
    }

    void customResolutionsAtTheirOffsets()
    {
        Bytes p(65, 0);
        p[0] = 16;
        for (size_t i = 0; i < 16; ++i)
        {
            // Widths count up from 128 and heights down from 4096, so neither swapped members nor
            // shifted entries go unnoticed. Entry 15 has its width, 143, at byte 61 and its
            // height, 4081, at byte 63, the last two bytes of the 65.
            Put16(p, 1 + 4 * i, uint16_t(128 + i));
            Put16(p, 3 + 4 * i, uint16_t(4096 - i));
        }
        CustomResolutions list;
        QVERIFY(list.Decode(p.data(), p.size()));
        QCOMPARE(int(list.u8Count), 16);
        QCOMPARE(int(list.arEntries[0].u16Width), 128);
        QCOMPARE(int(list.arEntries[0].u16Height), 4096);
        QCOMPARE(int(list.arEntries[15].u16Width), 143);
        QCOMPARE(int(list.arEntries[15].u16Height), 4081);
        QCOMPARE(ToArray(EncodedBytes(list, 65)), ToArray(p));
    }

    // Rows sit at the room, one above it, at the largest byte value and, for the timing lists, at
    // zero. The room is 8 records for reports 148 and 150 and 16 entries for report 151.
    void listCountsAreHeldToTheirRoom_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("countByte");
        QTest::addColumn<int>("expected");
        for (int report : {148, 150})
        {
            const QByteArray name = report == 148 ? "preferred " : "custom timings ";
            QTest::newRow(name + "8") << report << 8 << 8;
            QTest::newRow(name + "9") << report << 9 << 8;
            QTest::newRow(name + "255") << report << 255 << 8;
            QTest::newRow(name + "0") << report << 0 << 0;
        }
        QTest::newRow("resolutions 16") << 151 << 16 << 16;
        QTest::newRow("resolutions 17") << 151 << 17 << 16;
        QTest::newRow("resolutions 255") << 151 << 255 << 16;
    }
    void listCountsAreHeldToTheirRoom()
    {
        QFETCH(int, report);
        QFETCH(int, countByte);
        QFETCH(int, expected);
        // Full report lengths: 1 + 8 * 28, 1 + 8 * 27 and 1 + 16 * 4. Decode refuses anything
        // shorter, so a new report in the rows needs its length here.
        const size_t n = report == 148 ? 225 : report == 150 ? 217 : 65;
        Bytes p(n, 0x5A);
        p[0] = uint8_t(countByte);
        // The layouts are unrelated types, each local to its branch, so the decoded count and the
        // encoded bytes are carried out for the common checks at the end.
        uint8_t count = 0;
        Bytes out;
        if (report == 148)
        {
            PreferredTimings l;
            QVERIFY(l.Decode(p.data(), p.size()));
            count = l.u8Count;
            l.u8Count = uint8_t(countByte); // a count set past the room is not written either
            out = EncodedBytes(l, n);
        }
        else if (report == 150)
        {
            CustomTimings l;
            QVERIFY(l.Decode(p.data(), p.size()));
            count = l.u8Count;
            l.u8Count = uint8_t(countByte);
            out = EncodedBytes(l, n);
        }
        else
        {
            CustomResolutions l;
            QVERIFY(l.Decode(p.data(), p.size()));
            count = l.u8Count;
            l.u8Count = uint8_t(countByte);
            out = EncodedBytes(l, n);
        }
        // The first check is on the count Decode stored, the second on the byte Encode wrote from
        // the raw count: for 255 in a timing list, both must be 8.
        QCOMPARE(int(count), expected);
        QCOMPARE(int(out.at(0)), expected);
    }

    // The length column is the shortest payload a report accepts; the test itself tries one byte
    // less.
    void shortPayloadsAreRefused_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("length");
        QTest::newRow("16") << 16 << 61;
        QTest::newRow("144") << 144 << 1;
        QTest::newRow("145") << 145 << 1;
        QTest::newRow("146") << 146 << 1;
        QTest::newRow("147") << 147 << 28;
        QTest::newRow("148") << 148 << 225;
        QTest::newRow("149") << 149 << 27;
        QTest::newRow("150") << 150 << 217;
        QTest::newRow("151") << 151 << 65;
    }
    void shortPayloadsAreRefused()
    {
        QFETCH(int, report);
        QFETCH(int, length);
        const Bytes whole(size_t(length), 0x33);
        Bytes out(size_t(length), 0x77);
        const Bytes untouched = out;
        // For the one-byte reports this is 0, so they are tried with an empty payload.
        const size_t shortLen = size_t(length) - 1;
        // Each layout refuses one byte less, keeps its fields, and writes nothing.
        auto check = [&](auto layout)
        {
            // The copy is taken before the refused calls and compared through its encoded bytes,
            // which works alike for every layout type. A failing check inside the lambda returns
            // from the lambda only, but the test is still marked as failed.
            decltype(layout) before = layout;
            QVERIFY(!layout.Decode(whole.data(), shortLen));
            // A null pointer must be refused even when the length given is sufficient.
            QVERIFY(!layout.Decode(nullptr, size_t(length)));
            QCOMPARE(ToArray(EncodedBytes(layout, size_t(length))),
                     ToArray(EncodedBytes(before, size_t(length))));
            QVERIFY(!layout.Encode(out.data(), shortLen));
            QCOMPARE(ToArray(out), ToArray(untouched));
            // The same bytes at full length are accepted, so the refusal above came from the one
            // missing byte.
            QVERIFY(layout.Decode(whole.data(), whole.size()));
        };
        switch (report)
        {
        case 16:
        {
            InputSpecificStatus s;
            // A value other than the default, so that a refused decode which reset the fields
            // would be noticed.
            s.u8Valid = 7;
            check(s);
            break;
        }
        case 144:
            // The lambda takes its layout by value, so a temporary will do and becomes a copy that
            // can be modified.
            check(AutoHAlign{});
            break;
        case 145:
            check(SamplingPhase{});
            break;
        case 146:
            check(AutoSamplingPhase{});
            break;
        case 147:
            check(TimingSelect{});
            break;
        case 148:
            check(PreferredTimings{});
            break;
        case 149:
            check(TimingAdjust{});
            break;
        case 150:
            check(CustomTimings{});
            break;
        default:
            check(CustomResolutions{});
            break;
        }
    }

    void oneByteReports()
    {
        const Bytes p{KTCAP_SAMPLING_PHASE_AUTO_ADJUST};
        SamplingPhase phase;
        QVERIFY(phase.Decode(p.data(), p.size()));
        QCOMPARE(int(phase.u8Value), 255);
        AutoHAlign align;
        align.u8Value = 1;
        QCOMPARE(ToArray(EncodedBytes(align, 1)), ToArray(Bytes{1}));
        AutoSamplingPhase autoPhase;
        // The pointer is good but the length is zero. The byte behind it is 255, so the value
        // still being 0 shows that it was not taken.
        QVERIFY(!autoPhase.Decode(p.data(), 0));
        QCOMPARE(int(autoPhase.u8Value), 0);
    }

    // A name belongs to one exact value, not to a bit within it: 3 combines the bits of LEGACY and
    // DMT and gets an empty name, as do 64 and a value with all bits set.
    void timingTypeNames_data()
    {
        QTest::addColumn<uint32_t>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0u << "None";
        QTest::newRow("1") << 1u << "LEGACY";
        QTest::newRow("2") << 2u << "DMT";
        QTest::newRow("4") << 4u << "CEA";
        QTest::newRow("8") << 8u << "GTF";
        QTest::newRow("16") << 16u << "CVT";
        QTest::newRow("32") << 32u << "CVT_RB";
        QTest::newRow("0x2000") << 0x2000u << "FAILSAFE";
        QTest::newRow("3") << 3u << "";
        QTest::newRow("64") << 64u << "";
        QTest::newRow("all bits") << 0xFFFFFFFFu << "";
    }
    void timingTypeNames()
    {
        QFETCH(uint32_t, type);
        QFETCH(QString, name);
        // QString treats null and empty strings as equal, so the rows without a name do not tell
        // the two apart.
        QCOMPARE(QString::fromLatin1(KtTimingTypeName(type)), name);
    }
};

// Supplies main(). The class with Q_OBJECT is defined in this source file, so its moc output has
// to be included here for the meta-object code to be linked.
QTEST_MAIN(TestLayoutTiming)
#include "test_layout_timing.moc"
