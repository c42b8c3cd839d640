#pragma once
// One simulated device made current in the program's presenter, as the editors of
// the capture output and the audio endpoints find it, with what the device saw.

#include "core/cktautolock.h"
#include "core/const_value.h"
#include "core/framegatepresenter.h"
#include "protocol/kt_hid_reports.h"
#include "sim/simhidbackend.h"

#include <QtTest>
#include <memory>
#include <string>
#include <vector>

class OutputsRig
{
public:
    ~OutputsRig() { g_presenter.StopEnumDeviceThread(); }

    // A fresh device of the model becomes the current one; nothing is unsaved.
    std::shared_ptr<SimFramegateDevice> Start(const SimModel& model)
    {
        g_presenter.StopEnumDeviceThread();
        m_pBackend = std::make_shared<SimHidBackend>();
        m_pDevice = m_pBackend->AddDevice(model, "SN-OUT");
        PlatformServices services;
        services.pHidBackend = m_pBackend;
        services.deviceListInterval = std::chrono::milliseconds(1000);
        g_presenter.SetPlatform(services);
        if (!g_presenter.Init())
            return nullptr;
        {
            CKTAutoLock lock(g_presenter.GetLock());
            g_presenter.SetCurrentDevice(0, false);
        }
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        m_pDevice->ClearTranscript();
        return m_pDevice;
    }
    std::shared_ptr<SimFramegateDevice> Start(const char* pszModel)
    {
        SimModel model;
        if (!SimModel::FromName(pszModel, model))
            return nullptr;
        return Start(model);
    }
    // No device is current.
    void Stop()
    {
        CKTAutoLock lock(g_presenter.GetLock());
        g_presenter.SetCurrentDevice(-1, false);
    }

    SimFramegateDevice& Device() { return *m_pDevice; }

    // The two failures an editor must survive: its read fails (nothing is written) or
    // the device refuses its write (one write, nothing announced).
    static void FailureRows()
    {
        QTest::addColumn<bool>("failRead");
        QTest::addColumn<int>("writes");
        QTest::newRow("read fails") << true << 0;
        QTest::newRow("write refused") << false << 1;
    }
    void FailNextExchange(uint8_t u8Id, bool bRead)
    {
        if (bRead)
            m_pDevice->FailNext(u8Id, 1, HidError::GeneralFailure);
        else
            m_pDevice->FailNextSet(u8Id, 1, HidError::GeneralFailure);
    }

    // Writes of report id the device saw since the last clear.
    int Writes(uint8_t u8Id) const
    {
        int n = 0;
        for (const SimFrameRecord& frame : m_pDevice->Transcript())
            if (frame.direction == SimFrameDirection::Set && frame.id == u8Id)
                ++n;
        return n;
    }
    std::vector<uint8_t> Current(uint8_t u8Id) const
    {
        return m_pDevice->Setting(SimFramegateDevice::SettingsCopy::Current, u8Id);
    }
    void SetCurrent(uint8_t u8Id, const std::vector<uint8_t>& payload)
    {
        m_pDevice->SetSetting(SimFramegateDevice::SettingsCopy::Current, u8Id, payload);
    }

private:
    std::shared_ptr<SimHidBackend> m_pBackend;
    std::shared_ptr<SimFramegateDevice> m_pDevice;
};

// The captions shared with the pages, as the program fills them at start-up.
inline void InitNamesOnce()
{
    static bool bDone = false;
    if (!bDone)
        InitTranslatedNames();
    bDone = true;
}
