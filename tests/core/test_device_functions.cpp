// The device layer's functions that need no device: frame-interval fix, version
// text, audio mask text, the accepted USB ids, the stored firmware layout check.
#include "core/devicediscovery.h"
#include "core/framegatedevice.h"
#include "protocol/kt_firmware_header.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_formats.h"
#include "protocol/kt_usb_ids.h"
#include "protocol/kt_wire.h"

#include <QtTest>
#include <array>

// Feeds fixed inputs to small conversion and checking functions and compares each result with a
// known value, so no device, simulated or real, is opened. The two frame-interval tests build a
// record with Encode, change it in place as raw bytes and read it back with Decode. The version,
// USB id and layout tests are table-driven: Qt Test runs the slot ending in _data first, then
// calls the test slot once for each row. The slots share no state and can run in any order.
class TestDeviceFunctions : public QObject
{
    Q_OBJECT
private slots:
    void fixFrameIntervals()
    {
        VideoOutputFrameIntervals v;
        v.u8Count = 2;
        v.au32Intervals[0] = 166834;
        v.au32Intervals[1] = 333333;
        v.au32Intervals[2] = 166834; // beyond the count
        std::array<uint8_t, KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL> list{};
        QVERIFY(v.Encode(list.data(), list.size()));
        // Works on the encoded bytes in place. With a count of 2, the first entry goes from 166834
        // to 166833 and 333333 stays; the third holds the same 166834 but lies past the count, so
        // it must come back untouched.
        FixFrameIntervals(list.data());
        VideoOutputFrameIntervals back;
        QVERIFY(back.Decode(list.data(), list.size()));
        QCOMPARE(back.au32Intervals[0], 166833u);
        QCOMPARE(back.au32Intervals[1], 333333u);
        QCOMPARE(back.au32Intervals[2], 166834u);
    }

    void fixFrameIntervalsCountIsBounded()
    {
        // A count above 8 from a device never reaches past the 34-byte record.
        VideoOutputFrameIntervals v;
        for (uint32_t& u32Interval : v.au32Intervals)
            u32Interval = 166834;
        std::array<uint8_t, KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL> list{};
        QVERIFY(v.Encode(list.data(), list.size()));
        // Set in the encoded bytes rather than in the struct, so the function meets a count of 255
        // whatever Encode does with the struct's own count.
        list[KtFieldOffset<&VideoOutputFrameIntervals::u8Count>()] = 0xFF;
        FixFrameIntervals(list.data());
        QCOMPARE(int(list[KtFieldOffset<&VideoOutputFrameIntervals::u8Count>()]),
                 0xFF); // the count stays as answered
        VideoOutputFrameIntervals back;
        // Decode is expected to accept the record even with the count at 255, which lets the loop
        // check that all eight entries were corrected.
        QVERIFY(back.Decode(list.data(), list.size()));
        for (size_t i = 0; i < 8; ++i)
            QCOMPARE(back.au32Intervals[i], 166833u);
        // No result to compare: the test passes if the call returns without touching the null
        // pointer.
        FixFrameIntervals(nullptr);
    }

    void versionToString_data()
    {
        QTest::addColumn<quint32>("version");
        QTest::addColumn<QString>("text");
        // The top byte is the first number, the next byte the second, and the low 16 bits the
        // third in decimal: 0x02, 0x06 and 0x2891 give 2.6.10385. The quint32 cast matters, since
        // Qt Test requires a row value to have its column's type.
        QTest::newRow("new firmware") << quint32(0x02062891) << "2.6.10385";
        QTest::newRow("volume firmware") << quint32(0x02061C0C) << "2.6.7180";
        QTest::newRow("zero") << quint32(0) << "0.0.0";
        QTest::newRow("all ones") << quint32(0xFFFFFFFF) << "255.255.65535";
    }
    void versionToString()
    {
        QFETCH(quint32, version);
        QFETCH(QString, text);
        QCOMPARE(VersionToString(version), text);
    }

    void writeAudioDeviceMask()
    {
        QString text;
        QTextStream stream(&text);
        // The first byte is the enable mask and the second the disable mask. Each prints as eight
        // digits, highest bit first with leading zeros kept, so 0x02 becomes 00000010.
        const uint8_t masks[2] = {0xA5, 0x02};
        WriteAudioDeviceMask(stream, masks);
        stream.flush();
        QCOMPARE(text, QStringLiteral("enable=10100101, disable=00000010"));
    }

