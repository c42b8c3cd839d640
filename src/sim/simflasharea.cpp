#include "sim/simflasharea.h"

#include "protocol/kt_firmware_header.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_wire.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kMaxStatusImage = 1024 * 1024; // largest no-signal picture the device keeps
} // namespace

SimFlashArea::SimFlashArea(SimDeviceState& state, const SimFaults& faults)
    : m_state(state), m_faults(faults), m_flash(state.model.u32FlashSize, 0xFF)
{
    SimPayload flashInfo = SimZeros(KTCAP_LEN_FLASH_INFO);
    FlashInfo fi;
    fi.u32EraseBlockSize = m_state.model.u32EraseBlockSize;
    fi.u32HeaderAddress = m_state.model.u32HeaderAddress;
    fi.Encode(flashInfo.data(), flashInfo.size());
    m_state.status[KTCAP_HID_FLASH_INFO] = flashInfo;
    WriteFactoryHeader();
}

void SimFlashArea::WriteFactoryHeader()
{
    // The factory copy of the firmware header, matching the running firmware, at the
    // header address, and the same as the upgrade copy 4096 bytes after it.
    const SimModel& model = m_state.model;
    const uint32_t version = m_state.u32FirmwareVersion;
    const size_t sections = 2;
    std::vector<uint8_t> raw(KtFirmwareHeaderLength(sections), 0);
    FirmwareImageHeader h;
    h.u32Magic = KT_FIRMWARE_MAGIC;
    h.u16LayoutId = model.u16LayoutId;
    h.u16HeaderLength = uint16_t(raw.size());
    h.u16ProductId = model.u16ProductId;
    h.chHardwareVersion = model.chHardwareVersion;
    h.u8FirmwareId = model.u8FirmwareId;
    h.u16MinorVersion = uint16_t((version >> 16) & 0xFF);
    h.u16MajorVersion = uint16_t(version >> 24);
    h.u8SectionCount = uint8_t(sections);
    h.Encode(raw.data(), raw.size());
    FirmwareImageSection s;
    s.SetName("Factory.Main");
    s.u32Address = 0;
    s.u32Size = 0x80000;
    s.Encode(raw.data() + KT_FIRMWARE_HEADER_SIZE, KT_FIRMWARE_SECTION_SIZE);
    s.SetName("Upgrade.Main");
    s.u32Address = 0x80000;
    s.Encode(raw.data() + KT_FIRMWARE_HEADER_SIZE + KT_FIRMWARE_SECTION_SIZE, KT_FIRMWARE_SECTION_SIZE);
    h.u32HeaderSum = KtByteSum(raw.data(), raw.size(), KT_FIRMWARE_HEADER_SUM_FROM, raw.size());
    PutLE32(raw.data(), raw.size(), FirmwareImageHeader::OFF_HEADER_SUM, h.u32HeaderSum);
    for (uint32_t base : {model.u32HeaderAddress, model.u32HeaderAddress + KTCAP_FLASH_UPGRADE_HEADER_OFFSET})
    {
        if (base <= m_flash.size() && raw.size() <= m_flash.size() - base)
            std::copy(raw.begin(), raw.end(), m_flash.begin() + base);
    }
}

bool SimFlashArea::Owns(uint8_t id) const
{
    return (id >= KTCAP_HID_FLASH_INFO && id <= KTCAP_HID_FLASH_BUSY) || id == KTCAP_HID_STATUS_IMAGE_ADDR ||
           id == KTCAP_HID_STATUS_IMAGE_DATA;
}

void SimFlashArea::ArmRestartAfterWrite()
{
    if (!m_boot.RestartAfterWrite() || !m_boot.HeaderWritten())
        return;
    m_state.bRebootRequested = true;
    m_state.nRebootAtMs = m_state.pClock->NowMs() + SimFirmwareBoot::kRestartAfterMs;
}

HidError SimFlashArea::Get(uint8_t id, SimPayload& reply)
{
    ArmRestartAfterWrite();
    switch (id)
    {
    case KTCAP_HID_FLASH_BUSY:
        reply = {uint8_t(IsBusy() ? 1 : 0)};
        if (m_nBusyLeft > 0)
            --m_nBusyLeft;
        return HidError::None;
    case KTCAP_HID_FLASH_DATA:
    {
        if (IsBusy() || m_u32ReadAddress >= m_flash.size())
            return HidError::GeneralFailure;
        reply = SimZeros(KTCAP_LEN_FLASH_DATA);
        PutLE32(reply.data(), reply.size(), 0, m_u32ReadAddress);
        PutLE16(reply.data(), reply.size(), 4, uint16_t(KTCAP_FLASH_READ_CHUNK));
        const size_t n = std::min<size_t>(KTCAP_FLASH_DATA_MAX, m_flash.size() - m_u32ReadAddress);
        std::memcpy(reply.data() + KTCAP_FLASH_DATA_OFFSET, m_flash.data() + m_u32ReadAddress, n);
        return HidError::None;
    }
    default:
        reply = m_state.Reply(id);
        return HidError::None;
    }
}

