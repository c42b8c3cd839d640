/*
 * Lays out a page of controls and enters them in a focus ring, for tests that move through it with
 * keys. RingPage is the bare page: its Register fills a FocusItem for a control, adds it to the
 * ring and gives it to the control. InputLikePage builds all its widgets first and registers them
 * afterwards, in the order the ring is to have, since the tab buttons come from the stack.
 */
#pragma once
// A page like the Input page: a group of four buttons, a three-tab container
// whose pages each hold one table, and a button after the container.

#include "widgets/focusitem.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/qwrapperstack.h"
#include "widgets/wpagebase.h"
#include "widgets/wpushbutton.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

class RingPage : public QWidget, public WPageBase
{
public:
    explicit RingPage(QWidget* pParent = nullptr) : QWidget(pParent) {}
    // The items go while the child controls still exist; ~QWidget deletes those after this body
    // has run.
    ~RingPage() override { ClearFocusItems(); }

    // Registers a control the way the pages do.
    template <typename Control>
    FocusItem* Register(Control* pControl, int nType, int nKind = 0, QWrapperStack* pStack = nullptr,
                        bool bInSubPage = false)
    {
        FocusItem item;
        ZeroFocusItem(&item);
        InitFocus(pControl, &item);
        item.page = this;
        item.type = nType;
        item.kind = nKind;
        item.stack = pStack;
        item.inSubPage = bInSubPage;
        AddFocusItem(&item);
        pControl->SetFocusItem(&item);
        // The local item ends with the call, so callers keep the node taken from the ring.
        return GetLastFocusItem();
    }

private:
    // Overload resolution sends a table to its own InitFocusItem; other controls convert to
    // QWidget* and take the general one below.
    static void InitFocus(QTableWidgetWrapper* pTable, FocusItem* pItem) { pTable->InitFocusItem(pItem); }
    static void InitFocus(QWidget* pControl, FocusItem* pItem) { InitFocusItem(pControl, pItem); }
};

struct InputLikePage
{
    RingPage page;
    WPushButton* group[4];
    QWrapperStack* stack;
    QTableWidgetWrapper* tables[3];
    WPushButton* after;
    FocusItem* groupNodes[4];
    FocusItem* tabNodes[3];
    FocusItem* tableNodes[3];
    FocusItem* afterNode;

    InputLikePage()
    {
        auto* pLayout = new QVBoxLayout(&page);
        for (int i = 0; i < 4; ++i)
        {
            group[i] = new WPushButton(QStringLiteral("g%1").arg(i), &page);
            pLayout->addWidget(group[i]);
        }
        stack = new QWrapperStack(&page);
        for (int i = 0; i < 3; ++i)
        {
            tables[i] = new QTableWidgetWrapper(2, 2);
            tables[i]->setCellWidget(0, 0, new QLabel(QStringLiteral("cell %1").arg(i)));
            tables[i]->setCellWidget(1, 0, new QLabel(QStringLiteral("row 1")));
            stack->AddTab(tables[i], QStringLiteral("tab %1").arg(i), 80, i == 0, i == 2);
        }
        stack->BuildLayout();
        pLayout->addWidget(stack);
        after = new WPushButton(QStringLiteral("after"), &page);
        pLayout->addWidget(after);

        // Type 1 opens a group, 2 continues it and 3 closes it.
        const int types[4] = {1, 2, 2, 3};
        for (int i = 0; i < 4; ++i)
            groupNodes[i] = page.Register(group[i], types[i]);
        for (int i = 0; i < 3; ++i)
        {
            // The index picks types 1, 2 and 3 for the three tabs. Each table follows its tab in
            // the ring.
            tabNodes[i] =
                page.Register(stack->GetTabButton(i), types[i == 0 ? 0 : (i == 2 ? 3 : 1)], 1, stack);
            tableNodes[i] = page.Register(tables[i], 0, 0, stack, true);
        }
        afterNode = page.Register(after, 0);
    }
};
