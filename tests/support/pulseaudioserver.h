#pragma once
// A real PulseAudio daemon for tests, in the test's private runtime folder:
// no default configuration, a script of our own, started and stopped by pid.
// Also reads levels back with pactl, which shares none of our client code.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/types.h>
#include <sys/wait.h>

class PulseAudioServer
{
public:
    // A fake USB device with a sound card on interface 0 (playback and capture),
    // a second one on interface 2 (playback), one on interface 5 whose path is
    // given the way PipeWire gives it, and a device whose name only begins like ours.
    static QString UsbDevice() { return QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb3/3-1"); }
    static QString CardPath(const QString& strInterfaceDir, int nCard)
    {
        return QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb3/%1/%2/sound/card%3")
            .arg(strInterfaceDir.section(':', 0, 0), strInterfaceDir)
            .arg(nCard);
    }
    static QString DefaultScript()
    {
        const QString strCard0 = CardPath("3-1:1.0", 7);
        const QString strCard2 = CardPath("3-1:1.2", 8);
        const QString strOther = CardPath("3-10:1.0", 9);
        const QString strPipeWireForm = CardPath("3-1:1.5", 10);
        return QStringLiteral(
                   "load-module module-native-protocol-unix\n"
                   "load-module module-null-sink sink_name=fg_other_play sink_properties='sysfs.path=%3'\n"
                   "load-module module-null-sink sink_name=fg_play channels=2 "
                   "sink_properties='sysfs.path=%1'\n"
                   "load-module module-null-sink sink_name=fg_play_if2 channels=2 "
                   "sink_properties='sysfs.path=%2'\n"
                   "load-module module-null-sink sink_name=fg_pw_play channels=2 "
                   "sink_properties='device.sysfs.path=/sys%4'\n"
                   "load-module module-null-source source_name=fg_rec channels=2\n"
                   "update-source-proplist fg_rec sysfs.path=%1\n"
                   "update-source-proplist fg_play.monitor sysfs.path=%1\n")
            .arg(strCard0, strCard2, strOther, strPipeWireForm);
    }

    ~PulseAudioServer() { Stop(); }

    bool Start(const QString& strScript = DefaultScript())
    {
        Stop();
        const QString strRuntime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (strRuntime.isEmpty() || !QDir(strRuntime).exists())
        {
            m_strLog = "no private XDG_RUNTIME_DIR";
            return false;
        }
        const QString strScriptPath = strRuntime + "/fg-test.pa";
        QFile file(strScriptPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(strScript.toUtf8());
        file.close();
        m_process.reset(new QProcess);
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->start("pulseaudio",
                         {"--daemonize=no", "--exit-idle-time=-1", "-n", "-F", strScriptPath,
                          "--use-pid-file=no", "--realtime=no", "--high-priority=no", "--log-target=stderr"});
        if (!m_process->waitForStarted(10000))
        {
            m_strLog = "pulseaudio did not start: " + m_process->errorString();
            m_process.reset();
            return false;
        }
        m_nPid = m_process->processId();
        // The daemon runs its whole script before it serves a client, so the
        // first answer means every endpoint is there.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000)
        {
            if (m_process->state() != QProcess::Running)
                break;
            if (Pactl({"info"}).contains("Server Name"))
                return true;
            QTest::qWait(50);
        }
        m_strLog = QString::fromLocal8Bit(m_process->readAll());
        Stop();
        return false;
    }

    // Ends the daemon by its pid; never waits for ever.
    void Stop()
    {
        if (!m_process)
            return;
        if (m_process->state() != QProcess::NotRunning)
        {
            ::kill(static_cast<pid_t>(m_nPid), SIGTERM);
            if (!m_process->waitForFinished(10000))
            {
                ::kill(static_cast<pid_t>(m_nPid), SIGKILL);
                m_process->waitForFinished(5000);
            }
        }
        m_process.reset();
        m_nPid = 0;
    }

    qint64 Pid() const { return m_nPid; }
    QString Log() const { return m_strLog; }

    static QString Pactl(const QStringList& args)
    {
        QProcess pactl;
        pactl.start("pactl", args);
        if (!pactl.waitForFinished(10000))
        {
            pactl.kill();
            pactl.waitForFinished(2000);
            return QString();
        }
        return QString::fromLocal8Bit(pactl.readAllStandardOutput());
    }

    // Levels in dB of a sink ("sink") or source ("source") as pactl shows them.
    static QList<double> PactlLevels(const QString& strKind, const QString& strName)
    {
        QList<double> levels;
        const QString strOut = Pactl({"get-" + strKind + "-volume", strName});
        const QString strFirstLine = strOut.section('\n', 0, 0);
        QRegularExpression re(QStringLiteral("(-?[0-9]+\\.[0-9]+|-inf) dB"));
        auto it = re.globalMatch(strFirstLine);
        while (it.hasNext())
        {
            const QString strValue = it.next().captured(1);
            levels << (strValue == "-inf" ? -1e9 : strValue.toDouble());
        }
        return levels;
    }

    static bool PactlMute(const QString& strKind, const QString& strName)
    {
        return Pactl({"get-" + strKind + "-mute", strName}).contains("yes");
    }

private:
    std::unique_ptr<QProcess> m_process;
    qint64 m_nPid = 0;
    QString m_strLog;
};
