#pragma once
// The display names of the signal status codes and the texts built from the signal
// reports (resolution, frame rate, audio format, input items). They are translated in
// the Input page's context and serve every page and the HTML report.

#include "protocol/kt_report_input.h"

#include <QString>

#include <cstdint>

class SignalStatusNames
{

public:
    // Signal state of the video signal status: "Not present" to "Locked"; empty for a
    // state the device does not define.
    static QString SignalState(int32_t nState);
    static QString ColorFormat(int32_t nCode);
    static QString Quantization(int32_t nCode);
    static QString Saturation(int32_t nCode);
    static QString HdmiMode(uint8_t u8Mode);
    static QString YesNo(bool bYes);
    static QString TrueFalse(bool bTrue);
    static QString PixelEncoding(uint32_t u32Code);
    static QString Structure3D(uint8_t u8Code);
    static QString Extension3D(uint8_t u8Code);
    static QString Scanning(bool bInterlaced);
    // SDI type: the names of codes 0 to 8, "Unknown" for any other code. bReportNames:
    // the report's shorter table, codes 0 to 6 only, empty for the others.
    static QString SdiType(uint32_t u32Code, bool bReportNames);
    static QString SdiScanning(uint32_t u32Code);
    static QString SdiBitDepth(uint32_t u32Code);
    static QString SdiSampling(uint32_t u32Code);
    static QString TvStandard(uint32_t u32Code);
    static QString Present(bool bPresent);

    // The frame rate with two decimals, or "N/A" for a frame duration of 0.
    static QString FrameRate(uint32_t u32FrameDuration, uint32_t u32Factor);
    static QString FrameRate(const VideoSignalStatus& status);
    // "1920 x 1080p, 60.00 Hz"; bTranslate passes the format through the translator.
    static QString Resolution(const VideoSignalStatus& status, bool bTranslate);
    // "48000 Hz, 24 bits, LPCM".
    static QString AudioFormat(const AudioSignalStatus& status);
    // A source list item: "HDMI input 0".
    static QString VideoSourceItem(uint32_t u32Value);
    static QString AudioSourceItem(uint32_t u32Value);
    // The name of a single selected source (the report): empty when value / 256 is no
    // type code.
    static QString SelectedVideoSource(uint32_t u32Value);
    static QString SelectedAudioSource(uint32_t u32Value);
    // "N/A", the text wherever a rate has no finite value.
    static QString NotAvailable();
};
