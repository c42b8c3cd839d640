/*
 * Builds the style sheets of the program's controls as strings and puts them on widgets. The text
 * functions keep no state, so equal arguments give equal text. Labels, text edits, header views
 * and focus picture buttons get their text as a sheet of their own, while combo boxes, scroll
 * bars, sliders, spin boxes, progress bars, menus and picture buttons go through
 * sharedlook::ApplyLook with a look name. There the name and the text must both match an entry of
 * the shared table already in the application's sheet; otherwise the text becomes the widget's own
 * sheet. Renaming a look therefore means changing the setter and the table together.
 */
#include "widgets/stylesheetbuilder.h"

#include "widgets/fgpalette.h"
#include "widgets/sharedlook.h"

#include <QFont>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>

namespace
{
// QColor::name() gives #rrggbb and drops the alpha, so QColor(0, 0, 0, 0) comes out as the solid
// black #000000. A rule that needs a see-through background has to write the word transparent
// itself, as several texts below do.
QString Name(const QColor& colour)
{
    return colour.name();
}
QString Num(int n)
{
    return QString::number(n);
}
} // namespace

// The text colour passed in holds for an enabled label only: the :disabled rule is more specific
// and puts kTextDisabled in its place. That rule sets nothing else, so background, corner radius
// and padding stay the same in both states.
QString LabelStyleText(QColor text, QColor background, int nBorderWidth, QColor borderColor, int nRadius,
                       int nPaddingLeft)
{
    return QStringLiteral("QLabel{\t\t\tcolor: ") + Name(text) + QStringLiteral(";\t\t\tbackground: ") +
           Name(background) + QStringLiteral(";\t\t\tborder: ") + Num(nBorderWidth) +
           QStringLiteral(" px solid ") + Name(borderColor) + QStringLiteral(";\t\t\tborder-radius: ") +
           Num(nRadius) + QStringLiteral("px;\t\t\tpadding-left: ") + Num(nPaddingLeft) +
           QStringLiteral("px;\t\t}QLabel:disabled{\t\t\tcolor: ") + Name(FgPalette::kTextDisabled) +
           QStringLiteral(";\t\t}");
}

// Replaces the label's whole style sheet, so a second call with other colours leaves nothing of
// the first. A null label is ignored.
void SetLabelStyle(QLabel* pLabel, QColor text, QColor background, int nBorderWidth, QColor borderColor,
                   int nRadius, int nPaddingLeft)
{
    if (pLabel)
        pLabel->setStyleSheet(
            LabelStyleText(text, background, nBorderWidth, borderColor, nRadius, nPaddingLeft));
}

// This look has no rule for the disabled state, so a disabled editor keeps its #ececec text; the
// two looks below turn it to #838383.
QString TextEditStyleText()
{
    return QStringLiteral("QTextEdit{\t\t\tcolor: #ececec;\t\t\tbackground: #393939;\t\t\tborder: 0px;"
                          "\t\t\tborder-radius: 0px;\t\t}");
}

// Square corners and a 12 px indent. The border has width 0, so its colour shows only once that
// width is raised.
QString TextEditPanelStyleText()
{
    return QStringLiteral(
        "QTextEdit{\t\t\tbackground: #2b2b2b;\t\t\tcolor: #ececec;\t\t\tborder: 0px solid #505050;"
        "\t\t\tborder-radius: 0px;\t\t\tpadding-left: 12px;\t\t}"
        "QTextEdit:disabled{\t\t\tcolor: #838383;\t\t}");
}

// Differs from the panel look in its lighter background, its 4 px corners and its smaller indent
// of 8 px; the border colour is again without effect at width 0.
QString TextEditRoundStyleText()
{
    return QStringLiteral(
        "QTextEdit{\t\t\tbackground: #343434;\t\t\tcolor: #ececec;\t\t\tborder: 0px solid #1e1e1e;"
        "\t\t\tborder-radius: 4px;\t\t\tpadding-left: 8px;\t\t}"
        "QTextEdit:disabled{\t\t\tcolor: #838383;\t\t}");
}

// The parameter may be any widget, but the rule names QTextEdit: set on a container, the sheet
// styles the text edits inside it and leaves the container itself as it was. The same goes for the
// two setters that follow.
void SetTextEditStyle(QWidget* pWidget)
{
    if (pWidget)
        pWidget->setStyleSheet(TextEditStyleText());
}

void SetTextEditPanelStyle(QWidget* pWidget)
{
    if (pWidget)
        pWidget->setStyleSheet(TextEditPanelStyleText());
}

void SetTextEditRoundStyle(QWidget* pWidget)
{
    if (pWidget)
        pWidget->setStyleSheet(TextEditRoundStyleText());
}

