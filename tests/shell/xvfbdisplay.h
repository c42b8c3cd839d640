#pragma once
// An Xvfb server on a display number it picks itself, for the tests that need a real
// X server; stopped by its pid.

#include <QApplication>
#include <QByteArray>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace xvfbdisplay
{
inline pid_t g_xvfbPid = -1;

// Starts Xvfb on a display number it picks itself; the number, or -1.
inline int StartXvfb()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0)
    {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x800x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    g_xvfbPid = pid;
    std::string number;
    char ch = 0;
    while (::read(fds[0], &ch, 1) == 1 && ch != '\n')
        number += ch;
    ::close(fds[0]);
    return number.empty() ? -1 : std::atoi(number.c_str());
}

inline void StopXvfb()
{
    if (g_xvfbPid > 0)
    {
        ::kill(g_xvfbPid, SIGTERM);
        ::waitpid(g_xvfbPid, nullptr, 0);
        g_xvfbPid = -1;
    }
}

// Runs a Qt test on its own Xvfb display with the xcb platform; 1 when Xvfb cannot start.
template <typename Test> int RunTestOnXvfb(int argc, char** argv)
{
    const int nDisplay = StartXvfb();
    if (nDisplay < 0)
    {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    qputenv("DISPLAY", QByteArray(":") + QByteArray::number(nDisplay));
    qputenv("QT_QPA_PLATFORM", "xcb");
    int nResult = 0;
    {
        QApplication app(argc, argv);
        Test test;
        nResult = QTest::qExec(&test, argc, argv);
    }
    StopXvfb();
    return nResult;
}
} // namespace xvfbdisplay
