// A firmware image header and its section entries as a file or the device's
// flash holds them: decoded from bytes of any length and content.
#include "core/devicediscovery.h"
#include "protocol/kt_firmware_header.h"
#include "protocol/kt_wire.h"

#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool bOk)
{
    if (!bOk)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FirmwareImageHeader header;
    const bool bDecoded = header.Decode(pData, nSize);
    Check(bDecoded == (nSize >= KT_FIRMWARE_HEADER_SIZE));

    // The layout id discovery derives from a stored header, for a running
    // version taken from the bytes themselves.
    uint32_t u32Running = 0;
    GetLE32(pData, nSize, KtFieldOffset<&FirmwareImageHeader::u32Magic>(), u32Running);
    const uint16_t u16Layout = FirmwareLayoutId(pData, nSize, u32Running);
    if (!bDecoded)
    {
        Check(u16Layout == 0);
        return 0;
    }

    uint8_t abyAgain[KT_FIRMWARE_HEADER_SIZE] = {};
    Check(header.Encode(abyAgain, sizeof(abyAgain)));
    for (size_t i = 0; i < KT_FIRMWARE_HEADER_SIZE; ++i)
        Check(abyAgain[i] == pData[i]);

    // Section entries only as far as the bytes go, however many the count claims.
    const size_t nClaimed = header.u8SectionCount;
    for (size_t i = 0; i < nClaimed; ++i)
    {
        const size_t nOffset = KT_FIRMWARE_HEADER_SIZE + KT_FIRMWARE_SECTION_SIZE * i;
        FirmwareImageSection section;
        const bool bSection = nOffset <= nSize && section.Decode(pData + nOffset, nSize - nOffset);
        Check(bSection == (nOffset + KT_FIRMWARE_SECTION_SIZE <= nSize));
        if (!bSection)
            break;
        const std::string strName = section.Name();
        Check(strName.size() <= FirmwareImageSection::NAME_LEN);
        // An erase-only section of an ordinary update is still an upgrade section.
        if (strName.find("Upgrade.CLR") == 0)
            Check(section.IsUpgradeSection() && section.IsEraseOnly());
        uint8_t abySection[KT_FIRMWARE_SECTION_SIZE] = {};
        Check(section.Encode(abySection, sizeof(abySection)));
        for (size_t b = 0; b < KT_FIRMWARE_SECTION_SIZE; ++b)
            Check(abySection[b] == pData[nOffset + b]);
    }
    if (header.IsConsistent())
        Check(header.u16HeaderLength <= KtFirmwareHeaderLength(KT_FIRMWARE_MAX_SECTIONS));
    return 0;
}
