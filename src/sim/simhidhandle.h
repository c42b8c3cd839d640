#pragma once
// An opened interface of a simulated device: the frames go to the device as long as the
// plug it was opened on is still in and the device still runs the same boot.

#include "platform/ihidhandle.h"

#include <atomic>
#include <memory>
#include <string>

class SimFramegateDevice;

// One plug-in of a simulated device, shared by the backend and its handles.
struct SimPlug
{
    std::shared_ptr<SimFramegateDevice> pDevice;
    uint32_t u32BootCount = 0;
    std::string strDevicePath;
    uint16_t u16VendorId = 0;
    uint16_t u16ProductId = 0;
    std::atomic<bool> bPlugged{true};
};

class SimHidHandle : public IHidHandle
{
public:
    explicit SimHidHandle(std::shared_ptr<SimPlug> plug);

    HidError GetAttributes(uint16_t& vendorId, uint16_t& productId) override;
    HidError ProbeReportDescriptor() override;
    HidError GetSerialNumber(std::string& serial) override;
    HidError GetInputReport(uint8_t* frame, size_t length) override;
    HidError SetOutputReport(const uint8_t* frame, size_t length) override;

private:
    bool IsAlive() const;

    std::shared_ptr<SimPlug> m_pPlug;
};
