/*
 * Exchanges reports with one opened HID device: GetData reads a report, SetData writes one through
 * SendFrame, and the named accessors encode or decode report structures around them. Open sets the
 * handle, then reads the firmware version and product id, from which GetModel later decides report
 * forms and the audio volume route. A read may be answered from the display cache, while a write
 * that was handed to the exchange thread empties it. The handle, the exchange thread and the
 * per-thread write outcomes share one mutex; the last answers have their own.
 */
#include "core/framegatedevice.h"

#include "core/log/applogger.h"
#include "core/caudiocapture.h"
#include "core/log/consoleline.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_audio.h"
#include "protocol/kt_report_flash.h"
#include "protocol/kt_report_formats.h"
#include "protocol/kt_report_identity.h"
#include "protocol/kt_report_options.h"
#include "protocol/kt_usb_ids.h"
#include "protocol/kt_wire.h"

#include <QDebug>
#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t FRAME_SIZE = 1024; // report id byte plus at most 1023 payload bytes
constexpr uint32_t ERROR_INVALID_HANDLE = 6;

// Gives eight binary digits with leading zeros, bit 0 rightmost: 5 becomes 00000101.
QString MaskBits(uint8_t u8Mask)
{
    return QStringLiteral("%1").arg(u8Mask, 8, 2, QLatin1Char('0'));
}
} // namespace

// A null pOpening gives the device an exchange thread of its own, so m_pExchange is set from the
// start.
FramegateDevice::FramegateDevice(std::shared_ptr<CExchangeThread> pOpening)
    : m_pExchange(pOpening ? std::move(pOpening) : std::make_shared<CExchangeThread>())
{
}

FramegateDevice::~FramegateDevice()
{
    Close();
}

// Accepts the interface only when its attributes name a supported device and the descriptor probe
// succeeds. Any earlier handle is dropped first, so a failed Open leaves the device closed. The
// channel info read at the end is not required: when it fails, Open still returns true, with
// version and product id 0.
bool FramegateDevice::Open(IHidBackend& backend, const std::string& strPath,
                           const std::string& strParentInstanceId)
{
    Close();
    HidError error = HidError::None;
    // Kept in a local until the checks pass, so Handle() does not give out an interface that is
    // then turned down.
    std::shared_ptr<IHidHandle> pHandle = backend.Open(strPath, &error);
    if (!pHandle)
        return false;
    uint16_t u16Vendor = 0;
    uint16_t u16Product = 0;
    if (pHandle->GetAttributes(u16Vendor, u16Product) != HidError::None ||
        !IsSupportedDevice(u16Vendor, u16Product))
        return false;
    if (pHandle->ProbeReportDescriptor() != HidError::None)
        return false;

    {
        // The handle must be in place before the channel info is read below, because GetData
        // fetches it through Handle().
        std::lock_guard<std::mutex> guard(m_handleLock);
        m_pHandle = pHandle;
    }
    m_strParentInstanceId = strParentInstanceId.substr(0, MAX_PARENT_INSTANCE_ID);
    // Cleared first, so that a failed read below does not leave the values of a device opened
    // earlier.
    m_nFirmwareVer = 0;
    m_u16ProductId = 0;

    uint8_t abyInfo[KTCAP_LEN_CHANNEL_INFO] = {};
    ChannelInfo info;
    if (GetData(KTCAP_HID_CHANNEL_INFO, abyInfo, sizeof(abyInfo)) && info.Decode(abyInfo, sizeof(abyInfo)))
    {
        m_nFirmwareVer = info.u32FirmwareVersion;
        m_u16ProductId = info.u16ProductId;
    }
    return true;
}

// Drops only this object's reference. An exchange that took its own copy through Handle() keeps
// the handle alive until it is done with it.
void FramegateDevice::Close()
{
    std::lock_guard<std::mutex> guard(m_handleLock);
    m_pHandle.reset();
}

bool FramegateDevice::IsOpen() const
{
    return Handle() != nullptr;
}

std::shared_ptr<IHidHandle> FramegateDevice::Handle() const
{
    std::lock_guard<std::mutex> guard(m_handleLock);
    return m_pHandle;
}

