#include "editors/cedidfilecheck.h"

#include "protocol/kt_edid.h"

#include <algorithm>

EdidFileResult CEdidFileCheck::Check(const uint8_t* pData, size_t nSize,
                                     std::array<uint8_t, EDID_SIZE>& arEdid, bool* pbLaterBlocksLeftOut)
{
    if (!pData || nSize < BLOCK_SIZE)
        return EdidFileResult::TooShort;
    std::array<uint8_t, EDID_SIZE> edid;
    edid.fill(0xFF);
    std::copy(pData, pData + std::min(nSize, EDID_SIZE), edid.begin());
    if (!KtEdidHeaderOk(edid.data(), BLOCK_SIZE))
        return EdidFileResult::BadHeader;
    if (!KtEdidBlockChecksumOk(edid.data(), BLOCK_SIZE))
        return EdidFileResult::BadChecksum;
    // Of the extensions the base block announces, the device holds the first.
    if (edid[KtFieldOffset<&EdidBaseBlock::u8ExtensionCount>()] != 0 &&
        !KtEdidBlockChecksumOk(edid.data() + BLOCK_SIZE, BLOCK_SIZE))
        return EdidFileResult::BadChecksum;
    // A source that trusts byte 126 would ask for blocks the device does not hold.
    const bool bLeftOut = edid[KtFieldOffset<&EdidBaseBlock::u8ExtensionCount>()] > 1;
    if (bLeftOut)
    {
        edid[KtFieldOffset<&EdidBaseBlock::u8ExtensionCount>()] = 1;
        KtEdidSetBlockChecksum(edid.data(), BLOCK_SIZE);
    }
    arEdid = edid;
    if (pbLaterBlocksLeftOut)
        *pbLaterBlocksLeftOut = bLeftOut;
    return EdidFileResult::Ok;
}
