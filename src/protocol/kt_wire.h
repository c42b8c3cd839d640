#pragma once
// Bounded little-endian access to report payloads at explicit offsets, and the identity
// layout read at enumeration (channel information).
// Every access checks the buffer size first: nothing reads or writes past the end.

#include "protocol/kt_hid_reports.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace ktwire_detail
{
// True when [offset, offset + width) lies inside a buffer of size bytes.
inline bool Fits(size_t size, size_t offset, size_t width)
{
    return offset <= size && width <= size - offset;
}

template <typename T> inline bool GetLE(const uint8_t* buf, size_t size, size_t offset, T& value)
{
    if (!buf || !Fits(size, offset, sizeof(T)))
        return false;
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<uint64_t>(buf[offset + i]) << (8 * i);
    value = static_cast<T>(v);
    return true;
}

template <typename T> inline bool PutLE(uint8_t* buf, size_t size, size_t offset, T value)
{
    if (!buf || !Fits(size, offset, sizeof(T)))
        return false;
    const uint64_t v = static_cast<uint64_t>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        buf[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    return true;
}
} // namespace ktwire_detail

// Reads a little-endian value at offset. False, with value untouched, when the
// value does not lie wholly inside the buffer.
inline bool GetLE16(const uint8_t* buf, size_t size, size_t offset, uint16_t& value)
{
    return ktwire_detail::GetLE(buf, size, offset, value);
}
inline bool GetLE32(const uint8_t* buf, size_t size, size_t offset, uint32_t& value)
{
    return ktwire_detail::GetLE(buf, size, offset, value);
}
inline bool GetLE64(const uint8_t* buf, size_t size, size_t offset, uint64_t& value)
{
    return ktwire_detail::GetLE(buf, size, offset, value);
}
inline bool GetLEs16(const uint8_t* buf, size_t size, size_t offset, int16_t& value)
{
    uint16_t u = 0;
    if (!GetLE16(buf, size, offset, u))
        return false;
    value = static_cast<int16_t>(u);
    return true;
}
inline bool GetLEs32(const uint8_t* buf, size_t size, size_t offset, int32_t& value)
{
    uint32_t u = 0;
    if (!GetLE32(buf, size, offset, u))
        return false;
    value = static_cast<int32_t>(u);
    return true;
}

// Writes a little-endian value at offset. False, with the buffer untouched, when
// the value does not fit.
inline bool PutLE16(uint8_t* buf, size_t size, size_t offset, uint16_t value)
{
    return ktwire_detail::PutLE(buf, size, offset, value);
}
inline bool PutLE32(uint8_t* buf, size_t size, size_t offset, uint32_t value)
{
    return ktwire_detail::PutLE(buf, size, offset, value);
}
inline bool PutLE64(uint8_t* buf, size_t size, size_t offset, uint64_t value)
{
    return ktwire_detail::PutLE(buf, size, offset, value);
}

// The text of a fixed-size char field of fieldLen bytes at offset: up to the first
// zero byte, or the whole field when the device left it unterminated, and never past
// the end of the buffer.
inline std::string GetFixedString(const uint8_t* buf, size_t size, size_t offset, size_t fieldLen)
{
    if (!buf || offset >= size)
        return std::string();
    size_t n = size - offset;
    if (n > fieldLen)
        n = fieldLen;
    const uint8_t* p = buf + offset;
    size_t len = 0;
    while (len < n && p[len] != 0)
        ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

// Writes text into a fixed-size char field: at most fieldLen - 1 characters, the rest
// of the field zero, so the field is always terminated. False, with the buffer
// untouched, when the field does not fit in the buffer or fieldLen is 0.
inline bool PutFixedString(uint8_t* buf, size_t size, size_t offset, size_t fieldLen, const std::string& text)
{
    if (!buf || fieldLen == 0 || !ktwire_detail::Fits(size, offset, fieldLen))
        return false;
    std::memset(buf + offset, 0, fieldLen);
    size_t n = text.size() < fieldLen - 1 ? text.size() : fieldLen - 1;
    std::memcpy(buf + offset, text.data(), n);
    return true;
}

// Identity of a device: the payload of KTCAP_HID_CHANNEL_INFO.
struct ChannelInfo
{
    static constexpr size_t OFF_FAMILY_ID = 0;
    static constexpr size_t OFF_PRODUCT_ID = 2;
    static constexpr size_t OFF_HARDWARE_VERSION = 4;
    static constexpr size_t OFF_FIRMWARE_ID = 5;
    static constexpr size_t OFF_RESERVED6 = 6;
    static constexpr size_t OFF_FIRMWARE_VERSION = 10;
    static constexpr size_t OFF_FAMILY_NAME = 14;
    static constexpr size_t OFF_PRODUCT_NAME = 78;
    static constexpr size_t OFF_FIRMWARE_NAME = 142;
    static constexpr size_t OFF_SERIAL_NUMBER = 206;
    static constexpr size_t OFF_RESERVED222 = 222;
    static constexpr size_t OFF_RESERVED223 = 223;
    static constexpr size_t NAME_LEN = 64;
    static constexpr size_t SERIAL_LEN = 16;

    uint16_t u16FamilyId = 0;  // low byte 2 for every accepted device
    uint16_t u16ProductId = 0; // KTCAP_PRODUCT_ID_FRAMEGATE_*
    char chHardwareVersion = 0;
    uint8_t u8FirmwareId = 0;
    uint32_t u32Reserved6 = 0;
    uint32_t u32FirmwareVersion = 0; // major << 24, minor << 16, build
    std::string strFamilyName;       // at most 64 characters (the field may be unterminated)
    std::string strProductName;
    std::string strFirmwareName;
    std::string strSerialNumber; // at most 16 characters
    uint8_t u8Reserved222 = 0;
    uint8_t u8Reserved223 = 0;

    // Fills the fields from a payload of at least KTCAP_LEN_CHANNEL_INFO bytes.
    // False, with the fields untouched, for a shorter payload.
    bool Decode(const uint8_t* payload, size_t size)
    {
        if (!payload || size < KTCAP_LEN_CHANNEL_INFO)
            return false;
        ChannelInfo c;
        GetLE16(payload, size, OFF_FAMILY_ID, c.u16FamilyId);
        GetLE16(payload, size, OFF_PRODUCT_ID, c.u16ProductId);
        c.chHardwareVersion = static_cast<char>(payload[OFF_HARDWARE_VERSION]);
        c.u8FirmwareId = payload[OFF_FIRMWARE_ID];
        GetLE32(payload, size, OFF_RESERVED6, c.u32Reserved6);
        GetLE32(payload, size, OFF_FIRMWARE_VERSION, c.u32FirmwareVersion);
        c.strFamilyName = GetFixedString(payload, size, OFF_FAMILY_NAME, NAME_LEN);
        c.strProductName = GetFixedString(payload, size, OFF_PRODUCT_NAME, NAME_LEN);
        c.strFirmwareName = GetFixedString(payload, size, OFF_FIRMWARE_NAME, NAME_LEN);
        c.strSerialNumber = GetFixedString(payload, size, OFF_SERIAL_NUMBER, SERIAL_LEN);
        c.u8Reserved222 = payload[OFF_RESERVED222];
        c.u8Reserved223 = payload[OFF_RESERVED223];
        *this = c;
        return true;
    }

    // Writes the fields into a payload of at least KTCAP_LEN_CHANNEL_INFO bytes (texts
    // cut to fit and terminated). False, with the payload untouched, when it is shorter.
    bool Encode(uint8_t* payload, size_t size) const
    {
        if (!payload || size < KTCAP_LEN_CHANNEL_INFO)
            return false;
        std::memset(payload, 0, KTCAP_LEN_CHANNEL_INFO);
        PutLE16(payload, size, OFF_FAMILY_ID, u16FamilyId);
        PutLE16(payload, size, OFF_PRODUCT_ID, u16ProductId);
        payload[OFF_HARDWARE_VERSION] = static_cast<uint8_t>(chHardwareVersion);
        payload[OFF_FIRMWARE_ID] = u8FirmwareId;
        PutLE32(payload, size, OFF_RESERVED6, u32Reserved6);
        PutLE32(payload, size, OFF_FIRMWARE_VERSION, u32FirmwareVersion);
        PutFixedString(payload, size, OFF_FAMILY_NAME, NAME_LEN, strFamilyName);
        PutFixedString(payload, size, OFF_PRODUCT_NAME, NAME_LEN, strProductName);
        PutFixedString(payload, size, OFF_FIRMWARE_NAME, NAME_LEN, strFirmwareName);
        PutFixedString(payload, size, OFF_SERIAL_NUMBER, SERIAL_LEN, strSerialNumber);
        payload[OFF_RESERVED222] = u8Reserved222;
        payload[OFF_RESERVED223] = u8Reserved223;
        return true;
    }

    uint32_t FirmwareMajor() const { return u32FirmwareVersion >> 24; }
    uint32_t FirmwareMinor() const { return (u32FirmwareVersion >> 16) & 0xFF; }
    uint32_t FirmwareBuild() const { return u32FirmwareVersion & 0xFFFF; }
};
