#include "shell/shelltranslators.h"

#include <QCoreApplication>
#include <QLibraryInfo>

const char* const ShellTranslators::QtChineseName = "qtbase_zh_CN";

QString ShellTranslators::QtTranslationsFolder()
{
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
}

bool ShellTranslators::InstallChinese(QCoreApplication& app)
{
    Remove(app);
    // The translator installed last is asked first: Qt's goes in before the
    // program's, so a text of the program is never replaced by Qt's wording.
    m_bQt = m_qt.load(QLatin1String(QtChineseName), QtTranslationsFolder());
    if (m_bQt)
        app.installTranslator(&m_qt);
    // A missing program translation leaves the program in English, unreported.
    m_program.load(QStringLiteral(":/Trans/trans_zh"));
    app.installTranslator(&m_program);
    m_bProgram = true;
    return m_bQt;
}

void ShellTranslators::Remove(QCoreApplication& app)
{
    if (m_bProgram)
        app.removeTranslator(&m_program);
    if (m_bQt)
        app.removeTranslator(&m_qt);
    m_bProgram = false;
    m_bQt = false;
}
