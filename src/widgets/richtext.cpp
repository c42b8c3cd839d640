#include "widgets/richtext.h"

#include <QTextDocument>

QString EscapeRichText(const QString& strText)
{
    return strText.toHtmlEscaped();
}

QString PlainToolTip(const QString& strText)
{
    return Qt::convertFromPlainText(strText, Qt::WhiteSpaceNormal);
}