std::shared_ptr<CExchangeThread> FramegateDevice::Exchange() const
{
    std::lock_guard<std::mutex> guard(m_handleLock);
    return m_pExchange;
}

void FramegateDevice::UseOwnExchange()
{
    // Declared ahead of the guard: locals are destroyed in reverse order, which is what puts the
    // release of the old thread after the unlock.
    auto pOwn = std::make_shared<CExchangeThread>();
    std::lock_guard<std::mutex> guard(m_handleLock);
    // The shared one, if this was its last user, goes after the lock.
    pOwn.swap(m_pExchange);
}

// Other errors leave the flag as it is, so a general failure alone does not mark the device as
// lost.
void FramegateDevice::NoteError(HidError error)
{
    if (error == HidError::DeviceLost)
        m_bLost.store(true);
}

// Turns the backend's error into the Windows code that GetData branches on and SendFrame prints.
// HidError::Other, and a value outside the cases, end as ERROR_INVALID_FUNCTION.
uint32_t FramegateDevice::ErrorCode(HidError error)
{
    switch (error)
    {
    case HidError::None:
        return 0;
    case HidError::GeneralFailure:
        return ERROR_GEN_FAILURE;
    case HidError::DeviceLost:
        return ERROR_NOT_CONNECTED;
    case HidError::AccessDenied:
        return ERROR_ACCESS_DENIED;
    case HidError::Other:
        break;
    }
    return ERROR_INVALID_FUNCTION;
}

// Reads cbSize payload bytes of report u8Flag, the report id not counted. The arguments are
// checked first, then a served thread is answered from the cache alone, and only then is the
// device asked. pData is written only when the call returns true.
bool FramegateDevice::GetData(uint8_t u8Flag, void* pData, uint32_t cbSize)
{
    // The report id takes one byte of the frame: 1023 payload bytes make a transfer of 1024, while
    // 1024 would need 1025.
    if (cbSize >= FRAME_SIZE)
    {
        APP_LOG(LogLevel_Error, "FramegateDevice::GetData",
                "u8Flag=" << unsigned(u8Flag) << ", cbSize > 1023");
        return false;
    }
    if (!pData && cbSize > 0)
        return false;
    // A fill of the window reads only what its request read beforehand.
    if (m_displayCache.Serves())
    {
        if (m_displayCache.Find(u8Flag, pData, cbSize))
            return true;
        APP_LOG(LogLevel_Info, "FramegateDevice::GetData",
                "report " << unsigned(u8Flag) << " was not read for this page; shown as not read");
        return false;
    }
    // This copy of the pointer keeps the handle alive through the exchange even when another
    // thread calls Close meanwhile.
    std::shared_ptr<IHidHandle> pHandle = Handle();
    if (!pHandle)
        return false;

    uint8_t abyFrame[FRAME_SIZE] = {};
    // Byte 0 carries the report id in both directions, so the payload is taken from byte 1 on and
    // the transfer is cbSize + 1 long.
    abyFrame[0] = u8Flag;
    const CExchangeThread::Result result = Exchange()->GetInputReport(pHandle, abyFrame, cbSize + 1);
    // result.error is looked at only for an answered exchange; a missing answer takes its own path
    // and does not touch the lost flag.
    if (result.outcome != CExchangeThread::Outcome::Answered)
    {
        NoteNoAnswer(result, u8Flag);
        return false;
    }
    const HidError error = result.error;
    if (error == HidError::None)
    {
        if (cbSize > 0)
            std::memcpy(pData, abyFrame + 1, cbSize);
        // Store keeps the answer only while this thread runs a snapshot, whereas m_lastAnswers
        // below is updated by every successful exchange, whichever thread made it.
        m_displayCache.Store(u8Flag, abyFrame + 1, cbSize);
        {
            std::lock_guard<std::mutex> guard(m_lastAnswersLock);
            m_lastAnswers[u8Flag].assign(abyFrame + 1, abyFrame + 1 + cbSize);
        }
        return true;
    }

    NoteError(error);
    const uint32_t dwError = ErrorCode(error);
    // Only these two codes get a debug line; for the others the caller just sees false.
    if (dwError == ERROR_GEN_FAILURE)
        qDebug().noquote()
            << QStringLiteral(
                   "GetData HidD_GetInputReport failed. you may unpinned the device from USB line. "
                   "command u8Flag=%1")
                   .arg(u8Flag);
    else if (dwError == ERROR_NOT_CONNECTED)
        qDebug().noquote() << QStringLiteral(
                                  "GetData HidD_GetInputReport failed. device is lost. command u8Flag=%1")
                                  .arg(u8Flag);
    return false;
}

