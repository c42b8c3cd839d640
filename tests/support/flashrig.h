/*
 * Drives a simulated device through a wrapper that can observe or swallow report exchanges, and
 * builds firmware images in memory. FlashRig::Open adds the device and creates its entry through
 * HookedBackend, which wraps each handle it opens in a HookedHandle. Report reads and writes then
 * go through Pass, which numbers them and asks the hook. The hook and the count are shared by
 * pointer between backend and handles, so Arm also takes effect on a handle opened earlier.
 */
#pragma once
// A simulated device behind SimHidBackend, opened as the program opens it, with
// a hook on every exchange of its handle (to unplug it, inject a fault or drop
// a frame at an exact point of a flash write), and firmware images to write.

#include "core/defaultinitallocator.h"
#include "core/devicediscovery.h"
#include "core/deviceentry.h"
#include "protocol/kt_firmware_header.h"
#include "protocol/kt_hid_reports.h"
#include "sim/simhidbackend.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Exchange
{
    bool bGet = false;
    uint8_t u8Id = 0;
    size_t nIndex = 0; // counted from the first exchange after Arm
};

// Return false to drop the frame: the device never sees it and the host is told it went through.
using ExchangeHook = std::function<bool(const Exchange&)>;

class HookedHandle : public IHidHandle
{
public:
    HookedHandle(std::shared_ptr<IHidHandle> pInner, std::shared_ptr<ExchangeHook> pHook,
                 std::shared_ptr<std::atomic<size_t>> pCount)
        : m_pInner(std::move(pInner)), m_pHook(std::move(pHook)), m_pCount(std::move(pCount))
    {
    }
    // Attribute, descriptor and serial queries bypass the hook, so they neither shift an
    // exchange's index nor can be dropped.
    HidError GetAttributes(uint16_t& vendorId, uint16_t& productId) override
    {
        return m_pInner->GetAttributes(vendorId, productId);
    }
    HidError ProbeReportDescriptor() override { return m_pInner->ProbeReportDescriptor(); }
    HidError GetSerialNumber(std::string& serial) override { return m_pInner->GetSerialNumber(serial); }
    HidError GetInputReport(uint8_t* frame, size_t length) override
    {
        // The report id is taken from frame[0], so the buffer must hold at least one byte. A
        // dropped read leaves the caller's buffer as it was, although the result is
        // HidError::None.
        if (!Pass(true, frame[0]))
            return HidError::None;
        return m_pInner->GetInputReport(frame, length);
    }
    HidError SetOutputReport(const uint8_t* frame, size_t length) override
    {
        if (!Pass(false, frame[0]))
            return HidError::None;
        return m_pInner->SetOutputReport(frame, length);
    }

private:
    bool Pass(bool bGet, uint8_t u8Id)
    {
        // Without a hook the exchange goes through uncounted.
        if (!*m_pHook)
            return true;
        // fetch_add returns the value before the increment: the first exchange gets index 0 and
        // Count then gives 1. Dropped exchanges count too.
        Exchange exchange{bGet, u8Id, m_pCount->fetch_add(1)};
        return (*m_pHook)(exchange);
    }
    std::shared_ptr<IHidHandle> m_pInner;
    std::shared_ptr<ExchangeHook> m_pHook;
    std::shared_ptr<std::atomic<size_t>> m_pCount;
};

