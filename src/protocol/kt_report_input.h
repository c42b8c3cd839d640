#pragma once
// The device's inputs and the signal on them: the input source lists (9, 10), scan,
// scanning and audio-follows-video (11 to 13), the selected sources (14, 15), the video
// and audio signal status (17, 18), the input overrides (19 to 21), the capture
// connection format (22) and the capture processing (23).

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_layout.h"

#include <cstddef>
#include <cstdint>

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
    static constexpr size_t OFF_COUNT = 0;
    static constexpr size_t OFF_ENTRIES = 1;
    static constexpr size_t ENTRY_SIZE = 4;

    uint8_t u8Count = 0; // entries in use, at most KTCAP_INPUT_SOURCE_MAX_ENTRIES
    uint32_t ar32Entries[KTCAP_INPUT_SOURCE_MAX_ENTRIES] = {};

    void DecodeFields(const uint8_t* p, size_t n)
    {
        Get8(p, n, OFF_COUNT, u8Count);
        // A device answering more entries than the list holds is taken at the list's
        // size: the count never leads a reader past the sixteenth entry.
        if (u8Count > KTCAP_INPUT_SOURCE_MAX_ENTRIES)
            u8Count = KTCAP_INPUT_SOURCE_MAX_ENTRIES;
        for (size_t i = 0; i < u8Count; ++i)
            GetLE32(p, n, OFF_ENTRIES + ENTRY_SIZE * i, ar32Entries[i]);
    }
    void EncodeFields(uint8_t* p, size_t n) const
    {
        const uint8_t u8Used =
            u8Count > KTCAP_INPUT_SOURCE_MAX_ENTRIES ? uint8_t(KTCAP_INPUT_SOURCE_MAX_ENTRIES) : u8Count;
        Put8(p, n, OFF_COUNT, u8Used);
        for (size_t i = 0; i < u8Used; ++i)
            PutLE32(p, n, OFF_ENTRIES + ENTRY_SIZE * i, ar32Entries[i]);
    }
};
static_assert(KTCAP_LEN_AUDIO_INPUT_SOURCES == KTCAP_LEN_VIDEO_INPUT_SOURCES,
              "both input source lists share one layout");
using VideoInputSources = InputSourceList;
using AudioInputSources = InputSourceList;

// KTCAP_HID_INPUT_SOURCE_SCAN: 1 while the device chooses the video input by itself.
struct InputSourceScan : KtReportLayout<InputSourceScan, KTCAP_LEN_INPUT_SOURCE_SCAN>
{
    static constexpr size_t OFF_SCAN = 0;

    uint8_t u8Scan = 0;

    void DecodeFields(const uint8_t* p, size_t n) { Get8(p, n, OFF_SCAN, u8Scan); }
    void EncodeFields(uint8_t* p, size_t n) const { Put8(p, n, OFF_SCAN, u8Scan); }
};

// KTCAP_HID_INPUT_SOURCE_SCANNING: non-zero while the device searches its inputs.
struct InputSourceScanning : KtReportLayout<InputSourceScanning, KTCAP_LEN_INPUT_SOURCE_SCANNING>
{
    static constexpr size_t OFF_SCANNING = 0;

    uint8_t u8Scanning = 0;

    void DecodeFields(const uint8_t* p, size_t n) { Get8(p, n, OFF_SCANNING, u8Scanning); }
    void EncodeFields(uint8_t* p, size_t n) const { Put8(p, n, OFF_SCANNING, u8Scanning); }
};

// KTCAP_HID_AV_INPUT_SOURCE_LINK: 1 while the audio input follows the video input.
struct AvInputSourceLink : KtReportLayout<AvInputSourceLink, KTCAP_LEN_AV_INPUT_SOURCE_LINK>
{
    static constexpr size_t OFF_LINK = 0;

    uint8_t u8Link = 0;

