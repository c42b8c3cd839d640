// The page's keyboard focus ring: stepping, entering and leaving sub-tab
// containers, tracking the focused control, and the bounded walks.

#include "widgets/focusstate.h"
#include "widgets/qcellwidget.h"
#include "tests/widgets/ringfixture.h"
#include "widgets/wcheckbox.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

// Steps the keyboard focus through a page's ring of nodes and checks after each move where it
// landed. A test builds a RingPage or an InputLikePage, shows it, picks a starting node and then
// walks with FocusNext and FocusPrevious. Two things are compared: Qt's own focus on the widget
// and the node the page calls current, which have to stay together. The page must be shown and
// active before any focus check. The tab container adds a rule of its own: which of its controls
// is entered depends on the current tab.
class TestFocusRing : public QObject
{
    Q_OBJECT
private slots:
    void emptyRing();
    void singleOperableControl();
    void ringWithoutOperableControlEnds();
    void forwardIntoContainerLandsOnCurrentTab();
    void backwardIntoContainerLandsOnLastOperable();
    void inputPageWalk();
    void tableWithEmptyFirstCellIsSkipped();
    void steppingOntoTableSelectsFirstCell();
    void hiddenAndDisabledAreSkipped();
    void containerRuleNeverLandsOnDisabledControl();
    void syncFollowsFocusOnlyForOwnControls();
    void setCurrentOnHiddenControlChangesNothing();
    void enabledKeepFocus();
    void findFirstAndLast();
    void focusMainWidget();

private:
    static void Show(QWidget& widget);
};

// hasFocus() is true only in the active window, so the tests call this before they look at the
// focus. Exposure and activation arrive later from the window system; that is why the first is
// waited for and the second polled.
void TestFocusRing::Show(QWidget& widget)
{
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QApplication::setActiveWindow(&widget);
    QTRY_VERIFY(widget.isActiveWindow());
}

// With no node there is nothing to land on: the steps return false and the searches return null.
void TestFocusRing::emptyRing()
{
    RingPage page;
    QVERIFY(!page.FocusNext());
    QVERIFY(!page.FocusPrevious());
    QVERIFY(!page.FocusFirst());
    QVERIFY(!page.FocusLast());
    QVERIFY(!page.FindFirstFocusable());
    QVERIFY(!page.FindLastFocusable());
    QVERIFY(!page.GetCurrentFocusItem());
    // MoveToNext has no result to check here; it only has to return on an empty ring. The null
    // widget after it must not become a node, so the count stays 0.
    page.MoveToNext();
    page.AddFocusItem(nullptr);
    QCOMPARE(page.GetFocusItemCount(), 0);
}

void TestFocusRing::singleOperableControl()
{
    RingPage page;
    auto* pButton = new WPushButton(QStringLiteral("only"), &page);
    auto* pHidden = new WPushButton(QStringLiteral("hidden"), &page);
    FocusItem* pNode = page.Register(pButton, 0);
    page.Register(pHidden, 0);
    // Hidden before the page is shown: a child hidden explicitly stays hidden when its parent
    // appears.
    pHidden->hide();
    Show(page);
    pButton->setFocus();
    QTRY_VERIFY(pButton->hasFocus());
    QCOMPARE(page.GetCurrentFocusItem(), pNode);
    // The step goes past the hidden button and comes round to the start. Landing on the same
    // control again still counts as success.
    QVERIFY(page.FocusNext());
    QVERIFY(pButton->hasFocus());
    QCOMPARE(page.GetCurrentFocusItem(), pNode);
    QVERIFY(page.FocusPrevious());
    QVERIFY(pButton->hasFocus());
    // Nodes are copies that know their ring.
    QCOMPARE(pNode->next->next, pNode);
    // The ring is a closed list in both directions and the hidden button remains a link in it:
    // with two nodes, two steps either way lead back to the start.
    QCOMPARE(pNode->prev->prev, pNode);
}

