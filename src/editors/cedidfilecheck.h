#pragma once
// Judges the bytes of an EDID file before they go to a device. The device holds 256
// bytes: the first 256 bytes of the file, a shorter file followed by 0xFF. Those 256
// bytes must be an EDID: the header and checksum of the base block, and the checksum of
// the extension block when the base block announces one (a one-block file thus announces
// none, and what the program exports of it comes back in again). A file shorter than
// one block is refused. A base block that announces more extensions than the one the
// device holds is made to announce one, with its checksum made right again, so the
// device never claims blocks it does not have. No Qt, so the fuzz build reaches it.

#include <array>
#include <cstddef>
#include <cstdint>

enum class EdidFileResult
{
    Ok,
    TooShort,    // less than one 128-byte block
    BadHeader,   // the base block does not start with the EDID header
    BadChecksum, // the base block or an announced extension does not sum to 0 modulo 256
};

class CEdidFileCheck
{
public:
    static constexpr size_t BLOCK_SIZE = 128;
    static constexpr size_t EDID_SIZE = 256;

    // On Ok, arEdid holds the 256 bytes to write, and pbLaterBlocksLeftOut (when given)
    // tells whether the file announced extensions after the first, which the device does
    // not get; otherwise both are left as they were.
    static EdidFileResult Check(const uint8_t* pData, size_t nSize, std::array<uint8_t, EDID_SIZE>& arEdid,
                                bool* pbLaterBlocksLeftOut = nullptr);
};