    void DecodeFields(const uint8_t* p, size_t n) { Get8(p, n, OFF_LINK, u8Link); }
    void EncodeFields(uint8_t* p, size_t n) const { Put8(p, n, OFF_LINK, u8Link); }
};

// KTCAP_HID_VIDEO_INPUT_SOURCE and KTCAP_HID_AUDIO_INPUT_SOURCE: the selected input
// source value, one of the list's entries.
struct InputSource : KtReportLayout<InputSource, KTCAP_LEN_VIDEO_INPUT_SOURCE>
{
    static constexpr size_t OFF_VALUE = 0;

    uint32_t u32Value = 0;

    void DecodeFields(const uint8_t* p, size_t n) { GetLE32(p, n, OFF_VALUE, u32Value); }
    void EncodeFields(uint8_t* p, size_t n) const { PutLE32(p, n, OFF_VALUE, u32Value); }
};
static_assert(KTCAP_LEN_AUDIO_INPUT_SOURCE == KTCAP_LEN_VIDEO_INPUT_SOURCE,
              "both selected sources share one layout");
using VideoInputSource = InputSource;
using AudioInputSource = InputSource;

// An aspect ratio as the reports carry it: X then Y, two int32. X = Y = 0 means
// automatic in the overrides.
struct KtAspectRatio
{
    static constexpr size_t OFF_X = 0; // from the field's own offset
    static constexpr size_t OFF_Y = 4;

    int32_t nX = 0;
    int32_t nY = 0;

    bool IsAutomatic() const { return nX == 0 && nY == 0; }

    void DecodeAt(const uint8_t* p, size_t n, size_t offset)
    {
        GetLEs32(p, n, offset + OFF_X, nX);
        GetLEs32(p, n, offset + OFF_Y, nY);
    }
    void EncodeAt(uint8_t* p, size_t n, size_t offset) const
    {
        PutLEs32(p, n, offset + OFF_X, nX);
        PutLEs32(p, n, offset + OFF_Y, nY);
    }
};

// KTCAP_HID_VIDEO_SIGNAL_STATUS: the common description of the input signal. The
// frame duration at 29 and the aspect ratio at 33 and 37 lie at odd offsets.
struct VideoSignalStatus : KtReportLayout<VideoSignalStatus, KTCAP_LEN_VIDEO_SIGNAL_STATUS>
{
    static constexpr size_t OFF_STATE = 0;
    static constexpr size_t OFF_OFFSET_X = 4;
    static constexpr size_t OFF_OFFSET_Y = 8;
    static constexpr size_t OFF_ACTIVE_WIDTH = 12;
    static constexpr size_t OFF_ACTIVE_HEIGHT = 16;
    static constexpr size_t OFF_TOTAL_WIDTH = 20;
    static constexpr size_t OFF_TOTAL_HEIGHT = 24;
    static constexpr size_t OFF_INTERLACED = 28;
    static constexpr size_t OFF_FRAME_DURATION = 29;
    static constexpr size_t OFF_ASPECT = 33; // X at 33, Y at 37
    static constexpr size_t OFF_SEGMENTED = 41;
    static constexpr size_t OFF_RESERVED42 = 42; // 4 bytes the program does not read
    static constexpr size_t OFF_COLOR_FORMAT = 46;
    static constexpr size_t OFF_QUANTIZATION = 50;
    static constexpr size_t OFF_SATURATION = 54;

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

