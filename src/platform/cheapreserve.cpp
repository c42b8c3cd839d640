#include "platform/cheapreserve.h"

#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace
{
std::size_t g_nReserve = 0;

// The allocator's own smallest threshold for serving a block by mmap instead of the
// heap; setting the top pad has fixed the threshold at it.
constexpr int kMmapThreshold = 128 * 1024;
} // namespace

void CHeapReserve::Keep(std::size_t nBytes)
{
    if (mallopt(M_TOP_PAD, static_cast<int>(nBytes)) == 1)
        g_nReserve = nBytes;
}

std::size_t CHeapReserve::TopFree()
{
    // keepcost: the free chunk at the top of the main heap, which a trim hands back.
    return mallinfo2().keepcost;
}

std::size_t CHeapReserve::Populate()
{
    if (g_nReserve == 0)
        return 0;
    if (TopFree() < g_nReserve / 2)
    {
        // A block that does not fit the top grows the heap by itself and the reserve;
        // handed back, it joins the top again, and the trim that follows keeps the reserve.
        // Blocks this large would otherwise come from mmap.
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(g_nReserve * 2));
        void* volatile pBlock = std::malloc(g_nReserve); // volatile: the pair is not left out
        std::free(pBlock);
        mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    }
    const std::size_t nTop = TopFree();
    const auto nPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto uEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (nTop == 0 || uEnd == static_cast<std::uintptr_t>(-1) || nTop > uEnd)
        return 0;
    // The top chunk ends at the break; its first page may hold the chunk's header and
    // is in use already.
    const std::uintptr_t uFrom = (uEnd - nTop + nPage - 1) & ~(nPage - 1);
    if (uFrom >= uEnd)
        return 0;
    if (madvise(reinterpret_cast<void*>(uFrom), uEnd - uFrom, MADV_POPULATE_WRITE) != 0)
        return 0;
    return uEnd - uFrom;
}
