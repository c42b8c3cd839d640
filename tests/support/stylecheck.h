#pragma once
// Test helpers: catch the style engine's parse warnings, and compare style
// sheets whose whitespace carries no meaning.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class StyleWarningCatcher
{
public:
    StyleWarningCatcher();
    ~StyleWarningCatcher();
    QStringList Warnings() const;
    void Clear();
};

// The text with every blank, tab and line break removed.
QString Squeezed(const QString& strText);
