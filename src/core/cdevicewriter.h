#pragma once
// Sends the changes a page, an editor or the settings bar makes to a device without the
// window waiting for it. A write is a job (the reads it depends on, then the write) that
// runs on the device's request thread behind everything posted to it before, reads
// included; its outcome comes back to the writer's thread. A job's reads are its own,
// fresh from the device: a write is never made from what a page was shown.
// Writes of one field not yet begun give way to a later one of the same field from the
// same writer, so a slider dragged over a slow device sends its last value and not
// every step; writes already begun are never dropped. Make, use and destroy a writer on
// one thread (the window's); outcomes still on their way when it goes reach nobody.

#include "core/cthreadrelay.h"

#include <functional>
#include <memory>
#include <string>

class FramegateDevice;
class FramegatePresenter;

class CDeviceWriter
{
public:
    enum class Outcome
    {
        Done,        // the device confirmed every write of the job
        Failed,      // nothing went to the device, or it refused the write
        Unconfirmed, // a write went to the device and its answer never came: it may be in use
        Dropped,     // no device to write to
    };
    // Runs on the device's request thread; true when it wrote what it was meant to.
    using Job = std::function<bool(FramegateDevice&)>;
    using Done = std::function<void(Outcome)>;

    explicit CDeviceWriter(FramegatePresenter& presenter);
    ~CDeviceWriter();
    CDeviceWriter(const CDeviceWriter&) = delete;
    CDeviceWriter& operator=(const CDeviceWriter&) = delete;

    // The presenter's current device, at the time of the call. strField names what the
    // job writes (empty: it gives way to nothing); a write of the field still waiting as
    // this writer's last one takes the new job and done instead of queuing another.
    void Write(const std::string& strField, Job job, Done done);
    // The same for a given device.
    void WriteTo(const std::shared_ptr<FramegateDevice>& pDevice, const std::string& strField, Job job,
                 Done done);
    // then runs on this thread once the device has answered (or failed) everything
    // posted to it before; at once when there is no device.
    void AfterQueued(const std::shared_ptr<FramegateDevice>& pDevice, std::function<void()> then);
    // Writes of this writer on their way.
    int Pending() const { return m_nPending; }
    // Writes of every writer of this thread on their way (a switch, Quit and the tests
    // wait for none to be left).
    static int PendingAll();

private:
    struct Slot;

    FramegatePresenter& m_presenter;
    int m_nPending = 0;
    std::shared_ptr<Slot> m_pLast; // this writer's last write, while it has not begun
    CThreadRelay m_relay;          // last: outcomes queued to it go before the rest
};
