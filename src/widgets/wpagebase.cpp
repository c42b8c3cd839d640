/*
 * Keeps a page's focus order as a circular list and moves the keyboard focus along it.
 * AddFocusItem and InsertFocusItem copy items into nodes owned by m_nodes and link them by prev
 * and next, with m_pFirst and m_pLast marking the seam. FocusNext and FocusPrevious use m_pCurrent
 * as a moving cursor, restore it when nothing can take the focus, and finish through FocusNode.
 * Tab containers lie flat in the ring, each tab button followed by the controls of its page, so
 * the IntoContainer helpers translate the stack's current index into a number of steps.
 */
#include "widgets/wpagebase.h"

#include "widgets/qcellwidget.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/qwrapperstack.h"

#include <QLabel>
#include <QWidget>

WPageBase::~WPageBase() = default;

QString WPageBase::GetReportHtml()
{
    return QString();
}

void WPageBase::AddFocusItem(const FocusItem* pItem)
{
    if (!pItem)
        return;
    // Each node has its own heap block, so the prev, next and m_pCurrent pointers stay valid when
    // the vector grows.
    m_nodes.push_back(std::make_unique<FocusItem>(*pItem));
    FocusItem* pNode = m_nodes.back().get();
    if (!m_pFirst)
    {
        m_pFirst = m_pLast = m_pCurrent = pNode;
        // A lone node points to itself both ways, so walks never meet a null link.
        pNode->prev = pNode->next = pNode;
        return;
    }
    pNode->prev = m_pLast;
    pNode->next = m_pFirst;
    m_pLast->next = pNode;
    m_pFirst->prev = pNode;
    m_pLast = pNode;
}

FocusItem* WPageBase::InsertFocusItem(FocusItem* pAfter, const FocusItem* pItem)
{
    if (!pItem)
        return nullptr;
    // Inserting after the last node must go through AddFocusItem, because that is where m_pLast
    // moves along; the linking below leaves both ends as they are.
    if (!pAfter || pAfter == m_pLast)
    {
        AddFocusItem(pItem);
        return m_pLast;
    }
    m_nodes.push_back(std::make_unique<FocusItem>(*pItem));
    FocusItem* pNode = m_nodes.back().get();
    pNode->prev = pAfter;
    pNode->next = pAfter->next;
    pAfter->next->prev = pNode;
    pAfter->next = pNode;
    return pNode;
}

void WPageBase::ClearFocusItems()
{
    while (!m_nodes.empty())
        m_nodes.pop_back();
    m_pFirst = m_pLast = m_pCurrent = nullptr;
}

FocusItem* WPageBase::GetCurrentFocusItem()
{
    return m_pCurrent;
}

void WPageBase::SetCurrentFocusItem(FocusItem* pNode)
{
    if (!IsFocusable(pNode))
        return;
    pNode->widget->setFocus(Qt::TabFocusReason);
    // Set after setFocus, which can run the control's focusInEvent and through it SyncFocusItem.
    // That one picks the first node with a matching widget, so the assignment here makes the
    // requested node win.
    m_pCurrent = pNode;
}

// Lets a control that got the focus by itself, by a click for example, pull the ring's position
// along. The match is by widget, because pItem is the control's own copy and not a node of the
// ring.
void WPageBase::SyncFocusItem(const FocusItem* pItem)
{
    if (!pItem || !pItem->widget || !pItem->widget->isEnabled() || !pItem->widget->isVisible())
        return;
    if (!m_pFirst || (m_pCurrent && m_pCurrent->widget == pItem->widget))
        return;
    for (FocusItem* n = m_pFirst; n != m_pLast; n = n->next)
    {
        if (n->widget == pItem->widget)
        {
            m_pCurrent = n;
            return;
        }
    }
    // The loop stops before m_pLast, so the last node needs its own test.
    if (m_pLast->widget == pItem->widget)
        m_pCurrent = m_pLast;
}

FocusItem* WPageBase::GetFirstFocusItem()
{
    return m_pFirst;
}

FocusItem* WPageBase::GetLastFocusItem()
{
    return m_pLast;
}

bool WPageBase::IsMultiTab(const FocusItem* pNode)
{
    return pNode && pNode->kind == FOCUS_KIND_TAB && pNode->type != FOCUS_TYPE_ONLY_TAB;
}

