#pragma once
// Simulated devices behind the program's HID layer, for the device tests: the
// simulator's backend, seen through a thin pass-through that can also refuse a
// listing, fail an exchange after some have passed, pull a device out while it
// is being opened, and count the handles still held.

#include "core/framegatepresenter.h"
#include "sim/simhidbackend.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SimRig
{
public:
    SimRig();
    ~SimRig();
    SimRig(const SimRig&) = delete;
    SimRig& operator=(const SimRig&) = delete;

    std::shared_ptr<SimFramegateDevice> Add(const char* pszModel, const std::string& strSerial);
    std::shared_ptr<SimFramegateDevice> Add(const SimModel& model, const std::string& strSerial);
    void Unplug(size_t i);
    void Replug(size_t i); // back as a new instance, on a new path
    std::string Path(size_t i);
    std::string ParentId(size_t i);

    std::shared_ptr<IHidBackend> Backend();
    SimHidBackend& Sim() { return *m_pSim; }
    // Hands the backend and short intervals to a presenter.
    void Configure(FramegatePresenter& presenter,
                   std::chrono::milliseconds interval = std::chrono::milliseconds(5),
                   std::chrono::milliseconds restartWait = std::chrono::seconds(30));

    // The next n listings of the present devices fail.
    void FailEnumerations(int n);
    // After n exchanges of report id have passed, the next one fails with error.
    void FailAfter(uint8_t u8Id, uint32_t n, HidError error);
    // Device i is pulled out just before its nth open (the first is the listing's probe).
    void UnplugOnOpen(size_t i, int nth = 2);
    // Handles opened through Backend() that someone still holds.
    int OpenHandles() const;

    struct Shared;

private:
    std::shared_ptr<SimHidBackend> m_pSim;
    std::shared_ptr<Shared> m_pShared;
    std::shared_ptr<IHidBackend> m_pBackend;
    std::vector<std::shared_ptr<SimFramegateDevice>> m_devices;
};
