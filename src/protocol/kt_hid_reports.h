#pragma once
// The device's HID report catalogue: every report id with its direction and
// payload length, and the codes carried in the reports that the device layer owns.
// Lengths are payload lengths; a transfer carries the report id in front.

#include <cstdint>

// ---- report ids ----
constexpr uint8_t KTCAP_HID_CHANNEL_INFO = 0x01;
constexpr uint8_t KTCAP_HID_USB_INFO = 0x02;
constexpr uint8_t KTCAP_HID_VIDEO_CAPS = 0x03;
constexpr uint8_t KTCAP_HID_AUDIO_CAPS = 0x04;
constexpr uint8_t KTCAP_HID_POST_RECONFIG = 0x06;
constexpr uint8_t KTCAP_HID_NOTIFY_ENABLE = 0x07;
constexpr uint8_t KTCAP_HID_NOTIFY_STATUS = 0x08;
constexpr uint8_t KTCAP_HID_VIDEO_INPUT_SOURCES = 0x09;
constexpr uint8_t KTCAP_HID_AUDIO_INPUT_SOURCES = 0x0A;
constexpr uint8_t KTCAP_HID_INPUT_SOURCE_SCAN = 0x0B;
constexpr uint8_t KTCAP_HID_INPUT_SOURCE_SCANNING = 0x0C;
constexpr uint8_t KTCAP_HID_AV_INPUT_SOURCE_LINK = 0x0D;
constexpr uint8_t KTCAP_HID_VIDEO_INPUT_SOURCE = 0x0E;
constexpr uint8_t KTCAP_HID_AUDIO_INPUT_SOURCE = 0x0F;
constexpr uint8_t KTCAP_HID_INPUT_SPECIFIC_STATUS = 0x10;
constexpr uint8_t KTCAP_HID_VIDEO_SIGNAL_STATUS = 0x11;
constexpr uint8_t KTCAP_HID_AUDIO_SIGNAL_STATUS = 0x12;
constexpr uint8_t KTCAP_HID_INPUT_ASPECT_RATIO = 0x13;
constexpr uint8_t KTCAP_HID_INPUT_COLOR_FORMAT = 0x14;
constexpr uint8_t KTCAP_HID_INPUT_QUANTIZATION = 0x15;
constexpr uint8_t KTCAP_HID_CONNECTION_FORMAT = 0x16;
constexpr uint8_t KTCAP_HID_VIDEO_PROCESS_SETTINGS = 0x17;
constexpr uint8_t KTCAP_HID_VIDEO_OUTPUT_FOURCC = 0x18;
constexpr uint8_t KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE = 0x19;
constexpr uint8_t KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL = 0x1A;
constexpr uint8_t KTCAP_HID_AUDIO_DEVICE_DISABLE = 0x1B;
constexpr uint8_t KTCAP_HID_TEMPERATURE_FAN = 0x58;
constexpr uint8_t KTCAP_HID_CURRENT_FPS = 0x5C;
constexpr uint8_t KTCAP_HID_USB_MAX_SPEED = 0x5D;
constexpr uint8_t KTCAP_HID_AUTO_H_ALIGN = 0x90;
constexpr uint8_t KTCAP_HID_SAMPLING_PHASE = 0x91;
constexpr uint8_t KTCAP_HID_AUTO_SAMPLING_PHASE = 0x92;
constexpr uint8_t KTCAP_HID_TIMING_SELECT = 0x93;
constexpr uint8_t KTCAP_HID_PREFERRED_TIMINGS = 0x94;
constexpr uint8_t KTCAP_HID_TIMING_ADJUST = 0x95;
constexpr uint8_t KTCAP_HID_CUSTOM_TIMINGS = 0x96;
constexpr uint8_t KTCAP_HID_CUSTOM_RESOLUTIONS = 0x97;
constexpr uint8_t KTCAP_HID_EDID = 0x98;
constexpr uint8_t KTCAP_HID_LOOP_THROUGH_EDID = 0x99;
constexpr uint8_t KTCAP_HID_EDID_MODE = 0x9A;
constexpr uint8_t KTCAP_HID_LOOP_THROUGH_EDID_VALID = 0x9B;
constexpr uint8_t KTCAP_HID_INFOFRAME_VALID = 0xA0;
constexpr uint8_t KTCAP_HID_INFOFRAME = 0xA1;    // first of nine: 0xA1 + InfoFrame index
constexpr uint8_t KTCAP_HID_AUDIO_VOLUME = 0xB0; // first of eight: 0xB0 + audio node
constexpr uint8_t KTCAP_HID_FLASH_INFO = 0xF0;
constexpr uint8_t KTCAP_HID_FLASH_ERASE = 0xF1;
constexpr uint8_t KTCAP_HID_FLASH_READ_ADDR = 0xF2;
constexpr uint8_t KTCAP_HID_FLASH_DATA = 0xF3;
constexpr uint8_t KTCAP_HID_FLASH_BUSY = 0xF4;
constexpr uint8_t KTCAP_HID_STATUS_IMAGE_ADDR = 0xFA;
constexpr uint8_t KTCAP_HID_STATUS_IMAGE_DATA = 0xFB;
constexpr uint8_t KTCAP_HID_STATUS_IMAGE_MODE = 0xFC;
constexpr uint8_t KTCAP_HID_DEVICE_NAME = 0xFD;
constexpr uint8_t KTCAP_HID_OPTIONS = 0xFE;
constexpr uint8_t KTCAP_HID_FEATURES = 0xFF;

