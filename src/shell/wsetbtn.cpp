#include "shell/wsetbtn.h"

#include "widgets/focusstate.h"

#include <QStyle>
#include <QVariant>

WSetBtn::WSetBtn(const QString& strText, QWidget* pParent) : QPushButton(strText, pParent)
{
    setObjectName(QStringLiteral("btn_settings"));
    setFixedSize(150, 32);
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
