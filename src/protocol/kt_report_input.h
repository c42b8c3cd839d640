#pragma once
// The device's inputs and the signal on them: the input source lists (9, 10), scan,
// scanning and audio-follows-video (11 to 13), the selected sources (14, 15), the video
// and audio signal status (17, 18), the input overrides (19 to 21), the capture
// connection format (22) and the capture processing (23).

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_layout.h"

#include <cstddef>
#include <cstdint>
#include <tuple>

// ---- codes carried by these reports ----

// Entries an input source list holds at most.
constexpr uint32_t KTCAP_INPUT_SOURCE_MAX_ENTRIES = 16;

// Signal state of KTCAP_HID_VIDEO_SIGNAL_STATUS; the other fields mean something only
// while the signal is locked.
constexpr int32_t KTCAP_SIGNAL_STATE_NONE = 0;
constexpr int32_t KTCAP_SIGNAL_STATE_UNSUPPORTED = 1;
constexpr int32_t KTCAP_SIGNAL_STATE_LOCKING = 2;
constexpr int32_t KTCAP_SIGNAL_STATE_LOCKED = 3;

// Colour format codes (reports 17, 20, 22, 23); 0 is "automatic" in the overrides.
constexpr int32_t KTCAP_COLOR_FORMAT_AUTO = 0;
constexpr int32_t KTCAP_COLOR_FORMAT_RGB = 1;
constexpr int32_t KTCAP_COLOR_FORMAT_YUV_BT601 = 2;
constexpr int32_t KTCAP_COLOR_FORMAT_YUV_BT709 = 3;
constexpr int32_t KTCAP_COLOR_FORMAT_YUV_BT2020 = 4;
constexpr int32_t KTCAP_COLOR_FORMAT_YUV_BT2020C = 5; // constant luminance; only report 17

// Quantization range codes (reports 17, 21, 22, 23); 0 unknown, or automatic in the overrides.
constexpr int32_t KTCAP_QUANTIZATION_AUTO = 0;
constexpr int32_t KTCAP_QUANTIZATION_FULL = 1;
constexpr int32_t KTCAP_QUANTIZATION_LIMITED = 2;

// Saturation range codes (reports 17, 22, 23); 0 unknown, or automatic in the overrides.
constexpr int32_t KTCAP_SATURATION_AUTO = 0;
constexpr int32_t KTCAP_SATURATION_FULL = 1;
constexpr int32_t KTCAP_SATURATION_LIMITED = 2;
constexpr int32_t KTCAP_SATURATION_EXTENDED_GAMUT = 3;

// Deinterlace modes of KTCAP_HID_VIDEO_PROCESS_SETTINGS.
constexpr int32_t KTCAP_DEINTERLACE_WEAVE = 0;
constexpr int32_t KTCAP_DEINTERLACE_BLEND = 1; // blend top and bottom field
constexpr int32_t KTCAP_DEINTERLACE_TOP_FIELD = 2;
constexpr int32_t KTCAP_DEINTERLACE_BOTTOM_FIELD = 3;

// Aspect-ratio conversion modes of KTCAP_HID_VIDEO_PROCESS_SETTINGS.
constexpr int32_t KTCAP_AR_CONVERSION_IGNORE = 0;
constexpr int32_t KTCAP_AR_CONVERSION_CROPPING = 1;
constexpr int32_t KTCAP_AR_CONVERSION_PADDING = 2;

// Flag bits of KTCAP_HID_VIDEO_PROCESS_SETTINGS; the other bits are kept as the device has them.
constexpr uint32_t KTCAP_VIDEO_PROCESS_FLIP = 0x1;
constexpr uint32_t KTCAP_VIDEO_PROCESS_MIRROR = 0x2;

// Channel status bytes of the audio stream in KTCAP_HID_AUDIO_SIGNAL_STATUS.
constexpr uint32_t KTCAP_AUDIO_CHANNEL_STATUS_LEN = 24;
// Channel pairs of the audio signal: bit 0 channels 1 and 2 up to bit 3 channels 7 and 8.
constexpr uint32_t KTCAP_AUDIO_CHANNEL_PAIRS = 4;

// ---- layouts ----

