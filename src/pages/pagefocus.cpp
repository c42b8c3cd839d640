/*
 * Registers a page's controls in its focus ring and tells whether focus lies in a page. A local
 * item is filled from the control, completed with the caller's page data and inserted; the node
 * the page returns is then handed to the control.
 */
#include "pages/pagefocus.h"

#include "widgets/focusitem.h"
#include "widgets/qcustomslider.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/qwrapperspinbox.h"
#include "widgets/wcheckbox.h"
#include "widgets/wcombobox.h"
#include "widgets/wpagebase.h"
#include "widgets/wpushbutton.h"

#include <QWidget>

FocusItem* InsertPageFocus(WPageBase* pPage, FocusItem* pAfter, QWidget* pControl, int nType, int nKind,
                           QWrapperStack* pStack, bool bInSubPage)
{
    if (!pPage || !pControl)
        return nullptr;
    FocusItem item;
    // Zeroing comes first and the caller's fields last, so the control's own initialisation cannot
    // overwrite them.
    ZeroFocusItem(&item);
    auto* pTable = qobject_cast<QTableWidgetWrapper*>(pControl);
    if (pTable)
        pTable->InitFocusItem(&item);
    else
        InitFocusItem(pControl, &item);
    item.page = pPage;
    item.type = nType;
    item.kind = nKind;
    item.stack = pStack;
    item.inSubPage = bInSubPage;
    FocusItem* pNode = pPage->InsertFocusItem(pAfter, &item);
    // The control gets the page's node, not the local item, which ends with this call. Other
    // widget types are in the ring without being told their node.
    if (pTable)
        pTable->SetFocusItem(pNode);
    else if (auto* p = qobject_cast<WPushButton*>(pControl))
        p->SetFocusItem(pNode);
    else if (auto* p = qobject_cast<WCheckBox*>(pControl))
        p->SetFocusItem(pNode);
    else if (auto* p = qobject_cast<WComboBox*>(pControl))
        p->SetFocusItem(pNode);
    else if (auto* p = qobject_cast<QWrapperSpinBox*>(pControl))
        p->SetFocusItem(pNode);
    else if (auto* p = qobject_cast<QCustomSlider*>(pControl))
        p->SetFocusItem(pNode);
    return pNode;
}

void AddPageFocus(WPageBase* pPage, QWidget* pControl, int nType, int nKind, QWrapperStack* pStack,
                  bool bInSubPage)
{
    InsertPageFocus(pPage, nullptr, pControl, nType, nKind, pStack, bInSubPage);
}

bool PageHoldsFocus(const QWidget* pPage)
{
    if (!pPage)
        return false;
    // Asks the window, so the answer also holds while the window is inactive.
    const QWidget* pFocus = pPage->window()->focusWidget();
    return pFocus && (pFocus == pPage || pPage->isAncestorOf(pFocus));
}
