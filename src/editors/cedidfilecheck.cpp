#include "editors/cedidfilecheck.h"

#include "protocol/kt_edid.h"

#include <algorithm>

EdidFileResult CEdidFileCheck::Check(const uint8_t* pData, size_t nSize,
                                     std::array<uint8_t, EDID_SIZE>& arEdid)
{
    if (!pData || (nSize != BLOCK_SIZE && nSize != EDID_SIZE))
        return EdidFileResult::WrongSize;
    if (!KtEdidHeaderOk(pData, nSize))
        return EdidFileResult::BadHeader;
    for (size_t off = 0; off < nSize; off += BLOCK_SIZE)
        if (!KtEdidBlockChecksumOk(pData + off, BLOCK_SIZE))
            return EdidFileResult::BadChecksum;
    arEdid.fill(0xFF);
    std::copy(pData, pData + nSize, arEdid.begin());
    return EdidFileResult::Ok;
}
