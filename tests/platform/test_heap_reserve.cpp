// The heap reserve: writes into a populated reserve take no page faults, and a
// reserve that allocations have used up is grown back before it is populated.
#include "platform/cheapreserve.h"

#include <QTest>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/resource.h>

namespace
{
constexpr std::size_t kReserve = 4u << 20;
constexpr std::size_t kBlock = 4000; // served from the heap, not by mmap

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Allocates nBytes in small blocks, writes every byte of them, and gives the page
// faults that took; the blocks stay allocated in blocks until it is cleared.
long WriteBlocks(std::size_t nBytes, std::vector<void*>& blocks)
{
    const std::size_t nCount = nBytes / kBlock;
    blocks.reserve(blocks.size() + nCount);
    const long nBefore = MinorFaults();
    for (std::size_t i = 0; i < nCount; ++i)
    {
        void* pBlock = std::malloc(kBlock);
        std::memset(pBlock, 0x5A, kBlock);
        blocks.push_back(pBlock);
    }
    return MinorFaults() - nBefore;
}

void FreeBlocks(std::vector<void*>& blocks)
{
    for (void* pBlock : blocks)
        std::free(pBlock);
    blocks.clear();
}
} // namespace

class TestHeapReserve : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        CHeapReserve::Keep(kReserve);
        std::vector<void*> blocks;
        WriteBlocks(64 * 1024, blocks); // the heap grows, and takes the reserve with it
        FreeBlocks(blocks);
        if (CHeapReserve::TopFree() < kReserve / 2)
            QSKIP("the heap is not the C library's own (a sanitizer's allocator): no reserve to keep");
    }

    void writesIntoThePopulatedReserveTakeNoFaults()
    {
        std::vector<void*> blocks;
        // Fresh heap pages fault when first written: 1 MiB is 256 pages.
        const long nUnpopulated = WriteBlocks(1u << 20, blocks);
        QVERIFY2(nUnpopulated > 128, qPrintable(QString::number(nUnpopulated)));

        const std::size_t nPopulated = CHeapReserve::Populate();
        QVERIFY2(nPopulated >= kReserve / 2, qPrintable(QString::number(nPopulated)));
        const long nPopulatedFaults = WriteBlocks(1u << 20, blocks);
        QVERIFY2(nPopulatedFaults < 16, qPrintable(QString::number(nPopulatedFaults)));
        FreeBlocks(blocks);
    }

    void aUsedUpReserveIsGrownBackFirst()
    {
        std::vector<void*> blocks;
        CHeapReserve::Populate();
        // Use up more than half of it: the top keeps less than half a reserve.
        WriteBlocks(kReserve - kReserve / 4, blocks);
        QVERIFY2(CHeapReserve::TopFree() < kReserve / 2,
                 qPrintable(QString::number(CHeapReserve::TopFree())));

        const std::size_t nPopulated = CHeapReserve::Populate();
        QVERIFY2(CHeapReserve::TopFree() >= kReserve - 64 * 1024,
                 qPrintable(QString::number(CHeapReserve::TopFree())));
        QVERIFY2(nPopulated >= kReserve - 64 * 1024, qPrintable(QString::number(nPopulated)));
        const long nFaults = WriteBlocks(kReserve / 2, blocks);
        QVERIFY2(nFaults < 16, qPrintable(QString::number(nFaults)));
        FreeBlocks(blocks);
    }

    void populatingAgainChangesNothing()
    {
        CHeapReserve::Populate();
        const std::size_t nTop = CHeapReserve::TopFree();
        const long nBefore = MinorFaults();
        CHeapReserve::Populate();
        QCOMPARE(CHeapReserve::TopFree(), nTop);
        QVERIFY(MinorFaults() - nBefore < 4);
    }
};

QTEST_GUILESS_MAIN(TestHeapReserve)
#include "test_heap_reserve.moc"
