/*
 * Keeps bytes in one heap block laid out as head guard, data area, tail guard; borrowed memory has
 * no guards and is used as it stands until the first growth. Append grows through Reserve, which
 * moves borrowed bytes into an owned block and rewrites the guards.
 */
#include "ktupdate/growbuffer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace BASE
{

constexpr uint8_t GrowBuffer::kHeadGuard[4];
constexpr uint8_t GrowBuffer::kTailGuard[4];

GrowBuffer::GrowBuffer(uint8_t* pData, size_t size)
    : m_capacity(size), m_size(size), m_pBlock(pData), m_bBorrowed(true)
{
}

GrowBuffer::~GrowBuffer()
{
    Destroy();
}

void GrowBuffer::WriteGuards()
{
    std::memcpy(m_pBlock, kHeadGuard, kGuardLength);
    // The tail guard follows the capacity, not the size: with capacity 10 the data takes bytes 4
    // to 13 and the guard 14 to 17.
    std::memcpy(m_pBlock + kGuardLength + m_capacity, kTailGuard, kGuardLength);
}

bool GrowBuffer::GuardsIntact() const
{
    if (m_pBlock == nullptr || m_bBorrowed)
        return true;
    return std::memcmp(m_pBlock, kHeadGuard, kGuardLength) == 0 &&
           std::memcmp(m_pBlock + kGuardLength + m_capacity, kTailGuard, kGuardLength) == 0;
}

bool GrowBuffer::Reserve(size_t newCapacity)
{
    // Keeps the sum passed to the allocator from wrapping round to a tiny block.
    if (newCapacity > SIZE_MAX - 2 * kGuardLength)
        return false;
    uint8_t* pNew = nullptr;
    if (m_bBorrowed)
    {
        pNew = static_cast<uint8_t*>(std::malloc(newCapacity + 2 * kGuardLength));
        if (pNew == nullptr)
        {
            std::fputs("[VOIP] ERROR: malloc return 0\n", stdout);
            return false;
        }
        size_t keep = m_size < newCapacity ? m_size : newCapacity;
        if (keep > 0)
            std::memcpy(pNew + kGuardLength, m_pBlock, keep);
        m_size = keep;
        m_bBorrowed = false;
    }
    else
    {
        // The result goes to pNew first: when realloc fails, the old block stays valid and owned.
        // A null m_pBlock makes this a plain allocation.
        pNew = static_cast<uint8_t*>(std::realloc(m_pBlock, newCapacity + 2 * kGuardLength));
        if (pNew == nullptr)
        {
            std::fputs("[VOIP] ERROR: malloc return 0\n", stdout);
            return false;
        }
        if (m_size > newCapacity)
            m_size = newCapacity;
    }
    m_pBlock = pNew;
    m_capacity = newCapacity;
    WriteGuards();
    return true;
}

long long GrowBuffer::Append(const void* pData, size_t length)
{
    if (length > SIZE_MAX - m_size)
        return -1;
    // Borrowed memory is copied even when nothing has to grow, because the write below counts on
    // the head guard's offset.
    if (m_size + length > m_capacity || (m_pBlock == nullptr && length == 0) || m_bBorrowed)
    {
        size_t want = m_size + length > m_capacity ? m_size + length : m_capacity;
        if (!Reserve(want))
            return -1;
    }
    if (length > 0)
        std::memcpy(m_pBlock + kGuardLength + m_size, pData, length);
    m_size += length;
    return static_cast<long long>(m_size);
}

void GrowBuffer::Destroy()
{
    // Borrowed bytes belong to the caller and are only forgotten here.
    if (!m_bBorrowed)
        std::free(m_pBlock);
    m_pBlock = nullptr;
    m_capacity = 0;
    m_size = 0;
    m_bBorrowed = false;
}

} // namespace BASE