constexpr uint32_t KTCAP_INFOFRAME_COUNT = 9;  // InfoFrames 0 to 8
constexpr uint32_t KTCAP_AUDIO_NODE_COUNT = 8; // audio nodes 0 to 7

// Report id of InfoFrame i (0 to 8), computed as a byte.
constexpr uint8_t KtcapHidInfoFrameId(uint32_t i)
{
    return static_cast<uint8_t>(KTCAP_HID_INFOFRAME + i);
}

// Report id of the volume record of audio node n (0 to 7), computed as a byte.
constexpr uint8_t KtcapHidAudioVolumeId(uint32_t node)
{
    return static_cast<uint8_t>(KTCAP_HID_AUDIO_VOLUME + node);
}

// ---- payload lengths ----
constexpr uint32_t KTCAP_LEN_CHANNEL_INFO = 224;
constexpr uint32_t KTCAP_LEN_USB_INFO = 10;
constexpr uint32_t KTCAP_LEN_VIDEO_CAPS = 12;
constexpr uint32_t KTCAP_LEN_AUDIO_CAPS = 4;
constexpr uint32_t KTCAP_LEN_POST_RECONFIG = 4;
constexpr uint32_t KTCAP_LEN_NOTIFY_ENABLE = 9;
constexpr uint32_t KTCAP_LEN_NOTIFY_STATUS = 8;
constexpr uint32_t KTCAP_LEN_VIDEO_INPUT_SOURCES = 65;
constexpr uint32_t KTCAP_LEN_AUDIO_INPUT_SOURCES = 65;
constexpr uint32_t KTCAP_LEN_INPUT_SOURCE_SCAN = 1;
constexpr uint32_t KTCAP_LEN_INPUT_SOURCE_SCANNING = 1;
constexpr uint32_t KTCAP_LEN_AV_INPUT_SOURCE_LINK = 1;
constexpr uint32_t KTCAP_LEN_VIDEO_INPUT_SOURCE = 4;
constexpr uint32_t KTCAP_LEN_AUDIO_INPUT_SOURCE = 4;
constexpr uint32_t KTCAP_LEN_INPUT_SPECIFIC_STATUS = 61;
constexpr uint32_t KTCAP_LEN_VIDEO_SIGNAL_STATUS = 58;
constexpr uint32_t KTCAP_LEN_AUDIO_SIGNAL_STATUS = 33;
constexpr uint32_t KTCAP_LEN_INPUT_ASPECT_RATIO = 8;
constexpr uint32_t KTCAP_LEN_INPUT_COLOR_FORMAT = 4;
constexpr uint32_t KTCAP_LEN_INPUT_QUANTIZATION = 4;
constexpr uint32_t KTCAP_LEN_CONNECTION_FORMAT = 37;
constexpr uint32_t KTCAP_LEN_VIDEO_PROCESS_SETTINGS = 41;
constexpr uint32_t KTCAP_LEN_VIDEO_OUTPUT_FOURCC = 13;
constexpr uint32_t KTCAP_LEN_VIDEO_OUTPUT_FRAME_SIZE = 98;
constexpr uint32_t KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL = 34;
constexpr uint32_t KTCAP_LEN_AUDIO_DEVICE_DISABLE = 2;
constexpr uint32_t KTCAP_LEN_TEMPERATURE_FAN = 4;
constexpr uint32_t KTCAP_LEN_CURRENT_FPS = 4;
constexpr uint32_t KTCAP_LEN_USB_MAX_SPEED = 8;
constexpr uint32_t KTCAP_LEN_AUTO_H_ALIGN = 1;
constexpr uint32_t KTCAP_LEN_SAMPLING_PHASE = 1;
constexpr uint32_t KTCAP_LEN_AUTO_SAMPLING_PHASE = 1;
constexpr uint32_t KTCAP_LEN_TIMING_SELECT = 28;
constexpr uint32_t KTCAP_LEN_PREFERRED_TIMINGS = 225;
constexpr uint32_t KTCAP_LEN_TIMING_ADJUST = 27;
constexpr uint32_t KTCAP_LEN_CUSTOM_TIMINGS = 217;
constexpr uint32_t KTCAP_LEN_CUSTOM_RESOLUTIONS = 65;
constexpr uint32_t KTCAP_LEN_EDID = 256;
constexpr uint32_t KTCAP_LEN_LOOP_THROUGH_EDID = 256;
constexpr uint32_t KTCAP_LEN_EDID_MODE = 1;
constexpr uint32_t KTCAP_LEN_LOOP_THROUGH_EDID_VALID = 1;
constexpr uint32_t KTCAP_LEN_INFOFRAME_VALID = 4;
constexpr uint32_t KTCAP_LEN_INFOFRAME = 31;
constexpr uint32_t KTCAP_LEN_AUDIO_VOLUME = 56;
constexpr uint32_t KTCAP_LEN_FLASH_INFO = 28;
constexpr uint32_t KTCAP_LEN_FLASH_ERASE = 8;
constexpr uint32_t KTCAP_LEN_FLASH_READ_ADDR = 4;
constexpr uint32_t KTCAP_LEN_FLASH_DATA = 262;
constexpr uint32_t KTCAP_LEN_FLASH_BUSY = 1;
constexpr uint32_t KTCAP_LEN_STATUS_IMAGE_ADDR = 8;
constexpr uint32_t KTCAP_LEN_STATUS_IMAGE_DATA = 512;
constexpr uint32_t KTCAP_LEN_STATUS_IMAGE_MODE = 1;
constexpr uint32_t KTCAP_LEN_DEVICE_NAME = 32;     // form of the products with the device-name text
constexpr uint32_t KTCAP_LEN_DEVICE_NAME_MODE = 1; // form of the other products: the mode alone
constexpr uint32_t KTCAP_LEN_OPTIONS = 1;
constexpr uint32_t KTCAP_LEN_FEATURES = 4;

