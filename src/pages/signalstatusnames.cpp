/*
 * Turns signal status codes and values into the texts the Input page shows. Consecutive codes go
 * through FromTable, where a code's number is its place in a name array; other codes use a switch
 * or a flag. What happens to an unknown code differs by function: some return an empty string,
 * others a fixed text such as "Unknown" or "RGB". Standard names stay untranslated, while ordinary
 * words go through the "WTabPageInput" translation context. The functions hold no state, so they
 * can be called in any order.
 */
#include "pages/signalstatusnames.h"

#include <QCoreApplication>

#include "protocol/kt_report_timing.h"
#include "protocol/kt_signal_status.h"

namespace
{
// A code's name from a table of consecutive codes; empty past its end.
template <size_t N> QString FromTable(const char* const (&names)[N], uint32_t u32Code, bool bTranslate)
{
    // A null entry marks a gap in the codes and gives the same empty result as a code past the
    // end.
    if (u32Code >= N || !names[u32Code])
        return QString();
    // Entries used with bTranslate must be marked by QT_TRANSLATE_NOOP in their array, or the
    // translation tools will not find them.
    return bTranslate ? QCoreApplication::translate("WTabPageInput", names[u32Code])
                      : QString::fromLatin1(names[u32Code]);
}
} // namespace

// The names stand in code order, "Not present" for 0 to "Locked" for 3.
QString SignalStatusNames::SignalState(int32_t nState)
{
    static const char* const kNames[] = {
        QT_TRANSLATE_NOOP("WTabPageInput", "Not present"), QT_TRANSLATE_NOOP("WTabPageInput", "Unsupported"),
        QT_TRANSLATE_NOOP("WTabPageInput", "Locking"), QT_TRANSLATE_NOOP("WTabPageInput", "Locked")};
    // Tested while the value is still signed, before the cast to the unsigned index; unknown
    // states give an empty text.
    if (!KtIsKnownSignalState(nState))
        return QString();
    return FromTable(kNames, static_cast<uint32_t>(nState), true);
}

// Any code other than the four YUV ones reads as "RGB", so an unknown code cannot be told from RGB
// here.
QString SignalStatusNames::ColorFormat(int32_t nCode)
{
    switch (nCode)
    {
    case KTCAP_COLOR_FORMAT_YUV_BT601:
        return QCoreApplication::translate("WTabPageInput", "YUV BT. 601");
    case KTCAP_COLOR_FORMAT_YUV_BT709:
        return QCoreApplication::translate("WTabPageInput", "YUV BT. 709");
    case KTCAP_COLOR_FORMAT_YUV_BT2020:
        return QCoreApplication::translate("WTabPageInput", "YUV BT. 2020");
    case KTCAP_COLOR_FORMAT_YUV_BT2020C:
        return QCoreApplication::translate("WTabPageInput", "YUV BT. 2020C");
    default:
        return QCoreApplication::translate("WTabPageInput", "RGB");
    }
}

// Unlike ColorFormat, an unexpected code is shown as "Unknown".
QString SignalStatusNames::Quantization(int32_t nCode)
{
    switch (nCode)
    {
    case KTCAP_QUANTIZATION_FULL:
        return QCoreApplication::translate("WTabPageInput", "Full range(0-255)");
    case KTCAP_QUANTIZATION_LIMITED:
        return QCoreApplication::translate("WTabPageInput", "Limited range(16-235)");
    default:
        return QCoreApplication::translate("WTabPageInput", "Unknown");
    }
}

// Saturation passes these two codes on to Quantization, so the build has to stop if their values
// ever part.
static_assert(KTCAP_SATURATION_FULL == KTCAP_QUANTIZATION_FULL &&
                  KTCAP_SATURATION_LIMITED == KTCAP_QUANTIZATION_LIMITED,
              "saturation and quantization share the codes of their full and limited ranges");

// Handles just the extended gamut itself. Full, limited and unknown codes get their text from
// Quantization.
QString SignalStatusNames::Saturation(int32_t nCode)
{
    if (nCode == KTCAP_SATURATION_EXTENDED_GAMUT)
        return QCoreApplication::translate("WTabPageInput", "Extended gamut(1-254)");
    return Quantization(nCode);
}

// Any value but 0 reads as HDMI.
QString SignalStatusNames::HdmiMode(uint8_t u8Mode)
{
    return u8Mode ? QStringLiteral("HDMI") : QStringLiteral("DVI");
}

QString SignalStatusNames::YesNo(bool bYes)
{
    return bYes ? QCoreApplication::translate("WTabPageInput", "YES")
                : QCoreApplication::translate("WTabPageInput", "No");
}

QString SignalStatusNames::TrueFalse(bool bTrue)
{
    return bTrue ? QCoreApplication::translate("WTabPageInput", "True")
                 : QCoreApplication::translate("WTabPageInput", "False");
}

