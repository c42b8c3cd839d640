// The style sheets built in code: their exact texts, and that the style engine
// takes each of them without a parse warning.

#include "widgets/qcolorpiecewidget.h"
#include "tests/support/stylecheck.h"
#include "widgets/stylesheetbuilder.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

// No application sheet with the shared looks is installed in this program, so the setters put
// their text on the widget itself and the tests can read it back through styleSheet.
class TestStyleBuilders : public QObject
{
    Q_OBJECT
private slots:
    void labelStyleExactText();
    void labelStyleTakesColourNames();
    void imageButtonExactText();
    void spinBoxExactText();
    void progressBarExactText();
    void textEditRules_data();
    void textEditRules();
    void comboBoxRules();
    void headerViewRules();
    void scrollBarOrientation_data();
    void scrollBarOrientation();
    void horizontalScrollBarRules();
    void sliderRules();
    void menuStyleSetsFontAndRules();
    void focusImageButtonRules();
    void secondCallReplacesFirst();
    void builtSheetsParseCleanly();
    void colourPieceTitleAndSeparator();
    void colourPieceTitleColour();
};

// Compares the text with its tabs and blanks, so a change in spacing alone fails too. The
// arguments appear in order as colour, background, border width 2, border colour, radius 4 and
// left padding 10; the disabled colour #838383 is not passed in and belongs to the builder.
void TestStyleBuilders::labelStyleExactText()
{
    QLabel label;
    SetLabelStyle(&label, QColor(236, 236, 236), QColor("#2B2B2B"), 2, QColor(39, 39, 39), 4, 10);
    QCOMPARE(label.styleSheet(),
             QStringLiteral(
                 "QLabel{\t\t\tcolor: #ececec;\t\t\tbackground: #2b2b2b;\t\t\tborder: 2 px solid #272727;"
                 "\t\t\tborder-radius: 4px;\t\t\tpadding-left: 10px;\t\t}QLabel:disabled{"
                 "\t\t\tcolor: #838383;\t\t}"));
}

void TestStyleBuilders::labelStyleTakesColourNames()
{
    // Colours always enter as # and six lower-case digits, whatever form they were given in.
    const QString text = LabelStyleText(QColor("#A0A0A0"), QColor(Qt::white), 0, QColor("#FFAA00"), 0, 0);
    // Upper-case hex digits come out in lower case, and the named colour in the next check turns
    // into #ffffff. A comparison with text typed by hand therefore has to use lower case.
    QVERIFY(text.contains(QLatin1String("color: #a0a0a0;")));
    QVERIFY(text.contains(QLatin1String("background: #ffffff;")));
    QVERIFY(text.contains(QLatin1String("border: 0 px solid #ffaa00;")));
}

// One picture name yields four addresses: "close" itself and the same name with _hover, _pressed
// and _disabled added. Hovering is matched through a property, so the plain rule also names
// [hover=false] and a button without the property still gets its picture.
void TestStyleBuilders::imageButtonExactText()
{
    QPushButton button;
    SetImageButtonStyle(&button, QStringLiteral("close"));
    QCOMPARE(
        button.styleSheet(),
        QStringLiteral("QPushButton, QPushButton[hover=false]{            border-image: url(:/Widget/close);"
                       "        }QPushButton[hover=true]{            border-image: url(:/Widget/close_hover);"
                       "        }QPushButton:pressed{            border-image: url(:/Widget/close_pressed);"
                       "        }QPushButton:disabled{            border: none;            border-image: "
                       "url(:/Widget/close_disabled);        }"));
}

