/*
 * Joins the areas, faults, link and transcript into one device that answers report frames. An
 * exchange passes the link and the control pipe, then takes m_mutex, brings the device up to the
 * present time, checks the frame and goes to the area that owns its id; the result is written to
 * the transcript. Time does not run by itself: demo script and reboot move on when an exchange or
 * a presence query calls AdvanceLocked. Methods ending in Locked expect the caller to hold
 * m_mutex. A change of the boot count is what makes older handles fail.
 */
#include "sim/simframegatedevice.h"

#include "protocol/kt_hid_reports.h"

#include <cstring>

SimFramegateDevice::SimFramegateDevice(const SimModel& model, const std::string& serial,
                                       std::shared_ptr<SimClock> clock)
    : m_state(model, serial, std::move(clock)), m_identity(m_state), m_options(m_state), m_input(m_state),
      m_timing(m_state), m_edid(m_state), m_formats(m_state), m_audio(m_state), m_flash(m_state, m_faults)
{
    m_areas = {&m_identity, &m_options, &m_input, &m_timing, &m_edid, &m_formats, &m_audio, &m_flash};
    // Looks up the owner of each possible id once, so exchanges need no search. If two areas
    // claimed the same id, the later one in m_areas would get it.
    for (size_t id = 0; id < m_owners.size(); ++id)
        for (ISimArea* area : m_areas)
            if (area->Owns(uint8_t(id)))
                m_owners[id] = area;
    // The areas put their defaults into the factory copy while they are constructed, so it can be
    // copied only now; an earlier copy would miss them.
    m_state.stored = m_state.factory;
    m_state.current = m_state.factory;
    m_state.MarkSignalChanged();
    // Called without the lock, as no other thread can hold the object during construction. It lets
    // the areas work out their signal-dependent state before the first exchange.
    SettleLocked();
}

SimFramegateDevice::~SimFramegateDevice() = default;

void SimFramegateDevice::SettleLocked()
{
    // Without a marked change the areas are left alone, so AdvanceLocked can call this on every
    // exchange.
    if (!m_state.TakeSignalChanged())
        return;
    for (ISimArea* area : m_areas)
        area->OnSignalChanged();
}

// ---- frames ----
// Each exchange meets the link's fault as it comes, then holds the device's control pipe
// from its link's wait to its answer. The pipe is taken before m_mutex and never under
// it: the scenario setters and the presence queries (unplug, reboot) take m_mutex alone,
// so a long wait at the link holds up only the exchanges queued behind it.

HidError SimFramegateDevice::GetInputReport(uint8_t* frame, size_t length)
{
    const SimLinkFault::Arrival arrival = m_link.Arrive();
    // Held until the method returns, so a timed-out exchange also keeps later ones waiting until
    // it has been recorded.
    const SimControlPipe::Turn turn(m_pipe);
    // A failed wait does not reach GetLocked: no area sees the exchange and no counted fault is
    // used up.
    if (m_link.Wait(arrival) != HidError::None)
        return TimedOut(Direction::Get, frame, length);
    // The null boot count means the caller is not tied to one boot, so this read works again after
    // a reboot.
    return Locked([&] { return GetLocked(nullptr, frame, length); });
}

HidError SimFramegateDevice::SetOutputReport(const uint8_t* frame, size_t length)
{
    const SimLinkFault::Arrival arrival = m_link.Arrive();
    const SimControlPipe::Turn turn(m_pipe);
    // A write that times out here is not applied, since SetLocked is skipped.
    if (m_link.Wait(arrival) != HidError::None)
        return TimedOut(Direction::Set, frame, length);
    return Locked([&] { return SetLocked(nullptr, frame, length); });
}

HidError SimFramegateDevice::GetInputReportOnBoot(uint32_t bootCount, uint8_t* frame, size_t length)
{
    const SimLinkFault::Arrival arrival = m_link.Arrive();
    const SimControlPipe::Turn turn(m_pipe);
    if (m_link.Wait(arrival) != HidError::None)
        return TimedOut(Direction::Get, frame, length);
    // The count is compared inside GetLocked, after time has advanced, so a reboot that fell due
    // during the wait at the link already makes this handle stale.
    return Locked([&] { return GetLocked(&bootCount, frame, length); });
}

