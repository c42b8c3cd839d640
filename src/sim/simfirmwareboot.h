#pragma once
// What the simulated device's boot loader makes of a firmware write: once the host
// has written a header copy into the flash, the next boot checks that copy (magic,
// header sum, product, every section's data sum against the flash) and, when it
// holds, runs that header's version. A write cut off before its header, or one
// whose sections do not check out, leaves the device on the firmware it ran.

#include "sim/simmodel.h"

#include <cstdint>
#include <functional>
#include <vector>

class SimFirmwareBoot
{
public:
    static constexpr uint32_t kUpgradeHeaderOffset = 4096;
    // With restarts on, the device restarts this long after the last flash exchange
    // that followed a header write, as a user would unplug and replug it.
    static constexpr int64_t kRestartAfterMs = 4000;

    using ReadFlash = std::function<std::vector<uint8_t>(uint32_t address, uint32_t length)>;

    // A host write of [address, address + length): notes a header copy being written.
    void NoteWrite(uint32_t address, uint32_t length, uint32_t headerAddress);
    bool HeaderWritten() const { return m_bHeaderWritten; }
    // At boot: the version to run, when a written header copy checks out. Forgets the write.
    bool TakeBootVersion(const ReadFlash& read, const SimModel& model, uint32_t& version);

    void SetRestartAfterWrite(bool on) { m_bRestart = on; }
    bool RestartAfterWrite() const { return m_bRestart; }

private:
    bool m_bHeaderWritten = false;
    uint32_t m_u32WrittenCopy = 0;
    bool m_bRestart = false;
};
