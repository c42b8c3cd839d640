#pragma once
// The program's own look for widget tests: its style sheet and font, as the start-up
// applies them.

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QTest>

namespace programlook
{
inline void ApplyProgramLook()
{
    QFile sheet(QStringLiteral(":/framegateutility.qss"));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    QApplication::setFont(font);
}
} // namespace programlook