HidError SimFramegateDevice::SetOutputReportOnBoot(uint32_t bootCount, const uint8_t* frame, size_t length)
{
    const SimLinkFault::Arrival arrival = m_link.Arrive();
    const SimControlPipe::Turn turn(m_pipe);
    if (m_link.Wait(arrival) != HidError::None)
        return TimedOut(Direction::Set, frame, length);
    // As for reads, a stale boot count refuses the write before it can reach an area of the
    // restarted device.
    return Locked([&] { return SetLocked(&bootCount, frame, length); });
}

HidError SimFramegateDevice::TimedOut(Direction direction, const uint8_t* frame, size_t length)
{
    // What the device got of it is unknown to the host; a read's reply never came.
    const HidError err = HidError::GeneralFailure;
    const bool bGet = direction == Direction::Get;
    // The callers are still outside m_mutex here, so the transcript needs the lock taken; calling
    // this from within Locked would lock twice.
    std::lock_guard<std::mutex> lock(m_mutex);
    // A read is recorded with its id byte alone, since the rest of the buffer holds no reply; a
    // write is recorded whole. A null frame counts as id 0 with no bytes.
    m_transcript.Record(direction, frame && length ? frame[0] : 0, length, err, frame,
                        frame ? (bGet ? (length ? 1 : 0) : length) : 0);
    return err;
}

HidError SimFramegateDevice::CheckFrame(uint8_t id, size_t length, bool get) const
{
    const KtReportSpec spec = FindReportSpec(id);
    // Refusing an id without an owner here is what lets GetLocked and SetLocked call through
    // m_owners without a null check.
    if (!spec.IsUsed() || (get ? !spec.CanGet() : !spec.CanSet()) || !m_owners[id])
        return HidError::GeneralFailure;
    // The frame starts with the id byte, so a frame of 65 bytes has a payload of 64. The length
    // must be at least 1 or this wraps; both callers turn away 0 first.
    const size_t payload = length - 1;
    if (id == KTCAP_HID_DEVICE_NAME)
    {
        // Each product answers only its own form of the device-name report.
        const size_t form =
            m_state.model.bDeviceNameText ? KTCAP_LEN_DEVICE_NAME : KTCAP_LEN_DEVICE_NAME_MODE;
        return payload == form ? HidError::None : HidError::GeneralFailure;
    }
    return payload == spec.length ? HidError::None : HidError::GeneralFailure;
}

HidError SimFramegateDevice::GetLocked(const uint32_t* pBootCount, uint8_t* frame, size_t length)
{
    // Comes first because a reboot that is due changes the boot count and the presence tested
    // below.
    AdvanceLocked();
    if (pBootCount && *pBootCount != m_nBootCount)
    {
        // A handle opened before a reboot or power cycle.
        m_transcript.Record(Direction::Get, frame && length ? frame[0] : 0, length, HidError::DeviceLost,
                            frame, length ? 1 : 0);
        return HidError::DeviceLost;
    }
    // Without a first byte there is no id to look up, so the call ends here and leaves no record.
    if (!frame || length == 0)
        return HidError::Other;
    const uint8_t id = frame[0];
    HidError err = HidError::None;
    // Absence is tested before the frame, so even a malformed frame gets DeviceLost while the
    // device is off or restarting.
    if (!m_bPowered || m_bRebootDown)
        err = HidError::DeviceLost;
    else
        err = CheckFrame(id, length, true);
    // Faults are consulted only for frames that passed the checks, so a refused frame does not use
    // up one of the counted failures.
    if (err == HidError::None)
        m_faults.TakeFailure(id, err);
    Payload reply;
    if (err == HidError::None)
        err = m_owners[id]->Get(id, reply);
    if (err != HidError::None)
    {
        // The area's reply is dropped on failure and the caller's buffer stays as it was, so the
        // id byte is what there is to record.
        m_transcript.Record(Direction::Get, id, length, err, frame, 1);
        return err;
    }
    // The reply always has the frame's payload length (CheckFrame made sure of it).
    reply.resize(length - 1, 0);
    // Faults come after the area has answered and the length is settled. The area's own effects,
    // such as the busy count going down, therefore happen even when the reply is replaced.
    m_faults.ShapeReply(id, reply);
    std::memcpy(frame + 1, reply.data(), reply.size());
    // Recorded after the copy, so the transcript shows the bytes the host received, faults
    // included.
    m_transcript.Record(Direction::Get, id, length, HidError::None, frame, length);
    return HidError::None;
}

