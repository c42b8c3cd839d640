// The firmware flash routine against a simulated device behind SimHidBackend:
// what is erased, written and read back, in which pieces, the attempts, the
// images it refuses, the busy-wait deadline and a device unplugged at every
// single exchange of a flash write.

#include "core/cflashroutine.h"
#include "tests/support/flashrig.h"
#include "protocol/kt_report_flash.h"

#include <QtTest>
#include <thread>

namespace
{
// The upgrade copy of the header lies one 4096-byte erase block above, at 0x1F1000. A factory
// update writes the lower copy, an ordinary update the upper one.
constexpr uint32_t kHeaderAddress = 0x1F0000; // where the H4 preset keeps its factory header

// The frames of one id and direction in the device's transcript.
std::vector<SimFramegateDevice::FrameRecord> Frames(const SimFramegateDevice& sim, uint8_t u8Id, bool bGet)
{
    // KTCAP_HID_FLASH_DATA travels both ways, as a write of data and as a read-back, so callers
    // have to say which direction they mean.
    std::vector<SimFramegateDevice::FrameRecord> out;
    for (const auto& frame : sim.Transcript())
        if (frame.id == u8Id && (frame.direction == SimFramegateDevice::Direction::Get) == bGet)
            out.push_back(frame);
    return out;
}

// The payload of a frame the device was sent (frame bytes: id, then the payload), decoded;
// all zero when the frame is too short for the layout.
template <typename Layout> Layout Sent(const SimFramegateDevice::FrameRecord& frame)
{
    Layout layout;
    if (frame.bytes.size() > 1)
        layout.Decode(frame.bytes.data() + 1, frame.bytes.size() - 1);
    return layout;
}

// (address, length) of every erase the device was sent.
std::vector<std::pair<uint32_t, uint32_t>> Erases(const SimFramegateDevice& sim)
{
    // Erases the device refused are listed too, since the transcript holds what was sent; an erase
    // the hook withholds is not.
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& frame : Frames(sim, KTCAP_HID_FLASH_ERASE, false))
    {
        const FlashErase erase = Sent<FlashErase>(frame);
        out.emplace_back(erase.u32Address, erase.u32Length);
    }
    return out;
}

// An attempt starts by erasing the header copy it will write, in one piece, so the erases at that
// address count the attempts. Give the address of the copy in use, kHeaderAddress + 4096 for an
// ordinary update.
size_t Attempts(const SimFramegateDevice& sim, uint32_t u32Base)
{
    size_t n = 0;
    for (const auto& erase : Erases(sim))
        n += erase.first == u32Base;
    return n;
}

std::vector<uint8_t> Bytes(const std::vector<uint8_t>& v, size_t nFrom, size_t nCount)
{
    return std::vector<uint8_t>(v.begin() + nFrom, v.begin() + nFrom + nCount);
}

// An ordinary update takes the Upgrade sections, a factory update the Factory one. Upgrade.CLR is
// only erased and checked for blank. The image's data blocks follow this order, so data[0] is
// Upgrade.App and data[1] Factory.App.
const std::vector<SectionSpec> kImage = {
    {"Upgrade.App", 0x100000, 600},
    {"Factory.App", 0x000000, 300},
    {"Upgrade.CLR", 0x110000, 1000},
};

// Starts with values that no test expects, so a field left unset cannot pass for a good result.
struct RunResult
{
    int nFinal = -1;
    int nResult = -1;
    int nPercent = -1;
    bool bUpgradingAfter = true;
};

// Runs one upgrade for tests that need only its end. The atomics live here because the routine
// updates them while it works; the flag is read after Upgrade returns, when it must be clear
// again.
RunResult Run(FlashRig& rig, const TestImage& image, bool bFactory,
              const CFlashRoutine::Options& options = CFlashRoutine::Options())
{
    std::atomic<bool> bUpgrading{false};
    std::atomic<int> nResult{RESULT_IDLE};
    std::atomic<int> nPercent{0};
    CFlashRoutine routine(bUpgrading, options);
    RunResult r;
    r.nFinal = routine.Upgrade(rig.entry, image.header, image.data, nResult, nPercent, bFactory);
    r.nResult = nResult.load();
    r.nPercent = nPercent.load();
    r.bUpgradingAfter = bUpgrading.load();
    return r;
}
} // namespace

