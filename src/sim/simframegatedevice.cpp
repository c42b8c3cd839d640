#include "sim/simframegatedevice.h"

#include "protocol/kt_firmware_header.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_flash.h"
#include "protocol/kt_wire.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kMaxStatusImage = 1024 * 1024; // largest no-signal picture the device keeps
constexpr uint8_t kAutoPhaseRequest = 255;        // a sampling-phase write that runs the automatic adjustment
constexpr uint8_t kAutoPhaseResult = 20;

std::vector<uint8_t> Zeros(uint32_t n)
{
    return std::vector<uint8_t>(n, 0);
}

void Put32(std::vector<uint8_t>& p, size_t off, uint32_t v)
{
    PutLE32(p.data(), p.size(), off, v);
}
void Put16(std::vector<uint8_t>& p, size_t off, uint16_t v)
{
    PutLE16(p.data(), p.size(), off, v);
}

uint32_t Fourcc(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

// A plausible 256-byte EDID: base block with a 1080p60 detailed timing and a name, and an
// empty CTA-861 extension; both block checksums are right.
std::vector<uint8_t> DefaultEdid(uint16_t productId)
{
    std::vector<uint8_t> e(256, 0);
    const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::memcpy(e.data(), header, 8);
    e[8] = 0x2E; // manufacturer "KTC"
    e[9] = 0x83;
    e[10] = uint8_t(productId);
    e[11] = uint8_t(productId >> 8);
    e[16] = 1;  // week
    e[17] = 30; // 2020
    e[18] = 1;
    e[19] = 3;
    e[20] = 0x80; // digital input
    e[21] = 0x50;
    e[22] = 0x2D;
    e[23] = 0x78;
    e[24] = 0x0A;
    const uint8_t chroma[10] = {0xEE, 0x91, 0xA3, 0x54, 0x4C, 0x99, 0x26, 0x0F, 0x50, 0x54};
    std::memcpy(e.data() + 25, chroma, 10);
    for (int i = 38; i < 54; ++i)
        e[i] = 0x01; // no standard timings
    const uint8_t dtd[18] = {0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58,
                             0x2C, 0x45, 0x00, 0x13, 0x8E, 0x21, 0x00, 0x00, 0x1E};
    std::memcpy(e.data() + 54, dtd, 18);
    const uint8_t range[18] = {0x00, 0x00, 0x00, 0xFD, 0x00, 0x17, 0x3D, 0x0F, 0x44,
                               0x0F, 0x00, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
    std::memcpy(e.data() + 72, range, 18);
    const uint8_t name[18] = {0x00, 0x00, 0x00, 0xFC, 0x00, 'F',  'r',  'a',  'm',
                              'e',  'g',  'a',  't',  'e',  0x0A, 0x20, 0x20, 0x20};
    std::memcpy(e.data() + 90, name, 18);
    e[108 + 3] = 0x10; // dummy descriptor
    e[126] = 1;        // one extension
    e[128] = 0x02;
    e[129] = 0x03;
    e[130] = 0x04; // no data blocks
    for (int block = 0; block < 2; ++block)
    {
        uint8_t sum = 0;
        for (int i = 0; i < 127; ++i)
            sum = uint8_t(sum + e[block * 128 + i]);
        e[block * 128 + 127] = uint8_t(0x100 - sum);
    }
    return e;
}

std::vector<uint8_t> AviInfoFrame()
{
    std::vector<uint8_t> p(KTCAP_LEN_INFOFRAME, 0);
    p[0] = 0x82;
    p[1] = 0x02;
    p[2] = 13;
    p[4] = 0x12;
    p[5] = 0x28; // 16:9
    p[7] = 16;   // VIC 16, 1080p60
    uint8_t sum = 0;
    for (int i = 0; i < 4 + 13; ++i)
        sum = uint8_t(sum + p[i]);
    p[3] = uint8_t(0x100 - sum);
    return p;
}

bool Contains(const std::vector<uint32_t>& list, uint32_t v)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}
} // namespace

SimFramegateDevice::SimFramegateDevice(const SimModel& model, const std::string& serial,
                                       std::shared_ptr<SimClock> clock)
    : m_model(model), m_strSerial(serial), m_pClock(clock ? std::move(clock) : std::make_shared<SimClock>()),
      m_u32FirmwareVersion(model.u32FirmwareVersion), m_flash(model.u32FlashSize, 0xFF)
{
    BuildFactorySettings();
    m_stored = m_factory;
    m_current = m_factory;
    BuildStatus();
    RebuildSignalReportsLocked();
    WriteFactoryHeader();
}

SimFramegateDevice::~SimFramegateDevice() = default;

// ---- set-up ----