// KTCAP_HID_VIDEO_INPUT_SOURCES and KTCAP_HID_AUDIO_INPUT_SOURCES: the device's inputs
// in its own order, each an input source value (type code << 8 | index).
struct InputSourceList : KtReportLayout<InputSourceList, KTCAP_LEN_VIDEO_INPUT_SOURCES>
{
    uint8_t u8Count = 0; // entries in use, at most KTCAP_INPUT_SOURCE_MAX_ENTRIES
    uint32_t ar32Entries[KTCAP_INPUT_SOURCE_MAX_ENTRIES] = {};

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&InputSourceList::u8Count, 0),
            KtFieldAt(&InputSourceList::ar32Entries, 1),
        };
    }

    // Irregular: the count bounds the list both ways, so only the entries in use travel.
    void DecodeFields(const uint8_t* p, size_t n)
    {
        KtDecodeTable(*this, p, n);
        // A device answering more entries than the list holds is taken at the list's
        // size: the count never leads a reader past the sixteenth entry.
        UseCountOnly();
    }
    void EncodeFields(uint8_t* p, size_t n) const
    {
        InputSourceList used = *this;
        used.UseCountOnly();
        KtEncodeTable(used, p, n);
    }

private:
    void UseCountOnly()
    {
        if (u8Count > KTCAP_INPUT_SOURCE_MAX_ENTRIES)
            u8Count = KTCAP_INPUT_SOURCE_MAX_ENTRIES;
        for (size_t i = u8Count; i < KTCAP_INPUT_SOURCE_MAX_ENTRIES; ++i)
            ar32Entries[i] = 0;
    }
};
static_assert(KTCAP_LEN_AUDIO_INPUT_SOURCES == KTCAP_LEN_VIDEO_INPUT_SOURCES,
              "both input source lists share one layout");
using VideoInputSources = InputSourceList;
using AudioInputSources = InputSourceList;

// KTCAP_HID_INPUT_SOURCE_SCAN: 1 while the device chooses the video input by itself.
struct InputSourceScan : KtReportLayout<InputSourceScan, KTCAP_LEN_INPUT_SOURCE_SCAN>
{
    uint8_t u8Scan = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&InputSourceScan::u8Scan, 0),
        };
    }
};

// KTCAP_HID_INPUT_SOURCE_SCANNING: non-zero while the device searches its inputs.
struct InputSourceScanning : KtReportLayout<InputSourceScanning, KTCAP_LEN_INPUT_SOURCE_SCANNING>
{
    uint8_t u8Scanning = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&InputSourceScanning::u8Scanning, 0),
        };
    }
};

// KTCAP_HID_AV_INPUT_SOURCE_LINK: 1 while the audio input follows the video input.
struct AvInputSourceLink : KtReportLayout<AvInputSourceLink, KTCAP_LEN_AV_INPUT_SOURCE_LINK>
{
    uint8_t u8Link = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&AvInputSourceLink::u8Link, 0),
        };
    }
};

// KTCAP_HID_VIDEO_INPUT_SOURCE and KTCAP_HID_AUDIO_INPUT_SOURCE: the selected input
// source value, one of the list's entries.
struct InputSource : KtReportLayout<InputSource, KTCAP_LEN_VIDEO_INPUT_SOURCE>
{
    uint32_t u32Value = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&InputSource::u32Value, 0),
        };
    }
};
static_assert(KTCAP_LEN_AUDIO_INPUT_SOURCE == KTCAP_LEN_VIDEO_INPUT_SOURCE,
              "both selected sources share one layout");
using VideoInputSource = InputSource;
using AudioInputSource = InputSource;

// An aspect ratio as the reports carry it: X then Y, two int32. X = Y = 0 means
// automatic in the overrides.
struct KtAspectRatio
{
    static constexpr size_t SIZE = 8;

    int32_t nX = 0;
    int32_t nY = 0;

    bool IsAutomatic() const { return nX == 0 && nY == 0; }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&KtAspectRatio::nX, 0),
            KtFieldAt(&KtAspectRatio::nY, 4),
        };
    }
};

// KTCAP_HID_VIDEO_SIGNAL_STATUS: the common description of the input signal. The
// frame duration at 29 and the aspect ratio at 33 and 37 lie at odd offsets.
struct VideoSignalStatus : KtReportLayout<VideoSignalStatus, KTCAP_LEN_VIDEO_SIGNAL_STATUS>
{
    int32_t nState = KTCAP_SIGNAL_STATE_NONE; // KTCAP_SIGNAL_STATE_*
    int32_t nOffsetX = 0;                     // active area offset, pixels
    int32_t nOffsetY = 0;                     // lines
    int32_t nActiveWidth = 0;
    int32_t nActiveHeight = 0; // lines of the frame
    int32_t nTotalWidth = 0;
    int32_t nTotalHeight = 0;
    uint8_t u8Interlaced = 0;
    uint32_t u32FrameDuration = 0; // 100 ns units
    KtAspectRatio aspect;
    uint8_t u8Segmented = 0; // progressive segmented frame
    int32_t nColorFormat = KTCAP_COLOR_FORMAT_AUTO;
    int32_t nQuantization = KTCAP_QUANTIZATION_AUTO;
    int32_t nSaturation = KTCAP_SATURATION_AUTO;

