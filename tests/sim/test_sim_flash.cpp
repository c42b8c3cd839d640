// Flash of the simulated device through the flash reports: geometry, the factory header,
// erase, AND-writes, reads through the read address, the busy flag, the memory a flash
// costs; and the no-signal picture upload the device keeps.
#include "tests/sim/simtestrig.h"

#include "protocol/kt_firmware_header.h"
#include "protocol/kt_report_flash.h"
#include "sim/simflasharea.h"
#include "sim/simflashmemory.h"
#include "sim/simlayout.h"

#include <QtTest>

namespace
{
HidError Erase(IHidHandle& h, uint32_t addr, uint32_t len)
{
    FlashErase erase;
    erase.u32Address = addr;
    erase.u32Length = len;
    return SetReport(h, KTCAP_HID_FLASH_ERASE, SimEncoded(erase, KTCAP_LEN_FLASH_ERASE));
}

HidError Write(IHidHandle& h, uint32_t addr, const Bytes& data)
{
    FlashData write;
    if (!write.SetWrite(addr, data.data(), data.size()))
        return HidError::Other;
    return SetReport(h, KTCAP_HID_FLASH_DATA, SimEncoded(write, KTCAP_LEN_FLASH_DATA));
}

HidError ReadAddress(IHidHandle& h, uint32_t addr)
{
    FlashReadAddr read;
    read.u32Address = addr;
    return SetReport(h, KTCAP_HID_FLASH_READ_ADDR, SimEncoded(read, KTCAP_LEN_FLASH_READ_ADDR));
}

bool ReadBusy(IHidHandle& h, bool& busy)
{
    Bytes b;
    FlashBusy flag;
    if (GetReport(h, KTCAP_HID_FLASH_BUSY, KTCAP_LEN_FLASH_BUSY, b) != HidError::None ||
        !flag.Decode(b.data(), b.size()))
        return false;
    busy = flag.IsBusy();
    return true;
}

// Sends an encoded picture as the program does: pieces of 512 bytes, each after its address.
bool Upload(IHidHandle& h, const Bytes& stream)
{
    for (size_t off = 0; off < stream.size(); off += KTCAP_STATUS_IMAGE_CHUNK_MAX)
    {
        const size_t n = std::min<size_t>(KTCAP_STATUS_IMAGE_CHUNK_MAX, stream.size() - off);
        StatusImageAddr addr;
        addr.u32Offset = uint32_t(off);
        addr.u32Length = uint32_t(n);
        StatusImageData chunk;
        if (!chunk.SetChunk(stream.data() + off, n) ||
            SetReport(h, KTCAP_HID_STATUS_IMAGE_ADDR, SimEncoded(addr, KTCAP_LEN_STATUS_IMAGE_ADDR)) !=
                HidError::None ||
            SetReport(h, KTCAP_HID_STATUS_IMAGE_DATA, SimEncoded(chunk, KTCAP_LEN_STATUS_IMAGE_DATA)) !=
                HidError::None)
            return false;
    }
    return true;
}

// A picture stream of runs (length, red, green, blue) and the pixels it stands for.
struct Picture
{
    Bytes stream;
    Bytes rgb;
    void Add(uint16_t u16Run, uint8_t r, uint8_t g, uint8_t b)
    {
        StatusImageRun run;
        run.u16RunLength = u16Run;
        run.u8Red = r;
        run.u8Green = g;
        run.u8Blue = b;
        Bytes rec(StatusImageRun::SIZE, 0);
        run.Encode(rec.data(), rec.size());
        stream.insert(stream.end(), rec.begin(), rec.end());
        for (uint16_t i = 0; i < u16Run; ++i)
            rgb.insert(rgb.end(), {r, g, b});
    }
};

// Reads flash as the program does: read address, then 64 bytes of a data report.
bool Read(IHidHandle& h, uint32_t addr, size_t len, Bytes& out)
{
    out.clear();
    while (out.size() < len)
    {
        if (ReadAddress(h, uint32_t(addr + out.size())) != HidError::None)
            return false;
        Bytes d;
        FlashData data;
        if (GetReport(h, KTCAP_HID_FLASH_DATA, KTCAP_LEN_FLASH_DATA, d) != HidError::None ||
            !data.Decode(d.data(), d.size()))
            return false;
        const size_t n = std::min<size_t>(KTCAP_FLASH_READ_CHUNK, len - out.size());
        out.insert(out.end(), data.abyData, data.abyData + n);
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
        FlashReadAddr third;
        QVERIFY(third.Decode(t[4].bytes.data() + 1, t[4].bytes.size() - 1));
        QCOMPARE(third.u32Address, fi.u32HeaderAddress + 128);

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
        bool busy = false;
        QVERIFY(ReadBusy(h, busy));
        QVERIFY(busy);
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
        FlashData tooLong;
        tooLong.u16Length = 257; // more than a data report holds
        QCOMPARE(SetReport(h, KTCAP_HID_FLASH_DATA, SimEncoded(tooLong, KTCAP_LEN_FLASH_DATA)),
                 HidError::GeneralFailure);
        QCOMPARE(ReadAddress(h, size), HidError::GeneralFailure);
    }

    void stayBusyAndBusyCount()
    {
        SimTestRig rig("S4");
        IHidHandle& h = *rig.handle;
        rig.dev->SetBusyReads(5);
        QCOMPARE(Erase(h, 0, 16), HidError::None);
        int busyReads = 0;
        bool busy = false;
        while (ReadBusy(h, busy) && busy && busyReads < 100)
            ++busyReads;
        QCOMPARE(busyReads, 5);

        rig.dev->SetStayBusy(true);
        QVERIFY(!WaitReady(h, 20));
        QCOMPARE(Erase(h, 0, 16), HidError::GeneralFailure);
        rig.dev->SetStayBusy(false);
        QVERIFY(WaitReady(h));
    }

    // A device keeps in memory only the flash pages that hold data: at start the two
    // header copies, whatever the size of its flash.
    void flashCostsOnlyThePagesInUse()
    {
        SimModel model;
        QVERIFY(SimModel::FromName("H4", model));
        SimDeviceState state(model, "SN-PAGES", nullptr);
        SimFaults faults;
        SimFlashArea area(state, faults);
        QCOMPARE(area.FlashSize(), model.u32FlashSize);
        QVERIFY(model.u32FlashSize >= 2u * 1024 * 1024);
        const size_t atStart = area.FlashPagesInUse();
        QVERIFY(atStart <= 2);

        // A write takes a page; its erase gives it back.
        const uint32_t addr = 0x40000;
        FlashData write;
        const Bytes data(256, 0x3C);
        QVERIFY(write.SetWrite(addr, data.data(), data.size()));
        const Bytes p = SimEncoded(write, KTCAP_LEN_FLASH_DATA);
        QCOMPARE(area.Set(KTCAP_HID_FLASH_DATA, p.data(), p.size()), HidError::None);
        QCOMPARE(area.FlashPagesInUse(), atStart + 1);
        QCOMPARE(area.ReadFlashBytes(addr, 256), data);
        QCOMPARE(area.ReadFlashBytes(addr + 256, 4), Bytes(4, 0xFF));
        area.OnBoot(); // the write's busy reads are over
        FlashErase erase;
        erase.u32Address = addr;
        erase.u32Length = model.u32EraseBlockSize;
        const Bytes e = SimEncoded(erase, KTCAP_LEN_FLASH_ERASE);
        QCOMPARE(area.Set(KTCAP_HID_FLASH_ERASE, e.data(), e.size()), HidError::None);
        QCOMPARE(area.FlashPagesInUse(), atStart);
        QCOMPARE(area.ReadFlashBytes(addr, 256), Bytes(256, 0xFF));
    }

    // The flash memory itself: unwritten bytes read 0xFF, writes AND, ranges are cut at
    // the end, pages that become blank are let go.
    void flashMemoryPieces()
    {
        SimFlashMemory flash(3 * SimFlashMemory::PAGE_SIZE + 100);
        QCOMPARE(flash.Read(0, 8), Bytes(8, 0xFF));
        QCOMPARE(flash.AllocatedPages(), size_t(0));
        // A range over a page boundary.
        const uint32_t edge = SimFlashMemory::PAGE_SIZE - 2;
        const Bytes four{0x0F, 0xF0, 0x33, 0xCC};
        flash.AndIn(edge, four.data(), four.size());
        QCOMPARE(flash.Read(edge, 4), four);
        QCOMPARE(flash.AllocatedPages(), size_t(2));
        const Bytes ones{0xFF, 0x0F, 0x3C, 0x00};
        flash.AndIn(edge, ones.data(), ones.size());
        QCOMPARE(flash.Read(edge, 4), (Bytes{0x0F, 0x00, 0x30, 0x00}));
        // Cut at the end of the flash.
        const uint32_t last = flash.Size() - 2;
        flash.Store(last, four.data(), four.size());
        QCOMPARE(flash.Read(last, 10), (Bytes{0x0F, 0xF0}));
        QVERIFY(flash.Read(flash.Size(), 1).empty());
        QVERIFY(!flash.Contains(last, 3));
        QVERIFY(flash.Contains(last, 2));
        flash.Erase(0, flash.Size());
        QCOMPARE(flash.AllocatedPages(), size_t(0));
        QCOMPARE(flash.Read(edge, 4), Bytes(4, 0xFF));
        flash.Xor(5, 0x01);
        QCOMPARE(flash.Read(5, 1), Bytes{0xFE});
        flash.Xor(5, 0x01);
        QCOMPARE(flash.AllocatedPages(), size_t(0));
    }

    // The device keeps the picture of the last upload, so a test can expand it again.
    void pictureUploadIsKept()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        Picture first;
        for (int i = 0; i < 150; ++i) // 750 bytes: a piece of 512 and one of 238
            first.Add(uint16_t(100 + i), uint8_t(i), uint8_t(255 - i), uint8_t(i * 3));
        first.Add(65535, 16, 32, 48);
        QVERIFY(Upload(h, first.stream));
        QCOMPARE(rig.dev->StatusImage(), first.stream);
        Bytes rgb;
        QVERIFY(KtDecodeStatusImage(rig.dev->StatusImage().data(), rig.dev->StatusImage().size(), rgb));
        QCOMPARE(rgb, first.rgb);

        // A new, shorter picture replaces the old one whole.
        Picture second;
        second.Add(7, 1, 2, 3);
        second.Add(1, 1, 2, 4);
        QVERIFY(Upload(h, second.stream));
        QCOMPARE(rig.dev->StatusImage(), second.stream);
        QVERIFY(KtDecodeStatusImage(rig.dev->StatusImage().data(), rig.dev->StatusImage().size(), rgb));
        QCOMPARE(rgb, second.rgb);
    }

