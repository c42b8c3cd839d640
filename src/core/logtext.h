#pragma once
// Outside text (from a device, a server, a file, the INI) as it goes into the program's log:
// escaped by the same rule as the update library's own lines (KtPrintableText), so it never
// starts a log line of its own or carries a control character.

#include "ktupdate/printabletext.h"

#include <QByteArray>
#include <QString>

constexpr int kLogTextLimit = 1024;

inline QString LogText(const char* pszText, int nLength, int nLimit = kLogTextLimit)
{
    if (!pszText || nLength <= 0)
        return QString();
    const std::string shown =
        KtPrintableText(pszText, static_cast<size_t>(nLength), static_cast<size_t>(nLimit));
    return QString::fromUtf8(shown.data(), static_cast<int>(shown.size()));
}

inline QString LogText(const QByteArray& text, int nLimit = kLogTextLimit)
{
    return LogText(text.constData(), text.size(), nLimit);
}

inline QString LogText(const QString& strText, int nLimit = kLogTextLimit)
{
    return LogText(strText.toUtf8(), nLimit);
}