HidError SimFramegateDevice::SetLocked(const uint32_t* pBootCount, const uint8_t* frame, size_t length)
{
    AdvanceLocked();
    if (pBootCount && *pBootCount != m_nBootCount)
    {
        m_transcript.Record(Direction::Set, frame && length ? frame[0] : 0, length, HidError::DeviceLost,
                            frame, frame ? length : 0);
        return HidError::DeviceLost;
    }
    // A boot count mismatch has been recorded above, while a frame without an id is turned away
    // unrecorded.
    if (!frame || length == 0)
        return HidError::Other;
    const uint8_t id = frame[0];
    HidError err = HidError::None;
    if (!m_bPowered || m_bRebootDown)
        err = HidError::DeviceLost;
    else
        err = CheckFrame(id, length, false);
    // Asks for write failures, which include the write-only faults that reads of the same id do
    // not meet. A failed write does not reach its area, so the device keeps its old value.
    if (err == HidError::None)
        m_faults.TakeSetFailure(id, err);
    if (err == HidError::None)
        err = m_owners[id]->Set(id, frame + 1, length - 1);
    // One record serves success and failure alike, so refused writes appear in the transcript with
    // their full frame.
    m_transcript.Record(Direction::Set, id, length, err, frame, length);
    return err;
}

// ---- presence ----

void SimFramegateDevice::AdvanceLocked()
{
    // One reading of the clock serves both steps, so script and reboot are judged at the same
    // moment.
    const int64_t now = m_state.pClock->NowMs();
    // The script goes before SettleLocked, so that a signal it changes is passed to the areas
    // before this exchange is answered.
    if (m_pDemo)
        m_pDemo->Advance(now);
    if (m_state.bRebootRequested)
        AdvanceRebootLocked(now);
    // The exchange that follows answers from the signal as it is now.
    SettleLocked();
}

void SimFramegateDevice::AdvanceRebootLocked(int64_t now)
{
    // Two steps that one late call can run together. With a reboot due at 1000 and 500 ms of down
    // time, a call at 1200 takes the device down and one at 1600 boots it; a single call at 1600
    // does both.
    if (!m_bRebootDown && now >= m_state.nRebootAtMs)
    {
        m_bRebootDown = true;
        // Counted from the time the reboot was due, not from now, so the moment of the call does
        // not lengthen the absence.
        m_nBackAtMs = m_state.nRebootAtMs + m_nRebootDownMs;
        ++m_nBootCount; // the instance that asked for the reboot is gone
    }
    if (m_bRebootDown && now >= m_nBackAtMs)
    {
        m_bRebootDown = false;
        // The request stays set until the device is back, because AdvanceLocked comes here only
        // while it is set.
        m_state.bRebootRequested = false;
        BootLocked();
    }
}

void SimFramegateDevice::BootLocked()
{
    // Settings that were changed but not stored are lost here, as the working copy is replaced by
    // the stored one.
    m_state.current = m_state.stored;
    // The host has to enable its notifications again after a boot, and bits still waiting are
    // dropped.
    m_state.u64EnableMask = 0;
    m_state.u64Pending = 0;
    for (ISimArea* area : m_areas)
        area->OnBoot();
    // Marked after the areas have reset themselves, so the next SettleLocked has them work from
    // the current signal again.
    m_state.MarkSignalChanged();
}

bool SimFramegateDevice::IsPresent()
{
    return Locked(
        [&]
        {
            // The query moves time on itself, so a caller that merely polls for presence sees the
            // device go and come back.
            AdvanceLocked();
            return m_bPowered && !m_bRebootDown;
        });
}