class HookedBackend : public IHidBackend
{
public:
    explicit HookedBackend(SimHidBackend& inner) : m_inner(inner) {}
    bool Enumerate(std::vector<HidDeviceInfo>& out) override { return m_inner.Enumerate(out); }
    std::shared_ptr<IHidHandle> Open(const std::string& devicePath, HidError* error = nullptr) override
    {
        std::shared_ptr<IHidHandle> pInner = m_inner.Open(devicePath, error);
        // HookedHandle calls its inner handle unchecked, so a failed open must not be wrapped.
        if (!pInner)
            return nullptr;
        return std::make_shared<HookedHandle>(pInner, m_pHook, m_pCount);
    }
    // Installs the hook and restarts the exchange count. Not while a transfer runs.
    void Arm(ExchangeHook hook)
    {
        *m_pHook = std::move(hook);
        m_pCount->store(0);
    }
    size_t Count() const { return m_pCount->load(); }

private:
    SimHidBackend& m_inner;
    // Starts as an empty function rather than a null pointer, because Pass dereferences it. Only
    // the count is atomic; replacing the hook during an exchange would be a data race.
    std::shared_ptr<ExchangeHook> m_pHook = std::make_shared<ExchangeHook>();
    std::shared_ptr<std::atomic<size_t>> m_pCount = std::make_shared<std::atomic<size_t>>(0);
};

struct FlashRig
{
    SimHidBackend backend;
    // Holds a reference to backend, so it has to be declared after it.
    HookedBackend hooked{backend};
    std::shared_ptr<SimFramegateDevice> pSim;
    DeviceEntry entry;

    bool Open(const SimModel& model)
    {
        pSim = backend.AddDevice(model, "FLASH1");
        // Exactly one listed device is accepted, which makes infos[0] the one just added.
        std::vector<HidDeviceInfo> infos;
        if (!pSim || !backend.Enumerate(infos) || infos.size() != 1)
            return false;
        pSim->SetTranscriptLimit(1000000);
        return CreateDeviceEntry(hooked, infos[0].devicePath, infos[0].parentInstanceId, entry);
    }
    bool Open(const std::string& strModel = "H4")
    {
        SimModel model;
        return SimModel::FromName(strModel, model) && Open(model);
    }
};

struct SectionSpec
{
    std::string strName;
    uint32_t u32Address;
    uint32_t u32Size;
};

struct TestImage
{
    std::vector<uint8_t> header; // header and entries
    std::vector<SectionBytes> data;
};

inline TestImage MakeImage(const std::vector<SectionSpec>& sections)
{
    TestImage image;
    const size_t nLength = KtFirmwareHeaderLength(sections.size());
    image.header.assign(nLength, 0);
    FirmwareImageHeader h;
    h.u32Magic = KT_FIRMWARE_MAGIC;
    h.u16LayoutId = 3;
    h.u16HeaderLength = static_cast<uint16_t>(nLength);
    h.u16ProductId = 0x215;
    h.u16MajorVersion = 2;
    h.u16MinorVersion = 7;
    // Stored in eight bits, so an image can have 255 sections at most.
    h.u8SectionCount = static_cast<uint8_t>(sections.size());
    for (size_t i = 0; i < h.abyRest.size(); ++i)
        h.abyRest[i] = static_cast<uint8_t>(0x40 + i);
    h.Encode(image.header.data(), image.header.size());
    for (size_t i = 0; i < sections.size(); ++i)
    {
        FirmwareImageSection s;
        s.SetName(sections[i].strName);
        s.u32Address = sections[i].u32Address;
        s.u32Size = sections[i].u32Size;
        // The bytes depend on section and offset: section 0 begins 1, 8, 15 and section 1 begins
        // 32, 39, 46. The pattern repeats after 255 bytes, so data shifted by a 256-byte block
        // still differs.
        std::vector<uint8_t> data(sections[i].u32Size);
        // Never 0xFF, so a section that was not written cannot pass for written.
        for (size_t j = 0; j < data.size(); ++j)
            data[j] = static_cast<uint8_t>((j * 7 + i * 31 + 1) % 0xFF);
        s.u32DataSum = KtByteSum(data.data(), data.size(), 0, data.size());
        // Entry i describes image.data[i]; the entries follow the fixed header without gaps.
        s.Encode(image.header.data() + KT_FIRMWARE_HEADER_SIZE + KT_FIRMWARE_SECTION_SIZE * i,
                 KT_FIRMWARE_SECTION_SIZE);
        image.data.emplace_back(data.begin(), data.end());
    }
    return image;
}
