// The wrapper controls driven with keys and the mouse: arrow keys within
// groups and sub-tabs, the sub-tab container, the picture button, the slider
// steps and clicks, the scale, the labelled check box and the spin box.

#include "widgets/csystembutton.h"
#include "widgets/focusstate.h"
#include "widgets/qcustomslider.h"
#include "widgets/qscaleline.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrapperslider.h"
#include "widgets/qwrapperspinbox.h"
#include "tests/widgets/ringfixture.h"
#include "widgets/wcheckbox.h"
#include "widgets/wcombobox.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QSignalSpy>
#include <QtTest>

#include "tests/support/stylecheck.h"
#include "widgets/stylesheetbuilder.h"

// QtTest runs the private slots as tests, calls a _data slot ahead of the slot it is named after,
// and calls cleanup after each test function or data row. Show stands outside the slots so that it
// is not run as a test.
class TestControls : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void buttonGroupWraps();
    void buttonAloneInGroupConsumesArrows();
    void buttonWithoutGroupIgnoresArrows();
    void tabButtonArrows();
    void tabButtonRightClickSelects();
    void checkBoxArrows();
    void comboBoxOnlyMemberIgnoresKeys();
    void comboBoxListIsDark();
    void mousePropertyFollowsKeyboardFlag();
    void dialogButtonIsDefaultWhileFocused();
    void stackAddTabNames();
    void stackSwitching();
    void stackClearTabs();
    void systemButtonHover();
    void sliderArrowSteps_data();
    void sliderArrowSteps();
    void sliderKeyGesture();
    void sliderLetterKeyReleases();
    void sliderClicks_data();
    void sliderClicks();
    void horizontalSliderClick();
    void scaleLabelsAndClicks();
    void wrapperSliderValueText();
    void wrapperCheckBox();
    void spinBoxCannotBeTyped();

private:
    static void Show(QWidget& widget);
};

// A widget has focus only in the active window, so the focus checks of the tests depend on the
// activation here. A check that fails here returns from Show alone; the calling test goes on with
// the failure recorded.
void TestControls::Show(QWidget& widget)
{
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QApplication::setActiveWindow(&widget);
    QTRY_VERIFY(widget.isActiveWindow());
}

void TestControls::cleanup()
{
    // The flag is static and outlives a test. mousePropertyFollowsKeyboardFlag leaves it set,
    // which would change the pictures the next test sees, and this also runs after a test that
    // failed halfway.
    FocusState::SetKeyboardFocus(false);
}

// Types 1, 2 and 3 make the buttons one group. Right and Down go forward, Left and Up go back, and
// both directions wrap: from b[2] the keys lead to b[0], b[2], b[1], b[2] and b[0] again.
void TestControls::buttonGroupWraps()
{
    RingPage page;
    auto* pLayout = new QVBoxLayout(&page);
    WPushButton* b[3];
    for (int i = 0; i < 3; ++i)
    {
        b[i] = new WPushButton(QStringLiteral("b%1").arg(i), &page);
        pLayout->addWidget(b[i]);
        page.Register(b[i], i + 1);
    }
    Show(page);
    b[2]->setFocus();
    QTRY_VERIFY(b[2]->hasFocus());
    QTest::keyClick(b[2], Qt::Key_Right);
    QVERIFY(b[0]->hasFocus());
    QTest::keyClick(b[0], Qt::Key_Left);
    QVERIFY(b[2]->hasFocus());
    QTest::keyClick(b[2], Qt::Key_Up);
    QVERIFY(b[1]->hasFocus());
    QTest::keyClick(b[1], Qt::Key_Down);
    QVERIFY(b[2]->hasFocus());
    QTest::keyClick(b[2], Qt::Key_Down);
    QVERIFY(b[0]->hasFocus());
    // The ring follows every move.
    QCOMPARE(page.GetCurrentFocusItem()->widget, b[0]);
}

void TestControls::buttonAloneInGroupConsumesArrows()
{
    RingPage page;
    auto* pLayout = new QVBoxLayout(&page);
    WPushButton* b[3];
    for (int i = 0; i < 3; ++i)
    {
        b[i] = new WPushButton(QStringLiteral("b%1").arg(i), &page);
        pLayout->addWidget(b[i]);
        page.Register(b[i], i + 1);
    }
    Show(page);
    // With both ends of the group disabled, the middle button is the only one that can hold focus.
    // Each of the four arrows must then leave it there, whichever way the search for a neighbour
    // goes.
    b[0]->setEnabled(false);
    b[2]->setEnabled(false);
    b[1]->setFocus();
    QTRY_VERIFY(b[1]->hasFocus());
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
    {
        QTest::keyClick(b[1], key);
        QVERIFY(b[1]->hasFocus());
    }
}

