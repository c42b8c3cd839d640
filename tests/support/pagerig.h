#pragma once
// Simulated devices behind the program's presenter for the page tests: the devices are
// listed once and one is made current by hand, so nothing but the pages talks to the
// device and a test's transcript holds only what the pages sent. Notices are dispatched
// by the test itself, as the notification thread would.

#include "core/cktautolock.h"
#include "core/const_value.h"
#include "core/framegatepresenter.h"
#include "core/platformservices.h"
#include "protocol/kt_hid_reports.h"
#include "sim/simframegatedevice.h"
#include "sim/simhidbackend.h"
#include "tests/support/pagereads.h"

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class PageRig
{
public:
    PageRig() : m_pBackend(std::make_shared<SimHidBackend>()) {}
    ~PageRig() { g_presenter.StopEnumDeviceThread(); }

    std::shared_ptr<SimFramegateDevice> Add(const std::string& strModel, const std::string& strSerial)
    {
        return m_pBackend->AddDevice(strModel, strSerial);
    }

    // Lists the devices; the list is not looked at again during the test.
    bool Start()
    {
        InitTranslatedNames();
        PlatformServices services;
        services.pHidBackend = m_pBackend;
        services.deviceListInterval = std::chrono::hours(1);
        services.notifyInterval = std::chrono::hours(1);
        g_presenter.SetPlatform(services);
        if (!g_presenter.Init())
            return false;
        // The device-list thread's first pass comes at once; the next in an hour.
        for (int i = 0; i < 500 && g_presenter.GetDeviceListPassCount() < 1; ++i)
            QTest::qWait(10);
        QCoreApplication::processEvents();
        return g_presenter.GetDeviceListPassCount() >= 1;
    }

    // Makes device i current, without the notification thread.
    void MakeCurrent(int i)
    {
        CKTAutoLock lock(g_presenter.GetLock());
        g_presenter.SetCurrentDevice(i, false);
    }

    void NoDevice()
    {
        CKTAutoLock lock(g_presenter.GetLock());
        g_presenter.SetCurrentDevice(-1, false);
    }

    // A device notice, as the notification thread hands it to the listeners, and the
    // pages' re-reads it starts, back from the device.
    static void Notify(uint64_t ullBits)
    {
        g_presenter.DispatchNotifyStatus(ullBits);
        QVERIFY(WaitForNoticeRereads());
    }

    SimHidBackend& Backend() { return *m_pBackend; }

private:
    std::shared_ptr<SimHidBackend> m_pBackend;
};

// The writes a device received, in order.
inline std::vector<SimFrameRecord> Writes(const SimFramegateDevice& device)
{
    std::vector<SimFrameRecord> sets;
    for (const SimFrameRecord& frame : device.Transcript())
        if (frame.direction == SimFrameDirection::Set)
            sets.push_back(frame);
    return sets;
}

// The ids the device was asked to write, in order.
inline QList<int> WriteIds(const SimFramegateDevice& device)
{
    QList<int> ids;
    for (const SimFrameRecord& frame : Writes(device))
        ids << frame.id;
    return ids;
}

// A payload for SetStatusPayload or SetSetting from a layout.
template <typename Layout> std::vector<uint8_t> PayloadOf(const Layout& layout)
{
    std::vector<uint8_t> payload(Layout::LENGTH, 0);
    layout.Encode(payload.data(), payload.size());
    return payload;
}