    void DecodeFields(const uint8_t* p, size_t n)
    {
        GetLEs32(p, n, OFF_STATE, nState);
        GetLEs32(p, n, OFF_OFFSET_X, nOffsetX);
        GetLEs32(p, n, OFF_OFFSET_Y, nOffsetY);
        GetLEs32(p, n, OFF_ACTIVE_WIDTH, nActiveWidth);
        GetLEs32(p, n, OFF_ACTIVE_HEIGHT, nActiveHeight);
        GetLEs32(p, n, OFF_TOTAL_WIDTH, nTotalWidth);
        GetLEs32(p, n, OFF_TOTAL_HEIGHT, nTotalHeight);
        Get8(p, n, OFF_INTERLACED, u8Interlaced);
        GetLE32(p, n, OFF_FRAME_DURATION, u32FrameDuration);
        aspect.DecodeAt(p, n, OFF_ASPECT);
        Get8(p, n, OFF_SEGMENTED, u8Segmented);
        GetLEs32(p, n, OFF_COLOR_FORMAT, nColorFormat);
        GetLEs32(p, n, OFF_QUANTIZATION, nQuantization);
        GetLEs32(p, n, OFF_SATURATION, nSaturation);
    }
    void EncodeFields(uint8_t* p, size_t n) const
    {
        PutLEs32(p, n, OFF_STATE, nState);
        PutLEs32(p, n, OFF_OFFSET_X, nOffsetX);
        PutLEs32(p, n, OFF_OFFSET_Y, nOffsetY);
        PutLEs32(p, n, OFF_ACTIVE_WIDTH, nActiveWidth);
        PutLEs32(p, n, OFF_ACTIVE_HEIGHT, nActiveHeight);
        PutLEs32(p, n, OFF_TOTAL_WIDTH, nTotalWidth);
        PutLEs32(p, n, OFF_TOTAL_HEIGHT, nTotalHeight);
        Put8(p, n, OFF_INTERLACED, u8Interlaced);
        PutLE32(p, n, OFF_FRAME_DURATION, u32FrameDuration);
        aspect.EncodeAt(p, n, OFF_ASPECT);
        Put8(p, n, OFF_SEGMENTED, u8Segmented);
        PutLEs32(p, n, OFF_COLOR_FORMAT, nColorFormat);
        PutLEs32(p, n, OFF_QUANTIZATION, nQuantization);
        PutLEs32(p, n, OFF_SATURATION, nSaturation);
    }
};

// KTCAP_HID_AUDIO_SIGNAL_STATUS: the audio signal on the selected input.
struct AudioSignalStatus : KtReportLayout<AudioSignalStatus, KTCAP_LEN_AUDIO_SIGNAL_STATUS>
{
    static constexpr size_t OFF_CHANNEL_PAIRS = 0;
    static constexpr size_t OFF_LPCM = 2;
    static constexpr size_t OFF_BITS_PER_SAMPLE = 3;
    static constexpr size_t OFF_SAMPLE_RATE = 4;
    static constexpr size_t OFF_RESERVED8 = 8; // not read by the program
    static constexpr size_t OFF_CHANNEL_STATUS = 9;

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

    void DecodeFields(const uint8_t* p, size_t n)
    {
        GetLE16(p, n, OFF_CHANNEL_PAIRS, u16ChannelPairs);
        Get8(p, n, OFF_LPCM, u8Lpcm);
        Get8(p, n, OFF_BITS_PER_SAMPLE, u8BitsPerSample);
        GetLE32(p, n, OFF_SAMPLE_RATE, u32SampleRate);
        for (size_t i = 0; i < KTCAP_AUDIO_CHANNEL_STATUS_LEN; ++i)
            Get8(p, n, OFF_CHANNEL_STATUS + i, ar8ChannelStatus[i]);
    }
    void EncodeFields(uint8_t* p, size_t n) const
    {
        PutLE16(p, n, OFF_CHANNEL_PAIRS, u16ChannelPairs);
        Put8(p, n, OFF_LPCM, u8Lpcm);
        Put8(p, n, OFF_BITS_PER_SAMPLE, u8BitsPerSample);
        PutLE32(p, n, OFF_SAMPLE_RATE, u32SampleRate);
        for (size_t i = 0; i < KTCAP_AUDIO_CHANNEL_STATUS_LEN; ++i)
            Put8(p, n, OFF_CHANNEL_STATUS + i, ar8ChannelStatus[i]);
    }
};