    bool IsLocked() const { return nState == KTCAP_SIGNAL_STATE_LOCKED; }
    bool IsInterlaced() const { return u8Interlaced != 0; }
    bool IsSegmented() const { return u8Segmented != 0; }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&VideoSignalStatus::nState, 0),
            KtFieldAt(&VideoSignalStatus::nOffsetX, 4),
            KtFieldAt(&VideoSignalStatus::nOffsetY, 8),
            KtFieldAt(&VideoSignalStatus::nActiveWidth, 12),
            KtFieldAt(&VideoSignalStatus::nActiveHeight, 16),
            KtFieldAt(&VideoSignalStatus::nTotalWidth, 20),
            KtFieldAt(&VideoSignalStatus::nTotalHeight, 24),
            KtFieldAt(&VideoSignalStatus::u8Interlaced, 28),
            KtFieldAt(&VideoSignalStatus::u32FrameDuration, 29),
            KtFieldAt(&VideoSignalStatus::aspect, 33),
            KtFieldAt(&VideoSignalStatus::u8Segmented, 41),
            KtFieldAt(&VideoSignalStatus::nColorFormat, 46),
            KtFieldAt(&VideoSignalStatus::nQuantization, 50),
            KtFieldAt(&VideoSignalStatus::nSaturation, 54),
        };
    }
};

// KTCAP_HID_AUDIO_SIGNAL_STATUS: the audio signal on the selected input.
struct AudioSignalStatus : KtReportLayout<AudioSignalStatus, KTCAP_LEN_AUDIO_SIGNAL_STATUS>
{
    uint16_t u16ChannelPairs = 0; // bit n: channels 2n + 1 and 2n + 2 present; 0 no audio
    uint8_t u8Lpcm = 0;           // non-zero for linear PCM
    uint8_t u8BitsPerSample = 0;
    uint32_t u32SampleRate = 0;                                    // Hz
    uint8_t ar8ChannelStatus[KTCAP_AUDIO_CHANNEL_STATUS_LEN] = {}; // as received

    bool IsPresent() const { return u16ChannelPairs != 0; }
    bool IsLpcm() const { return u8Lpcm != 0; }
    // Whether channel pair nPair (0 for channels 1 and 2, up to 3 for 7 and 8) is present.
    bool HasChannelPair(uint32_t nPair) const
    {
        return nPair < KTCAP_AUDIO_CHANNEL_PAIRS && (u16ChannelPairs >> nPair & 1u) != 0;
    }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&AudioSignalStatus::u16ChannelPairs, 0),
            KtFieldAt(&AudioSignalStatus::u8Lpcm, 2),
            KtFieldAt(&AudioSignalStatus::u8BitsPerSample, 3),
            KtFieldAt(&AudioSignalStatus::u32SampleRate, 4),
            KtFieldAt(&AudioSignalStatus::ar8ChannelStatus, 9),
        };
    }
};

// KTCAP_HID_INPUT_ASPECT_RATIO: the aspect ratio the device assumes for the input
// signal; automatic (0 : 0) follows the signal.
struct InputAspectRatio : KtReportLayout<InputAspectRatio, KTCAP_LEN_INPUT_ASPECT_RATIO>
{
    KtAspectRatio aspect;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&InputAspectRatio::aspect, 0),
        };
    }
};

// KTCAP_HID_INPUT_COLOR_FORMAT: the colour format the device assumes for the input
// (KTCAP_COLOR_FORMAT_*; automatic follows the signal).
struct InputColorFormat : KtReportLayout<InputColorFormat, KTCAP_LEN_INPUT_COLOR_FORMAT>
{
    int32_t nColorFormat = KTCAP_COLOR_FORMAT_AUTO;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&InputColorFormat::nColorFormat, 0),
        };
    }
};

