#pragma once
// Small fixture for the simulator tests: a backend on a manual clock with one device,
// opened through the same IHidHandle the program uses, and frame helpers.

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_flash.h"
#include "protocol/kt_report_options.h"
#include "protocol/kt_wire.h"
#include "sim/simhidbackend.h"
#include "sim/simmanualclock.h"
#include "tests/support/bytes.h"

#include <QtTest>

#include <memory>
#include <string>
#include <vector>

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

// Reads report id into its layout (a struct with LENGTH and Decode); a reply that does not
// decode answers HidError::Other.
template <typename Layout> HidError GetLayout(IHidHandle& h, uint8_t id, Layout& out)
{
    Bytes p;
    const HidError e = GetReport(h, id, Layout::LENGTH, p);
    if (e == HidError::None && !out.Decode(p.data(), p.size()))
        return HidError::Other;
    return e;
}

template <typename Layout> HidError SetLayout(IHidHandle& h, uint8_t id, const Layout& layout)
{
    return SetReport(h, id, layout.ToBytes());
}

inline uint64_t ReadNotify(IHidHandle& h)
{
    NotifyStatus status;
    if (GetLayout(h, KTCAP_HID_NOTIFY_STATUS, status) != HidError::None)
        return ~0ULL;
    return status.u64Pending;
}

inline HidError EnableNotify(IHidHandle& h, uint32_t low = KTCAP_NOTIFY_ENABLE_MASK_LOW,
                             uint32_t high = KTCAP_NOTIFY_ENABLE_MASK_HIGH)
{
    NotifyEnable enable;
    enable.u32MaskLow = low;
    enable.u32MaskHigh = high;
    return SetLayout(h, KTCAP_HID_NOTIFY_ENABLE, enable);
}

// A data column "model" with one row per preset of the simulator.
inline void AddModelRows()
{
    QTest::addColumn<QString>("model");
    for (const std::string& name : SimModel::Names())
        QTest::newRow(name.c_str()) << QString::fromStdString(name);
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
    {
        PostReconfig post;
        post.u8Mode = KTCAP_POST_RECONFIG_MODE_HPD;
        p = post.ToBytes();
        break;
    }
    case KTCAP_HID_FLASH_ERASE:
    {
        FlashErase erase;
        erase.u32Length = dev.EraseBlockSize();
        erase.Encode(p.data(), p.size());
        break;
    }
    case KTCAP_HID_STATUS_IMAGE_ADDR:
    {
        StatusImageAddr chunk;
        chunk.u32Length = 16;
        chunk.Encode(p.data(), p.size());
        break;
    }
    case KTCAP_HID_OPTIONS:
    {
        OptionsCommand command;
        command.u8Option = KTCAP_OPTIONS_RELOAD;
        p = command.ToBytes();
        break;
    }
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
        FlashBusy busy;
        if (GetReport(h, KTCAP_HID_FLASH_BUSY, KTCAP_LEN_FLASH_BUSY, b) != HidError::None ||
            !busy.Decode(b.data(), b.size()))
            return false;
        if (!busy.IsBusy())
            return true;
    }
    return false;
}
