#pragma once
// Second base of every property page: the page's section of the HTML report and
// the keyboard focus ring, a circular list of the page's operable controls in
// the order the page registers them.

#include "widgets/focusitem.h"

#include <QString>
#include <memory>
#include <vector>

class WPageBase
{
public:
    WPageBase() = default;
    WPageBase(const WPageBase&) = delete;
    WPageBase& operator=(const WPageBase&) = delete;
    virtual ~WPageBase();

    virtual QString GetReportHtml();

    virtual void AddFocusItem(const FocusItem* pItem);
    // Puts a copy of the item into the ring right after pAfter, a node of this ring (at
    // the end without one), and answers the new node. The other nodes stay where they
    // are, so a control may extend the ring from inside its own key handling.
    FocusItem* InsertFocusItem(FocusItem* pAfter, const FocusItem* pItem);
    virtual void ClearFocusItems();
    virtual FocusItem* GetCurrentFocusItem();
    virtual void SetCurrentFocusItem(FocusItem* pNode);
    virtual void SyncFocusItem(const FocusItem* pItem);
    virtual FocusItem* GetFirstFocusItem();
    virtual FocusItem* GetLastFocusItem();
    virtual FocusItem* FindFirstFocusable();
    virtual FocusItem* FindLastFocusable();
    virtual bool FocusFirst();
    virtual bool FocusLast();
    virtual bool FocusNext();
    virtual bool FocusPrevious();
    virtual void MoveToNext();
    virtual void MoveToPrevious();
    virtual bool IsFocusable(FocusItem* pNode);
    virtual void OnItemFocused(FocusItem* pNode);

    // Number of nodes in the ring: every walk over the ring stops after this
    // many steps, so a ring without an operable control never loops.
    int GetFocusItemCount() const { return static_cast<int>(m_nodes.size()); }

protected:
    void FocusNode(FocusItem* pNode);

private:
    static bool IsMultiTab(const FocusItem* pNode);
    FocusItem* TabStepForward(FocusItem* pNode) const;
    FocusItem* TabStepBack(FocusItem* pNode) const;
    FocusItem* IntoContainerForward(FocusItem* pNode);
    FocusItem* IntoContainerBackward(FocusItem* pNode);
    // Moves current forward (back) while its control cannot take the focus;
    // false when no node of the ring can.
    bool StepForwardToFocusable();
    bool StepBackToFocusable();

    FocusItem* m_pFirst = nullptr;
    FocusItem* m_pLast = nullptr;
    FocusItem* m_pCurrent = nullptr;
    std::vector<std::unique_ptr<FocusItem>> m_nodes;
};