void SimFramegateDevice::BuildFactorySettings()
{
    auto& f = m_factory;
    f[KTCAP_HID_INPUT_SOURCE_SCAN] = {0};
    f[KTCAP_HID_AV_INPUT_SOURCE_LINK] = {1};
    Payload v = Zeros(KTCAP_LEN_VIDEO_INPUT_SOURCE);
    Put32(v, 0, m_model.videoInputs.empty() ? 0 : m_model.videoInputs.front());
    f[KTCAP_HID_VIDEO_INPUT_SOURCE] = v;
    Payload a = Zeros(KTCAP_LEN_AUDIO_INPUT_SOURCE);
    Put32(a, 0, m_model.audioInputs.empty() ? 0 : m_model.audioInputs.front());
    f[KTCAP_HID_AUDIO_INPUT_SOURCE] = a;
    f[KTCAP_HID_INPUT_ASPECT_RATIO] = Zeros(KTCAP_LEN_INPUT_ASPECT_RATIO);
    f[KTCAP_HID_INPUT_COLOR_FORMAT] = Zeros(KTCAP_LEN_INPUT_COLOR_FORMAT);
    f[KTCAP_HID_INPUT_QUANTIZATION] = Zeros(KTCAP_LEN_INPUT_QUANTIZATION);
    f[KTCAP_HID_VIDEO_PROCESS_SETTINGS] = Zeros(KTCAP_LEN_VIDEO_PROCESS_SETTINGS);

    Payload fourcc = Zeros(KTCAP_LEN_VIDEO_OUTPUT_FOURCC);
    fourcc[0] = 2;
    Put32(fourcc, 1, Fourcc('Y', 'U', 'Y', '2'));
    Put32(fourcc, 5, Fourcc('N', 'V', '1', '2'));
    f[KTCAP_HID_VIDEO_OUTPUT_FOURCC] = fourcc;

    Payload sizes = Zeros(KTCAP_LEN_VIDEO_OUTPUT_FRAME_SIZE);
    const uint16_t wh[][2] = {{1920, 1080}, {1280, 720}, {640, 480}};
    sizes[0] = 3;
    sizes[1] = 0;
    for (size_t i = 0; i < 3; ++i)
    {
        Put16(sizes, 2 + 4 * i, wh[i][0]);
        Put16(sizes, 4 + 4 * i, wh[i][1]);
    }
    f[KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE] = sizes;

    Payload intervals = Zeros(KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL);
    const uint32_t iv[] = {166667, 333333, 400000};
    intervals[0] = 3;
    for (size_t i = 0; i < 3; ++i)
        Put32(intervals, 2 + 4 * i, iv[i]);
    f[KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL] = intervals;

    f[KTCAP_HID_AUDIO_DEVICE_DISABLE] = {uint8_t(m_model.u32AudioNodeMask), 0};

    Payload usb = Zeros(KTCAP_LEN_USB_MAX_SPEED);
    usb[0] = m_model.u8UsbSpeedDefault;
    for (size_t i = 0; i < m_model.usbSpeedModes.size() && i < 7; ++i)
        usb[1 + i] = m_model.usbSpeedModes[i];
    f[KTCAP_HID_USB_MAX_SPEED] = usb;

    f[KTCAP_HID_AUTO_H_ALIGN] = {1};
    f[KTCAP_HID_SAMPLING_PHASE] = {16};
    f[KTCAP_HID_AUTO_SAMPLING_PHASE] = {1};
    f[KTCAP_HID_CUSTOM_TIMINGS] = Zeros(KTCAP_LEN_CUSTOM_TIMINGS);
    f[KTCAP_HID_CUSTOM_RESOLUTIONS] = Zeros(KTCAP_LEN_CUSTOM_RESOLUTIONS);
    f[KTCAP_HID_EDID] = DefaultEdid(m_model.u16ProductId);
    f[KTCAP_HID_EDID_MODE] = {0};
    for (uint32_t node = 0; node < KTCAP_AUDIO_NODE_COUNT; ++node)
    {
        Payload rec = Zeros(KTCAP_LEN_AUDIO_VOLUME);
        if (m_model.u32AudioNodeMask & (1u << node))
        {
            rec[0] = 2;
            Put16(rec, 2, uint16_t(int16_t(-6000)));
            Put16(rec, 4, uint16_t(int16_t(1200)));
            Put16(rec, 6, uint16_t(int16_t(100)));
        }
        f[KtcapHidAudioVolumeId(node)] = rec;
    }
    f[KTCAP_HID_STATUS_IMAGE_MODE] = {KTCAP_STATUS_IMAGE_MODE_DEFAULT};
    f[KTCAP_HID_DEVICE_NAME] = Zeros(KTCAP_LEN_DEVICE_NAME);
}

void SimFramegateDevice::BuildStatus()
{
    auto& s = m_status;
    Payload usbInfo = Zeros(KTCAP_LEN_USB_INFO);
    usbInfo[0] = m_model.u8UsbInfoVersion;
    s[KTCAP_HID_USB_INFO] = usbInfo;

    Payload caps = Zeros(KTCAP_LEN_VIDEO_CAPS);
    Put32(caps, 0, m_model.u32VideoCapsFlags);
    Put16(caps, 4, m_model.u16MaxInputWidth);
    Put16(caps, 6, m_model.u16MaxInputHeight);
    Put16(caps, 8, m_model.u16MaxCaptureWidth);
    Put16(caps, 10, m_model.u16MaxCaptureHeight);
    s[KTCAP_HID_VIDEO_CAPS] = caps;

    Payload audioCaps = Zeros(KTCAP_LEN_AUDIO_CAPS);
    Put32(audioCaps, 0, m_model.u32AudioNodeMask);
    s[KTCAP_HID_AUDIO_CAPS] = audioCaps;

    auto sources = [](const std::vector<uint32_t>& list)
    {
        Payload p = Zeros(KTCAP_LEN_VIDEO_INPUT_SOURCES);
        const size_t n = std::min<size_t>(list.size(), 16);
        p[0] = uint8_t(n);
        for (size_t i = 0; i < n; ++i)
            Put32(p, 1 + 4 * i, list[i]);
        return p;
    };
    s[KTCAP_HID_VIDEO_INPUT_SOURCES] = sources(m_model.videoInputs);
    s[KTCAP_HID_AUDIO_INPUT_SOURCES] = sources(m_model.audioInputs);
    s[KTCAP_HID_INPUT_SOURCE_SCANNING] = {0};

    Payload audio = Zeros(KTCAP_LEN_AUDIO_SIGNAL_STATUS);
    Put16(audio, 0, 1);
    audio[2] = 1;
    audio[3] = 16;
    Put32(audio, 4, 48000);
    s[KTCAP_HID_AUDIO_SIGNAL_STATUS] = audio;

    s[KTCAP_HID_CONNECTION_FORMAT] = Zeros(KTCAP_LEN_CONNECTION_FORMAT);

    Payload temp = Zeros(KTCAP_LEN_TEMPERATURE_FAN);
    Put16(temp, 0, uint16_t(m_model.s16Temperature));
    Put16(temp, 2, m_model.u16FanRpm);
    s[KTCAP_HID_TEMPERATURE_FAN] = temp;

    Payload preferred = Zeros(KTCAP_LEN_PREFERRED_TIMINGS);
    if (m_model.u32Features & KTCAP_FEATURE_TIMING)
    {
        // Analog inputs offer two DMT timings to choose from.
        const uint16_t modes[][2] = {{1920, 1080}, {1280, 1024}};
        preferred[0] = 2;
        for (size_t i = 0; i < 2; ++i)
        {
            const size_t r = 1 + 28 * i;
            Put32(preferred, r, 2);
            Put16(preferred, r + 12, modes[i][0]);
            Put16(preferred, r + 20, modes[i][1]);
        }
    }
    s[KTCAP_HID_PREFERRED_TIMINGS] = preferred;
    const bool loop = (m_model.u32VideoCapsFlags & KTCAP_VIDEO_CAPS_LOOP_THROUGH) != 0;
    s[KTCAP_HID_LOOP_THROUGH_EDID] =
        loop ? DefaultEdid(m_model.u16ProductId) : Zeros(KTCAP_LEN_LOOP_THROUGH_EDID);
    s[KTCAP_HID_LOOP_THROUGH_EDID_VALID] = {uint8_t(loop ? 1 : 0)};

    Payload valid = Zeros(KTCAP_LEN_INFOFRAME_VALID);
    for (uint32_t i = 0; i < KTCAP_INFOFRAME_COUNT; ++i)
        s[KtcapHidInfoFrameId(i)] = Zeros(KTCAP_LEN_INFOFRAME);
    if (!m_model.videoInputs.empty() && (m_model.videoInputs.front() >> 8) == 1)
    {
        s[KtcapHidInfoFrameId(0)] = AviInfoFrame();
        Put32(valid, 0, 1);
    }
    s[KTCAP_HID_INFOFRAME_VALID] = valid;

    Payload flashInfo = Zeros(KTCAP_LEN_FLASH_INFO);
    FlashInfo fi;
    fi.u32EraseBlockSize = m_model.u32EraseBlockSize;
    fi.u32HeaderAddress = m_model.u32HeaderAddress;
    fi.Encode(flashInfo.data(), flashInfo.size());
    s[KTCAP_HID_FLASH_INFO] = flashInfo;

    Payload features = Zeros(KTCAP_LEN_FEATURES);
    Put32(features, 0, m_model.u32Features);
    s[KTCAP_HID_FEATURES] = features;
}

