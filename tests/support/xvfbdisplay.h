#pragma once
// Servers of a test's own, for the tests that need a real X server (Xvfb on a
// display number it picks itself) or a private session bus (dbus-daemon):
// each reports where it listens on a pipe and is stopped by its pid.

#include <QApplication>
#include <QByteArray>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace xvfbdisplay
{
class PrivateServer
{
public:
    // Starts the program with args, where "{fd}" stands for the pipe the server
    // writes its first line to; that line, or an empty text on failure.
    QByteArray Start(const std::vector<std::string>& args)
    {
        int fds[2];
        if (args.empty() || ::pipe(fds) != 0)
            return QByteArray();
        const pid_t pid = ::fork();
        if (pid < 0)
            return QByteArray();
        if (pid == 0)
        {
            ::close(fds[0]);
            std::vector<std::string> filled = args;
            for (std::string& arg : filled)
            {
                const size_t at = arg.find("{fd}");
                if (at != std::string::npos)
                    arg.replace(at, 4, std::to_string(fds[1]));
            }
            std::vector<char*> argv;
            for (std::string& arg : filled)
                argv.push_back(&arg[0]);
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        m_pid = pid;
        QByteArray line;
        char ch = 0;
        while (::read(fds[0], &ch, 1) == 1 && ch != '\n')
            line += ch;
        ::close(fds[0]);
        return line;
    }

    void Stop()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    ~PrivateServer() { Stop(); }

private:
    pid_t m_pid = -1;
};

inline PrivateServer g_xvfb;

// Starts Xvfb on a display number it picks itself; the number, or -1.
inline int StartXvfb()
{
    const QByteArray display =
        g_xvfb.Start({"Xvfb", "-displayfd", "{fd}", "-screen", "0", "1024x800x24", "-nolisten", "tcp"});
    return display.isEmpty() ? -1 : display.toInt();
}

inline void StopXvfb()
{
    g_xvfb.Stop();
}

// Runs a Qt test on its own Xvfb display with the xcb platform; 1 when Xvfb
// cannot start. Before the application exists, pSetUp may start more (it
// returns false when it could not).
template <typename Test> int RunTestOnXvfb(int argc, char** argv, bool (*pSetUp)() = nullptr)
{
    const int nDisplay = StartXvfb();
    if (nDisplay < 0)
    {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    qputenv("DISPLAY", QByteArray(":") + QByteArray::number(nDisplay));
    qputenv("QT_QPA_PLATFORM", "xcb");
    int nResult = 1;
    if (!pSetUp || pSetUp())
    {
        QApplication app(argc, argv);
        Test test;
        nResult = QTest::qExec(&test, argc, argv);
    }
    StopXvfb();
    return nResult;
}
} // namespace xvfbdisplay
