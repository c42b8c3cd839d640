/*
 * Runs the device side of flash and picture transfers. Get and Set switch on the report id; the
 * host gives an address in one report and moves bytes in the next, so the read address and the
 * place of the picture piece are kept between exchanges. Erases and data writes start a count that
 * busy reads run down, and until it is used up further erases, data reads and data writes are
 * refused. Data writes are also noted in m_boot, whose verdict OnBoot takes up.
 */
#include "sim/simflasharea.h"

#include "protocol/kt_firmware_header.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_flash.h"
#include "protocol/kt_wire.h"
#include "sim/simlayout.h"

#include <algorithm>

namespace
{
constexpr uint32_t kMaxStatusImage = 1024 * 1024; // largest no-signal picture the device keeps
} // namespace

SimFlashArea::SimFlashArea(SimDeviceState& state, const SimFaults& faults)
    : m_state(state), m_faults(faults), m_flash(state.model.u32FlashSize)
{
    FlashInfo fi;
    fi.u32EraseBlockSize = m_state.model.u32EraseBlockSize;
    fi.u32HeaderAddress = m_state.model.u32HeaderAddress;
    m_state.status[KTCAP_HID_FLASH_INFO] = SimEncoded(fi, KTCAP_LEN_FLASH_INFO);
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
    // Version 0x01020000 splits into major 1 and minor 2; the low 16 bits have no place in the
    // header.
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
    // The size carries over from the first section, so this one covers 0x80000 up to 0x100000.
    s.Encode(raw.data() + KT_FIRMWARE_HEADER_SIZE + KT_FIRMWARE_SECTION_SIZE, KT_FIRMWARE_SECTION_SIZE);
    // Summed over the encoded bytes, so the header and both sections have to be in place first;
    // the result is then patched into the raw header.
    h.u32HeaderSum = KtByteSum(raw.data(), raw.size(), KT_FIRMWARE_HEADER_SUM_FROM, raw.size());
    PutLE32(raw.data(), raw.size(), KtFieldOffset<&FirmwareImageHeader::u32HeaderSum>(), h.u32HeaderSum);
    for (uint32_t base : {model.u32HeaderAddress, model.u32HeaderAddress + KTCAP_FLASH_UPGRADE_HEADER_OFFSET})
    {
        // A flash too small for a copy goes without it.
        if (m_flash.Contains(base, raw.size()))
            m_flash.Store(base, raw.data(), raw.size());
    }
}

bool SimFlashArea::Owns(uint8_t id) const
{
    // The flash ids are taken as one range, so a report numbered between these two would come here
    // as well.
    return (id >= KTCAP_HID_FLASH_INFO && id <= KTCAP_HID_FLASH_BUSY) || id == KTCAP_HID_STATUS_IMAGE_ADDR ||
           id == KTCAP_HID_STATUS_IMAGE_DATA;
}

void SimFlashArea::ArmRestartAfterWrite()
{
    if (!m_boot.RestartAfterWrite() || !m_boot.HeaderWritten())
        return;
    // Runs again on later reads and data writes and moves the restart on: armed at 10000 ms it is
    // due at 14000, and a read at 13000 moves it to 17000.
    m_state.bRebootRequested = true;
    m_state.nRebootAtMs = m_state.pClock->NowMs() + SimFirmwareBoot::kRestartAfterMs;
}

HidError SimFlashArea::Get(uint8_t id, SimPayload& reply)
{
    ArmRestartAfterWrite();
    switch (id)
    {
    case KTCAP_HID_FLASH_BUSY:
    {
        // The answer is built before the count drops, so with the default of 2 the host reads
        // busy, busy, then free, unless the stay-busy fault is on.
        FlashBusy busy;
        busy.u8Busy = IsBusy() ? 1 : 0;
        reply = SimEncoded(busy, KTCAP_LEN_FLASH_BUSY);
        // Each read while an erase or write runs brings its end closer.
        if (m_nBusyLeft > 0)
            --m_nBusyLeft;
        return HidError::None;
    }
    case KTCAP_HID_FLASH_DATA:
        return ReadData(reply);
    default:
        reply = m_state.Reply(id);
        return HidError::None;
    }
}

HidError SimFlashArea::ReadData(SimPayload& reply) const
{
    // A read leaves the address where it is, so the host has to set it anew for the next piece.
    if (IsBusy() || m_u32ReadAddress >= m_flash.Size())
        return HidError::GeneralFailure;
    // The device answers a whole data field from the read address (cut at the end of
    // the flash) and names the piece the host takes.
    const SimPayload bytes = m_flash.Read(m_u32ReadAddress, FlashData::DATA_LEN);
    FlashData data;
    data.u32Address = m_u32ReadAddress;
    data.u16Length = uint16_t(KTCAP_FLASH_READ_CHUNK);
    std::copy(bytes.begin(), bytes.end(), data.abyData);
    reply = SimEncoded(data, KTCAP_LEN_FLASH_DATA);
    return HidError::None;
}

