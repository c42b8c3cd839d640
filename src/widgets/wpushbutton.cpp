/*
 * Links a push button to its page's focus ring and gives the arrow keys their meaning. Gaining the
 * focus refreshes the style and reports to the page through SyncFocusItem, so the ring's current
 * node is up to date when keyPressEvent asks for it. Tab buttons then walk to a neighbouring tab
 * button, while other buttons move within a group whose ends wrap round.
 */
#include "widgets/wpushbutton.h"

#include "widgets/focusstate.h"
#include "widgets/wpagebase.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

namespace
{
bool IsArrowKey(int nKey)
{
    return nKey == Qt::Key_Left || nKey == Qt::Key_Up || nKey == Qt::Key_Right || nKey == Qt::Key_Down;
}
bool IsBackKey(int nKey)
{
    return nKey == Qt::Key_Left || nKey == Qt::Key_Up;
}
} // namespace

WPushButton::WPushButton(const QString& strText, QWidget* pParent) : QPushButton(strText, pParent)
{
    ZeroFocusItem(&m_focusItem);
}

WPushButton::WPushButton(QWidget* pParent) : QPushButton(pParent)
{
    ZeroFocusItem(&m_focusItem);
}

void WPushButton::SetFocusItem(const FocusItem* pItem)
{
    if (pItem)
        m_focusItem = *pItem;
}

void WPushButton::focusInEvent(QFocusEvent* pEvent)
{
    if (objectName() == QLatin1String("btn_dialog") && autoDefault())
        setDefault(true);
    setProperty("mouse", !FocusState::IsKeyboardFocus());
    // Style sheet rules that depend on a property are not evaluated again when it changes, so the
    // button has to be unpolished and polished.
    style()->unpolish(this);
    style()->polish(this);
    update();
    if (m_focusItem.page)
    {
        m_focusItem.page->SyncFocusItem(&m_focusItem);
        QPushButton::focusInEvent(pEvent);
        update();
    }
}

void WPushButton::focusOutEvent(QFocusEvent* pEvent)
{
    if (objectName() == QLatin1String("btn_dialog") && autoDefault())
        setDefault(false);
    QPushButton::focusOutEvent(pEvent);
    update();
}

void WPushButton::mousePressEvent(QMouseEvent* pEvent)
{
    // A right click also selects a sub-tab.
    if (pEvent->button() == Qt::RightButton && objectName().contains(QLatin1String("btn_tab")))
    {
        // Only the signal is sent: the base class does not react to a right click, and the button
        // is never drawn as held down.
        emit pressed();
        return;
    }
    QPushButton::mousePressEvent(pEvent);
}

void WPushButton::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    if (!IsArrowKey(nKey))
    {
        QPushButton::keyPressEvent(pEvent);
        return;
    }
    WPageBase* pPage = m_focusItem.page;
    FocusItem* q = pPage ? pPage->GetCurrentFocusItem() : nullptr;
    if (m_focusItem.type == FOCUS_TYPE_NONE || !pPage || !q)
        return;

    if (m_bTabButton)
    {
        if (q->type == FOCUS_TYPE_ONLY_TAB)
            return;
        FocusItem* pTarget = nullptr;
        const int nBound = pPage->GetFocusItemCount();
        if (IsBackKey(nKey))
        {
            // Tab buttons do not wrap: the first ignores Left and Up, the last ignores Right and
            // Down.
            if (q->type == FOCUS_TYPE_FIRST)
                return;
            pTarget = q->prev;
            // Controls of the tab's page lie between two tab buttons in the ring and are skipped.
            for (int i = 0; pTarget->inSubPage && i < nBound; ++i)
                pTarget = pTarget->prev;
        }
        else
        {
            if (q->type == FOCUS_TYPE_LAST)
                return;
            pTarget = q->next;
            for (int i = 0; pTarget->inSubPage && i < nBound; ++i)
                pTarget = pTarget->next;
        }
        if (auto* pButton = qobject_cast<QPushButton*>(pTarget->widget))
        {
            emit pButton->pressed();
            pButton->setFocus(Qt::OtherFocusReason);
            if (pTarget->page)
                pTarget->page->SetCurrentFocusItem(pTarget);
        }
        return;
    }

    FocusItem* r = nullptr;
    FocusItem* s = nullptr;
    FindGroupEnds(q, r, s);
    // Equal ends leave no other button to go to, so the key is dropped.
    if (r == s)
        return;
    // In a group A, B, C, Left on A goes to C and Right on C goes to A. Moves in between are left
    // to QPushButton.
    if (IsBackKey(nKey) && q == r)
        pPage->SetCurrentFocusItem(s);
    else if (!IsBackKey(nKey) && q == s)
        pPage->SetCurrentFocusItem(r);
    else
        QPushButton::keyPressEvent(pEvent);
}