void TestStyleBuilders::spinBoxExactText()
{
    QSpinBox box;
    SetSpinBoxStyle(&box);
    // The adjacent literals are joined into one string, so where they break in the source has no
    // meaning, while each tab and blank inside the quotes counts.
    const QString expected = QStringLiteral(
        "QSpinBox{\t\t\theight: 24px;\t\t\tcolor: #9da1a6;\t\t\tbackground-color: #212121;\t\t\tborder:1px "
        "solid "
        "#505050;\t\t\tborder-radius: 4px;        }QSpinBox:hover{            background-color: #2d2d2d;"
        "            border:1px solid #1b9dff;        }QSpinBox:focus{\t\t\tcolor: #9da1a6;\t\t\tborder:1px "
        "solid "
        "#1b9dff;\t\t}QSpinBox:disabled{\t\t\tcolor: #565759;\t\t\tborder: 1px solid rgb(52, 52, 52);"
        "\t\t\tbackground-color: #282828;\t\t}QSpinBox::up-button{\t\t\tborder-left: 0px solid rgb(39, 39, "
        "39);"
        "\t\t\tborder-bottom: 0px solid rgb(39, 39, 39);\t\t\tborder-bottom-right-radius: 0px;\t\t\timage: "
        "url(:/Widget/up_arrow);\t\t}QSpinBox::up-button:hover{\t\t\timage: "
        "url(:/Widget/up_arrow_hover);\t\t}"
        "QSpinBox::up-button:pressed{\t\t\timage: "
        "url(:/Widget/up_arrow_pressed);\t\t}QSpinBox::up-button::disabled{"
        "\t\t\tborder: 0px;\t\t\timage: "
        "url(:/Widget/up_arrow_disabled);\t\t}QSpinBox::down-button{\t\t\tborder-left: "
        "0px solid rgb(39, 39, 39);\t\t\tborder-bottom: 0px solid rgb(39, 39, "
        "39);\t\t\tborder-bottom-right-radius: "
        "0px;\t\t\timage: url(:/Widget/down_arrow);\t\t}QSpinBox::down-button:hover{\t\t\timage: "
        "url(:/Widget/down_arrow_hover);\t\t}QSpinBox::down-button:pressed{\t\t\timage: "
        "url(:/Widget/down_arrow_pressed);\t\t}QSpinBox::down-button::disabled{\t\t\tborder: "
        "0px;\t\t\timage: "
        "url(:/Widget/down_arrow_disabled);\t\t}");
    QCOMPARE(box.styleSheet(), expected);
}

// The one radius goes into both the bar and its filled chunk, so the corners match: 2 gives
// "border-radius: 2px" in both rules.
void TestStyleBuilders::progressBarExactText()
{
    QProgressBar bar;
    SetProgressBarStyle(&bar, 2);
    QCOMPARE(bar.styleSheet(),
             QStringLiteral(
                 "QProgressBar{\t\t\tborder: 0px;\t\t\tborder-radius: 2px;\t\t\tbackground-color:#5c5c5c;"
                 "\t\t}QProgressBar::chunk{\t\t\tborder: 0px;\t\t\tborder-radius: 2px;\t\t\t"
                 "background-color: #1b9dff;\t\t}"));
    // The first sheet had no zero radius, so finding one shows that the second call took effect
    // and that 0 is written out as a value. The "border: 0px" entries do not match the searched
    // text.
    SetProgressBarStyle(&bar, 0);
    QVERIFY(bar.styleSheet().contains(QLatin1String("border-radius: 0px;")));
}

// Each row holds the number that selects a setter and the text expected from it after squeezing.
// Squeezed drops the blanks inside values too, so "0px solid" is written here as "0pxsolid".
void TestStyleBuilders::textEditRules_data()
{
    QTest::addColumn<int>("nWhich");
    QTest::addColumn<QString>("expected");
    QTest::newRow("flat") << 0 << "QTextEdit{color:#ececec;background:#393939;border:0px;border-radius:0px;}";
    QTest::newRow("panel")
        << 1
        << "QTextEdit{background:#2b2b2b;color:#ececec;border:0pxsolid#505050;border-radius:0px;"
           "padding-left:12px;}QTextEdit:disabled{color:#838383;}";
    QTest::newRow("round")
        << 2
        << "QTextEdit{background:#343434;color:#ececec;border:0pxsolid#1e1e1e;border-radius:4px;"
           "padding-left:8px;}QTextEdit:disabled{color:#838383;}";
}

void TestStyleBuilders::textEditRules()
{
    QFETCH(int, nWhich);
    QFETCH(QString, expected);
    QTextEdit edit;
    // The numbers are those of the data rows: 0 is flat, 1 is panel and the final branch takes 2.
    // A new row needs a branch of its own or it is checked against the round style.
    if (nWhich == 0)
        SetTextEditStyle(&edit);
    else if (nWhich == 1)
        SetTextEditPanelStyle(&edit);
    else
        SetTextEditRoundStyle(&edit);
    // Squeezing removes the layout of the text from the comparison but keeps the order of rules
    // and properties, which matters because a later rule of equal weight wins.
    QCOMPARE(Squeezed(edit.styleSheet()), expected);
}