// Lets a test data column carry the section list through QFETCH.
Q_DECLARE_METATYPE(std::vector<SectionSpec>)

class TestFlashRoutine : public QObject
{
    Q_OBJECT

private slots:
    void percentNeverOverflows_data();
    void percentNeverOverflows();
    void flashesTheSelectedSections_data();
    void flashesTheSelectedSections();
    void writesAndErasesInPieces();
    void attempts_data();
    void attempts();
    void refusesImagesThatDoNotFit_data();
    void refusesImagesThatDoNotFit();
    void busyWaitEndsAtItsDeadline();
    void unplugAtEveryExchange();
    void runsOnTheWriteThreadBesideStatusPolling();
};

void TestFlashRoutine::percentNeverOverflows_data()
{
    QTest::addColumn<quint64>("done");
    QTest::addColumn<quint64>("total");
    QTest::addColumn<int>("percent");
    QTest::newRow("start") << quint64(0) << quint64(613) << 0;
    // 199 * 100 / 200 is 99.5, cut to 99, so 100 does not show before all is done.
    QTest::newRow("truncates") << quint64(199) << quint64(200) << 99;
    QTest::newRow("end") << quint64(613) << quint64(613) << 100;
    // 50000000 * 100 is 5000000000, above the 32-bit limit of 4294967295.
    QTest::newRow("50 MB of 100 MB") << quint64(50000000) << quint64(100000000) << 50;
    QTest::newRow("beyond 32 bits") << (quint64(3) << 32) << (quint64(4) << 32) << 75;
    // With a total of zero the answer is 0, not a division by zero.
    QTest::newRow("empty") << quint64(0) << quint64(0) << 0;
    // Capped: 700 of 613 would come to 114.
    QTest::newRow("done beyond total") << quint64(700) << quint64(613) << 100;
}

void TestFlashRoutine::percentNeverOverflows()
{
    QFETCH(quint64, done);
    QFETCH(quint64, total);
    QFETCH(int, percent);
    QCOMPARE(CFlashRoutine::Percent(done, total), percent);
}

void TestFlashRoutine::flashesTheSelectedSections_data()
{
    QTest::addColumn<bool>("factory");
    QTest::newRow("ordinary update") << false;
    QTest::newRow("factory update") << true;
}