// The enumeration reads the channel information as one report with its id byte.
constexpr uint32_t KTCAP_LEN_CHANNEL_INFO_REPORT = KTCAP_LEN_CHANNEL_INFO + 1;
// Largest payload one transfer carries (the frame buffer is 1024 bytes with the id).
constexpr uint32_t KTCAP_MAX_PAYLOAD = 1023;

// ---- directions ----
constexpr uint8_t KTCAP_DIR_NONE = 0x0; // id not in use
constexpr uint8_t KTCAP_DIR_GET = 0x1;  // input report, read by the program
constexpr uint8_t KTCAP_DIR_SET = 0x2;  // output report, written by the program
constexpr uint8_t KTCAP_DIR_BOTH = KTCAP_DIR_GET | KTCAP_DIR_SET;

// Direction and payload length of one report id. altLength is the second accepted
// length (the one-byte device-name form), 0 when the report has only one.
struct KtReportSpec
{
    uint8_t id = 0;
    uint8_t direction = KTCAP_DIR_NONE;
    uint32_t length = 0;
    uint32_t altLength = 0;

    constexpr bool IsUsed() const { return direction != KTCAP_DIR_NONE; }
    constexpr bool CanGet() const { return (direction & KTCAP_DIR_GET) != 0; }
    constexpr bool CanSet() const { return (direction & KTCAP_DIR_SET) != 0; }
    constexpr bool AcceptsLength(uint32_t n) const
    {
        return IsUsed() && (n == length || (altLength != 0 && n == altLength));
    }
};

namespace ktcap_detail
{
constexpr KtReportSpec Entry(uint8_t id, uint8_t dir, uint32_t len, uint32_t alt = 0)
{
    KtReportSpec s;
    s.id = id;
    s.direction = dir;
    s.length = len;
    s.altLength = alt;
    return s;
}
} // namespace ktcap_detail