uint32_t SimFramegateDevice::BootCount()
{
    return Locked(
        [&]
        {
            // Advancing first lets the count include a reboot that has just fallen due; a handle
            // opened with an outdated count would fail at once.
            AdvanceLocked();
            return m_nBootCount;
        });
}

void SimFramegateDevice::PowerDown()
{
    Locked(
        [&]
        {
            // A second call changes nothing, so the boot count rises once per loss of power.
            if (!m_bPowered)
                return;
            m_bPowered = false;
            // A reboot under way is cancelled; otherwise it would go on by the clock while the
            // power is off.
            m_state.bRebootRequested = false;
            m_bRebootDown = false;
            ++m_nBootCount;
        });
}

void SimFramegateDevice::PowerUp()
{
    Locked(
        [&]
        {
            // After PowerDown the count has already risen. From count 5, PowerDown and PowerUp end
            // at 6, and PowerUp alone on a powered device also ends at 6.
            if (m_bPowered)
            {
                ++m_nBootCount; // a power cycle
                m_state.bRebootRequested = false;
                m_bRebootDown = false;
            }
            m_bPowered = true;
            BootLocked();
        });
}

bool SimFramegateDevice::IsRebootPending()
{
    return Locked(
        [&]
        {
            AdvanceLocked();
            // True from the request until the device has booted, so also while it is away.
            return m_state.bRebootRequested;
        });
}

void SimFramegateDevice::SetRebootDownTimeMs(int64_t ms)
{
    // Negative times count as 0, which takes the device down and back in the same call. A device
    // already down keeps the return time it was given.
    Locked([&] { m_nRebootDownMs = ms < 0 ? 0 : ms; });
}

void SimFramegateDevice::CompletePendingReboot()
{
    Locked(
        [&]
        {
            if (!m_state.bRebootRequested)
                return;
            // Finishes the reboot without waiting for the clock. If the device is already down,
            // AdvanceRebootLocked has raised the count, and raising it twice for one reboot is
            // avoided here.
            if (!m_bRebootDown)
                ++m_nBootCount;
            m_bRebootDown = false;
            m_state.bRebootRequested = false;
            BootLocked();
        });
}

// ---- what the areas keep; each call forwards to its area under the lock ----

void SimFramegateDevice::SetFirmwareVersion(uint32_t version)
{
    Locked([&] { m_identity.SetFirmwareVersion(version); });
}

std::vector<uint8_t> SimFramegateDevice::Setting(SettingsCopy copy, uint8_t id) const
{
    // Returns a value and does not advance time, so a reboot that is due but not yet carried out
    // does not show in it.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_options.Setting(copy, id);
}

void SimFramegateDevice::SetSetting(SettingsCopy copy, uint8_t id, const std::vector<uint8_t>& payload)
{
    Locked([&] { m_options.SetSetting(copy, id, payload); });
}

void SimFramegateDevice::SetVideoSignal(const VideoSignal& signal)
{
    Locked([&] { m_input.SetVideoSignal(signal); });
}

void SimFramegateDevice::SetNoSignal()
{
    Locked([&] { m_input.SetNoSignal(); });
}

void SimFramegateDevice::SetVideoInputSource(uint32_t value)
{
    Locked([&] { m_input.SetVideoInputSource(value); });
}

void SimFramegateDevice::SetAudioInputSource(uint32_t value)
{
    Locked([&] { m_input.SetAudioInputSource(value); });
}

void SimFramegateDevice::SetInputSources(const std::vector<uint32_t>& video,
                                         const std::vector<uint32_t>& audio)
{
    Locked([&] { m_input.SetInputSources(video, audio); });
}

void SimFramegateDevice::SetScanning(bool scanning)
{
    Locked([&] { m_input.SetScanning(scanning); });
}

void SimFramegateDevice::SetAudioSignal(uint16_t channelPairs, bool lpcm, uint8_t bitsPerSample,
                                        uint32_t sampleRate)
{
    Locked([&] { m_input.SetAudioSignal(channelPairs, lpcm, bitsPerSample, sampleRate); });
}

