/*
 * Wraps a device of any type with matching GetInputReport and SetOutputReport methods as an
 * IFrameDevice and forwards both calls unchanged, so that type needs no common base class.
 */
#pragma once
// Puts any device with the frame-level entry points behind the rig's ioctl handler.

#include "tests/support/umockdevhidrig.h"

#include <memory>

template <typename TDevice> class FrameDeviceAdapter : public IFrameDevice
{
public:
    explicit FrameDeviceAdapter(std::shared_ptr<TDevice> device) : m_device(std::move(device)) {}
    HidError GetInputReport(uint8_t* frame, size_t length) override
    {
        return m_device->GetInputReport(frame, length);
    }
    HidError SetOutputReport(const uint8_t* frame, size_t length) override
    {
        return m_device->SetOutputReport(frame, length);
    }

private:
    std::shared_ptr<TDevice> m_device;
};

// TDevice is deduced from the pointer; the adapter shares ownership, keeping the device alive.
template <typename TDevice> std::shared_ptr<IFrameDevice> MakeFrameDevice(std::shared_ptr<TDevice> device)
{
    return std::make_shared<FrameDeviceAdapter<TDevice>>(std::move(device));
}