void TestFocusRing::ringWithoutOperableControlEnds()
{
    RingPage page;
    WPushButton* buttons[3];
    for (auto& pButton : buttons)
    {
        pButton = new WPushButton(&page);
        page.Register(pButton, 0);
    }
    Show(page);
    for (auto* pButton : buttons)
        pButton->setEnabled(false);
    // The buttons were enabled while the page was shown and are disabled only now, so a current
    // node exists although nothing can take the focus. The failed walks below must leave it
    // unchanged.
    FocusItem* pCurrent = page.GetCurrentFocusItem();
    QVERIFY(pCurrent);
    // Every control went away: the walks end and report that nothing took the focus.
    QVERIFY(!page.FocusNext());
    QVERIFY(!page.FocusPrevious());
    QCOMPARE(page.GetCurrentFocusItem(), pCurrent);
    QVERIFY(!page.FocusFirst());
    QVERIFY(!page.FocusLast());

    // A container with every tab page empty and its buttons disabled, too.
    InputLikePage p;
    Show(p.page);
    for (int i = 0; i < 3; ++i)
    {
        p.stack->GetTabButton(i)->setEnabled(false);
        p.tables[i]->setEnabled(false);
    }
    for (auto* pButton : p.group)
        pButton->setEnabled(false);
    p.after->setEnabled(false);
    p.page.SetCurrentFocusItem(p.tableNodes[0]);
    QVERIFY(!p.page.FocusNext());
    QVERIFY(!p.page.FocusPrevious());
}

void TestFocusRing::forwardIntoContainerLandsOnCurrentTab()
{
    InputLikePage p;
    Show(p.page);
    // Tab 2 is chosen because it is not the first: a walk that simply took the next node in the
    // container would stop at an earlier tab button.
    p.stack->SetCurrentIndex(2);
    p.page.SetCurrentFocusItem(p.groupNodes[3]);
    QVERIFY(p.group[3]->hasFocus());
    QVERIFY(p.page.FocusNext());
    QVERIFY(p.stack->GetTabButton(2)->hasFocus());
    QCOMPARE(p.page.GetCurrentFocusItem(), p.tabNodes[2]);
}

void TestFocusRing::backwardIntoContainerLandsOnLastOperable()
{
    InputLikePage p;
    Show(p.page);
    p.stack->SetCurrentIndex(2);
    p.page.SetCurrentFocusItem(p.afterNode);
    // Backward entry differs from forward entry: it starts at the end of the current page, here
    // its table, and falls back to the page's tab button when the table is disabled.
    QVERIFY(p.page.FocusPrevious());
    QVERIFY(p.tables[2]->hasFocus());

    // Page 2 without an operable control: its tab button.
    p.tables[2]->setEnabled(false);
    p.page.SetCurrentFocusItem(p.afterNode);
    QVERIFY(p.page.FocusPrevious());
    QVERIFY(p.stack->GetTabButton(2)->hasFocus());

    // With tab 1 current the walk back lands on page 1's table.
    p.tables[2]->setEnabled(true);
    // Table 2 is operable again and lies nearer to the starting point, but its page is no longer
    // current, so table 1 has to win.
    p.stack->SetCurrentIndex(1);
    p.page.SetCurrentFocusItem(p.afterNode);
    QVERIFY(p.page.FocusPrevious());
    QVERIFY(p.tables[1]->hasFocus());
}

void TestFocusRing::inputPageWalk()
{
    InputLikePage p;
    Show(p.page);
    p.stack->SetCurrentIndex(1);
    QWidget* tab1 = p.stack->GetTabButton(1);

    // Forward the stops are group button 3, tab button 1, table 1 and the control after the
    // container; the steps back then visit the same stops in reverse. Tabs 0 and 2 are passed both
    // ways.
    p.page.SetCurrentFocusItem(p.groupNodes[3]);
    QVERIFY(p.page.FocusNext());
    QVERIFY(tab1->hasFocus());
    QVERIFY(p.page.FocusNext());
    QVERIFY(p.tables[1]->hasFocus());
    QVERIFY(p.page.FocusNext());
    QVERIFY(p.after->hasFocus());

    QVERIFY(p.page.FocusPrevious());
    QVERIFY(p.tables[1]->hasFocus());
    QVERIFY(p.page.FocusPrevious());
    QVERIFY(tab1->hasFocus());
    QVERIFY(p.page.FocusPrevious());
    QVERIFY(p.group[3]->hasFocus());

    // Tab 0 current: from its table the walk passes tabs 1 and 2.
    p.stack->SetCurrentIndex(0);
    p.page.SetCurrentFocusItem(p.tableNodes[0]);
    QVERIFY(p.page.FocusNext());
    QVERIFY(p.after->hasFocus());
    // Forward from the last control wraps to the first of the ring.
    QVERIFY(p.page.FocusNext());
    QVERIFY(p.group[0]->hasFocus());
}

