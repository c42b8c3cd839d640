/*
 * Passes the HID calls of one opened interface to the simulated device behind a shared plug, and
 * answers DeviceLost once that plug is out. The identity calls need the full IsAlive test; the two
 * report transfers check only the plug flag and hand the plug's boot count to the device with the
 * frame.
 */
#include "sim/simhidhandle.h"

#include "sim/simframegatedevice.h"

SimHidHandle::SimHidHandle(std::shared_ptr<SimPlug> plug) : m_pPlug(std::move(plug)) {}

// A reboot ends the handle too: a plug made at boot 3 fails once the device counts 4, even if it
// is present again.
bool SimHidHandle::IsAlive() const
{
    return m_pPlug->bPlugged.load() && m_pPlug->pDevice->IsPresent() &&
           m_pPlug->pDevice->BootCount() == m_pPlug->u32BootCount;
}

HidError SimHidHandle::GetAttributes(uint16_t& vendorId, uint16_t& productId)
{
    if (!IsAlive())
        return HidError::DeviceLost;
    vendorId = m_pPlug->u16VendorId;
    productId = m_pPlug->u16ProductId;
    return HidError::None;
}

HidError SimHidHandle::ProbeReportDescriptor()
{
    return IsAlive() ? HidError::None : HidError::DeviceLost;
}

HidError SimHidHandle::GetSerialNumber(std::string& serial)
{
    if (!IsAlive())
        return HidError::DeviceLost;
    serial = m_pPlug->pDevice->Serial();
    return HidError::None;
}

HidError SimHidHandle::GetInputReport(uint8_t* frame, size_t length)
{
    if (!m_pPlug->bPlugged.load())
        return HidError::DeviceLost;
    return m_pPlug->pDevice->GetInputReportOnBoot(m_pPlug->u32BootCount, frame, length);
}

HidError SimHidHandle::SetOutputReport(const uint8_t* frame, size_t length)
{
    if (!m_pPlug->bPlugged.load())
        return HidError::DeviceLost;
    return m_pPlug->pDevice->SetOutputReportOnBoot(m_pPlug->u32BootCount, frame, length);
}
