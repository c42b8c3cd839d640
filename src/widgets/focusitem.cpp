#include "widgets/focusitem.h"

#include "widgets/ifocuscontrol.h"
#include "widgets/wpagebase.h"

#include <QWidget>
#include <cstring>

void ZeroFocusItem(FocusItem* pItem)
{
    if (pItem)
        std::memset(static_cast<void*>(pItem), 0, sizeof(FocusItem));
}

void InitFocusItem(QWidget* pControl, FocusItem* pItem)
{
    if (!pItem)
        return;
    pItem->widget = pControl;
    pItem->flag1 = 0;
    pItem->flag2 = 0;
}

FocusItem* GetFocusItem(QWidget* pControl)
{
    auto* pFocusControl = dynamic_cast<IFocusControl*>(pControl);
    return pFocusControl ? pFocusControl->GetFocusItem() : nullptr;
}

void SetEnabledKeepFocus(QWidget* pControl, bool bEnable)
{
    if (!pControl)
        return;
    if (!bEnable && pControl->hasFocus())
    {
        FocusItem* pItem = GetFocusItem(pControl);
        if (pItem && pItem->page)
            pItem->page->FocusNext();
    }
    pControl->setEnabled(bEnable);
}

namespace
{
bool IsOperable(const FocusItem* n)
{
    return n->widget && n->widget->isEnabled() && n->widget->isVisible();
}
} // namespace

void FindGroupEnds(FocusItem* q, FocusItem*& r, FocusItem*& s)
{
    r = s = q;
    if (!q)
        return;
    const int nBound = q->page ? q->page->GetFocusItemCount() : 0;
    if (q->type != FOCUS_TYPE_FIRST)
        for (int i = 0; i < nBound && r->prev && r->type != FOCUS_TYPE_FIRST; ++i)
            r = r->prev;
    for (int i = 0; i < nBound && r->next && !IsOperable(r); ++i)
        r = r->next;
    if (q->type != FOCUS_TYPE_LAST)
        for (int i = 0; i < nBound && s->next && s->type != FOCUS_TYPE_LAST; ++i)
            s = s->next;
    for (int i = 0; i < nBound && s->prev && !IsOperable(s); ++i)
        s = s->prev;
}
