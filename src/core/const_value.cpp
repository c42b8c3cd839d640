#include "core/const_value.h"

#include <QObject>

QString g_strColorFormat;
QString g_strFrameRate;
QString g_strResolution;
QString g_strAudioControl;
QString g_strHDMI;
QString g_strSDI;
QString g_strLineIn;
QString g_strLineOut;
QString g_strComputer;
QString g_strMic;
QString g_strHeadphones;

const char g_szColorFormatYUY2[] = "YUY2";
const char g_szColorFormatYUYV[] = "YUYV";
const char g_szColorFormatUYVY[] = "UYVY";
const char g_szColorFormatRGB24[] = "RGB 24";
const char g_szColorFormatRGB32[] = "RGB 32";
const char g_szColorFormatNV12[] = "NV12";
const char g_szColorFormatI420[] = "I420";
const char g_szColorFormatP010[] = "P010";
const char g_szColorFormatP210[] = "P210";
const char g_szColorFormatY210[] = "Y210";

const ColorFormatName g_ColorFormatNames[COLOR_FORMAT_NAME_COUNT] = {
    {KTCAP_FOURCC_YUY2, g_szColorFormatYUY2},  {KTCAP_FOURCC_YUYV, g_szColorFormatYUYV},
    {KTCAP_FOURCC_UYVY, g_szColorFormatUYVY},  {KTCAP_FOURCC_BGR24, g_szColorFormatRGB24},
    {KTCAP_FOURCC_BGRA, g_szColorFormatRGB32}, {KTCAP_FOURCC_NV12, g_szColorFormatNV12},
    {KTCAP_FOURCC_I420, g_szColorFormatI420},  {KTCAP_FOURCC_P010, g_szColorFormatP010},
    {KTCAP_FOURCC_P210, g_szColorFormatP210},  {KTCAP_FOURCC_Y210, g_szColorFormatY210},
};

const char* FindColorFormatName(uint32_t u32Fourcc)
{
    for (const ColorFormatName& entry : g_ColorFormatNames)
    {
        if (entry.u32Fourcc == u32Fourcc)
            return entry.szName;
    }
    return nullptr;
}

void InitTranslatedNames()
{
    g_strColorFormat = QObject::tr("Color Format");
    g_strFrameRate = QObject::tr("Frame Rate");
    g_strResolution = QObject::tr("Resolution");
    g_strAudioControl = QObject::tr("Audio Control");
    g_strHDMI = QStringLiteral("HDMI");
    g_strSDI = QStringLiteral("SDI");
    g_strLineIn = QObject::tr("Line In");
    g_strLineOut = QObject::tr("Line Out");
    g_strComputer = QObject::tr("Computer");
    g_strMic = QObject::tr("Mic");
    g_strHeadphones = QObject::tr("Headphones");
}
