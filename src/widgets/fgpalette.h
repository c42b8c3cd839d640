#pragma once
// The program's colours and the widget kit's fixed sizes, each named once. Code draws
// and builds its style texts with these names; the style sheet (resources/) and the
// style-sheet builders' texts spell the same values where Qt's sheet syntax needs them.

#include <QColor>
#include <QSize>

namespace FgPalette
{
// Captions, values and hints on pages, editors and tables.
inline constexpr QColor kTextGrey{0xA0, 0xA0, 0xA0};
// Text of combo boxes, spin boxes, menus and the Video page's captions.
inline constexpr QColor kTextCool{0x9D, 0xA1, 0xA6};
// Titles, dialog text and values that stand out.
inline constexpr QColor kTextBright{0xEC, 0xEC, 0xEC};
// Captions of dialogs and the update windows.
inline constexpr QColor kTextSoft{0xBC, 0xBC, 0xBC};
// The download window's labels.
inline constexpr QColor kTextLight{0xC0, 0xC0, 0xC0};
// The download window's note.
inline constexpr QColor kTextNote{0xB0, 0xB0, 0xB0};
// A tray or title-bar menu row that is not checked.
inline constexpr QColor kTextMenuRow{0xB9, 0xB9, 0xB9};
// A panel title whose controls do not apply.
inline constexpr QColor kTextDimmed{0x80, 0x80, 0x80};
// A disabled label.
inline constexpr QColor kTextDisabled{0x83, 0x83, 0x83};
// The text of a disabled combo box or spin box.
inline constexpr QColor kControlTextDisabled{0x56, 0x57, 0x59};
// The title bar's highlighted text and the fader's dotted focus frame.
inline constexpr QColor kWhite{0xFF, 0xFF, 0xFF};
// The program's blue: focus and hover borders, checked rows, new versions, progress.
inline constexpr QColor kAccent{0x1B, 0x9D, 0xFF};
// The blue under the mouse and held down (the release notes' scroll bar).
inline constexpr QColor kAccentHover{0x46, 0xB8, 0xFF};
inline constexpr QColor kAccentPressed{0x1A, 0x8E, 0xE6};
// A version's heading in the firmware release notes.
inline constexpr QColor kNotesTitle{0x2A, 0x8D, 0xD3};
// The heading and the lines of the program's upgrade log.
inline constexpr QColor kUpgradeLogTitle{0xB2, 0xB2, 0xB2};
inline constexpr QColor kUpgradeLogText{0x9B, 0x9B, 0x9B};
// A selected or hovered row of a drop-down list or menu.
inline constexpr QColor kSelection{0x23, 0x64, 0x95};
// Error and warning text.
inline constexpr QColor kError{0xDD, 0x37, 0x37};
// The field of a combo box or spin box.
inline constexpr QColor kControlBack{0x21, 0x21, 0x21};
// The field of a combo box or spin box under the mouse.
inline constexpr QColor kControlHover{0x2D, 0x2D, 0x2D};
// The field of a disabled control; the slider's groove.
inline constexpr QColor kControlDisabledBack{0x28, 0x28, 0x28};
// The border of a combo box or spin box; the Volume page's rule.
inline constexpr QColor kControlBorder{0x50, 0x50, 0x50};
// The panels of the pages and editors.
inline constexpr QColor kPanel{0x2B, 0x2B, 0x2B};
// The Advanced and HDMI pages' panels, the progress label and the slider's groove edge.
inline constexpr QColor kPanelRaised{0x34, 0x34, 0x34};
// The body of dialogs, message boxes and menu rows.
inline constexpr QColor kDialog{0x39, 0x39, 0x39};
// Label edges and the title bars of dialogs and message boxes.
inline constexpr QColor kEdge{0x27, 0x27, 0x27};
// The warning strip of the firmware dialog.
inline constexpr QColor kWarningBack{0x30, 0x30, 0x30};
// A menu row under the mouse.
inline constexpr QColor kMenuRowHover{0x4E, 0x4E, 0x4E};
// The main window's title bar.
inline constexpr QColor kTitleBar{0x24, 0x27, 0x2C};
// The main window behind its pages.
inline constexpr QColor kWindow{0x16, 0x17, 0x19};
// The frame of the device picture.
inline constexpr QColor kPictureFrame{0x1E, 0x1E, 0x1E};
// The lines between table and list cells.
inline constexpr QColor kCellLine{0x2A, 0x2A, 0x2A};
// The frame of a sub-tab.
inline constexpr QColor kTabFrame{0x15, 0x15, 0x15};
// The outer frame of a colour swatch.
inline constexpr QColor kSwatchFrame{0x47, 0x47, 0x47};
// The inner frame of a colour swatch.
inline constexpr QColor kSwatchInner{0x53, 0x54, 0x56};
// The ticks of a fader's scale.
inline constexpr QColor kScaleTick{0x66, 0x66, 0x66};
// The dark edge of a fader's track.
inline constexpr QColor kSliderShadow{0x14, 0x14, 0x14};
// The light edge of a fader's track.
inline constexpr QColor kSliderLight{0x64, 0x64, 0x64};
// A scroll bar's track.
inline constexpr QColor kScrollTrack{0x49, 0x49, 0x49};
// Progress tracks and a scroll bar's handle.
inline constexpr QColor kTrack{0x5C, 0x5C, 0x5C};
// A scroll bar's handle under the mouse.
inline constexpr QColor kScrollHandleHover{0x6F, 0x6F, 0x6F};
// A scroll bar's handle held down.
inline constexpr QColor kScrollHandlePressed{0x55, 0x55, 0x55};
// A disabled scroll bar's handle.
inline constexpr QColor kScrollHandleDisabled{0x7B, 0x7B, 0x7B};
// The ends of the update progress ring.
inline constexpr QColor kProgressTeal{0x48, 0xCF, 0xD5};
// The middle of the update progress ring.
inline constexpr QColor kProgressBlue{0x3F, 0x9E, 0xFF};
// The EDID bytes in the HTML report, as bright as the report's own text.
inline constexpr QColor kReportEdidText{0xDA, 0xDA, 0xDA};
} // namespace FgPalette

namespace FgSizes
{
// The height of a one-line control: check box, caption button, spin box, fader, title.
inline constexpr int kControlHeight = 24;
// A check box's box beside its caption.
inline constexpr QSize kCheckBoxBox{20, 24};
// The OK and Cancel buttons of message boxes.
inline constexpr QSize kDialogButton{124, 32};
// The small picture buttons of table cells and the firmware row.
inline constexpr QSize kCellButton{16, 16};
// The height of a sub-tab and of a dialog's plain header.
inline constexpr int kTabHeight = 32;
} // namespace FgSizes