void SimFramegateDevice::SetInfoFrame(uint32_t index, const std::vector<uint8_t>& packet)
{
    Locked([&] { m_edid.SetInfoFrame(index, packet); });
}

void SimFramegateDevice::ClearInfoFrame(uint32_t index)
{
    Locked([&] { m_edid.ClearInfoFrame(index); });
}

void SimFramegateDevice::BreakInfoFrameChecksum(uint32_t index)
{
    Locked([&] { m_edid.BreakInfoFrameChecksum(index); });
}

void SimFramegateDevice::SetTemperatureFan(int16_t tenthsCelsius, uint16_t rpm)
{
    Locked([&] { m_identity.SetTemperatureFan(tenthsCelsius, rpm); });
}

void SimFramegateDevice::SetCurrentFps(int32_t fpsTimes100)
{
    Locked([&] { m_identity.SetCurrentFps(fpsTimes100); });
}

void SimFramegateDevice::SetConnectionFormat(bool connected, int32_t width, int32_t height,
                                             uint32_t frameDuration, uint32_t fourcc)
{
    Locked([&] { m_input.SetConnectionFormat(connected, width, height, frameDuration, fourcc); });
}

void SimFramegateDevice::SetLoopThrough(bool valid, const std::vector<uint8_t>& edid)
{
    Locked([&] { m_edid.SetLoopThrough(valid, edid); });
}

void SimFramegateDevice::SetDeviceVolume(uint32_t node, const std::vector<uint8_t>& record)
{
    Locked([&] { m_audio.SetDeviceVolume(node, record); });
}

void SimFramegateDevice::SetStatusPayload(uint8_t id, const std::vector<uint8_t>& payload,
                                          uint64_t notifyBits)
{
    const KtReportSpec spec = FindReportSpec(id);
    // An id without a report has no length to fit the payload to, so the call is ignored.
    if (!spec.IsUsed())
        return;
    Locked(
        [&]
        {
            if (m_state.IsSettingId(id))
                return; // settings change through the frames or SetSetting
            Payload p = payload;
            // Cut or padded with zeros to the report's length: 3 bytes given for a report of 8 are
            // followed by 5 zeros.
            p.resize(spec.length, 0);
            m_state.status[id] = p;
            m_state.Raise(notifyBits);
        });
}

void SimFramegateDevice::RaiseNotify(uint64_t bits)
{
    Locked([&] { m_options.RaiseNotify(bits); });
}

uint64_t SimFramegateDevice::PendingNotify() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_options.PendingNotify();
}

uint64_t SimFramegateDevice::NotifyEnableMask() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_options.NotifyEnableMask();
}

uint32_t SimFramegateDevice::FlashSize() const
{
    return m_flash.FlashSize(); // fixed for the device's life
}

uint32_t SimFramegateDevice::EraseBlockSize() const
{
    // Read without the lock, which holds only as long as the model stays as it was at
    // construction.
    return m_state.model.u32EraseBlockSize;
}

uint32_t SimFramegateDevice::HeaderAddress() const
{
    return m_state.model.u32HeaderAddress;
}

std::vector<uint8_t> SimFramegateDevice::ReadFlashBytes(uint32_t address, uint32_t length) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_flash.ReadFlashBytes(address, length);
}

void SimFramegateDevice::WriteFlashBytes(uint32_t address, const std::vector<uint8_t>& bytes)
{
    Locked([&] { m_flash.WriteFlashBytes(address, bytes); });
}

void SimFramegateDevice::SetBusyReads(uint32_t reads)
{
    // Takes effect with the next erase or write; a count already running keeps its length.
    Locked([&] { m_flash.SetBusyReads(reads); });
}

std::vector<uint8_t> SimFramegateDevice::StatusImage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The area hands out a reference, so the copy for the caller has to be made while the lock is
    // held.
    return m_flash.StatusImage();
}

void SimFramegateDevice::CorruptFlash(uint32_t address, uint8_t xorMask)
{
    Locked([&] { m_flash.CorruptFlash(address, xorMask); });
}

