#include "widgets/qfitlabel.h"

#include <QFontInfo>
#include <QFontMetrics>

QFitLabel::QFitLabel(const QString& strText, QWidget* pParent)
    : QLabel(strText, pParent), m_nPixelSize(QFontInfo(font()).pixelSize())
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(0);
}

int QFitLabel::FittingPixelSize(QFont font, const QString& strText, int nWidth, int nPixelSize,
                                int nMinPixelSize)
{
    for (int n = nPixelSize; n > nMinPixelSize; --n)
    {
        font.setPixelSize(n);
        if (QFontMetrics(font).horizontalAdvance(strText) <= nWidth)
            return n;
    }
    return nMinPixelSize;
}

void QFitLabel::resizeEvent(QResizeEvent* pEvent)
{
    QLabel::resizeEvent(pEvent);
    const int nSize =
        FittingPixelSize(font(), text(), contentsRect().width() - 2, m_nPixelSize, MIN_PIXEL_SIZE);
    if (QFontInfo(font()).pixelSize() != nSize)
    {
        QFont f = font();
        f.setPixelSize(nSize);
        setFont(f);
    }
}