void TestFlashRoutine::flashesTheSelectedSections()
{
    QFETCH(bool, factory);
    FlashRig rig;
    QVERIFY(rig.Open());
    QCOMPARE(rig.entry.flashInfo.u32HeaderAddress, kHeaderAddress);
    const TestImage image = MakeImage(kImage);
    // Taken before the section is dirtied, so the cleared section is compared with 0x5A or 0xFF
    // further down and not with this copy.
    const std::vector<uint8_t> flashBefore = rig.pSim->ReadFlashBytes(0, rig.pSim->FlashSize());
    // Dirty the cleared section so its erase shows.
    rig.pSim->WriteFlashBytes(0x110000, std::vector<uint8_t>(1000, 0x5A));

    std::vector<int> percents;
    std::atomic<bool>* pFlag = nullptr;
    bool bFlagSeenClear = false;
    std::atomic<bool> bUpgrading{false};
    pFlag = &bUpgrading;
    rig.hooked.Arm(
        [&](const Exchange&)
        {
            // The hook runs ahead of each exchange and lets it through by returning true. The flag
            // has to be up at each one, the first and the last included.
            bFlagSeenClear |= !pFlag->load();
            return true;
        });
    std::atomic<int> nResult{RESULT_IDLE};
    std::atomic<int> nPercent{0};
    CFlashRoutine routine(bUpgrading);
    const int nFinal = routine.Upgrade(rig.entry, image.header, image.data, nResult, nPercent, factory);

    QCOMPARE(nFinal, int(RESULT_VERIFY_END));
    QCOMPARE(nResult.load(), int(RESULT_VERIFY_END));
    // The total counts the cleared section, which is never read back.
    const uint64_t total = image.header.size() + (factory ? 300 : 600 + 1000);
    const uint64_t verified = image.header.size() + (factory ? 300 : 600);
    // For a factory update both sums are equal and the end is 100. An ordinary update ends below
    // that, since 1000 bytes of the total are not verified.
    QCOMPARE(nPercent.load(), CFlashRoutine::Percent(verified, total));
    QVERIFY(!bFlagSeenClear);
    QVERIFY(!bUpgrading.load());
    QCOMPARE(Attempts(*rig.pSim, kHeaderAddress + (factory ? 0 : 4096)), size_t(1));

    const std::vector<uint8_t> flash = rig.pSim->ReadFlashBytes(0, rig.pSim->FlashSize());
    const uint32_t base = kHeaderAddress + (factory ? 0 : 4096);
    const uint32_t other = kHeaderAddress + (factory ? 4096 : 0);
    QVERIFY(Bytes(flash, base, image.header.size()) == image.header);
    // The other header copy is as the device had it.
    QVERIFY(Bytes(flash, other, image.header.size()) == Bytes(flashBefore, other, image.header.size()));
    if (factory)
    {
        QVERIFY(Bytes(flash, 0, 300) == std::vector<uint8_t>(image.data[1].begin(), image.data[1].end()));
        QVERIFY(Bytes(flash, 0x100000, 600) == Bytes(flashBefore, 0x100000, 600));
        // Not selected by a factory update, so the dirt has to survive.
        QVERIFY(Bytes(flash, 0x110000, 1000) == std::vector<uint8_t>(1000, 0x5A));
    }
    else
    {
        QVERIFY(Bytes(flash, 0x100000, 600) ==
                std::vector<uint8_t>(image.data[0].begin(), image.data[0].end()));
        QVERIFY(Bytes(flash, 0, 300) == Bytes(flashBefore, 0, 300));
        QVERIFY(Bytes(flash, 0x110000, 1000) == std::vector<uint8_t>(1000, 0xFF));
        // The cleared section is erased, never written.
        for (const auto& frame : Frames(*rig.pSim, KTCAP_HID_FLASH_DATA, false))
        {
            const uint32_t addr = Sent<FlashData>(frame).u32Address;
            QVERIFY(addr < 0x110000 || addr >= 0x110000 + 1000);
        }
    }
    // Only the selected sections and the header were erased.
    for (const auto& erase : Erases(*rig.pSim))
    {
        const bool bHeader = erase.first == base && erase.second == image.header.size();
        // Factory.App covers 0 to 299. The ordinary range runs from Upgrade.App to the end of
        // Upgrade.CLR at 0x1103E8.
        const bool bSelected =
            factory ? erase.first < 300 : (erase.first >= 0x100000 && erase.first < 0x110000 + 1000);
        QVERIFY2(bHeader || bSelected, qPrintable(QString::number(erase.first, 16)));
    }
}

