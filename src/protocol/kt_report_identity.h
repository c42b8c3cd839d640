#pragma once
// What a device says about itself and its sensors: the USB connection (2), the video
// and audio capabilities (3, 4), temperature and fan (88), the capture frame rate (92)
// and the feature bits that choose the property pages (255).

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_layout.h"

#include <cstddef>
#include <cstdint>
#include <tuple>

// KTCAP_HID_USB_INFO: the USB version of the connection in one byte; bytes 1 to 9 are
// not used by the program.
struct UsbInfo : KtReportLayout<UsbInfo, KTCAP_LEN_USB_INFO>
{
    uint8_t u8Version = 0; // bits 0-3 major, bits 4-7 minor

    uint32_t Major() const { return u8Version & 0x0Fu; }
    uint32_t Minor() const { return u8Version >> 4; }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&UsbInfo::u8Version, 0),
        };
    }
};

// KTCAP_HID_VIDEO_CAPS: capability flags (KTCAP_VIDEO_CAPS_*) and the largest input and
// capture sizes.
struct VideoCaps : KtReportLayout<VideoCaps, KTCAP_LEN_VIDEO_CAPS>
{
    uint32_t u32Flags = 0;
    uint16_t u16MaxInputWidth = 0; // limit of the analog timing adjustment
    uint16_t u16MaxInputHeight = 0;
    uint16_t u16MaxCaptureWidth = 0; // limit of the custom image sizes
    uint16_t u16MaxCaptureHeight = 0;

    bool HasLoopThrough() const { return (u32Flags & KTCAP_VIDEO_CAPS_LOOP_THROUGH) != 0; }
    bool OffersNv12I420() const { return (u32Flags & KTCAP_VIDEO_CAPS_NV12_I420) != 0; }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&VideoCaps::u32Flags, 0),
            KtFieldAt(&VideoCaps::u16MaxInputWidth, 4),
            KtFieldAt(&VideoCaps::u16MaxInputHeight, 6),
            KtFieldAt(&VideoCaps::u16MaxCaptureWidth, 8),
            KtFieldAt(&VideoCaps::u16MaxCaptureHeight, 10),
        };
    }
};

// KTCAP_HID_AUDIO_CAPS: bit n set when audio node n (KTCAP_AUDIO_NODE_*) exists.
struct AudioCaps : KtReportLayout<AudioCaps, KTCAP_LEN_AUDIO_CAPS>
{
    uint32_t u32NodeMask = 0;

    bool HasNode(uint32_t node) const { return node < 32 && (u32NodeMask >> node & 1u) != 0; }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&AudioCaps::u32NodeMask, 0),
        };
    }
};

// KTCAP_HID_TEMPERATURE_FAN: the core temperature and the fan speed of the products that
// have the sensors.
struct TemperatureFan : KtReportLayout<TemperatureFan, KTCAP_LEN_TEMPERATURE_FAN>
{
    int16_t s16Temperature = 0; // tenths of a degree Celsius
    uint16_t u16FanRpm = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&TemperatureFan::s16Temperature, 0),
            KtFieldAt(&TemperatureFan::u16FanRpm, 2),
        };
    }
};

// KTCAP_HID_CURRENT_FPS: the capture frame rate in hundredths of a frame per second.
struct CurrentFps : KtReportLayout<CurrentFps, KTCAP_LEN_CURRENT_FPS>
{
    int32_t nFpsTimes100 = 0;

    // Whole frames per second, as the program shows and logs them (truncated).
    int WholeFps() const { return nFpsTimes100 / 100; }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&CurrentFps::nFpsTimes100, 0),
        };
    }
};

// KTCAP_HID_FEATURES: which optional property pages the device has (KTCAP_FEATURE_*);
// bits 3 to 31 are not used by the program.
struct FeatureBits : KtReportLayout<FeatureBits, KTCAP_LEN_FEATURES>
{
    uint32_t u32Features = 0;

    bool Has(uint32_t feature) const { return (u32Features & feature) != 0; }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&FeatureBits::u32Features, 0),
        };
    }
};