// Checks size and pointer, then leaves the transfer to SendFrame. A null pData is accepted
// together with cbSize 0, which sends the report id alone.
bool FramegateDevice::SetData(uint8_t u8Flag, const void* pData, uint32_t cbSize)
{
    if (cbSize >= FRAME_SIZE)
    {
        APP_LOG(LogLevel_Error, "FramegateDevice::SetData",
                "SetData u8Flag=" << unsigned(u8Flag) << ", cbSize > 1023");
        NoteWriteRefused(u8Flag);
        return false;
    }
    if (!pData && cbSize > 0)
    {
        NoteWriteRefused(u8Flag);
        return false;
    }
    if (SendFrame(u8Flag, pData, cbSize))
        return true;
    NoteWriteRefused(u8Flag);
    return false;
}

// Every write of every form (SetData, WriteReport, UpdateReport and the accessors)
// comes here once it failed: the one line that names the refused report.
void FramegateDevice::NoteWriteRefused(uint8_t u8Flag)
{
    APP_LOG(LogLevel_Error, "FramegateDevice::SetData",
            "the device refused the write of report " << unsigned(u8Flag));
}

void FramegateDevice::NoteWriteSkipped(uint8_t u8Flag)
{
    // Nothing went to the device: no earlier write's outcome stands for this one.
    NoteWriteOutcome(WriteOutcome::NotDone);
    APP_LOG(LogLevel_Error, "FramegateDevice::UpdateReport",
            "read of report " << unsigned(u8Flag) << " failed, nothing written");
}

// Finds the calling thread's write record or adds one. The caller must hold m_handleLock, and the
// reference is to be used only under that lock.
FramegateDevice::WriteRecord& FramegateDevice::RecordLocked()
{
    for (WriteRecord& record : m_writeOutcomes)
        if (record.thread == std::this_thread::get_id())
            return record;
    m_writeOutcomes.push_back(WriteRecord{std::this_thread::get_id()});
    return m_writeOutcomes.back();
}

FramegateDevice::WriteOutcome FramegateDevice::LastWriteOutcome() const
{
    std::lock_guard<std::mutex> guard(m_handleLock);
    for (const WriteRecord& record : m_writeOutcomes)
        if (record.thread == std::this_thread::get_id())
            return record.last;
    // A thread without a record gets Done, so Done by itself does not prove that a write took
    // place.
    return WriteOutcome::Done;
}

// Replaces the calling thread's record with a new one, which drops what its earlier writes left
// there. Records of other threads are untouched.
void FramegateDevice::BeginWriteRecord()
{
    std::lock_guard<std::mutex> guard(m_handleLock);
    RecordLocked() = WriteRecord{std::this_thread::get_id()};
}

bool FramegateDevice::WriteUnconfirmed() const
{
    std::lock_guard<std::mutex> guard(m_handleLock);
    for (const WriteRecord& record : m_writeOutcomes)
        if (record.thread == std::this_thread::get_id())
            return record.bUnconfirmed;
    return false;
}

void FramegateDevice::NoteWriteOutcome(WriteOutcome outcome)
{
    std::lock_guard<std::mutex> guard(m_handleLock);
    WriteRecord& record = RecordLocked();
    record.last = outcome;
    // This flag is sticky while last is not: an Unknown write followed by a Done one leaves last
    // at Done and bUnconfirmed true, until BeginWriteRecord replaces the record.
    record.bUnconfirmed = record.bUnconfirmed || outcome == WriteOutcome::Unknown;
}