// Takes one step, then skips the controls lying on container pages, which lands on the next tab
// button while the container lasts. The count bound ends the walk if every node is marked
// inSubPage.
FocusItem* WPageBase::TabStepForward(FocusItem* pNode) const
{
    FocusItem* n = pNode->next;
    for (int i = 0; n->inSubPage && i < GetFocusItemCount(); ++i)
        n = n->next;
    return n;
}

FocusItem* WPageBase::TabStepBack(FocusItem* pNode) const
{
    FocusItem* n = pNode->prev;
    for (int i = 0; n->inSubPage && i < GetFocusItemCount(); ++i)
        n = n->prev;
    return n;
}

FocusItem* WPageBase::IntoContainerForward(FocusItem* pNode)
{
    if (!IsMultiTab(pNode) || !pNode->stack)
        return pNode;
    // Starting at the first tab button, an index of 2 means two tab steps, which end at the third
    // button, the one of the shown page.
    const int c = pNode->stack->GetCurrentIndex();
    FocusItem* n = pNode;
    for (int i = 0; i < c; ++i)
        n = TabStepForward(n);
    // Reached from a later tab button of the same container (its shown page had
    // nothing to enter), the steps can run past the container onto a control
    // that cannot take the focus: the tab button reached stays the result then.
    return IsFocusable(n) ? n : pNode;
}

// Enters a container from behind, with pNode as its last tab button, and looks for the last usable
// control of the shown page.
FocusItem* WPageBase::IntoContainerBackward(FocusItem* pNode)
{
    if (!IsMultiTab(pNode) || !pNode->stack)
        return pNode;
    const int c = pNode->stack->GetCurrentIndex();
    const int m = pNode->stack->GetCount() - 1;
    if (c >= m)
        return pNode;
    FocusItem* n = pNode;
    // With four pages and page 1 shown, m is 3 and c is 1: one step leads from button 3 to button
    // 2, and the node before button 2 is the tail of page 1.
    for (int i = 0; i < m - c - 1; ++i)
        n = TabStepBack(n);
    n = n->prev;
    for (int i = 0; !IsFocusable(n) && i < GetFocusItemCount(); ++i)
        n = n->prev;
    return IsFocusable(n) ? n : pNode;
}

FocusItem* WPageBase::FindFirstFocusable()
{
    if (!m_pFirst)
        return nullptr;
    FocusItem* n = m_pFirst;
    while (!IsFocusable(n) && n != m_pLast)
        n = n->next;
    if (!IsFocusable(n))
        return nullptr;
    return IntoContainerForward(n);
}

FocusItem* WPageBase::FindLastFocusable()
{
    if (!m_pLast)
        return nullptr;
    FocusItem* n = m_pLast;
    while (!IsFocusable(n) && n != m_pFirst)
        n = n->prev;
    if (!IsFocusable(n))
        return nullptr;
    return IntoContainerBackward(n);
}

void WPageBase::FocusNode(FocusItem* pNode)
{
    pNode->widget->setFocus(Qt::OtherFocusReason);
    m_pCurrent = pNode;
    OnItemFocused(pNode);
}

bool WPageBase::FocusFirst()
{
    FocusItem* n = FindFirstFocusable();
    if (!n)
        return false;
    FocusNode(n);
    return true;
}

bool WPageBase::FocusLast()
{
    FocusItem* n = FindLastFocusable();
    if (!n)
        return false;
    FocusNode(n);
    return true;
}

// Moves at least once and at most once round the ring, so a sole operable control ends up on
// itself and counts as found. On failure the caller has to put m_pCurrent back.
bool WPageBase::StepForwardToFocusable()
{
    for (int i = 0; i < GetFocusItemCount(); ++i)
    {
        MoveToNext();
        if (IsFocusable(m_pCurrent))
            return true;
    }
    return false;
}

bool WPageBase::StepBackToFocusable()
{
    for (int i = 0; i < GetFocusItemCount(); ++i)
    {
        MoveToPrevious();
        if (IsFocusable(m_pCurrent))
            return true;
    }
    return false;
}