// The sheet styles the box, its arrow and the list that drops down. The list belongs to the combo
// box, so the QListView rules set on the box reach it without a sheet of its own.
void TestStyleBuilders::comboBoxRules()
{
    QComboBox box;
    SetComboBoxStyle(&box);
    const QString expected = QStringLiteral(
        "QComboBox{height:24px;padding-left:4px;padding-right:20px;color:#9da1a6;border-radius:4px;"
        "border:1pxsolid#505050;background-color:#212121;}"
        "QComboBox::focus{border:1pxsolid#1b9dff;border-radius:4px;}"
        "QComboBox:hover{border:1pxsolid#1b9dff;background:#2d2d2d;border-radius:4px;}"
        "QComboBox:on{border:1pxsolid#1b9dff;background:#212121;border-bottom-left-radius:0px;"
        "border-bottom-right-radius:0px;}"
        "QComboBox:off{border-radius:4px;border:1pxsolid#505050;background-color:#212121;}"
        "QComboBox::disabled{color:#565759;border:1pxsolidrgb(52,52,52);background-color:#282828;border-"
        "radius:4px;}"
        "QComboBoxQAbstractItemView::item{height:28px;outline:0px;}"
        "QListView{outline:0px;padding-left:0px;border:1pxsolid#1b9dff;border-bottom-left-radius:2px;"
        "border-bottom-right-radius:2px;}"
        "QListView::item{color:#9da1a6;background:#212121;}"
        "QListView::item:selected{color:white;background:#236495;}"
        "QListView::item:hover{color:white;background:#236495;}"
        "QComboBox::down-arrow{width:16px;height:14px;image:url(:/Widget/down_arrow);}"
        "QComboBox::down-arrow::hover{image:url(:/Widget/down_arrow_hover);}"
        "QComboBox::down-arrow::pressed{image:url(:/Widget/down_arrow_hover);}"
        "QComboBox::down-arrow::disabled{image:url(:/Widget/down_arrow_disabled);}"
        "QComboBox::drop-down{padding-right:10px;border:0px;}");
    QCOMPARE(Squeezed(box.styleSheet()), expected);
}

void TestStyleBuilders::headerViewRules()
{
    QTableWidget table(2, 2);
    SetHeaderViewStyle(table.horizontalHeader());
    // The three section rules share this body. %1 is the left border and %2 an optional last
    // property. The first section gets "0px" and a rounded top left corner, the middle one the
    // line and nothing more, the last one the line and a rounded top right corner.
    const QString common =
        QStringLiteral("height:36px;padding-bottom:1px;color:rgb(255,255,255);"
                       "background-color:#252525;border-left:%1;border-right:0px;"
                       "border-top:0pxsolidrgb(39,39,39);border-bottom:1pxsolid#2a2a2a;%2");
    const QString expected =
        QStringLiteral("QHeaderView{border:0px;}") + QStringLiteral("QHeaderView::section:first{") +
        common.arg(QStringLiteral("0px"), QStringLiteral("border-top-left-radius:2px;")) +
        QStringLiteral("}") + QStringLiteral("QHeaderView::section:middle{") +
        common.arg(QStringLiteral("1pxsolid#2a2a2a"), QString()) + QStringLiteral("}") +
        QStringLiteral("QHeaderView::section:last{") +
        common.arg(QStringLiteral("1pxsolid#2a2a2a"), QStringLiteral("border-top-right-radius:2px;")) +
        QStringLiteral("}");
    QCOMPARE(Squeezed(table.horizontalHeader()->styleSheet()), expected);
}

// The value 1 selects the horizontal text. 2 and -1 pin down that values outside the expected pair
// are accepted and give the vertical text.
void TestStyleBuilders::scrollBarOrientation_data()
{
    QTest::addColumn<int>("nOrientation");
    QTest::addColumn<bool>("bHorizontal");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("2") << 2 << false;
    QTest::newRow("-1") << -1 << false;
}