// KTCAP_HID_INPUT_QUANTIZATION: the quantization range the device assumes for the input
// (KTCAP_QUANTIZATION_*; automatic follows the signal).
struct InputQuantization : KtReportLayout<InputQuantization, KTCAP_LEN_INPUT_QUANTIZATION>
{
    int32_t nQuantization = KTCAP_QUANTIZATION_AUTO;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&InputQuantization::nQuantization, 0),
        };
    }
};

// KTCAP_HID_CONNECTION_FORMAT: the format of the current capture connection; the
// fields after the first mean something only while connected.
struct ConnectionFormat : KtReportLayout<ConnectionFormat, KTCAP_LEN_CONNECTION_FORMAT>
{
    uint8_t u8Connected = 0;
    int32_t nWidth = 0; // shown unsigned
    int32_t nHeight = 0;
    uint32_t u32FrameDuration = 0; // 100 ns units
    uint32_t u32Fourcc = 0;        // first character in the low byte
    KtAspectRatio aspect;
    int32_t nColorFormat = KTCAP_COLOR_FORMAT_AUTO;
    int32_t nQuantization = KTCAP_QUANTIZATION_AUTO;
    int32_t nSaturation = KTCAP_SATURATION_AUTO;

    bool IsConnected() const { return u8Connected != 0; }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&ConnectionFormat::u8Connected, 0),   KtFieldAt(&ConnectionFormat::nWidth, 1),
            KtFieldAt(&ConnectionFormat::nHeight, 5),       KtFieldAt(&ConnectionFormat::u32FrameDuration, 9),
            KtFieldAt(&ConnectionFormat::u32Fourcc, 13),    KtFieldAt(&ConnectionFormat::aspect, 17),
            KtFieldAt(&ConnectionFormat::nColorFormat, 25), KtFieldAt(&ConnectionFormat::nQuantization, 29),
            KtFieldAt(&ConnectionFormat::nSaturation, 33),
        };
    }
};

// KTCAP_HID_VIDEO_PROCESS_SETTINGS: the processing the device applies to the captured
// picture. A write sends back the whole record as read with one field changed, so the
// flag bits above mirror and byte 20, which the program does not interpret, are kept.
struct VideoProcessSettings : KtReportLayout<VideoProcessSettings, KTCAP_LEN_VIDEO_PROCESS_SETTINGS>
{
    uint32_t u32Flags = 0;   // KTCAP_VIDEO_PROCESS_FLIP, KTCAP_VIDEO_PROCESS_MIRROR and others kept
    int16_t s16CropLeft = 0; // first corner, input pixels
    int16_t s16CropTop = 0;
    int16_t s16CropRight = 0; // second corner
    int16_t s16CropBottom = 0;
    KtAspectRatio aspect;
    uint8_t u8Reserved20 = 0;
    int32_t nColorFormat = KTCAP_COLOR_FORMAT_AUTO;
    int32_t nQuantization = KTCAP_QUANTIZATION_AUTO;
    int32_t nSaturation = KTCAP_SATURATION_AUTO;
    int32_t nDeinterlace = KTCAP_DEINTERLACE_WEAVE;
    int32_t nArConversion = KTCAP_AR_CONVERSION_IGNORE;

    // The crop is on when the rectangle has a width or a height (all four 0: no crop).
    bool IsCropOn() const { return s16CropLeft < s16CropRight || s16CropTop < s16CropBottom; }
    bool IsFlipped() const { return (u32Flags & KTCAP_VIDEO_PROCESS_FLIP) != 0; }
    bool IsMirrored() const { return (u32Flags & KTCAP_VIDEO_PROCESS_MIRROR) != 0; }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&VideoProcessSettings::u32Flags, 0),
            KtFieldAt(&VideoProcessSettings::s16CropLeft, 4),
            KtFieldAt(&VideoProcessSettings::s16CropTop, 6),
            KtFieldAt(&VideoProcessSettings::s16CropRight, 8),
            KtFieldAt(&VideoProcessSettings::s16CropBottom, 10),
            KtFieldAt(&VideoProcessSettings::aspect, 12),
            KtFieldAt(&VideoProcessSettings::u8Reserved20, 20),
            KtFieldAt(&VideoProcessSettings::nColorFormat, 21),
            KtFieldAt(&VideoProcessSettings::nQuantization, 25),
            KtFieldAt(&VideoProcessSettings::nSaturation, 29),
            KtFieldAt(&VideoProcessSettings::nDeinterlace, 33),
            KtFieldAt(&VideoProcessSettings::nArConversion, 37),
        };
    }
};