void TestControls::buttonWithoutGroupIgnoresArrows()
{
    RingPage page;
    auto* pLayout = new QVBoxLayout(&page);
    auto* pA = new WPushButton(QStringLiteral("a"), &page);
    auto* pB = new WPushButton(QStringLiteral("b"), &page);
    pLayout->addWidget(pA);
    pLayout->addWidget(pB);
    // Type 0 puts both buttons outside any group, so Right must not reach pB although it is next
    // in the ring and in the layout.
    page.Register(pA, 0);
    page.Register(pB, 0);
    Show(page);
    pA->setFocus();
    QTRY_VERIFY(pA->hasFocus());
    QTest::keyClick(pA, Qt::Key_Right);
    QVERIFY(pA->hasFocus());
    // Other keys keep the button's own handling.
    QSignalSpy clicked(pA, &QPushButton::clicked);
    QTest::keyClick(pA, Qt::Key_Space);
    QCOMPARE(clicked.count(), 1);
}

// Tabs differ from a button group in two ways. The keys stop at the ends instead of wrapping, and
// moving to a tab also shows its page. The tables lie between the tabs in the ring, so a move from
// one tab to the next has to pass over a table.
void TestControls::tabButtonArrows()
{
    InputLikePage p;
    p.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.page));
    QApplication::setActiveWindow(&p.page);
    QSignalSpy changed(p.stack, &QWrapperStack::sigIndexChanged);
    WPushButton* tab0 = p.stack->GetTabButton(0);
    WPushButton* tab1 = p.stack->GetTabButton(1);
    WPushButton* tab2 = p.stack->GetTabButton(2);

    // The ring is set to the tab's node directly, so the focus and the ring's current item agree
    // before the first key.
    p.page.SetCurrentFocusItem(p.tabNodes[0]);
    QTest::keyClick(tab0, Qt::Key_Left);
    QVERIFY(tab0->hasFocus());
    QCOMPARE(changed.count(), 0);

    QTest::keyClick(tab0, Qt::Key_Right);
    QVERIFY(tab1->hasFocus());
    QCOMPARE(p.stack->GetCurrentIndex(), 1);
    QVERIFY(tab1->isChecked());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 1);
    // Visibility is checked besides the index, since the page itself has to change along with the
    // checked button.
    QVERIFY(p.tables[1]->isVisible());

    QTest::keyClick(tab1, Qt::Key_Down);
    QVERIFY(tab2->hasFocus());
    QCOMPARE(p.stack->GetCurrentIndex(), 2);
    QTest::keyClick(tab2, Qt::Key_Right);
    QVERIFY(tab2->hasFocus());
    QCOMPARE(p.stack->GetCurrentIndex(), 2);
    QTest::keyClick(tab2, Qt::Key_Up);
    QVERIFY(tab1->hasFocus());
    QCOMPARE(p.stack->GetCurrentIndex(), 1);
    // Only Right, Down and Up changed the tab. The Left on the first tab and the Right on the last
    // one add no signal.
    QCOMPARE(changed.count(), 3);
}

