#pragma once
// The read-only text panes of the EDID and InfoFrame views: no focus, "Courier New"
// at 15 pixels, the kit's text-edit style and a vertical scroll bar of the kit.

class QString;
class QTextEdit;
class QWidget;

// bRound: the rounded pane of the EDID views, else the InfoFrame panel style.
QTextEdit* CreateEditorTextPane(QWidget* pParent, const QString& strText, bool bRound);