void TestStyleBuilders::scrollBarOrientation()
{
    QFETCH(int, nOrientation);
    QFETCH(bool, bHorizontal);
    // A scroll bar made this way is vertical, yet row 1 expects the horizontal text: the number
    // passed in decides, not the orientation of the widget.
    QScrollBar bar;
    SetScrollBarStyle(&bar, nOrientation);
    const QString text = Squeezed(bar.styleSheet());
    QCOMPARE(text.startsWith(QLatin1String("QScrollBar:horizontal{")), bHorizontal);
    QCOMPARE(text.startsWith(QLatin1String("QScrollBar:vertical{")), !bHorizontal);
    // Looks at the whole text, so a rule left with the wrong orientation anywhere in the
    // horizontal sheet is caught, not just a wrong opening rule.
    QCOMPARE(text.contains(QLatin1String("vertical")), !bHorizontal);
}

// Checks the complete text for both directions. The end buttons are given no length and the arrows
// no size, so the handle has the full length of the bar.
void TestStyleBuilders::horizontalScrollBarRules()
{
    const QString vertical = QStringLiteral(
        "QScrollBar:vertical{background:#494949;width:8px;padding-top:0px;padding-bottom:0px;padding-left:"
        "0px;"
        "padding-right:0px;border-radius:4px;border:0px;}"
        "QScrollBar::handle:vertical{background:#5c5c5c;border-radius:4px;}"
        "QScrollBar::handle:vertical:hover{background:#6f6f6f;}"
        "QScrollBar::handle:vertical:pressed{background:#555555;}"
        "QScrollBar::handle:vertical:disabled{background:#7b7b7b;}"
        "QScrollBar::sub-line:vertical{height:0px;background:transparent;border-radius:0px;subcontrol-"
        "position:top;"
        "subcontrol-origin:padding;}"
        "QScrollBar::sub-page:vertical{background:transparent;}"
        "QScrollBar::add-line:vertical{height:0px;background:transparent;border-radius:0px;"
        "subcontrol-position:bottom;subcontrol-origin:padding;}"
        "QScrollBar::add-page:vertical{background:transparent;}"
        "QScrollBar::up-arrow:vertical{width:0px;height:0px;image:url(:/Widget/up_arrow);}"
        "QScrollBar::down-arrow:vertical{width:0px;height:0px;image:url(:/Widget/down_arrow);}");
    QCOMPARE(Squeezed(ScrollBarStyleText(0)), vertical);
    // Mirrors the vertical text: the width of 8px becomes a height, top and bottom become left and
    // right, and the up and down arrows become left and right arrows.
    const QString horizontal = QStringLiteral(
        "QScrollBar:horizontal{background:#494949;height:8px;padding-left:0px;padding-right:0px;padding-top:"
        "0px;"
        "padding-bottom:0px;border-radius:4px;border:0px;}"
        "QScrollBar::handle:horizontal{background:#5c5c5c;border-radius:4px;}"
        "QScrollBar::handle:horizontal:hover{background:#6f6f6f;}"
        "QScrollBar::handle:horizontal:pressed{background:#555555;}"
        "QScrollBar::handle:horizontal:disabled{background:#7b7b7b;}"
        "QScrollBar::sub-line:horizontal{width:0px;background:transparent;border-radius:0px;"
        "subcontrol-position:left;subcontrol-origin:padding;}"
        "QScrollBar::sub-page:horizontal{background:transparent;}"
        "QScrollBar::add-line:horizontal{width:0px;background:transparent;border-radius:0px;"
        "subcontrol-position:right;subcontrol-origin:padding;}"
        "QScrollBar::add-page:horizontal{background:transparent;}"
        "QScrollBar::left-arrow:horizontal{height:0px;width:0px;image:url(:/Widget/left_arrow);}"
        "QScrollBar::right-arrow:horizontal{height:0px;width:0px;image:url(:/Widget/right_arrow);}");
    QCOMPARE(Squeezed(ScrollBarStyleText(1)), horizontal);
}