void TestControls::tabButtonRightClickSelects()
{
    InputLikePage p;
    Show(p.page);
    QSignalSpy changed(p.stack, &QWrapperStack::sigIndexChanged);
    // A plain QPushButton reacts to the left button only, so the switch on a right click comes
    // from the tab handling.
    QTest::mouseClick(p.stack->GetTabButton(2), Qt::RightButton);
    QCOMPARE(p.stack->GetCurrentIndex(), 2);
    QCOMPARE(changed.count(), 1);
    // A press on the tab already shown changes nothing.
    QTest::mouseClick(p.stack->GetTabButton(2), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QTest::mouseClick(p.stack->GetTabButton(0), Qt::LeftButton);
    QCOMPARE(p.stack->GetCurrentIndex(), 0);
    QCOMPARE(changed.count(), 2);
}

// Types 1 and 3 alone form a group of two with no middle member. Left from the first box therefore
// wraps to the last, and Right from the last wraps back.
void TestControls::checkBoxArrows()
{
    RingPage page;
    auto* pLayout = new QVBoxLayout(&page);
    auto* pFirst = new WCheckBox(&page);
    auto* pLast = new WCheckBox(&page);
    auto* pAlone = new WCheckBox(&page);
    pLayout->addWidget(pFirst);
    pLayout->addWidget(pLast);
    pLayout->addWidget(pAlone);
    page.Register(pFirst, 1);
    page.Register(pLast, 3);
    page.Register(pAlone, 0);
    Show(page);
    pFirst->setFocus();
    QTRY_VERIFY(pFirst->hasFocus());
    QTest::keyClick(pFirst, Qt::Key_Left);
    QVERIFY(pLast->hasFocus());
    QTest::keyClick(pLast, Qt::Key_Right);
    QVERIFY(pFirst->hasFocus());
    // Space keeps toggling the box.
    QTest::keyClick(pFirst, Qt::Key_Space);
    QVERIFY(pFirst->isChecked());
    // A box in no group keeps the check box's handling: no ring move.
    pAlone->setFocus();
    QTRY_VERIFY(pAlone->hasFocus());
    QTest::keyClick(pAlone, Qt::Key_Space);
    QVERIFY(pAlone->isChecked());
    // The test moved the focus with setFocus alone, so this shows that the ring takes over focus
    // changes it did not start itself.
    QCOMPARE(page.GetCurrentFocusItem()->widget, pAlone);
}

void TestControls::comboBoxOnlyMemberIgnoresKeys()
{
    RingPage page;
    auto* pLayout = new QVBoxLayout(&page);
    auto* pCombo = new WComboBox(&page);
    auto* pOther = new WComboBox(&page);
    for (WComboBox* pBox : {pCombo, pOther})
    {
        // The first items added to an empty combo box make row 0 current, so a single Down leads
        // to row 1 below.
        pBox->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        pLayout->addWidget(pBox);
    }
    page.Register(pCombo, 1);
    page.Register(pOther, 3);
    Show(page);
    pCombo->setFocus();
    QTRY_VERIFY(pCombo->hasFocus());
    // While the group has another enabled member, Down still changes the selection of the combo
    // box, unlike the arrows on buttons and check boxes.
    QTest::keyClick(pCombo, Qt::Key_Down);
    QCOMPARE(pCombo->currentIndex(), 1);

    pOther->setEnabled(false);
    QTest::keyClick(pCombo, Qt::Key_Down);
    QTest::keyClick(pCombo, Qt::Key_Up);
    QCOMPARE(pCombo->currentIndex(), 1);
}

// The open drop-down list follows the combo box style: dark 28-pixel rows with
// light text and the blue selection, whatever the platform style draws.
void TestControls::comboBoxListIsDark()
{
    QWidget window;
    auto* pLayout = new QVBoxLayout(&window);
    auto* pCombo = new WComboBox(&window);
    pCombo->addItems({QStringLiteral("YUY2"), QStringLiteral("NV12"), QStringLiteral("RGB 24")});
    SetComboBoxStyle(pCombo);
    pCombo->setFixedSize(200, 24);
    // Row 1 becomes the selected row of the list, which the loop below expects in blue.
    pCombo->setCurrentIndex(1);
    pLayout->addWidget(pCombo);
    Show(window);
    pCombo->showPopup();
    QAbstractItemView* pView = pCombo->view();
    QTRY_VERIFY(pView->isVisible());
    // Pending layout and paint events are handled before the picture is taken, so that the rows
    // have their final places.
    QCoreApplication::processEvents();
    const QImage image = pView->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Each channel may differ by up to 8, which leaves room for small rendering differences. For
    // #236495, which is 35, 100, 149, red may run from 27 to 43.
    auto near = [](QRgb px, const QColor& colour)
    {
        return qAbs(qRed(px) - colour.red()) <= 8 && qAbs(qGreen(px) - colour.green()) <= 8 &&
               qAbs(qBlue(px) - colour.blue()) <= 8;
    };
    // visualRect gives logical pixels while the grabbed image holds device pixels. At a ratio of
    // 1.5, logical x 100 is column 150 of the image, so every coordinate is scaled before the
    // lookup.
    const qreal dRatio = pView->viewport()->devicePixelRatioF();
    for (int nRow = 0; nRow < pCombo->count(); ++nRow)
    {
        const QRect rect = pView->visualRect(pCombo->model()->index(nRow, 0));
        QCOMPARE(rect.height(), 28);
        const bool bSelected = nRow == 1;
        const QColor background = bSelected ? QColor("#236495") : QColor(33, 33, 33);
        // The row's far right is background only; its text is light.
        const QRgb px = image.pixel(int((rect.right() - 3) * dRatio), int(rect.center().y() * dRatio));
        QVERIFY2(near(px, background), qPrintable(QStringLiteral("row %1: %2 instead of %3")
                                                      .arg(nRow)
                                                      .arg(QColor(px).name(), background.name())));
        // Light pixels are counted in the left half, where the text starts. The limit of 130 lies
        // above both backgrounds: qGray gives 33 for the dark one and 85 for the blue one, so
        // neither counts as text.
        int nLight = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x < rect.left() + rect.width() / 2; ++x)
                if (qGray(image.pixel(int(x * dRatio), int(y * dRatio))) > 130)
                    ++nLight;
        QVERIFY2(nLight > 10, qPrintable(QStringLiteral("row %1 has no light text").arg(nRow)));
    }
    pCombo->hidePopup();
}