HidError SimFlashArea::Set(uint8_t id, const uint8_t* p, size_t n)
{
    switch (id)
    {
    case KTCAP_HID_FLASH_ERASE:
        return Erase(p, n);
    case KTCAP_HID_FLASH_READ_ADDR:
        return SetReadAddress(p, n);
    case KTCAP_HID_FLASH_DATA:
        return SetFlashData(p, n);
    case KTCAP_HID_STATUS_IMAGE_ADDR:
        return SetImageAddress(p, n);
    case KTCAP_HID_STATUS_IMAGE_DATA:
        return SetImageData(p, n);
    default:
        return HidError::GeneralFailure;
    }
}

HidError SimFlashArea::Erase(const uint8_t* p, size_t n)
{
    FlashErase erase;
    if (!erase.Decode(p, n) || IsBusy())
        return HidError::GeneralFailure;
    // One request erases at most one erase block.
    if (erase.u32Length > m_state.model.u32EraseBlockSize ||
        !m_flash.Contains(erase.u32Address, erase.u32Length))
        return HidError::GeneralFailure;
    m_flash.Erase(erase.u32Address, erase.u32Length);
    // The contents have changed at once; the count only holds back what the host may do next.
    m_nBusyLeft = m_nBusyReads;
    return HidError::None;
}

HidError SimFlashArea::SetReadAddress(const uint8_t* p, size_t n)
{
    FlashReadAddr read;
    if (!read.Decode(p, n) || read.u32Address >= m_flash.Size())
        return HidError::GeneralFailure;
    // Accepted while the flash is busy too; it is ReadData that refuses then.
    m_u32ReadAddress = read.u32Address;
    return HidError::None;
}

HidError SimFlashArea::SetFlashData(const uint8_t* p, size_t n)
{
    FlashData data;
    if (!data.Decode(p, n) || IsBusy())
        return HidError::GeneralFailure;
    // AndIn takes as many bytes as the length says, so the length has to be checked against the
    // data field before it is used.
    if (!data.IsLengthInRange() || !m_flash.Contains(data.u32Address, data.u16Length))
        return HidError::GeneralFailure;
    // Flash bits only go from 1 to 0 when written: an unerased range keeps its zeros.
    m_flash.AndIn(data.u32Address, data.abyData, data.DataLength());
    m_nBusyLeft = m_nBusyReads;
    // Noted before the restart is armed, since arming does nothing until a header write is known.
    m_boot.NoteWrite(data.u32Address, data.DataLength(), m_state.model.u32HeaderAddress);
    ArmRestartAfterWrite();
    return HidError::None;
}

HidError SimFlashArea::SetImageAddress(const uint8_t* p, size_t n)
{
    StatusImageAddr addr;
    // The offset is checked before it is subtracted, which would otherwise wrap. At offset 1044480
    // the limit leaves room for 4096 bytes. SetImageData copies the accepted length without
    // checking it again.
    if (!addr.Decode(p, n) || !addr.IsLengthInRange() || addr.u32Offset > kMaxStatusImage ||
        addr.u32Length > kMaxStatusImage - addr.u32Offset)
        return HidError::GeneralFailure;
    m_bImageAddrValid = true;
    m_u32ImageOffset = addr.u32Offset;
    m_u32ImageLength = addr.u32Length;
    return HidError::None;
}

HidError SimFlashArea::SetImageData(const uint8_t* p, size_t n)
{
    StatusImageData chunk;
    // A piece that does not decode leaves the address standing, so the host can send the piece
    // again.
    if (!m_bImageAddrValid || !chunk.Decode(p, n))
        return HidError::GeneralFailure;
    // The host sends a picture from its start: a piece at offset 0 begins a new one, so
    // what the device keeps is the last upload alone.
    if (m_u32ImageOffset == 0)
        m_statusImage.clear();
    // Within one upload the picture only grows: offset 512 with length 256 makes it 768 bytes, and
    // a gap before the offset is filled with zeros.
    if (m_statusImage.size() < size_t(m_u32ImageOffset) + m_u32ImageLength)
        m_statusImage.resize(size_t(m_u32ImageOffset) + m_u32ImageLength, 0);
    std::copy(chunk.abyData, chunk.abyData + m_u32ImageLength, m_statusImage.begin() + m_u32ImageOffset);
    // One address serves one piece; the next piece needs its own.
    m_bImageAddrValid = false;
    return HidError::None;
}

void SimFlashArea::OnBoot()
{
    uint32_t version = 0;
    // The running version changes only when the written copy checks out. Flash contents and
    // picture outlast the boot, while the transfer state below starts afresh.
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
    return m_flash.Read(address, length);
}

void SimFlashArea::WriteFlashBytes(uint32_t address, const SimPayload& bytes)
{
    // Goes past m_boot and the busy count, so a header placed this way is not noted for the next
    // boot.
    m_flash.Store(address, bytes.data(), bytes.size());
}

void SimFlashArea::CorruptFlash(uint32_t address, uint8_t xorMask)
{
    m_flash.Xor(address, xorMask);
}
