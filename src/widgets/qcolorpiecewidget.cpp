#include "widgets/qcolorpiecewidget.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

QColorPieceWidget::QColorPieceWidget(const QString& strTitle, QLayout* pContent, QWidget* pParent)
    : QWidget(pParent), m_pTitleLabel(new QLabel(strTitle, this))
{
    setStyleSheet(QStringLiteral("QWidget{outline: none;}"));
    m_pTitleLabel->setFixedHeight(32);
    m_pTitleLabel->setAlignment(Qt::AlignVCenter);
    m_pTitleLabel->setStyleSheet(TitleStyleText(QColor(236, 236, 236)));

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
    m_pTitleLabel->setStyleSheet(TitleStyleText(bUseDefault ? QColor(236, 236, 236) : colour));
}

void QColorPieceWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor("#474747"), 1));
    painter.setBrush(QColor("#2B2B2B"));
    painter.drawRoundedRect(QRect(0, 0, width() - 1, height() - 1), 0, 0);
    painter.setPen(QPen(QColor("#535456"), 1));
    painter.drawLine(1, 34, width() - 2, 34);
}