void TestControls::mousePropertyFollowsKeyboardFlag()
{
    QWidget window;
    auto* pLayout = new QVBoxLayout(&window);
    auto* pA = new WPushButton(QStringLiteral("a"), &window);
    auto* pB = new WPushButton(QStringLiteral("b"), &window);
    pLayout->addWidget(pA);
    pLayout->addWidget(pB);
    Show(window);
    FocusState::SetKeyboardFocus(false);
    // The focus reason is passed explicitly, because with the keyboard flag off it is the mouse
    // reason that sets the property.
    pA->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(pA->hasFocus());
    QCOMPARE(pA->property("mouse").toBool(), true);
    // Once a Tab key was used, even a mouse focus shows the keyboard picture.
    FocusState::SetKeyboardFocus(true);
    QTest::mouseClick(pB, Qt::LeftButton);
    QTRY_VERIFY(pB->hasFocus());
    QCOMPARE(pB->property("mouse").toBool(), false);
}

// The default mark has to travel with the focus. When pOk takes it, pCancel must lose it, since
// Enter in a QDialog presses the default button and should press the one the user sees focused.
void TestControls::dialogButtonIsDefaultWhileFocused()
{
    QDialog dialog;
    auto* pLayout = new QVBoxLayout(&dialog);
    auto* pOk = new WPushButton(QStringLiteral("OK"), &dialog);
    auto* pCancel = new WPushButton(QStringLiteral("Cancel"), &dialog);
    pOk->setObjectName(QStringLiteral("btn_dialog"));
    pCancel->setObjectName(QStringLiteral("btn_dialog"));
    pLayout->addWidget(pOk);
    pLayout->addWidget(pCancel);
    Show(dialog);
    pCancel->setFocus();
    QTRY_VERIFY(pCancel->hasFocus());
    QVERIFY(pCancel->isDefault());
    pOk->setFocus();
    QTRY_VERIFY(pOk->hasFocus());
    QVERIFY(pOk->isDefault());
    QVERIFY(!pCancel->isDefault());
}

void TestControls::stackAddTabNames()
{
    QWrapperStack stack;
    // A null page adds no tab at all, even with both end flags set, so the count stays 0 and the
    // next tab gets index 0.
    stack.AddTab(nullptr, QStringLiteral("none"), 80, true, true);
    QCOMPARE(stack.GetCount(), 0);
    stack.AddTab(new QLabel(QStringLiteral("only")), QStringLiteral("only"), 90, true, true);
    QCOMPARE(stack.GetTabButton(0)->objectName(), QStringLiteral("btn_tab_only"));
    QCOMPARE(stack.GetTabButton(0)->width(), 90);
    QCOMPARE(stack.GetTabButton(0)->height(), 32);
    QVERIFY(stack.GetTabButton(0)->IsTabButton());

    QWrapperStack three;
    for (int i = 0; i < 3; ++i)
        three.AddTab(new QLabel, QStringLiteral("t"), 80, i == 0, i == 2);
    // The two flags of AddTab choose the object name: both give "only", the first flag alone
    // "first", the last flag alone "last", and neither "middle".
    QCOMPARE(three.GetTabButton(0)->objectName(), QStringLiteral("btn_tab_first"));
    QCOMPARE(three.GetTabButton(1)->objectName(), QStringLiteral("btn_tab_middle"));
    QCOMPARE(three.GetTabButton(2)->objectName(), QStringLiteral("btn_tab_last"));
    // An index outside the tabs, on either side, gives a null button, so callers can test the
    // result.
    QVERIFY(!three.GetTabButton(-1));
    QVERIFY(!three.GetTabButton(3));
    // Adding tabs selects nothing. The index stays -1 until BuildLayout picks the first page and
    // checks its button.
    QCOMPARE(three.GetCurrentIndex(), -1);
    three.BuildLayout();
    QCOMPARE(three.GetCurrentIndex(), 0);
    QVERIFY(three.GetTabButton(0)->isChecked());
}

