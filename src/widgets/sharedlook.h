#pragma once
// The style texts with pictures that many widgets share (spin boxes, combo boxes,
// scroll bars, sliders, check boxes, picture buttons, table-cell buttons, menus),
// set once in the application's style sheet and selected by the dynamic property
// "look", so Qt parses each text and decodes its pictures once per run instead of
// once per widget.

#include <QString>
#include <QStringList>

class QColor;
class QWidget;

namespace sharedlook
{
// The property that names a widget's shared look.
inline constexpr const char* PropertyName = "look";

// The text rewritten for the application's sheet: every selector of it applies to
// the widget whose "look" is strLook, and a selector whose leading type is one of
// descendantTypes also, as a sheet set on that widget did, to its descendants.
QString ScopedText(const QString& strText, const QString& strLook, const QStringList& descendantTypes = {});

// The program's style sheet followed by every shared look: what the application's
// style sheet must be for ApplyLook to share a look.
QString ApplicationStyleSheet(const QString& strProgramSheet);

// Gives the widget the look strText under the name strLook: through the
// application's sheet when that holds this very text under that name, else (a
// look that is not shared, or an application without the shared looks) as the
// widget's own style sheet. Replaces any style sheet the widget had.
void ApplyLook(QWidget* pWidget, const QString& strLook, const QString& strText);

// The name of the firmware option row's text look in that colour (the version in the
// value column when bValue, else the state beside it).
QString OptionRowTextLookName(bool bValue, const QColor& colour);

// True when the widget takes strLook from the application's style sheet.
bool HasSharedLook(const QWidget* pWidget, const QString& strLook);
} // namespace sharedlook