// Like every text used as a shared look, this one is cut up by sharedlook at its braces, and at
// the commas before an opening brace. So each selector must begin with its type name, and neither
// a style sheet comment nor a stray brace may be added, since it would be taken for part of a
// selector.
QString ComboBoxStyleText()
{
    const QString border = Name(FgPalette::kControlBorder);
    const QString back = Name(FgPalette::kControlBack);
    const QString accent = Name(FgPalette::kAccent);
    const QString hover = Name(FgPalette::kControlHover);
    const QString disabledBack = Name(FgPalette::kControlDisabledBack);
    const QString text = Name(FgPalette::kTextCool);
    const QString disabledText = Name(FgPalette::kControlTextDisabled);
    const QString selected = Name(FgPalette::kSelection);
    // The QListView rules are for the drop-down list, a descendant of the box, and the shared
    // table names that type for this reason. Scoping turns QListView::item into
    // QListView[look="combobox"]::item, *[look="combobox"] QListView::item, and the second form is
    // the one that reaches the list. The QAbstractItemView rule needs no such form because it
    // already starts at QComboBox. While the list is open (:on), the lower corners of the box are
    // square and those of the list are rounded, so the two join into one shape.
    return QStringLiteral("QComboBox{\t\t\theight: 24px;\t\t\tpadding-left: 4px;\t\t\tpadding-right: "
                          "20px;\t\t\tcolor: ") +
           text + QStringLiteral(";\t\t\tborder-radius: 4px;\t\t\tborder: 1px solid ") + border +
           QStringLiteral(";\t\t\tbackground-color: ") + back + QStringLiteral(";\t\t}") +
           QStringLiteral("QComboBox::focus{\t\t\tborder: 1px solid ") + accent +
           QStringLiteral(";\t\t\tborder-radius: 4px;\t\t}") +
           QStringLiteral("QComboBox:hover{\t\t\tborder: 1px solid ") + accent +
           QStringLiteral(";\t\t\tbackground: ") + hover + QStringLiteral(";\t\t\tborder-radius: 4px;\t\t}") +
           QStringLiteral("QComboBox:on{\t\t\tborder: 1px solid ") + accent +
           QStringLiteral(";\t\t\tbackground: ") + back +
           QStringLiteral(
               ";\t\t\tborder-bottom-left-radius: 0px;\t\t\tborder-bottom-right-radius: 0px;\t\t}") +
           QStringLiteral("QComboBox:off{\t\t\tborder-radius: 4px;\t\t\tborder: 1px solid ") + border +
           QStringLiteral(";\t\t\tbackground-color: ") + back + QStringLiteral(";\t\t}") +
           QStringLiteral("QComboBox::disabled{\t\t\tcolor: ") + disabledText +
           QStringLiteral(";\t\t\tborder: 1px solid rgb(52,52,52);\t\t\tbackground-color: ") + disabledBack +
           QStringLiteral(";\t\t\tborder-radius: 4px;\t\t}") +
           QStringLiteral("QComboBox QAbstractItemView::item{\t\t\theight: 28px;\t\t\toutline: 0px;\t\t}") +
           QStringLiteral("QListView{\t\t\toutline: 0px;\t\t\tpadding-left: 0px;\t\t\tborder: 1px solid ") +
           accent +
           QStringLiteral(
               ";\t\t\tborder-bottom-left-radius: 2px;\t\t\tborder-bottom-right-radius: 2px;\t\t}") +
           QStringLiteral("QListView::item{\t\t\tcolor: ") + text + QStringLiteral(";\t\t\tbackground: ") +
           back + QStringLiteral(";\t\t}") +
           QStringLiteral("QListView::item:selected{\t\t\tcolor: white;\t\t\tbackground: ") + selected +
           QStringLiteral(";\t\t}") +
           QStringLiteral("QListView::item:hover{\t\t\tcolor: white;\t\t\tbackground: ") + selected +
           QStringLiteral(";\t\t}") +
           QStringLiteral(
               "QComboBox::down-arrow{\t\t\twidth: 16px;\t\t\theight: 14px;"
               "\t\t\timage: url(:/Widget/down_arrow);\t\t}"
               "QComboBox::down-arrow::hover{\t\t\timage: url(:/Widget/down_arrow_hover);\t\t}"
               "QComboBox::down-arrow::pressed{\t\t\timage: url(:/Widget/down_arrow_hover);\t\t}"
               "QComboBox::down-arrow::disabled{\t\t\timage: url(:/Widget/down_arrow_disabled);\t\t}"
               "QComboBox::drop-down{\t\t\tpadding-right: 10px;\t\t\tborder: 0px;\t\t}");
}

// The text is built on every call, even when the look is shared, because ApplyLook compares it
// with the table's text before it relies on the application's sheet. A null widget is ignored
// there.
void SetComboBoxStyle(QWidget* pWidget)
{
    sharedlook::ApplyLook(pWidget, QStringLiteral("combobox"), ComboBoxStyleText());
}