void TestControls::stackSwitching()
{
    QWidget window;
    auto* pLayout = new QVBoxLayout(&window);
    auto* pStack = new QWrapperStack(&window);
    QLabel* pages[3];
    for (int i = 0; i < 3; ++i)
    {
        pages[i] = new QLabel(QStringLiteral("page %1").arg(i));
        pStack->AddTab(pages[i], QStringLiteral("t%1").arg(i), 80, i == 0, i == 2);
    }
    pStack->BuildLayout();
    pLayout->addWidget(pStack);
    Show(window);
    QSignalSpy changed(pStack, &QWrapperStack::sigIndexChanged);
    // With three pages, 3 is one past the end. This call and the one with -1 are ignored and do
    // not fall back to another page.
    pStack->SetCurrentIndex(3);
    QCOMPARE(pStack->GetCurrentIndex(), 0);
    pStack->SetCurrentIndex(-1);
    QCOMPARE(pStack->GetCurrentIndex(), 0);
    pStack->SetCurrentIndex(2);
    QCOMPARE(pStack->GetCurrentIndex(), 2);
    QVERIFY(pages[2]->isVisible());
    QVERIFY(!pages[0]->isVisible());
    QVERIFY(pStack->GetTabButton(2)->isChecked());
    QVERIFY(!pStack->GetTabButton(0)->isChecked());
    // SetCurrentIndex switches the page and the checked button without a signal. The signal comes
    // when the user changes the tab by mouse or key, so code that sets the index cannot rely on a
    // slot being called.
    QCOMPARE(changed.count(), 0);
}

void TestControls::stackClearTabs()
{
    QWrapperStack stack;
    // A QPointer turns null when its object is deleted. That lets the test tell the page, which
    // must survive ClearTabs, from the button, which must not.
    QPointer<QLabel> page = new QLabel(QStringLiteral("kept"));
    stack.AddTab(page, QStringLiteral("t"), 80, true, true);
    stack.BuildLayout();
    QPointer<WPushButton> button = stack.GetTabButton(0);
    stack.ClearTabs();
    QCOMPARE(stack.GetCount(), 0);
    QCOMPARE(stack.GetCurrentIndex(), -1);
    // The check is repeated while events run, so it also holds for a button that is deleted later
    // from the event loop.
    QTRY_VERIFY(button.isNull());
    QVERIFY(!page.isNull());
    // The page stays a child of the container, so it is still deleted with it if no tab takes it
    // up again.
    QCOMPARE(page->parentWidget(), &stack);

    // The page rebuilds its tabs on the same container.
    stack.AddTab(page, QStringLiteral("again"), 80, true, false);
    stack.AddTab(new QLabel(QStringLiteral("second")), QStringLiteral("second"), 80, false, true);
    stack.BuildLayout();
    QCOMPARE(stack.GetCount(), 2);
    // One button row, two pages.
    QCOMPARE(stack.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1 + 2);
    stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stack));
    QVERIFY(stack.GetTabButton(1)->isVisible());
    QSignalSpy changed(&stack, &QWrapperStack::sigIndexChanged);
    QTest::mouseClick(stack.GetTabButton(1), Qt::LeftButton);
    // One signal for one click also shows that the rebuilt row is connected once, with nothing
    // left over from the cleared tabs.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(stack.GetCurrentIndex(), 1);
    QVERIFY(!page->isVisible());
}

void TestControls::systemButtonHover()
{
    QWidget window;
    auto* pButton = new CSystemButton(&window);
    pButton->setFixedSize(28, 28);
    Show(window);
    QCOMPARE(pButton->property("hover").toBool(), false);
    // The events are sent straight to the button, so the place of the real cursor has no part in
    // this section.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(pButton, &enter);
    QCOMPARE(pButton->property("hover").toBool(), true);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pButton, &leave);
    QCOMPARE(pButton->property("hover").toBool(), false);
    // The hover state is set again first; otherwise the check after the click would hold without
    // the release doing anything.
    QApplication::sendEvent(pButton, &enter);
    QSignalSpy clicked(pButton, &QPushButton::clicked);
    QTest::mouseClick(pButton, Qt::LeftButton);
    // The release drops the hover picture even with the cursor still over it.
    QCOMPARE(pButton->property("hover").toBool(), false);
    QCOMPARE(clicked.count(), 1);
}