HidError SimFlashArea::Set(uint8_t id, const uint8_t* p, size_t n)
{
    switch (id)
    {
    case KTCAP_HID_FLASH_ERASE:
        return Erase(p, n);
    case KTCAP_HID_FLASH_READ_ADDR:
    {
        uint32_t addr = 0;
        GetLE32(p, n, 0, addr);
        if (addr >= m_flash.size())
            return HidError::GeneralFailure;
        m_u32ReadAddress = addr;
        return HidError::None;
    }
    case KTCAP_HID_FLASH_DATA:
        return SetFlashData(p, n);
    case KTCAP_HID_STATUS_IMAGE_ADDR:
        return SetImageAddress(p, n);
    case KTCAP_HID_STATUS_IMAGE_DATA:
        return SetImageData(p);
    default:
        return HidError::GeneralFailure;
    }
}

HidError SimFlashArea::Erase(const uint8_t* p, size_t n)
{
    uint32_t addr = 0;
    uint32_t len = 0;
    GetLE32(p, n, 0, addr);
    GetLE32(p, n, 4, len);
    if (IsBusy())
        return HidError::GeneralFailure;
    // One request erases at most one erase block.
    if (len > m_state.model.u32EraseBlockSize || addr > m_flash.size() || len > m_flash.size() - addr)
        return HidError::GeneralFailure;
    std::fill(m_flash.begin() + addr, m_flash.begin() + addr + len, 0xFF);
    m_nBusyLeft = m_nBusyReads;
    return HidError::None;
}

HidError SimFlashArea::SetFlashData(const uint8_t* p, size_t n)
{
    uint32_t addr = 0;
    uint16_t len = 0;
    GetLE32(p, n, 0, addr);
    GetLE16(p, n, 4, len);
    if (IsBusy())
        return HidError::GeneralFailure;
    if (len > KTCAP_FLASH_DATA_MAX || addr > m_flash.size() || len > m_flash.size() - addr)
        return HidError::GeneralFailure;
    // Flash bits only go from 1 to 0 when written: an unerased range keeps its zeros.
    for (size_t i = 0; i < len; ++i)
        m_flash[addr + i] &= p[KTCAP_FLASH_DATA_OFFSET + i];
    m_nBusyLeft = m_nBusyReads;
    m_boot.NoteWrite(addr, len, m_state.model.u32HeaderAddress);
    ArmRestartAfterWrite();
    return HidError::None;
}

HidError SimFlashArea::SetImageAddress(const uint8_t* p, size_t n)
{
    uint32_t off = 0;
    uint32_t len = 0;
    GetLE32(p, n, 0, off);
    GetLE32(p, n, 4, len);
    if (len > KTCAP_STATUS_IMAGE_CHUNK_MAX || off > kMaxStatusImage || len > kMaxStatusImage - off)
        return HidError::GeneralFailure;
    m_bImageAddrValid = true;
    m_u32ImageOffset = off;
    m_u32ImageLength = len;
    return HidError::None;
}

HidError SimFlashArea::SetImageData(const uint8_t* p)
{
    if (!m_bImageAddrValid)
        return HidError::GeneralFailure;
    if (m_statusImage.size() < size_t(m_u32ImageOffset) + m_u32ImageLength)
        m_statusImage.resize(size_t(m_u32ImageOffset) + m_u32ImageLength, 0);
    std::memcpy(m_statusImage.data() + m_u32ImageOffset, p, m_u32ImageLength);
    m_bImageAddrValid = false;
    return HidError::None;
}

void SimFlashArea::OnBoot()
{
    uint32_t version = 0;
    if (m_boot.TakeBootVersion([this](uint32_t address, uint32_t length)
                               { return ReadFlashBytes(address, length); },
                               m_state.model, version))
        m_state.u32FirmwareVersion = version;
    m_nBusyLeft = 0;
    m_u32ReadAddress = 0;
    m_bImageAddrValid = false;
}

SimPayload SimFlashArea::ReadFlashBytes(uint32_t address, uint32_t length) const
{
    if (address >= m_flash.size())
        return {};
    const size_t n = std::min<size_t>(length, m_flash.size() - address);
    return SimPayload(m_flash.begin() + address, m_flash.begin() + address + n);
}

void SimFlashArea::WriteFlashBytes(uint32_t address, const SimPayload& bytes)
{
    if (address >= m_flash.size())
        return;
    const size_t n = std::min<size_t>(bytes.size(), m_flash.size() - address);
    std::copy(bytes.begin(), bytes.begin() + n, m_flash.begin() + address);
}

void SimFlashArea::CorruptFlash(uint32_t address, uint8_t xorMask)
{
    if (address < m_flash.size())
        m_flash[address] ^= xorMask;
}
