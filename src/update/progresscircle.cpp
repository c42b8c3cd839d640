/*
 * Paints the download ring from an angle that its owner keeps and passes in as a pointer, so the
 * widget stores no progress of its own. A change of the number behind the pointer shows at the
 * next repaint, which the owner has to trigger. The middle holds either the icon label or a
 * painted percentage, and SetIconShown switches between them.
 */
#include "update/progresscircle.h"

#include "update/wprogresscircular.h"
#include "widgets/fgpalette.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

ProgressCircle::ProgressCircle(const int* pAngle, QWidget* pParent) : QProgressBar(pParent), m_pAngle(pAngle)
{
    auto* pLayout = new QVBoxLayout(this);
    m_pIcon = new QLabel(this);
    const QPixmap icon(QStringLiteral(":/app_upgrade/download"));
    m_pIcon->setPixmap(icon);
    // A pixmap that failed to load has an empty size; the fixed fallback keeps the label's place.
    m_pIcon->setFixedSize(icon.isNull() ? QSize(23, 27) : icon.size());
    pLayout->addWidget(m_pIcon, 0, Qt::AlignCenter);
    setTextVisible(false);
}

void ProgressCircle::SetIconShown(bool bShown)
{
    // The label hides itself, but the percentage is painted by paintEvent, so the ring must be
    // redrawn too.
    m_bIcon = bShown;
    m_pIcon->setVisible(bShown);
    update();
}

void ProgressCircle::paintEvent(QPaintEvent*)
{
    const int nAngle = m_pAngle ? qBound(0, *m_pAngle, 360) : 0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int a = qMin(width(), height()) - 2;
    const int h = a / 2;
    int e = int(a * 0.85 * 0.5);
    // The ring's width h - e must be even so that v is a whole half-width. With a = 86, h is 43
    // and e starts at 36; the difference 7 is odd, so e becomes 37 and v is 3.
    if ((h - e) % 2 != 0)
        ++e;
    const int v = (h - e) / 2;
    const QRectF outer(1, 1, a, a);
    const QPointF c = outer.center();

    QConicalGradient gradient(0.5, 0.5, 90);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(1.0, FgPalette::kProgressTeal);
    gradient.setColorAt(0.5, FgPalette::kProgressBlue);
    gradient.setColorAt(0.0, FgPalette::kProgressTeal);
    painter.setPen(FgPalette::kDialog);
    painter.setBrush(gradient);
    painter.drawEllipse(outer);
    QPainterPath rest;
    rest.moveTo(c);
    // Qt counts arcs counter-clockwise from 3 o'clock, so this covers the part not yet done. At 90
    // degrees it sweeps 270 from the top over the left side and leaves the top right quarter
    // coloured.
    rest.arcTo(outer, 90, 360 - nAngle);
    rest.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(FgPalette::kTrack);
    painter.drawPath(rest);

    if (nAngle > 0)
    {
        const double w = nAngle / 180.0 * 3.1415926;
        const QPointF head(c.x() + std::sin(w) * (e + v), c.y() - std::cos(w) * (e + v));
        painter.setBrush(FgPalette::kProgressTeal);
        painter.drawEllipse(QRectF(c.x() - v + 2, 2, 2 * v - 4, 2 * v - 2));
        painter.setBrush(ProgressHeadColour(nAngle));
        painter.drawEllipse(QRectF(head.x() - v, head.y() - v, 2 * v, 2 * v));
    }
    const int p = (a - 2 * e) / 2 + 1;
    painter.setPen(FgPalette::kDialog);
    painter.setBrush(FgPalette::kDialog);
    painter.drawEllipse(QRectF(p, p, 2 * e, 2 * e));
    if (!m_bIcon)
    {
        // Whole-number division rounds down: 359 gives 99%, and 100% needs the full 360. The text
        // is refreshed here alone, so GetPercentText lags until a paint without the icon.
        m_strPercent = QString::number(nAngle * 100 / 360) + QLatin1Char('%');
        QFont font = this->font();
        font.setPixelSize(qMax(1, int(e * 0.6)));
        painter.setFont(font);
        painter.setPen(FgPalette::kTextSoft);
        painter.drawText(QRectF(p, p, 2 * e, 2 * e), Qt::AlignCenter, m_strPercent);
    }
}