// The negative margins let the handle stand out over the groove. With a groove of 4px and 8px on
// either side, 4 + 8 + 8 gives the handle's 20px, so these numbers have to change together.
void TestStyleBuilders::sliderRules()
{
    const QString vertical = Squeezed(SliderStyleText(Qt::Vertical));
    QVERIFY(vertical.startsWith(QLatin1String(
        "QSlider{padding-left:2px;padding-right:2px;padding-top:2px;padding-bottom:2px;}"
        "QSlider::groove:vertical{width:4px;background:rgb(48,48,48);}"
        "QSlider:focus{border:1pxdotted#ffffff;border-image:none;}"
        "QSlider::handle:vertical{width:20px;height:20px;border-image:url(:/Widget/slider_handle);"
        "background:transparent;margin-left:-8px;margin-right:-8px;margin-top:-4px;margin-bottom:-4px;}")));
    // Below a vertical handle the groove is blue; left of a horizontal one too.
    QVERIFY(vertical.contains(QLatin1String("QSlider::add-page:vertical{background:#1B9DFF;}")));
    // The unfilled part of a vertical slider keeps its dark grey when disabled, because both
    // selectors share one rule.
    QVERIFY(vertical.contains(QLatin1String(
        "QSlider::sub-page:vertical,QSlider::sub-page:vertical:disabled{background:rgb(25,25,25);}")));
    const QString horizontal = Squeezed(SliderStyleText(Qt::Horizontal));
    QVERIFY(horizontal.contains(QLatin1String("QSlider::groove:horizontal{height:4px;")));
    // The margins change places with the direction: the 8px overhang now lies above and below the
    // groove, and the 4px one at the ends.
    QVERIFY(horizontal.contains(
        QLatin1String("margin-top:-8px;margin-bottom:-8px;margin-left:-4px;margin-right:-4px;")));
    // The filled part is the sub-page here but the add-page in the vertical sheet. The search is
    // case-sensitive, and this blue is written in capitals, unlike the colours that pass through
    // QColor.
    QVERIFY(horizontal.contains(QLatin1String("QSlider::sub-page:horizontal{background:#1B9DFF;}")));
    QVERIFY(horizontal.contains(
        QLatin1String("QSlider::sub-page:horizontal:disabled{background:rgb(92,92,92);}")));
}

void TestStyleBuilders::menuStyleSetsFontAndRules()
{
    QMenu menu;
    SetMenuStyle(&menu);
    // 75 is QFont::Bold on the weight scale of Qt 5. The font is read from the menu itself, since
    // the opening QMenu rule checked below contains no font.
    QCOMPARE(menu.font().weight(), 75);
    QCOMPARE(menu.font().pixelSize(), 14);
    const QString text = Squeezed(menu.styleSheet());
    QVERIFY(text.startsWith(QLatin1String(
        "QMenu{color:#9da1a6;background:rgb(57,57,57);border:1pxsolidrgb(58,58,58);border-radius:2px;}")));
    QVERIFY(text.contains(QLatin1String("QMenu::item{padding:0px24px0px24px;height:28px;}")));
    // The added :enabled keeps the highlight away from disabled entries, even when one is selected
    // or under the mouse.
    QVERIFY(text.contains(QLatin1String(
        "QMenu::item:selected:enabled,QMenu::item:hover:enabled{background:#236495;color:white;}")));
    QVERIFY(text.contains(QLatin1String("QMenu::indicator:checked{image:url(:/Widget/menu_checked);}")));
    QVERIFY(text.contains(QLatin1String("url(:/Widget/menu_checked_hover)")));
    // The margins run top, right, bottom, left, so the line starts 28px from the left edge and
    // ends 12px before the right one. Using endsWith also fixes this as the last rule.
    QVERIFY(text.endsWith(
        QLatin1String("QMenu::separator{height:1px;background:rgb(64,64,64);margin:2px12px2px28px;}")));
}

// Unlike the other image button, this one reacts to the real :hover state, so no property or
// repolish is involved, and it adds an outline for the focus.
void TestStyleBuilders::focusImageButtonRules()
{
    const QString text = Squeezed(FocusImageButtonStyleText(QStringLiteral("btn_drop")));
    // The parts are looked up one by one, so their order is left open, and a failure prints the
    // rule that is missing.
    for (const char* part :
         {"QPushButton{border-image:url(:/Widget/btn_drop);}",
          "QPushButton:hover{border-image:url(:/Widget/btn_drop_hover);}",
          "QPushButton:pressed{border-image:url(:/Widget/btn_drop_pressed);}",
          "QPushButton:disabled{border:none;border-image:url(:/Widget/btn_drop_disabled);}",
          "QPushButton:focus{outline:1pxsolid#1b9dff;outline-radius:4px;outline-offset:0px;}",
          "QPushButton::menu-indicator{border-image:none;}"})
        QVERIFY2(text.contains(QLatin1String(part)), part);
}