// Sends one output report and notes the outcome for the calling thread. It starts as NotDone,
// becomes Done when the device accepts the report, and Unknown when the frame went out but no
// answer came. An answered error leaves NotDone.
bool FramegateDevice::SendFrame(uint8_t u8Flag, const void* pData, uint32_t cbSize)
{
    NoteWriteOutcome(WriteOutcome::NotDone);
    // This value stands when the device is closed, so the lines at the end then print 6.
    uint32_t dwError = ERROR_INVALID_HANDLE;
    if (std::shared_ptr<IHidHandle> pHandle = Handle())
    {
        uint8_t abyFrame[FRAME_SIZE] = {};
        abyFrame[0] = u8Flag;
        if (cbSize > 0)
            std::memcpy(abyFrame + 1, pData, cbSize);
        const CExchangeThread::Result result = Exchange()->SetOutputReport(pHandle, abyFrame, cbSize + 1);
        // Even a refused write may have changed what the device answers.
        m_displayCache.Forget();
        {
            // Only the written report's last answer is dropped here; those of other reports stay
            // available to LastAnswers, unlike the display cache, which is emptied whole.
            std::lock_guard<std::mutex> guard(m_lastAnswersLock);
            m_lastAnswers.erase(u8Flag);
        }
        if (result.outcome != CExchangeThread::Outcome::Answered)
        {
            NoteNoAnswer(result, u8Flag);
            // Without bSent the frame did not go out and NotDone stays true. Once it was sent, the
            // device may have acted on it, so neither Done nor NotDone could be claimed.
            if (result.bSent)
            {
                NoteWriteOutcome(WriteOutcome::Unknown);
                APP_LOG(LogLevel_Error, "FramegateDevice::SetData",
                        "the write of report " << unsigned(u8Flag)
                                               << " reached the device but was not confirmed");
            }
            return false;
        }
        const HidError error = result.error;
        if (error == HidError::None)
        {
            NoteWriteOutcome(WriteOutcome::Done);
            return true;
        }
        NoteError(error);
        dwError = ErrorCode(error);
    }
    // Reached for a closed device and for an answered error; a missing answer has already returned
    // above.
    const QString strLine = QStringLiteral("GetLastError() = %1").arg(dwError);
    WriteConsoleLine(strLine);
    APP_LOG(LogLevel_Error, "FramegateDevice::SetData", strLine);
    return false;
}

