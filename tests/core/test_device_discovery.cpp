// Finding the family's interfaces and turning one into a device entry, against
// simulated devices behind the HID backend the program uses.
#include "core/devicediscovery.h"
#include "protocol/kt_firmware_header.h"
#include "protocol/kt_hid_reports.h"
#include "tests/support/simrig.h"

#include <QtTest>

namespace
{
QList<int> Lengths(const std::vector<SimFramegateDevice::FrameRecord>& frames)
{
    QList<int> out;
    for (const auto& frame : frames)
        out.append(int(frame.length));
    return out;
}
} // namespace

// Two steps are tested: EnumHidDevices probes interfaces and lists the matching ones, then
// CreateDeviceEntry opens one by path and reads its identity and flash header. Each test builds
// its own rig, so handle counts and transcripts start empty.
class TestDeviceDiscovery : public QObject
{
    Q_OBJECT
private slots:
    void noDeviceAndNoList()
    {
        SimRig rig;
        std::vector<HidDeviceRecord> records;
        QVERIFY(EnumHidDevices(*rig.Backend(), records));
        QVERIFY(records.empty());
        // An empty bus is a success with no records, while a failed enumeration returns false.
        // Callers need the return value to tell the two apart, since the list is empty both times.
        rig.FailEnumerations(1);
        QVERIFY(!EnumHidDevices(*rig.Backend(), records));
        QVERIFY(records.empty());
    }

    void acceptedProductIds_data()
    {
        QTest::addColumn<int>("usbProduct");
        QTest::addColumn<bool>("found");
        QTest::newRow("2") << 2 << false;
        QTest::newRow("3") << 3 << false;
        QTest::newRow("0x10") << 0x10 << true;
        QTest::newRow("0x20") << 0x20 << true;
        QTest::newRow("0x21") << 0x21 << false;
    }
    void acceptedProductIds()
    {
        QFETCH(int, usbProduct);
        QFETCH(bool, found);
        SimRig rig;
        SimModel model;
        QVERIFY(SimModel::FromName("H3", model));
        // The model is changed before it is added, so the simulated interface shows the new USB
        // product id from the first enumeration on.
        model.u16UsbProductId = uint16_t(usbProduct);
        auto sim = rig.Add(model, "SN-IDS");
        std::vector<HidDeviceRecord> records;
        QVERIFY(EnumHidDevices(*rig.Backend(), records));
        QCOMPARE(records.size(), size_t(found ? 1 : 0));
        if (found)
        {
            QCOMPARE(int(records[0].u16UsbProductId), usbProduct);
            QCOMPARE(records[0].strDevicePath, rig.Path(0));
            QCOMPARE(records[0].strSerialNumber, std::string("SN-IDS"));
            QCOMPARE(records[0].strParentInstanceId, rig.ParentId(0));
            QVERIFY(!records[0].strInstanceId.empty());
            // One probe reads the channel information as one 225-byte report.
            QCOMPARE(Lengths(sim->Transcript()), QList<int>{225});
        }
        else
        {
            // An unaccepted product id is enough to rule the interface out, so the device must not
            // be asked anything.
            QVERIFY(sim->Transcript().empty());
        }
    }

    void otherFamilyIsSkipped()
    {
        SimRig rig;
        SimModel model;
        QVERIFY(SimModel::FromName("S2", model));
        model.u16FamilyId = 0x0103; // low byte 3
        // The foreign device is added before the accepted one, which shows that the scan continues
        // after skipping an interface.
        rig.Add(model, "SN-FAMILY3");
        rig.Add("H4", "SN-FAMILY2");
        std::vector<HidDeviceRecord> records;
        QVERIFY(EnumHidDevices(*rig.Backend(), records));
        QCOMPARE(records.size(), size_t(1));
        QCOMPARE(records[0].strSerialNumber, std::string("SN-FAMILY2"));
        QCOMPARE(rig.OpenHandles(), 0); // every probe handle was let go
    }