// The catalogue entry of a report id; an id not in use gives direction KTCAP_DIR_NONE.
constexpr KtReportSpec FindReportSpec(uint8_t id)
{
    using ktcap_detail::Entry;
    if (id >= KtcapHidInfoFrameId(0) && id <= KtcapHidInfoFrameId(KTCAP_INFOFRAME_COUNT - 1))
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_INFOFRAME);
    if (id >= KtcapHidAudioVolumeId(0) && id <= KtcapHidAudioVolumeId(KTCAP_AUDIO_NODE_COUNT - 1))
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_AUDIO_VOLUME);
    switch (id)
    {
    case KTCAP_HID_CHANNEL_INFO:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_CHANNEL_INFO);
    case KTCAP_HID_USB_INFO:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_USB_INFO);
    case KTCAP_HID_VIDEO_CAPS:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_VIDEO_CAPS);
    case KTCAP_HID_AUDIO_CAPS:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_AUDIO_CAPS);
    case KTCAP_HID_POST_RECONFIG:
        return Entry(id, KTCAP_DIR_SET, KTCAP_LEN_POST_RECONFIG);
    case KTCAP_HID_NOTIFY_ENABLE:
        return Entry(id, KTCAP_DIR_SET, KTCAP_LEN_NOTIFY_ENABLE);
    case KTCAP_HID_NOTIFY_STATUS:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_NOTIFY_STATUS);
    case KTCAP_HID_VIDEO_INPUT_SOURCES:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_VIDEO_INPUT_SOURCES);
    case KTCAP_HID_AUDIO_INPUT_SOURCES:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_AUDIO_INPUT_SOURCES);
    case KTCAP_HID_INPUT_SOURCE_SCAN:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_INPUT_SOURCE_SCAN);
    case KTCAP_HID_INPUT_SOURCE_SCANNING:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_INPUT_SOURCE_SCANNING);
    case KTCAP_HID_AV_INPUT_SOURCE_LINK:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_AV_INPUT_SOURCE_LINK);
    case KTCAP_HID_VIDEO_INPUT_SOURCE:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_VIDEO_INPUT_SOURCE);
    case KTCAP_HID_AUDIO_INPUT_SOURCE:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_AUDIO_INPUT_SOURCE);
    case KTCAP_HID_INPUT_SPECIFIC_STATUS:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_INPUT_SPECIFIC_STATUS);
    case KTCAP_HID_VIDEO_SIGNAL_STATUS:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_VIDEO_SIGNAL_STATUS);
    case KTCAP_HID_AUDIO_SIGNAL_STATUS:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_AUDIO_SIGNAL_STATUS);
    case KTCAP_HID_INPUT_ASPECT_RATIO:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_INPUT_ASPECT_RATIO);
    case KTCAP_HID_INPUT_COLOR_FORMAT:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_INPUT_COLOR_FORMAT);
    case KTCAP_HID_INPUT_QUANTIZATION:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_INPUT_QUANTIZATION);
    case KTCAP_HID_CONNECTION_FORMAT:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_CONNECTION_FORMAT);
    case KTCAP_HID_VIDEO_PROCESS_SETTINGS:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_VIDEO_PROCESS_SETTINGS);
    case KTCAP_HID_VIDEO_OUTPUT_FOURCC:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_VIDEO_OUTPUT_FOURCC);
    case KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_VIDEO_OUTPUT_FRAME_SIZE);
    case KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL);
    case KTCAP_HID_AUDIO_DEVICE_DISABLE:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_AUDIO_DEVICE_DISABLE);
    case KTCAP_HID_TEMPERATURE_FAN:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_TEMPERATURE_FAN);
    case KTCAP_HID_CURRENT_FPS:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_CURRENT_FPS);
    case KTCAP_HID_USB_MAX_SPEED:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_USB_MAX_SPEED);
    case KTCAP_HID_AUTO_H_ALIGN:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_AUTO_H_ALIGN);
    case KTCAP_HID_SAMPLING_PHASE:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_SAMPLING_PHASE);
    case KTCAP_HID_AUTO_SAMPLING_PHASE:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_AUTO_SAMPLING_PHASE);
    case KTCAP_HID_TIMING_SELECT:
        return Entry(id, KTCAP_DIR_SET, KTCAP_LEN_TIMING_SELECT);
    case KTCAP_HID_PREFERRED_TIMINGS:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_PREFERRED_TIMINGS);
    case KTCAP_HID_TIMING_ADJUST:
        return Entry(id, KTCAP_DIR_SET, KTCAP_LEN_TIMING_ADJUST);
    case KTCAP_HID_CUSTOM_TIMINGS:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_CUSTOM_TIMINGS);
    case KTCAP_HID_CUSTOM_RESOLUTIONS:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_CUSTOM_RESOLUTIONS);
    case KTCAP_HID_EDID:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_EDID);
    case KTCAP_HID_LOOP_THROUGH_EDID:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_LOOP_THROUGH_EDID);
    case KTCAP_HID_EDID_MODE:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_EDID_MODE);
    case KTCAP_HID_LOOP_THROUGH_EDID_VALID:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_LOOP_THROUGH_EDID_VALID);
    case KTCAP_HID_INFOFRAME_VALID:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_INFOFRAME_VALID);
    case KTCAP_HID_FLASH_INFO:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_FLASH_INFO);
    case KTCAP_HID_FLASH_ERASE:
        return Entry(id, KTCAP_DIR_SET, KTCAP_LEN_FLASH_ERASE);
    case KTCAP_HID_FLASH_READ_ADDR:
        return Entry(id, KTCAP_DIR_SET, KTCAP_LEN_FLASH_READ_ADDR);
    case KTCAP_HID_FLASH_DATA:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_FLASH_DATA);
    case KTCAP_HID_FLASH_BUSY:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_FLASH_BUSY);
    case KTCAP_HID_STATUS_IMAGE_ADDR:
        return Entry(id, KTCAP_DIR_SET, KTCAP_LEN_STATUS_IMAGE_ADDR);
    case KTCAP_HID_STATUS_IMAGE_DATA:
        return Entry(id, KTCAP_DIR_SET, KTCAP_LEN_STATUS_IMAGE_DATA);
    case KTCAP_HID_STATUS_IMAGE_MODE:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_STATUS_IMAGE_MODE);
    case KTCAP_HID_DEVICE_NAME:
        return Entry(id, KTCAP_DIR_BOTH, KTCAP_LEN_DEVICE_NAME, KTCAP_LEN_DEVICE_NAME_MODE);
    case KTCAP_HID_OPTIONS:
        return Entry(id, KTCAP_DIR_SET, KTCAP_LEN_OPTIONS);
    case KTCAP_HID_FEATURES:
        return Entry(id, KTCAP_DIR_GET, KTCAP_LEN_FEATURES);
    default:
        return Entry(id, KTCAP_DIR_NONE, 0);
    }
}