// One template serves the three section positions. strLeft is the whole value of border-left,
// while strCorner is a complete declaration with its semicolon, or empty where no corner is
// rounded.
QString HeaderViewStyleText()
{
    auto section = [](const QString& strPosition, const QString& strLeft, const QString& strCorner)
    {
        return QStringLiteral("QHeaderView::section:") + strPosition +
               QStringLiteral("{\t\t\theight: 36px;\t\t\tpadding-bottom: 1px;\t\t\tcolor: rgb(255, 255, 255);"
                              "\t\t\tbackground-color: #252525;\t\t\tborder-left: ") +
               strLeft +
               QStringLiteral(";\t\t\tborder-right: 0px;\t\t\tborder-top: 0px solid rgb(39, 39, 39);"
                              "\t\t\tborder-bottom: 1px solid #2a2a2a;") +
               strCorner + QStringLiteral("\t\t}");
    };
    // Separators are drawn as left borders only, and the first section has none. With three
    // sections that gives two lines, one before the middle and one before the last, and none at
    // the outer edges.
    return QStringLiteral("QHeaderView{\t\t\tborder: 0px;\t\t}") +
           section(QStringLiteral("first"), QStringLiteral("0px"),
                   QStringLiteral("\t\t\tborder-top-left-radius: 2px;")) +
           section(QStringLiteral("middle"), QStringLiteral("1px solid #2a2a2a"), QString()) +
           section(QStringLiteral("last"), QStringLiteral("1px solid #2a2a2a"),
                   QStringLiteral("\t\t\tborder-top-right-radius: 2px;"));
}

void SetHeaderViewStyle(QWidget* pWidget)
{
    if (pWidget)
        pWidget->setStyleSheet(HeaderViewStyleText());
}

// 1 means horizontal, which is also the value of Qt::Horizontal. Any other number gives the
// vertical text, so the 0 used by the shared table and Qt::Vertical, which is 2, come to the same.
QString ScrollBarStyleText(int nOrientation)
{
    const bool bHorizontal = (nOrientation == 1);
    const QString o = bHorizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical");
    // The property names swap with the direction, so one template serves both. A horizontal bar
    // gets height: 8px and end buttons with width: 0px; a vertical bar gets width: 8px and end
    // buttons with height: 0px.
    const QString thick = bHorizontal ? QStringLiteral("height") : QStringLiteral("width");
    const QString length = bHorizontal ? QStringLiteral("width") : QStringLiteral("height");
    const QString start = bHorizontal ? QStringLiteral("left") : QStringLiteral("top");
    const QString end = bHorizontal ? QStringLiteral("right") : QStringLiteral("bottom");
    const QString side1 = bHorizontal ? QStringLiteral("top") : QStringLiteral("left");
    const QString side2 = bHorizontal ? QStringLiteral("bottom") : QStringLiteral("right");
    const QString arrow1 = bHorizontal ? QStringLiteral("left") : QStringLiteral("up");
    const QString arrow2 = bHorizontal ? QStringLiteral("right") : QStringLiteral("down");

    // The buttons at both ends are given length 0, which leaves the whole track to the handle.
    // strPosition is the edge a button sits at: left for the sub-line and right for the add-line
    // of a horizontal bar, top and bottom for a vertical one.
    auto line = [&](const QString& strSub, const QString& strPosition)
    {
        return QStringLiteral("QScrollBar::") + strSub + QStringLiteral(":") + o + QStringLiteral("{\t\t\t") +
               length +
               QStringLiteral(": 0px;\t\t\tbackground: transparent;\t\t\tborder-radius: "
                              "0px;\t\t\tsubcontrol-position: ") +
               strPosition + QStringLiteral(";\t\t\tsubcontrol-origin: padding;\t\t}");
    };
    // strArrow is used twice, in the sub-control's name and in the picture's: up gives
    // QScrollBar::up-arrow:vertical and :/Widget/up_arrow. Width and height are both 0, so the
    // arrows take no room.
    auto arrow = [&](const QString& strArrow)
    {
        return QStringLiteral("QScrollBar::") + strArrow + QStringLiteral("-arrow:") + o +
               QStringLiteral("{\t\t\t") + thick + QStringLiteral(": 0px;\t\t\t") + length +
               QStringLiteral(": 0px;\t\t\timage: url(:/Widget/") + strArrow +
               QStringLiteral("_arrow);\t\t}");
    };
    // The handle's hover rule must stay before its pressed rule. A handle being pressed is usually
    // under the pointer too, both rules weigh the same, and then the later one wins.
    return QStringLiteral("QScrollBar:") + o + QStringLiteral("{\t\t\tbackground: ") +
           Name(FgPalette::kScrollTrack) + QStringLiteral(";\t\t\t") + thick +
           QStringLiteral(": 8px;\t\t\tpadding-") + start + QStringLiteral(": 0px;\t\t\tpadding-") + end +
           QStringLiteral(": 0px;\t\t\tpadding-") + side1 + QStringLiteral(": 0px;\t\t\tpadding-") + side2 +
           QStringLiteral(": 0px;\t\t\tborder-radius: 4px;\t\t\tborder: 0px;\t\t}") +
           QStringLiteral("QScrollBar::handle:") + o + QStringLiteral("{\t\t\tbackground: ") +
           Name(FgPalette::kTrack) + QStringLiteral(";\t\t\tborder-radius: 4px;\t\t}") +
           QStringLiteral("QScrollBar::handle:") + o + QStringLiteral(":hover{\t\t\tbackground: ") +
           Name(FgPalette::kScrollHandleHover) + QStringLiteral(";\t\t}") +
           QStringLiteral("QScrollBar::handle:") + o + QStringLiteral(":pressed{\t\t\tbackground: ") +
           Name(FgPalette::kScrollHandlePressed) + QStringLiteral(";\t\t}") +
           QStringLiteral("QScrollBar::handle:") + o + QStringLiteral(":disabled{\t\t\tbackground: ") +
           Name(FgPalette::kScrollHandleDisabled) + QStringLiteral(";\t\t}") +
           line(QStringLiteral("sub-line"), start) + QStringLiteral("QScrollBar::sub-page:") + o +
           QStringLiteral("{\t\t\tbackground: transparent;\t\t}") + line(QStringLiteral("add-line"), end) +
           QStringLiteral("QScrollBar::add-page:") + o +
           QStringLiteral("{\t\t\tbackground: transparent;\t\t}") + arrow(arrow1) + arrow(arrow2);
}