void TestFocusRing::tableWithEmptyFirstCellIsSkipped()
{
    InputLikePage p;
    Show(p.page);
    p.stack->SetCurrentIndex(1);
    // The table itself stays enabled and visible. Only the text of its cell (0, 0) goes, and that
    // alone makes the table one the ring does not enter.
    static_cast<QLabel*>(p.tables[1]->cellWidget(0, 0))->clear();
    p.page.SetCurrentFocusItem(p.tabNodes[1]);
    QVERIFY(p.page.FocusNext());
    QVERIFY(!p.tables[1]->hasFocus());
    QVERIFY(!p.page.IsFocusable(p.tableNodes[1]));

    // A cell widget without a value, and a table without a first cell widget.
    auto* pCell = new QCellWidget(true, false, 30);
    // The table takes ownership of the new cell widget and drops the label that was there. The new
    // widget has no value yet, so the answer stays no until SetValue fills it.
    p.tables[1]->setCellWidget(0, 0, pCell);
    QVERIFY(!p.page.IsFocusable(p.tableNodes[1]));
    pCell->SetValue(QStringLiteral("60 fps"), false, true);
    QVERIFY(p.page.IsFocusable(p.tableNodes[1]));
    p.tables[1]->removeCellWidget(0, 0);
    QVERIFY(!p.page.IsFocusable(p.tableNodes[1]));
}

void TestFocusRing::steppingOntoTableSelectsFirstCell()
{
    InputLikePage p;
    Show(p.page);
    p.stack->SetCurrentIndex(1);
    // Moves the current cell away from the first row, so that row 0 at the end can only come from
    // stepping onto the table. The spy is created afterwards and so does not record this change.
    p.tables[1]->setCurrentCell(1, 1);
    QSignalSpy spy(p.tables[1], &QTableWidgetWrapper::sigKeyNextCell);
    p.page.SetCurrentFocusItem(p.tabNodes[1]);
    QVERIFY(p.page.FocusNext());
    QVERIFY(p.tables[1]->hasFocus());
    // One step has to give exactly one signal, with 0 for both arguments.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 0);
    QCOMPARE(spy.at(0).at(1).toInt(), 0);
    QCOMPARE(p.tables[1]->currentRow(), 0);
}

void TestFocusRing::hiddenAndDisabledAreSkipped()
{
    InputLikePage p;
    Show(p.page);
    // One button is disabled and the next one hidden, so both reasons to skip are met in a single
    // step: from 0 to 3 going forward and from 3 to 0 going back.
    p.group[1]->setEnabled(false);
    p.group[2]->hide();
    p.page.SetCurrentFocusItem(p.groupNodes[0]);
    QVERIFY(p.page.FocusNext());
    QVERIFY(p.group[3]->hasFocus());
    QVERIFY(p.page.FocusPrevious());
    QVERIFY(p.group[0]->hasFocus());
}

void TestFocusRing::containerRuleNeverLandsOnDisabledControl()
{
    // Tab 1 is shown but its table has nothing to enter, and the control after
    // the container is disabled: stepping on from tab 1's button reaches tab
    // 2's button, and the container rule must not carry the focus on to the
    // disabled control.
    InputLikePage p;
    Show(p.page);
    p.stack->SetCurrentIndex(1);
    qobject_cast<QLabel*>(p.tables[1]->cellWidget(0, 0))->clear();
    p.after->setEnabled(false);
    p.page.SetCurrentFocusItem(p.tabNodes[1]);
    QTRY_VERIFY(p.stack->GetTabButton(1)->hasFocus());

    QVERIFY(p.page.FocusNext());
    FocusItem* pCurrent = p.page.GetCurrentFocusItem();
    QVERIFY(pCurrent);
    // An enabled widget alone would not be enough: the node the page calls current must also be
    // the one that holds the keyboard focus, and it must be tab button 2.
    QVERIFY(pCurrent->widget->isEnabled());
    QVERIFY(pCurrent->widget->hasFocus());
    QCOMPARE(pCurrent, p.tabNodes[2]);
}

void TestFocusRing::syncFollowsFocusOnlyForOwnControls()
{
    InputLikePage p;
    RingPage other;
    auto* pForeign = new WPushButton(QStringLiteral("foreign"), &p.page);
    p.page.layout()->addWidget(pForeign);
    auto* pOtherButton = new WPushButton(QStringLiteral("other page"), &p.page);
    p.page.layout()->addWidget(pOtherButton);
    // Both extra buttons are children of this page, but one is in no ring and the other is in the
    // ring of a different page. Belonging is decided by registration, not by the widget's parent.
    other.Register(pOtherButton, 0);
    Show(p.page);

    // A focus-in of a registered control moves current to its node.
    p.group[2]->setFocus();
    // The focus is set directly on the widget here, not through the page, so the page has to learn
    // of it from the focus change.
    QTRY_COMPARE(p.page.GetCurrentFocusItem(), p.groupNodes[2]);
    p.after->setFocus();
    QTRY_COMPARE(p.page.GetCurrentFocusItem(), p.afterNode);

    FocusItem foreignItem;
    // The node is built by hand and is linked into no ring, so its fields are cleared before the
    // widget is filled in. This page must ignore it, as it ignores the other page's node and null.
    ZeroFocusItem(&foreignItem);
    foreignItem.widget = pForeign;
    p.page.SyncFocusItem(&foreignItem);
    QCOMPARE(p.page.GetCurrentFocusItem(), p.afterNode);
    p.page.SyncFocusItem(pOtherButton->GetFocusItem());
    QCOMPARE(p.page.GetCurrentFocusItem(), p.afterNode);
    p.page.SyncFocusItem(nullptr);
    QCOMPARE(p.page.GetCurrentFocusItem(), p.afterNode);
}