void TestFlashRoutine::writesAndErasesInPieces()
{
    SimModel model;
    QVERIFY(SimModel::FromName("H4", model));
    FlashRig rig;
    QVERIFY(rig.Open(model));
    QCOMPARE(rig.entry.flashInfo.u32EraseBlockSize, 4096u);
    const TestImage image = MakeImage(
        {{"Upgrade.App", 0x100000, 600}, {"Upgrade.Big", 0x120000, 10000}, {"Upgrade.CLR", 0x110000, 1000}});
    // Percentages of each step only rise.
    std::vector<std::pair<int, int>> progress;
    std::atomic<bool> bUpgrading{false};
    std::atomic<int> nResult{RESULT_IDLE};
    std::atomic<int> nPercent{0};
    rig.hooked.Arm(
        [&](const Exchange&)
        {
            // Step and percentage as they stand before each exchange. They are compared only
            // between neighbours of the same step, because a new step may start again from a lower
            // figure.
            progress.emplace_back(nResult.load(), nPercent.load());
            return true;
        });
    CFlashRoutine routine(bUpgrading);
    QCOMPARE(routine.Upgrade(rig.entry, image.header, image.data, nResult, nPercent, false),
             int(RESULT_VERIFY_END));
    for (size_t i = 1; i < progress.size(); ++i)
        if (progress[i].first == progress[i - 1].first)
            QVERIFY(progress[i].second >= progress[i - 1].second);

    const uint32_t base = kHeaderAddress + 4096;
    // The header copy is erased first and written last, so a run that stops in between leaves no
    // complete header for half-written sections. Sections follow in image order, cut at the block
    // size: 10000 = 4096 + 4096 + 1808. The last piece keeps its true length and is not rounded up
    // to a block.
    const std::vector<std::pair<uint32_t, uint32_t>> expectedErases = {
        {base, uint32_t(image.header.size())},
        {0x100000, 600},
        {0x120000, 4096},
        {0x121000, 4096},
        {0x122000, 1808},
        {0x110000, 1000},
    };
    QCOMPARE(Erases(*rig.pSim), expectedErases);

    // Data writes: 256, 256, 88 for the 600-byte section, each report zero past its length.
    std::vector<std::pair<uint32_t, uint16_t>> writes;
    for (const auto& frame : Frames(*rig.pSim, KTCAP_HID_FLASH_DATA, false))
    {
        // The report goes out at full size whatever the data length; the length field tells how
        // much of it counts.
        QCOMPARE(frame.bytes.size(), size_t(1 + KTCAP_LEN_FLASH_DATA));
        const FlashData data = Sent<FlashData>(frame);
        writes.emplace_back(data.u32Address, data.u16Length);
        QVERIFY(data.IsLengthInRange());
        for (size_t i = data.u16Length; i < FlashData::DATA_LEN; ++i)
            QCOMPARE(data.abyData[i], uint8_t(0));
    }
    // 600 bytes take 3 writes, 10000 take 40 (39 full ones cover 9984), the header takes 1 and the
    // cleared section none.
    QCOMPARE(writes.size(), size_t(3 + 40 + 1));
    QCOMPARE(writes[0], std::make_pair(uint32_t(0x100000), uint16_t(256)));
    QCOMPARE(writes[1], std::make_pair(uint32_t(0x100100), uint16_t(256)));
    QCOMPARE(writes[2], std::make_pair(uint32_t(0x100200), uint16_t(88)));
    // Index 42 is the 40th write of the big section, after the 3 of the first: 16 bytes at
    // 0x122700.
    QCOMPARE(writes[42], std::make_pair(uint32_t(0x120000 + 39 * 256), uint16_t(10000 - 39 * 256)));
    // The header is written last, in one piece at the upgrade copy.
    QCOMPARE(writes.back(), std::make_pair(base, uint16_t(image.header.size())));

    // The cleared section is read back whole (1000 bytes in 64-byte reads) before anything is written.
    size_t nClearReads = 0;
    for (const auto& frame : Frames(*rig.pSim, KTCAP_HID_FLASH_READ_ADDR, false))
    {
        const uint32_t addr = Sent<FlashReadAddr>(frame).u32Address;
        // Each read is preceded by a frame giving its address. 1000 / 64 is 15.6, hence 16.
        nClearReads += addr >= 0x110000 && addr < 0x110000 + 1000;
    }
    QCOMPARE(nClearReads, size_t(16));
}