void TestStyleBuilders::secondCallReplacesFirst()
{
    QLabel label;
    SetLabelStyle(&label, Qt::red, Qt::black, 1, Qt::red, 0, 0);
    SetLabelStyle(&label, Qt::green, Qt::black, 3, Qt::green, 0, 0);
    // A count of one shows that the second sheet took the place of the first and was not appended.
    // The brace in the searched text keeps "QLabel:disabled{" out of the count.
    QCOMPARE(label.styleSheet().count(QLatin1String("QLabel{")), 1);
    QVERIFY(label.styleSheet().contains(QLatin1String("#00ff00")));
    // Red was both the text and the border colour of the first call, so a remnant of either would
    // be found.
    QVERIFY(!label.styleSheet().contains(QLatin1String("#ff0000")));
    QTextEdit edit;
    SetTextEditStyle(&edit);
    SetTextEditRoundStyle(&edit);
    // The two setters write different texts, so equality with the round text proves that nothing
    // of the flat style is left.
    QCOMPARE(edit.styleSheet(), TextEditRoundStyleText());
}

void TestStyleBuilders::builtSheetsParseCleanly()
{
    // Declared before the window, so it is there when the first sheet is set and, as locals are
    // destroyed in reverse order, outlives the widgets.
    StyleWarningCatcher catcher;
    QWidget window;
    auto* pLayout = new QHBoxLayout(&window);
    // Puts a text on a widget and places it in the window. Adding it to the layout makes it a
    // child of the window, which then owns it, so the widgets created below need no delete.
    auto add = [&](QWidget* pWidget, const QString& strSheet)
    {
        pWidget->setStyleSheet(strSheet);
        pLayout->addWidget(pWidget);
    };
    add(new QLabel(QStringLiteral("label")), LabelStyleText(Qt::white, Qt::black, 2, Qt::gray, 4, 10));
    add(new QTextEdit, TextEditStyleText());
    add(new QTextEdit, TextEditPanelStyleText());
    add(new QTextEdit, TextEditRoundStyleText());
    auto* pCombo = new QComboBox;
    pCombo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    add(pCombo, ComboBoxStyleText());
    auto* pTable = new QTableWidget(3, 3);
    pLayout->addWidget(pTable);
    // The header and the scroll bars are parts of the table and cannot be placed in the layout
    // themselves, so their sheets are set directly and the table is added without one.
    pTable->horizontalHeader()->setStyleSheet(HeaderViewStyleText());
    pTable->verticalScrollBar()->setStyleSheet(ScrollBarStyleText(0));
    pTable->horizontalScrollBar()->setStyleSheet(ScrollBarStyleText(1));
    add(new QPushButton(QStringLiteral("x")), ImageButtonStyleText(QStringLiteral("close")));
    add(new QPushButton(QStringLiteral("x")), FocusImageButtonStyleText(QStringLiteral("btn_drop")));
    add(new QSpinBox, SpinBoxStyleText());
    add(new QProgressBar, ProgressBarStyleText(2));
    add(new QSlider(Qt::Vertical), SliderStyleText(Qt::Vertical));
    add(new QSlider(Qt::Horizontal), SliderStyleText(Qt::Horizontal));
    // The texts one kind of widget carries as its own sheet.
    add(new QTreeWidget, AudioTreeStyleText());
    add(new QLabel(QStringLiteral("cell")), ColourSpaceCellStyleText());
    add(new QLabel(QStringLiteral("caption")), PlainCaptionStyleText());
    add(new QLabel(QStringLiteral("note")), TimingNoteStyleText());
    add(new QLabel(QStringLiteral("name")), TimingRowNameStyleText());
    // The cell contains a spin box because a sheet also applies to the children of its widget, and
    // this way rules are worked out for a nested control as well.
    auto* pTimingCell = new QWidget;
    new QSpinBox(pTimingCell);
    add(pTimingCell, TimingCellStyleText());
    add(new QTableWidget(2, 2), TimingsDetailListStyleText());
    add(new QWidget, WarningBarStyleText());
    add(new QLabel(QStringLiteral("cell")), CellWidgetLabelStyleText());
    add(new QWidget, DialogTitleBarStyleText());
    add(new QWidget, MessageBodyStyleText());
    add(new QWidget, MessageFooterStyleText());
    add(new QLabel(QStringLiteral("50")), SliderValueStyleText());
    auto* pOptionRow = new QWidget;
    // Named before the sheet is set, so that rules addressed to this object name can match.
    pOptionRow->setObjectName(QStringLiteral("widget_optrow"));
    add(pOptionRow, OptionRowStyleText());
    auto* pTabs = new QTabWidget;
    pTabs->addTab(new QWidget, QStringLiteral("one"));
    pTabs->addTab(new QWidget, QStringLiteral("two"));
    add(pTabs, PropertyTabStyleText());
    add(new QLabel(QStringLiteral("cell")), TableCellLabelStyleText());
    add(new QLabel(QStringLiteral("cell")), TableCellLabelStyleText(false, true));
    add(new QPushButton, UpdateButtonStyleText(QStringLiteral("check")));
    // The menu is a child of the window for ownership, but as a popup it has no place in the
    // layout and is not shown along with the window. It is therefore polished and grabbed
    // separately below.
    auto* pMenu = new QMenu(&window);
    pMenu->addAction(QStringLiteral("one"))->setCheckable(true);
    pMenu->setStyleSheet(MenuStyleText());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Drawing makes the engine resolve rules for the visible parts, so the check for warnings
    // comes after this grab and the menu's.
    window.grab();
    pMenu->ensurePolished();
    pMenu->grab();
    QVERIFY2(catcher.Warnings().isEmpty(), qPrintable(catcher.Warnings().join(QLatin1Char('\n'))));
}