// The name is chosen by the same test, nOrientation == 1, as the text. If the two tests ever
// differed, the text would not match the table's entry and each bar would carry a sheet of its
// own.
void SetScrollBarStyle(QWidget* pWidget, int nOrientation)
{
    sharedlook::ApplyLook(pWidget,
                          nOrientation == 1 ? QStringLiteral("scrollbar-horizontal")
                                            : QStringLiteral("scrollbar-vertical"),
                          ScrollBarStyleText(nOrientation));
}

// The hover picture follows a dynamic property named hover, not the :hover state. Qt works
// property selectors out when a widget is polished, so whoever changes the property has to have
// the button polished again before the picture changes. The pressed and disabled rules come last
// so that they win over hover=true, which weighs the same. For "close" the pictures are
// :/Widget/close, close_hover, close_pressed and close_disabled.
QString ImageButtonStyleText(const QString& strName)
{
    return QStringLiteral("QPushButton, QPushButton[hover=false]{            border-image: url(:/Widget/") +
           strName +
           QStringLiteral(");        }QPushButton[hover=true]{            border-image: url(:/Widget/") +
           strName +
           QStringLiteral("_hover);        }QPushButton:pressed{            border-image: url(:/Widget/") +
           strName +
           QStringLiteral("_pressed);        }QPushButton:disabled{            border: none;"
                          "            border-image: url(:/Widget/") +
           strName + QStringLiteral("_disabled);        }");
}

// The shared table holds this look for "close" and "min". Any other picture name makes a look name
// the table lacks, and the button then gets the text as its own sheet.
void SetImageButtonStyle(QWidget* pWidget, const QString& strName)
{
    sharedlook::ApplyLook(pWidget, QStringLiteral("imagebutton-") + strName, ImageButtonStyleText(strName));
}

// States combined in one selector outweigh a single one: a checked entry is blue, but turns white
// while highlighted because :selected:enabled is more specific than :checked. The
// :selected:!enabled rule keeps the highlight off disabled entries.
QString MenuStyleText()
{
    return QStringLiteral("QMenu{\t\t\tcolor: ") + Name(FgPalette::kTextCool) +
           QStringLiteral(";\t\t\tbackground: rgb(57, 57, 57);\t\t\tborder: 1px solid rgb(58, 58, 58);"
                          "\t\t\tborder-radius: 2px;\t\t}"
                          "QMenu::item{\t\t\tpadding: 0px 24px 0px 24px;\t\t\theight: 28px;\t\t}"
                          "QMenu::item:!enabled{\t\t\tcolor: rgb(131, 131, 131);\t\t}"
                          "QMenu::item:selected:enabled, QMenu::item:hover:enabled{\t\t\tbackground: ") +
           Name(FgPalette::kSelection) +
           QStringLiteral(
               ";\t\t\tcolor: white;\t\t}"
               "QMenu::item:selected:!enabled{\t\t\tbackground: transparent;\t\t}"
               "QMenu::item:checked{\t\t\tcolor: #1B9DFF;\t\t}"
               "QMenu::indicator:checked{\t\t\timage: url(:/Widget/menu_checked);\t\t}"
               "QMenu::indicator:checked:selected{\t\t\timage: url(:/Widget/menu_checked_hover);\t\t}"
               "QMenu::separator{\t\t\theight: 1px;\t\t\tbackground: rgb(64, 64, 64);"
               "\t\t\tmargin: 2px 12px 2px 28px;\t\t}");
}

