#pragma once
// The program's own look for widget tests: its style sheet (with the looks many widgets
// share) and font, as the start-up applies them.

#include "widgets/sharedlook.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QTest>

namespace programlook
{
// The program's style sheet alone, for tests that keep Qt's own font.
inline void ApplyProgramStyleSheet()
{
    QFile sheet(QStringLiteral(":/framegateutility.qss"));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(sharedlook::ApplicationStyleSheet(QString::fromUtf8(sheet.readAll())));
}

inline void ApplyProgramLook()
{
    ApplyProgramStyleSheet();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    QApplication::setFont(font);
}
} // namespace programlook