    void pictureChunksRefused()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        StatusImageAddr addr;
        addr.u32Length = KTCAP_STATUS_IMAGE_CHUNK_MAX + 1;
        QCOMPARE(SetReport(h, KTCAP_HID_STATUS_IMAGE_ADDR, SimEncoded(addr, KTCAP_LEN_STATUS_IMAGE_ADDR)),
                 HidError::GeneralFailure);
        const Bytes chunk(KTCAP_LEN_STATUS_IMAGE_DATA, 0x11);
        QCOMPARE(SetReport(h, KTCAP_HID_STATUS_IMAGE_DATA, chunk), HidError::GeneralFailure);
        // One address serves one chunk.
        addr.u32Length = 16;
        QCOMPARE(SetReport(h, KTCAP_HID_STATUS_IMAGE_ADDR, SimEncoded(addr, KTCAP_LEN_STATUS_IMAGE_ADDR)),
                 HidError::None);
        QCOMPARE(SetReport(h, KTCAP_HID_STATUS_IMAGE_DATA, chunk), HidError::None);
        QCOMPARE(SetReport(h, KTCAP_HID_STATUS_IMAGE_DATA, chunk), HidError::GeneralFailure);
        QCOMPARE(rig.dev->StatusImage(), Bytes(16, 0x11));
    }
};

QTEST_GUILESS_MAIN(TestSimFlash)
#include "test_sim_flash.moc"
