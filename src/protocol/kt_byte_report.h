#pragma once
// The shape of the one-byte setting and status reports: a single uint8 at offset 0.
// Length is the report's KTCAP_LEN_* value, so each report names its own length.

#include <cstddef>
#include <cstdint>

template <uint32_t Length> struct KtByteReport
{
    static constexpr uint32_t LENGTH = Length;
    static constexpr size_t OFF_VALUE = 0;
    static_assert(Length == 1, "a one-byte report");

    uint8_t u8Value = 0;

    // False, with the value untouched, for an empty payload.
    bool Decode(const uint8_t* payload, size_t size)
    {
        if (!payload || size < Length)
            return false;
        u8Value = payload[OFF_VALUE];
        return true;
    }
    bool Encode(uint8_t* payload, size_t size) const
    {
        if (!payload || size < Length)
            return false;
        payload[OFF_VALUE] = u8Value;
        return true;
    }
};
