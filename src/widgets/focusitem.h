#pragma once
// One control's place in a page's keyboard focus ring: which page, where in an
// arrow-key group, which sub-tab container, and the ring links.

class QWidget;
class WPageBase;
class QWrapperStack;

struct FocusItem
{
    WPageBase* page;
    unsigned char flag1;
    unsigned char flag2;
    int type; // 0 no group, 1 first, 2 middle, 3 last, 4 only tab of a one-tab container
    int kind; // 1 for a tab button of a sub-tab container
    QWrapperStack* stack;
    bool inSubPage;
    FocusItem* prev;
    FocusItem* next;
    QWidget* widget;
};

// Group positions and kinds of a focus item.
enum
{
    FOCUS_TYPE_NONE = 0,
    FOCUS_TYPE_FIRST = 1,
    FOCUS_TYPE_MIDDLE = 2,
    FOCUS_TYPE_LAST = 3,
    FOCUS_TYPE_ONLY_TAB = 4,
    FOCUS_KIND_TAB = 1
};

// Zero-fills an item (what every focusable control does with its own copy).
void ZeroFocusItem(FocusItem* pItem);

// Button form: the widget becomes the control, both flag bytes 0.
void InitFocusItem(QWidget* pControl, FocusItem* pItem);

// The embedded item of a focusable wrapper control, null for any other widget.
FocusItem* GetFocusItem(QWidget* pControl);

// Disabling a focused control first hands the focus to the next operable
// control of its page's ring.
void SetEnabledKeepFocus(QWidget* pControl, bool bEnable);

// First and last enabled, visible members of the arrow-key group of q (a ring
// node). Both are q when q is in no group. Walks are bounded by the ring size.
void FindGroupEnds(FocusItem* q, FocusItem*& r, FocusItem*& s);