uint32_t SimFramegateDevice::InputTypeLocked() const
{
    uint32_t value = 0;
    auto it = m_current.find(KTCAP_HID_VIDEO_INPUT_SOURCE);
    if (it != m_current.end())
        GetLE32(it->second.data(), it->second.size(), 0, value);
    return value >> 8;
}

void SimFramegateDevice::RebuildSignalReportsLocked()
{
    const VideoSignal& g = m_signal;
    const bool locked = g.nState == 3;
    const uint32_t type = InputTypeLocked();

    Payload spec = Zeros(KTCAP_LEN_INPUT_SPECIFIC_STATUS);
    spec[0] = locked ? 1 : 0;
    Put32(spec, 1, type);
    const uint16_t hActive = uint16_t(g.u32Width);
    const uint16_t hTotal = uint16_t(g.u32TotalWidth);
    const uint16_t vActive = uint16_t(g.u32Height);
    const uint16_t vTotal = uint16_t(g.u32TotalHeight);
    const uint16_t hBlank = uint16_t(hTotal > hActive ? hTotal - hActive : 0);
    const uint16_t vBlank = uint16_t(vTotal > vActive ? vTotal - vActive : 0);
    if (locked)
    {
        switch (type)
        {
        case 1: // HDMI
            spec[5] = 1;
            spec[7] = 8;
            Put32(spec, 8, 0);
            spec[12] = 16;
            spec[17] = g.bInterlaced ? 1 : 0;
            Put32(spec, 18, g.u32FrameDuration);
            Put16(spec, 22, uint16_t(hBlank / 6));
            Put16(spec, 24, uint16_t(hBlank * 2 / 9));
            Put16(spec, 26, uint16_t(hBlank - hBlank / 6 - hBlank * 2 / 9));
            Put16(spec, 28, hActive);
            Put16(spec, 30, hTotal);
            Put16(spec, 32, 5);
            Put16(spec, 34, 4);
            Put16(spec, 36, uint16_t(vBlank > 9 ? vBlank - 9 : 0));
            Put16(spec, 38, vActive);
            Put16(spec, 40, vTotal);
            break;
        case 4: // SDI
            Put32(spec, 5, 1);
            Put32(spec, 9, g.bInterlaced ? 0 : 3);
            Put32(spec, 13, 1);
            Put32(spec, 17, 0);
            break;
        case 2: // VGA
        case 8: // component
            spec[5] = type == 2 ? 1 : 4;
            spec[8] = g.bInterlaced ? 1 : 0;
            Put32(spec, 9, g.u32FrameDuration);
            Put16(spec, 13, 5);
            Put16(spec, 15, vTotal);
            Put32(spec, 18, 2); // DMT
            Put32(spec, 22,
                  uint32_t(uint64_t(hTotal) * vTotal * 10000000ULL /
                           (g.u32FrameDuration ? g.u32FrameDuration : 1)));
            Put16(spec, 30, hActive);
            Put16(spec, 32, 88);
            Put16(spec, 34, 44);
            Put16(spec, 36, uint16_t(hBlank > 132 ? hBlank - 132 : 0));
            Put16(spec, 38, vActive);
            Put16(spec, 40, 4);
            Put16(spec, 42, 5);
            Put16(spec, 44, uint16_t(vBlank > 9 ? vBlank - 9 : 0));
            Put16(spec, 46, uint16_t(g.nAspectX));
            Put16(spec, 48, uint16_t(g.nAspectY));
            Put16(spec, 54, hActive);
            Put16(spec, 56, vActive);
            Put16(spec, 58, hTotal);
            spec[60] = 8;
            if (std::any_of(m_timingAdjust.begin(), m_timingAdjust.end(), [](uint8_t b) { return b != 0; }))
            {
                std::copy(m_timingAdjust.begin(), m_timingAdjust.begin() + 12, spec.begin() + 5);
                std::copy(m_timingAdjust.begin() + 12, m_timingAdjust.end(), spec.begin() + 46);
            }
            break;
        case 16: // composite
        case 32: // Y/C
            Put32(spec, 5, 0);
            spec[9] = 0;
            break;
        default:
            break;
        }
    }
    m_status[KTCAP_HID_INPUT_SPECIFIC_STATUS] = spec;

    Payload vs = Zeros(KTCAP_LEN_VIDEO_SIGNAL_STATUS);
    Put32(vs, 0, uint32_t(g.nState));
    if (locked)
    {
        Put32(vs, 12, g.u32Width);
        Put32(vs, 16, g.u32Height);
        Put32(vs, 20, g.u32TotalWidth);
        Put32(vs, 24, g.u32TotalHeight);
        vs[28] = g.bInterlaced ? 1 : 0;
        Put32(vs, 29, g.u32FrameDuration);
        Put32(vs, 33, uint32_t(g.nAspectX));
        Put32(vs, 37, uint32_t(g.nAspectY));
        Put32(vs, 46, uint32_t(g.nColorFormat));
        Put32(vs, 50, uint32_t(g.nQuantization));
        Put32(vs, 54, uint32_t(g.nSaturation));
    }
    m_status[KTCAP_HID_VIDEO_SIGNAL_STATUS] = vs;

    Payload fps = Zeros(KTCAP_LEN_CURRENT_FPS);
    if (locked && g.u32FrameDuration)
        Put32(fps, 0, uint32_t(1000000000ULL / g.u32FrameDuration));
    m_status[KTCAP_HID_CURRENT_FPS] = fps;
}