// A failed erase, blank check or write leads to another attempt, and an erase that keeps failing
// ends the run after the third. A read-back that differs ends it at once with
// RESULT_VERIFY_FAILED. A final of -1 stands for either an erase or a write failure.
void TestFlashRoutine::attempts_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("final");
    QTest::addColumn<int>("attempts");
    QTest::newRow("one failed erase") << "erase once" << int(RESULT_VERIFY_END) << 2;
    QTest::newRow("erase always fails") << "erase always" << int(RESULT_ERASE_FAILED) << 3;
    QTest::newRow("cleared section not blank") << "not blank once" << int(RESULT_VERIFY_END) << 2;
    QTest::newRow("one failed data write") << "write once" << int(RESULT_VERIFY_END) << 2;
    // The device may still be busy from the failed write when the next attempt erases: 3 or 5.
    QTest::newRow("busy read fails in every write step") << "busy while writing" << -1 << 3;
    QTest::newRow("read-back differs") << "verify differs" << int(RESULT_VERIFY_FAILED) << 1;
    QTest::newRow("erase missing") << "drop erases" << int(RESULT_VERIFY_FAILED) << 1;
}

void TestFlashRoutine::attempts()
{
    QFETCH(QString, fault);
    QFETCH(int, final);
    QFETCH(int, attempts);
    FlashRig rig;
    QVERIFY(rig.Open());
    const TestImage image = MakeImage(kImage);
    std::atomic<bool> bUpgrading{false};
    std::atomic<int> nResult{RESULT_IDLE};
    std::atomic<int> nPercent{0};
    bool bDone = false;
    SimFramegateDevice& sim = *rig.pSim;

    if (fault == "erase always")
        sim.FailNext(KTCAP_HID_FLASH_ERASE, 1000, HidError::GeneralFailure);
    if (fault == "erase once")
        sim.FailNext(KTCAP_HID_FLASH_ERASE, 1, HidError::GeneralFailure);
    if (fault == "drop erases")
        // Written over old contents, the AND of old and new bytes cannot verify.
        sim.WriteFlashBytes(0x100000, std::vector<uint8_t>(600, 0x00));
    rig.hooked.Arm(
        [&](const Exchange& ex)
        {
            // The step in nResult tells apart exchanges that share a report id: a data read during
            // erasing is the blank check, during verifying it is the read-back.
            const int nNow = nResult.load();
            if (fault == "not blank once" && !bDone && nNow == RESULT_ERASING && ex.bGet &&
                ex.u8Id == KTCAP_HID_FLASH_DATA)
            {
                // Byte 10 of the reply is altered, so a section that is blank in flash is reported
                // as not blank; bDone keeps this to the first read.
                sim.CorruptNextReply(KTCAP_HID_FLASH_DATA, KtFieldOffset<&FlashData::abyData>() + 10, 0x01);
                bDone = true;
            }
            if (fault == "write once" && !bDone && nNow == RESULT_WRITTING && !ex.bGet &&
                ex.u8Id == KTCAP_HID_FLASH_DATA)
            {
                // Planted just ahead of the write the hook was called for, so that write is the
                // one that fails.
                sim.FailNext(KTCAP_HID_FLASH_DATA, 1, HidError::GeneralFailure);
                bDone = true;
            }
            // No bDone here: the fault is planted anew at each busy read of the write step, so
            // later attempts meet it as well.
            if (fault == "busy while writing" && nNow == RESULT_WRITTING && ex.u8Id == KTCAP_HID_FLASH_BUSY)
                sim.FailNext(KTCAP_HID_FLASH_BUSY, 1, HidError::GeneralFailure);
            if (fault == "verify differs" && !bDone && nNow == RESULT_VERIFYING && ex.bGet &&
                ex.u8Id == KTCAP_HID_FLASH_DATA)
            {
                sim.CorruptNextReply(KTCAP_HID_FLASH_DATA, KtFieldOffset<&FlashData::abyData>() + 3, 0x80);
                bDone = true;
            }
            // False keeps the erase from the simulator, yet the routine goes on as if it had been
            // accepted, and only the read-back finds out.
            return !(fault == "drop erases" && !ex.bGet && ex.u8Id == KTCAP_HID_FLASH_ERASE);
        });
    CFlashRoutine routine(bUpgrading);
    const int nFinal = routine.Upgrade(rig.entry, image.header, image.data, nResult, nPercent, false);
    if (final < 0)
        QVERIFY(nFinal == RESULT_ERASE_FAILED || nFinal == RESULT_WRITE_FAILED);
    else
        QCOMPARE(nFinal, final);
    QCOMPARE(nResult.load(), nFinal);
    QVERIFY(!bUpgrading.load());
    // Attempts are counted by erases that arrive, and with dropped erases none do, so the figure
    // is set here and the empty erase list is checked instead.
    const size_t nAttempts = fault == "drop erases" ? 1 : Attempts(sim, kHeaderAddress + 4096);
    QCOMPARE(nAttempts, size_t(attempts));
    if (fault == "drop erases")
        QVERIFY(Erases(sim).empty());
}

