#pragma once
// One opened Framegate device seen through its vendor HID interface: the report
// channel (GetData/SetData) and the typed accessors of the device layer's reports.
// Safe for concurrent calls: every call builds its frame in its own buffer. The
// exchanges run on the device's exchange thread: a caller waits at most the answer
// wait, and a device that misses it fails every exchange at once until it answers
// again (the device-list pass asks it with AskIfAnswering). Devices opened one after
// the other by one caller may share an exchange thread until each takes its own.

#include "core/cexchangethread.h"
#include "core/crequestthread.h"
#include "core/displayreadcache.h"
#include "core/productmodel.h"
#include "platform/ihidbackend.h"
#include "platform/ihidhandle.h"

#include <QString>
#include <QTextStream>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <type_traits>

class IAudioEndpoints;

// Firmware from which audio levels are set on the computer's audio endpoints of
// the device (2.6.7180); older firmware takes them through its volume report.
constexpr uint32_t AUDIO_VOLUME_FIRMVER = 0x02061C0C;

class FramegateDevice
{
public:
    // Windows-style codes of the last failed transfer, kept so that the messages
    // read as the program has always written them.
    static constexpr uint32_t ERROR_GEN_FAILURE = 31;     // the device failed the transfer
    static constexpr uint32_t ERROR_NOT_CONNECTED = 1167; // the device is not connected
    static constexpr uint32_t ERROR_INVALID_FUNCTION = 1; // any other failure
    static constexpr uint32_t ERROR_ACCESS_DENIED = 5;    // this user may not open the device
    static constexpr size_t MAX_PARENT_INSTANCE_ID = 199; // characters kept of the parent id

    // pOpening: an exchange thread this device shares with the devices opened with it,
    // until UseOwnExchange; null gives it its own at once.
    explicit FramegateDevice(std::shared_ptr<CExchangeThread> pOpening = nullptr);
    ~FramegateDevice();
    FramegateDevice(const FramegateDevice&) = delete;
    FramegateDevice& operator=(const FramegateDevice&) = delete;

    // Opens the interface at strPath through backend and accepts it by its USB ids;
    // then reads the running firmware version (a failed read still opens).
    bool Open(IHidBackend& backend, const std::string& strPath, const std::string& strParentInstanceId);
    void Close();
    bool IsOpen() const;
    // True once any transfer reported that the device is gone; a device object
    // never comes back (a re-plugged device is a new object).
    bool IsLost() const { return m_bLost.load() || Exchange()->SawDeviceLost(); }
    // True from an exchange that got no answer within the answer wait until a probe
    // found the device answering again; meanwhile exchanges fail without a transfer.
    bool IsNotAnswering() const { return Exchange()->IsNotAnswering(); }
    uint64_t NotAnsweringCount() const { return Exchange()->MarkCount(); }
    // For a device that does not answer: queues one read of its channel information
    // (at most one at a time) whose answer clears the mark. Returns at once.
    void AskIfAnswering();
    // From now on the exchanges run on an exchange thread of this device's own, started
    // by its first exchange, and the shared one's marks no longer count for it. For the
    // opener, before it hands the device to anyone else.
    void UseOwnExchange();
    bool UsesExchange(const std::shared_ptr<CExchangeThread>& pExchange) const
    {
        return Exchange() == pExchange;
    }

    // How the calling thread's last write ended: a write that failed without an answer
    // after its frame had gone to the device may have been carried out.
    enum class WriteOutcome
    {
        Done,
        NotDone,
        Unknown,
    };
    WriteOutcome LastWriteOutcome() const;
    // The calling thread's writes from now on are recorded anew: WriteUnconfirmed tells
    // whether any of them went to the device without its answer coming back.
    void BeginWriteRecord();
    bool WriteUnconfirmed() const;

    [[nodiscard]] bool GetData(uint8_t u8Flag, void* pData, uint32_t cbSize);
    [[nodiscard]] bool SetData(uint8_t u8Flag, const void* pData, uint32_t cbSize);

    // One report through its layout (src/protocol: LENGTH, Decode, Encode). A failed
    // read leaves the layout as it was, so a default layout reads as all zeros.
    template <typename Layout> [[nodiscard]] bool ReadReport(uint8_t u8Flag, Layout& layout)
    {
        uint8_t abyData[Layout::LENGTH] = {};
        return GetData(u8Flag, abyData, sizeof(abyData)) && layout.Decode(abyData, sizeof(abyData));
    }
    template <typename Layout> [[nodiscard]] bool WriteReport(uint8_t u8Flag, const Layout& layout)
    {
        uint8_t abyData[Layout::LENGTH] = {};
        return layout.Encode(abyData, sizeof(abyData)) && SetData(u8Flag, abyData, sizeof(abyData));
    }

