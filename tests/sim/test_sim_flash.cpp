// Flash of the simulated device through the flash reports: geometry, the factory header,
// erase, AND-writes, reads through the read address, the busy flag.
#include "simtestrig.h"

#include "protocol/kt_firmware_header.h"

#include <QtTest>

namespace
{
HidError Erase(IHidHandle& h, uint32_t addr, uint32_t len)
{
    Bytes p(8, 0);
    PutLE32(p.data(), 8, 0, addr);
    PutLE32(p.data(), 8, 4, len);
    return SetReport(h, KTCAP_HID_FLASH_ERASE, p);
}

HidError Write(IHidHandle& h, uint32_t addr, const Bytes& data)
{
    Bytes p(KTCAP_LEN_FLASH_DATA, 0);
    PutLE32(p.data(), p.size(), 0, addr);
    PutLE16(p.data(), p.size(), 4, uint16_t(data.size()));
    std::copy(data.begin(), data.end(), p.begin() + 6);
    return SetReport(h, KTCAP_HID_FLASH_DATA, p);
}

// Reads flash as the program does: read address, then 64 bytes of a data report.
bool Read(IHidHandle& h, uint32_t addr, size_t len, Bytes& out)
{
    out.clear();
    while (out.size() < len)
    {
        if (SetReport(h, KTCAP_HID_FLASH_READ_ADDR, Le32(uint32_t(addr + out.size()))) != HidError::None)
            return false;
        Bytes d;
        if (GetReport(h, KTCAP_HID_FLASH_DATA, KTCAP_LEN_FLASH_DATA, d) != HidError::None)
            return false;
        const size_t n = std::min<size_t>(64, len - out.size());
        out.insert(out.end(), d.begin() + 6, d.begin() + 6 + n);
    }
    return true;
}
} // namespace