void TestFlashRoutine::refusesImagesThatDoNotFit_data()
{
    QTest::addColumn<std::vector<SectionSpec>>("sections");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("factory");
    QTest::addColumn<int>("final");

    const uint32_t len1 = uint32_t(KtFirmwareHeaderLength(1));
    QTest::newRow("erase block 0") << std::vector<SectionSpec>{{"Upgrade.App", 0x100000, 600}} << "block 0"
                                   << false << int(RESULT_ERASE_FAILED);
    // 0xFFFFFF00 + 0x200 is 0x100000100, which 32 bits would cut to 0x100 and make look in range.
    QTest::newRow("wraps past 4 GiB") << std::vector<SectionSpec>{{"Upgrade.App", 0xFFFFFF00u, 0x200}} << ""
                                      << false << int(RESULT_ERASE_FAILED);
    // Begins 16 bytes below the header and runs 16 bytes into it. The factory copy is protected
    // although an ordinary update writes the other one.
    QTest::newRow("over the factory header")
        << std::vector<SectionSpec>{{"Upgrade.App", kHeaderAddress - 16, 32}} << "" << false
        << int(RESULT_ERASE_FAILED);
    // Overlaps by one byte, the last of the header copy; the row further down starts one byte
    // later and is accepted.
    QTest::newRow("into the upgrade header copy")
        << std::vector<SectionSpec>{{"Upgrade.App", kHeaderAddress + 4096 + len1 - 1, 16}} << "" << false
        << int(RESULT_ERASE_FAILED);
    // From offset 4000 to 4200, so 104 bytes reach past 4096 into the upgrade copy.
    QTest::newRow("factory section over the upgrade copy")
        << std::vector<SectionSpec>{{"Factory.App", kHeaderAddress + 4000, 200}} << "" << true
        << int(RESULT_ERASE_FAILED);
    QTest::newRow("header length not its entries") << std::vector<SectionSpec>{{"Upgrade.App", 0x100000, 600}}
                                                   << "header length" << false << int(RESULT_ERASE_FAILED);
    QTest::newRow("data shorter than the section") << std::vector<SectionSpec>{{"Upgrade.App", 0x100000, 600}}
                                                   << "short data" << false << int(RESULT_ERASE_FAILED);
    // The block removed belongs to Factory.App, which an ordinary update does not use; the image
    // is refused all the same.
    QTest::newRow("a data block missing")
        << std::vector<SectionSpec>{{"Upgrade.App", 0x100000, 600}, {"Factory.App", 0, 300}} << "missing data"
        << false << int(RESULT_ERASE_FAILED);
    QTest::newRow("right after the upgrade header copy")
        << std::vector<SectionSpec>{{"Upgrade.App", kHeaderAddress + 4096 + len1, 16}} << "" << false
        << int(RESULT_VERIFY_END);
    // The same range that wraps in an earlier row, but here not selected, so it is not held
    // against the image.
    QTest::newRow("unselected section may sit anywhere")
        << std::vector<SectionSpec>{{"Upgrade.App", 0x100000, 600}, {"Factory.App", 0xFFFFFF00u, 0x200}} << ""
        << false << int(RESULT_VERIFY_END);
}