    void failingProbeSkipsOnlyThatInterface()
    {
        SimRig rig;
        auto a = rig.Add("H3", "SN-A");
        rig.Add("S3", "SN-B");
        // Only the first device's probe fails. The enumeration still returns true, and the handle
        // opened for the failed probe must be closed like the others.
        a->FailNext(KTCAP_HID_CHANNEL_INFO, 1, HidError::GeneralFailure);
        std::vector<HidDeviceRecord> records;
        QVERIFY(EnumHidDevices(*rig.Backend(), records));
        QCOMPARE(records.size(), size_t(1));
        QCOMPARE(records[0].strSerialNumber, std::string("SN-B"));
        QCOMPARE(rig.OpenHandles(), 0);
    }

    void entryReadsIdentityFlashAndHeader()
    {
        SimRig rig;
        auto sim = rig.Add("H3", "SN-ENTRY");
        DeviceEntry entry;
        QVERIFY(CreateDeviceEntry(*rig.Backend(), rig.Path(0), rig.ParentId(0), entry));
        QVERIFY(entry.pDevice);
        QCOMPARE(entry.channelInfo.u16ProductId, sim->Model().u16ProductId);
        QCOMPARE(entry.channelInfo.strSerialNumber, std::string("SN-ENTRY"));
        QCOMPARE(entry.channelInfo.strProductName, sim->Model().strProductName);
        QCOMPARE(entry.flashInfo.u32HeaderAddress, sim->HeaderAddress());
        QCOMPARE(entry.flashInfo.u32EraseBlockSize, sim->EraseBlockSize());
        QCOMPARE(entry.u16LayoutId, sim->Model().u16LayoutId);
        QVERIFY(!entry.bFirmwareUpdated);

        // Open's version read, channel information, flash information, then the
        // 157-byte header as 64 + 64 + 29 bytes, each after its read address.
        const auto frames = sim->Transcript();
        // An address frame is the id plus 4 bytes. A data frame always has its full 263 bytes,
        // even for the last piece, of which only 29 bytes are needed.
        QCOMPARE(Lengths(frames), (QList<int>{225, 225, 29, 5, 263, 5, 263, 5, 263}));
        const uint32_t header = sim->HeaderAddress();
        for (int i = 0; i < 3; ++i)
        {
            // Three frames precede the header reads, and address and data alternate after them, so
            // the addresses sit at indexes 3, 5 and 7. They must point 0, 64 and 128 bytes into
            // the header.
            const auto& addr = frames[size_t(3 + 2 * i)];
            QCOMPARE(addr.id, KTCAP_HID_FLASH_READ_ADDR);
            FlashReadAddr at;
            // Decoding starts behind the id byte, which the transcript keeps at the front of each
            // frame.
            QVERIFY(at.Decode(addr.bytes.data() + 1, addr.bytes.size() - 1));
            QCOMPARE(at.u32Address, header + 64u * uint32_t(i));
        }
    }

    void layoutIdOnlyForTheRunningFirmware()
    {
        SimRig rig;
        auto sim = rig.Add("H3", "SN-LAYOUT");
        const uint32_t running = sim->Model().u32FirmwareVersion;
        // Only the byte at bits 16 to 23 is raised by one, wrapping within itself: 0x01020304
        // would become 0x01030304. The running version then no longer matches the firmware header
        // in flash.
        sim->SetFirmwareVersion((running & 0xFF00FFFF) | (((running >> 16) + 1) & 0xFF) << 16);
        DeviceEntry entry;
        QVERIFY(CreateDeviceEntry(*rig.Backend(), rig.Path(0), rig.ParentId(0), entry));
        // The mismatch is not an error. The entry is still created, with layout id 0 in place of
        // an id that belongs to other firmware.
        QCOMPARE(entry.u16LayoutId, uint16_t(0));
    }

