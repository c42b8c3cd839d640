#pragma once
// One reload of the pages of a device: while it lives, a report the pages only show
// is read from the device once (FramegateDevice::ReadForDisplay). Reads that a write is
// built from (UpdateReport) and plain reads still go to the device; a write forgets
// every kept answer. A snapshot made while another lives on the same device does nothing.

#include <memory>

class FramegateDevice;

class DisplaySnapshot
{
public:
    explicit DisplaySnapshot(std::shared_ptr<FramegateDevice> pDevice);
    ~DisplaySnapshot();
    DisplaySnapshot(const DisplaySnapshot&) = delete;
    DisplaySnapshot& operator=(const DisplaySnapshot&) = delete;

private:
    std::shared_ptr<FramegateDevice> m_pDevice; // null when another snapshot keeps the answers
};
