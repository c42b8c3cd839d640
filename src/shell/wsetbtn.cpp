#include "shell/wsetbtn.h"

#include "shell/settingsbar.h"
#include "widgets/csystembutton.h"
#include "widgets/focusstate.h"
#include "widgets/qwrappermsgbox.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"

#include <QKeyEvent>
#include <QStyle>

WSetBtn::WSetBtn(const QString& strText, SettingsBar* pOwner) : QPushButton(strText, pOwner), m_pOwner(pOwner)
{
    setObjectName(QStringLiteral("btn_settings"));
    setFixedSize(150, 32);
}

void WSetBtn::SetButtonEnabled(bool bEnable)
{
    if (!bEnable && hasFocus() && m_pOwner && m_pOwner->GetFirstEnabledButton() == this)
    {
        if (QWidget* pForward = m_pOwner->GetForwardTarget())
            pForward->setFocus(Qt::OtherFocusReason);
    }
    setEnabled(bEnable);
}

void WSetBtn::keyPressEvent(QKeyEvent* pEvent)
{
    if (m_pOwner)
    {
        QPushButton* pFirst = m_pOwner->GetFirstEnabledButton();
        const int nKey = pEvent->key();
        if ((nKey == Qt::Key_Left || nKey == Qt::Key_Up) && this == m_pOwner->GetReportButton() && pFirst)
        {
            pFirst->setFocus(Qt::OtherFocusReason);
            return;
        }
        if ((nKey == Qt::Key_Right || nKey == Qt::Key_Down) && this == pFirst)
        {
            m_pOwner->GetReportButton()->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    QPushButton::keyPressEvent(pEvent);
}

void WSetBtn::focusInEvent(QFocusEvent* pEvent)
{
    setProperty("mouse", !FocusState::IsKeyboardFocus());
    style()->unpolish(this);
    style()->polish(this);
    update();
    QPushButton::focusInEvent(pEvent);
    update();
}
