#pragma once
// The common frame of a fixed-length report layout: Decode and Encode check the payload
// length once, so that a layout only names its fields at their offsets.
//
// A layout derives from KtReportLayout<itself, length> and provides
//   void DecodeFields(const uint8_t* payload, size_t size);  // size is at least the length
//   void EncodeFields(uint8_t* payload, size_t size) const;  // on a zeroed payload
// built on the bounded helpers of kt_wire.h.

#include "protocol/kt_wire.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Bounded single-byte access, the companions of GetLE16/PutLE16: false, with nothing
// read or written, past the end.
inline bool Get8(const uint8_t* buf, size_t size, size_t offset, uint8_t& value)
{
    if (!buf || offset >= size)
        return false;
    value = buf[offset];
    return true;
}
inline bool Put8(uint8_t* buf, size_t size, size_t offset, uint8_t value)
{
    if (!buf || offset >= size)
        return false;
    buf[offset] = value;
    return true;
}

// Signed companions of PutLE16/PutLE32: the two's complement bits, little-endian.
inline bool PutLEs16(uint8_t* buf, size_t size, size_t offset, int16_t value)
{
    return PutLE16(buf, size, offset, static_cast<uint16_t>(value));
}
inline bool PutLEs32(uint8_t* buf, size_t size, size_t offset, int32_t value)
{
    return PutLE32(buf, size, offset, static_cast<uint32_t>(value));
}

template <typename Layout, uint32_t Length> struct KtReportLayout
{
    static constexpr uint32_t LENGTH = Length;

    // Fills the fields from a payload of at least LENGTH bytes. False, with every
    // field untouched, for a shorter payload.
    bool Decode(const uint8_t* payload, size_t size)
    {
        if (!payload || size < LENGTH)
            return false;
        Layout decoded;
        decoded.DecodeFields(payload, size);
        static_cast<Layout&>(*this) = decoded;
        return true;
    }

    // Writes exactly LENGTH bytes: the fields at their offsets, every other byte zero.
    // False, with the payload untouched, when it is shorter than LENGTH.
    bool Encode(uint8_t* payload, size_t size) const
    {
        if (!payload || size < LENGTH)
            return false;
        std::memset(payload, 0, LENGTH);
        static_cast<const Layout&>(*this).EncodeFields(payload, LENGTH);
        return true;
    }

    // The encoded payload as a byte vector of LENGTH bytes, for code that keeps reports so.
    std::vector<uint8_t> ToBytes() const
    {
        std::vector<uint8_t> bytes(LENGTH, 0);
        Encode(bytes.data(), bytes.size());
        return bytes;
    }
};