// ---- options command (KTCAP_HID_OPTIONS) ----
constexpr uint8_t KTCAP_OPTIONS_RESET_DEFAULT = 0; // factory defaults become the current settings
constexpr uint8_t KTCAP_OPTIONS_RELOAD = 1;        // drop unsaved changes, back to the stored settings
constexpr uint8_t KTCAP_OPTIONS_SAVE = 2;          // store the current settings in flash

// ---- post-reconfiguration (KTCAP_HID_POST_RECONFIG) ----
constexpr uint8_t KTCAP_POST_RECONFIG_MODE_REBOOT = 0; // the device restarts after the delay
constexpr uint8_t KTCAP_POST_RECONFIG_MODE_HPD = 1;
constexpr uint16_t KTCAP_POST_RECONFIG_DELAY_MS = 1500; // what the settings bar sends after a save

// ---- device name (KTCAP_HID_DEVICE_NAME) ----
constexpr uint8_t KTCAP_DEVICE_NAME_DEFAULT = 0; // the model name
constexpr uint8_t KTCAP_DEVICE_NAME_SERIAL_NUMBER = 1;
constexpr uint8_t KTCAP_DEVICE_NAME_CUSTOM = 2;      // the user's name
constexpr uint32_t KTCAP_DEVICE_NAME_MAX_CHARS = 30; // name characters in the 32-byte form

