#include "widgets/qcustomslider.h"

#include "widgets/fgpalette.h"
#include "widgets/wpagebase.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

int RoundToTick(double a)
{
    int t = static_cast<int>(a);
    t = (a >= -5) ? t + 5 : t - 5;
    return (t / 10) * 10;
}

QCustomSlider::QCustomSlider(Qt::Orientation orientation, QWidget* pParent)
    : QSlider(orientation, pParent), m_pReleaseTimer(new QTimer(this))
{
    ZeroFocusItem(&m_focusItem);
    m_pReleaseTimer->setInterval(600);
    connect(m_pReleaseTimer, &QTimer::timeout, this, &QCustomSlider::OnTimer);
}

void QCustomSlider::InitFocusItem(FocusItem* pItem)
{
    if (!pItem)
        return;
    pItem->widget = this;
    pItem->flag1 = 0;
    pItem->flag2 = 0;
}

void QCustomSlider::SetFocusItem(const FocusItem* pItem)
{
    if (pItem)
        m_focusItem = *pItem;
}

void QCustomSlider::OnTimer()
{
    m_bKeyPressed = false;
    m_pReleaseTimer->stop();
    emit sliderReleased();
}

void QCustomSlider::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    if (nKey != Qt::Key_Left && nKey != Qt::Key_Right && nKey != Qt::Key_Up && nKey != Qt::Key_Down)
    {
        QSlider::keyPressEvent(pEvent);
        return;
    }
    if (!m_bKeyPressed)
    {
        m_bKeyPressed = true;
        emit sliderPressed();
    }
    int nStep = singleStep() > 0 ? singleStep() : 1;
    // Computed in 64 bits: a range spanning most of int would overflow.
    const long long llSpan = static_cast<long long>(maximum()) - minimum();
    nStep *= (llSpan < 2000) ? 5 : 15;
    long long llValue = value();
    llValue += (nKey == Qt::Key_Up || nKey == Qt::Key_Right) ? nStep : -nStep;
    llValue = std::clamp<long long>(llValue, minimum(), maximum());
    setValue(static_cast<int>(llValue));
}

void QCustomSlider::keyReleaseEvent(QKeyEvent* pEvent)
{
    m_pReleaseTimer->start(600);
    QSlider::keyReleaseEvent(pEvent);
}

int QCustomSlider::ValueForPress(const QPoint& pos) const
{
    const int nMin = minimum();
    const int nMax = maximum();
    const double dSpan = static_cast<double>(nMax) - nMin;
    if (width() < height())
    {
        const double r = height() > 0 ? static_cast<double>(pos.y()) / height() : 0.0;
        const double a = (nMax - dSpan * r) / 100.0;
        if (std::fabs(a - nMax / 100.0) < 1)
            return nMax;
        if (std::fabs(a - nMin / 100.0) < 1)
            return nMin;
        const long long llValue = static_cast<long long>(RoundToTick(a)) * 100;
        return static_cast<int>(std::clamp<long long>(llValue, nMin, nMax));
    }
    const double r = width() > 0 ? static_cast<double>(pos.x()) / width() : 0.0;
    const long long llValue = static_cast<long long>(nMin + dSpan * r);
    return static_cast<int>(std::clamp<long long>(llValue, nMin, nMax));
}

void QCustomSlider::mousePressEvent(QMouseEvent* pEvent)
{
    QSlider::mousePressEvent(pEvent);
    setValue(ValueForPress(pEvent->pos()));
}

void QCustomSlider::paintEvent(QPaintEvent* pEvent)
{
    QSlider::paintEvent(pEvent);
    // The slider style asks for a 1-pixel dotted white frame while the slider
    // has the focus; Qt's style-sheet painter leaves dotted 1-pixel borders out,
    // so without this the keyboard focus on a fader would not show at all.
    if (!hasFocus())
        return;
    QPainter painter(this);
    QPen pen(FgPalette::kWhite, 1, Qt::DotLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void QCustomSlider::focusInEvent(QFocusEvent* pEvent)
{
    if (!m_focusItem.page)
        return;
    m_focusItem.page->SyncFocusItem(&m_focusItem);
    QSlider::focusInEvent(pEvent);
    update();
}
