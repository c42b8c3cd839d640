#include "widgets/qscaleline.h"

#include "widgets/fgpalette.h"
#include "widgets/qcustomslider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

QScaleLine::QScaleLine(QCustomSlider* pSlider, int nTop, int nBottom, QWidget* pParent)
    : QWidget(pParent), m_pSlider(pSlider), m_nTop(nTop), m_nBottom(nBottom)
{
}

QList<int> QScaleLine::LabelledValues() const
{
    QList<int> values;
    for (int i = m_nTop; i >= m_nBottom; --i)
        if (i % 10 == 0 || i == m_nTop || i == m_nBottom)
            values.append(i);
    return values;
}

void QScaleLine::mousePressEvent(QMouseEvent* pEvent)
{
    if (!m_pSlider || !m_bEnabled)
        return;
    const bool bVertical = m_pSlider->width() < m_pSlider->height();
    double p = bVertical ? pEvent->pos().y() : pEvent->pos().x();
    const double L = bVertical ? height() : width();
    if (p < 10)
        p = 0;
    if (p > L - 10)
        p = L;
    const double r = L > 0 ? p / L : 0.0;
    const int nMin = m_pSlider->minimum();
    const int nMax = m_pSlider->maximum();
    if (r == 0)
    {
        m_pSlider->setValue(nMax);
        return;
    }
    if (r == 1)
    {
        m_pSlider->setValue(nMin);
        return;
    }
    const double a = (nMax - (static_cast<double>(nMax) - nMin) * r) / 100.0;
    const long long llValue = static_cast<long long>(RoundToTick(a)) * 100;
    m_pSlider->setValue(static_cast<int>(std::clamp<long long>(llValue, nMin, nMax)));
}

void QScaleLine::paintEvent(QPaintEvent*)
{
    // A scale whose ends meet has no room for ticks.
    if (m_nTop == m_nBottom)
        return;
    QPainter painter(this);
    painter.setPen(FgPalette::kScaleTick);
    QFont f = font();
    f.setWeight(75);
    f.setPixelSize(11);
    painter.setFont(f);
    const double dF = (height() - 16) / static_cast<double>(m_nTop - m_nBottom);
    for (int i = m_nTop; i >= m_nBottom; --i)
    {
        if (i % 10 == 0)
            painter.drawText(QPoint(0, static_cast<int>((m_nTop - i) * dF + 8)), QString::number(i));
        else if (i == m_nTop)
            painter.drawText(QPoint(0, 8), QString::number(i));
        else if (i == m_nBottom)
            painter.drawText(QPoint(0, height() - 8), QString::number(i));
    }
}
