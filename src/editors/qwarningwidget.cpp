/*
 * Shows a pixel clock beside its limit and reports whether it is within it; the limit is fixed at
 * construction, while SetPixelClock may be called repeatedly.
 */
#include "editors/qwarningwidget.h"

#include "widgets/stylesheetbuilder.h"

#include <QHBoxLayout>
#include <QLabel>

QWarningWidget::QWarningWidget(double dClock, double dMaxClock, QWidget* pParent)
    : QWidget(pParent), m_dClock(dClock), m_dMaxClock(dMaxClock)
{
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pIcon = new QLabel(this);
    m_pIcon->setFixedSize(13, 13);
    m_pIcon->setStyleSheet(QStringLiteral("background:transparent;border-image:url(:/Widget/msg_warning);"));
    m_pText = new QLabel(this);
    m_pText->setStyleSheet(PlainCaptionStyleText());
    pLayout->addWidget(m_pIcon);
    pLayout->addSpacing(8);
    pLayout->addWidget(m_pText);
    pLayout->addStretch();
    // Has to come last, since it writes to both labels made above.
    SetPixelClock(dClock);
}

bool QWarningWidget::SetPixelClock(double dClock)
{
    m_dClock = dClock;
    m_pText->setText(tr("Current Pixel Clock: %1 MHz (%2 MHz at most).")
                         .arg(QString::number(dClock, 'f', 2), QString::number(m_dMaxClock, 'g')));
    // A clock equal to the limit still passes: 300 against 300 shows no icon.
    const bool bOk = dClock <= m_dMaxClock;
    m_pIcon->setVisible(!bOk);
    return bOk;
}
