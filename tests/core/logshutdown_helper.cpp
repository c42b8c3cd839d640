// A program run the way the real one ends: the logger belongs to the
// application object, background threads log just before the end, and the
// event loop never gets to deliver their lines.
#include "core/log/applogger.h"

#include <QCoreApplication>

#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    QCoreApplication app(argc, argv);
    applog::AppLogger* pLogger = applog::AppLogger::Create(&app);
    pLogger->SetLogFormats("<TEXT>", "<TEXT>");
    SetDefaultLogLevels();
    pLogger->SetLogLevels(EnableLogLevels);
    if (!pLogger->SetLogFile(QString::fromLocal8Bit(argv[1]), 10485760, 10))
        return 3;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < 100; ++i)
                    APP_LOG(LogLevel_Info, "Worker::Run", "t" << t << " line " << i);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    APP_LOG(LogLevel_Info, "main", "last line of main");
    return 0;
}
