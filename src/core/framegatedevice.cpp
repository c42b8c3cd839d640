#include "core/framegatedevice.h"

#include "core/applogger.h"
#include "core/caudiocapture.h"
#include "core/consoleline.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_usb_ids.h"
#include "protocol/kt_wire.h"

#include <QDebug>
#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t FRAME_SIZE = 1024; // report id byte plus at most 1023 payload bytes
constexpr uint32_t ERROR_INVALID_HANDLE = 6;
constexpr uint32_t FRAME_INTERVAL_59_94_WRONG = 166834;
constexpr uint32_t FRAME_INTERVAL_59_94 = 166833;
constexpr uint32_t FRAME_INTERVAL_MAX_COUNT = 8;
constexpr uint32_t FRAME_INTERVAL_LIST_OFFSET = 2;

QString MaskBits(uint8_t u8Mask)
{
    return QStringLiteral("%1").arg(u8Mask, 8, 2, QLatin1Char('0'));
}
} // namespace

FramegateDevice::~FramegateDevice()
{
    Close();
}

bool FramegateDevice::Open(IHidBackend& backend, const std::string& strPath,
                           const std::string& strParentInstanceId)
{
    Close();
    HidError error = HidError::None;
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
        std::lock_guard<std::mutex> guard(m_handleLock);
        m_pHandle = pHandle;
    }
    m_strParentInstanceId = strParentInstanceId.substr(0, MAX_PARENT_INSTANCE_ID);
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

void FramegateDevice::NoteError(HidError error)
{
    if (error == HidError::DeviceLost)
        m_bLost.store(true);
}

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