// ---- faults, demo script, transcript ----

void SimFramegateDevice::FailNextExchanges(uint32_t count, HidError error)
{
    // Exchanges lost at the link or refused by CheckFrame do not count towards the number.
    Locked([&] { m_faults.FailNextExchanges(count, error); });
}

void SimFramegateDevice::FailNextSet(uint8_t id, uint32_t count, HidError error)
{
    Locked([&] { m_faults.FailNextSet(id, count, error); });
}

void SimFramegateDevice::FailNext(uint8_t id, uint32_t count, HidError error)
{
    Locked([&] { m_faults.FailNext(id, count, error); });
}

void SimFramegateDevice::SetSilent(uint32_t ms)
{
    // The link is used by exchanges before they take m_mutex, so that lock would not protect it;
    // m_link has to guard its own state. The same goes for the other link calls below.
    m_link.SetSilent(ms);
}

void SimFramegateDevice::SetSilentLeavingWaits(uint32_t ms)
{
    m_link.SetSilentLeavingWaits(ms);
}

size_t SimFramegateDevice::WaitingExchanges() const
{
    // Asked without m_mutex or the pipe, so a test can call this while an exchange is held up at
    // the link.
    return m_link.Waiting();
}

void SimFramegateDevice::SetLateAnswers(uint32_t ms)
{
    m_link.SetLate(ms);
}

void SimFramegateDevice::SetLateFrom(uint32_t nth, uint32_t ms)
{
    m_link.SetLateFrom(nth, ms);
}

bool SimFramegateDevice::IsSilent() const
{
    return m_link.IsSilent();
}

void SimFramegateDevice::SetStayBusy(bool busy)
{
    // The flash area reads this flag through its reference to m_faults, so the next exchange
    // already sees it. Clearing it leaves whatever busy count remains to run down.
    Locked([&] { m_faults.SetStayBusy(busy); });
}

void SimFramegateDevice::CorruptNextReply(uint8_t id, size_t payloadOffset, uint8_t xorMask)
{
    // The offset is applied to the reply without its id byte, so offset 0 is the second byte of
    // the frame.
    Locked([&] { m_faults.CorruptNextReply(id, payloadOffset, xorMask); });
}

void SimFramegateDevice::SetReplyOverride(uint8_t id, const std::vector<uint8_t>& payload)
{
    // The owning area is still asked first, so a read it refuses fails despite the override.
    Locked([&] { m_faults.SetReplyOverride(id, payload); });
}

void SimFramegateDevice::ClearReplyOverride(uint8_t id)
{
    Locked([&] { m_faults.ClearReplyOverride(id); });
}

void SimFramegateDevice::SetUnterminatedStrings(bool on)
{
    Locked([&] { m_faults.SetUnterminatedStrings(on); });
}

void SimFramegateDevice::SetOutOfRangeCounts(bool on)
{
    Locked([&] { m_faults.SetOutOfRangeCounts(on); });
}

void SimFramegateDevice::SetDemoScript(bool on)
{
    Locked(
        [&]
        {
            // Switching on while a script is running replaces it with a new one that starts from
            // the present time.
            m_pDemo = on ? std::make_unique<SimDemoScript>(m_input, m_state.pClock->NowMs()) : nullptr;
            // Goes with the script, so that in a demo a firmware write is followed by a restart
            // without anyone asking for it.
            m_flash.SetRestartAfterWrite(on);
        });
}

bool SimFramegateDevice::HasDemoScript() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pDemo != nullptr;
}

std::vector<SimFramegateDevice::FrameRecord> SimFramegateDevice::Transcript() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returned by value under the lock, so the caller can go through the frames while exchanges
    // add more.
    return m_transcript.Frames();
}

void SimFramegateDevice::ClearTranscript()
{
    Locked([&] { m_transcript.Clear(); });
}

void SimFramegateDevice::SetTranscriptLimit(size_t frames)
{
    Locked([&] { m_transcript.SetLimit(frames); });
}

std::vector<uint8_t> SimFramegateDevice::LastSetPayload(uint8_t id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_transcript.LastSetPayload(id);
}
