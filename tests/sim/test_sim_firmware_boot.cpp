// What a simulated device runs after a firmware write: the version of a header copy the
// host wrote, from its next boot, when the copy and its sections check out against the
// flash; a write cut off before its header, a spoiled section or a header for another
// product leave it on the firmware it ran. With the demo on, it restarts by itself.
#include "tests/sim/simtestrig.h"

#include "protocol/kt_firmware_header.h"
#include "protocol/kt_report_flash.h"
#include "sim/simfirmwareboot.h"

#include <QtTest>

namespace
{
// Plays the host side of an upgrade against a simulated device and checks which version the device
// then reports. The tests erase a block, send section data through Write, then erase and write the
// header copy that HeaderFor built for the data as it was meant to arrive. A spoiled byte is put
// in only on the way to the flash, so header and flash disagree. RunningVersion reads the outcome,
// and after a restart it needs a newly opened handle.
HidError Erase(IHidHandle& h, uint32_t u32Address, uint32_t u32Length)
{
    FlashErase erase;
    erase.u32Address = u32Address;
    erase.u32Length = u32Length;
    Bytes payload(KTCAP_LEN_FLASH_ERASE, 0);
    erase.Encode(payload.data(), payload.size());
    return SetReport(h, KTCAP_HID_FLASH_ERASE, payload);
}

// Cuts the data into pieces of at most DATA_LEN bytes, each sent with its own address, and stops
// at the first refusal, leaving the earlier pieces in the flash. It does not poll the busy flag
// between reports, so the device's busy reads must be set to 0 first. Empty data sends nothing and
// counts as success.
bool Write(IHidHandle& h, uint32_t u32Address, const Bytes& bytes)
{
    for (size_t nDone = 0; nDone < bytes.size();)
    {
        FlashData data;
        data.u32Address = uint32_t(u32Address + nDone);
        data.u16Length = uint16_t(std::min(bytes.size() - nDone, FlashData::DATA_LEN));
        std::copy(bytes.begin() + long(nDone), bytes.begin() + long(nDone + data.u16Length), data.abyData);
        Bytes payload(KTCAP_LEN_FLASH_DATA, 0);
        data.Encode(payload.data(), payload.size());
        if (SetReport(h, KTCAP_HID_FLASH_DATA, payload) != HidError::None)
            return false;
        nDone += data.u16Length;
    }
    return true;
}

// Gives 0 when the report fails or does not decode, so a lost read cannot pass for the new
// version.
uint32_t RunningVersion(IHidHandle& h)
{
    Bytes bytes;
    ChannelInfo info;
    if (GetReport(h, KTCAP_HID_CHANNEL_INFO, KTCAP_LEN_CHANNEL_INFO, bytes) != HidError::None ||
        !info.Decode(bytes.data(), bytes.size()))
        return 0;
    return info.u32FirmwareVersion;
}

// A header copy with one upgrade section of data, sums right.
Bytes HeaderFor(const SimModel& model, const Bytes& data, uint16_t u16ProductId)
{
    // Room for the fixed header and exactly one section entry; the header length and section count
    // set below must agree with it.
    Bytes head(KtFirmwareHeaderLength(1), 0);
    FirmwareImageHeader h;
    h.u32Magic = KT_FIRMWARE_MAGIC;
    h.u16LayoutId = model.u16LayoutId;
    h.u16HeaderLength = uint16_t(head.size());
    h.u16ProductId = u16ProductId;
    h.chHardwareVersion = model.chHardwareVersion;
    h.u8FirmwareId = model.u8FirmwareId;
    h.u16MajorVersion = 3;
    h.u16MinorVersion = 9;
    h.u8SectionCount = 1;
    h.Encode(head.data(), head.size());
    FirmwareImageSection s;
    s.SetName("Upgrade.App");
    // Must stay the address both tests erase and write, or the section sum would be checked
    // against other bytes.
    s.u32Address = 0x100000;
    s.u32Size = uint32_t(data.size());
    s.u32DataSum = KtByteSum(data.data(), data.size(), 0, data.size());
    s.Encode(head.data() + KT_FIRMWARE_HEADER_SIZE, KT_FIRMWARE_SECTION_SIZE);
    // The sum covers the section entry as well, so it is taken once both parts are encoded. The
    // header is then encoded a second time to carry it.
    h.u32HeaderSum = KtByteSum(head.data(), head.size(), KT_FIRMWARE_HEADER_SUM_FROM, head.size());
    h.Encode(head.data(), head.size());
    return head;
}
} // namespace