void SetMenuStyle(QWidget* pWidget)
{
    // ApplyLook ignores null as well, but the font is read from the widget before that call, so
    // the check is needed here.
    if (!pWidget)
        return;
    QFont font = pWidget->font();
    // On the 0 to 99 weight scale of Qt 5, 75 is QFont::Bold. The font is set on the widget
    // because the menu's style text names none.
    font.setWeight(75);
    font.setPixelSize(14);
    pWidget->setFont(font);
    sharedlook::ApplyLook(pWidget, QStringLiteral("menu"), MenuStyleText());
}

// Unlike ImageButtonStyleText this follows the real :hover state, so no property has to be kept up
// to date. The focus rule adds only an outline and names no button picture, so a focused button
// still shows the picture of its hover, pressed or disabled state.
QString FocusImageButtonStyleText(const QString& strName)
{
    const QString accent = Name(FgPalette::kAccent);
    return QStringLiteral("QPushButton{\t\t\tborder-image: url(:/Widget/") + strName +
           QStringLiteral(");\t\t}QPushButton:hover{\t\t\tborder-image: url(:/Widget/") + strName +
           QStringLiteral("_hover);\t\t}QPushButton:pressed{\t\t\tborder-image: url(:/Widget/") + strName +
           QStringLiteral(
               "_pressed);\t\t}QPushButton:disabled{\t\t\tborder: none;\t\t\tborder-image: url(:/Widget/") +
           strName + QStringLiteral("_disabled);\t\t}QPushButton:focus{\t\t\toutline: 1px solid ") + accent +
           QStringLiteral(";\t\t\toutline-radius: 4px;\t\t\toutline-offset: 0px;\t\t}"
                          "QPushButton::menu-indicator{\t\t\tborder-image: none;\t\t}");
}

void SetFocusImageButtonStyle(QWidget* pWidget, const QString& strName)
{
    if (pWidget)
        pWidget->setStyleSheet(FocusImageButtonStyleText(strName));
}

QString SpinBoxStyleText()
{
    const QString text = Name(FgPalette::kTextCool);
    const QString accent = Name(FgPalette::kAccent);
    // strDir is up or down and goes into both the sub-control's name and the picture names. For up
    // the resources must hold :/Widget/up_arrow, up_arrow_hover, up_arrow_pressed and
    // up_arrow_disabled, and the same four for down.
    auto button = [](const QString& strDir)
    {
        return QStringLiteral("QSpinBox::") + strDir +
               QStringLiteral(
                   "-button{\t\t\tborder-left: 0px solid rgb(39, 39, 39);"
                   "\t\t\tborder-bottom: 0px solid rgb(39, 39, 39);\t\t\tborder-bottom-right-radius: 0px;"
                   "\t\t\timage: url(:/Widget/") +
               strDir + QStringLiteral("_arrow);\t\t}QSpinBox::") + strDir +
               QStringLiteral("-button:hover{\t\t\timage: url(:/Widget/") + strDir +
               QStringLiteral("_arrow_hover);\t\t}QSpinBox::") + strDir +
               QStringLiteral("-button:pressed{\t\t\timage: url(:/Widget/") + strDir +
               QStringLiteral("_arrow_pressed);\t\t}QSpinBox::") + strDir +
               QStringLiteral("-button::disabled{\t\t\tborder: 0px;\t\t\timage: url(:/Widget/") + strDir +
               QStringLiteral("_arrow_disabled);\t\t}");
    };
    // The order of the box's rules matters, as hover, focus and disabled weigh the same and the
    // later one wins. Focus sets the text colour and border but no background, so a focused box
    // still takes the hover background under the pointer; disabled comes last and overrides
    // colour, border and background.
    return QStringLiteral("QSpinBox{\t\t\theight: ") + Num(FgSizes::kControlHeight) +
           QStringLiteral("px;\t\t\tcolor: ") + text + QStringLiteral(";\t\t\tbackground-color: ") +
           Name(FgPalette::kControlBack) + QStringLiteral(";\t\t\tborder:1px solid ") +
           Name(FgPalette::kControlBorder) +
           QStringLiteral(
               ";\t\t\tborder-radius: 4px;        }QSpinBox:hover{            background-color: ") +
           Name(FgPalette::kControlHover) + QStringLiteral(";            border:1px solid ") + accent +
           QStringLiteral(";        }QSpinBox:focus{\t\t\tcolor: ") + text +
           QStringLiteral(";\t\t\tborder:1px solid ") + accent +
           QStringLiteral(";\t\t}QSpinBox:disabled{\t\t\tcolor: ") + Name(FgPalette::kControlTextDisabled) +
           QStringLiteral(";\t\t\tborder: 1px solid rgb(52, 52, 52);\t\t\tbackground-color: ") +
           Name(FgPalette::kControlDisabledBack) + QStringLiteral(";\t\t}") + button(QStringLiteral("up")) +
           button(QStringLiteral("down"));
}

void SetSpinBoxStyle(QSpinBox* pSpinBox)
{
    sharedlook::ApplyLook(pSpinBox, QStringLiteral("spinbox"), SpinBoxStyleText());
}

