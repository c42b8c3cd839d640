#pragma once
// What start-up reads from the INI file beside the program: the font size and
// weight and the language.

#include <QString>

struct StartupSettings
{
    int nFontPixelSize = 14; // "SETTINGS/FontSize" when 1 to 20
    bool bBold = false;      // "SETTINGS/IsBold" exactly "true"
    bool bChinese = false;   // "SETTINGS/Language" exactly "Chinese"

    // The defaults when the file does not exist.
    static StartupSettings Read(const QString& strIniPath);
    // "<application folder>/FramegateUtility.ini"
    static QString IniPath();
};