bool WPageBase::FocusNext()
{
    FocusItem* p = m_pCurrent;
    if (!p || !m_pFirst)
        return false;
    if (!StepForwardToFocusable())
    {
        m_pCurrent = p;
        return false;
    }
    FocusItem* q = m_pCurrent;
    if (!p->inSubPage)
    {
        FocusNode(IntoContainerForward(q));
        return true;
    }

    // p lies on a container page: find the tab button whose page holds it.
    FocusItem* owner = p->prev;
    for (int i = 0; owner->inSubPage && i < GetFocusItemCount(); ++i)
        owner = owner->prev;

    // The next control on a page or an ordinary control is taken as it is. Only a tab button needs
    // the question whether it belongs to the container being left.
    if (q->inSubPage || q->kind != FOCUS_KIND_TAB)
    {
        FocusNode(q);
    }
    else if (owner->type == FOCUS_TYPE_LAST || owner->type == FOCUS_TYPE_ONLY_TAB)
    {
        FocusNode(q->type == FOCUS_TYPE_ONLY_TAB ? q : IntoContainerForward(q));
    }
    else
    {
        // The following tab buttons of the same container come next: skip past
        // its last button.
        for (int i = 0; i < GetFocusItemCount() &&
                        !(m_pCurrent->type == FOCUS_TYPE_LAST && m_pCurrent->kind == FOCUS_KIND_TAB);
             ++i)
            MoveToNext();
        if (!StepForwardToFocusable())
        {
            m_pCurrent = p;
            return false;
        }
        FocusNode(IntoContainerForward(m_pCurrent));
    }
    return true;
}

bool WPageBase::FocusPrevious()
{
    FocusItem* p = m_pCurrent;
    if (!p || !m_pFirst)
        return false;
    if (IsMultiTab(p))
    {
        // Going back from any tab button leaves the whole container: the cursor first moves to its
        // first button, and the step after the loop passes in front of it.
        for (int i = 0; i < GetFocusItemCount() &&
                        !(m_pCurrent->kind == FOCUS_KIND_TAB && m_pCurrent->type == FOCUS_TYPE_FIRST);
             ++i)
            MoveToPrevious();
    }
    MoveToPrevious();
    if (!IsFocusable(m_pCurrent) && !StepBackToFocusable())
    {
        m_pCurrent = p;
        return false;
    }
    FocusItem* r = m_pCurrent;
    // Coming from a page control, the tab button found is taken directly. Only an arrival from
    // outside the container has to be led to the tail of the shown page.
    if (IsMultiTab(r) && !p->inSubPage && r->stack && r->stack->GetCurrentIndex() < r->stack->GetCount() - 1)
        FocusNode(IntoContainerBackward(r));
    else
        FocusNode(r);
    return true;
}

void WPageBase::MoveToNext()
{
    if (m_pCurrent)
        m_pCurrent = m_pCurrent->next;
}

void WPageBase::MoveToPrevious()
{
    if (m_pCurrent)
        m_pCurrent = m_pCurrent->prev;
}

bool WPageBase::IsFocusable(FocusItem* pNode)
{
    if (!pNode || !pNode->widget || !pNode->widget->isEnabled() || !pNode->widget->isVisible())
        return false;
    if (auto* pTable = qobject_cast<QTableWidgetWrapper*>(pNode->widget))
    {
        // A table is judged by its top left cell alone: an empty label there or an invalid cell
        // widget keeps the focus away from the whole table.
        QWidget* pCell = pTable->cellWidget(0, 0);
        if (!pCell)
            return false;
        if (auto* pLabel = qobject_cast<QLabel*>(pCell))
            return !pLabel->text().isEmpty();
        if (auto* pCellWidget = qobject_cast<QCellWidget*>(pCell))
            return pCellWidget->IsValid();
        return true;
    }
    return true;
}

// Puts a newly focused table on cell (0, 0), the same cell IsFocusable looked at. For a null node
// the cast gives null and nothing happens.
void WPageBase::OnItemFocused(FocusItem* pNode)
{
    if (auto* pTable = qobject_cast<QTableWidgetWrapper*>(pNode ? pNode->widget : nullptr))
    {
        pTable->selectRow(0);
        pTable->selectColumn(0);
        emit pTable->sigKeyNextCell(0, 0);
    }
}