void SimFramegateDevice::WriteFactoryHeader()
{
    // The factory copy of the firmware header, matching the running firmware, at the
    // header address, and the same as the upgrade copy 4096 bytes after it.
    const size_t sections = 2;
    std::vector<uint8_t> raw(KtFirmwareHeaderLength(sections), 0);
    FirmwareImageHeader h;
    h.u32Magic = KT_FIRMWARE_MAGIC;
    h.u16LayoutId = m_model.u16LayoutId;
    h.u16HeaderLength = uint16_t(raw.size());
    h.u16ProductId = m_model.u16ProductId;
    h.chHardwareVersion = m_model.chHardwareVersion;
    h.u8FirmwareId = m_model.u8FirmwareId;
    h.u16MinorVersion = uint16_t((m_u32FirmwareVersion >> 16) & 0xFF);
    h.u16MajorVersion = uint16_t(m_u32FirmwareVersion >> 24);
    h.u8SectionCount = uint8_t(sections);
    h.Encode(raw.data(), raw.size());
    FirmwareImageSection s;
    s.SetName("Factory.Main");
    s.u32Address = 0;
    s.u32Size = 0x80000;
    s.Encode(raw.data() + KT_FIRMWARE_HEADER_SIZE, KT_FIRMWARE_SECTION_SIZE);
    s.SetName("Upgrade.Main");
    s.u32Address = 0x80000;
    s.Encode(raw.data() + KT_FIRMWARE_HEADER_SIZE + KT_FIRMWARE_SECTION_SIZE, KT_FIRMWARE_SECTION_SIZE);
    h.u32HeaderSum = KtByteSum(raw.data(), raw.size(), KT_FIRMWARE_HEADER_SUM_FROM, raw.size());
    PutLE32(raw.data(), raw.size(), FirmwareImageHeader::OFF_HEADER_SUM, h.u32HeaderSum);
    for (uint32_t base :
         {m_model.u32HeaderAddress, m_model.u32HeaderAddress + KTCAP_FLASH_UPGRADE_HEADER_OFFSET})
    {
        if (base <= m_flash.size() && raw.size() <= m_flash.size() - base)
            std::copy(raw.begin(), raw.end(), m_flash.begin() + base);
    }
}

bool SimFramegateDevice::IsSettingId(uint8_t id) const
{
    return m_factory.count(id) != 0;
}

// ---- frames ----

HidError SimFramegateDevice::GetInputReport(uint8_t* frame, size_t length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    AdvanceLocked();
    return GetLocked(frame, length);
}

HidError SimFramegateDevice::SetOutputReport(const uint8_t* frame, size_t length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    AdvanceLocked();
    return SetLocked(frame, length);
}

HidError SimFramegateDevice::GetInputReportOnBoot(uint32_t bootCount, uint8_t* frame, size_t length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    AdvanceLocked();
    if (bootCount != m_nBootCount)
    {
        Record(Direction::Get, frame && length ? frame[0] : 0, length, HidError::DeviceLost, frame,
               length ? 1 : 0);
        return HidError::DeviceLost;
    }
    return GetLocked(frame, length);
}

HidError SimFramegateDevice::SetOutputReportOnBoot(uint32_t bootCount, const uint8_t* frame, size_t length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    AdvanceLocked();
    if (bootCount != m_nBootCount)
    {
        Record(Direction::Set, frame && length ? frame[0] : 0, length, HidError::DeviceLost, frame,
               frame ? length : 0);
        return HidError::DeviceLost;
    }
    return SetLocked(frame, length);
}

HidError SimFramegateDevice::CheckFrame(uint8_t id, size_t length, bool get) const
{
    const KtReportSpec spec = FindReportSpec(id);
    if (!spec.IsUsed() || (get ? !spec.CanGet() : !spec.CanSet()))
        return HidError::GeneralFailure;
    const size_t payload = length - 1;
    if (id == KTCAP_HID_DEVICE_NAME)
    {
        // Each product answers only its own form of the device-name report.
        const size_t form = m_model.bDeviceNameText ? KTCAP_LEN_DEVICE_NAME : KTCAP_LEN_DEVICE_NAME_MODE;
        return payload == form ? HidError::None : HidError::GeneralFailure;
    }
    return payload == spec.length ? HidError::None : HidError::GeneralFailure;
}

bool SimFramegateDevice::TakeFault(uint8_t id, HidError& error)
{
    auto it = m_faults.find(id);
    if (it == m_faults.end() || it->second.count == 0)
        return false;
    error = it->second.error;
    if (--it->second.count == 0)
        m_faults.erase(it);
    return true;
}

HidError SimFramegateDevice::GetLocked(uint8_t* frame, size_t length)
{
    if (!frame || length == 0)
        return HidError::Other;
    const uint8_t id = frame[0];
    HidError err = HidError::None;
    if (!m_bPowered || m_bRebootDown)
        err = HidError::DeviceLost;
    else
        err = CheckFrame(id, length, true);
    if (err == HidError::None)
        TakeFault(id, err);
    Payload reply;
    if (err == HidError::None)
        err = BuildReply(id, reply);
    if (err != HidError::None)
    {
        Record(Direction::Get, id, length, err, frame, 1);
        return err;
    }
    // The reply always has the frame's payload length (CheckFrame made sure of it).
    reply.resize(length - 1, 0);
    std::memcpy(frame + 1, reply.data(), reply.size());
    Record(Direction::Get, id, length, HidError::None, frame, length);
    return HidError::None;
}

