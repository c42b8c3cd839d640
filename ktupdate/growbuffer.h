// Growable byte buffer for in-memory response bodies, with a guard word before and after the
// data so that an overrun shows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace BASE
{

class GrowBuffer
{
public:
    static constexpr size_t kGuardLength = 4;
    static constexpr uint8_t kHeadGuard[4] = {0xFA, 0xEB, 0xDC, 0x01};
    static constexpr uint8_t kTailGuard[4] = {0x01, 0xDC, 0xEB, 0xFA};

    GrowBuffer() = default;
    // Borrows caller-owned bytes: they are copied before the first growth and never freed here.
    GrowBuffer(uint8_t* pData, size_t size);
    ~GrowBuffer();
    GrowBuffer(const GrowBuffer&) = delete;
    GrowBuffer& operator=(const GrowBuffer&) = delete;

    bool Reserve(size_t newCapacity);
    // The new size, or -1 when the buffer could not grow (the old data is untouched).
    long long Append(const void* pData, size_t length);
    void Destroy();

    size_t Capacity() const { return m_capacity; }
    size_t Size() const { return m_size; }
    uint8_t* Data()
    {
        return m_pBlock == nullptr ? nullptr : (m_bBorrowed ? m_pBlock : m_pBlock + kGuardLength);
    }
    const uint8_t* Block() const { return m_pBlock; }
    bool GuardsIntact() const;

private:
    void WriteGuards();

    size_t m_capacity = 0;
    size_t m_size = 0;
    uint8_t* m_pBlock = nullptr;
    bool m_bBorrowed = false;
};

} // namespace BASE
