#include "widgets/qcelllabel.h"

#include "widgets/fgpalette.h"

#include <QPainter>

QCellLabel::QCellLabel(const QString& strText, QWidget* pParent, bool bLeftLine)
    : QLabel(pParent), m_bLeftLine(bLeftLine)
{
    setTextFormat(Qt::PlainText);
    setText(strText);
}

void QCellLabel::paintEvent(QPaintEvent* pEvent)
{
    {
        QPainter painter(this);
        painter.setPen(QPen(FgPalette::kCellLine, 1));
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
        if (m_bLeftLine)
        {
            painter.setPen(QPen(FgPalette::kCellLine, 4));
            painter.drawLine(0, 0, 0, height() - 1);
        }
    }
    QLabel::paintEvent(pEvent);
}
