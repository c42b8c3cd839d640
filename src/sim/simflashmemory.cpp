/*
 * Keeps a sparse image of the flash in a map of pages, where a missing page stands for 4096 bytes
 * of 0xFF. Range operations are split at page borders by ForEachPiece. Writes get their page from
 * Touch, and whatever changes bytes ends with Release, which keeps pages of nothing but 0xFF out
 * of the map.
 */
#include "sim/simflashmemory.h"

#include <algorithm>
#include <cstring>

namespace
{
// Calls f(page number, offset in the page, offset in the range, n) for each piece of
// [address, address + length) that lies in one page, cut at the end of a flash of size bytes.
template <typename F> void ForEachPiece(uint32_t size, uint32_t address, size_t length, F&& f)
{
    // Address 4090 with length 10 gives 6 bytes of page 0 from offset 4090, then 4 bytes of page 1
    // from offset 0, at range offsets 0 and 6.
    constexpr size_t PAGE_SIZE = SimFlashMemory::PAGE_SIZE;
    if (address >= size)
        return;
    // The length is cut to the room left before it is added, so an oversized one cannot overflow
    // the sum.
    const size_t end = size_t(address) + std::min<size_t>(length, size - address);
    size_t done = 0;
    for (size_t at = address; at < end;)
    {
        const uint32_t page = uint32_t(at / PAGE_SIZE);
        const size_t inPage = at % PAGE_SIZE;
        const size_t n = std::min(end - at, size_t(PAGE_SIZE) - inPage);
        f(page, inPage, done, n);
        at += n;
        done += n;
    }
}
} // namespace

SimFlashMemory::Page& SimFlashMemory::Touch(uint32_t page)
{
    // The lookup inserts an empty slot for a new page. The page has to start as 0xFF, because the
    // bytes the caller leaves alone must still read as erased.
    std::unique_ptr<Page>& slot = m_pages[page];
    if (!slot)
    {
        slot = std::make_unique<Page>();
        slot->fill(0xFF);
    }
    return *slot;
}

void SimFlashMemory::Release(uint32_t page)
{
    auto it = m_pages.find(page);
    if (it != m_pages.end() &&
        std::all_of(it->second->begin(), it->second->end(), [](uint8_t b) { return b == 0xFF; }))
        m_pages.erase(it);
}

std::vector<uint8_t> SimFlashMemory::Read(uint32_t address, size_t length) const
{
    std::vector<uint8_t> out;
    if (address >= m_u32Size)
        return out;
    // Starts out as erased flash, so pieces without a page need no copying.
    out.assign(std::min<size_t>(length, m_u32Size - address), 0xFF);
    ForEachPiece(m_u32Size, address, length,
                 [&](uint32_t page, size_t inPage, size_t done, size_t n)
                 {
                     auto it = m_pages.find(page);
                     if (it != m_pages.end())
                         std::memcpy(out.data() + done, it->second->data() + inPage, n);
                 });
    return out;
}

void SimFlashMemory::Erase(uint32_t address, size_t length)
{
    ForEachPiece(m_u32Size, address, length,
                 [&](uint32_t page, size_t inPage, size_t, size_t n)
                 {
                     auto it = m_pages.find(page);
                     // A page that is not in the map is erased already.
                     if (it == m_pages.end())
                         return;
                     std::fill_n(it->second->begin() + inPage, n, uint8_t(0xFF));
                     Release(page);
                 });
}

void SimFlashMemory::AndIn(uint32_t address, const uint8_t* bytes, size_t length)
{
    ForEachPiece(m_u32Size, address, length,
                 [&](uint32_t page, size_t inPage, size_t done, size_t n)
                 {
                     // Writing 0xF0 over 0x3C leaves 0x30. Release may free the page and leave p
                     // dangling, so it has to come last.
                     Page& p = Touch(page);
                     for (size_t i = 0; i < n; ++i)
                         p[inPage + i] &= bytes[done + i];
                     Release(page);
                 });
}

void SimFlashMemory::Store(uint32_t address, const uint8_t* bytes, size_t length)
{
    ForEachPiece(m_u32Size, address, length,
                 [&](uint32_t page, size_t inPage, size_t done, size_t n)
                 {
                     Page& p = Touch(page);
                     std::memcpy(p.data() + inPage, bytes + done, n);
                     Release(page);
                 });
}

void SimFlashMemory::Xor(uint32_t address, uint8_t mask)
{
    if (address >= m_u32Size)
        return;
    const uint32_t page = address / PAGE_SIZE;
    // An erased byte needs a page too, since flipping bits of 0xFF makes data; with a mask of 0
    // Release drops the fresh page again.
    Touch(page)[address % PAGE_SIZE] ^= mask;
    Release(page);
}
