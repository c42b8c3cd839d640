/*
 * Draws a progress ring in layers: a full gradient disc, a track-coloured pie over the part still
 * to do, two round caps, and a disc in the dialog's colour that leaves just the rim visible. The
 * setters store a value and ask for a repaint; paintEvent reads what they stored.
 */
#include "update/wprogresscircular.h"

#include "widgets/fgpalette.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace
{
const QColor kStart = FgPalette::kProgressTeal;
const QColor kMiddle = FgPalette::kProgressBlue;
} // namespace

// Blends linearly, so 90 gives the even mix of both colours, 180 the pure middle colour and 270
// the even mix again. The angle is not limited here; callers pass 0 to 360.
QColor ProgressHeadColour(int nAngle)
{
    const QColor& a = nAngle <= 180 ? kStart : kMiddle;
    const QColor& b = nAngle <= 180 ? kMiddle : kStart;
    const double f = nAngle <= 180 ? nAngle / 180.0 : (nAngle - 180) / 180.0;
    return QColor(int(a.red() * (1 - f) + b.red() * f), int(a.green() * (1 - f) + b.green() * f),
                  int(a.blue() * (1 - f) + b.blue() * f));
}

WProgressCircular::WProgressCircular(QWidget* pParent) : QWidget(pParent)
{
    auto* pLayout = new QVBoxLayout(this);
    m_pUpArrow = new QLabel(this);
    m_pUpArrow->setPixmap(QPixmap(QStringLiteral(":/Widget/update_uparrow")));
    m_pUpArrow->setFixedSize(23, 27);
    pLayout->addWidget(m_pUpArrow, 0, Qt::AlignCenter);
    m_pRightArrow = new QLabel(this);
    m_pRightArrow->setPixmap(QPixmap(QStringLiteral(":/Widget/update_rightarrow")));
    // Placed by hand, outside the layout, so that it lies over the round cap at 12 o'clock. The
    // position suits an 88-pixel ring and does not follow a resize.
    m_pRightArrow->setGeometry(42, 2, 10, 10);
}

void WProgressCircular::SetText(const QString& strText)
{
    m_strText = strText;
    update();
}

void WProgressCircular::SetAngle(int nAngle)
{
    // Limited here so that the pie's sweep in paintEvent stays between 0 and 360; GetAngle returns
    // the limited value.
    m_nAngle = qBound(0, nAngle, 360);
    update();
}

void WProgressCircular::SetArrowVisible(bool bVisible)
{
    m_pUpArrow->setVisible(bVisible);
}

void WProgressCircular::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double d = qMin(width(), height()) + 1;
    const QRectF outer(1, 1, d - 2, d - 2);
    QConicalGradient gradient(0.5, 0.5, 90);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(1 - 0.0, kStart);
    gradient.setColorAt(1 - 0.5, kMiddle);
    gradient.setColorAt(1 - 1.0, kStart);
    painter.setPen(FgPalette::kDialog);
    painter.setBrush(gradient);
    painter.drawEllipse(outer);

    QPainterPath rest;
    rest.moveTo(outer.center());
    // The sweep runs counter-clockwise from the top, so at 90 degrees it covers 270 and leaves the
    // first clockwise quarter coloured.
    rest.arcTo(outer, 90, 360 - m_nAngle);
    rest.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(FgPalette::kTrack);
    painter.drawPath(rest);

    if (m_nAngle > 0)
    {
        const double s = d * 0.125 - 2;
        const double r = (d * 0.75 + d * 0.125) * 0.5 - 1;
        const double v = (m_nAngle + 2) / 180.0 * 3.14159;
        // The centre 45 is fixed for the 88-pixel size: d is then 89, s about 9.1 and r about
        // 37.9, the middle of the rim. The head runs two degrees ahead of the pie's edge to cover
        // it.
        const QPointF head(45 + r * std::sin(v), 45 - r * std::cos(v));
        painter.setBrush(kStart);
        painter.drawEllipse(QRectF(42, 1.5, s, s));
        painter.setBrush(ProgressHeadColour(m_nAngle));
        painter.drawEllipse(QRectF(head.x() - s / 2, head.y() - s / 2, s, s));
    }

    const double u = d * 0.75;
    const double o = (d - u) * 0.5;
    painter.setPen(FgPalette::kDialog);
    painter.setBrush(FgPalette::kDialog);
    // Drawn after the pie and the caps, because it cuts their inner parts away.
    painter.drawEllipse(QRectF(o, o, u, u));
    // Without text the middle stays free for the up arrow.
    if (!m_strText.isEmpty())
    {
        QFont font = this->font();
        font.setPixelSize(int(u * 0.3));
        painter.setFont(font);
        painter.setPen(FgPalette::kTextSoft);
        painter.drawText(QRectF(o, o, u, u), Qt::AlignCenter, m_strText);
    }
}