bool FramegateDevice::GetData(uint8_t u8Flag, void* pData, uint32_t cbSize)
{
    if (cbSize >= FRAME_SIZE)
    {
        APP_LOG(LogLevel_Error, "FramegateDevice::GetData",
                "u8Flag=" << unsigned(u8Flag) << ", cbSize > 1023");
        return false;
    }
    if (!pData && cbSize > 0)
        return false;
    std::shared_ptr<IHidHandle> pHandle = Handle();
    if (!pHandle)
        return false;

    uint8_t abyFrame[FRAME_SIZE] = {};
    abyFrame[0] = u8Flag;
    const HidError error = pHandle->GetInputReport(abyFrame, cbSize + 1);
    if (error == HidError::None)
    {
        if (cbSize > 0)
            std::memcpy(pData, abyFrame + 1, cbSize);
        return true;
    }

    NoteError(error);
    const uint32_t dwError = ErrorCode(error);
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

bool FramegateDevice::SetData(uint8_t u8Flag, const void* pData, uint32_t cbSize)
{
    if (cbSize >= FRAME_SIZE)
    {
        APP_LOG(LogLevel_Error, "FramegateDevice::SetData",
                "SetData u8Flag=" << unsigned(u8Flag) << ", cbSize > 1023");
        return false;
    }
    if (!pData && cbSize > 0)
        return false;

    uint32_t dwError = ERROR_INVALID_HANDLE;
    if (std::shared_ptr<IHidHandle> pHandle = Handle())
    {
        uint8_t abyFrame[FRAME_SIZE] = {};
        abyFrame[0] = u8Flag;
        if (cbSize > 0)
            std::memcpy(abyFrame + 1, pData, cbSize);
        const HidError error = pHandle->SetOutputReport(abyFrame, cbSize + 1);
        if (error == HidError::None)
            return true;
        NoteError(error);
        dwError = ErrorCode(error);
    }
    const QString strLine = QStringLiteral("GetLastError() = %1").arg(dwError);
    WriteConsoleLine(strLine);
    APP_LOG(LogLevel_Error, "FramegateDevice::SetData", strLine);
    return false;
}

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

std::shared_ptr<IAudioEndpoints> FramegateDevice::GetAudioEndpoints() const
{
    return m_pAudioEndpoints;
}

bool FramegateDevice::GetVideoCaps(void* pCaps)
{
    return GetData(KTCAP_HID_VIDEO_CAPS, pCaps, KTCAP_LEN_VIDEO_CAPS);
}

bool FramegateDevice::GetAudioDeviceDisabled(uint8_t* pMasks)
{
    return GetData(KTCAP_HID_AUDIO_DEVICE_DISABLE, pMasks, KTCAP_LEN_AUDIO_DEVICE_DISABLE);
}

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

bool FramegateDevice::GetCoreTemperature(int16_t* pTemperature)
{
    uint8_t abyData[KTCAP_LEN_TEMPERATURE_FAN] = {};
    int16_t s16Temperature = 0;
    if (!pTemperature || !GetData(KTCAP_HID_TEMPERATURE_FAN, abyData, sizeof(abyData)) ||
        !GetLEs16(abyData, sizeof(abyData), 0, s16Temperature))
        return false;
    *pTemperature = s16Temperature;
    return true;
}

bool FramegateDevice::GetFanSpeed(uint16_t* pSpeed)
{
    uint8_t abyData[KTCAP_LEN_TEMPERATURE_FAN] = {};
    uint16_t u16Speed = 0;
    if (!pSpeed || !GetData(KTCAP_HID_TEMPERATURE_FAN, abyData, sizeof(abyData)) ||
        !GetLE16(abyData, sizeof(abyData), 2, u16Speed))
        return false;
    *pSpeed = u16Speed;
    return true;
}

bool FramegateDevice::GetCurrentFps(int* pFps)
{
    uint8_t abyData[KTCAP_LEN_CURRENT_FPS] = {};
    int32_t s32Fps = 0;
    if (!pFps || !GetData(KTCAP_HID_CURRENT_FPS, abyData, sizeof(abyData)) ||
        !GetLEs32(abyData, sizeof(abyData), 0, s32Fps))
        return false;
    *pFps = s32Fps / 100;
    return true;
}

bool FramegateDevice::GetUSBMaxSpeedMenu(char* pCurrent, void* pModes, int* pCount)
{
    uint8_t abyData[KTCAP_LEN_USB_MAX_SPEED] = {};
    if (!GetData(KTCAP_HID_USB_MAX_SPEED, abyData, sizeof(abyData)))
        return false;
    int nOffered = 0;
    for (uint32_t i = 1; i < KTCAP_LEN_USB_MAX_SPEED; ++i)
        if (abyData[i] != 0)
            ++nOffered;
    if (pCurrent)
        *pCurrent = static_cast<char>(abyData[0]);
    const int nGiven = pCount ? *pCount : 0;
    if (pModes && pCount && nGiven >= nOffered)
    {
        std::memcpy(pModes, abyData + 1, static_cast<size_t>(nOffered));
        *pCount = nOffered;
        return true;
    }
    APP_LOG(LogLevel_Error, "FramegateDevice::GetUSBMaxSpeedMenu",
            "GetUSBMaxSpeedMenu Buf too small (" << nGiven << " < " << nOffered << ").");
    return false;
}

bool FramegateDevice::SetUSBMaxSpeed(uint8_t u8Mode)
{
    uint8_t abyData[KTCAP_LEN_USB_MAX_SPEED] = {};
    abyData[0] = u8Mode;
    return SetData(KTCAP_HID_USB_MAX_SPEED, abyData, sizeof(abyData));
}

bool FramegateDevice::GetStatusImageMode(uint32_t* pMode)
{
    uint8_t u8Mode = 0;
    const bool bOk = GetData(KTCAP_HID_STATUS_IMAGE_MODE, &u8Mode, KTCAP_LEN_STATUS_IMAGE_MODE);
    if (pMode)
        *pMode = bOk ? u8Mode : 0;
    return bOk;
}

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
    uint8_t abyAddress[KTCAP_LEN_STATUS_IMAGE_ADDR] = {};
    PutLE32(abyAddress, sizeof(abyAddress), 0, u32Address);
    PutLE32(abyAddress, sizeof(abyAddress), 4, u32Length);
    if (!SetData(KTCAP_HID_STATUS_IMAGE_ADDR, abyAddress, sizeof(abyAddress)))
    {
        APP_LOG(LogLevel_Error, "FramegateDevice::SetStatusImage",
                "SetData(KTCAP_HID_STATUS_IMAGE_ADDR failed.");
        return false;
    }
    uint8_t abyChunk[KTCAP_LEN_STATUS_IMAGE_DATA] = {};
    if (u32Length > 0)
        std::memcpy(abyChunk, pData, u32Length);
    return SetData(KTCAP_HID_STATUS_IMAGE_DATA, abyChunk, sizeof(abyChunk));
}

bool FramegateDevice::SetPostReconfig(uint8_t u8Mode, uint16_t u16DelayMs)
{
    uint8_t abyData[KTCAP_LEN_POST_RECONFIG] = {};
    PutLE16(abyData, sizeof(abyData), 0, u16DelayMs);
    abyData[2] = 0;
    abyData[3] = u8Mode;
    return SetData(KTCAP_HID_POST_RECONFIG, abyData, sizeof(abyData));
}

bool FramegateDevice::ResetOptions()
{
    const uint8_t u8Option = KTCAP_OPTIONS_RESET_DEFAULT;
    return SetData(KTCAP_HID_OPTIONS, &u8Option, KTCAP_LEN_OPTIONS);
}

bool FramegateDevice::ReloadOptions()
{
    const uint8_t u8Option = KTCAP_OPTIONS_RELOAD;
    return SetData(KTCAP_HID_OPTIONS, &u8Option, KTCAP_LEN_OPTIONS);
}

bool FramegateDevice::SaveOptions()
{
    APP_LOG(LogLevel_Info, "FramegateDevice::SaveOptions",
            "save options to device now. option = KTCAP_OPTIONS_SAVE");
    const uint8_t u8Option = KTCAP_OPTIONS_SAVE;
    return SetData(KTCAP_HID_OPTIONS, &u8Option, KTCAP_LEN_OPTIONS);
}

