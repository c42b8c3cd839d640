#include "shell/customactionwidget.h"

#include "widgets/fgpalette.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

CustomActionWidget::CustomActionWidget(const QString& strText, QWidget* pParent, const QString& strIconPath)
    : QWidget(pParent)
{
    setFixedHeight(32);
    setAutoFillBackground(true);
    m_pCheckLabel = new QLabel(this);
    m_pCheckLabel->setFixedSize(12, 10);
    m_pTextLabel = new QLabel(strText, this);
    m_pTextLabel->setTextFormat(Qt::PlainText);
    m_pIconLabel = new QLabel(this);
    m_pIconLabel->setPixmap(strIconPath.isEmpty() ? QPixmap() : QPixmap(strIconPath));
    m_pIconLabel->hide();

    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 4, 0, 4);
    pLayout->setSpacing(0);
    pLayout->addSpacing(10);
    pLayout->addWidget(m_pCheckLabel);
    pLayout->addSpacing(8);
    pLayout->addWidget(m_pTextLabel, 1);
    pLayout->addWidget(m_pIconLabel);
    UpdateCheckMark();
    SetBackground(FgPalette::kDialog);
}

QString CustomActionWidget::GetText() const
{
    return m_pTextLabel->text();
}

void CustomActionWidget::UpdateCheckMark()
{
    QColor colour = FgPalette::kTextMenuRow;
    if (m_bCheckable && m_bChecked)
    {
        m_pCheckLabel->setPixmap(QPixmap(QStringLiteral(":/app_upgrade/check")));
        colour = FgPalette::kAccent;
    }
    else
    {
        m_pCheckLabel->setPixmap(QPixmap());
    }
    m_pTextLabel->setStyleSheet(QStringLiteral("color: ") + colour.name() + QStringLiteral(";"));
    if (m_pAction)
    {
        m_pAction->setCheckable(m_bCheckable);
        m_pAction->setChecked(m_bCheckable && m_bChecked);
    }
}

void CustomActionWidget::SetAction(QAction* pAction)
{
    m_pAction = pAction;
    if (!m_pAction)
        return;
    // The row shows its text as written; in an action's text '&' marks a shortcut.
    QString strText = GetText();
    strText.replace(QLatin1Char('&'), QStringLiteral("&&"));
    m_pAction->setText(strText);
    UpdateCheckMark();
}

void CustomActionWidget::SetBackground(const QColor& colour)
{
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, colour);
    setPalette(pal);
}

void CustomActionWidget::enterEvent(QEvent* pEvent)
{
    SetBackground(FgPalette::kMenuRowHover);
    QWidget::enterEvent(pEvent);
}

void CustomActionWidget::leaveEvent(QEvent* pEvent)
{
    SetBackground(FgPalette::kDialog);
    QWidget::leaveEvent(pEvent);
}