// ---- notification bits (KTCAP_HID_NOTIFY_STATUS / KTCAP_HID_NOTIFY_ENABLE) ----
constexpr uint64_t KTCAP_NOTIFY_INPUT_SORUCE_SCAN_CHANGE = 0x3ULL;
constexpr uint64_t KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE = 0x4ULL;
constexpr uint64_t KTCAP_NOTIFY_AUDIO_INPUT_SOURCE_CHANGE = 0x8ULL;
constexpr uint64_t KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE = 0x10ULL;
constexpr uint64_t KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE = 0x20ULL;
constexpr uint64_t KTCAP_NOTIFY_AUDIO_SIGNAL_CHANGE = 0x40ULL;
constexpr uint64_t KTCAP_NOTIFY_VIDEO_SAMPLING_PHASE_CHANGE = 0x4000ULL;
constexpr uint64_t KTCAP_NOTIFY_LOOP_THROUGH_CHANGED = 0x8000ULL;
constexpr uint64_t KTCAP_NOTIFY_LOOP_THROUGH_EDID_CHANGED = 0x10000ULL;
constexpr uint64_t KTCAP_NOTIFY_CONNECTION_FORMAT_CHANGED = 0x20000ULL;
constexpr uint64_t KTCAP_NOTIFY_HDMI_INFOFRAME_AVI = 1ULL << 32;
constexpr uint64_t KTCAP_NOTIFY_HDMI_INFOFRAME_AUDIO = 1ULL << 33;
constexpr uint64_t KTCAP_NOTIFY_HDMI_INFOFRAME_SPD = 1ULL << 34;
constexpr uint64_t KTCAP_NOTIFY_HDMI_INFOFRAME_MS = 1ULL << 35;
constexpr uint64_t KTCAP_NOTIFY_HDMI_INFOFRAME_VS = 1ULL << 36;
constexpr uint64_t KTCAP_NOTIFY_HDMI_INFOFRAME_ACP = 1ULL << 37;
constexpr uint64_t KTCAP_NOTIFY_HDMI_INFOFRAME_ISRC1 = 1ULL << 38;
constexpr uint64_t KTCAP_NOTIFY_HDMI_INFOFRAME_ISRC2 = 1ULL << 39;
constexpr uint64_t KTCAP_NOTIFY_HDMI_INFOFRAME_GAMUT = 1ULL << 40;
constexpr uint64_t KTCAP_NOTIFY_VOLUME_MICROPHONE = 1ULL << 48;
constexpr uint64_t KTCAP_NOTIFY_VOLUME_HEADPHONE = 1ULL << 49;
constexpr uint64_t KTCAP_NOTIFY_VOLUME_LINE_IN = 1ULL << 50;
constexpr uint64_t KTCAP_NOTIFY_VOLUME_LINE_OUT = 1ULL << 51;
constexpr uint64_t KTCAP_NOTIFY_VOLUME_EMBEDDED_CAPTURE = 1ULL << 52;
constexpr uint64_t KTCAP_NOTIFY_VOLUME_EMBEDDED_PLAYBACK = 1ULL << 53;
constexpr uint64_t KTCAP_NOTIFY_VOLUME_USB_RECORD = 1ULL << 54;
constexpr uint64_t KTCAP_NOTIFY_VOLUME_USB_PLAYBACK = 1ULL << 55;

// Bit of InfoFrame i (0 to 8) and of the volume of audio node n (0 to 7).
constexpr uint64_t KtcapNotifyInfoFrameBit(uint32_t i)
{
    return 1ULL << (32 + i);
}
constexpr uint64_t KtcapNotifyVolumeBit(uint32_t node)
{
    return 1ULL << (48 + node);
}

// The masks the notification thread enables: exactly the bits above.
constexpr uint32_t KTCAP_NOTIFY_ENABLE_MASK_LOW = 0x0003C07F;
constexpr uint32_t KTCAP_NOTIFY_ENABLE_MASK_HIGH = 0x00FF01FF;
constexpr uint64_t KTCAP_NOTIFY_ALL =
    (static_cast<uint64_t>(KTCAP_NOTIFY_ENABLE_MASK_HIGH) << 32) | KTCAP_NOTIFY_ENABLE_MASK_LOW;

// ---- identity ----
constexpr uint8_t KTCAP_FAMILY_ID_FRAMEGATE = 2; // low byte of the family id every accepted device reports