void TestFlashRoutine::refusesImagesThatDoNotFit()
{
    QFETCH(std::vector<SectionSpec>, sections);
    QFETCH(QString, change);
    QFETCH(bool, factory);
    QFETCH(int, final);
    FlashRig rig;
    QVERIFY(rig.Open());
    TestImage image = MakeImage(sections);
    if (change == "block 0")
        rig.entry.flashInfo.u32EraseBlockSize = 0;
    // Only the stated length changes; the header keeps its real size, so the two disagree.
    if (change == "header length")
        PutLE16(image.header.data(), image.header.size(),
                KtFieldOffset<&FirmwareImageHeader::u16HeaderLength>(), uint16_t(image.header.size() + 28));
    if (change == "short data")
        image.data[0].resize(599);
    if (change == "missing data")
        image.data.pop_back();
    const std::vector<uint8_t> flashBefore = rig.pSim->ReadFlashBytes(0, rig.pSim->FlashSize());
    // Clears whatever opening the rig sent, or the empty transcript checked below would prove
    // nothing.
    rig.pSim->ClearTranscript();

    const RunResult r = Run(rig, image, factory);
    QCOMPARE(r.nFinal, final);
    QCOMPARE(r.nResult, final);
    QVERIFY(!r.bUpgradingAfter);
    if (final == RESULT_ERASE_FAILED)
    {
        // Refused before the first erase: the device saw nothing at all.
        QVERIFY(rig.pSim->Transcript().empty());
        QVERIFY(rig.pSim->ReadFlashBytes(0, rig.pSim->FlashSize()) == flashBefore);
    }
}

void TestFlashRoutine::busyWaitEndsAtItsDeadline()
{
    FlashRig rig;
    QVERIFY(rig.Open());
    const TestImage image = MakeImage(kImage);
    bool bStuck = false;
    size_t nBusyReads = 0;
    // The simulator is held busy only from the first busy read after the erase. Held busy any
    // earlier, it would refuse the erase, and the wait would not be reached.
    rig.hooked.Arm(
        [&](const Exchange& ex)
        {
            // After the first erase is accepted the device never gets ready again.
            if (!bStuck && !ex.bGet && ex.u8Id == KTCAP_HID_FLASH_ERASE)
            {
                bStuck = true;
            }
            else if (bStuck && ex.u8Id == KTCAP_HID_FLASH_BUSY)
            {
                rig.pSim->SetStayBusy(true);
                ++nBusyReads;
            }
            return true;
        });
    CFlashRoutine::Options options;
    options.busyDeadline = std::chrono::milliseconds(30);
    const RunResult r = Run(rig, image, false, options);
    QCOMPARE(r.nFinal, int(RESULT_ERASE_FAILED));
    QVERIFY(!r.bUpgradingAfter);
    QVERIFY(nBusyReads > 1); // it did wait, and then gave up
    // The later attempts find the device still busy and fail their first erase.
    QCOMPARE(Attempts(*rig.pSim, kHeaderAddress + 4096), size_t(3));
}

