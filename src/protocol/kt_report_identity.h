#pragma once
// What a device says about itself and its sensors: the USB connection (2), the video
// and audio capabilities (3, 4), temperature and fan (88), the capture frame rate (92)
// and the feature bits that choose the property pages (255).

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_layout.h"

#include <cstddef>
#include <cstdint>

// KTCAP_HID_USB_INFO: the USB version of the connection in one byte; bytes 1 to 9 are
// not used by the program.
struct UsbInfo : KtReportLayout<UsbInfo, KTCAP_LEN_USB_INFO>
{
    static constexpr size_t OFF_VERSION = 0;

    uint8_t u8Version = 0; // bits 0-3 major, bits 4-7 minor

    uint32_t Major() const { return u8Version & 0x0Fu; }
    uint32_t Minor() const { return u8Version >> 4; }

    void DecodeFields(const uint8_t* p, size_t n) { Get8(p, n, OFF_VERSION, u8Version); }
    void EncodeFields(uint8_t* p, size_t n) const { Put8(p, n, OFF_VERSION, u8Version); }
};

// KTCAP_HID_VIDEO_CAPS: capability flags (KTCAP_VIDEO_CAPS_*) and the largest input and
// capture sizes.
struct VideoCaps : KtReportLayout<VideoCaps, KTCAP_LEN_VIDEO_CAPS>
{
    static constexpr size_t OFF_FLAGS = 0;
    static constexpr size_t OFF_MAX_INPUT_WIDTH = 4;
    static constexpr size_t OFF_MAX_INPUT_HEIGHT = 6;
    static constexpr size_t OFF_MAX_CAPTURE_WIDTH = 8;
    static constexpr size_t OFF_MAX_CAPTURE_HEIGHT = 10;

    uint32_t u32Flags = 0;
    uint16_t u16MaxInputWidth = 0; // limit of the analog timing adjustment
    uint16_t u16MaxInputHeight = 0;
    uint16_t u16MaxCaptureWidth = 0; // limit of the custom image sizes
    uint16_t u16MaxCaptureHeight = 0;

    bool HasLoopThrough() const { return (u32Flags & KTCAP_VIDEO_CAPS_LOOP_THROUGH) != 0; }
    bool OffersNv12I420() const { return (u32Flags & KTCAP_VIDEO_CAPS_NV12_I420) != 0; }

    void DecodeFields(const uint8_t* p, size_t n)
    {
        GetLE32(p, n, OFF_FLAGS, u32Flags);
        GetLE16(p, n, OFF_MAX_INPUT_WIDTH, u16MaxInputWidth);
        GetLE16(p, n, OFF_MAX_INPUT_HEIGHT, u16MaxInputHeight);
        GetLE16(p, n, OFF_MAX_CAPTURE_WIDTH, u16MaxCaptureWidth);
        GetLE16(p, n, OFF_MAX_CAPTURE_HEIGHT, u16MaxCaptureHeight);
    }
    void EncodeFields(uint8_t* p, size_t n) const
    {
        PutLE32(p, n, OFF_FLAGS, u32Flags);
        PutLE16(p, n, OFF_MAX_INPUT_WIDTH, u16MaxInputWidth);
        PutLE16(p, n, OFF_MAX_INPUT_HEIGHT, u16MaxInputHeight);
        PutLE16(p, n, OFF_MAX_CAPTURE_WIDTH, u16MaxCaptureWidth);
        PutLE16(p, n, OFF_MAX_CAPTURE_HEIGHT, u16MaxCaptureHeight);
    }
};

// KTCAP_HID_AUDIO_CAPS: bit n set when audio node n (KTCAP_AUDIO_NODE_*) exists.
struct AudioCaps : KtReportLayout<AudioCaps, KTCAP_LEN_AUDIO_CAPS>
{
    static constexpr size_t OFF_NODE_MASK = 0;

    uint32_t u32NodeMask = 0;

    bool HasNode(uint32_t node) const { return node < 32 && (u32NodeMask >> node & 1u) != 0; }

    void DecodeFields(const uint8_t* p, size_t n) { GetLE32(p, n, OFF_NODE_MASK, u32NodeMask); }
    void EncodeFields(uint8_t* p, size_t n) const { PutLE32(p, n, OFF_NODE_MASK, u32NodeMask); }
};

// KTCAP_HID_TEMPERATURE_FAN: the core temperature and the fan speed of the products that
// have the sensors.
struct TemperatureFan : KtReportLayout<TemperatureFan, KTCAP_LEN_TEMPERATURE_FAN>
{
    static constexpr size_t OFF_TEMPERATURE = 0;
    static constexpr size_t OFF_FAN_SPEED = 2;

    int16_t s16Temperature = 0; // tenths of a degree Celsius
    uint16_t u16FanRpm = 0;

    void DecodeFields(const uint8_t* p, size_t n)
    {
        GetLEs16(p, n, OFF_TEMPERATURE, s16Temperature);
        GetLE16(p, n, OFF_FAN_SPEED, u16FanRpm);
    }
    void EncodeFields(uint8_t* p, size_t n) const
    {
        PutLEs16(p, n, OFF_TEMPERATURE, s16Temperature);
        PutLE16(p, n, OFF_FAN_SPEED, u16FanRpm);
    }
};

// KTCAP_HID_CURRENT_FPS: the capture frame rate in hundredths of a frame per second.
struct CurrentFps : KtReportLayout<CurrentFps, KTCAP_LEN_CURRENT_FPS>
{
    static constexpr size_t OFF_FPS_TIMES_100 = 0;

    int32_t nFpsTimes100 = 0;

    // Whole frames per second, as the program shows and logs them (truncated).
    int WholeFps() const { return nFpsTimes100 / 100; }

    void DecodeFields(const uint8_t* p, size_t n) { GetLEs32(p, n, OFF_FPS_TIMES_100, nFpsTimes100); }
    void EncodeFields(uint8_t* p, size_t n) const { PutLEs32(p, n, OFF_FPS_TIMES_100, nFpsTimes100); }
};

// KTCAP_HID_FEATURES: which optional property pages the device has (KTCAP_FEATURE_*);
// bits 3 to 31 are not used by the program.
struct FeatureBits : KtReportLayout<FeatureBits, KTCAP_LEN_FEATURES>
{
    static constexpr size_t OFF_FEATURES = 0;

    uint32_t u32Features = 0;

    bool Has(uint32_t feature) const { return (u32Features & feature) != 0; }

    void DecodeFields(const uint8_t* p, size_t n) { GetLE32(p, n, OFF_FEATURES, u32Features); }
    void EncodeFields(uint8_t* p, size_t n) const { PutLE32(p, n, OFF_FEATURES, u32Features); }
};