ProductModel FramegateDevice::GetModel() const
{
    return ProductModel(m_u16ProductId, m_nFirmwareVer);
}

bool FramegateDevice::IsNewProduct() const
{
    return GetModel().IsNewProduct();
}

bool FramegateDevice::GetAudioNodeCaps(uint32_t* pMask)
{
    uint8_t abyCaps[KTCAP_LEN_AUDIO_CAPS] = {};
    uint32_t u32Mask = 0;
    if (!pMask || !GetData(KTCAP_HID_AUDIO_CAPS, abyCaps, sizeof(abyCaps)) ||
        !GetLE32(abyCaps, sizeof(abyCaps), 0, u32Mask))
        return false;
    if (IsNewProduct())
    {
        uint8_t abyMasks[KTCAP_LEN_AUDIO_DEVICE_DISABLE] = {};
        if (GetAudioDeviceDisabled(abyMasks))
            u32Mask &= ~static_cast<uint32_t>(abyMasks[1]);
    }
    *pMask = u32Mask;
    return true;
}

bool FramegateDevice::GetDeviceNameMode(int* pMode, std::string* pName)
{
    if (!IsNewProduct())
    {
        uint8_t u8Mode = 0;
        if (!GetData(KTCAP_HID_DEVICE_NAME, &u8Mode, KTCAP_LEN_DEVICE_NAME_MODE))
            return false;
        if (pMode)
            *pMode = u8Mode;
        return true;
    }
    uint8_t abyName[KTCAP_LEN_DEVICE_NAME] = {};
    if (!GetData(KTCAP_HID_DEVICE_NAME, abyName, sizeof(abyName)))
        return false;
    if (pMode)
        *pMode = abyName[0];
    if (pName)
        pName->append(GetFixedString(abyName, sizeof(abyName), 1, KTCAP_DEVICE_NAME_MAX_CHARS));
    return true;
}

bool FramegateDevice::SetDeviceNameMode(int nMode, const std::string& strName)
{
    if (!IsNewProduct())
    {
        const uint8_t u8Mode = static_cast<uint8_t>(nMode);
        return SetData(KTCAP_HID_DEVICE_NAME, &u8Mode, KTCAP_LEN_DEVICE_NAME_MODE);
    }
    // The name field holds 30 characters and always ends with a zero byte; a
    // longer name is cut.
    uint8_t abyName[KTCAP_LEN_DEVICE_NAME] = {};
    abyName[0] = static_cast<uint8_t>(nMode);
    PutFixedString(abyName, sizeof(abyName), 1, KTCAP_DEVICE_NAME_MAX_CHARS + 1, strName);
    return SetData(KTCAP_HID_DEVICE_NAME, abyName, sizeof(abyName));
}

bool FramegateDevice::SetAudioVolume(int nNode, const uint8_t* pRecord)
{
    if (nNode < 0 || nNode >= static_cast<int>(KTCAP_AUDIO_NODE_COUNT) || !pRecord)
        return false;
    const uint8_t u8Report = KtcapHidAudioVolumeId(static_cast<uint32_t>(nNode));
    WriteConsoleLine(QStringLiteral("FramegateDevice::SetAudioVolume"));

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

bool FramegateDevice::SetAudioVolumeByEndpoints(int nNode, const uint8_t* pRecord)
{
    WriteConsoleLine(QStringLiteral("FramegateDevice::SetAudioVolume for Node: %1").arg(nNode));
    // Null endpoints behave as a computer without a sound server.
    CAudioCapture capture(m_pAudioEndpoints.get());
    const int nInterface = GetModel().GetAudioInterfaceNumber(nNode);
    return capture.ApplyVolumeRecord(QString::fromStdString(m_strParentInstanceId),
                                     QString::fromStdString(GetSerialNumber()), nNode, nInterface, pRecord);
}

void FixFrameIntervals(void* pList)
{
    if (!pList)
        return;
    uint8_t* pBytes = static_cast<uint8_t*>(pList);
    uint32_t nCount = pBytes[0];
    if (nCount > FRAME_INTERVAL_MAX_COUNT)
        nCount = FRAME_INTERVAL_MAX_COUNT;
    for (uint32_t i = 0; i < nCount; ++i)
    {
        uint32_t u32Interval = 0;
        const size_t nOffset = FRAME_INTERVAL_LIST_OFFSET + 4 * i;
        GetLE32(pBytes, KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL, nOffset, u32Interval);
        if (u32Interval == FRAME_INTERVAL_59_94_WRONG)
            PutLE32(pBytes, KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL, nOffset, FRAME_INTERVAL_59_94);
    }
}

QString VersionToString(uint32_t nVersion)
{
    return QStringLiteral("%1.%2.%3").arg(nVersion >> 24).arg((nVersion >> 16) & 0xFF).arg(nVersion & 0xFFFF);
}

void WriteAudioDeviceMask(QTextStream& stream, const uint8_t* pMasks)
{
    if (!pMasks)
        return;
    stream << "enable=" << MaskBits(pMasks[0]) << ", disable=" << MaskBits(pMasks[1]);
}