void TestFlashRoutine::unplugAtEveryExchange()
{
    const TestImage image = MakeImage(kImage);
    // A clean run tells which step each exchange belongs to.
    std::vector<int> steps;
    {
        // steps[i] is the step at exchange i of an undisturbed run. It holds for the runs below
        // because each gets a new rig and the same image, so they go alike up to the unplugging.
        FlashRig rig;
        QVERIFY(rig.Open());
        std::atomic<bool> bUpgrading{false};
        std::atomic<int> nResult{RESULT_IDLE};
        std::atomic<int> nPercent{0};
        rig.hooked.Arm(
            [&](const Exchange&)
            {
                steps.push_back(nResult.load());
                return true;
            });
        QCOMPARE(
            CFlashRoutine(bUpgrading).Upgrade(rig.entry, image.header, image.data, nResult, nPercent, false),
            int(RESULT_VERIFY_END));
    }
    QVERIFY(steps.size() > 50);
    QVERIFY(std::count(steps.begin(), steps.end(), int(RESULT_VERIFYING)) > 0);

    for (size_t nUnplugAt = 0; nUnplugAt < steps.size(); ++nUnplugAt)
    {
        FlashRig rig;
        QVERIFY(rig.Open());
        const uint32_t headerLength = uint32_t(image.header.size());
        const std::vector<uint8_t> factoryHeader = rig.pSim->ReadFlashBytes(kHeaderAddress, headerLength);
        rig.hooked.Arm(
            [&](const Exchange& ex)
            {
                // Unplugged ahead of exchange nUnplugAt, so that exchange is the first to fail.
                if (ex.nIndex == nUnplugAt)
                    rig.backend.Unplug("FLASH1");
                return true;
            });
        const RunResult r = Run(rig, image, false);
        const int nStep = steps[nUnplugAt];
        // The result names the step that was cut off; whatever is neither erasing nor writing
        // counts as verifying.
        const int nExpected = nStep == RESULT_ERASING    ? RESULT_ERASE_FAILED
                              : nStep == RESULT_WRITTING ? RESULT_WRITE_FAILED
                                                         : RESULT_VERIFY_FAILED;
        const QByteArray where =
            QByteArray::number(qulonglong(nUnplugAt)) + " in step " + QByteArray::number(nStep);
        QVERIFY2(r.nFinal == nExpected, where.constData());
        QVERIFY2(!r.bUpgradingAfter, where.constData());
        QVERIFY2(rig.entry.pDevice->IsLost(), where.constData());
        // The lost device gets no further attempt.
        QVERIFY2(rig.hooked.Count() == nUnplugAt + 1, where.constData());
        // An ordinary update touches only the upgrade copy, so the factory header survives
        // wherever the run is cut off.
        QVERIFY2(rig.pSim->ReadFlashBytes(kHeaderAddress, headerLength) == factoryHeader, where.constData());
    }
}

void TestFlashRoutine::runsOnTheWriteThreadBesideStatusPolling()
{
    FlashRig rig;
    QVERIFY(rig.Open());
    const TestImage image = MakeImage(kImage);
    std::atomic<bool> bUpgrading{false};
    std::atomic<int> nResult{RESULT_IDLE};
    std::atomic<int> nPercent{0};
    // Doubles as the end signal for the polling loop, which works because the final codes checked
    // here are not negative.
    std::atomic<int> nFinal{-1};
    const DeviceEntry copy = rig.entry; // the write thread's copy shares the device
    std::thread writer(
        [&]
        {
            CFlashRoutine routine(bUpgrading);
            nFinal.store(routine.Upgrade(copy, image.header, image.data, nResult, nPercent, false));
        });
    // Meanwhile the status keeps being polled on the same device, as the notification thread does.
    int nMaxPercent = 0;
    while (nFinal.load() < 0)
    {
        uint8_t abyStatus[KTCAP_LEN_NOTIFY_STATUS] = {};
        // Status polls beside the write: a busy device may refuse one, which is fine here.
        rig.entry.pDevice->GetDataForDisplay(KTCAP_HID_NOTIFY_STATUS, abyStatus, sizeof(abyStatus));
        // Sampled while the write runs, so a passing excess over 100 can be caught even when the
        // final figure is in order.
        nMaxPercent = std::max(nMaxPercent, nPercent.load());
        QVERIFY(nResult.load() >= RESULT_IDLE && nResult.load() <= RESULT_VERIFY_FAILED);
        std::this_thread::yield();
    }
    // Joined before the shared locals are read for the last time and go out of scope, as the
    // thread holds them by reference.
    writer.join();
    QCOMPARE(nFinal.load(), int(RESULT_VERIFY_END));
    QVERIFY(!bUpgrading.load());
    QVERIFY(nMaxPercent <= 100);
}

QTEST_GUILESS_MAIN(TestFlashRoutine)
#include "test_flashroutine.moc"
