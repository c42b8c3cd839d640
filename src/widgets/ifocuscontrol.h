#pragma once
// What every control of a page's focus ring offers: its own place in the ring. The ring
// finds a control's item through this, so it knows no control class.

struct FocusItem;

class IFocusControl
{
public:
    virtual ~IFocusControl() = default;
    virtual FocusItem* GetFocusItem() = 0;
};
