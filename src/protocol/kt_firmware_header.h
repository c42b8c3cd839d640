#pragma once
// The firmware image header ("KTFH", 157 bytes) and its 28-byte section entries,
// as they stand in a firmware image file and in the device's flash.

#include "protocol/kt_wire.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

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

struct FirmwareImageHeader
{
    static constexpr size_t OFF_MAGIC = 0;
    static constexpr size_t OFF_HEADER_SUM = 4;
    static constexpr size_t OFF_LAYOUT_ID = 8;
    static constexpr size_t OFF_HEADER_LENGTH = 10;
    static constexpr size_t OFF_PRODUCT_ID = 12;
    static constexpr size_t OFF_HARDWARE_VERSION = 14;
    static constexpr size_t OFF_FIRMWARE_ID = 15;
    static constexpr size_t OFF_MINOR_VERSION = 16;
    static constexpr size_t OFF_MAJOR_VERSION = 18;
    static constexpr size_t OFF_REST = 20;
    static constexpr size_t REST_LEN = 136;
    static constexpr size_t OFF_SECTION_COUNT = 156;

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

    // From at least 157 bytes; false, with the fields untouched, for fewer.
    bool Decode(const uint8_t* data, size_t size)
    {
        if (!data || size < KT_FIRMWARE_HEADER_SIZE)
            return false;
        FirmwareImageHeader h;
        GetLE32(data, size, OFF_MAGIC, h.u32Magic);
        GetLE32(data, size, OFF_HEADER_SUM, h.u32HeaderSum);
        GetLE16(data, size, OFF_LAYOUT_ID, h.u16LayoutId);
        GetLE16(data, size, OFF_HEADER_LENGTH, h.u16HeaderLength);
        GetLE16(data, size, OFF_PRODUCT_ID, h.u16ProductId);
        h.chHardwareVersion = static_cast<char>(data[OFF_HARDWARE_VERSION]);
        h.u8FirmwareId = data[OFF_FIRMWARE_ID];
        GetLE16(data, size, OFF_MINOR_VERSION, h.u16MinorVersion);
        GetLE16(data, size, OFF_MAJOR_VERSION, h.u16MajorVersion);
        std::memcpy(h.abyRest.data(), data + OFF_REST, REST_LEN);
        h.u8SectionCount = data[OFF_SECTION_COUNT];
        *this = h;
        return true;
    }

    // Into at least 157 bytes; false, with the buffer untouched, for fewer.
    bool Encode(uint8_t* data, size_t size) const
    {
        if (!data || size < KT_FIRMWARE_HEADER_SIZE)
            return false;
        PutLE32(data, size, OFF_MAGIC, u32Magic);
        PutLE32(data, size, OFF_HEADER_SUM, u32HeaderSum);
        PutLE16(data, size, OFF_LAYOUT_ID, u16LayoutId);
        PutLE16(data, size, OFF_HEADER_LENGTH, u16HeaderLength);
        PutLE16(data, size, OFF_PRODUCT_ID, u16ProductId);
        data[OFF_HARDWARE_VERSION] = static_cast<uint8_t>(chHardwareVersion);
        data[OFF_FIRMWARE_ID] = u8FirmwareId;
        PutLE16(data, size, OFF_MINOR_VERSION, u16MinorVersion);
        PutLE16(data, size, OFF_MAJOR_VERSION, u16MajorVersion);
        std::memcpy(data + OFF_REST, abyRest.data(), REST_LEN);
        data[OFF_SECTION_COUNT] = u8SectionCount;
        return true;
    }

    bool HasMagic() const { return u32Magic == KT_FIRMWARE_MAGIC; }
    // The section count is within bounds and the header length matches it.
    bool IsConsistent() const
    {
        return u8SectionCount <= KT_FIRMWARE_MAX_SECTIONS &&
               u16HeaderLength == KtFirmwareHeaderLength(u8SectionCount);
    }
};

struct FirmwareImageSection
{
    static constexpr size_t OFF_NAME = 0;
    static constexpr size_t NAME_LEN = 16;
    static constexpr size_t OFF_ADDRESS = 16;
    static constexpr size_t OFF_SIZE = 20;
    static constexpr size_t OFF_DATA_SUM = 24;

    std::array<uint8_t, NAME_LEN> abyName{}; // raw bytes, zero padded, possibly unterminated
    uint32_t u32Address = 0;
    uint32_t u32Size = 0;
    uint32_t u32DataSum = 0;

    bool Decode(const uint8_t* data, size_t size)
    {
        if (!data || size < KT_FIRMWARE_SECTION_SIZE)
            return false;
        FirmwareImageSection s;
        std::memcpy(s.abyName.data(), data + OFF_NAME, NAME_LEN);
        GetLE32(data, size, OFF_ADDRESS, s.u32Address);
        GetLE32(data, size, OFF_SIZE, s.u32Size);
        GetLE32(data, size, OFF_DATA_SUM, s.u32DataSum);
        *this = s;
        return true;
    }

    bool Encode(uint8_t* data, size_t size) const
    {
        if (!data || size < KT_FIRMWARE_SECTION_SIZE)
            return false;
        std::memcpy(data + OFF_NAME, abyName.data(), NAME_LEN);
        PutLE32(data, size, OFF_ADDRESS, u32Address);
        PutLE32(data, size, OFF_SIZE, u32Size);
        PutLE32(data, size, OFF_DATA_SUM, u32DataSum);
        return true;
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