void TestStyleBuilders::colourPieceTitleAndSeparator()
{
    // The caller builds the content as a layout and hands it to the panel. The parent check
    // further down shows that the widgets inside it become children of the panel.
    auto* pContent = new QVBoxLayout;
    auto* pInner = new QLabel(QStringLiteral("content"));
    pContent->addWidget(pInner);
    QColorPieceWidget panel(QStringLiteral("Video"), pContent);
    QCOMPARE(panel.styleSheet(), QStringLiteral("QWidget{outline: none;}"));
    QCOMPARE(panel.GetTitleLabel()->text(), QStringLiteral("Video"));
    // The panel has not been laid out yet, so the actual height may not be settled; a maximum
    // height of 32 is accepted as well.
    QCOMPARE(panel.GetTitleLabel()->height() == 32 || panel.GetTitleLabel()->maximumHeight() == 32, true);
    QCOMPARE(
        panel.GetTitleLabel()->styleSheet(),
        QStringLiteral("QLabel{\t\tfont: bold 12px Arial;\t\tcolor: #ececec;\t\tpadding-left: 10px;\t\t}"));
    QCOMPARE(pInner->parentWidget(), &panel);

    // The size fixes where the sampled points lie: columns run from 0 to 299, so the checks at x =
    // 0 and x = 299 hit the left and right frame.
    panel.resize(300, 120);
    const QImage image = panel.grab().toImage();
    // The frame, the dark body and the separator under the title.
    QCOMPARE(image.pixelColor(0, 60), QColor("#474747"));
    // Row 34 lies just beneath the title, which is 32 high, and that is where the separator is
    // drawn. Row 100 further down is plain body.
    QCOMPARE(image.pixelColor(150, 34), QColor("#535456"));
    QCOMPARE(image.pixelColor(299, 60), QColor("#474747"));
    QCOMPARE(image.pixelColor(150, 100), QColor("#2b2b2b"));
}

void TestStyleBuilders::colourPieceTitleColour()
{
    QColorPieceWidget panel(QStringLiteral("Timing"), new QVBoxLayout);
    // With false the given colour is used: 90 is 5a in hex, hence #5a5a5a.
    panel.SetTitleColor(QColor(90, 90, 90), false);
    QVERIFY(panel.GetTitleLabel()->styleSheet().contains(QLatin1String("color: #5a5a5a;")));
    // With true the same colour is passed but ignored, and the title returns to the #ececec it has
    // when the panel is created. Calling in this order shows that the earlier colour is replaced.
    panel.SetTitleColor(QColor(90, 90, 90), true);
    QVERIFY(panel.GetTitleLabel()->styleSheet().contains(QLatin1String("color: #ececec;")));
}

// Makes this a test program of its own with a QApplication, separate from other tests, so no
// application sheet set elsewhere can influence the texts read here.
QTEST_MAIN(TestStyleBuilders)
#include "test_stylebuilders.moc"
