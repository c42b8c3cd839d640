#pragma once
// Small fixture for the simulator tests: a backend on a manual clock with one device,
// opened through the same IHidHandle the program uses, and frame helpers.

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_wire.h"
#include "sim/simhidbackend.h"
#include "sim/simmanualclock.h"

#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct SimTestRig
{
    std::shared_ptr<SimManualClock> clock = std::make_shared<SimManualClock>();
    SimHidBackend backend{clock};
    std::shared_ptr<SimFramegateDevice> dev;
    std::shared_ptr<IHidHandle> handle;

    explicit SimTestRig(const std::string& model = "H4")
    {
        dev = backend.AddDevice(model);
        handle = OpenFirst();
    }

    std::shared_ptr<IHidHandle> OpenFirst()
    {
        std::vector<HidDeviceInfo> list;
        if (!backend.Enumerate(list) || list.empty())
            return nullptr;
        return backend.Open(list.front().devicePath);
    }
};

// Reads report id with a payload of n bytes into out (id byte removed).
inline HidError GetReport(IHidHandle& h, uint8_t id, size_t n, Bytes& out)
{
    Bytes frame(n + 1, 0);
    frame[0] = id;
    const HidError e = h.GetInputReport(frame.data(), frame.size());
    if (e == HidError::None)
        out.assign(frame.begin() + 1, frame.end());
    return e;
}

inline HidError SetReport(IHidHandle& h, uint8_t id, const Bytes& payload)
{
    Bytes frame(payload.size() + 1, 0);
    frame[0] = id;
    std::copy(payload.begin(), payload.end(), frame.begin() + 1);
    return h.SetOutputReport(frame.data(), frame.size());
}

inline Bytes Le32(uint32_t v)
{
    Bytes b(4);
    PutLE32(b.data(), b.size(), 0, v);
    return b;
}

inline uint32_t U32At(const Bytes& b, size_t off)
{
    uint32_t v = 0;
    GetLE32(b.data(), b.size(), off, v);
    return v;
}

inline uint64_t ReadNotify(IHidHandle& h)
{
    Bytes p;
    if (GetReport(h, KTCAP_HID_NOTIFY_STATUS, KTCAP_LEN_NOTIFY_STATUS, p) != HidError::None)
        return ~0ULL;
    uint64_t v = 0;
    GetLE64(p.data(), p.size(), 0, v);
    return v;
}

inline HidError EnableNotify(IHidHandle& h, uint32_t low = KTCAP_NOTIFY_ENABLE_MASK_LOW,
                             uint32_t high = KTCAP_NOTIFY_ENABLE_MASK_HIGH)
{
    Bytes p(KTCAP_LEN_NOTIFY_ENABLE, 0);
    PutLE32(p.data(), p.size(), 1, low);
    PutLE32(p.data(), p.size(), 5, high);
    return SetReport(h, KTCAP_HID_NOTIFY_ENABLE, p);
}

// Payload length of id on this device (the device-name report has the product's form).
inline size_t FormLength(const SimFramegateDevice& dev, uint8_t id)
{
    if (id == KTCAP_HID_DEVICE_NAME)
        return dev.Model().bDeviceNameText ? KTCAP_LEN_DEVICE_NAME : KTCAP_LEN_DEVICE_NAME_MODE;
    return FindReportSpec(id).length;
}

// A write the device takes for each report that is only written: post-reconfiguration in
// the hot-plug mode (no reboot), notifications off, an empty timing selection and
// adjustment, one erase block at 0, a read address, a picture chunk, the reload command.
inline Bytes WriteOnlyPayload(const SimFramegateDevice& dev, uint8_t id)
{
    Bytes p(FindReportSpec(id).length, 0);
    switch (id)
    {
    case KTCAP_HID_POST_RECONFIG:
        p[3] = KTCAP_POST_RECONFIG_MODE_HPD;
        break;
    case KTCAP_HID_FLASH_ERASE:
        PutLE32(p.data(), p.size(), 4, dev.EraseBlockSize());
        break;
    case KTCAP_HID_STATUS_IMAGE_ADDR:
        PutLE32(p.data(), p.size(), 4, 16);
        break;
    case KTCAP_HID_OPTIONS:
        p[0] = KTCAP_OPTIONS_RELOAD;
        break;
    default:
        break;
    }
    return p;
}

// Waits while the device reports busy; false when a read fails or it stays busy.
inline bool WaitReady(IHidHandle& h, int maxReads = 50)
{
    for (int i = 0; i < maxReads; ++i)
    {
        Bytes b;
        if (GetReport(h, KTCAP_HID_FLASH_BUSY, 1, b) != HidError::None)
            return false;
        if (b[0] == 0)
            return true;
    }
    return false;
}