class TestSimFlash : public QObject
{
    Q_OBJECT

private slots:
    void geometryAndFactoryHeader_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("H4") << "H4";
        QTest::newRow("H2-old") << "H2-old";
    }
    void geometryAndFactoryHeader()
    {
        QFETCH(QString, model);
        SimTestRig rig(model.toStdString());
        Bytes p;
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_FLASH_INFO, 28, p), HidError::None);
        FlashInfo fi;
        QVERIFY(fi.Decode(p.data(), p.size()));
        QCOMPARE(fi.u32EraseBlockSize, rig.dev->EraseBlockSize());
        QCOMPARE(fi.u32HeaderAddress, rig.dev->HeaderAddress());
        QVERIFY(fi.u32HeaderAddress + 4096 + 605 <= rig.dev->FlashSize());

        rig.dev->ClearTranscript();
        Bytes raw;
        QVERIFY(Read(*rig.handle, fi.u32HeaderAddress, KT_FIRMWARE_HEADER_SIZE, raw));
        // 157 bytes come as 64 + 64 + 29, each after its read address.
        const auto t = rig.dev->Transcript();
        QCOMPARE(t.size(), size_t(6));
        QCOMPARE(t[0].id, KTCAP_HID_FLASH_READ_ADDR);
        QCOMPARE(t[5].id, KTCAP_HID_FLASH_DATA);
        QCOMPARE(U32At(Bytes(t[4].bytes.begin() + 1, t[4].bytes.end()), 0), fi.u32HeaderAddress + 128);

        FirmwareImageHeader h;
        QVERIFY(h.Decode(raw.data(), raw.size()));
        QVERIFY(h.HasMagic());
        QVERIFY(h.IsConsistent());
        const uint32_t fw = rig.dev->Model().u32FirmwareVersion;
        QCOMPARE(uint32_t(h.u16MajorVersion), fw >> 24);
        QCOMPARE(uint32_t(h.u16MinorVersion), (fw >> 16) & 0xFF);
        QCOMPARE(h.u16ProductId, rig.dev->Model().u16ProductId);
        QCOMPARE(h.u16LayoutId, rig.dev->Model().u16LayoutId);
        const Bytes full = rig.dev->ReadFlashBytes(fi.u32HeaderAddress, h.u16HeaderLength);
        QCOMPARE(KtByteSum(full.data(), full.size(), 8, full.size()), h.u32HeaderSum);
    }

    void eraseWriteReadAndBusy()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        const uint32_t addr = 0x10000;
        rig.dev->WriteFlashBytes(addr, Bytes(300, 0x00));

        // A write over unerased flash ANDs: the zeros stay, so a verify would fail.
        Bytes data(256);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i);
        QCOMPARE(Write(h, addr, data), HidError::None);
        QVERIFY(WaitReady(h));
        Bytes back;
        QVERIFY(Read(h, addr, 256, back));
        QCOMPARE(back, Bytes(256, 0));

        QCOMPARE(Erase(h, addr, 4096), HidError::None);
        // Busy for the next reads; erase, write and data reads are refused meanwhile.
        QCOMPARE(Write(h, addr, data), HidError::GeneralFailure);
        Bytes d;
        QCOMPARE(GetReport(h, KTCAP_HID_FLASH_DATA, KTCAP_LEN_FLASH_DATA, d), HidError::GeneralFailure);
        Bytes b;
        QCOMPARE(GetReport(h, KTCAP_HID_FLASH_BUSY, 1, b), HidError::None);
        QVERIFY(b[0] != 0);
        QVERIFY(WaitReady(h));
        QCOMPARE(rig.dev->ReadFlashBytes(addr, 4096), Bytes(4096, 0xFF));
        QCOMPARE(rig.dev->ReadFlashBytes(addr + 4096, 1), Bytes{0xFF}); // nothing written there before

        QCOMPARE(Write(h, addr, data), HidError::None);
        QVERIFY(WaitReady(h));
        QVERIFY(Read(h, addr, 256, back));
        QCOMPARE(back, data);

        // A short write changes only its length; the zero padding is not written.
        QCOMPARE(Write(h, addr + 256, Bytes(100, 0x5A)), HidError::None);
        QVERIFY(WaitReady(h));
        QCOMPARE(rig.dev->ReadFlashBytes(addr + 356, 1), Bytes{0xFF});
        QCOMPARE(rig.dev->ReadFlashBytes(addr + 355, 1), Bytes{0x5A});

        rig.dev->CorruptFlash(addr + 10, 0x01);
        QVERIFY(Read(h, addr, 64, back));
        QCOMPARE(int(back[10]), 11);
    }

    void refusedFlashRequests()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        const uint32_t size = rig.dev->FlashSize();
        QCOMPARE(Erase(h, 0, rig.dev->EraseBlockSize() + 1), HidError::GeneralFailure);
        QCOMPARE(Erase(h, size - 100, 200), HidError::GeneralFailure);
        QCOMPARE(Write(h, size - 10, Bytes(20, 1)), HidError::GeneralFailure);
        Bytes p(KTCAP_LEN_FLASH_DATA, 0);
        PutLE16(p.data(), p.size(), 4, 257); // more than a data report holds
        QCOMPARE(SetReport(h, KTCAP_HID_FLASH_DATA, p), HidError::GeneralFailure);
        QCOMPARE(SetReport(h, KTCAP_HID_FLASH_READ_ADDR, Le32(size)), HidError::GeneralFailure);
    }

    void stayBusyAndBusyCount()
    {
        SimTestRig rig("S4");
        IHidHandle& h = *rig.handle;
        rig.dev->SetBusyReads(5);
        QCOMPARE(Erase(h, 0, 16), HidError::None);
        int busyReads = 0;
        Bytes b;
        while (GetReport(h, KTCAP_HID_FLASH_BUSY, 1, b) == HidError::None && b[0] != 0 && busyReads < 100)
            ++busyReads;
        QCOMPARE(busyReads, 5);

        rig.dev->SetStayBusy(true);
        QVERIFY(!WaitReady(h, 20));
        QCOMPARE(Erase(h, 0, 16), HidError::GeneralFailure);
        rig.dev->SetStayBusy(false);
        QVERIFY(WaitReady(h));
    }
};

QTEST_GUILESS_MAIN(TestSimFlash)
#include "test_sim_flash.moc"
