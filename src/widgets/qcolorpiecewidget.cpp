#include "widgets/qcolorpiecewidget.h"

#include "widgets/fgpalette.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

QColorPieceWidget::QColorPieceWidget(const QString& strTitle, QLayout* pContent, QWidget* pParent)
    : QWidget(pParent), m_pTitleLabel(new QLabel(strTitle, this))
{
    setStyleSheet(QStringLiteral("QWidget{outline: none;}"));
    m_pTitleLabel->setFixedHeight(32);
    m_pTitleLabel->setAlignment(Qt::AlignVCenter);
    m_pTitleLabel->setStyleSheet(TitleStyleText(FgPalette::kTextBright));

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pTitleLabel);
    pLayout->addSpacing(4);
    if (pContent)
        pLayout->addLayout(pContent, 0);
    pLayout->addStretch(1);
}

QString QColorPieceWidget::TitleStyleText(const QColor& colour)
{
    return QStringLiteral("QLabel{\t\tfont: bold 12px Arial;\t\tcolor: ") + colour.name() +
           QStringLiteral(";\t\tpadding-left: 10px;\t\t}");
}

void QColorPieceWidget::SetTitleColor(QColor colour, bool bUseDefault)
{
    m_pTitleLabel->setStyleSheet(TitleStyleText(bUseDefault ? FgPalette::kTextBright : colour));
}

void QColorPieceWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(FgPalette::kSwatchFrame, 1));
    painter.setBrush(FgPalette::kPanel);
    painter.drawRoundedRect(QRect(0, 0, width() - 1, height() - 1), 0, 0);
    painter.setPen(QPen(FgPalette::kSwatchInner, 1));
    painter.drawLine(1, 34, width() - 2, 34);
}