// An arrow key moves by the single step times 5, or times 15 once the range spans 2000 or more. A
// single step of 0 counts as 1. So a span of 10000 takes -5000 to -4985, and a single step of 3 on
// 0 to 100 takes 50 to 65.
void TestControls::sliderArrowSteps_data()
{
    QTest::addColumn<int>("nMin");
    QTest::addColumn<int>("nMax");
    QTest::addColumn<int>("nSingle");
    QTest::addColumn<int>("nStart");
    QTest::addColumn<int>("nKey");
    QTest::addColumn<int>("nExpected");
    QTest::newRow("wide range up") << -10000 << 0 << 1 << -5000 << int(Qt::Key_Up) << -4985;
    QTest::newRow("wide range left") << -10000 << 0 << 1 << -5000 << int(Qt::Key_Left) << -5015;
    QTest::newRow("narrow range right") << 0 << 100 << 1 << 50 << int(Qt::Key_Right) << 55;
    QTest::newRow("narrow range down") << 0 << 100 << 1 << 50 << int(Qt::Key_Down) << 45;
    QTest::newRow("single step 0 counts as 1") << 0 << 100 << 0 << 50 << int(Qt::Key_Up) << 55;
    QTest::newRow("single step 3") << 0 << 100 << 3 << 50 << int(Qt::Key_Up) << 65;
    QTest::newRow("span just below 2000") << 0 << 1999 << 1 << 100 << int(Qt::Key_Up) << 105;
    QTest::newRow("span 2000") << 0 << 2000 << 1 << 100 << int(Qt::Key_Up) << 115;
    QTest::newRow("down at minimum") << 0 << 100 << 1 << 0 << int(Qt::Key_Down) << 0;
    // 98 + 5 would be 103, and the range cuts it to 100. The row above does the same at the lower
    // end.
    QTest::newRow("up near maximum") << 0 << 100 << 1 << 98 << int(Qt::Key_Up) << 100;
    // The span here is 4294967295, which does not fit in an int. Wrapped, it would be -1 and count
    // as narrow, giving 5; the expected 15 requires it to be computed in a wider type.
    QTest::newRow("whole int range") << INT_MIN << INT_MAX << 1 << 0 << int(Qt::Key_Up) << 15;
}

void TestControls::sliderArrowSteps()
{
    QFETCH(int, nMin);
    QFETCH(int, nMax);
    QFETCH(int, nSingle);
    QFETCH(int, nStart);
    QFETCH(int, nKey);
    QFETCH(int, nExpected);
    QCustomSlider slider(Qt::Vertical);
    // The range must be set before the value, because setValue clamps: -5000 would become 0 in the
    // default range of 0 to 99.
    slider.setRange(nMin, nMax);
    slider.setSingleStep(nSingle);
    slider.setValue(nStart);
    QSignalSpy pressed(&slider, &QSlider::sliderPressed);
    QTest::keyPress(&slider, Qt::Key(nKey));
    QCOMPARE(slider.value(), nExpected);
    // The press is announced even where the value cannot move, as in the row that starts at the
    // minimum.
    QCOMPARE(pressed.count(), 1);
}

// Arrow presses in quick succession make one gesture: a single sliderPressed, a valueChanged for
// each step, and one sliderReleased some time after the last key. Listeners can thus treat a run
// of keys like one drag.
void TestControls::sliderKeyGesture()
{
    QWrapperSlider fader(-60, 12, Qt::Vertical);
    fader.SetRange(-10000, 0);
    fader.SetValue(-5000);
    QCustomSlider* pSlider = fader.GetSlider();
    QSignalSpy pressed(&fader, &QWrapperSlider::sliderPressed);
    QSignalSpy changed(&fader, &QWrapperSlider::valueChanged);
    QSignalSpy released(&fader, &QWrapperSlider::sliderReleased);
    for (int i = 0; i < 5; ++i)
    {
        QTest::keyPress(pSlider, Qt::Key_Up);
        QTest::keyRelease(pSlider, Qt::Key_Up);
    }
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(changed.count(), 5);
    // The range spans 10000, so each step is 15 and five of them lead from -5000 to -4925.
    QCOMPARE(fader.GetValue(), -5000 + 5 * 15);
    // Letting go of the key does not end the gesture. It is still open here, and only waiting in
    // the event loop brings the release.
    QCOMPARE(released.count(), 0);
    QVERIFY(pSlider->IsKeyAdjusting());
    QVERIFY(released.wait(5000));
    QCOMPARE(released.count(), 1);
    QVERIFY(!pSlider->IsKeyAdjusting());
    // The next press starts a new gesture.
    QTest::keyPress(pSlider, Qt::Key_Down);
    QCOMPARE(pressed.count(), 2);
}

// A letter key leads to sliderReleased with no sliderPressed before it, so a listener must cope
// with a release that has no matching press. The signal comes from the event loop, after keyClick
// has returned.
void TestControls::sliderLetterKeyReleases()
{
    QCustomSlider slider(Qt::Horizontal);
    QSignalSpy pressed(&slider, &QSlider::sliderPressed);
    QSignalSpy released(&slider, &QSlider::sliderReleased);
    QTest::keyClick(&slider, Qt::Key_A);
    QVERIFY(released.wait(5000));
    QCOMPARE(released.count(), 1);
    QCOMPARE(pressed.count(), 0);
}

