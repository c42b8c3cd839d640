#include "widgets/qcellwidget.h"

#include "widgets/fgpalette.h"
#include "widgets/sharedlook.h"
#include "widgets/stylesheetbuilder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

QCellWidget::QCellWidget(bool bDefaultKind, bool bFlag2, int nHeight, QWidget* pParent)
    : QWidget(pParent), m_bDefaultKind(bDefaultKind), m_bFlag2(bFlag2)
{
    setFixedHeight(nHeight);
    // Both looks from the application's sheet: a table places each cell in its viewport,
    // which works a sheet of the cell's own out again for the cell and its label.
    sharedlook::ApplyLook(this, QStringLiteral("cellwidget"), CellStyleText());
    m_pLabel = new QLabel;
    // Cell texts are values from the device: never interpreted as markup.
    m_pLabel->setTextFormat(Qt::PlainText);
    m_pLabel->setFixedHeight(30);
    sharedlook::ApplyLook(m_pLabel, QStringLiteral("celllabel"), CellWidgetLabelStyleText());
    m_pButton = new QPushButton(this);
    m_pButton->setFocusPolicy(Qt::NoFocus);
    m_pButton->setFixedSize(FgSizes::kCellButton);
    sharedlook::ApplyLook(
        m_pButton, bDefaultKind ? QStringLiteral("cellbutton-default") : QStringLiteral("cellbutton-common"),
        ButtonStyleText(bDefaultKind));
    if (bDefaultKind)
    {
        m_pButton->setCheckable(true);
        m_pButton->setChecked(false);
        connect(m_pButton, &QPushButton::clicked, this, &QCellWidget::toggled);
    }
    else
    {
        connect(m_pButton, &QPushButton::clicked, this, &QCellWidget::removed);
    }
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addSpacing(10);
    pLayout->addWidget(m_pLabel, 1, Qt::AlignLeft);
    pLayout->addWidget(m_pButton);
    pLayout->addSpacing(10);
}

QString QCellWidget::CellStyleText()
{
    return QStringLiteral("QWidget{background: transparent}");
}

QString QCellWidget::ButtonStyleText(bool bDefaultKind)
{
    if (bDefaultKind)
        return QStringLiteral(
            "QPushButton{\t\t\tborder: none;\t\t\tborder-image: url(:/Widget/default_off);\t\t}"
            "QPushButton::checked{\t\t\tborder-image: url(:/Widget/default_on);\t\t}"
            "QPushButton::menu-indicator{\t\t\timage:None;\t\t}");
    return QStringLiteral("QPushButton{\t\t\tborder: none;\t\t\tborder-image: url(:/Widget/common_off);\t\t}"
                          "QPushButton::disabled{\t\t\tborder-image: url(:/Widget/common_on);\t\t}"
                          "QPushButton::menu-indicator{\t\t\timage:None;\t\t}");
}

void QCellWidget::SetValue(const QString& strText, bool bChecked, bool bEnabled)
{
    m_pLabel->setText(strText);
    m_pButton->show();
    if (m_bDefaultKind)
        m_pButton->setChecked(bChecked);
    else
        m_pButton->setEnabled(bEnabled);
    m_bValid = true;
    update();
}

void QCellWidget::Clear()
{
    m_pLabel->clear();
    m_pButton->hide();
    if (m_bDefaultKind)
        m_pButton->setChecked(false);
    else
        m_pButton->setEnabled(false);
    m_bValid = false;
    update();
}

void QCellWidget::SetChecked(bool bChecked)
{
    // Hidden means cleared; a cell on a page not shown yet still counts as shown.
    if (!m_pButton->isHidden())
        m_pButton->setChecked(bChecked);
}

void QCellWidget::SetFlag2(bool bFlag2)
{
    m_bFlag2 = bFlag2;
    update();
}

bool QCellWidget::IsButtonEnabled() const
{
    return m_pButton->isEnabled();
}

QString QCellWidget::GetText() const
{
    return m_pLabel->text();
}

void QCellWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(FgPalette::kCellLine, 2));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}
