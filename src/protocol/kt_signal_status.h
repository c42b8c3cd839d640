#pragma once
// The numbers behind the signal status the pages show: input source values taken apart
// into input type and index, the frame rate of a signal from its frame duration, and
// the untranslated texts several pages share. The translated names stay with the pages.

#include "protocol/kt_report_input.h"

#include <cstddef>
#include <cstdint>
#include <string>

// ---- input types ----

// Video input types: 0 or a single bit, in bits 8 and up of a video input source value.
// Report 16 names its input type with the same codes.
constexpr uint32_t KTCAP_VIDEO_INPUT_TYPE_NONE = 0;
constexpr uint32_t KTCAP_VIDEO_INPUT_TYPE_HDMI = 1;
constexpr uint32_t KTCAP_VIDEO_INPUT_TYPE_VGA = 2;
constexpr uint32_t KTCAP_VIDEO_INPUT_TYPE_SDI = 4;
constexpr uint32_t KTCAP_VIDEO_INPUT_TYPE_COMPONENT = 8;
constexpr uint32_t KTCAP_VIDEO_INPUT_TYPE_COMPOSITE = 16; // CVBS
constexpr uint32_t KTCAP_VIDEO_INPUT_TYPE_YC = 32;        // separate luma and chroma

// Audio input types, in bits 8 and up of an audio input source value.
constexpr uint32_t KTCAP_AUDIO_INPUT_TYPE_NONE = 0;
constexpr uint32_t KTCAP_AUDIO_INPUT_TYPE_HDMI = 1; // embedded in HDMI
constexpr uint32_t KTCAP_AUDIO_INPUT_TYPE_SDI = 2;  // embedded in SDI
constexpr uint32_t KTCAP_AUDIO_INPUT_TYPE_LINE = 4;
constexpr uint32_t KTCAP_AUDIO_INPUT_TYPE_MIC = 8;

// The low 8 bits of an input source value: the index among the inputs of its type.
constexpr uint32_t KTCAP_INPUT_SOURCE_INDEX_BITS = 8;
constexpr uint32_t KTCAP_INPUT_SOURCE_INDEX_COUNT = 1u << KTCAP_INPUT_SOURCE_INDEX_BITS;

// The input source value of input index of a type.
constexpr uint32_t KtInputSourceValue(uint32_t u32Type, uint32_t u32Index)
{
    return u32Type << KTCAP_INPUT_SOURCE_INDEX_BITS | (u32Index & (KTCAP_INPUT_SOURCE_INDEX_COUNT - 1));
}

// An input source value taken apart as a source list shows it.
struct KtInputSource
{
    uint32_t u32Type = 0; // a KTCAP_VIDEO_INPUT_TYPE_* or KTCAP_AUDIO_INPUT_TYPE_* code
    uint32_t u32Index = 0;
};

namespace ktsignal_detail
{
// Values below 256 have no type and are their own index. Above, the type is the largest
// code whose range starts at or below the value (the last code's range is open-ended),
// and the index is what remains, or 0 when that is not below 256.
inline KtInputSource DecodeSource(uint32_t u32Value, uint32_t u32LargestType)
{
    KtInputSource s;
    const uint32_t u32High = u32Value >> KTCAP_INPUT_SOURCE_INDEX_BITS;
    if (u32High == 0)
    {
        s.u32Index = u32Value;
        return s;
    }
    uint32_t u32Type = 1;
    while (u32Type < u32LargestType && (u32Type << 1) <= u32High)
        u32Type <<= 1;
    s.u32Type = u32Type;
    const uint32_t u32Rest = u32Value - (u32Type << KTCAP_INPUT_SOURCE_INDEX_BITS);
    s.u32Index = u32Rest < KTCAP_INPUT_SOURCE_INDEX_COUNT ? u32Rest : 0;
    return s;
}

// A selected source is named only when value / 256 is itself one of the codes.
inline bool SelectedType(uint32_t u32Value, uint32_t u32LargestType, uint32_t& u32Type)
{
    const uint32_t u32Code = u32Value >> KTCAP_INPUT_SOURCE_INDEX_BITS;
    const bool bSingleBit = (u32Code & (u32Code - 1)) == 0;
    if (!bSingleBit || u32Code > u32LargestType)
        return false;
    u32Type = u32Code;
    return true;
}
} // namespace ktsignal_detail

inline KtInputSource KtDecodeVideoInputSource(uint32_t u32Value)
{
    return ktsignal_detail::DecodeSource(u32Value, KTCAP_VIDEO_INPUT_TYPE_YC);
}
inline KtInputSource KtDecodeAudioInputSource(uint32_t u32Value)
{
    return ktsignal_detail::DecodeSource(u32Value, KTCAP_AUDIO_INPUT_TYPE_MIC);
}

