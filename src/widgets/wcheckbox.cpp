/*
 * Reports a check box's gain of focus to its page and makes the arrow keys wrap round at the ends
 * of its focus group.
 */
#include "widgets/wcheckbox.h"

#include "widgets/wpagebase.h"

#include <QKeyEvent>

WCheckBox::WCheckBox(QWidget* pParent) : QCheckBox(pParent)
{
    ZeroFocusItem(&m_focusItem);
}

void WCheckBox::SetFocusItem(const FocusItem* pItem)
{
    if (pItem)
        m_focusItem = *pItem;
}

void WCheckBox::focusInEvent(QFocusEvent* pEvent)
{
    if (!m_focusItem.page)
        return;
    m_focusItem.page->SyncFocusItem(&m_focusItem);
    QCheckBox::focusInEvent(pEvent);
    update();
}

void WCheckBox::keyPressEvent(QKeyEvent* pEvent)
{
    WPageBase* pPage = m_focusItem.page;
    FocusItem* q = pPage ? pPage->GetCurrentFocusItem() : nullptr;
    // With no type, page or current item there is no group to wrap in, so Qt handles the key.
    if (m_focusItem.type == FOCUS_TYPE_NONE || !q)
    {
        QCheckBox::keyPressEvent(pEvent);
        return;
    }
    FocusItem* r = nullptr;
    FocusItem* s = nullptr;
    FindGroupEnds(q, r, s);
    const int nKey = pEvent->key();
    const bool bBack = nKey == Qt::Key_Left || nKey == Qt::Key_Up;
    const bool bForward = nKey == Qt::Key_Right || nKey == Qt::Key_Down;
    // Back from r lands on s, forward from s on r; elsewhere, or when both are one item, Qt gets
    // the key.
    if (r != s && bBack && q == r)
        pPage->SetCurrentFocusItem(s);
    else if (r != s && bForward && q == s)
        pPage->SetCurrentFocusItem(r);
    else
        QCheckBox::keyPressEvent(pEvent);
}