void FramegateDevice::NoteNoAnswer(const CExchangeThread::Result& result, uint8_t u8Flag)
{
    // Once per silence: the exchanges refused while it lasts write nothing.
    if (result.outcome == CExchangeThread::Outcome::Missed)
        APP_LOG(LogLevel_Error, "FramegateDevice::NoteNoAnswer",
                "the device did not answer report "
                    << unsigned(u8Flag) << " within "
                    << static_cast<qint64>(CExchangeThread::kAnswerWait.count())
                    << " ms; its exchanges fail until it answers again");
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on reading
// and writing reports.
DisplayReadCache::Answers FramegateDevice::LastAnswers() const
{
    std::lock_guard<std::mutex> guard(m_lastAnswersLock);
    return m_lastAnswers;
}

// Takes the kind of map EndServing returns and gives the kind BeginServing takes, so what one fill
// asked can be read ahead for the next. A report whose read failed is left out, not kept as an
// empty answer.
DisplayReadCache::Answers FramegateDevice::ReadEach(const DisplayReadCache::Asked& reads)
{
    DisplayReadCache::Answers answers;
    for (const auto& read : reads)
    {
        // A silent device fails every read at once: the rest is not worth a log line each.
        if (IsNotAnswering() || IsLost())
            break;
        std::vector<uint8_t> answer(read.second);
        if (GetData(read.first, answer.data(), read.second))
            answers.emplace(read.first, std::move(answer));
    }
    return answers;
}

// Only hands the exchange thread a read of the channel info and takes no result here. The + 1 is
// the report id byte.
void FramegateDevice::AskIfAnswering()
{
    if (std::shared_ptr<IHidHandle> pHandle = Handle())
        Exchange()->RequestProbe(pHandle, KTCAP_HID_CHANNEL_INFO, KTCAP_LEN_CHANNEL_INFO + 1);
}

// Asks the handle directly, not through the exchange thread. A closed device and a failed read
// both give an empty string.
std::string FramegateDevice::GetSerialNumber()
{
    std::string strSerial;
    std::shared_ptr<IHidHandle> pHandle = Handle();
    if (!pHandle || pHandle->GetSerialNumber(strSerial) != HidError::None)
        return std::string();
    // The serial string buffer holds 126 characters and the terminator.
    const size_t nEnd = strSerial.find('\0');
    if (nEnd != std::string::npos)
        strSerial.resize(nEnd);
    if (strSerial.size() > 126)
        strSerial.resize(126);
    return strSerial;
}

void FramegateDevice::SetAudioEndpoints(std::shared_ptr<IAudioEndpoints> pEndpoints)
{
    m_pAudioEndpoints = std::move(pEndpoints);
}

// pCaps must have room for KTCAP_LEN_VIDEO_CAPS bytes and receives the report as the device sent
// it, not decoded.
bool FramegateDevice::GetVideoCaps(void* pCaps)
{
    return GetData(KTCAP_HID_VIDEO_CAPS, pCaps, KTCAP_LEN_VIDEO_CAPS);
}

bool FramegateDevice::GetAudioDeviceDisabled(uint8_t* pMasks)
{
    return GetData(KTCAP_HID_AUDIO_DEVICE_DISABLE, pMasks, KTCAP_LEN_AUDIO_DEVICE_DISABLE);
}

// pMasks must point to KTCAP_LEN_AUDIO_DEVICE_DISABLE bytes: the same bytes are decoded for the
// console line and sent unchanged as the payload.
bool FramegateDevice::SetAudioDeviceDisabled(const uint8_t* pMasks)
{
    if (!pMasks)
        return false;
    QString strLine;
    QTextStream stream(&strLine);
    stream << "SetAudioDeviceDisabled ";
    WriteAudioDeviceMask(stream, pMasks);
    stream.flush();
    WriteConsoleLine(strLine);
    return SetData(KTCAP_HID_AUDIO_DEVICE_DISABLE, pMasks, KTCAP_LEN_AUDIO_DEVICE_DISABLE);
}

// Temperature and fan speed come in one report. Since both getters use ReadForDisplay, a running
// snapshot lets GetFanSpeed reuse the answer read here instead of asking the device twice.
bool FramegateDevice::GetCoreTemperature(int16_t* pTemperature)
{
    TemperatureFan reading;
    if (!pTemperature || !ReadForDisplay(KTCAP_HID_TEMPERATURE_FAN, reading))
        return false;
    *pTemperature = reading.s16Temperature;
    return true;
}

bool FramegateDevice::GetFanSpeed(uint16_t* pSpeed)
{
    TemperatureFan reading;
    if (!pSpeed || !ReadForDisplay(KTCAP_HID_TEMPERATURE_FAN, reading))
        return false;
    *pSpeed = reading.u16FanRpm;
    return true;
}

// A plain read, which a snapshot does not answer, so the rate shown is not one kept from earlier
// in the reload.
bool FramegateDevice::GetCurrentFps(int* pFps)
{
    CurrentFps fps;
    if (!pFps || !ReadReport(KTCAP_HID_CURRENT_FPS, fps))
        return false;
    *pFps = fps.WholeFps();
    return true;
}

// pCount goes in as the room in pModes and comes out as the number of modes copied. The current
// mode is given even when the list does not fit: with room for 2 and 3 offered, the call returns
// false and leaves *pCount at 2, yet *pCurrent is set. A null pCount counts as no room.
bool FramegateDevice::GetUSBMaxSpeedMenu(char* pCurrent, void* pModes, int* pCount)
{
    UsbMaxSpeed speed;
    if (!ReadReport(KTCAP_HID_USB_MAX_SPEED, speed))
        return false;
    const int nOffered = static_cast<int>(speed.OfferedCount());
    if (pCurrent)
        *pCurrent = static_cast<char>(speed.u8Current);
    const int nGiven = pCount ? *pCount : 0;
    if (pModes && pCount && nGiven >= nOffered)
    {
        std::memcpy(pModes, speed.ar8Modes, static_cast<size_t>(nOffered));
        *pCount = nOffered;
        return true;
    }
    APP_LOG(LogLevel_Error, "FramegateDevice::GetUSBMaxSpeedMenu",
            "GetUSBMaxSpeedMenu Buf too small (" << nGiven << " < " << nOffered << ").");
    return false;
}

bool FramegateDevice::SetUSBMaxSpeed(uint8_t u8Mode)
{
    // The mode alone; the offered-mode bytes go as zeros.
    UsbMaxSpeed speed;
    speed.u8Current = u8Mode;
    return WriteReport(KTCAP_HID_USB_MAX_SPEED, speed);
}

// A failed read puts 0 into *pMode, so only the return value tells a failure from a mode of 0.
bool FramegateDevice::GetStatusImageMode(uint32_t* pMode)
{
    StatusImageMode mode;
    const bool bOk = ReadReport(KTCAP_HID_STATUS_IMAGE_MODE, mode);
    if (pMode)
        *pMode = bOk ? mode.u8Mode : 0;
    return bOk;
}

// Sends one chunk of the image as two reports: first its offset and length, then its bytes. When
// the first write fails the bytes are not sent, as the device would not have been told where they
// belong.
bool FramegateDevice::SetStatusImage(uint32_t u32Address, const void* pData, uint32_t u32Length)
{
    if (u32Length > KTCAP_LEN_STATUS_IMAGE_DATA)
    {
        APP_LOG(LogLevel_Error, "FramegateDevice::SetStatusImage",
                "length=" << u32Length << ">sizeof(image.abyData)=" << KTCAP_LEN_STATUS_IMAGE_DATA);
        return false;
    }
    if (!pData && u32Length > 0)
        return false;
    StatusImageAddr address;
    address.u32Offset = u32Address;
    address.u32Length = u32Length;
    uint8_t abyAddress[KTCAP_LEN_STATUS_IMAGE_ADDR] = {};
    address.Encode(abyAddress, sizeof(abyAddress));
    if (!SetData(KTCAP_HID_STATUS_IMAGE_ADDR, abyAddress, sizeof(abyAddress)))
    {
        APP_LOG(LogLevel_Error, "FramegateDevice::SetStatusImage",
                "SetData(KTCAP_HID_STATUS_IMAGE_ADDR failed.");
        return false;
    }
    StatusImageData chunk;
    chunk.SetChunk(static_cast<const uint8_t*>(pData), u32Length);
    // The data report goes out at its full fixed size even for a short chunk; the address report
    // has already given the real length.
    uint8_t abyChunk[KTCAP_LEN_STATUS_IMAGE_DATA] = {};
    chunk.Encode(abyChunk, sizeof(abyChunk));
    return SetData(KTCAP_HID_STATUS_IMAGE_DATA, abyChunk, sizeof(abyChunk));
}

bool FramegateDevice::SetPostReconfig(uint8_t u8Mode, uint16_t u16DelayMs)
{
    PostReconfig post;
    post.u16DelayMs = u16DelayMs;
    post.u8Mode = u8Mode;
    return WriteReport(KTCAP_HID_POST_RECONFIG, post);
}

// Reset, reload and save are one report that differs only in this option byte.
bool FramegateDevice::SendOptionsCommand(uint8_t u8Option)
{
    OptionsCommand command;
    command.u8Option = u8Option;
    return WriteReport(KTCAP_HID_OPTIONS, command);
}

bool FramegateDevice::ResetOptions()
{
    return SendOptionsCommand(KTCAP_OPTIONS_RESET_DEFAULT);
}

bool FramegateDevice::ReloadOptions()
{
    return SendOptionsCommand(KTCAP_OPTIONS_RELOAD);
}

bool FramegateDevice::SaveOptions()
{
    APP_LOG(LogLevel_Info, "FramegateDevice::SaveOptions",
            "save options to device now. option = KTCAP_OPTIONS_SAVE");
    return SendOptionsCommand(KTCAP_OPTIONS_SAVE);
}

// Built anew at each call from the values Open read. After an Open whose channel info read failed,
// that means product id 0 and version 0, and every choice made from the model follows from those.
ProductModel FramegateDevice::GetModel() const
{
    return ProductModel(m_u16ProductId, m_nFirmwareVer);
}

bool FramegateDevice::IsNewProduct() const
{
    return GetModel().IsNewProduct();
}

// On new products the disabled nodes are taken out of the capability mask: 0x0F with a disabled
// mask of 0x02 gives 0x0D. When the mask of disabled nodes cannot be read, the full capability
// mask is returned and the call still succeeds.
bool FramegateDevice::GetAudioNodeCaps(uint32_t* pMask)
{
    AudioCaps caps;
    if (!pMask || !ReadForDisplay(KTCAP_HID_AUDIO_CAPS, caps))
        return false;
    uint32_t u32Mask = caps.u32NodeMask;
    if (IsNewProduct())
    {
        uint8_t abyMasks[KTCAP_LEN_AUDIO_DEVICE_DISABLE] = {};
        AudioDeviceDisable masks;
        if (GetDataForDisplay(KTCAP_HID_AUDIO_DEVICE_DISABLE, abyMasks, sizeof(abyMasks)) &&
            masks.Decode(abyMasks, sizeof(abyMasks)))
            u32Mask &= ~static_cast<uint32_t>(masks.u8DisabledMask);
    }
    *pMask = u32Mask;
    return true;
}

bool FramegateDevice::GetDeviceNameMode(int* pMode, std::string* pName)
{
    // Products with the name text answer the 32-byte form, the others the mode alone.
    const uint32_t u32Length = DeviceName::FormLength(IsNewProduct());
    // Sized for the longer form; only u32Length bytes of it are read and decoded.
    uint8_t abyName[KTCAP_LEN_DEVICE_NAME] = {};
    DeviceName name;
    if (!GetData(KTCAP_HID_DEVICE_NAME, abyName, u32Length) || !name.Decode(abyName, u32Length))
        return false;
    if (pMode)
        *pMode = name.u8Mode;
    // The name is appended, so a caller that wants the name alone passes an empty string. For the
    // form without a name text, pName is left as it was.
    if (pName && name.bNameText)
        pName->append(name.strName);
    return true;
}

bool FramegateDevice::SetDeviceNameMode(int nMode, const std::string& strName)
{
    // The name field holds 30 characters and always ends with a zero byte; a
    // longer name is cut.
    DeviceName name;
    name.bNameText = IsNewProduct();
    name.u8Mode = static_cast<uint8_t>(nMode);
    name.strName = strName;
    uint8_t abyName[KTCAP_LEN_DEVICE_NAME] = {};
    name.Encode(abyName, sizeof(abyName));
    // The length sent comes from the report structure, not from the buffer, which has room for the
    // longer form.
    return SetData(KTCAP_HID_DEVICE_NAME, abyName, name.Length());
}

// Chooses between two routes for a volume record. Line out, and older firmware on products that
// are not Rev3, get the volume report directly; otherwise the computer's audio endpoints are tried
// first and the report is the fallback.
bool FramegateDevice::SetAudioVolume(int nNode, const uint8_t* pRecord)
{
    if (nNode < 0 || nNode >= static_cast<int>(KTCAP_AUDIO_NODE_COUNT) || !pRecord)
        return false;
    const uint8_t u8Report = KtcapHidAudioVolumeId(static_cast<uint32_t>(nNode));
    WriteConsoleLine(QStringLiteral("FramegateDevice::SetAudioVolume"));

    // A Rev3 product takes the endpoint route whatever its version. The versions are compared as
    // signed numbers, so one with the top bit set, such as 0x80000000, counts as negative here.
    const bool bEndpointRoute = GetModel().IsRev3Product() || static_cast<int32_t>(m_nFirmwareVer) >=
                                                                  static_cast<int32_t>(AUDIO_VOLUME_FIRMVER);
    if (!bEndpointRoute)
    {
        WriteConsoleLine(QStringLiteral("111 m_nFirmwareVer=%1 < AUDIO_VOLUME_FIRMVER %2")
                             .arg(VersionToString(m_nFirmwareVer), VersionToString(AUDIO_VOLUME_FIRMVER)));
        return SetData(u8Report, pRecord, KTCAP_LEN_AUDIO_VOLUME);
    }
    // Line out has no endpoint of its own: the device sets it.
    if (nNode == static_cast<int>(KTCAP_AUDIO_NODE_LINE_OUT))
        return SetData(u8Report, pRecord, KTCAP_LEN_AUDIO_VOLUME);

    if (SetAudioVolumeByEndpoints(nNode, pRecord))
        return true;
    const bool bOk = SetData(u8Report, pRecord, KTCAP_LEN_AUDIO_VOLUME);
    WriteConsoleLine(QStringLiteral("FramegateDevice::SetAudioVolume By SetData"));
    return bOk;
}

// Passes the record on with what identifies the device's endpoints: the parent instance id given
// to Open, the serial number, which is asked from the handle at every call, and the interface
// number the model has for this node.
bool FramegateDevice::SetAudioVolumeByEndpoints(int nNode, const uint8_t* pRecord)
{
    WriteConsoleLine(QStringLiteral("FramegateDevice::SetAudioVolume for Node: %1").arg(nNode));
    // Null endpoints behave as a computer without a sound server.
    CAudioCapture capture(m_pAudioEndpoints.get());
    const int nInterface = GetModel().GetAudioInterfaceNumber(nNode);
    return capture.ApplyVolumeRecord(QString::fromStdString(m_strParentInstanceId),
                                     QString::fromStdString(GetSerialNumber()), nNode, nInterface, pRecord);
}

// Edits a raw frame interval report in place, replacing KTCAP_FRAME_INTERVAL_59_94_DEVICE with
// KTCAP_FRAME_INTERVAL_59_94. pList must point to the whole report,
// KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL bytes, since only null is checked.
void FixFrameIntervals(void* pList)
{
    if (!pList)
        return;
    // Only the interval fields change: the count and the entries beyond it stay as the
    // device answered them.
    uint8_t* pBytes = static_cast<uint8_t*>(pList);
    constexpr size_t nSize = KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL;
    // The count byte is the device's own, so it goes through BoundedCount before offsets are
    // worked out from it.
    const size_t nCount =
        VideoOutputFrameIntervals::BoundedCount(pBytes[KtFieldOffset<&VideoOutputFrameIntervals::u8Count>()]);
    for (size_t i = 0; i < nCount; ++i)
    {
        uint32_t u32Interval = 0;
        const size_t nOffset = VideoOutputFrameIntervals::IntervalOffset(i);
        GetLE32(pBytes, nSize, nOffset, u32Interval);
        // Only an exact match is replaced, so a second run over the same list changes nothing.
        if (u32Interval == KTCAP_FRAME_INTERVAL_59_94_DEVICE)
            PutLE32(pBytes, nSize, nOffset, KTCAP_FRAME_INTERVAL_59_94);
    }
}

// The top byte, the next byte and the low 16 bits become the three parts: 0x01020003 gives 1.2.3.
QString VersionToString(uint32_t nVersion)
{
    return QStringLiteral("%1.%2.%3").arg(nVersion >> 24).arg((nVersion >> 16) & 0xFF).arg(nVersion & 0xFFFF);
}

// Adds nothing to the stream when pMasks is null or does not decode, so the caller's line then
// ends after its own text.
void WriteAudioDeviceMask(QTextStream& stream, const uint8_t* pMasks)
{
    AudioDeviceDisable masks;
    if (!pMasks || !masks.Decode(pMasks, KTCAP_LEN_AUDIO_DEVICE_DISABLE))
        return;
    stream << "enable=" << MaskBits(masks.u8EnabledMask) << ", disable=" << MaskBits(masks.u8DisabledMask);
}
