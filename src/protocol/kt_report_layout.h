#pragma once
// The common frame of a fixed-length report layout: Decode and Encode check the payload
// length once, so that a layout only names its fields at their offsets.
//
// A layout derives from KtReportLayout<itself, length> and provides its members and its
// field table (kt_report_fields.h):
//   static constexpr auto Fields() { return std::make_tuple(KtFieldAt(&L::m, offset), ...); }
// The table is checked at compile time against the length. A layout whose fields the table
// cannot say alone (a count that bounds a list, a field whose place depends on another)
// also provides, on the table for its fixed part where it can,
//   void DecodeFields(const uint8_t* payload, size_t size);  // size is at least the length
//   void EncodeFields(uint8_t* payload, size_t size) const;  // on a zeroed payload

#include "protocol/kt_report_fields.h"
#include "protocol/kt_wire_access.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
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

template <typename T, typename = void> struct KtHasFields : std::false_type
{
};
template <typename T> struct KtHasFields<T, std::void_t<decltype(T::Fields())>> : std::true_type
{
};

// True when Layout's table, if it has one, fits a report of nLength bytes.
template <typename Layout> constexpr bool KtTableFits(size_t nLength)
{
    if constexpr (KtHasFields<Layout>::value)
        return KtCheckFields(Layout::Fields(), nLength) == KtFieldCheck::Ok;
    else
        return true;
}

template <typename Layout, uint32_t Length> struct KtReportLayout
{
    static constexpr uint32_t LENGTH = Length;

    // The table's fields; a layout that needs more declares its own pair.
    void DecodeFields(const uint8_t* payload, size_t size)
    {
        KtDecodeTable(static_cast<Layout&>(*this), payload, size);
    }
    void EncodeFields(uint8_t* payload, size_t size) const
    {
        KtEncodeTable(static_cast<const Layout&>(*this), payload, size);
    }

    // Fills the fields from a payload of at least LENGTH bytes. False, with every
    // field untouched, for a shorter payload.
    bool Decode(const uint8_t* payload, size_t size)
    {
        static_assert(KtTableFits<Layout>(LENGTH),
                      "a report's fields come in order, apart, and inside its length");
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
        static_assert(KtTableFits<Layout>(LENGTH),
                      "a report's fields come in order, apart, and inside its length");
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
        static_cast<const Layout&>(*this).Encode(bytes.data(), bytes.size());
        return bytes;
    }
};
