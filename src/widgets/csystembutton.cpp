#include "widgets/csystembutton.h"

#include <QMouseEvent>
#include <QStyle>

CSystemButton::CSystemButton(QWidget* pParent) : QPushButton(pParent)
{
    SetHover(false);
}

void CSystemButton::SetHover(bool bHover)
{
    setProperty("hover", bHover);
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void CSystemButton::enterEvent(QEvent* pEvent)
{
    SetHover(true);
    QPushButton::enterEvent(pEvent);
}

void CSystemButton::leaveEvent(QEvent* pEvent)
{
    SetHover(false);
    QPushButton::leaveEvent(pEvent);
}

void CSystemButton::mousePressEvent(QMouseEvent* pEvent)
{
    m_bPressed = true;
    QPushButton::mousePressEvent(pEvent);
}

void CSystemButton::mouseReleaseEvent(QMouseEvent* pEvent)
{
    // The window under the button usually goes away or moves: drop the hover
    // picture so it does not stick when the button shows again.
    if (m_bPressed)
        SetHover(false);
    m_bPressed = false;
    QPushButton::mouseReleaseEvent(pEvent);
}
