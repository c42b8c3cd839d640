#pragma once
// A simulated Framegate device at the frame level: checks each frame against the report
// catalogue and hands it to the area that owns the report; keeps presence, boots and
// reboots, faults and the transcript. Safe for calls from several threads: every call
// runs under one lock, so the areas themselves do not lock; the frames go through the
// device's control pipe one at a time, as the control transfers to a USB device do,
// link delays included.

#include "platform/ihidhandle.h"
#include "sim/simaudioarea.h"
#include "sim/simclock.h"
#include "sim/simcontrolpipe.h"
#include "sim/simdemoscript.h"
#include "sim/simdevicestate.h"
#include "sim/simedidarea.h"
#include "sim/simfaults.h"
#include "sim/simflasharea.h"
#include "sim/simformatsarea.h"
#include "sim/simidentityarea.h"
#include "sim/simlinkfault.h"
#include "sim/siminputarea.h"
#include "sim/simmodel.h"
#include "sim/simoptionsarea.h"
#include "sim/simtimingarea.h"
#include "sim/simtranscript.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SimFramegateDevice
{
public:
    using Direction = SimFrameDirection;
    using FrameRecord = SimFrameRecord;
    using SettingsCopy = SimSettingsCopy;
    using VideoSignal = SimVideoSignal;

    // serial: the USB serial string, also the channel information's serial number.
    SimFramegateDevice(const SimModel& model, const std::string& serial,
                       std::shared_ptr<SimClock> clock = nullptr);
    ~SimFramegateDevice();
    SimFramegateDevice(const SimFramegateDevice&) = delete;
    SimFramegateDevice& operator=(const SimFramegateDevice&) = delete;

    // ---- frame-level entry points (frame[0] = report id, as IHidHandle) ----
    // Reads one input report; frame is left untouched on failure.
    HidError GetInputReport(uint8_t* frame, size_t length);
    HidError SetOutputReport(const uint8_t* frame, size_t length);
    // The same, accepted only while the device still runs the boot given (a handle opened
    // before a reboot or power cycle gets DeviceLost).
    HidError GetInputReportOnBoot(uint32_t bootCount, uint8_t* frame, size_t length);
    HidError SetOutputReportOnBoot(uint32_t bootCount, const uint8_t* frame, size_t length);

    // ---- identity ----
    const SimModel& Model() const { return m_state.model; }
    std::string Serial() const { return m_state.strSerial; }
    // Changes the firmware version the channel information reports (after a simulated update).
    void SetFirmwareVersion(uint32_t version);

    // ---- presence: power, post-reconfiguration reboot ----
    // True while the device is powered and not inside a reboot; moves a due reboot along.
    bool IsPresent();
    // Counts power-ups and reboots; each one makes the device a new instance.
    uint32_t BootCount();
    void PowerDown();                     // unplugged: every exchange fails as lost
    void PowerUp();                       // plugged in again: boots from its stored settings
    bool IsRebootPending();               // a post-reconfiguration reboot was requested and has not ended
    void SetRebootDownTimeMs(int64_t ms); // how long the device is gone during a reboot (default 1000)
    void CompletePendingReboot();         // test hook: the requested reboot happens and ends now

    // ---- settings ----
    std::vector<uint8_t> Setting(SettingsCopy copy, uint8_t id) const;
    void SetSetting(SettingsCopy copy, uint8_t id, const std::vector<uint8_t>& payload);

    // ---- status a test or the demo drives; each raises its notification bits ----
    void SetVideoSignal(const VideoSignal& signal);
    void SetNoSignal();
    void SetVideoInputSource(uint32_t value); // the device switched (scan)
    void SetAudioInputSource(uint32_t value);
    void SetInputSources(const std::vector<uint32_t>& video, const std::vector<uint32_t>& audio); // plugged
    void SetScanning(bool scanning);
    void SetAudioSignal(uint16_t channelPairs, bool lpcm, uint8_t bitsPerSample, uint32_t sampleRate);
    void SetInfoFrame(uint32_t index, const std::vector<uint8_t>& packet); // 31 bytes at most
    void ClearInfoFrame(uint32_t index);
    void BreakInfoFrameChecksum(uint32_t index); // the InfoFrame stays but no longer sums to 0
    void SetTemperatureFan(int16_t tenthsCelsius, uint16_t rpm);
    void SetCurrentFps(int32_t fpsTimes100);
    void SetConnectionFormat(bool connected, int32_t width, int32_t height, uint32_t frameDuration,
                             uint32_t fourcc);
    void SetLoopThrough(bool valid, const std::vector<uint8_t>& edid);
    void SetDeviceVolume(uint32_t node, const std::vector<uint8_t>& record); // a change made at the device
    // Any read-only status report, with the bits to raise.
    void SetStatusPayload(uint8_t id, const std::vector<uint8_t>& payload, uint64_t notifyBits);
    void RaiseNotify(uint64_t bits); // only enabled bits become pending
    uint64_t PendingNotify() const;  // without clearing
    uint64_t NotifyEnableMask() const;

    // ---- flash ----
    uint32_t FlashSize() const;
    uint32_t EraseBlockSize() const;
    uint32_t HeaderAddress() const;
    std::vector<uint8_t> ReadFlashBytes(uint32_t address, uint32_t length) const;
    void WriteFlashBytes(uint32_t address, const std::vector<uint8_t>& bytes); // raw, for set-up
    void SetBusyReads(uint32_t reads);        // busy reads after each erase or write (default 2)
    std::vector<uint8_t> StatusImage() const; // the uploaded no-signal picture bytes

    // ---- faults ----
    void FailNext(uint8_t id, uint32_t count, HidError error);    // the next count exchanges of id
    void FailNextSet(uint8_t id, uint32_t count, HidError error); // the next count writes of id only
    // The next count exchanges of any report (a failing USB link); a count of 0 ends it.
    void FailNextExchanges(uint32_t count, HidError error);
    // A device that stopped answering: every exchange takes ms and then fails as the
    // kernel's time-out fails it (a general failure), one after the other; 0 ends it,
    // and ends the waits (the one at the device and those queued for it), which fail.
    void SetSilent(uint32_t ms);
    // The same for the exchanges still to come only (0: it answers again): those waiting
    // now wait out the silence they came in, one after the other, and fail, as transfers
    // the kernel holds.
    void SetSilentLeavingWaits(uint32_t ms);
    // How many exchanges that came while it was silent or late wait now, at the device
    // or queued for it.
    size_t WaitingExchanges() const;
    bool IsSilent() const;
    // A slow device: every exchange is answered ms late, one after the other; 0 ends it
    // (those waiting are answered at once).
    void SetLateAnswers(uint32_t ms);
    // Answers on time up to the nth exchange to come (1: the next one), ms late from it on,
    // whichever thread makes them; SetLateAnswers or SetSilent ends it.
    void SetLateFrom(uint32_t nth, uint32_t ms);
    void SetStayBusy(bool busy);
    void CorruptNextReply(uint8_t id, size_t payloadOffset, uint8_t xorMask);
    void CorruptFlash(uint32_t address, uint8_t xorMask);
    void SetReplyOverride(uint8_t id, const std::vector<uint8_t>& payload); // cut or zero-padded
    void ClearReplyOverride(uint8_t id);
    void SetUnterminatedStrings(bool on); // identity texts and device name fill their fields
    void SetOutOfRangeCounts(bool on);    // list counts and lengths in replies beyond their bounds

    // ---- demo: the signal changes every few seconds on the device's clock ----
    void SetDemoScript(bool on);
    bool HasDemoScript() const;

    // ---- transcript ----
    std::vector<FrameRecord> Transcript() const;
    void ClearTranscript();
    // The oldest frames are dropped beyond the limit (at least one is kept); by default
    // every frame is kept.
    void SetTranscriptLimit(size_t frames);
    // The payload of the last successful write of id; empty when none.
    std::vector<uint8_t> LastSetPayload(uint8_t id) const;

private:
    using Payload = SimPayload;

    template <typename F> auto Locked(F&& f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        struct Settle
        {
            SimFramegateDevice& device;
            ~Settle() { device.SettleLocked(); }
        } settle{*this};
        return f();
    }

    // pBootCount: the boot the caller's handle was opened in, null for any.
    HidError GetLocked(const uint32_t* pBootCount, uint8_t* frame, size_t length);
    HidError SetLocked(const uint32_t* pBootCount, const uint8_t* frame, size_t length);
    HidError CheckFrame(uint8_t id, size_t length, bool get) const;
    // An exchange the link let time out: in the transcript, with its failure.
    HidError TimedOut(Direction direction, const uint8_t* frame, size_t length);
    // Plays what the clock made due (demo steps, the reboot) before an exchange or a query.
    void AdvanceLocked();
    void AdvanceRebootLocked(int64_t now);
    void BootLocked();
    // Rebuilds the signal reports when the signal or the settings behind them changed.
    void SettleLocked();

    SimDeviceState m_state;
    SimFaults m_faults;
    SimControlPipe m_pipe; // taken before m_mutex, never under it
    SimLinkFault m_link;   // waits inside the pipe, outside m_mutex
    SimTranscript m_transcript;
    SimIdentityArea m_identity;
    SimOptionsArea m_options;
    SimInputArea m_input;
    SimTimingArea m_timing;
    SimEdidArea m_edid;
    SimFormatsArea m_formats;
    SimAudioArea m_audio;
    SimFlashArea m_flash;
    std::array<ISimArea*, 8> m_areas{};
    std::array<ISimArea*, 256> m_owners{}; // the area that answers each report id
    std::unique_ptr<SimDemoScript> m_pDemo;

    mutable std::mutex m_mutex;
    bool m_bPowered = true;
    uint32_t m_nBootCount = 1;
    bool m_bRebootDown = false;
    int64_t m_nBackAtMs = 0;
    int64_t m_nRebootDownMs = 1000;
};
