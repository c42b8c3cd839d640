#include "widgets/richtext.h"

#include <QTextDocument>

QString EscapeRichText(const QString& strText)
{
    return strText.toHtmlEscaped();
}

QString PlainToolTip(const QString& strText, bool bOneLine)
{
    if (!bOneLine)
        return Qt::convertFromPlainText(strText, Qt::WhiteSpaceNormal);
    // Qt::WhiteSpaceNoWrap changes nothing in the converted text; the
    // paragraph's own style does.
    return QStringLiteral("<p style='white-space: nowrap'>") + strText.toHtmlEscaped() +
           QStringLiteral("</p>");
}