// The same radius goes to the track and to the filled chunk, so that their corners agree.
QString ProgressBarStyleText(int nRadius)
{
    return QStringLiteral("QProgressBar{\t\t\tborder: 0px;\t\t\tborder-radius: ") + Num(nRadius) +
           QStringLiteral("px;\t\t\tbackground-color:") + Name(FgPalette::kTrack) +
           QStringLiteral(";\t\t}QProgressBar::chunk{\t\t\tborder: 0px;\t\t\tborder-radius: ") +
           Num(nRadius) + QStringLiteral("px;\t\t\tbackground-color: ") + Name(FgPalette::kAccent) +
           QStringLiteral(";\t\t}");
}

// The radius is part of the look's name because it changes the text. Radius 0 and 2 are in the
// shared table; a radius of 4 would ask for progressbar-4, which is not, and the bar would get its
// own sheet.
void SetProgressBarStyle(QWidget* pBar, int nRadius)
{
    sharedlook::ApplyLook(pBar, QStringLiteral("progressbar-") + Num(nRadius), ProgressBarStyleText(nRadius));
}

QString SliderStyleText(Qt::Orientation orientation)
{
    const bool bVertical = (orientation == Qt::Vertical);
    const QString o = bVertical ? QStringLiteral("vertical") : QStringLiteral("horizontal");
    const QString s = bVertical ? QStringLiteral("width") : QStringLiteral("height");
    // The handle is 20 px and the groove 4 px thick, so the handle has to stand out by 8 px on
    // each side: 4 + 8 + 8 = 20. The -4px margins let it reach past the groove's two ends. A new
    // handle or groove size needs these margins worked out again.
    const QString margins = bVertical
                                ? QStringLiteral("margin-left: -8px;\t\t\tmargin-right: "
                                                 "-8px;\t\t\tmargin-top: -4px;\t\t\tmargin-bottom: -4px;")
                                : QStringLiteral("margin-top: -8px;\t\t\tmargin-bottom: "
                                                 "-8px;\t\t\tmargin-left: -4px;\t\t\tmargin-right: -4px;");
    // d is the dark part of the groove and f the coloured one. A horizontal slider is coloured on
    // its sub-page, the side before the handle. A vertical QSlider has its minimum at the bottom,
    // so there the two names change places.
    const QString d = bVertical ? QStringLiteral("sub-page") : QStringLiteral("add-page");
    const QString f = bVertical ? QStringLiteral("add-page") : QStringLiteral("sub-page");
    return QStringLiteral("QSlider{\t\t\tpadding-left: 2px;\t\t\tpadding-right: 2px;\t\t\tpadding-top: 2px;"
                          "\t\t\tpadding-bottom: 2px;\t\t}") +
           QStringLiteral("QSlider::groove:") + o + QStringLiteral("{\t\t\t") + s +
           QStringLiteral(": 4px;\t\t\tbackground: rgb(48, 48, 48);\t\t}") +
           QStringLiteral("QSlider:focus{\t\t\tborder: 1px dotted #ffffff;\t\t\tborder-image: none;\t\t}") +
           QStringLiteral("QSlider::handle:") + o +
           QStringLiteral(
               "{\t\t\twidth: 20px;\t\t\theight: 20px;\t\t\tborder-image: url(:/Widget/slider_handle);"
               "\t\t\tbackground: transparent;\t\t\t") +
           margins + QStringLiteral("\t\t}") + QStringLiteral("QSlider::handle:") + o +
           QStringLiteral(":hover{\t\t\tborder-image: url(:/Widget/slider_handle_hover);\t\t}") +
           QStringLiteral("QSlider::handle:") + o +
           QStringLiteral(":disabled{\t\t\tborder-image: url(:/Widget/slider_handle_disable);\t\t}") +
           QStringLiteral("QSlider::") + d + QStringLiteral(":") + o + QStringLiteral(", QSlider::") + d +
           QStringLiteral(":") + o + QStringLiteral(":disabled{\t\t\tbackground: rgb(25, 25, 25);\t\t}") +
           QStringLiteral("QSlider::") + f + QStringLiteral(":") + o +
           QStringLiteral("{\t\t\tbackground: #1B9DFF;\t\t}") + QStringLiteral("QSlider::") + f +
           QStringLiteral(":") + o + QStringLiteral(":disabled{\t\t\tbackground: rgb(92, 92, 92);\t\t}");
}

void SetSliderStyle(QWidget* pSlider, Qt::Orientation orientation)
{
    sharedlook::ApplyLook(pSlider,
                          orientation == Qt::Vertical ? QStringLiteral("slider-vertical")
                                                      : QStringLiteral("slider-horizontal"),
                          SliderStyleText(orientation));
}

