#pragma once
// Flash and no-signal picture of the simulated device: flash information, erase, read
// address, data and busy, and the upload of the picture shown without signal.
// Erase fills 0xFF, a write ANDs its bytes in (so a missing erase shows as a verify
// failure), and each erase or write keeps the device busy for a few reads. The flash
// holds the factory firmware header of the running firmware from the start.

#include "sim/isimarea.h"
#include "sim/simfaults.h"
#include "sim/simflashmemory.h"

class SimFlashArea : public ISimArea
{
public:
    SimFlashArea(SimDeviceState& state, const SimFaults& faults);

    bool Owns(uint8_t id) const override;
    HidError Get(uint8_t id, SimPayload& reply) override;
    HidError Set(uint8_t id, const uint8_t* payload, size_t n) override;
    void OnBoot() override;

    uint32_t FlashSize() const { return m_flash.Size(); }
    SimPayload ReadFlashBytes(uint32_t address, uint32_t length) const;
    void WriteFlashBytes(uint32_t address, const SimPayload& bytes); // raw, for set-up
    void CorruptFlash(uint32_t address, uint8_t xorMask);
    void SetBusyReads(uint32_t reads) { m_nBusyReads = reads; } // after each erase or write (default 2)
    // The encoded no-signal picture of the last upload (KtDecodeStatusImage expands it).
    const SimPayload& StatusImage() const { return m_statusImage; }
    // Flash pages that hold data, for the memory a device costs.
    size_t FlashPagesInUse() const { return m_flash.AllocatedPages(); }

private:
    bool IsBusy() const { return m_faults.StayBusy() || m_nBusyLeft > 0; }
    HidError ReadData(SimPayload& reply) const;
    HidError Erase(const uint8_t* p, size_t n);
    HidError SetReadAddress(const uint8_t* p, size_t n);
    HidError SetFlashData(const uint8_t* p, size_t n);
    HidError SetImageAddress(const uint8_t* p, size_t n);
    HidError SetImageData(const uint8_t* p, size_t n);
    void WriteFactoryHeader();

    SimDeviceState& m_state;
    const SimFaults& m_faults;
    SimFlashMemory m_flash;
    uint32_t m_u32ReadAddress = 0;
    uint32_t m_nBusyLeft = 0;
    uint32_t m_nBusyReads = 2;
    SimPayload m_statusImage;
    bool m_bImageAddrValid = false;
    uint32_t m_u32ImageOffset = 0;
    uint32_t m_u32ImageLength = 0;
};
