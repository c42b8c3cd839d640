/*
 * Decides which firmware version the device runs after a boot. NoteWrite remembers which header
 * copy a flash write reached, and TakeBootVersion later reads that copy back and checks it with
 * the sections of its half, so a version comes out only when header and data agree.
 */
#include "sim/simfirmwareboot.h"

#include "protocol/kt_firmware_header.h"

void SimFirmwareBoot::NoteWrite(uint32_t address, uint32_t length, uint32_t headerAddress)
{
    for (uint32_t copy : {headerAddress, headerAddress + kUpgradeHeaderOffset})
    {
        // The copy's first byte is what counts. The sum is 64-bit so that a write ending at the
        // top of the address space does not wrap; a write over both copies leaves the upgrade one
        // noted.
        if (length != 0 && address <= copy && uint64_t(copy) < uint64_t(address) + length)
        {
            m_bHeaderWritten = true;
            m_u32WrittenCopy = copy;
        }
    }
}

bool SimFirmwareBoot::TakeBootVersion(const ReadFlash& read, const SimModel& model, uint32_t& version)
{
    if (!m_bHeaderWritten)
        return false;
    // Cleared before the checks, so a copy that fails them is not tried again at the next boot.
    m_bHeaderWritten = false;
    const std::vector<uint8_t> head =
        read(m_u32WrittenCopy, uint32_t(KtFirmwareHeaderLength(KT_FIRMWARE_MAX_SECTIONS)));
    FirmwareImageHeader header;
    if (!header.Decode(head.data(), head.size()) || !header.HasMagic() || !header.IsConsistent() ||
        header.u16HeaderLength > head.size())
        return false;
    if (KtByteSum(head.data(), header.u16HeaderLength, KT_FIRMWARE_HEADER_SUM_FROM, header.u16HeaderLength) !=
        header.u32HeaderSum)
        return false;
    if (header.u16ProductId != model.u16ProductId || header.chHardwareVersion != model.chHardwareVersion ||
        header.u8FirmwareId != model.u8FirmwareId)
        return false;
    // The sections this copy belongs to: the upgrade ones above the factory header.
    const bool bUpgradeCopy = m_u32WrittenCopy != model.u32HeaderAddress;
    for (size_t i = 0; i < header.u8SectionCount; ++i)
    {
        FirmwareImageSection section;
        section.Decode(head.data() + KT_FIRMWARE_HEADER_SIZE + KT_FIRMWARE_SECTION_SIZE * i,
                       KT_FIRMWARE_SECTION_SIZE);
        if (section.IsUpgradeSection() != bUpgradeCopy || section.IsEraseOnly())
            continue;
        const std::vector<uint8_t> data = read(section.u32Address, section.u32Size);
        // A flash read is cut at the end of the flash, so a short result means the section does
        // not fit.
        if (data.size() != section.u32Size ||
            KtByteSum(data.data(), data.size(), 0, data.size()) != section.u32DataSum)
            return false;
    }
    // Major 1 and minor 2 give 0x01020000.
    version =
        (uint32_t(header.u16MajorVersion & 0xFF) << 24) | (uint32_t(header.u16MinorVersion & 0xFF) << 16);
    return true;
}