void TestFocusRing::setCurrentOnHiddenControlChangesNothing()
{
    InputLikePage p;
    Show(p.page);
    p.page.SetCurrentFocusItem(p.groupNodes[0]);
    p.group[1]->hide();
    // A hidden target is refused as a whole: neither the current node nor the keyboard focus
    // moves.
    p.page.SetCurrentFocusItem(p.groupNodes[1]);
    QCOMPARE(p.page.GetCurrentFocusItem(), p.groupNodes[0]);
    QVERIFY(p.group[0]->hasFocus());
    // A table on a page that is not shown is hidden as well.
    p.page.SetCurrentFocusItem(p.tableNodes[2]);
    QCOMPARE(p.page.GetCurrentFocusItem(), p.groupNodes[0]);
}

void TestFocusRing::enabledKeepFocus()
{
    InputLikePage p;
    Show(p.page);
    p.page.SetCurrentFocusItem(p.groupNodes[1]);
    // Disabling a control that does not hold the focus leaves the focus alone.
    SetEnabledKeepFocus(p.group[3], false);
    QVERIFY(!p.group[3]->isEnabled());
    QVERIFY(p.group[1]->hasFocus());

    // This button holds the focus, so the focus moves on to the next operable control, button 2,
    // and the current node moves with it. Enabling button 1 again later does not bring the focus
    // back.
    SetEnabledKeepFocus(p.group[1], false);
    QVERIFY(!p.group[1]->isEnabled());
    QVERIFY(p.group[2]->hasFocus());
    QCOMPARE(p.page.GetCurrentFocusItem(), p.groupNodes[2]);

    SetEnabledKeepFocus(p.group[1], true);
    QVERIFY(p.group[1]->isEnabled());
    QVERIFY(p.group[2]->hasFocus());
}

void TestFocusRing::findFirstAndLast()
{
    InputLikePage p;
    Show(p.page);
    // The Find calls only return a node, while FocusFirst and FocusLast further down also move the
    // focus there.
    QCOMPARE(p.page.FindFirstFocusable(), p.groupNodes[0]);
    QCOMPARE(p.page.FindLastFocusable(), p.afterNode);
    p.after->setEnabled(false);
    // The last operable node is the container's last button; with tab 0 current
    // the walk enters page 0.
    QCOMPARE(p.page.FindLastFocusable(), p.tableNodes[0]);
    p.stack->SetCurrentIndex(2);
    QCOMPARE(p.page.FindLastFocusable(), p.tableNodes[2]);
    // As for a backward step into the container, the search falls back from the current page's
    // table to its tab button.
    p.tables[2]->setEnabled(false);
    QCOMPARE(p.page.FindLastFocusable(), p.tabNodes[2]);
    QVERIFY(p.page.FocusLast());
    QVERIFY(p.stack->GetTabButton(2)->hasFocus());
    p.group[0]->setEnabled(false);
    QVERIFY(p.page.FocusFirst());
    QVERIFY(p.group[1]->hasFocus());
}

void TestFocusRing::focusMainWidget()
{
    QWidget window;
    auto* pMain = new QWidget(&window);
    pMain->setFocusPolicy(Qt::StrongFocus);
    auto* pOther = new QPushButton(QStringLiteral("other"), &window);
    pOther->move(0, 40);
    Show(window);
    pOther->setFocus();
    QTRY_VERIFY(pOther->hasFocus());
    // Without a main widget FocusMainWidget leaves the focus where it is.
    FocusState::SetMainWidget(nullptr);
    FocusState::FocusMainWidget();
    QVERIFY(pOther->hasFocus());
    FocusState::SetMainWidget(pMain);
    FocusState::FocusMainWidget();
    QVERIFY(pMain->hasFocus());
    // The pointer is held in static state that outlasts this function, while pMain is deleted with
    // the window, so it is cleared before returning.
    FocusState::SetMainWidget(nullptr);
}

QTEST_MAIN(TestFocusRing)
#include "test_focusring.moc"
