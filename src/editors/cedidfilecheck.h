#pragma once
// Judges the bytes of an EDID file before they go to a device: only a whole EDID of
// one block (128 bytes) or a base block and one extension (256 bytes), with the EDID
// header and right block checksums. No Qt, so the fuzz build reaches it.

#include <array>
#include <cstddef>
#include <cstdint>

enum class EdidFileResult
{
    Ok,
    WrongSize,   // neither 128 nor 256 bytes
    BadHeader,   // the base block does not start with the EDID header
    BadChecksum, // a block does not sum to 0 modulo 256
};

class CEdidFileCheck
{
public:
    static constexpr size_t BLOCK_SIZE = 128;
    static constexpr size_t EDID_SIZE = 256;

    // On Ok, arEdid holds the 256 bytes to write: a one-block file is followed by 128
    // bytes of 0xFF, as the device takes it.
    static EdidFileResult Check(const uint8_t* pData, size_t nSize, std::array<uint8_t, EDID_SIZE>& arEdid);
};
