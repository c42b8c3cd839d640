#pragma once
// Names several pages and editors share: captions that follow the user's
// language, and the display names of the video colour formats.

#include "protocol/kt_report_formats.h"

#include <QString>

#include <cstdint>

// Empty until InitTranslatedNames runs; fixed for the rest of the run.
extern QString g_strColorFormat;
extern QString g_strFrameRate;
extern QString g_strResolution;
extern QString g_strAudioControl;
extern QString g_strHDMI;
extern QString g_strSDI;
extern QString g_strLineIn;
extern QString g_strLineOut;
extern QString g_strComputer;
extern QString g_strMic;
extern QString g_strHeadphones;

// Fills the captions; called once, after the translation is installed.
void InitTranslatedNames();

// Display names of the colour formats, paired with the FOURCC the device reports
// (KTCAP_FOURCC_*: the four letters in memory order, first letter in the lowest byte).
extern const char g_szColorFormatYUY2[];
extern const char g_szColorFormatYUYV[];
extern const char g_szColorFormatUYVY[];
extern const char g_szColorFormatRGB24[];
extern const char g_szColorFormatRGB32[];
extern const char g_szColorFormatNV12[];
extern const char g_szColorFormatI420[];
extern const char g_szColorFormatP010[];
extern const char g_szColorFormatP210[];
extern const char g_szColorFormatY210[];

struct ColorFormatName
{
    uint32_t u32Fourcc;
    const char* szName;
};

// The ten known formats, in the order above.
constexpr int COLOR_FORMAT_NAME_COUNT = 10;
extern const ColorFormatName g_ColorFormatNames[COLOR_FORMAT_NAME_COUNT];

// The display name of a FOURCC, or null when none of the ten has it; each caller
// decides what an unknown code shows.
const char* FindColorFormatName(uint32_t u32Fourcc);