constexpr uint16_t KTCAP_PRODUCT_ID_FRAMEGATE_H0 = 0x201;
constexpr uint16_t KTCAP_PRODUCT_ID_FRAMEGATE_H2 = 0x204;
constexpr uint16_t KTCAP_PRODUCT_ID_FRAMEGATE_S2 = 0x205;
constexpr uint16_t KTCAP_PRODUCT_ID_FRAMEGATE_H1 = 0x206;
constexpr uint16_t KTCAP_PRODUCT_ID_FRAMEGATE_S1 = 0x207;
constexpr uint16_t KTCAP_PRODUCT_ID_FRAMEGATE_D2 = 0x208;
constexpr uint16_t KTCAP_PRODUCT_ID_FRAMEGATE_H3 = 0x209;
constexpr uint16_t KTCAP_PRODUCT_ID_FRAMEGATE_S3 = 0x210;
constexpr uint16_t KTCAP_PRODUCT_ID_FRAMEGATE_M1 = 0x211;
constexpr uint16_t KTCAP_PRODUCT_ID_FRAMEGATE_M3 = 0x212;
constexpr uint16_t KTCAP_PRODUCT_ID_FRAMEGATE_H4 = 0x215; // Rev3
constexpr uint16_t KTCAP_PRODUCT_ID_FRAMEGATE_S4 = 0x216; // Rev3

// Firmware from which the older products carry the 32-byte device name and the newer
// audio interface numbering (2.6.10385).
constexpr uint32_t KTCAP_NEW_FIRMWARE_VERSION = 0x02062891;

// ---- USB speed (KTCAP_HID_USB_MAX_SPEED), mode characters ----
constexpr uint8_t KTCAP_USB_SPEED_MODE_USB30_5G = '0';  // "USB3.0 5G"
constexpr uint8_t KTCAP_USB_SPEED_MODE_USB31_10G = '1'; // "USB3.1 10G"
constexpr uint8_t KTCAP_USB_SPEED_MODE_USB32_20G = '2'; // "USB3.2 20G"

// ---- no-signal picture (KTCAP_HID_STATUS_IMAGE_MODE) ----
constexpr uint8_t KTCAP_STATUS_IMAGE_MODE_DEFAULT = 0;
constexpr uint8_t KTCAP_STATUS_IMAGE_MODE_BLUE = 1;
constexpr uint8_t KTCAP_STATUS_IMAGE_MODE_BLACK = 2;
constexpr uint8_t KTCAP_STATUS_IMAGE_MODE_CUSTOM = 3;
constexpr uint32_t KTCAP_STATUS_IMAGE_CHUNK_MAX = 512;

// ---- audio nodes ----
constexpr uint32_t KTCAP_AUDIO_NODE_MICROPHONE = 0;
constexpr uint32_t KTCAP_AUDIO_NODE_HEADPHONE = 1;
constexpr uint32_t KTCAP_AUDIO_NODE_LINE_IN = 2;
constexpr uint32_t KTCAP_AUDIO_NODE_LINE_OUT = 3;
constexpr uint32_t KTCAP_AUDIO_NODE_EMBEDDED_CAPTURE = 4;
constexpr uint32_t KTCAP_AUDIO_NODE_EMBEDDED_PLAYBACK = 5;
constexpr uint32_t KTCAP_AUDIO_NODE_USB_RECORD = 6;
constexpr uint32_t KTCAP_AUDIO_NODE_USB_PLAYBACK = 7;
constexpr uint32_t KTCAP_AUDIO_VOLUME_MAX_CHANNELS = 16;

// ---- feature bits (KTCAP_HID_FEATURES) ----
constexpr uint32_t KTCAP_FEATURE_HDMI = 0x1;   // the HDMI page
constexpr uint32_t KTCAP_FEATURE_TIMING = 0x2; // the Timing page
constexpr uint32_t KTCAP_FEATURE_AUDIO = 0x4;  // the Volume page

// ---- video capability flags (KTCAP_HID_VIDEO_CAPS) ----
constexpr uint32_t KTCAP_VIDEO_CAPS_LOOP_THROUGH = 0x1; // a loop-through output is present
constexpr uint32_t KTCAP_VIDEO_CAPS_NV12_I420 = 0x4;    // NV12 and I420 may be offered

// ---- flash ----
constexpr uint32_t KTCAP_FLASH_DATA_MAX = 256;  // data bytes one flash data write carries
constexpr uint32_t KTCAP_FLASH_READ_CHUNK = 64; // data bytes of a flash data read the program uses
constexpr uint32_t KTCAP_FLASH_DATA_OFFSET = 6; // data offset in the flash data payload
constexpr uint32_t KTCAP_FLASH_UPGRADE_HEADER_OFFSET = 4096; // upgrade header copy after the factory one
