#pragma once
// The two words the program understands on its command line.

#include <QStringList>

struct StartArguments
{
    bool bForceQuitAll = false; // "FORCE_QUIT_ALL" anywhere after the program name
    bool bMinimized = false;    // "/minimized" as the first argument after the program name

    // args[0] is the program itself.
    static StartArguments Parse(const QStringList& args);
    static StartArguments Parse(int argc, char** argv);
};
