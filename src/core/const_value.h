#pragma once
// Names several pages and editors share: captions that follow the user's
// language, and the display names of the video colour formats.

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
// (the four letters in memory order, first letter in the lowest byte).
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

constexpr uint32_t MakeFourcc(char c0, char c1, char c2, char c3)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(c0)) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c1)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c2)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c3)) << 24);
}

constexpr uint32_t FOURCC_YUY2 = MakeFourcc('Y', 'U', 'Y', '2');
constexpr uint32_t FOURCC_YUYV = MakeFourcc('Y', 'U', 'Y', 'V');
constexpr uint32_t FOURCC_UYVY = MakeFourcc('U', 'Y', 'V', 'Y');
constexpr uint32_t FOURCC_BGR24 = MakeFourcc('B', 'G', 'R', ' ');
constexpr uint32_t FOURCC_BGRA = MakeFourcc('B', 'G', 'R', 'A');
constexpr uint32_t FOURCC_NV12 = MakeFourcc('N', 'V', '1', '2');
constexpr uint32_t FOURCC_I420 = MakeFourcc('I', '4', '2', '0');
constexpr uint32_t FOURCC_P010 = MakeFourcc('P', '0', '1', '0');
constexpr uint32_t FOURCC_P210 = MakeFourcc('P', '2', '1', '0');
constexpr uint32_t FOURCC_Y210 = MakeFourcc('Y', '2', '1', '0');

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
