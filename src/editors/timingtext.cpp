/*
 * Formats a mode and its field rate as text, with TimingModeText building on FieldRateText;
 * neither keeps state.
 */
#include "editors/timingtext.h"

#include "protocol/kt_signal_status.h"

QString FieldRateText(uint32_t u32FrameDuration, bool bInterlaced)
{
    double dHz = 0;
    if (!KtFrameRateHz(u32FrameDuration, bInterlaced ? 2 : 1, dHz))
        return QStringLiteral("N/A");
    return QString::number(dHz, 'f', 2);
}

QString TimingModeText(int nWidth, int nHeight, bool bInterlaced, uint32_t u32FrameDuration)
{
    const QString strMode = QStringLiteral("%1x%2%3, ")
                                .arg(nWidth)
                                .arg(nHeight)
                                .arg(bInterlaced ? QStringLiteral("i") : QStringLiteral("p"));
    // Returns early so that no unit follows the missing rate: 720 by 576 interlaced gives
    // "720x576i, N/A".
    if (u32FrameDuration == 0)
        return strMode + QStringLiteral("N/A");
    return strMode + FieldRateText(u32FrameDuration, bInterlaced) + QStringLiteral(" Hz");
}