// Cells draw only their left and bottom lines, and the outermost ones are left out, so lines
// appear between cells and not around the list. A first-column cell that is not in the last row
// gets border-left:0px and border-bottom:1px; a last-row cell in another column gets 1px and 0px.
QString ListCellLabelStyleText(bool bLastRow, bool bFirstColumn)
{
    return QStringLiteral("QLabel{color:#A0A0A0;background:transparent;padding-left:10px;"
                          "border-left:%1px solid #2A2A2A;border-bottom:%2px solid #2A2A2A;"
                          "border-right:0px;border-top:0px;border-radius:0px;}")
        .arg(bFirstColumn ? 0 : 1)
        .arg(bLastRow ? 0 : 1);
}

// A selected item keeps the normal text colour. It is stated for :active and for :!active so that
// the colour also stays when the window loses or gains the focus.
QString AudioTreeStyleText()
{
    return QStringLiteral(
        "QTreeWidget { border: none; outline:none; color:#a0a0a0; background-color: #2b2b2b }"
        "QTreeWidget::item { background:#2b2b2b }"
        "QTreeWidget::item:selected:active { color:#a0a0a0 }"
        "QTreeWidget::item:selected:!active { color:#a0a0a0 }");
}

QString ColourSpaceCellStyleText()
{
    return QStringLiteral("QLabel{color: #A0A0A0; background: transparent; padding-left: 10px; "
                          "border-left: 0px; border-bottom: 0px solid #2A2A2A; "
                          "border-right: none; border-top: none; border-radius: 0px;}");
}

// Bare declarations without a selector: Qt applies them to the widget they are set on and to its
// children as well. Such a text cannot become a shared look, since scoping looks for braces and
// would produce nothing from it. The same holds for TimingNoteStyleText and WarningBarStyleText.
QString PlainCaptionStyleText()
{
    return QStringLiteral("color:#A0A0A0;background:transparent;");
}

QString TimingNoteStyleText()
{
    return QStringLiteral("color:#A0A0A0;background:transparent;padding-left:8px;");
}

QString TimingRowNameStyleText()
{
    return QStringLiteral("QLabel{color:#A0A0A0;background:transparent;padding-left:12px;}");
}

// The second rule matters when the sheet is set on a widget that holds a spin box or a line edit:
// it indents their text by 12 px, against 8 px for labels.
QString TimingCellStyleText()
{
    return QStringLiteral("QLabel{color:#A0A0A0;background:transparent;padding-left:8px;}"
                          "QSpinBox,QLineEdit{padding-left:12px;}");
}

// The selection has the same colour as the background, so a selected cell's background does not
// stand out.
QString TimingsDetailListStyleText()
{
    return QStringLiteral("QTableWidget{background:#343434;selection-background-color:#343434;"
                          "border:2px solid #1E1E1E;border-radius:4px;}");
}

QString WarningBarStyleText()
{
    return QStringLiteral("background: #343434;");
}

QString CellWidgetLabelStyleText()
{
    return QStringLiteral("QLabel{color: #a0a0a0; background: transparent; border: none; "
                          "border-radius: 0px;}");
}

// A QWidget selector also matches every class derived from it, so the children of the widget this
// is set on take the same background and lose their borders, unless a more specific rule or a
// sheet of their own says otherwise. The two message texts below work in the same way.
QString DialogTitleBarStyleText()
{
    return QStringLiteral("QWidget{background: #272727; border: 0px; border-radius: 0px;}");
}

QString MessageBodyStyleText()
{
    return QStringLiteral("QWidget{border: 0px; border-radius: 0px; background: #393939;}");
}

QString MessageFooterStyleText()
{
    return QStringLiteral("QWidget{outline: none; background: #393939;}");
}

// A font given in a style sheet takes precedence over one set with setFont, so the size or weight
// of this label has to be changed here.
QString SliderValueStyleText()
{
    return QStringLiteral("QLabel{font: bold 12px Arial; color: #ececec;}");
}

// The selector asks for the object name widget_optrow. Without that name on the row's widget
// nothing matches; with it, the border lines stay on the row and are not repeated on the labels
// and buttons inside.
QString OptionRowStyleText()
{
    return QStringLiteral(
        "QWidget#widget_optrow{\t\t\tbackground: transparent;\t\t\tborder-left: 2px solid #2a2a2a;"
        "\t\t\tborder-bottom: 1px solid #2a2a2a;\t\t\tborder-right: none;\t\t\tborder-top: none;\t\t}");
}

// The shared table lists this text for three colours per kind, under names made from the same two
// arguments: a value in #1b9dff is optionrow-value-1b9dff. A colour outside that list still works,
// but as a sheet on the label itself.
QString OptionRowTextStyleText(bool bValue, const QColor& colour)
{
    return QStringLiteral("QLabel{\t\t\tcolor: ") + colour.name() +
           QStringLiteral(";\t\t\tbackground: transparent;\t\t\tborder: none;\t\t\tpadding-left: ") +
           (bValue ? QStringLiteral("10px") : QStringLiteral("0px")) + QStringLiteral(";\t\t}");
}

QString OptionRowMovieStyleText()
{
    return QStringLiteral("QLabel{border: 0px;}");
}