// The slider value is 100 times a, after a is rounded to the nearest ten; within 1 of either end
// it becomes that end. For y 127, 72 * 127 / 200 is 45.72, so a is -33.72, the ten is -30 and the
// value -3000. For y 1, a is 11.64, which would round to 10 but is close enough to 12 to give
// 1200.
void TestControls::sliderClicks_data()
{
    // Vertical slider 200 px high, range -6000..1200: a = 12 - 72 * y / 200.
    QTest::addColumn<int>("nY");
    QTest::addColumn<int>("nExpected");
    QTest::newRow("a=-33.72 rounds to -30") << 127 << -3000;
    QTest::newRow("a=11.64 within 1 of the top") << 1 << 1200;
    QTest::newRow("a=-5 exactly gives 0") << 47 << 0;
    QTest::newRow("a=-59.4 within 1 of the bottom") << 198 << -6000;
    QTest::newRow("a=-5.36 rounds to -10") << 48 << -1000;
    QTest::newRow("a=8.4 rounds to 10") << 10 << 1000;
}

void TestControls::sliderClicks()
{
    QFETCH(int, nY);
    QFETCH(int, nExpected);
    QCustomSlider slider(Qt::Vertical);
    slider.setRange(-6000, 1200);
    // The height enters the formula, and the slider is never shown, so its size has to be fixed by
    // hand.
    slider.setFixedSize(24, 200);
    QCOMPARE(slider.ValueForPress(QPoint(12, nY)), nExpected);
    // 500 is not the expected value of any row, so the press has to move the slider for the next
    // check to hold.
    slider.setValue(500);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(12, nY));
    QCOMPARE(slider.value(), nExpected);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(12, nY));
}

void TestControls::horizontalSliderClick()
{
    QCustomSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setFixedSize(200, 24);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(51, 12));
    // x 51 of 200 in a range of 100 is 25.5, which becomes 25. The horizontal slider does not
    // round to tens as the vertical one does.
    QCOMPARE(slider.value(), 25);
}

