/*
 * Stacks a 76-pixel-wide label on a bar of the same width that counts in percent. The owner sets
 * text and value separately; neither changes the other.
 */
#include "update/wprogressbar.h"

#include "widgets/fgpalette.h"
#include "widgets/stylesheetbuilder.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

WProgressBar::WProgressBar(QWidget* pParent) : QWidget(pParent)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLabel = new QLabel(this);
    m_pLabel->setFixedSize(76, 24);
    m_pLabel->setAlignment(Qt::AlignCenter);
    SetLabelStyle(m_pLabel, FgPalette::kTextSoft, FgPalette::kPanelRaised, 0, FgPalette::kEdge, 0, 0);
    m_pBar = new QProgressBar(this);
    m_pBar->setFixedSize(76, 4);
    m_pBar->setTextVisible(false);
    m_pBar->setRange(0, 100);
    m_pBar->setValue(0);
    SetProgressBarStyle(m_pBar, 0);
    pLayout->addWidget(m_pLabel, 0, Qt::AlignHCenter);
    pLayout->addWidget(m_pBar, 0, Qt::AlignHCenter);
}

void WProgressBar::SetText(const QString& strText, const QColor& colour)
{
    m_pLabel->setText(strText);
    // The colour is part of the style, so the whole style is set again, which also replaces the
    // background given in the constructor.
    SetLabelStyle(m_pLabel, colour, FgPalette::kDialog, 0, FgPalette::kEdge, 0, 0);
}

void WProgressBar::SetValue(int nValue)
{
    m_pBar->setValue(nValue);
    // Paints at once instead of waiting for the event loop. QProgressBar ignores values outside 0
    // to 100, so the bar then keeps its last value.
    m_pBar->repaint();
}
