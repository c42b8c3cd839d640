#pragma once
// The firmware image header ("KTFH", 157 bytes) and its 28-byte section entries,
// as they stand in a firmware image file and in the device's flash.

#include "protocol/kt_report_layout.h"
#include "protocol/kt_wire_access.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>

constexpr uint32_t KT_FIRMWARE_MAGIC = 0x4846544B; // "KTFH" read as one little-endian number
constexpr size_t KT_FIRMWARE_HEADER_SIZE = 157;
constexpr size_t KT_FIRMWARE_SECTION_SIZE = 28;
constexpr size_t KT_FIRMWARE_MAX_SECTIONS = 16;
constexpr size_t KT_FIRMWARE_HEADER_SUM_FROM = 8; // the header sum covers bytes 8 .. header length - 1

// Header length of an image with n section entries.
constexpr size_t KtFirmwareHeaderLength(size_t sectionCount)
{
    return KT_FIRMWARE_HEADER_SIZE + KT_FIRMWARE_SECTION_SIZE * sectionCount;
}

// The fixed part of an image's header; the KT_FIRMWARE_SECTION_SIZE entries that follow
// it, u8SectionCount of them, are read one by one as FirmwareImageSection.
struct FirmwareImageHeader : KtReportLayout<FirmwareImageHeader, KT_FIRMWARE_HEADER_SIZE>
{
    static constexpr size_t REST_LEN = 136;

    uint32_t u32Magic = 0;
    uint32_t u32HeaderSum = 0;
    uint16_t u16LayoutId = 0;
    uint16_t u16HeaderLength = 0;
    uint16_t u16ProductId = 0;
    char chHardwareVersion = 0;
    uint8_t u8FirmwareId = 0;
    uint16_t u16MinorVersion = 0;
    uint16_t u16MajorVersion = 0;
    std::array<uint8_t, REST_LEN> abyRest{}; // kept byte for byte; written into the device as is
    uint8_t u8SectionCount = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&FirmwareImageHeader::u32Magic, 0),
            KtFieldAt(&FirmwareImageHeader::u32HeaderSum, 4),
            KtFieldAt(&FirmwareImageHeader::u16LayoutId, 8),
            KtFieldAt(&FirmwareImageHeader::u16HeaderLength, 10),
            KtFieldAt(&FirmwareImageHeader::u16ProductId, 12),
            KtFieldAt(&FirmwareImageHeader::chHardwareVersion, 14),
            KtFieldAt(&FirmwareImageHeader::u8FirmwareId, 15),
            KtFieldAt(&FirmwareImageHeader::u16MinorVersion, 16),
            KtFieldAt(&FirmwareImageHeader::u16MajorVersion, 18),
            KtFieldAt(&FirmwareImageHeader::abyRest, 20),
            KtFieldAt(&FirmwareImageHeader::u8SectionCount, 156),
        };
    }

    bool HasMagic() const { return u32Magic == KT_FIRMWARE_MAGIC; }
    // The section count is within bounds and the header length matches it.
    bool IsConsistent() const
    {
        return u8SectionCount <= KT_FIRMWARE_MAX_SECTIONS &&
               u16HeaderLength == KtFirmwareHeaderLength(u8SectionCount);
    }
};

struct FirmwareImageSection : KtReportLayout<FirmwareImageSection, KT_FIRMWARE_SECTION_SIZE>
{
    static constexpr size_t NAME_LEN = 16;

    std::array<uint8_t, NAME_LEN> abyName{}; // raw bytes, zero padded, possibly unterminated
    uint32_t u32Address = 0;
    uint32_t u32Size = 0;
    uint32_t u32DataSum = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&FirmwareImageSection::abyName, 0),
            KtFieldAt(&FirmwareImageSection::u32Address, 16),
            KtFieldAt(&FirmwareImageSection::u32Size, 20),
            KtFieldAt(&FirmwareImageSection::u32DataSum, 24),
        };
    }

    // The name up to its first zero byte, at most 16 characters.
    std::string Name() const { return GetFixedString(abyName.data(), NAME_LEN, 0, NAME_LEN); }
    // Sets the name, cut to 15 characters so it stays terminated.
    void SetName(const std::string& name) { PutFixedString(abyName.data(), NAME_LEN, 0, NAME_LEN, name); }

    // Sections of an ordinary update; every other section belongs to a factory update.
    bool IsUpgradeSection() const { return Name().compare(0, 8, "Upgrade.") == 0; }
    // Sections that are only erased and checked blank, never written.
    bool IsEraseOnly() const
    {
        const std::string n = Name();
        return n.find("Factory.CLR.") != std::string::npos || n.find("Upgrade.CLR") != std::string::npos;
    }
};

// Sum of the unsigned bytes data[from .. to), modulo 2^32; the range is clipped to size.
inline uint32_t KtByteSum(const uint8_t* data, size_t size, size_t from, size_t to)
{
    if (!data)
        return 0;
    if (to > size)
        to = size;
    uint32_t sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += data[i];
    return sum;
}