HidError SimFramegateDevice::BuildReply(uint8_t id, Payload& reply)
{
    const KtReportSpec spec = FindReportSpec(id);
    switch (id)
    {
    case KTCAP_HID_CHANNEL_INFO:
    {
        ChannelInfo ci;
        ci.u16FamilyId = m_model.u16FamilyId;
        ci.u16ProductId = m_model.u16ProductId;
        ci.chHardwareVersion = m_model.chHardwareVersion;
        ci.u8FirmwareId = m_model.u8FirmwareId;
        ci.u32FirmwareVersion = m_u32FirmwareVersion;
        ci.strFamilyName = m_model.strFamilyName;
        ci.strProductName = m_model.strProductName;
        ci.strFirmwareName = m_model.strFirmwareName;
        ci.strSerialNumber = m_strSerial;
        reply = Zeros(KTCAP_LEN_CHANNEL_INFO);
        ci.Encode(reply.data(), reply.size());
        if (m_bUnterminated)
        {
            // Every text runs to the end of its field without a terminator.
            const size_t fields[][2] = {{ChannelInfo::OFF_FAMILY_NAME, ChannelInfo::NAME_LEN},
                                        {ChannelInfo::OFF_PRODUCT_NAME, ChannelInfo::NAME_LEN},
                                        {ChannelInfo::OFF_FIRMWARE_NAME, ChannelInfo::NAME_LEN},
                                        {ChannelInfo::OFF_SERIAL_NUMBER, ChannelInfo::SERIAL_LEN}};
            for (const auto& f : fields)
                for (size_t i = f[0]; i < f[0] + f[1]; ++i)
                    if (reply[i] == 0)
                        reply[i] = 'X';
            reply[ChannelInfo::OFF_RESERVED222] = 'X';
            reply[ChannelInfo::OFF_RESERVED223] = 'X';
        }
        break;
    }
    case KTCAP_HID_NOTIFY_STATUS:
        reply = Zeros(KTCAP_LEN_NOTIFY_STATUS);
        PutLE64(reply.data(), reply.size(), 0, m_u64Pending);
        m_u64Pending = 0; // a status read takes the pending bits
        break;
    case KTCAP_HID_FLASH_BUSY:
        reply = {uint8_t((m_bStayBusy || m_nBusyLeft > 0) ? 1 : 0)};
        if (m_nBusyLeft > 0)
            --m_nBusyLeft;
        break;
    case KTCAP_HID_FLASH_DATA:
    {
        if (m_bStayBusy || m_nBusyLeft > 0 || m_u32ReadAddress >= m_flash.size())
            return HidError::GeneralFailure;
        reply = Zeros(KTCAP_LEN_FLASH_DATA);
        PutLE32(reply.data(), reply.size(), 0, m_u32ReadAddress);
        PutLE16(reply.data(), reply.size(), 4, uint16_t(KTCAP_FLASH_READ_CHUNK));
        const size_t n = std::min<size_t>(KTCAP_FLASH_DATA_MAX, m_flash.size() - m_u32ReadAddress);
        std::memcpy(reply.data() + KTCAP_FLASH_DATA_OFFSET, m_flash.data() + m_u32ReadAddress, n);
        break;
    }
    case KTCAP_HID_DEVICE_NAME:
    {
        reply = m_current[KTCAP_HID_DEVICE_NAME];
        reply.resize(KTCAP_LEN_DEVICE_NAME, 0);
        if (!m_model.bDeviceNameText)
        {
            reply.resize(KTCAP_LEN_DEVICE_NAME_MODE);
        }
        else if (m_bUnterminated)
        {
            for (size_t i = 1; i < reply.size(); ++i)
                if (reply[i] == 0)
                    reply[i] = 'N';
        }
        break;
    }
    default:
    {
        auto it = m_current.find(id);
        if (it != m_current.end())
        {
            reply = it->second;
        }
        else
        {
            auto st = m_status.find(id);
            reply = st != m_status.end() ? st->second : Zeros(spec.length);
        }
        break;
    }
    }
    reply.resize(id == KTCAP_HID_DEVICE_NAME ? reply.size() : spec.length, 0);

    if (m_bOutOfRange)
    {
        switch (id)
        {
        case KTCAP_HID_VIDEO_INPUT_SOURCES:
        case KTCAP_HID_AUDIO_INPUT_SOURCES:
        case KTCAP_HID_VIDEO_OUTPUT_FOURCC:
        case KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE:
        case KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL:
        case KTCAP_HID_PREFERRED_TIMINGS:
        case KTCAP_HID_CUSTOM_TIMINGS:
        case KTCAP_HID_CUSTOM_RESOLUTIONS:
            reply[0] = 0xFF;
            if (id == KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE || id == KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL)
                reply[1] = 0xFF; // default index too
            break;
        case KTCAP_HID_USB_MAX_SPEED:
            for (size_t i = 1; i < reply.size(); ++i)
                reply[i] = KTCAP_USB_SPEED_MODE_USB32_20G;
            break;
        default:
            if (id >= KtcapHidAudioVolumeId(0) && id <= KtcapHidAudioVolumeId(KTCAP_AUDIO_NODE_COUNT - 1))
                reply[0] = 0xFF;
            else if (id >= KtcapHidInfoFrameId(0) && id <= KtcapHidInfoFrameId(KTCAP_INFOFRAME_COUNT - 1))
                reply[2] = uint8_t(reply[2] | 0x1F);
            break;
        }
    }
    auto ov = m_overrides.find(id);
    if (ov != m_overrides.end())
    {
        const size_t n = reply.size();
        reply = ov->second;
        reply.resize(n, 0);
    }
    auto cr = m_corruptions.find(id);
    if (cr != m_corruptions.end())
    {
        if (cr->second.offset < reply.size())
            reply[cr->second.offset] ^= cr->second.xorMask;
        m_corruptions.erase(cr);
    }
    return HidError::None;
}

HidError SimFramegateDevice::SetLocked(const uint8_t* frame, size_t length)
{
    if (!frame || length == 0)
        return HidError::Other;
    const uint8_t id = frame[0];
    HidError err = HidError::None;
    if (!m_bPowered || m_bRebootDown)
        err = HidError::DeviceLost;
    else
        err = CheckFrame(id, length, false);
    if (err == HidError::None)
        TakeFault(id, err);
    if (err == HidError::None)
        err = ApplySet(id, frame + 1, length - 1);
    Record(Direction::Set, id, length, err, frame, length);
    if (err == HidError::None)
        m_lastSet[id] = Payload(frame + 1, frame + length);
    return err;
}

