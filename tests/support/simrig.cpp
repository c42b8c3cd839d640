/*
 * Wraps the simulator's backend and its handles so that a test can plan failures ahead of the
 * calls that meet them. The rig writes its plans into one Shared block, and the wrapped listing,
 * open and report exchanges use them up under that block's lock. What no plan stops goes on to the
 * simulator. Tests name a device by its position in the order of Add, which the rig turns into a
 * serial number for the simulator.
 */
#include "tests/support/simrig.h"

namespace
{
class RigHandle;
}

// The rig, the backend and each wrapped handle hold this by shared pointer, so a handle that
// outlives the rig can still count itself out.
struct SimRig::Shared
{
    std::mutex lock;
    int nFailEnumerations = 0;
    struct Rule
    {
        uint32_t nPass = 0;
        HidError error = HidError::None;
        bool bArmed = false;
    };
    // Keyed by report id. Input and output reports with the same id count down the same rule.
    std::map<uint8_t, Rule> rules;
    std::map<std::string, int> unplugOnOpen; // serial -> opens left before the pull
    std::atomic<int> nOpenHandles{0};

    // False when the exchange of id is to fail, with the error.
    bool Pass(uint8_t id, HidError& error)
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = rules.find(id);
        if (it == rules.end() || !it->second.bArmed)
            return true;
        // With nPass at 2, two exchanges pass and leave it at 0, and the third one fails.
        if (it->second.nPass > 0)
        {
            --it->second.nPass;
            return true;
        }
        // Disarmed as it fires, so one plan fails one exchange and a retry passes until FailAfter
        // arms the id again.
        it->second.bArmed = false;
        error = it->second.error;
        return false;
    }
};

namespace
{
class RigHandle : public IHidHandle
{
public:
    RigHandle(std::shared_ptr<IHidHandle> pInner, std::shared_ptr<SimRig::Shared> pShared)
        : m_pInner(std::move(pInner)), m_pShared(std::move(pShared))
    {
        ++m_pShared->nOpenHandles;
    }
    ~RigHandle() override { --m_pShared->nOpenHandles; }

    HidError GetAttributes(uint16_t& vendorId, uint16_t& productId) override
    {
        return m_pInner->GetAttributes(vendorId, productId);
    }
    HidError ProbeReportDescriptor() override { return m_pInner->ProbeReportDescriptor(); }
    HidError GetSerialNumber(std::string& serial) override { return m_pInner->GetSerialNumber(serial); }
    HidError GetInputReport(uint8_t* frame, size_t length) override
    {
        HidError error = HidError::None;
        // The id is read from the buffer's first byte, so the caller must set it before asking for
        // an input report too.
        if (!m_pShared->Pass(frame[0], error))
            return error;
        return m_pInner->GetInputReport(frame, length);
    }
    HidError SetOutputReport(const uint8_t* frame, size_t length) override
    {
        HidError error = HidError::None;
        if (!m_pShared->Pass(frame[0], error))
            return error;
        return m_pInner->SetOutputReport(frame, length);
    }

private:
    std::shared_ptr<IHidHandle> m_pInner;
    std::shared_ptr<SimRig::Shared> m_pShared;
};

class RigBackend : public IHidBackend
{
public:
    RigBackend(std::shared_ptr<SimHidBackend> pSim, std::shared_ptr<SimRig::Shared> pShared)
        : m_pSim(std::move(pSim)), m_pShared(std::move(pShared))
    {
    }

    bool Enumerate(std::vector<HidDeviceInfo>& out) override
    {
        {
            std::lock_guard<std::mutex> guard(m_pShared->lock);
            if (m_pShared->nFailEnumerations > 0)
            {
                --m_pShared->nFailEnumerations;
                // A refused listing also hands back an empty list, so no entries from an earlier
                // call remain in it.
                out.clear();
                return false;
            }
        }
        return m_pSim->Enumerate(out);
    }