class TestSimFirmwareBoot : public QObject
{
    Q_OBJECT
private slots:
    // Each failing row changes one thing only, so a check the device leaves out shows up under its
    // own row.
    void bootVersion_data()
    {
        QTest::addColumn<bool>("writeHeader");
        QTest::addColumn<bool>("spoilSection");
        QTest::addColumn<bool>("otherProduct");
        QTest::addColumn<bool>("runsNew");
        QTest::newRow("whole write") << true << false << false << true;
        QTest::newRow("cut off before the header") << false << false << false << false;
        QTest::newRow("a section byte wrong") << true << true << false << false;
        QTest::newRow("header for another product") << true << false << true << false;
    }
    void bootVersion()
    {
        QFETCH(bool, writeHeader);
        QFETCH(bool, spoilSection);
        QFETCH(bool, otherProduct);
        QFETCH(bool, runsNew);
        SimTestRig rig("H4");
        QVERIFY(rig.handle);
        // With busy reads left on, the write right after an erase would be refused.
        rig.dev->SetBusyReads(0);
        const SimModel& model = rig.dev->Model();
        const uint32_t u32Before = RunningVersion(*rig.handle);
        Bytes data(700);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 7 + 1);
        // Flipping the lowest bit gives an id that differs from the model's. HeaderFor sums after
        // the id is set, so the id is all that is wrong.
        const Bytes head = HeaderFor(model, data, uint16_t(model.u16ProductId ^ (otherProduct ? 1 : 0)));
        const uint32_t u32Copy = model.u32HeaderAddress + SimFirmwareBoot::kUpgradeHeaderOffset;

        // Writes can only clear bits, so the block must read 0xFF first; 4096 bytes cover the 700
        // of data.
        QCOMPARE(Erase(*rig.handle, 0x100000, 4096), HidError::None);
        Bytes written = data;
        // Byte 10 is 10 * 7 + 1 = 71 (0x47) and becomes 0x07, which makes the byte sum 64 too
        // small.
        if (spoilSection)
            written[10] ^= 0x40;
        QVERIFY(Write(*rig.handle, 0x100000, written));
        QCOMPARE(Erase(*rig.handle, u32Copy, uint32_t(head.size())), HidError::None);
        if (writeHeader)
            QVERIFY(Write(*rig.handle, u32Copy, head));
        // Nothing changes before the next boot.
        QCOMPARE(RunningVersion(*rig.handle), u32Before);

        rig.dev->PowerDown();
        rig.dev->PowerUp();
        rig.handle = rig.OpenFirst();
        QVERIFY(rig.handle);
        // Version 3.9 from HeaderFor is reported with the major number in the top byte and the
        // minor in the next: 0x03090000.
        QCOMPARE(RunningVersion(*rig.handle), runsNew ? 0x03090000u : u32Before);
        // A later boot without a new write keeps what it runs.
        rig.dev->PowerDown();
        rig.dev->PowerUp();
        rig.handle = rig.OpenFirst();
        QCOMPARE(RunningVersion(*rig.handle), runsNew ? 0x03090000u : u32Before);
    }

    void demoRestartsAfterTheWrite()
    {
        SimTestRig rig("H4");
        rig.dev->SetBusyReads(0);
        rig.dev->SetDemoScript(true);
        const SimModel& model = rig.dev->Model();
        Bytes data(300, 0x5A);
        const Bytes head = HeaderFor(model, data, model.u16ProductId);
        const uint32_t u32Copy = model.u32HeaderAddress + SimFirmwareBoot::kUpgradeHeaderOffset;
        QCOMPARE(Erase(*rig.handle, 0x100000, 4096), HidError::None);
        QVERIFY(Write(*rig.handle, 0x100000, data));
        // Without a header written the device stays.
        rig.clock->AdvanceMs(SimFirmwareBoot::kRestartAfterMs * 2);
        QVERIFY(rig.dev->IsPresent());
        // Taken before the header is written, so a changed count later proves a real boot.
        const uint32_t u32Boot = rig.dev->BootCount();
        QCOMPARE(Erase(*rig.handle, u32Copy, uint32_t(head.size())), HidError::None);
        QVERIFY(Write(*rig.handle, u32Copy, head));
        // Each flash exchange after the header puts the restart off.
        rig.clock->AdvanceMs(SimFirmwareBoot::kRestartAfterMs - 100);
        // The flag's value does not matter here; the read itself is the exchange that starts the
        // wait again.
        Bytes busy;
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_FLASH_BUSY, KTCAP_LEN_FLASH_BUSY, busy), HidError::None);
        // Now kRestartAfterMs + 100 since the header but only 200 since the busy read, so the
        // device must still be there. The next full wait takes it past the limit.
        rig.clock->AdvanceMs(200);
        QVERIFY(rig.dev->IsPresent());
        rig.clock->AdvanceMs(SimFirmwareBoot::kRestartAfterMs);
        QVERIFY(!rig.dev->IsPresent());
        // No PowerUp is called: the device has to come back by itself within this time.
        rig.clock->AdvanceMs(5000);
        QVERIFY(rig.dev->IsPresent());
        QVERIFY(rig.dev->BootCount() != u32Boot);
        rig.handle = rig.OpenFirst();
        QVERIFY(rig.handle);
        QCOMPARE(RunningVersion(*rig.handle), 0x03090000u);
    }
};

QTEST_GUILESS_MAIN(TestSimFirmwareBoot)
#include "test_sim_firmware_boot.moc"