HidError SimFramegateDevice::ApplySet(uint8_t id, const uint8_t* p, size_t n)
{
    auto get32 = [&](size_t off)
    {
        uint32_t v = 0;
        GetLE32(p, n, off, v);
        return v;
    };
    if (id >= KtcapHidAudioVolumeId(0) && id <= KtcapHidAudioVolumeId(KTCAP_AUDIO_NODE_COUNT - 1))
        return SetVolume(uint32_t(id - KTCAP_HID_AUDIO_VOLUME), p, n);

    switch (id)
    {
    case KTCAP_HID_POST_RECONFIG:
    {
        uint16_t delay = 0;
        GetLE16(p, n, 0, delay);
        const uint8_t mode = p[3];
        if (mode == KTCAP_POST_RECONFIG_MODE_REBOOT)
        {
            m_bRebootRequested = true;
            m_nRebootAtMs = m_pClock->NowMs() + delay;
            return HidError::None;
        }
        return mode == KTCAP_POST_RECONFIG_MODE_HPD ? HidError::None : HidError::GeneralFailure;
    }
    case KTCAP_HID_NOTIFY_ENABLE:
        m_u64EnableMask = uint64_t(get32(1)) | uint64_t(get32(5)) << 32;
        m_u64Pending &= m_u64EnableMask;
        return HidError::None;
    case KTCAP_HID_TIMING_SELECT:
        return HidError::None; // the preferred timing is kept in the last-write record
    case KTCAP_HID_TIMING_ADJUST:
        // The adjusted analog timing shows in the input-specific status at once; an
        // all-zero record drops the adjustment.
        m_timingAdjust.assign(p, p + n);
        RebuildSignalReportsLocked();
        return HidError::None;
    case KTCAP_HID_FLASH_ERASE:
    {
        const uint32_t addr = get32(0);
        const uint32_t len = get32(4);
        if (m_bStayBusy || m_nBusyLeft > 0)
            return HidError::GeneralFailure;
        // One request erases at most one erase block.
        if (len > m_model.u32EraseBlockSize || addr > m_flash.size() || len > m_flash.size() - addr)
            return HidError::GeneralFailure;
        std::fill(m_flash.begin() + addr, m_flash.begin() + addr + len, 0xFF);
        m_nBusyLeft = m_nBusyReads;
        return HidError::None;
    }
    case KTCAP_HID_FLASH_READ_ADDR:
    {
        const uint32_t addr = get32(0);
        if (addr >= m_flash.size())
            return HidError::GeneralFailure;
        m_u32ReadAddress = addr;
        return HidError::None;
    }
    case KTCAP_HID_FLASH_DATA:
        return SetFlashData(p, n);
    case KTCAP_HID_STATUS_IMAGE_ADDR:
    {
        const uint32_t off = get32(0);
        const uint32_t len = get32(4);
        if (len > KTCAP_STATUS_IMAGE_CHUNK_MAX || off > kMaxStatusImage || len > kMaxStatusImage - off)
            return HidError::GeneralFailure;
        m_bImageAddrValid = true;
        m_u32ImageOffset = off;
        m_u32ImageLength = len;
        return HidError::None;
    }
    case KTCAP_HID_STATUS_IMAGE_DATA:
        if (!m_bImageAddrValid)
            return HidError::GeneralFailure;
        if (m_statusImage.size() < size_t(m_u32ImageOffset) + m_u32ImageLength)
            m_statusImage.resize(size_t(m_u32ImageOffset) + m_u32ImageLength, 0);
        std::memcpy(m_statusImage.data() + m_u32ImageOffset, p, m_u32ImageLength);
        m_bImageAddrValid = false;
        return HidError::None;
    case KTCAP_HID_OPTIONS:
        switch (p[0])
        {
        case KTCAP_OPTIONS_RESET_DEFAULT:
            m_current = m_factory;
            break;
        case KTCAP_OPTIONS_RELOAD:
            m_current = m_stored;
            break;
        case KTCAP_OPTIONS_SAVE:
            m_stored = m_current;
            return HidError::None;
        default:
            return HidError::GeneralFailure;
        }
        RebuildSignalReportsLocked();
        return HidError::None;
    case KTCAP_HID_VIDEO_INPUT_SOURCE:
    {
        const uint32_t v = get32(0);
        if (!Contains(m_model.videoInputs, v))
            return HidError::GeneralFailure;
        const bool changed = InputTypeLocked() != (v >> 8) || m_current[id] != Payload(p, p + n);
        m_current[id] = Payload(p, p + n);
        RebuildSignalReportsLocked();
        if (changed)
            RaiseLocked(KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE);
        return HidError::None;
    }
    case KTCAP_HID_AUDIO_INPUT_SOURCE:
    {
        const uint32_t v = get32(0);
        if (!Contains(m_model.audioInputs, v))
            return HidError::GeneralFailure;
        const bool changed = m_current[id] != Payload(p, p + n);
        m_current[id] = Payload(p, p + n);
        if (changed)
            RaiseLocked(KTCAP_NOTIFY_AUDIO_INPUT_SOURCE_CHANGE);
        return HidError::None;
    }
    case KTCAP_HID_USB_MAX_SPEED:
    {
        const uint8_t mode = p[0];
        if (std::find(m_model.usbSpeedModes.begin(), m_model.usbSpeedModes.end(), mode) ==
            m_model.usbSpeedModes.end())
            return HidError::GeneralFailure;
        m_current[id][0] = mode;
        return HidError::None;
    }
    case KTCAP_HID_SAMPLING_PHASE:
        if (p[0] == kAutoPhaseRequest)
        {
            m_current[id] = {kAutoPhaseResult};
            RaiseLocked(KTCAP_NOTIFY_VIDEO_SAMPLING_PHASE_CHANGE);
        }
        else
        {
            m_current[id] = {p[0]};
        }
        return HidError::None;
    case KTCAP_HID_STATUS_IMAGE_MODE:
        if (p[0] > KTCAP_STATUS_IMAGE_MODE_CUSTOM)
            return HidError::GeneralFailure;
        m_current[id] = {p[0]};
        return HidError::None;
    case KTCAP_HID_DEVICE_NAME:
    {
        if (p[0] > KTCAP_DEVICE_NAME_CUSTOM)
            return HidError::GeneralFailure;
        Payload& name = m_current[id];
        name.assign(KTCAP_LEN_DEVICE_NAME, 0);
        name[0] = p[0];
        if (n == KTCAP_LEN_DEVICE_NAME)
        {
            // The device keeps at most 30 name characters, always terminated.
            for (size_t i = 1; i <= KTCAP_DEVICE_NAME_MAX_CHARS && p[i] != 0; ++i)
                name[i] = p[i];
        }
        return HidError::None;
    }
    case KTCAP_HID_VIDEO_OUTPUT_FOURCC:
    case KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE:
    case KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL:
    case KTCAP_HID_CUSTOM_TIMINGS:
    case KTCAP_HID_CUSTOM_RESOLUTIONS:
    {
        // The device refuses a list whose count is beyond its room.
        const uint8_t limit = id == KTCAP_HID_VIDEO_OUTPUT_FOURCC       ? 3
                              : id == KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE ? 24
                              : id == KTCAP_HID_CUSTOM_RESOLUTIONS      ? 16
                                                                        : 8;
        if (p[0] > limit)
            return HidError::GeneralFailure;
        m_current[id] = Payload(p, p + n);
        return HidError::None;
    }
    default:
        if (IsSettingId(id))
        {
            m_current[id] = Payload(p, p + n);
            return HidError::None;
        }
        return HidError::GeneralFailure;
    }
}

HidError SimFramegateDevice::SetFlashData(const uint8_t* p, size_t n)
{
    uint32_t addr = 0;
    uint16_t len = 0;
    GetLE32(p, n, 0, addr);
    GetLE16(p, n, 4, len);
    if (m_bStayBusy || m_nBusyLeft > 0)
        return HidError::GeneralFailure;
    if (len > KTCAP_FLASH_DATA_MAX || addr > m_flash.size() || len > m_flash.size() - addr)
        return HidError::GeneralFailure;
    // Flash bits only go from 1 to 0 when written: an unerased range keeps its zeros.
    for (size_t i = 0; i < len; ++i)
        m_flash[addr + i] &= p[KTCAP_FLASH_DATA_OFFSET + i];
    m_nBusyLeft = m_nBusyReads;
    return HidError::None;
}

HidError SimFramegateDevice::SetVolume(uint32_t node, const uint8_t* p, size_t n)
{
    Payload& rec = m_current[KtcapHidAudioVolumeId(node)];
    if (rec.size() != KTCAP_LEN_AUDIO_VOLUME || rec[0] == 0)
        return HidError::GeneralFailure; // the node does not exist
    int16_t lo = 0;
    int16_t hi = 0;
    GetLEs16(rec.data(), rec.size(), 2, lo);
    GetLEs16(rec.data(), rec.size(), 4, hi);
    const size_t channels = std::min<size_t>(rec[0], KTCAP_AUDIO_VOLUME_MAX_CHANNELS);
    // The device keeps its own channel count and range; it takes mute flags and levels,
    // each level held inside the range.
    for (size_t c = 0; c < channels; ++c)
    {
        rec[8 + c] = p[8 + c] ? 1 : 0;
        int16_t level = 0;
        GetLEs16(p, n, 24 + 2 * c, level);
        level = std::max(lo, std::min(hi, level));
        PutLE16(rec.data(), rec.size(), 24 + 2 * c, uint16_t(level));
    }
    return HidError::None;
}