    void failedStepsLeaveNothingOpen_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("skip"); // exchanges of that report that still succeed
        QTest::newRow("flash information") << int(KTCAP_HID_FLASH_INFO) << 0;
        QTest::newRow("first header read address") << int(KTCAP_HID_FLASH_READ_ADDR) << 0;
        // The header takes three data reads, so letting two succeed makes the final 29-byte piece
        // fail.
        QTest::newRow("last header data") << int(KTCAP_HID_FLASH_DATA) << 2;
    }
    void failedStepsLeaveNothingOpen()
    {
        QFETCH(int, report);
        QFETCH(int, skip);
        SimRig rig;
        rig.Add("S2", "SN-FAIL");
        DeviceEntry entry;
        // Failing at the first, a middle and the last exchange covers each stage at which the
        // device is already open and has to be released again.
        rig.FailAfter(uint8_t(report), uint32_t(skip), HidError::GeneralFailure);
        QVERIFY(!CreateDeviceEntry(*rig.Backend(), rig.Path(0), rig.ParentId(0), entry));
        // The caller must not be left with a device in a half-filled entry, and the backend must
        // not keep a handle either.
        QVERIFY(!entry.pDevice);
        QCOMPARE(rig.OpenHandles(), 0);
    }

    void vanishedBeforeTheEntry()
    {
        SimRig rig;
        rig.Add("H4", "SN-GONE");
        std::vector<HidDeviceRecord> records;
        QVERIFY(EnumHidDevices(*rig.Backend(), records));
        QCOMPARE(records.size(), size_t(1));
        // The record keeps its path after the device is gone, so creating the entry must fail on
        // the stale path rather than rely on the earlier enumeration.
        rig.Unplug(0);
        DeviceEntry entry;
        QVERIFY(!CreateDeviceEntry(*rig.Backend(), records[0].strDevicePath, records[0].strParentInstanceId,
                                   entry));
        QCOMPARE(rig.OpenHandles(), 0);
    }

    void garbageIdentityIsBounded()
    {
        SimRig rig;
        auto sim = rig.Add("H3", "SN-GARBAGE");
        // Without a terminating zero, a reader that looks for the end of the text would run into
        // the bytes that follow. The lengths below must stay within the field limits, and the odd
        // text does not make the entry or the enumeration fail.
        sim->SetUnterminatedStrings(true);
        DeviceEntry entry;
        QVERIFY(CreateDeviceEntry(*rig.Backend(), rig.Path(0), rig.ParentId(0), entry));
        QVERIFY(entry.channelInfo.strProductName.size() <= 64);
        QVERIFY(entry.channelInfo.strSerialNumber.size() <= 16);
        std::vector<HidDeviceRecord> records;
        QVERIFY(EnumHidDevices(*rig.Backend(), records));
        QCOMPARE(records.size(), size_t(1));
        QVERIFY(records[0].strSerialNumber.size() <= HidDeviceRecord::MAX_TEXT);
    }

    void readFlash()
    {
        SimRig rig;
        auto sim = rig.Add("H3", "SN-FLASH");
        std::vector<uint8_t> pattern(200);
        // Multiplying by 7 gives 200 different byte values even after wrapping at 256, so a piece
        // read from the wrong place or stored in the wrong order changes the result.
        for (size_t i = 0; i < pattern.size(); ++i)
            pattern[i] = uint8_t(i * 7 + 1);
        sim->WriteFlashBytes(0x1000, pattern);
        FramegateDevice device;
        QVERIFY(device.Open(*rig.Backend(), rig.Path(0), rig.ParentId(0)));
        sim->ClearTranscript();

        std::vector<uint8_t> out(200, 0);
        QVERIFY(ReadFlash(device, 0x1000, out.data(), 200));
        QCOMPARE(out, pattern);
        // 200 bytes are read as 64 + 64 + 64 + 8, which makes four pairs of address and data
        // frames.
        QCOMPARE(Lengths(sim->Transcript()), (QList<int>{5, 263, 5, 263, 5, 263, 5, 263}));

        sim->ClearTranscript();
        // A length of 0 succeeds but still causes one address and data exchange, so the call is
        // not free of traffic.
        QVERIFY(ReadFlash(device, 0x1000, out.data(), 0));
        QCOMPARE(Lengths(sim->Transcript()), (QList<int>{5, 263}));

        // The address write succeeds and the data read fails. The caller's buffer must then keep
        // its old content.
        sim->FailNext(KTCAP_HID_FLASH_DATA, 1, HidError::GeneralFailure);
        std::vector<uint8_t> untouched(64, 0xEE);
        QVERIFY(!ReadFlash(device, 0x1000, untouched.data(), 64));
        QVERIFY(std::all_of(untouched.begin(), untouched.end(), [](uint8_t b) { return b == 0xEE; }));
    }
};

QTEST_GUILESS_MAIN(TestDeviceDiscovery)
#include "test_device_discovery.moc"
