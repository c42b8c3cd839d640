#pragma once
// Appends one control of a property page to the page's keyboard focus ring and gives the
// control its ring entry, for every kind of control the pages register; and tells whether
// the focus lies inside a page.

class QWidget;
class QWrapperStack;
class WPageBase;
struct FocusItem;

// nType: FOCUS_TYPE_* (group position); nKind: FOCUS_KIND_TAB for a sub-tab button;
// pStack and bInSubPage for the tab buttons and pages of a sub-tab container.
void AddPageFocus(WPageBase* pPage, QWidget* pControl, int nType = 0, int nKind = 0,
                  QWrapperStack* pStack = nullptr, bool bInSubPage = false);
// The same, with the control's entry put right after pAfter (a node of the page's ring);
// answers the new node, after which the next control of a group goes.
FocusItem* InsertPageFocus(WPageBase* pPage, FocusItem* pAfter, QWidget* pControl, int nType, int nKind,
                           QWrapperStack* pStack, bool bInSubPage);

// True when the keyboard focus of the page's window lies on the page or one of its
// controls (a ring entry or not, such as a spin box's edit field).
bool PageHoldsFocus(const QWidget* pPage);
