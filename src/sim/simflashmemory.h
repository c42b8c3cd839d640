#pragma once
// The flash chip of a simulated device: size fixed at creation, every byte 0xFF until
// written. Only the pages that hold something other than 0xFF take memory, so a device
// costs a few kilobytes however large its flash is.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class SimFlashMemory
{
public:
    explicit SimFlashMemory(uint32_t u32Size) : m_u32Size(u32Size) {}

    uint32_t Size() const { return m_u32Size; }
    // True when [address, address + length) lies inside the flash.
    bool Contains(uint32_t address, size_t length) const
    {
        return address <= m_u32Size && length <= m_u32Size - address;
    }

    // The bytes at [address, address + length), cut at the end of the flash.
    std::vector<uint8_t> Read(uint32_t address, size_t length) const;
    // Erase: the range reads 0xFF again (cut at the end of the flash).
    void Erase(uint32_t address, size_t length);
    // A flash write: bits only go from 1 to 0, so each byte becomes old AND new.
    void AndIn(uint32_t address, const uint8_t* bytes, size_t length);
    // Raw contents for set-up and fault injection (not what a flash write does).
    void Store(uint32_t address, const uint8_t* bytes, size_t length);
    void Xor(uint32_t address, uint8_t mask);

    // Pages holding data: what the flash costs in memory.
    size_t AllocatedPages() const { return m_pages.size(); }

    static constexpr uint32_t PAGE_SIZE = 4096;

private:
    using Page = std::array<uint8_t, PAGE_SIZE>;

    Page& Touch(uint32_t page);
    // Frees a page that has become all 0xFF.
    void Release(uint32_t page);

    uint32_t m_u32Size;
    std::map<uint32_t, std::unique_ptr<Page>> m_pages;
};