// KTCAP_HID_INPUT_ASPECT_RATIO: the aspect ratio the device assumes for the input
// signal; automatic (0 : 0) follows the signal.
struct InputAspectRatio : KtReportLayout<InputAspectRatio, KTCAP_LEN_INPUT_ASPECT_RATIO>
{
    static constexpr size_t OFF_ASPECT = 0; // X at 0, Y at 4

    KtAspectRatio aspect;

    void DecodeFields(const uint8_t* p, size_t n) { aspect.DecodeAt(p, n, OFF_ASPECT); }
    void EncodeFields(uint8_t* p, size_t n) const { aspect.EncodeAt(p, n, OFF_ASPECT); }
};

// KTCAP_HID_INPUT_COLOR_FORMAT: the colour format the device assumes for the input
// (KTCAP_COLOR_FORMAT_*; automatic follows the signal).
struct InputColorFormat : KtReportLayout<InputColorFormat, KTCAP_LEN_INPUT_COLOR_FORMAT>
{
    static constexpr size_t OFF_COLOR_FORMAT = 0;

    int32_t nColorFormat = KTCAP_COLOR_FORMAT_AUTO;

    void DecodeFields(const uint8_t* p, size_t n) { GetLEs32(p, n, OFF_COLOR_FORMAT, nColorFormat); }
    void EncodeFields(uint8_t* p, size_t n) const { PutLEs32(p, n, OFF_COLOR_FORMAT, nColorFormat); }
};

// KTCAP_HID_INPUT_QUANTIZATION: the quantization range the device assumes for the input
// (KTCAP_QUANTIZATION_*; automatic follows the signal).
struct InputQuantization : KtReportLayout<InputQuantization, KTCAP_LEN_INPUT_QUANTIZATION>
{
    static constexpr size_t OFF_QUANTIZATION = 0;

    int32_t nQuantization = KTCAP_QUANTIZATION_AUTO;

    void DecodeFields(const uint8_t* p, size_t n) { GetLEs32(p, n, OFF_QUANTIZATION, nQuantization); }
    void EncodeFields(uint8_t* p, size_t n) const { PutLEs32(p, n, OFF_QUANTIZATION, nQuantization); }
};

// KTCAP_HID_CONNECTION_FORMAT: the format of the current capture connection; the
// fields after the first mean something only while connected.
struct ConnectionFormat : KtReportLayout<ConnectionFormat, KTCAP_LEN_CONNECTION_FORMAT>
{
    static constexpr size_t OFF_CONNECTED = 0;
    static constexpr size_t OFF_WIDTH = 1;
    static constexpr size_t OFF_HEIGHT = 5;
    static constexpr size_t OFF_FRAME_DURATION = 9;
    static constexpr size_t OFF_FOURCC = 13;
    static constexpr size_t OFF_ASPECT = 17; // X at 17, Y at 21
    static constexpr size_t OFF_COLOR_FORMAT = 25;
    static constexpr size_t OFF_QUANTIZATION = 29;
    static constexpr size_t OFF_SATURATION = 33;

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

    void DecodeFields(const uint8_t* p, size_t n)
    {
        Get8(p, n, OFF_CONNECTED, u8Connected);
        GetLEs32(p, n, OFF_WIDTH, nWidth);
        GetLEs32(p, n, OFF_HEIGHT, nHeight);
        GetLE32(p, n, OFF_FRAME_DURATION, u32FrameDuration);
        GetLE32(p, n, OFF_FOURCC, u32Fourcc);
        aspect.DecodeAt(p, n, OFF_ASPECT);
        GetLEs32(p, n, OFF_COLOR_FORMAT, nColorFormat);
        GetLEs32(p, n, OFF_QUANTIZATION, nQuantization);
        GetLEs32(p, n, OFF_SATURATION, nSaturation);
    }
    void EncodeFields(uint8_t* p, size_t n) const
    {
        Put8(p, n, OFF_CONNECTED, u8Connected);
        PutLEs32(p, n, OFF_WIDTH, nWidth);
        PutLEs32(p, n, OFF_HEIGHT, nHeight);
        PutLE32(p, n, OFF_FRAME_DURATION, u32FrameDuration);
        PutLE32(p, n, OFF_FOURCC, u32Fourcc);
        aspect.EncodeAt(p, n, OFF_ASPECT);
        PutLEs32(p, n, OFF_COLOR_FORMAT, nColorFormat);
        PutLEs32(p, n, OFF_QUANTIZATION, nQuantization);
        PutLEs32(p, n, OFF_SATURATION, nSaturation);
    }
};