void TestControls::scaleLabelsAndClicks()
{
    QCustomSlider slider(Qt::Vertical);
    slider.setRange(-6000, 1200);
    slider.setFixedSize(24, 300);
    QScaleLine scale(&slider, 12, -60);
    scale.setFixedSize(20, 300);
    // The labels are the two ends and the multiples of ten between them, from the top down. The
    // upper end 12 is listed although it is not a multiple of ten.
    QCOMPARE(scale.LabelledValues(), (QList<int>{12, 10, 0, -10, -20, -30, -40, -50, -60}));

    slider.setValue(0);
    QTest::mousePress(&scale, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    QCOMPARE(slider.value(), 1200);
    QTest::mousePress(&scale, Qt::LeftButton, Qt::NoModifier, QPoint(10, 295));
    QCOMPARE(slider.value(), -6000);
    // y 150 of 300: a = 12 - 72 * 0.5 = -24, the tick -20.
    QTest::mousePress(&scale, Qt::LeftButton, Qt::NoModifier, QPoint(10, 150));
    QCOMPARE(slider.value(), -2000);
    // No snapping to the end within one unit here: a = 11.52 rounds to the tick 10.
    QTest::mousePress(&scale, Qt::LeftButton, Qt::NoModifier, QPoint(10, 2 + 0 * 300));
    QCOMPARE(slider.value(), 1200);
    QTest::mousePress(&scale, Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
    // For y 12 of 300, a is 12 - 2.88 = 9.12, whose nearest label is 10, and so the slider goes to
    // 1000.
    QCOMPARE(slider.value(), 1000);

    scale.SetScaleEnabled(false);
    // The same press gave -2000 above. With the scale disabled, the slider must keep its 1000.
    QTest::mousePress(&scale, Qt::LeftButton, Qt::NoModifier, QPoint(10, 150));
    QCOMPARE(slider.value(), 1000);
}

void TestControls::wrapperSliderValueText()
{
    QWrapperSlider fader(-60, 12, Qt::Vertical);
    fader.SetRange(-6000, 1200);
    QSignalSpy changed(&fader, &QWrapperSlider::valueChanged);
    fader.SetValue(-1250);
    // The label shows a hundredth of the value with two decimals, so -1250 reads -12.50.
    QCOMPARE(fader.GetValueLabel()->text(), QStringLiteral("-12.50"));
    // Setting the value from code does emit valueChanged here, unlike SetCurrentIndex of the tab
    // container.
    QCOMPARE(changed.count(), 1);
    fader.SetValueText(QStringLiteral("Mute"));
    QCOMPARE(fader.GetValueLabel()->text(), QStringLiteral("Mute"));
    QCOMPARE(fader.GetMinimum(), -6000);
    QCOMPARE(fader.GetMaximum(), 1200);

    // The constructor without scale limits makes neither a label nor a scale, so both getters
    // return null and callers have to check them.
    QWrapperSlider bare(Qt::Horizontal);
    bare.SetRange(0, 100);
    bare.SetValue(40);
    QCOMPARE(bare.GetValue(), 40);
    QVERIFY(!bare.GetValueLabel());
    QVERIFY(!bare.GetScaleLine());
    // There is no label to write to, and the call must simply do nothing.
    bare.SetValueText(QStringLiteral("ignored"));
}

void TestControls::wrapperCheckBox()
{
    // The last argument comes back as the left margin in the check box's style sheet, and the two
    // colours as those of the text button.
    QWrapperCheckBox box(QStringLiteral("Flip"), true, QColor("#9DA1A6"), QColor("#2B2B2B"), 4);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy clicked(&box, &QWrapperCheckBox::clicked);
    QCOMPARE(box.GetText(), QStringLiteral("Flip"));
    QVERIFY(!box.IsChecked());
    QTest::mouseClick(box.GetTextButton(), Qt::LeftButton);
    QVERIFY(box.IsChecked());
    QTest::mouseClick(box.GetTextButton(), Qt::LeftButton);
    QVERIFY(!box.IsChecked());
    QCOMPARE(clicked.count(), 2);
    // Setting the state from code changes the box without a clicked signal, so the count stays at
    // 2.
    box.SetChecked(true);
    QVERIFY(box.IsChecked());
    QCOMPARE(clicked.count(), 2);
    // The point is past the left margin of 4 pixels, so the click lands on the box itself.
    QTest::mouseClick(box.GetCheckBox(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 12));
    QVERIFY(!box.IsChecked());
    QCOMPARE(clicked.count(), 3);
    QVERIFY(box.GetCheckBox()->styleSheet().contains(QLatin1String("margin-left: 4px;")));
    // The colours are expected in lower case, the form QColor::name writes, although they were
    // given in upper case.
    QVERIFY(Squeezed(box.GetTextButton()->styleSheet())
                .startsWith(QLatin1String("QPushButton{color:#9da1a6;background:#2b2b2b;text-align:left;")));
}

void TestControls::spinBoxCannotBeTyped()
{
    QWidget window;
    auto* pLayout = new QVBoxLayout(&window);
    auto* pSpin = new QWrapperSpinBox(&window);
    pSpin->setRange(0, 10);
    pSpin->setValue(5);
    pLayout->addWidget(pSpin);
    Show(window);
    pSpin->setFocus();
    // A digit key must not reach the value; only the arrow keys below change it, by one single
    // step each.
    QTest::keyClicks(pSpin, QStringLiteral("7"));
    QCOMPARE(pSpin->value(), 5);
    QTest::keyClick(pSpin, Qt::Key_Up);
    QCOMPARE(pSpin->value(), 6);
    QTest::keyClick(pSpin, Qt::Key_Down);
    QTest::keyClick(pSpin, Qt::Key_Down);
    QCOMPARE(pSpin->value(), 4);
    pSpin->setValue(10);
    QTest::keyClick(pSpin, Qt::Key_Up);
    QCOMPARE(pSpin->value(), 10);
    pSpin->setRange(INT_MIN, INT_MAX);
    // A step this large from 10 below the limit passes the int range: 2147483637 + 1000 is more
    // than INT_MAX. The value has to stop at the limit and not wrap round to the other end, and
    // likewise at INT_MIN.
    pSpin->setSingleStep(1000);
    pSpin->setValue(INT_MAX - 10);
    QTest::keyClick(pSpin, Qt::Key_Up);
    QCOMPARE(pSpin->value(), INT_MAX);
    pSpin->setValue(INT_MIN + 10);
    QTest::keyClick(pSpin, Qt::Key_Down);
    QCOMPARE(pSpin->value(), INT_MIN);
    pSpin->setRange(0, 10);
    QLineEdit* pEdit = pSpin->findChild<QLineEdit*>();
    QVERIFY(pEdit);
    QVERIFY(pEdit->isReadOnly());
    // Even a selection made from code is dropped at once, so the number never appears highlighted.
    pEdit->selectAll();
    QVERIFY(!pEdit->hasSelectedText());
    QSignalSpy press(pSpin, &QWrapperSpinBox::sigSpinMousePress);
    QSignalSpy release(pSpin, &QWrapperSpinBox::sigSpinMouseRelease);
    QTest::mouseClick(pSpin, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(press.count(), 1);
    QCOMPARE(release.count(), 1);
    // The right button adds no press signal, so the count stays at the 1 from the left click.
    QTest::mouseClick(pSpin, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(press.count(), 1);
}

// The macro supplies main with a QApplication, which widgets need. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestControls)
#include "test_controls.moc"
