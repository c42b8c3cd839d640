#pragma once
// The display names of the Video page's settings: the capture connection's format, the
// colour, quantization, saturation, deinterlacing and aspect-ratio conversion codes, the
// items of the page's lists and the list index of a code. They are translated in the
// Video page's context and serve the page's panels and its section of the HTML report.

#include <QString>
#include <QStringList>

#include <cstdint>

struct ConnectionFormat;

class VideoSettingNames
{
public:
    // "1920x1080, 60.00 fps, YUY2", or "Not connected".
    static QString ConnectionFormatText(const ConnectionFormat& format);
    static QString FourccName(uint32_t u32Fourcc);
    static QString ColorFormatName(int32_t nCode);
    static QString QuantizationName(int32_t nCode);
    static QString SaturationName(int32_t nCode);
    static QString DeinterlaceName(int32_t nCode);
    static QString ArConversionName(int32_t nCode);

    // The items of the page's lists, in the order of their codes.
    static QStringList ColorFormatItems();
    static QStringList QuantizationItems();
    static QStringList SaturationItems();
    static QStringList DeinterlaceItems();
    static QStringList ArConversionItems();

    // The list item that shows a code the device reports; the first item for a code the
    // list does not hold.
    static int ColorFormatIndex(int32_t nCode);
    static int QuantizationIndex(int32_t nCode);
    static int SaturationIndex(int32_t nCode);
};
