#pragma once
// Bounded little-endian access to report payloads at explicit offsets, the ground of the
// layouts' field tables. Every access checks the buffer size first: nothing reads or
// writes past the end.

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