// The type of a single selected source (the report's naming): true with the type when
// value / 256 is a type code, false otherwise (0x0300 names nothing, though a source
// list shows it as VGA).
inline bool KtSelectedVideoInputType(uint32_t u32Value, uint32_t& u32Type)
{
    return ktsignal_detail::SelectedType(u32Value, KTCAP_VIDEO_INPUT_TYPE_YC, u32Type);
}
inline bool KtSelectedAudioInputType(uint32_t u32Value, uint32_t& u32Type)
{
    return ktsignal_detail::SelectedType(u32Value, KTCAP_AUDIO_INPUT_TYPE_MIC, u32Type);
}

// Display names of the input types, the same in every language; "" for another code.
inline const char* KtVideoInputTypeName(uint32_t u32Type)
{
    switch (u32Type)
    {
    case KTCAP_VIDEO_INPUT_TYPE_NONE:
        return "NONE";
    case KTCAP_VIDEO_INPUT_TYPE_HDMI:
        return "HDMI";
    case KTCAP_VIDEO_INPUT_TYPE_VGA:
        return "VGA";
    case KTCAP_VIDEO_INPUT_TYPE_SDI:
        return "SDI";
    case KTCAP_VIDEO_INPUT_TYPE_COMPONENT:
        return "Component";
    case KTCAP_VIDEO_INPUT_TYPE_COMPOSITE:
        return "Composite";
    case KTCAP_VIDEO_INPUT_TYPE_YC:
        return "YC";
    default:
        return "";
    }
}
inline const char* KtAudioInputTypeName(uint32_t u32Type)
{
    switch (u32Type)
    {
    case KTCAP_AUDIO_INPUT_TYPE_NONE:
        return "NONE";
    case KTCAP_AUDIO_INPUT_TYPE_HDMI:
        return "HDMI";
    case KTCAP_AUDIO_INPUT_TYPE_SDI:
        return "SDI";
    case KTCAP_AUDIO_INPUT_TYPE_LINE:
        return "Line";
    case KTCAP_AUDIO_INPUT_TYPE_MIC:
        return "MIC";
    default:
        return "";
    }
}

// ---- signal state ----

// Whether a signal state has a display name (0 to 3).
inline bool KtIsKnownSignalState(int32_t nState)
{
    return nState >= KTCAP_SIGNAL_STATE_NONE && nState <= KTCAP_SIGNAL_STATE_LOCKED;
}

// ---- frame rate ----

// Frame durations are counted in units of 100 ns.
constexpr uint32_t KTCAP_FRAME_DURATION_UNITS_PER_SECOND = 10000000;

// The factor of the rate a page shows: 2 for an interlaced signal (two fields a frame),
// 1 for a progressive one and for a segmented frame, whatever its interlaced flag.
inline uint32_t KtFrameRateFactor(bool bInterlaced, bool bSegmented)
{
    return !bSegmented && bInterlaced ? 2 : 1;
}

// The rate in Hz: factor × 10,000,000 / duration. A duration of 0 has no rate: false,
// with the rate untouched (the pages show "N/A").
inline bool KtFrameRateHz(uint32_t u32FrameDuration, uint32_t u32Factor, double& dHz)
{
    if (u32FrameDuration == 0)
        return false;
    dHz = static_cast<double>(u32Factor) * KTCAP_FRAME_DURATION_UNITS_PER_SECOND / u32FrameDuration;
    return true;
}

// The rate of the input signal as the Info and Input pages show it.
inline bool KtFrameRateHz(const VideoSignalStatus& status, double& dHz)
{
    return KtFrameRateHz(status.u32FrameDuration,
                         KtFrameRateFactor(status.IsInterlaced(), status.IsSegmented()), dHz);
}

// The frame rate of the capture connection (frames per second, no field factor).
inline bool KtFrameRateHz(const ConnectionFormat& format, double& dHz)
{
    return KtFrameRateHz(format.u32FrameDuration, 1, dHz);
}

// The rate in hundredths of a hertz, rounded to the nearest (166,667 gives 6000, not
// 5999); 0 for a duration of 0.
inline int32_t KtFrameRateTimes100(uint32_t u32FrameDuration, uint32_t u32Factor)
{
    if (u32FrameDuration == 0)
        return 0;
    const uint64_t u64Scaled = uint64_t(u32Factor) * KTCAP_FRAME_DURATION_UNITS_PER_SECOND * 100;
    const uint64_t u64Rate = (u64Scaled + u32FrameDuration / 2) / u32FrameDuration;
    return u64Rate > uint64_t(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(u64Rate);
}

// ---- audio ----

// The channel status bytes of the audio stream, each as two lower-case hexadecimal
// digits and a blank (24 bytes give 72 characters).
inline std::string KtChannelStatusText(const AudioSignalStatus& status)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string strText;
    strText.reserve(3 * KTCAP_AUDIO_CHANNEL_STATUS_LEN);
    for (uint8_t u8Byte : status.ar8ChannelStatus)
    {
        strText += kDigits[u8Byte >> 4];
        strText += kDigits[u8Byte & 0x0F];
        strText += ' ';
    }
    return strText;
}