// Codes 0 to 3 have a name; from 4 on the result is empty.
QString SignalStatusNames::PixelEncoding(uint32_t u32Code)
{
    static const char* const kNames[] = {"R/G/B 4:4:4", "Y/U/V 4:2:2", "Y/U/V 4:4:4", "Y/U/V 4:2:0"};
    return FromTable(kNames, u32Code, false);
}

QString SignalStatusNames::Structure3D(uint8_t u8Code)
{
    // The place in the array is the code, so the null entries for 4, 5 and 7 must stay: without
    // them "Top and bottom" would no longer answer to 6, nor "Side by side (Half)" to 8.
    static const char* const kNames[] = {"Frame packing",
                                         "Field alternative",
                                         "Line alternative",
                                         "Side by side (Full)",
                                         nullptr,
                                         nullptr,
                                         "Top and bottom",
                                         nullptr,
                                         "Side by side (Half)"};
    return FromTable(kNames, u8Code, false);
}

QString SignalStatusNames::Extension3D(uint8_t u8Code)
{
    // Codes 0 to 3 share one text; 4 to 7 tell the quincunx variants apart. Shown by AddHdmiRows
    // only for the half side-by-side structure.
    static const char* const kNames[] = {"Horizontal",
                                         "Horizontal",
                                         "Horizontal",
                                         "Horizontal",
                                         "Quincunx: Left-ODD,Right-ODD",
                                         "Quincunx: Left-ODD,Right-Even",
                                         "Quincunx: Left-Even,Right-ODD",
                                         "Quincunx: Left-Even,Right-Even"};
    return FromTable(kNames, u8Code, false);
}

QString SignalStatusNames::Scanning(bool bInterlaced)
{
    return bInterlaced ? QCoreApplication::translate("WTabPageInput", "Interlaced")
                       : QCoreApplication::translate("WTabPageInput", "Progressive");
}

// Table and report share the names but not the limits. The report stops at KTCAP_SDI_TYPE_DL_CH2
// and leaves later codes empty; the table also names the two 6G modes and calls anything beyond
// them "Unknown".
QString SignalStatusNames::SdiType(uint32_t u32Code, bool bReportNames)
{
    static const char* const kNames[] = {"SD",     "HD",     "3GA",      "3GB DL",  "3GB DS",
                                         "DL CH1", "DL CH2", "6G MODE1", "6G MODE2"};
    if (bReportNames)
        return u32Code <= KTCAP_SDI_TYPE_DL_CH2 ? FromTable(kNames, u32Code, false) : QString();
    return u32Code <= KTCAP_SDI_TYPE_6G_MODE2 ? FromTable(kNames, u32Code, false)
                                              : QCoreApplication::translate("WTabPageInput", "Unknown");
}

QString SignalStatusNames::SdiScanning(uint32_t u32Code)
{
    // Code 2 has no name and gives an empty text; the gap keeps "Progressive" at 3.
    static const char* const kNames[] = {QT_TRANSLATE_NOOP("WTabPageInput", "Interlaced"),
                                         QT_TRANSLATE_NOOP("WTabPageInput", "Segmented frame"), nullptr,
                                         QT_TRANSLATE_NOOP("WTabPageInput", "Progressive")};
    return FromTable(kNames, u32Code, true);
}

// Here the code is not the depth itself: 0, 1 and 2 stand for 8, 10 and 12 bits.
QString SignalStatusNames::SdiBitDepth(uint32_t u32Code)
{
    static const char* const kNames[] = {QT_TRANSLATE_NOOP("WTabPageInput", "8 Bits"),
                                         QT_TRANSLATE_NOOP("WTabPageInput", "10 Bits"),
                                         QT_TRANSLATE_NOOP("WTabPageInput", "12 Bits")};
    return FromTable(kNames, u32Code, true);
}

QString SignalStatusNames::SdiSampling(uint32_t u32Code)
{
    // Gaps at 7 and at 11 to 13 keep the later names on their codes, the last being 14 for X/Y/Z.
    static const char* const kNames[] = {"Y/Cb/Cr, 4:2:2",
                                         "Y/Cb/Cr, 4:4:4",
                                         "R/G/B, 4:4:4",
                                         "4:2:0",
                                         "Y/Cb/Cr/A, 4:2:2:4",
                                         "Y/Cb/Cr/A, 4:4:4:4",
                                         "R/G/B/A, 4:4:4:4",
                                         nullptr,
                                         "Y/Cb/Cr/D, 4:2:2:4",
                                         "Y/Cb/Cr/A, 4:4:4:4",
                                         "R/G/B/D, 4:4:4:4",
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         "X/Y/Z, 4:4:4"};
    return FromTable(kNames, u32Code, false);
}

