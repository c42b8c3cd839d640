#pragma once
// The presenter's current device for the whole of one device exchange: holds the
// device lock, so the device can neither change nor go while a page or editor reads,
// changes and writes its settings. False when there is no current device.
// Hold it only around device work: no modal box or menu opens while it lives.

#include "core/cktautolock.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"

#include <memory>

class CCurrentDevice
{
public:
    explicit CCurrentDevice(FramegatePresenter& presenter = g_presenter);
    CCurrentDevice(const CCurrentDevice&) = delete;
    CCurrentDevice& operator=(const CCurrentDevice&) = delete;

    explicit operator bool() const { return m_pDevice != nullptr; }
    FramegateDevice* operator->() const { return m_pDevice.get(); }
    FramegateDevice& operator*() const { return *m_pDevice; }
    FramegateDevice* Get() const { return m_pDevice.get(); }
    // For a caller that keeps the device beyond the scope (a thread, a later call).
    const std::shared_ptr<FramegateDevice>& Shared() const { return m_pDevice; }

private:
    CKTAutoLock m_lock;
    std::shared_ptr<FramegateDevice> m_pDevice;
};