// WTabBar is matched by class name, so renaming that class would silently drop these tab rules.
// Equal minimum and maximum sizes fix each tab at 80 by 32 px. Hover is limited to :!selected,
// which leaves the selected tab unchanged under the pointer, and a lone tab (:only-one) takes the
// selected colours.
QString PropertyTabStyleText()
{
    return QStringLiteral(
        "QTabWidget{border: 4px solid rgb(255,0,0);}"
        "QTabWidget::pane{border-top: 4px solid #1b9dff; background-color: #343434;}"
        "QTabWidget::tab-bar{alignment: left;}"
        "WTabBar::tab{border-top-left-radius: 4px; border-top-right-radius: 4px; "
        "max-width: 80px; min-width: 80px; max-height: 32px; min-height: 32px;}"
        "WTabBar::tab:first:selected{color: #feffff; background: #1b9dff; margin-right: 1px;}"
        "WTabBar::tab:first:!selected{color: #a7acaf; background: #2f3237; margin-right: 1px;}"
        "WTabBar::tab:first:hover:!selected{color: #feffff; background: #2f3237; "
        "margin-right: 1px;}"
        "WTabBar::tab:middle:selected{color: #feffff; background: #1b9dff; margin-right: 1px;}"
        "WTabBar::tab:middle:!selected{color: #a7acaf; background: #2f3237; margin-right: 1px;}"
        "WTabBar::tab:middle:hover:!selected{color: #feffff; background: #2f3237; "
        "margin-right: 1px;}"
        "WTabBar::tab:last:selected{color: #feffff; background: #1b9dff; margin-right: 0px;}"
        "WTabBar::tab:last:!selected{color: #a7acaf; background: #2f3237; margin-right: 0px;}"
        "WTabBar::tab:last:hover:!selected{color: #feffff; background: #2f3237; "
        "margin-right: 0px;}"
        "WTabBar::tab:only-one{color: #feffff; background: #1b9dff; margin-right: 1px;}");
}

// A tool tip takes its look from the sheet of the widget it belongs to, which is why a label's
// text also carries a QToolTip rule. Both border widths are 0, so this cell draws no grid lines.
QString TableCellLabelStyleText()
{
    return QStringLiteral(
        "QLabel{\t\t\tcolor: #a0a0a0;\t\t\tbackground: transparent;\t\t\tpadding-left: 10px;"
        "\t\t\tborder-left: 0px solid #2a2a2a;\t\t\tborder-bottom: 0px solid #2a2a2a;"
        "\t\t\tborder-right: none;\t\t\tborder-top: none;\t\t\tborder-radius: 0px;\t\t}"
        "QToolTip{\t\t\tbackground: white;\t\t\tborder: 1px solid white;\t\t}");
}

// Here the cell draws its share of the grid: a left line unless it is in the name column, and a
// bottom line unless it is in the last row. A value cell in the last row thus gets 1px on the left
// and 0px below.
QString TableCellLabelStyleText(bool bNameColumn, bool bLastRow)
{
    return QStringLiteral("QLabel{\t\t\tcolor: #a0a0a0;\t\t\tbackground: transparent;"
                          "\t\t\tpadding-left: 10px;\t\t\tborder-left: ") +
           (bNameColumn ? QStringLiteral("0px") : QStringLiteral("1px")) +
           QStringLiteral(" solid #2a2a2a;\t\t\tborder-bottom: ") +
           (bLastRow ? QStringLiteral("0px") : QStringLiteral("1px")) +
           QStringLiteral(" solid #2a2a2a;\t\t\tborder-right: none;\t\t\tborder-top: none;"
                          "\t\t\tborder-radius: 0px;\t\t}");
}

// The picture names differ from those of the other buttons: the pressed one ends in _press, and
// the disabled state uses the normal picture again. For "check" these are :/Widget/update_check,
// update_check_hover and update_check_press. Hover stands before pressed so that the pressed
// picture wins while the pointer is on the button.
QString UpdateButtonStyleText(const QString& strName)
{
    const QString n = QStringLiteral(":/Widget/update_") + strName;
    return QStringLiteral("QPushButton{\t\t\tborder: 0px;\t\t\timage: url(") + n +
           QStringLiteral(
               ");\t\t}QPushButton:focus{\t\t\toutline: 1px solid #1b9dff;\t\t\toutline-radius: 4px;"
               "\t\t\toutline-offset: 2px;\t\t}QPushButton:hover{\t\t\timage: url(") +
           n + QStringLiteral("_hover);\t\t}QPushButton:pressed{\t\t\timage: url(") + n +
           QStringLiteral(
               "_press);\t\t}QPushButton:disabled{\t\t\tborder-color: rgb(131,131,131);\t\t\timage: url(") +
           n +
           QStringLiteral(");\t\t}QToolTip{\t\t\tcolor: rgb(80, 80, 80);\t\t\tbackground: white;"
                          "\t\t\tborder: 1px solid white;\t\t\tborder-radius: 4px;\t\t}");
}