// Codes 0 to 8 have a name, and 0 reads "NONE"; from 9 on the result is empty.
QString SignalStatusNames::TvStandard(uint32_t u32Code)
{
    static const char* const kNames[] = {"NONE",          "NTSC-M",        "NTSC-433", "PAL-M",   "PAL-60",
                                         "PAL-C/O/M/B/N", "PAL-B/G/H/I/D", "SECAM",    "SECAM-60"};
    return FromTable(kNames, u32Code, false);
}

QString SignalStatusNames::Present(bool bPresent)
{
    return bPresent ? QCoreApplication::translate("WTabPageInput", "Present")
                    : QCoreApplication::translate("WTabPageInput", "Not present");
}

QString SignalStatusNames::NotAvailable()
{
    return QCoreApplication::translate("WTabPageInput", "N/A");
}

// Gives the bare number with two decimals, such as "59.94", and no unit. When KtFrameRateHz fails,
// for instance on a frame duration it cannot use, the text is "N/A".
QString SignalStatusNames::FrameRate(uint32_t u32FrameDuration, uint32_t u32Factor)
{
    double dHz = 0;
    if (!KtFrameRateHz(u32FrameDuration, u32Factor, dHz))
        return NotAvailable();
    return QString::number(dHz, 'f', 2);
}

// Takes the factor from the signal's own interlaced and segmented flags, so callers with a full
// status need not work it out.
QString SignalStatusNames::FrameRate(const VideoSignalStatus& status)
{
    return FrameRate(status.u32FrameDuration, KtFrameRateFactor(status.IsInterlaced(), status.IsSegmented()));
}

// Gives size, scan letter and rate in one text, for example "1920 x 1080i, 59.94 Hz". Without a
// usable rate it ends in "N/A" and drops the "Hz".
QString SignalStatusNames::Resolution(const VideoSignalStatus& status, bool bTranslate)
{
    // Segmented is tested first, so a signal flagged both segmented and interlaced shows "sF".
    const QString strScan = status.IsSegmented()    ? QStringLiteral("sF")
                            : status.IsInterlaced() ? QStringLiteral("i")
                                                    : QStringLiteral("p");
    double dHz = 0;
    if (!KtFrameRateHz(status, dHz))
        return QStringLiteral("%1 x %2%3, %4")
            .arg(QString::number(status.nActiveWidth), QString::number(status.nActiveHeight), strScan,
                 NotAvailable());
    // bTranslate affects only this pattern; the "N/A" above is translated either way.
    const QString strFormat = bTranslate ? QCoreApplication::translate("WTabPageInput", "%1 x %2%3, %4 Hz")
                                         : QStringLiteral("%1 x %2%3, %4 Hz");
    return strFormat.arg(QString::number(status.nActiveWidth), QString::number(status.nActiveHeight), strScan,
                         QString::number(dHz, 'f', 2));
}

// The third placeholder carries its own comma, so it vanishes cleanly for other formats: "48000
// Hz, 16 bits, LPCM" against "48000 Hz, 16 bits".
QString SignalStatusNames::AudioFormat(const AudioSignalStatus& status)
{
    return QCoreApplication::translate("WTabPageInput", "%1 Hz, %2 bits%3")
        .arg(QString::number(status.u32SampleRate), QString::number(status.u8BitsPerSample),
             status.IsLpcm() ? QStringLiteral(", LPCM") : QString());
}

// Splits the packed value into type and index and shows the index as decoded, without adding one.
QString SignalStatusNames::VideoSourceItem(uint32_t u32Value)
{
    const KtInputSource source = KtDecodeVideoInputSource(u32Value);
    return QCoreApplication::translate("WTabPageInput", "%1 input %2")
        .arg(QString::fromLatin1(KtVideoInputTypeName(source.u32Type)), QString::number(source.u32Index));
}

// The same text pattern as VideoSourceItem, but with the audio decoder and audio type names; a
// video value must not be passed here.
QString SignalStatusNames::AudioSourceItem(uint32_t u32Value)
{
    const KtInputSource source = KtDecodeAudioInputSource(u32Value);
    return QCoreApplication::translate("WTabPageInput", "%1 input %2")
        .arg(QString::fromLatin1(KtAudioInputTypeName(source.u32Type)), QString::number(source.u32Index));
}

// Names only the type, not the index. The result is empty when KtSelectedVideoInputType finds no
// type in the value.
QString SignalStatusNames::SelectedVideoSource(uint32_t u32Value)
{
    uint32_t u32Type = 0;
    return KtSelectedVideoInputType(u32Value, u32Type) ? QString::fromLatin1(KtVideoInputTypeName(u32Type))
                                                       : QString();
}

// The audio counterpart; u32Type is read only after the lookup succeeds.
QString SignalStatusNames::SelectedAudioSource(uint32_t u32Value)
{
    uint32_t u32Type = 0;
    return KtSelectedAudioInputType(u32Value, u32Type) ? QString::fromLatin1(KtAudioInputTypeName(u32Type))
                                                       : QString();
}
