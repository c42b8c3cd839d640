#pragma once
// Text from a device or the network never reaches rich text as markup: these
// turn it into text that shows as written.

#include <QString>

// Escapes <, >, & and quotes for a rich-text label or message box.
QString EscapeRichText(const QString& strText);

// A tool tip that shows the text as written (a plain tool tip that happens to
// look like markup would be rendered). Qt wraps a rich-text tool tip into a
// narrow block; bOneLine keeps a short notice on one line.
QString PlainToolTip(const QString& strText, bool bOneLine = false);