    void supportedIds_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("1") << FRAMEGATE_FAMILY_VID << 1 << true;
        QTest::newRow("2") << FRAMEGATE_FAMILY_VID << 2 << false;
        // From here to 0x21 the rows stand on both sides of each edge: 3 and 4, 9 and 0x0a, 0x0f
        // and 0x10, 0x20 and 0x21. Moving a range by one fails a row.
        QTest::newRow("3") << FRAMEGATE_FAMILY_VID << 3 << false;
        QTest::newRow("4") << FRAMEGATE_FAMILY_VID << 4 << true;
        QTest::newRow("9") << FRAMEGATE_FAMILY_VID << 9 << true;
        QTest::newRow("0x0a") << FRAMEGATE_FAMILY_VID << 0x0a << false;
        QTest::newRow("0x0f") << FRAMEGATE_FAMILY_VID << 0x0f << false;
        QTest::newRow("0x10") << FRAMEGATE_FAMILY_VID << 0x10 << true;
        QTest::newRow("0x20") << FRAMEGATE_FAMILY_VID << 0x20 << true;
        QTest::newRow("0x21") << FRAMEGATE_FAMILY_VID << 0x21 << false;
        QTest::newRow("0") << FRAMEGATE_FAMILY_VID << 0 << false;
        QTest::newRow("second pair") << FRAMEGATE_ALT_VID << FRAMEGATE_ALT_PID << true;
        QTest::newRow("second vendor, other product") << FRAMEGATE_ALT_VID << FRAMEGATE_ALT_PID + 1 << false;
        // Product 4 is accepted under the family vendor above, so vendor and product must be
        // matched as a pair.
        QTest::newRow("second vendor, family product") << FRAMEGATE_ALT_VID << 4 << false;
        QTest::newRow("other vendor") << 0x1234 << 1 << false;
    }
    void supportedIds()
    {
        QFETCH(int, vendor);
        QFETCH(int, product);
        QFETCH(bool, accepted);
        QCOMPARE(IsSupportedDevice(uint16_t(vendor), uint16_t(product)), accepted);
    }

    void layoutId_data()
    {
        QTest::addColumn<quint32>("running");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("layout");
        QTest::newRow("same version") << quint32(0x02061234) << 6 << 2 << 7;
        QTest::newRow("other minor") << quint32(0x02061234) << 5 << 2 << 0;
        QTest::newRow("other major") << quint32(0x02061234) << 6 << 3 << 0;
        // A major of 0x80 and a minor of 0xFF have their top bits set; a comparison that
        // sign-extended one side would miss this match.
        QTest::newRow("high bytes compare as bytes") << quint32(0x80FF0001) << 0xFF << 0x80 << 7;
        QTest::newRow("erased header") << quint32(0x02060001) << 0xFF << 0xFF << 0;
    }
    void layoutId()
    {
        QFETCH(quint32, running);
        QFETCH(int, minor);
        QFETCH(int, major);
        QFETCH(int, layout);
        std::array<uint8_t, KT_FIRMWARE_HEADER_SIZE> header{};
        header.fill(0xFF);
        PutLE16(header.data(), header.size(), KtFieldOffset<&FirmwareImageHeader::u16LayoutId>(), 7);
        // Only the low byte of each 16-bit version field is set; the high byte keeps 0xFF from the
        // fill. Minor 6 is thus stored as 0xFF06 and must still match the 0x06 in the running
        // version.
        header[KtFieldOffset<&FirmwareImageHeader::u16MinorVersion>()] = uint8_t(minor);
        header[KtFieldOffset<&FirmwareImageHeader::u16MajorVersion>()] = uint8_t(major);
        QCOMPARE(int(FirmwareLayoutId(header.data(), header.size(), running)), layout);
        // One byte short of a full header gives 0, even for the rows whose version matches.
        QCOMPARE(int(FirmwareLayoutId(header.data(), header.size() - 1, running)), 0);
    }
};

QTEST_GUILESS_MAIN(TestDeviceFunctions)
#include "test_device_functions.moc"