    // Changes part of a report: reads and decodes it, applies change to the layout and
    // writes it back, so the fields the change leaves alone keep what the device holds.
    // Nothing is written after a failed read or decode (a zeroed report would overwrite
    // every other setting), nor when change returns false (it found nothing it may
    // write). True only when the write happened; a failed read or write goes to the log
    // with the report id (a write's refusal is logged by SetData, for every form). pLayout, when given,
    // receives what was written, or after a good read that led to no write, what the device answered.
    template <typename Layout, typename Change>
    [[nodiscard]] bool UpdateReport(uint8_t u8Flag, Change&& change, Layout* pLayout = nullptr)
    {
        Layout layout;
        if (!ReadReport(u8Flag, layout))
        {
            NoteWriteSkipped(u8Flag);
            return false;
        }
        bool bWrite = true;
        if constexpr (std::is_same_v<decltype(change(layout)), void>)
            change(layout);
        else
            bWrite = static_cast<bool>(change(layout));
        if (pLayout)
            *pLayout = layout;
        if (!bWrite)
            return false;
        return WriteReport(u8Flag, layout);
    }

    // A read only shown, whose failure the caller shows as "N/A" (or leaves the field
    // empty): the layout stays as it was on failure. The form says the result is not
    // needed for any write.
    // While a DisplaySnapshot lives on the calling thread, a report it read already is
    // answered from that read.
    template <typename Layout> bool ReadForDisplay(uint8_t u8Flag, Layout& layout)
    {
        uint8_t abyData[Layout::LENGTH] = {};
        return GetDataForDisplay(u8Flag, abyData, sizeof(abyData)) && layout.Decode(abyData, sizeof(abyData));
    }
    bool GetDataForDisplay(uint8_t u8Flag, void* pData, uint32_t cbSize)
    {
        return m_displayCache.Find(u8Flag, pData, cbSize) || GetData(u8Flag, pData, cbSize);
    }
    // Kept answers of one reload of the pages (DisplaySnapshot makes these calls).
    bool BeginDisplaySnapshot() { return m_displayCache.Begin(); }
    void EndDisplaySnapshot() { m_displayCache.End(); }
    // Answers read beforehand by the request thread: while served, every read of the
    // calling thread is answered from them or fails (logged), without an exchange
    // (CDisplayRequest makes these calls).
    bool BeginServedReads(DisplayReadCache::Answers answers, DisplayReadCache::Answers stale = {})
    {
        return m_displayCache.BeginServing(std::move(answers), std::move(stale));
    }
    // The last answer of each report this device gave, on any thread.
    DisplayReadCache::Answers LastAnswers() const;
    DisplayReadCache::Asked EndServedReads() { return m_displayCache.EndServing(); }
    bool IsServingReads() const { return m_displayCache.Serves(); }

    // Queues work on this device's request thread, behind the work posted before.
    void PostRequest(std::function<void()> job) { m_requests.Post(std::move(job)); }
    // Reads each report with its length, one after the other; for the request thread.
    // A report the device refused, or that was not asked because the device stopped
    // answering, is missing from the answers.
    DisplayReadCache::Answers ReadEach(const DisplayReadCache::Asked& reads);

    // Identity read at open; it decides the report forms of this device.
    uint32_t GetFirmwareVersion() const { return m_nFirmwareVer; }
    uint16_t GetProductId() const { return m_u16ProductId; }
    // What this device's product and firmware can do.
    ProductModel GetModel() const;
    const std::string& GetParentInstanceId() const { return m_strParentInstanceId; }
    // The HID serial number string of the interface; empty when it cannot be read.
    std::string GetSerialNumber();

    // Audio endpoints of the computer, through which SetAudioVolume sets levels on
    // newer firmware. Without them the device's own volume report is used.
    void SetAudioEndpoints(std::shared_ptr<IAudioEndpoints> pEndpoints);

