#pragma once
// One opened HID interface of a device: attributes, serial string and the
// control-pipe report transfers. Calls may come from several threads at once.

#include <cstddef>
#include <cstdint>
#include <string>

enum class HidError
{
    None,           // the transfer or query succeeded
    DeviceLost,     // the device is gone (unplugged, or its node vanished)
    GeneralFailure, // the device refused or failed the transfer
    Other,          // any other failure
    AccessDenied,   // the interface is there, but this user may not open it
};

class IHidHandle
{
public:
    virtual ~IHidHandle() = default;

    // USB vendor and product id of the interface.
    virtual HidError GetAttributes(uint16_t& vendorId, uint16_t& productId) = 0;
    // Checks that the interface has a readable report descriptor.
    virtual HidError ProbeReportDescriptor() = 0;
    // The USB serial number string of the device.
    virtual HidError GetSerialNumber(std::string& serial) = 0;
    // Reads one input report. frame[0] holds the report id on entry; on success
    // frame[0..length) holds the report id followed by the payload. On failure
    // frame is left untouched.
    virtual HidError GetInputReport(uint8_t* frame, size_t length) = 0;
    // Writes one output report: frame[0] is the report id, then the payload.
    virtual HidError SetOutputReport(const uint8_t* frame, size_t length) = 0;
};
