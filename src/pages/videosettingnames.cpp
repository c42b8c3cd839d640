/*
 * Turns device codes into the texts of the settings and into positions in the page's lists. The
 * Name functions take a code and have a fallback for codes they do not know, the Items functions
 * give the list texts in code order, and the Index functions link the two, so items and index
 * rules must change together. The translation context is spelled out in each call, because this
 * class is no QObject with a tr() of its own. There is no state; the calls can come in any order.
 */
#include "pages/videosettingnames.h"

#include "pages/signalstatusnames.h"
#include "protocol/kt_report_formats.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_signal_status.h"

#include <QCoreApplication>

// The names are format identifiers and are not translated. A code outside the table still gives a
// text, so the connection line has no empty part.
QString VideoSettingNames::FourccName(uint32_t u32Fourcc)
{
    switch (u32Fourcc)
    {
    case KTCAP_FOURCC_YUY2:
        return QStringLiteral("YUY2");
    case KTCAP_FOURCC_UYVY:
        return QStringLiteral("UYVY");
    case KTCAP_FOURCC_BGR24:
        return QStringLiteral("RGB 24");
    case KTCAP_FOURCC_BGRA:
        return QStringLiteral("RGB 32");
    case KTCAP_FOURCC_NV12:
        return QStringLiteral("NV12");
    case KTCAP_FOURCC_I420:
        return QStringLiteral("I420");
    case KTCAP_FOURCC_P010:
        return QStringLiteral("P010");
    case KTCAP_FOURCC_Y210:
        return QStringLiteral("Y210");
    case KTCAP_FOURCC_P210:
        return QStringLiteral("P210");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

QString VideoSettingNames::ConnectionFormatText(const ConnectionFormat& format)
{
    if (!format.IsConnected())
        return QCoreApplication::translate("WTabPageVideo", "Not connected");
    // One arg call with four strings fills all the places at once, so a percent sign inside one of
    // the texts could not be taken for a place still to be filled.
    return QStringLiteral("%1x%2, %3 fps, %4")
        .arg(QString::number(static_cast<uint32_t>(format.nWidth)),
             QString::number(static_cast<uint32_t>(format.nHeight)),
             SignalStatusNames::FrameRate(format.u32FrameDuration, 1), FourccName(format.u32Fourcc));
}

// These spellings differ from the list's items by a space ("BT.601" here, "BT. 601" there), so a
// name cannot be used to look up its item; ColorFormatIndex does that from the code.
QString VideoSettingNames::ColorFormatName(int32_t nCode)
{
    switch (nCode)
    {
    case KTCAP_COLOR_FORMAT_RGB:
        return QStringLiteral("RGB");
    case KTCAP_COLOR_FORMAT_YUV_BT601:
        return QStringLiteral("YUV BT.601");
    case KTCAP_COLOR_FORMAT_YUV_BT709:
        return QStringLiteral("YUV BT.709");
    case KTCAP_COLOR_FORMAT_YUV_BT2020:
        return QStringLiteral("YUV BT.2020");
    default:
        return QCoreApplication::translate("WTabPageVideo", "Unknown");
    }
}

QString VideoSettingNames::QuantizationName(int32_t nCode)
{
    switch (nCode)
    {
    case KTCAP_QUANTIZATION_FULL:
        return QCoreApplication::translate("WTabPageVideo", "Full range (0-255)");
    case KTCAP_QUANTIZATION_LIMITED:
        return QCoreApplication::translate("WTabPageVideo", "Limited range (16-235)");
    default:
        return QCoreApplication::translate("WTabPageVideo", "Unknown");
    }
}

// SaturationName hands the full and limited codes on to QuantizationName. Should the codes ever
// drift apart, the build stops here instead of showing a wrong range.
static_assert(KTCAP_SATURATION_FULL == KTCAP_QUANTIZATION_FULL &&
                  KTCAP_SATURATION_LIMITED == KTCAP_QUANTIZATION_LIMITED,
              "saturation and quantization share the codes of their full and limited ranges");

QString VideoSettingNames::SaturationName(int32_t nCode)
{
    // Full and limited read as for the quantization; only saturation has the extended gamut.
    if (nCode == KTCAP_SATURATION_EXTENDED_GAMUT)
        return QCoreApplication::translate("WTabPageVideo", "Extened gamut (1-254)");
    return QuantizationName(nCode);
}

// An unknown code gives an empty string here and in ArConversionName, not "Unknown" as the colour
// names do.
QString VideoSettingNames::DeinterlaceName(int32_t nCode)
{
    switch (nCode)
    {
    case KTCAP_DEINTERLACE_WEAVE:
        return QCoreApplication::translate("WTabPageVideo", "Weave");
    case KTCAP_DEINTERLACE_BLEND:
        return QCoreApplication::translate("WTabPageVideo", "Blend top & bottom field");
    case KTCAP_DEINTERLACE_TOP_FIELD:
        return QCoreApplication::translate("WTabPageVideo", "Top field only");
    case KTCAP_DEINTERLACE_BOTTOM_FIELD:
        return QCoreApplication::translate("WTabPageVideo", "Bottom field only");
    default:
        return QString();
    }
}

QString VideoSettingNames::ArConversionName(int32_t nCode)
{
    switch (nCode)
    {
    case KTCAP_AR_CONVERSION_IGNORE:
        return QCoreApplication::translate("WTabPageVideo", "Ignore");
    case KTCAP_AR_CONVERSION_CROPPING:
        return QCoreApplication::translate("WTabPageVideo", "Cropping");
    case KTCAP_AR_CONVERSION_PADDING:
        return QCoreApplication::translate("WTabPageVideo", "Padding");
    default:
        return QString();
    }
}

// ColorFormatIndex counts on this order, with RGB first and BT.2020 last.
QStringList VideoSettingNames::ColorFormatItems()
{
    return {QStringLiteral("RGB"), QStringLiteral("YUV BT. 601"), QStringLiteral("YUV BT. 709"),
            QStringLiteral("YUV BT. 2020")};
}

QStringList VideoSettingNames::QuantizationItems()
{
    return {QCoreApplication::translate("WTabPageVideo", "Full range (0-255)"),
            QCoreApplication::translate("WTabPageVideo", "Limited range (16-235)")};
}

QStringList VideoSettingNames::SaturationItems()
{
    return {QCoreApplication::translate("WTabPageVideo", "Full range (0-255)"),
            QCoreApplication::translate("WTabPageVideo", "Limited range (16-235)"),
            QCoreApplication::translate("WTabPageVideo", "Extended gamut (1-254)")};
}

QStringList VideoSettingNames::DeinterlaceItems()
{
    return {QCoreApplication::translate("WTabPageVideo", "Weave"),
            QCoreApplication::translate("WTabPageVideo", "Blend top & bottom field"),
            QCoreApplication::translate("WTabPageVideo", "Top field only"),
            QCoreApplication::translate("WTabPageVideo", "Bottom field only")};
}

QStringList VideoSettingNames::ArConversionItems()
{
    return {QCoreApplication::translate("WTabPageVideo", "Ignore"),
            QCoreApplication::translate("WTabPageVideo", "Cropping"),
            QCoreApplication::translate("WTabPageVideo", "Padding")};
}

int VideoSettingNames::ColorFormatIndex(int32_t nCode)
{
    // The index is the code less one, which holds while the four codes run from 1 to 4: 1 gives
    // item 0, 4 gives item 3. A code outside the range gives 0.
    return nCode >= KTCAP_COLOR_FORMAT_RGB && nCode <= KTCAP_COLOR_FORMAT_YUV_BT2020 ? nCode - 1 : 0;
}

int VideoSettingNames::QuantizationIndex(int32_t nCode)
{
    return nCode == KTCAP_QUANTIZATION_LIMITED ? 1 : 0;
}

// Limited is item 1 and extended gamut item 2, as in SaturationItems; full range and unknown codes
// share item 0.
int VideoSettingNames::SaturationIndex(int32_t nCode)
{
    return nCode == KTCAP_SATURATION_LIMITED ? 1 : (nCode == KTCAP_SATURATION_EXTENDED_GAMUT ? 2 : 0);
}
