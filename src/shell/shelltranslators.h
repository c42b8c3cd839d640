#pragma once
// The translators of a run in Chinese: the program's own texts and Qt's own
// (qtbase_zh_CN from Qt's translations folder, Debian's qttranslations5-l10n),
// so the file dialog of the report and Qt's other dialogs speak Chinese too.

#include <QString>
#include <QTranslator>

class QCoreApplication;

class ShellTranslators
{
public:
    // Loads and installs both. The program's own texts come from the resources
    // and take precedence; Qt's may be missing (the package is not installed):
    // false then, and the program's texts still go in.
    bool InstallChinese(QCoreApplication& app);
    // Takes both out of the application again.
    void Remove(QCoreApplication& app);

    // Where Qt's own translations are looked for.
    static QString QtTranslationsFolder();
    static const char* const QtChineseName; // "qtbase_zh_CN"

private:
    QTranslator m_program;
    QTranslator m_qt;
    bool m_bProgram = false;
    bool m_bQt = false;
};