    // Product-independent accessors.
    [[nodiscard]] bool GetVideoCaps(void* pCaps);
    [[nodiscard]] bool GetAudioDeviceDisabled(uint8_t* pMasks);
    [[nodiscard]] bool SetAudioDeviceDisabled(const uint8_t* pMasks);
    [[nodiscard]] bool GetCoreTemperature(int16_t* pTemperature);
    [[nodiscard]] bool GetFanSpeed(uint16_t* pSpeed);
    [[nodiscard]] bool GetCurrentFps(int* pFps);
    [[nodiscard]] bool GetUSBMaxSpeedMenu(char* pCurrent, void* pModes, int* pCount);
    [[nodiscard]] bool SetUSBMaxSpeed(uint8_t u8Mode);
    [[nodiscard]] bool GetStatusImageMode(uint32_t* pMode);
    [[nodiscard]] bool SetStatusImage(uint32_t u32Address, const void* pData, uint32_t u32Length);
    [[nodiscard]] bool SetPostReconfig(uint8_t u8Mode, uint16_t u16DelayMs);
    [[nodiscard]] bool ResetOptions();
    [[nodiscard]] bool ReloadOptions();
    // True when the device accepted the save command.
    [[nodiscard]] bool SaveOptions();

    // Accessors whose report form or route depends on this device's product and firmware.
    [[nodiscard]] bool GetAudioNodeCaps(uint32_t* pMask);
    [[nodiscard]] bool GetDeviceNameMode(int* pMode, std::string* pName);
    [[nodiscard]] bool SetDeviceNameMode(int nMode, const std::string& strName);
    [[nodiscard]] bool SetAudioVolume(int nNode, const uint8_t* pRecord);

    // Logs a write left undone because the read it depends on failed, with the report
    // id; for callers that read and write through their own accessors. (A write that
    // fails is logged by SetData itself.)
    void NoteWriteSkipped(uint8_t u8Flag);

private:
    std::shared_ptr<IHidHandle> Handle() const;
    std::shared_ptr<CExchangeThread> Exchange() const;
    void NoteError(HidError error);
    void NoteNoAnswer(const CExchangeThread::Result& result, uint8_t u8Flag);
    bool SendFrame(uint8_t u8Flag, const void* pData, uint32_t cbSize);
    static void NoteWriteRefused(uint8_t u8Flag);
    static uint32_t ErrorCode(HidError error);
    bool IsNewProduct() const;
    bool SendOptionsCommand(uint8_t u8Option);
    bool SetAudioVolumeByEndpoints(int nNode, const uint8_t* pRecord);

    void NoteWriteOutcome(WriteOutcome outcome);

    mutable std::mutex m_handleLock; // guards the handle and exchange pointers, not the transfers
    struct WriteRecord
    {
        std::thread::id thread;
        WriteOutcome last = WriteOutcome::Done;
        bool bUnconfirmed = false; // since the thread's BeginWriteRecord
    };
    WriteRecord& RecordLocked();
    // Under m_handleLock: the write outcomes of each thread that wrote.
    std::vector<WriteRecord> m_writeOutcomes;
    std::shared_ptr<IHidHandle> m_pHandle;
    std::shared_ptr<IAudioEndpoints> m_pAudioEndpoints;
    std::string m_strParentInstanceId;
    uint32_t m_nFirmwareVer = 0;
    uint16_t m_u16ProductId = 0;
    std::atomic<bool> m_bLost{false};
    DisplayReadCache m_displayCache;
    mutable std::mutex m_lastAnswersLock;
    DisplayReadCache::Answers m_lastAnswers; // at most one answer a report id
    // A job holds its device: the device goes when no job runs, or at the end of the
    // last one, on the request thread itself, which then ends alone.
    CRequestThread m_requests;
    // Last: it ends (or lets its stuck exchange end alone) before the rest goes, unless
    // a device opened with this one still shares it.
    std::shared_ptr<CExchangeThread> m_pExchange;
};

// Marks the result of a typed accessor's read that is only shown: the caller's
// starting value stands for a failure (shown as "N/A", empty or the default) and no
// write is built from it. Reports have the same form in ReadForDisplay.
inline void DisplayOnly(bool /*bRead*/) {}

// Replaces the 59.94 Hz interval the device reports as 166834 by 166833 among the
// first count entries of a frame-interval list (count at byte 0, at most 8).
void FixFrameIntervals(void* pList);
// "major.minor.build" of a packed firmware version.
QString VersionToString(uint32_t nVersion);
// "enable=xxxxxxxx, disable=xxxxxxxx" of the two audio node mask bytes.
void WriteAudioDeviceMask(QTextStream& stream, const uint8_t* pMasks);
