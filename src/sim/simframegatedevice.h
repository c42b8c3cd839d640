#pragma once
// A simulated Framegate device at the frame level: answers every report of the
// catalogue as a device does, keeps its settings, status, notification bits and flash,
// and injects faults on demand. Safe for calls from several threads.

#include "platform/ihidhandle.h"
#include "sim/simclock.h"
#include "sim/simmodel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SimFramegateDevice
{
public:
    enum class Direction
    {
        Get, // input report read by the host
        Set, // output report written by the host
    };

    // One frame as the device saw it. For a get, bytes is the reply (id byte first) when
    // the exchange succeeded, else the id byte alone; for a set, the frame as sent.
    struct FrameRecord
    {
        Direction direction = Direction::Get;
        uint8_t id = 0;
        size_t length = 0; // transfer length the host asked for, id byte included
        HidError result = HidError::None;
        std::vector<uint8_t> bytes;
    };

    enum class SettingsCopy
    {
        Current, // what the device applies now
        Stored,  // what its flash holds (restored at power-up and by the reload command)
        Factory, // the defaults (restored by the reset command)
    };

    // The common description of the input signal (reports 16, 17 and the frame rate).
    struct VideoSignal
    {
        int32_t nState = 3; // 0 no signal, 1 unsupported, 2 locking, 3 locked
        uint32_t u32Width = 1920;
        uint32_t u32Height = 1080;
        uint32_t u32TotalWidth = 2200;
        uint32_t u32TotalHeight = 1125;
        bool bInterlaced = false;
        uint32_t u32FrameDuration = 166667; // 100 ns units
        int32_t nAspectX = 16;
        int32_t nAspectY = 9;
        int32_t nColorFormat = 3;  // YUV BT.709
        int32_t nQuantization = 2; // limited
        int32_t nSaturation = 2;   // limited
    };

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
    const SimModel& Model() const { return m_model; }
    std::string Serial() const { return m_strSerial; }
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
    void SetScanning(bool scanning);
    void SetAudioSignal(uint16_t channelPairs, bool lpcm, uint8_t bitsPerSample, uint32_t sampleRate);
    void SetInfoFrame(uint32_t index, const std::vector<uint8_t>& packet); // 31 bytes at most
    void ClearInfoFrame(uint32_t index);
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
    void FailNext(uint8_t id, uint32_t count, HidError error); // the next count exchanges of id
    void SetStayBusy(bool busy);
    void CorruptNextReply(uint8_t id, size_t payloadOffset, uint8_t xorMask);
    void CorruptFlash(uint32_t address, uint8_t xorMask);
    void SetReplyOverride(uint8_t id, const std::vector<uint8_t>& payload); // cut or zero-padded
    void ClearReplyOverride(uint8_t id);
    void SetUnterminatedStrings(bool on); // identity texts and device name fill their fields
    void SetOutOfRangeCounts(bool on);    // list counts and lengths in replies beyond their bounds

    // ---- transcript ----
    std::vector<FrameRecord> Transcript() const;
    void ClearTranscript();
    void SetTranscriptLimit(size_t frames); // oldest frames are dropped beyond it (default 100000)
    // The payload of the last successful write of id; empty when none.
    std::vector<uint8_t> LastSetPayload(uint8_t id) const;

private:
    using Payload = std::vector<uint8_t>;

    HidError GetLocked(uint8_t* frame, size_t length);
    HidError SetLocked(const uint8_t* frame, size_t length);
    HidError CheckFrame(uint8_t id, size_t length, bool get) const;
    bool TakeFault(uint8_t id, HidError& error);
    HidError BuildReply(uint8_t id, Payload& reply);
    HidError ApplySet(uint8_t id, const uint8_t* payload, size_t n);
    HidError SetFlashData(const uint8_t* payload, size_t n);
    HidError SetVolume(uint32_t node, const uint8_t* payload, size_t n);
    void Record(Direction dir, uint8_t id, size_t length, HidError result, const uint8_t* bytes, size_t n);
    void AdvanceLocked();
    void BootLocked();
    void RaiseLocked(uint64_t bits);
    void BuildFactorySettings();
    void BuildStatus();
    void RebuildSignalReportsLocked();
    void WriteFactoryHeader();
    bool IsSettingId(uint8_t id) const;
    uint32_t InputTypeLocked() const;

    const SimModel m_model;
    const std::string m_strSerial;
    std::shared_ptr<SimClock> m_pClock;

    mutable std::mutex m_mutex;
    uint32_t m_u32FirmwareVersion;
    bool m_bPowered = true;
    uint32_t m_nBootCount = 1;
    bool m_bRebootRequested = false;
    int64_t m_nRebootAtMs = 0;
    bool m_bRebootDown = false;
    int64_t m_nBackAtMs = 0;
    int64_t m_nRebootDownMs = 1000;

    std::map<uint8_t, Payload> m_current;
    std::map<uint8_t, Payload> m_stored;
    std::map<uint8_t, Payload> m_factory;
    std::map<uint8_t, Payload> m_status; // read-only reports
    VideoSignal m_signal;
    Payload m_timingAdjust = Payload(27, 0); // last analog timing adjustment, all zero for none
    uint64_t m_u64Pending = 0;
    uint64_t m_u64EnableMask = 0;

    std::vector<uint8_t> m_flash;
    uint32_t m_u32ReadAddress = 0;
    uint32_t m_nBusyLeft = 0;
    uint32_t m_nBusyReads = 2;
    bool m_bStayBusy = false;
    std::vector<uint8_t> m_statusImage;
    bool m_bImageAddrValid = false;
    uint32_t m_u32ImageOffset = 0;
    uint32_t m_u32ImageLength = 0;

    struct PendingFault
    {
        uint32_t count = 0;
        HidError error = HidError::GeneralFailure;
    };
    std::map<uint8_t, PendingFault> m_faults;
    struct Corruption
    {
        size_t offset = 0;
        uint8_t xorMask = 0;
    };
    std::map<uint8_t, Corruption> m_corruptions;
    std::map<uint8_t, Payload> m_overrides;
    bool m_bUnterminated = false;
    bool m_bOutOfRange = false;

    std::deque<FrameRecord> m_transcript;
    size_t m_nTranscriptLimit = 100000;
    std::map<uint8_t, Payload> m_lastSet;
};
