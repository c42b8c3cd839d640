#include "shell/startarguments.h"

#include <cstring>

StartArguments StartArguments::Parse(const QStringList& args)
{
    StartArguments result;
    for (int i = 1; i < args.size(); ++i)
    {
        if (args.at(i) == QLatin1String("FORCE_QUIT_ALL"))
            result.bForceQuitAll = true;
    }
    result.bMinimized = args.size() > 1 && args.at(1) == QLatin1String("/minimized");
    return result;
}

StartArguments StartArguments::Parse(int argc, char** argv)
{
    // Byte for byte, before any application object exists.
    StartArguments result;
    for (int i = 1; i < argc && argv && argv[i]; ++i)
    {
        if (std::strcmp(argv[i], "FORCE_QUIT_ALL") == 0)
            result.bForceQuitAll = true;
    }
    result.bMinimized = argc > 1 && argv && argv[1] && std::strcmp(argv[1], "/minimized") == 0;
    return result;
}
