// Layouts of the settings commands and of the settings that change how the device
// presents itself: options, post-reconfiguration, notification enable and status, USB
// speed, no-signal picture mode and the two forms of the device name.
#include "tests/protocol/layoutcheck.h"

#include "protocol/kt_report_options.h"

#include <QtTest>

// Checks the settings reports in both directions with payloads laid out by hand. The _data slots
// supply rows, and the slots of the same name decode, compare fields and encode back through
// DECODE_ROUND_TRIP. Notification masks and USB speed are also encoded from freshly filled
// objects, since the program writes those itself. The device name has two forms of different
// length, so it bypasses the macro: one slot tests which lengths are accepted, another tests
// encoding, buffer limits and reading back.
class TestLayoutOptions : public QObject
{
    Q_OBJECT

private slots:
    void optionsCommand_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<uint>("option");
        // The payload holds the literal number and the expected value the constant, so a constant
        // that changed by accident would no longer match the byte on the wire.
        QTest::newRow("reset") << QByteArray(HandPayload(1).U8(0, 0)) << uint(KTCAP_OPTIONS_RESET_DEFAULT);
        QTest::newRow("reload") << QByteArray(HandPayload(1).U8(0, 1)) << uint(KTCAP_OPTIONS_RELOAD);
        QTest::newRow("save") << QByteArray(HandPayload(1).U8(0, 2)) << uint(KTCAP_OPTIONS_SAVE);
    }
    void optionsCommand()
    {
        QFETCH(QByteArray, payload);
        DECODE_ROUND_TRIP(OptionsCommand, command, payload, payload);
        QTEST(uint(command.u8Option), "option");
    }

    void postReconfig_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("mode");
        const HandPayload reboot = HandPayload(4).U16(0, 1500).U8(3, 0);
        // 0xFFFF must read as a delay of 65535, so the field is unsigned. The mode is at byte 3,
        // after the gap at byte 2.
        const HandPayload hpd = HandPayload(4).U16(0, 0xFFFF).U8(3, 1);
        QTest::newRow("reboot after 1500 ms")
            << QByteArray(reboot) << QByteArray(reboot) << 1500 << int(KTCAP_POST_RECONFIG_MODE_REBOOT);
        QTest::newRow("hot-plug") << QByteArray(hpd) << QByteArray(hpd) << 0xFFFF
                                  << int(KTCAP_POST_RECONFIG_MODE_HPD);
        // Byte 2 is always sent as 0.
        QTest::newRow("byte 2 written as zero") << QByteArray(HandPayload(4).U16(0, 7).U8(2, 0x99).U8(3, 0))
                                                << QByteArray(HandPayload(4).U16(0, 7)) << 7 << 0;
    }
    void postReconfig()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, expected);
        DECODE_ROUND_TRIP(PostReconfig, post, payload, expected);
        QTEST(int(post.u16DelayMs), "delay");
        QTEST(int(post.u8Mode), "mode");
    }

    void notifyEnable_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<quint64>("mask");
        // The 64-bit mask is split into two 32-bit words after a leading byte: bits 0 to 31 at
        // offset 1, bits 32 to 63 at offset 5. The two words here join to 0x00FF01FF0003C07F.
        const HandPayload program = HandPayload(9).U32(1, 0x0003C07F).U32(5, 0x00FF01FF);
        QTest::newRow("the program's masks")
            << QByteArray(program) << QByteArray(program) << quint64(0x00FF01FF0003C07FULL);
        // The low word has its top bit set. If it were sign-extended while the halves are joined,
        // it would flood the high word and the result would not be 0x0000000180000001.
        QTest::newRow("byte 0 written as zero")
            << QByteArray(HandPayload(9).U8(0, 0xAA).U32(1, 0x80000001).U32(5, 0x1))
            << QByteArray(HandPayload(9).U32(1, 0x80000001).U32(5, 0x1)) << quint64(0x0000000180000001ULL);
    }
    void notifyEnable()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, expected);
        QFETCH(quint64, mask);
        DECODE_ROUND_TRIP(NotifyEnable, enable, payload, expected);
        QCOMPARE(quint64(enable.Mask()), mask);
        // Builds the report from the mask alone, as opposed to decoding it, so SetMask must split
        // the words the way Mask joins them and leave byte 0 at zero.
        NotifyEnable built;
        built.SetMask(mask);
        QCOMPARE(Encoded(built), expected);
    }

    void notifyStatus_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<quint64>("pending");
        // This report has no leading byte, so bit n is bit n % 8 of byte n / 8. Byte 0 with 0x20
        // is bit 5 and byte 4 with 0x01 is bit 32; in the next row byte 6 with 0x04 is bit 6 * 8 +
        // 2 = 50.
        QTest::newRow("video signal and the AVI InfoFrame")
            << QByteArray(HandPayload(8).U8(0, 0x20).U8(4, 0x01)) << quint64(0x0000000100000020ULL);
        QTest::newRow("a volume bit") << QByteArray(HandPayload(8).U8(6, 0x04)) << quint64(1ULL << 50);
        QTest::newRow("every bit") << QByteArray(HandPayload(8, 0xFF)) << ~quint64(0);
    }
    void notifyStatus()
    {
        QFETCH(QByteArray, payload);
        DECODE_ROUND_TRIP(NotifyStatus, status, payload, payload);
        QTEST(quint64(status.u64Pending), "pending");
    }

    void usbMaxSpeed_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("current");
        QTest::addColumn<uint>("offered");
        // Holds the seven bytes after the current mode. The lengths are given explicitly because a
        // QByteArray made from a plain literal would stop at the first zero. In the gap row \000
        // is a complete octal escape, so the 2 behind it is a character of its own.
        QTest::addColumn<QByteArray>("modes");
        // Modes are ASCII digits, not numbers: byte 0 is the current mode '1', and the remaining
        // text 01 offers two.
        QTest::newRow("USB 3.1 of two")
            << QByteArray(HandPayload(8).Text(0, "101")) << int('1') << 2u << QByteArray("01\0\0\0\0\0", 7);
        QTest::newRow("all seven bytes offered")
            << QByteArray(HandPayload(8).Text(0, "22222222")) << int('2') << 7u << QByteArray("2222222");
        // The count is of non-zero bytes, wherever they stand.
        QTest::newRow("a gap") << QByteArray(HandPayload(8).Text(0, "00").U8(3, '2')) << int('0') << 2u
                               << QByteArray("0\0002\0\0\0\0", 7);
        QTest::newRow("nothing offered") << QByteArray(HandPayload(8)) << 0 << 0u << QByteArray(7, '\0');
    }
    void usbMaxSpeed()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, modes);
        DECODE_ROUND_TRIP(UsbMaxSpeed, speed, payload, payload);
        QTEST(int(speed.u8Current), "current");
        QTEST(speed.OfferedCount(), "offered");
        // The mode array has no terminator when all seven bytes are used, so the length is passed
        // along.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(speed.ar8Modes), 7), modes);

        // Written, the mode alone and seven zero bytes.
        UsbMaxSpeed set;
        set.u8Current = KTCAP_USB_SPEED_MODE_USB32_20G;
        QCOMPARE(Encoded(set), QByteArray(HandPayload(8).U8(0, '2')));
    }

    void statusImageMode_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("mode");
        QTest::newRow("default") << QByteArray(HandPayload(1)) << int(KTCAP_STATUS_IMAGE_MODE_DEFAULT);
        QTest::newRow("black") << QByteArray(HandPayload(1).U8(0, 2)) << int(KTCAP_STATUS_IMAGE_MODE_BLACK);
        QTest::newRow("custom") << QByteArray(HandPayload(1).U8(0, 3)) << int(KTCAP_STATUS_IMAGE_MODE_CUSTOM);
    }
    void statusImageMode()
    {
        QFETCH(QByteArray, payload);
        DECODE_ROUND_TRIP(StatusImageMode, mode, payload, payload);
        QTEST(int(mode.u8Mode), "mode");
    }

    void deviceNameDecode_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("nameText");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::newRow("name form, custom") << QByteArray(HandPayload(32).U8(0, 2).Text(1, "Studio_A-1"))
                                           << true << true << int(KTCAP_DEVICE_NAME_CUSTOM) << "Studio_A-1";
        QTest::newRow("name form, serial mode keeps the text")
            << QByteArray(HandPayload(32).U8(0, 1).Text(1, "old")) << true << true
            << int(KTCAP_DEVICE_NAME_SERIAL_NUMBER) << "old";
        // A device that fills every byte after the mode: the name stops at 30 characters.
        QTest::newRow("unterminated name")
            << QByteArray(HandPayload(32, 'N').U8(0, 2)) << true << true << 2 << QString(30, 'N');
        QTest::newRow("mode form") << QByteArray(HandPayload(1).U8(0, 1)) << true << false << 1 << QString();
        QTest::newRow("empty") << QByteArray() << false << false << 0 << QString();
        QTest::newRow("two bytes") << QByteArray(HandPayload(2).U8(0, 1)) << false << false << 0 << QString();
        QTest::newRow("31 bytes") << QByteArray(HandPayload(31).U8(0, 1).Text(1, "x")) << false << false << 0
                                  << QString();
    }
    void deviceNameDecode()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, accepted);
        DeviceName name;
        // These values are set beforehand to expose what Decode touches. A refusal must leave them
        // alone, while the mode form must replace them too, turning bNameText off and emptying the
        // name.
        name.bNameText = true;
        name.u8Mode = 7;
        name.strName = "before";
        const Bytes in = ToBytes(payload);
        // An empty vector may return a null data pointer. Passing a valid one makes the length 0
        // the reason for the refusal.
        QCOMPARE(name.Decode(in.empty() ? reinterpret_cast<const uint8_t*>("") : in.data(), in.size()),
                 accepted);
        if (!accepted)
        {
            // Refused: every field as it was.
            QVERIFY(name.bNameText);
            QCOMPARE(int(name.u8Mode), 7);
            QCOMPARE(name.strName, std::string("before"));
            return;
        }
        QTEST(name.bNameText, "nameText");
        QTEST(int(name.u8Mode), "mode");
        QTEST(QString::fromStdString(name.strName), "name");
        // After decoding, Length must agree with the form received: 32 bytes with a name, 1 byte
        // with the mode alone.
        QCOMPARE(name.Length(), uint32_t(in.size()));
    }

    void deviceNameEncode_data()
    {
        QTest::addColumn<bool>("nameText");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("custom name") << true << 2 << "Cam01"
                                     << QByteArray(HandPayload(32).U8(0, 2).Text(1, "Cam01"));
        QTest::newRow("empty custom name") << true << 2 << "" << QByteArray(HandPayload(32).U8(0, 2));
        // At most 30 characters, and byte 31 stays the terminator.
        QTest::newRow("long name cut")
            << true << 2 << QString(40, 'L') << QByteArray(HandPayload(32).U8(0, 2).Fill(1, 30, 'L'));
        QTest::newRow("mode form ignores the name")
            << false << 1 << "ignored" << QByteArray(HandPayload(1).U8(0, 1));
    }
    void deviceNameEncode()
    {
        QFETCH(bool, nameText);
        QFETCH(int, mode);
        QFETCH(QString, name);
        QFETCH(QByteArray, expected);
        DeviceName dn;
        dn.bNameText = nameText;
        dn.u8Mode = uint8_t(mode);
        dn.strName = name.toStdString();
        // Length depends on bNameText and not on the text: an empty name still takes 32 bytes, and
        // a name set in the mode form still takes 1.
        QCOMPARE(dn.Length(), uint32_t(expected.size()));
        QCOMPARE(ToArray(dn.ToBytes()), expected);

        // Exactly the form's bytes, whatever room the buffer has.
        Bytes out(40, 0xEE);
        QVERIFY(dn.Encode(out.data(), out.size()));
        QCOMPARE(ToArray(Bytes(out.begin(), out.begin() + expected.size())), expected);
        // The 0xEE filling must remain behind the form, 8 bytes after the name form and 39 after
        // the mode form, so nothing is cleared beyond the end.
        QCOMPARE(ToArray(Bytes(out.begin() + expected.size(), out.end())),
                 QByteArray(40 - expected.size(), char(0xEE)));

        // A buffer shorter than the form is refused untouched.
        Bytes shorter(expected.size() - 1, 0xEE);
        // The name form gets 31 bytes here. For the mode form one byte less is nothing, so a null
        // pointer with size 0 is passed, and the check of the filling below holds trivially.
        QVERIFY(!dn.Encode(expected.size() > 1 ? shorter.data() : nullptr, shorter.size()));
        QVERIFY(std::all_of(shorter.begin(), shorter.end(), [](uint8_t b) { return b == 0xEE; }));

        // And it reads back as written (a name cut to 30 characters).
        DeviceName back;
        // Only the form's own bytes are passed, not the 40 of the buffer, because Decode tells the
        // forms apart by length.
        QVERIFY(back.Decode(out.data(), expected.size()));
        QCOMPARE(back.bNameText, nameText);
        QCOMPARE(int(back.u8Mode), mode);
        // Forty letters come back as thirty, and the text given with the mode form was never
        // written, so it reads back empty.
        QCOMPARE(QString::fromStdString(back.strName), nameText ? name.left(30) : QString());
    }
};

QTEST_MAIN(TestLayoutOptions)
#include "test_layout_options.moc"