    std::shared_ptr<IHidHandle> Open(const std::string& devicePath, HidError* error) override
    {
        std::string strPull;
        {
            std::lock_guard<std::mutex> guard(m_pShared->lock);
            // Plans are kept by serial and matched through the device's current path, as a replug
            // changes the path. Only opens of that device count down: with nth at 2 the first open
            // leaves 1, the second reaches 0 and picks the device to pull, and later opens skip
            // the entry.
            for (auto& pending : m_pShared->unplugOnOpen)
                if (pending.second > 0 && m_pSim->CurrentPath(pending.first) == devicePath &&
                    --pending.second == 0)
                    strPull = pending.first;
        }
        // Pulled before the inner open, so that this very open meets the missing device.
        if (!strPull.empty())
            m_pSim->Unplug(strPull);
        std::shared_ptr<IHidHandle> pInner = m_pSim->Open(devicePath, error);
        // A failed open gets no wrapper and so does not count as an open handle.
        if (!pInner)
            return nullptr;
        return std::make_shared<RigHandle>(std::move(pInner), m_pShared);
    }

private:
    std::shared_ptr<SimHidBackend> m_pSim;
    std::shared_ptr<SimRig::Shared> m_pShared;
};
} // namespace

SimRig::SimRig()
    : m_pSim(std::make_shared<SimHidBackend>()), m_pShared(std::make_shared<Shared>()),
      m_pBackend(std::make_shared<RigBackend>(m_pSim, m_pShared))
{
}

SimRig::~SimRig() = default;

std::shared_ptr<SimFramegateDevice> SimRig::Add(const char* pszModel, const std::string& strSerial)
{
    SimModel model;
    // An unknown model name adds nothing, so the positions of the other devices do not shift.
    if (!SimModel::FromName(pszModel, model))
        return nullptr;
    return Add(model, strSerial);
}

std::shared_ptr<SimFramegateDevice> SimRig::Add(const SimModel& model, const std::string& strSerial)
{
    std::shared_ptr<SimFramegateDevice> pDevice = m_pSim->AddDevice(model, strSerial);
    // Entries stay here after an unplug, which keeps positions stable for Replug.
    m_devices.push_back(pDevice);
    return pDevice;
}

void SimRig::Unplug(size_t i)
{
    // A position that was never added makes at() throw, here and in the other calls that take one.
    m_pSim->Unplug(m_devices.at(i)->Serial());
}

void SimRig::Replug(size_t i)
{
    m_pSim->Replug(m_devices.at(i)->Serial());
}

std::string SimRig::Path(size_t i)
{
    return m_pSim->CurrentPath(m_devices.at(i)->Serial());
}

std::string SimRig::ParentId(size_t i)
{
    const std::string strPath = Path(i);
    std::vector<HidDeviceInfo> infos;
    // Asks the simulator directly, so this lookup does not use up a failure planned with
    // FailEnumerations. An unplugged device that is not listed gives an empty string.
    m_pSim->Enumerate(infos);
    for (const HidDeviceInfo& info : infos)
        if (info.devicePath == strPath)
            return info.parentInstanceId;
    return std::string();
}

std::shared_ptr<IHidBackend> SimRig::Backend()
{
    return m_pBackend;
}

void SimRig::Configure(FramegatePresenter& presenter, std::chrono::milliseconds interval,
                       std::chrono::milliseconds restartWait)
{
    PlatformServices services;
    services.pHidBackend = m_pBackend;
    services.deviceListInterval = interval;
    services.notifyInterval = interval;
    services.restartWait = restartWait;
    presenter.SetPlatform(services);
}

void SimRig::FailEnumerations(int n)
{
    std::lock_guard<std::mutex> guard(m_pShared->lock);
    m_pShared->nFailEnumerations = n;
}

void SimRig::FailAfter(uint8_t u8Id, uint32_t n, HidError error)
{
    std::lock_guard<std::mutex> guard(m_pShared->lock);
    // Replaces an earlier rule for the same id, with whatever count it had left. An n of 0 fails
    // the very next exchange.
    m_pShared->rules[u8Id] = Shared::Rule{n, error, true};
}

void SimRig::UnplugOnOpen(size_t i, int nth)
{
    std::lock_guard<std::mutex> guard(m_pShared->lock);
    m_pShared->unplugOnOpen[m_devices.at(i)->Serial()] = nth;
}

int SimRig::OpenHandles() const
{
    return m_pShared->nOpenHandles.load();
}