void SimFramegateDevice::Record(Direction dir, uint8_t id, size_t length, HidError result,
                                const uint8_t* bytes, size_t n)
{
    FrameRecord r;
    r.direction = dir;
    r.id = id;
    r.length = length;
    r.result = result;
    if (bytes && n)
        r.bytes.assign(bytes, bytes + n);
    m_transcript.push_back(std::move(r));
    while (m_transcript.size() > m_nTranscriptLimit)
        m_transcript.pop_front();
}

// ---- presence ----

void SimFramegateDevice::AdvanceLocked()
{
    if (!m_bRebootRequested)
        return;
    const int64_t now = m_pClock->NowMs();
    if (!m_bRebootDown && now >= m_nRebootAtMs)
    {
        m_bRebootDown = true;
        m_nBackAtMs = m_nRebootAtMs + m_nRebootDownMs;
        ++m_nBootCount; // the instance that asked for the reboot is gone
    }
    if (m_bRebootDown && now >= m_nBackAtMs)
    {
        m_bRebootDown = false;
        m_bRebootRequested = false;
        BootLocked();
    }
}

void SimFramegateDevice::BootLocked()
{
    m_current = m_stored;
    m_u64EnableMask = 0;
    m_u64Pending = 0;
    m_nBusyLeft = 0;
    m_u32ReadAddress = 0;
    m_bImageAddrValid = false;
    m_timingAdjust.assign(KTCAP_LEN_TIMING_ADJUST, 0);
    RebuildSignalReportsLocked();
}

bool SimFramegateDevice::IsPresent()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    AdvanceLocked();
    return m_bPowered && !m_bRebootDown;
}

uint32_t SimFramegateDevice::BootCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    AdvanceLocked();
    return m_nBootCount;
}

void SimFramegateDevice::PowerDown()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bPowered)
        return;
    m_bPowered = false;
    m_bRebootRequested = false;
    m_bRebootDown = false;
    ++m_nBootCount;
}

void SimFramegateDevice::PowerUp()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bPowered)
    {
        ++m_nBootCount; // a power cycle
        m_bRebootRequested = false;
        m_bRebootDown = false;
    }
    m_bPowered = true;
    BootLocked();
}

bool SimFramegateDevice::IsRebootPending()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    AdvanceLocked();
    return m_bRebootRequested;
}

void SimFramegateDevice::SetRebootDownTimeMs(int64_t ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nRebootDownMs = ms < 0 ? 0 : ms;
}

void SimFramegateDevice::CompletePendingReboot()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bRebootRequested)
        return;
    if (!m_bRebootDown)
        ++m_nBootCount;
    m_bRebootDown = false;
    m_bRebootRequested = false;
    BootLocked();
}

void SimFramegateDevice::SetFirmwareVersion(uint32_t version)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_u32FirmwareVersion = version;
}

// ---- settings ----

std::vector<uint8_t> SimFramegateDevice::Setting(SettingsCopy copy, uint8_t id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto& m = copy == SettingsCopy::Current  ? m_current
                    : copy == SettingsCopy::Stored ? m_stored
                                                   : m_factory;
    auto it = m.find(id);
    return it == m.end() ? Payload() : it->second;
}

void SimFramegateDevice::SetSetting(SettingsCopy copy, uint8_t id, const std::vector<uint8_t>& payload)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!IsSettingId(id))
        return;
    auto& m = copy == SettingsCopy::Current ? m_current : copy == SettingsCopy::Stored ? m_stored : m_factory;
    Payload p = payload;
    p.resize(m_factory[id].size(), 0);
    m[id] = p;
    if (copy == SettingsCopy::Current)
        RebuildSignalReportsLocked();
}

// ---- status ----

void SimFramegateDevice::RaiseLocked(uint64_t bits)
{
    m_u64Pending |= bits & m_u64EnableMask;
}

void SimFramegateDevice::SetVideoSignal(const VideoSignal& signal)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signal = signal;
    RebuildSignalReportsLocked();
    RaiseLocked(KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE | KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
}

void SimFramegateDevice::SetNoSignal()
{
    VideoSignal s;
    s.nState = 0;
    SetVideoSignal(s);
}

void SimFramegateDevice::SetVideoInputSource(uint32_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Payload p = Zeros(KTCAP_LEN_VIDEO_INPUT_SOURCE);
    Put32(p, 0, value);
    m_current[KTCAP_HID_VIDEO_INPUT_SOURCE] = p;
    RebuildSignalReportsLocked();
    RaiseLocked(KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE | KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
}

void SimFramegateDevice::SetAudioInputSource(uint32_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Payload p = Zeros(KTCAP_LEN_AUDIO_INPUT_SOURCE);
    Put32(p, 0, value);
    m_current[KTCAP_HID_AUDIO_INPUT_SOURCE] = p;
    RaiseLocked(KTCAP_NOTIFY_AUDIO_INPUT_SOURCE_CHANGE);
}

void SimFramegateDevice::SetScanning(bool scanning)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status[KTCAP_HID_INPUT_SOURCE_SCANNING] = {uint8_t(scanning ? 1 : 0)};
    RaiseLocked(KTCAP_NOTIFY_INPUT_SORUCE_SCAN_CHANGE);
}

void SimFramegateDevice::SetAudioSignal(uint16_t channelPairs, bool lpcm, uint8_t bitsPerSample,
                                        uint32_t sampleRate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Payload a = Zeros(KTCAP_LEN_AUDIO_SIGNAL_STATUS);
    Put16(a, 0, channelPairs);
    a[2] = lpcm ? 1 : 0;
    a[3] = bitsPerSample;
    Put32(a, 4, sampleRate);
    m_status[KTCAP_HID_AUDIO_SIGNAL_STATUS] = a;
    RaiseLocked(KTCAP_NOTIFY_AUDIO_SIGNAL_CHANGE);
}

void SimFramegateDevice::SetInfoFrame(uint32_t index, const std::vector<uint8_t>& packet)
{
    if (index >= KTCAP_INFOFRAME_COUNT)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    Payload p = packet;
    p.resize(KTCAP_LEN_INFOFRAME, 0);
    m_status[KtcapHidInfoFrameId(index)] = p;
    Payload& valid = m_status[KTCAP_HID_INFOFRAME_VALID];
    uint32_t mask = 0;
    GetLE32(valid.data(), valid.size(), 0, mask);
    Put32(valid, 0, mask | (1u << index));
    RaiseLocked(KtcapNotifyInfoFrameBit(index));
}

