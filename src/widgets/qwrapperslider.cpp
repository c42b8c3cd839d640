#include "widgets/qwrapperslider.h"

#include "widgets/fgpalette.h"
#include "widgets/qcustomslider.h"
#include "widgets/qscaleline.h"
#include "widgets/stylesheetbuilder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

QWrapperSlider::QWrapperSlider(int nScaleBottom, int nScaleTop, Qt::Orientation orientation, QWidget* pParent)
    : QWidget(pParent)
{
    m_pSlider = new QCustomSlider(orientation);
    SetSliderStyle(m_pSlider, orientation);
    if (orientation == Qt::Vertical)
        m_pSlider->setFixedWidth(24);
    m_pScaleLine = new QScaleLine(m_pSlider, nScaleTop, nScaleBottom);
    m_pScaleLine->setFixedWidth(20);
    m_pScaleLine->setFocusPolicy(Qt::NoFocus);
    m_pValueLabel = new QLabel(this);
    m_pValueLabel->setStyleSheet(SliderValueStyleText());
    m_pValueLabel->setAlignment(Qt::AlignCenter);
    m_pValueLabel->setFixedSize(68, 24);
    Forward();

    auto* pRow = new QHBoxLayout;
    pRow->setSpacing(4);
    pRow->setContentsMargins(0, 0, 0, 8);
    pRow->addStretch(1);
    pRow->addWidget(m_pSlider);
    pRow->addWidget(m_pScaleLine);
    pRow->addStretch(1);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 10, 0, 4);
    pLayout->addLayout(pRow);
    pLayout->addWidget(m_pValueLabel, 0, Qt::AlignHCenter);
}

QWrapperSlider::QWrapperSlider(Qt::Orientation orientation) : QWidget(nullptr)
{
    m_pSlider = new QCustomSlider(orientation, this);
    SetSliderStyle(m_pSlider, orientation);
    Forward();
    if (orientation == Qt::Horizontal)
    {
        m_pSlider->setFixedHeight(FgSizes::kControlHeight);
        auto* pLayout = new QVBoxLayout(this);
        pLayout->setContentsMargins(10, 0, 10, 0);
        pLayout->addStretch(0);
        pLayout->addWidget(m_pSlider);
        pLayout->addStretch(0);
    }
    else
    {
        auto* pLayout = new QHBoxLayout(this);
        pLayout->setContentsMargins(0, 10, 0, 10);
        pLayout->addWidget(m_pSlider);
    }
}

void QWrapperSlider::Forward()
{
    connect(m_pSlider, &QSlider::valueChanged, this, &QWrapperSlider::valueChanged);
    connect(m_pSlider, &QSlider::sliderPressed, this, &QWrapperSlider::sliderPressed);
    connect(m_pSlider, &QSlider::sliderMoved, this, &QWrapperSlider::sliderMoved);
    connect(m_pSlider, &QSlider::sliderReleased, this, &QWrapperSlider::sliderReleased);
}

void QWrapperSlider::SetValue(int nValue)
{
    m_pSlider->setValue(nValue);
    if (m_pValueLabel)
        m_pValueLabel->setText(QString::number(nValue / 100.0, 'f', 2));
}

void QWrapperSlider::SetValueText(const QString& strText)
{
    if (m_pValueLabel)
        m_pValueLabel->setText(strText);
}

void QWrapperSlider::SetRange(int nMin, int nMax)
{
    m_pSlider->setRange(nMin, nMax);
}

void QWrapperSlider::SetPageStep(int nStep)
{
    m_pSlider->setPageStep(nStep);
}

int QWrapperSlider::GetValue() const
{
    return m_pSlider->value();
}

int QWrapperSlider::GetMinimum() const
{
    return m_pSlider->minimum();
}

int QWrapperSlider::GetMaximum() const
{
    return m_pSlider->maximum();
}

void QWrapperSlider::paintEvent(QPaintEvent*)
{
    if (!m_pScaleLine)
        return;
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(FgPalette::kPanelRaised);
    painter.drawRoundedRect(QRect(0, 0, w, h), 4, 4);
    painter.setPen(FgPalette::kControlDisabledBack);
    painter.setBrush(FgPalette::kControlDisabledBack);
    painter.drawRoundedRect(QRect(1, h - 27, w - 2, 26), 4, 4);
    painter.setPen(FgPalette::kSliderShadow);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRect(1, 1, w - 2, h - 2), 4, 4);
    painter.setPen(FgPalette::kSliderLight);
    painter.drawArc(QRect(w - 9, h - 9, 8, 8), 0, -90 * 16);
    painter.drawLine(w - 1, 4, w - 1, h - 5);
    painter.drawLine(4, h - 1, w - 5, h - 1);
}