// KTCAP_HID_VIDEO_PROCESS_SETTINGS: the processing the device applies to the captured
// picture. A write sends back the whole record as read with one field changed, so the
// flag bits above mirror and byte 20, which the program does not interpret, are kept.
struct VideoProcessSettings : KtReportLayout<VideoProcessSettings, KTCAP_LEN_VIDEO_PROCESS_SETTINGS>
{
    static constexpr size_t OFF_FLAGS = 0;
    static constexpr size_t OFF_CROP_LEFT = 4;
    static constexpr size_t OFF_CROP_TOP = 6;
    static constexpr size_t OFF_CROP_RIGHT = 8;
    static constexpr size_t OFF_CROP_BOTTOM = 10;
    static constexpr size_t OFF_ASPECT = 12; // X at 12, Y at 16
    static constexpr size_t OFF_RESERVED20 = 20;
    static constexpr size_t OFF_COLOR_FORMAT = 21;
    static constexpr size_t OFF_QUANTIZATION = 25;
    static constexpr size_t OFF_SATURATION = 29;
    static constexpr size_t OFF_DEINTERLACE = 33;
    static constexpr size_t OFF_AR_CONVERSION = 37;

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

    void DecodeFields(const uint8_t* p, size_t n)
    {
        GetLE32(p, n, OFF_FLAGS, u32Flags);
        GetLEs16(p, n, OFF_CROP_LEFT, s16CropLeft);
        GetLEs16(p, n, OFF_CROP_TOP, s16CropTop);
        GetLEs16(p, n, OFF_CROP_RIGHT, s16CropRight);
        GetLEs16(p, n, OFF_CROP_BOTTOM, s16CropBottom);
        aspect.DecodeAt(p, n, OFF_ASPECT);
        Get8(p, n, OFF_RESERVED20, u8Reserved20);
        GetLEs32(p, n, OFF_COLOR_FORMAT, nColorFormat);
        GetLEs32(p, n, OFF_QUANTIZATION, nQuantization);
        GetLEs32(p, n, OFF_SATURATION, nSaturation);
        GetLEs32(p, n, OFF_DEINTERLACE, nDeinterlace);
        GetLEs32(p, n, OFF_AR_CONVERSION, nArConversion);
    }
    void EncodeFields(uint8_t* p, size_t n) const
    {
        PutLE32(p, n, OFF_FLAGS, u32Flags);
        PutLEs16(p, n, OFF_CROP_LEFT, s16CropLeft);
        PutLEs16(p, n, OFF_CROP_TOP, s16CropTop);
        PutLEs16(p, n, OFF_CROP_RIGHT, s16CropRight);
        PutLEs16(p, n, OFF_CROP_BOTTOM, s16CropBottom);
        aspect.EncodeAt(p, n, OFF_ASPECT);
        Put8(p, n, OFF_RESERVED20, u8Reserved20);
        PutLEs32(p, n, OFF_COLOR_FORMAT, nColorFormat);
        PutLEs32(p, n, OFF_QUANTIZATION, nQuantization);
        PutLEs32(p, n, OFF_SATURATION, nSaturation);
        PutLEs32(p, n, OFF_DEINTERLACE, nDeinterlace);
        PutLEs32(p, n, OFF_AR_CONVERSION, nArConversion);
    }
};