void SimFramegateDevice::ClearInfoFrame(uint32_t index)
{
    if (index >= KTCAP_INFOFRAME_COUNT)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status[KtcapHidInfoFrameId(index)] = Zeros(KTCAP_LEN_INFOFRAME);
    Payload& valid = m_status[KTCAP_HID_INFOFRAME_VALID];
    uint32_t mask = 0;
    GetLE32(valid.data(), valid.size(), 0, mask);
    Put32(valid, 0, mask & ~(1u << index));
    RaiseLocked(KtcapNotifyInfoFrameBit(index));
}

void SimFramegateDevice::SetTemperatureFan(int16_t tenthsCelsius, uint16_t rpm)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Payload t = Zeros(KTCAP_LEN_TEMPERATURE_FAN);
    Put16(t, 0, uint16_t(tenthsCelsius));
    Put16(t, 2, rpm);
    m_status[KTCAP_HID_TEMPERATURE_FAN] = t;
}

void SimFramegateDevice::SetCurrentFps(int32_t fpsTimes100)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Payload f = Zeros(KTCAP_LEN_CURRENT_FPS);
    Put32(f, 0, uint32_t(fpsTimes100));
    m_status[KTCAP_HID_CURRENT_FPS] = f;
}

void SimFramegateDevice::SetConnectionFormat(bool connected, int32_t width, int32_t height,
                                             uint32_t frameDuration, uint32_t fourcc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Payload c = Zeros(KTCAP_LEN_CONNECTION_FORMAT);
    c[0] = connected ? 1 : 0;
    Put32(c, 1, uint32_t(width));
    Put32(c, 5, uint32_t(height));
    Put32(c, 9, frameDuration);
    Put32(c, 13, fourcc);
    Put32(c, 17, 16);
    Put32(c, 21, 9);
    Put32(c, 25, uint32_t(m_signal.nColorFormat));
    Put32(c, 29, uint32_t(m_signal.nQuantization));
    Put32(c, 33, uint32_t(m_signal.nSaturation));
    m_status[KTCAP_HID_CONNECTION_FORMAT] = c;
    RaiseLocked(KTCAP_NOTIFY_CONNECTION_FORMAT_CHANGED);
}

void SimFramegateDevice::SetLoopThrough(bool valid, const std::vector<uint8_t>& edid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Payload e = edid;
    e.resize(KTCAP_LEN_LOOP_THROUGH_EDID, 0);
    m_status[KTCAP_HID_LOOP_THROUGH_EDID] = e;
    m_status[KTCAP_HID_LOOP_THROUGH_EDID_VALID] = {uint8_t(valid ? 1 : 0)};
    RaiseLocked(KTCAP_NOTIFY_LOOP_THROUGH_CHANGED | KTCAP_NOTIFY_LOOP_THROUGH_EDID_CHANGED);
}

void SimFramegateDevice::SetDeviceVolume(uint32_t node, const std::vector<uint8_t>& record)
{
    if (node >= KTCAP_AUDIO_NODE_COUNT)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    Payload r = record;
    r.resize(KTCAP_LEN_AUDIO_VOLUME, 0);
    m_current[KtcapHidAudioVolumeId(node)] = r;
    RaiseLocked(KtcapNotifyVolumeBit(node));
}

void SimFramegateDevice::SetStatusPayload(uint8_t id, const std::vector<uint8_t>& payload,
                                          uint64_t notifyBits)
{
    const KtReportSpec spec = FindReportSpec(id);
    if (!spec.IsUsed())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (IsSettingId(id))
        return; // settings change through the frames or SetSetting
    Payload p = payload;
    p.resize(spec.length, 0);
    m_status[id] = p;
    RaiseLocked(notifyBits);
}

void SimFramegateDevice::RaiseNotify(uint64_t bits)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    RaiseLocked(bits);
}

uint64_t SimFramegateDevice::PendingNotify() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_u64Pending;
}

uint64_t SimFramegateDevice::NotifyEnableMask() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_u64EnableMask;
}

// ---- flash ----

uint32_t SimFramegateDevice::FlashSize() const
{
    return uint32_t(m_flash.size());
}

uint32_t SimFramegateDevice::EraseBlockSize() const
{
    return m_model.u32EraseBlockSize;
}

uint32_t SimFramegateDevice::HeaderAddress() const
{
    return m_model.u32HeaderAddress;
}

std::vector<uint8_t> SimFramegateDevice::ReadFlashBytes(uint32_t address, uint32_t length) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (address >= m_flash.size())
        return {};
    const size_t n = std::min<size_t>(length, m_flash.size() - address);
    return Payload(m_flash.begin() + address, m_flash.begin() + address + n);
}

void SimFramegateDevice::WriteFlashBytes(uint32_t address, const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (address >= m_flash.size())
        return;
    const size_t n = std::min<size_t>(bytes.size(), m_flash.size() - address);
    std::copy(bytes.begin(), bytes.begin() + n, m_flash.begin() + address);
}

void SimFramegateDevice::SetBusyReads(uint32_t reads)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nBusyReads = reads;
}

std::vector<uint8_t> SimFramegateDevice::StatusImage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statusImage;
}

// ---- faults ----

void SimFramegateDevice::FailNext(uint8_t id, uint32_t count, HidError error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (count == 0)
    {
        m_faults.erase(id);
        return;
    }
    m_faults[id] = PendingFault{count, error};
}

void SimFramegateDevice::SetStayBusy(bool busy)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStayBusy = busy;
}

void SimFramegateDevice::CorruptNextReply(uint8_t id, size_t payloadOffset, uint8_t xorMask)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_corruptions[id] = Corruption{payloadOffset, xorMask};
}

void SimFramegateDevice::CorruptFlash(uint32_t address, uint8_t xorMask)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (address < m_flash.size())
        m_flash[address] ^= xorMask;
}

void SimFramegateDevice::SetReplyOverride(uint8_t id, const std::vector<uint8_t>& payload)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_overrides[id] = payload;
}

void SimFramegateDevice::ClearReplyOverride(uint8_t id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_overrides.erase(id);
}

void SimFramegateDevice::SetUnterminatedStrings(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bUnterminated = on;
}

void SimFramegateDevice::SetOutOfRangeCounts(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bOutOfRange = on;
}

// ---- transcript ----

std::vector<SimFramegateDevice::FrameRecord> SimFramegateDevice::Transcript() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<FrameRecord>(m_transcript.begin(), m_transcript.end());
}

void SimFramegateDevice::ClearTranscript()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_transcript.clear();
}

void SimFramegateDevice::SetTranscriptLimit(size_t frames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nTranscriptLimit = frames == 0 ? 1 : frames;
    while (m_transcript.size() > m_nTranscriptLimit)
        m_transcript.pop_front();
}

std::vector<uint8_t> SimFramegateDevice::LastSetPayload(uint8_t id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_lastSet.find(id);
    return it == m_lastSet.end() ? Payload() : it->second;
}
