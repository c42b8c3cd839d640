// The logger and its sinks: line composition, the empty-text rule, level
// switches, the call macro, the silent sinks, the log file's place and lines
// arriving from background threads.
#include "core/log/applogger.h"
#include "core/log/sinkconsolelog.h"
#include "core/log/sinkfilelog.h"
#include "core/log/sinkqdebuglog.h"
#include "core/log/sinksignallog.h"

#include <QtTest>

#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// comparison in the calling test.
QString ReadText(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Removes one closing line feed before splitting, so "a\nb\n" gives two entries and not three. An
// empty text gives an empty list, where split alone would give one empty entry.
QStringList ReadLines(const QString& strPath)
{
    QString strText = ReadText(strPath);
    if (strText.endsWith('\n'))
        strText.chop(1);
    return strText.isEmpty() ? QStringList() : strText.split('\n');
}

// Counts the calls of CountedValue. The macro test streams that function into lines that must be
// suppressed, so any value above zero means that a suppressed text was built after all.
int g_nStreamEvaluations = 0;
int CountedValue()
{
    ++g_nStreamEvaluations;
    return 7;
}

// Global because qInstallMessageHandler takes a plain function without any context. While
// CaptureMessage is installed, every Qt message of the program lands here, so the tests put the
// previous handler back before they compare.
QStringList g_capturedMessages;
void CaptureMessage(QtMsgType, const QMessageLogContext&, const QString& strMessage)
{
    g_capturedMessages.append(strMessage);
}

// Keeps the program's global switches as they were, whatever a test changes.
struct GlobalSwitchGuard
{
    bool levels[LogLevel_Count];
    bool bConsole = applog::g_bConsoleLogOutput;
    bool bQDebug = applog::g_bQDebugLogOutput;
    bool bSignal = applog::g_bSignalLogOutput;
    bool bColors = applog::g_bConsoleLogColors;
    bool bTrim = applog::g_bConsoleLogTrim;
    // The array is copied here because an array member cannot be initialised from another array;
    // the single switches are saved by their initialisers.
    GlobalSwitchGuard() { std::copy(EnableLogLevels, EnableLogLevels + LogLevel_Count, levels); }
    // Runs on every way out of a test, including the early return a failed QCOMPARE or QVERIFY
    // makes, so one failure does not change the switches for the tests that follow.
    ~GlobalSwitchGuard()
    {
        std::copy(levels, levels + LogLevel_Count, EnableLogLevels);
        applog::g_bConsoleLogOutput = bConsole;
        applog::g_bQDebugLogOutput = bQDebug;
        applog::g_bSignalLogOutput = bSignal;
        applog::g_bConsoleLogColors = bColors;
        applog::g_bConsoleLogTrim = bTrim;
    }
};

} // namespace

// Each test row runs between init and cleanup: it starts with an empty log folder and has to end
// without a logger. Tests create the logger as a child of m_pOwner, mostly through MakeLogger, log
// into it and read the file back. A slot ending in _data supplies the rows for the slot of the
// same name.
class TestAppLogger : public QObject
{
    Q_OBJECT

    // Owner of the logger in each test, as the application object is in the program.
    std::unique_ptr<QObject> m_pOwner;
    QString m_strDir;

    applog::AppLogger* MakeLogger(const QString& strFormat, const QString& strInternalFormat = "<LL>|<TEXT>")
    {
        m_pOwner = std::make_unique<QObject>();
        applog::AppLogger* pLogger = applog::AppLogger::Create(m_pOwner.get());
        pLogger->SetLogFormats(strFormat, strInternalFormat);
        const bool allLevels[LogLevel_Count] = {true, true, true, true, true, true, true, true};
        pLogger->SetLogLevels(allLevels);
        if (!pLogger->SetLogFile(LogPath(), 10485760, 10))
            return nullptr;
        return pLogger;
    }
    QString LogPath() const { return m_strDir + "/test.log"; }

private slots:
    void init()
    {
        m_strDir = QDir::homePath() + "/logs";
        // The log file is continued when it exists, so lines left by an earlier row would spoil
        // the exact comparisons.
        QDir(m_strDir).removeRecursively();
        QVERIFY(QDir().mkpath(m_strDir));
    }
    void cleanup()
    {
        // The logger is a child of the owner and goes with it; Instance must not keep pointing to
        // it afterwards. A test that has already reset the owner passes here as well.
        m_pOwner.reset();
        QVERIFY(applog::AppLogger::Instance() == nullptr);
    }

    // The rows vary format, level, text and function; compose supplies the same time, thread id,
    // file name and line number 42 to each of them.
    void compose_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("expected");
        const QString programFormat = "<TS> [<LL>] <TEXT> [<FUNC>@<FILE>:<LINE>]";
        QTest::newRow("program format")
            << programFormat << 1 << "open failed"
            << "FramegateDevice::GetData"
            << "2026-01-02 03:04:05.678 [E] open failed [FramegateDevice::GetData@dev.cpp:42]";
        QTest::newRow("every occurrence") << "<LL><LL> <LINE>/<LINE>" << 4 << "x"
                                          << "f"
                                          << "II 42/42";
        // The short form of the thread id is the last eight of its sixteen digits.
        QTest::newRow("thread ids") << "<TID> <TID32>" << 4 << "x"
                                    << "f"
                                    << "00000000deadbeef deadbeef";
        // The text is put in last, so a message that happens to contain a placeholder is logged
        // unchanged.
        QTest::newRow("placeholders inside the text stay") << "<TEXT>" << 4 << "a <TS> b <LL> <FUNC>"
                                                           << "f"
                                                           << "a <TS> b <LL> <FUNC>";
        // This row and the next pin down the order of replacement. The function goes in before the
        // text, so its "<TEXT>" is still filled and "f<TEXT>g" becomes "fTg". It also goes in
        // before the file, so a function named "<FILE>" turns into "dev.cpp".
        QTest::newRow("text goes in after the function") << "<FUNC>" << 4 << "T"
                                                         << "f<TEXT>g"
                                                         << "fTg";
        QTest::newRow("function put in before the file") << "<FUNC>" << 4 << "T"
                                                         << "<FILE>"
                                                         << "dev.cpp";
        QTest::newRow("case-sensitive") << "<ts> <Text> <TEXT>" << 4 << "x"
                                        << "f"
                                        << "<ts> <Text> x";
        // At level 7 the function, file and line placeholders stay in the line as written, even
        // though values for them are passed.
        QTest::newRow("internal line fills only its own")
            << "<TS>|<LL>|<FUNC>|<FILE>|<LINE>|<TEXT>" << 7 << "note"
            << "f"
            << "2026-01-02 03:04:05.678|-|<FUNC>|<FILE>|<LINE>|note";
    }
    void compose()
    {
        QFETCH(QString, format);
        QFETCH(int, level);
        QFETCH(QString, text);
        QFETCH(QString, function);
        QFETCH(QString, expected);
        QCOMPARE(applog::Sink::ComposeLine(format, "2026-01-02 03:04:05.678", "00000000deadbeef", text, level,
                                           function, "dev.cpp", 42),
                 expected);
    }

    void letters()
    {
        // The position in the string is the level: 0 gives "!", 3 gives "N" and 7 gives "-". A new
        // level needs a letter here, or the loop reads past the end.
        const QString strExpected = "!EWNIDF-";
        for (int nLevel = 0; nLevel < LogLevel_Count; ++nLevel)
            QCOMPARE(applog::Sink::ComposeLine("<LL>", "", "", "", nLevel, "", "", 0),
                     QString(strExpected[nLevel]));
    }

    // The whole road through the logger into the file, one row per text rule.
    void emptyText_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // An empty text is replaced by a mark, so the line still shows that something was logged:
        // "?" at levels 1 and 7, "-" at level 6.
        QTest::newRow("empty") << 1 << ""
                               << "E|?|";
        QTest::newRow("empty at level 6") << 6 << ""
                                          << "F|-|";
        // Blanks alone are trimmed to nothing and get no mark, so it is the text before trimming
        // that decides whether it counts as empty.
        QTest::newRow("blanks only") << 4 << "  \t "
                                     << "I||";
        QTest::newRow("trimmed") << 5 << "  a b\n"
                                 << "D|a b|";
        QTest::newRow("empty internal") << 7 << ""
                                        << "-|?|";
    }
    void emptyText()
    {
        QFETCH(int, level);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The bar after the text makes the end of the trimmed text visible: a blank or line feed
        // left over would stand before it.
        applog::AppLogger* pLogger = MakeLogger("<LL>|<TEXT>|", "<LL>|<TEXT>|");
        QVERIFY(pLogger);
        // The start notice comes first, level 7 being on.
        pLogger->Log(text, static_cast<LogLevel>(level), "f", "file.cpp", 1);
        QCOMPARE(ReadLines(LogPath()), QStringList({"-|Start file-log 'main'|", expected}));
    }

    void programLevels()
    {
        GlobalSwitchGuard guard;
        m_pOwner = std::make_unique<QObject>();
        applog::AppLogger* pLogger = applog::AppLogger::Create(m_pOwner.get());
        pLogger->SetLogFormats("<LL> <TEXT> <FUNC>", "<LL> <TEXT>");
        SetDefaultLogLevels();
        pLogger->SetLogLevels(EnableLogLevels);
        // A later change of the table does not reach the sink: it keeps its copy.
        EnableLogLevels[6] = true;
        // Level 7 is off in the copied levels, so no start notice is written and the file begins
        // with level 0.
        QVERIFY(pLogger->SetLogFile(LogPath(), 10485760, 10));
        // Goes beyond the table on purpose: levels 8 and 9, and -1 below, must be dropped without
        // a line, as 6 and 7 are for being switched off.
        for (int nLevel = 0; nLevel <= 9; ++nLevel)
            pLogger->Log(QString("level %1").arg(nLevel), static_cast<LogLevel>(nLevel), "f", "x.cpp", 1);
        pLogger->Log("negative", static_cast<LogLevel>(-1), "f", "x.cpp", 1);
        QCOMPARE(ReadLines(LogPath()), QStringList({"! level 0 f", "E level 1 f", "W level 2 f",
                                                    "N level 3 f", "I level 4 f", "D level 5 f"}));
    }

    void defaultTables()
    {
        GlobalSwitchGuard guard;
        // The table as the program starts with it. SetDefaultLogLevels changes two entries: level
        // 5 goes on and level 7 goes off. The check holds only while the tests that ran before
        // have restored the table.
        const bool initial[LogLevel_Count] = {true, true, true, true, true, false, false, true};
        for (int i = 0; i < LogLevel_Count; ++i)
            QCOMPARE(EnableLogLevels[i], initial[i]);
        SetDefaultLogLevels();
        const bool defaults[LogLevel_Count] = {true, true, true, true, true, true, false, false};
        for (int i = 0; i < LogLevel_Count; ++i)
            QCOMPARE(EnableLogLevels[i], defaults[i]);

        m_pOwner = std::make_unique<QObject>();
        applog::AppLogger* pLogger = applog::AppLogger::Create(m_pOwner.get());
        applog::SinkFileLog* pFile = pLogger->GetSinkFileLog("main");
        QVERIFY(pFile);
        QCOMPARE(pFile->GetLineFormat(), QString("<TS> [<TID>] [<LL>] <TEXT> (<FUNC>@<FILE>:<LINE>)"));
        QCOMPARE(pFile->GetInternalLineFormat(), QString("<TS> [<TID>] [<LL>] <TEXT>"));
        // The logger was created after SetDefaultLogLevels, yet its file sink shows the initial
        // values. A new sink does not take its levels from the table; they have to be handed over
        // with SetLogLevels.
        for (int i = 0; i < LogLevel_Count; ++i)
            QCOMPARE(pFile->IsLevelOn(i), initial[i]);
        QCOMPARE(pLogger->GetSinkConsoleLog()->GetLineFormat(), QString("<TEXT>"));
        QCOMPARE(pLogger->GetSinkConsoleLog()->GetInternalLineFormat(),
                 QString("<TS> [<TID>] [<LL>] <TEXT>"));
        QVERIFY(pLogger->GetSinkFileLog("other") == nullptr);
    }

    void macro()
    {
        GlobalSwitchGuard guard;
        // Without a logger the macro does nothing, whatever the level.
        APP_LOG(LogLevel_Error, "Free", "no logger " << 1);

        applog::AppLogger* pLogger = MakeLogger("<LL> <TEXT> <FUNC> <FILE>:<LINE>");
        QVERIFY(pLogger);
        // The sink has every level on since MakeLogger, and only the global table changes here.
        // Lines missing below were therefore stopped by the macro and not by the sink.
        SetDefaultLogLevels();
        g_nStreamEvaluations = 0;
        // The call to be located must stay on the very next line, since its number is worked out
        // from this one. Anything put between the two breaks the comparison further down.
        const int nLine = __LINE__ + 1;
        APP_LOG(LogLevel_Error, "FramegateDevice::GetData", "u8Flag=" << uint8_t(3) << ", cbSize > " << 1023);
        APP_LOG(LogLevel_Function, "Skipped::Call", "value " << CountedValue());
        APP_LOG(static_cast<LogLevel>(12), "Out::OfRange", "value " << CountedValue());
        APP_LOG(LogLevel_Info, "InitLog", "hex " << Qt::hex << 255);
        // A disabled level does not even build its text.
        QCOMPARE(g_nStreamEvaluations, 0);
        const QStringList lines = ReadLines(LogPath());
        // The start notice, the error and the information line; level 6 and the level 12 outside
        // the table leave nothing.
        QCOMPARE(lines.size(), 3);
        // The value 3 of type uint8_t has to appear as a digit and not as the character with code
        // 3. The file name is logged just as __FILE__ gives it.
        QCOMPARE(lines[1], QString("E u8Flag=3, cbSize > 1023 FramegateDevice::GetData %1:%2")
                               .arg(QString::fromLocal8Bit(__FILE__))
                               .arg(nLine));
        // Only the start is compared, because the source path and line number follow. 255 streamed
        // after Qt::hex gives "ff".
        QVERIFY2(lines[2].startsWith("I hex ff InitLog "), qPrintable(lines[2]));
    }

    void timeStampAndThreadId()
    {
        applog::AppLogger* pLogger = MakeLogger("<TS>|<TID>|<TID32>");
        QVERIFY(pLogger);
        // The logged time has whole milliseconds, so the window is widened by one on either side.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
        pLogger->Log("x", LogLevel_Info, "f", "x.cpp", 1);
        const QDateTime after = QDateTime::currentDateTime().addMSecs(1);
        // Entry 1 is the line after the start notice. If it is missing, value gives an empty
        // string, which splits into one part and fails the size check instead of reading outside
        // the list.
        const QStringList parts = ReadLines(LogPath()).value(1).split('|');
        QCOMPARE(parts.size(), 3);
        const QDateTime stamp = QDateTime::fromString(parts[0], "yyyy-MM-dd hh:mm:ss.zzz");
        QVERIFY2(stamp.isValid() && stamp >= before && stamp <= after, qPrintable(parts[0]));
        // The expected id is the kernel's thread id in hexadecimal, filled with zeros to sixteen
        // digits: 4660 would be 0000000000001234.
        QCOMPARE(parts[1], QString("%1").arg(static_cast<qulonglong>(gettid()), 16, 16, QChar('0')));
        QCOMPARE(parts[2], parts[1].right(8));
    }

    // Only the file sink writes in the program; the others are built but silent.
    void otherSinksSilent()
    {
        applog::AppLogger* pLogger = MakeLogger("<TEXT>");
        QVERIFY(pLogger);
        QBuffer console;
        console.open(QIODevice::WriteOnly);
        pLogger->GetSinkConsoleLog()->SetOutputDevice(&console);
        // All levels are opened and the console gets a device to write to, so levels or a missing
        // target cannot be the reason for the silence. What remains are the global output
        // switches, which this test leaves at their initial values.
        const bool allLevels[LogLevel_Count] = {true, true, true, true, true, true, true, true};
        pLogger->GetSinkConsoleLog()->SetLevels(allLevels);
        pLogger->GetSinkSignalLog()->SetLevels(allLevels);
        QSignalSpy spy(pLogger->GetSinkSignalLog(), &applog::SinkSignalLog::signalLogMessage);
        g_capturedMessages.clear();
        QtMessageHandler previous = qInstallMessageHandler(CaptureMessage);
        for (int nLevel = 0; nLevel < LogLevel_Count; ++nLevel)
            pLogger->Log("text", static_cast<LogLevel>(nLevel), "f", "x.cpp", 1);
        // Calls the sink's slot directly, so its silence does not depend on whether the logger
        // passes lines on to it.
        pLogger->GetSinkQDebugLog()->slotLog("ts", "tid", "direct", LogLevel_Error, "f", "x.cpp", 1);
        qInstallMessageHandler(previous);
        QCOMPARE(console.data(), QByteArray());
        QCOMPARE(spy.count(), 0);
        QCOMPARE(g_capturedMessages, QStringList());
        // One start notice and one line for each of the eight levels, nine in all: the file sink
        // did receive what the others kept quiet about.
        QCOMPARE(ReadLines(LogPath()).size(), 1 + LogLevel_Count);
    }

    // All rows log the text " msg " with a blank on either side, which makes trimming visible. The
    // expected bytes include the terminal's colour sequences, where "\033[0m" switches back to the
    // normal look.
    void consoleSink_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("colors");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("fatal") << 0 << true << true
                               << QByteArray("\033[0;40;33;1mFATAL\033[0;33m: msg\033[0m\n");
        QTest::newRow("error") << 1 << true << true
                               << QByteArray("\033[0;47;31;1mERROR\033[0;31m: msg\033[0m\n");
        QTest::newRow("warning") << 2 << true << true
                                 << QByteArray("\033[0;40;36;1mWARNING\033[0;36m: msg\033[0m\n");
        // The colour ends after the word NOTE, so the message itself appears in the terminal's own
        // colour, unlike in the rows above.
        QTest::newRow("note keeps its colour")
            << 3 << true << true << QByteArray("\033[0;40;37;1mNOTE\033[0m: msg\n");
        QTest::newRow("info plain") << 4 << true << true << QByteArray("msg\n");
        QTest::newRow("debug") << 5 << true << true
                               << QByteArray("\033[0;47;35;1mDEBUG\033[0;35m: msg\033[0m\n");
        // Level 6 shows no level name but adds the function in brackets after the text.
        QTest::newRow("function") << 6 << true << true << QByteArray("\033[0;32mmsg (Cls::Fn)\033[0m\n");
        // Level 7 follows the sink's internal format, which consoleSink sets to level letter and
        // text.
        QTest::newRow("internal") << 7 << true << true << QByteArray("- msg\n");
        QTest::newRow("no colours") << 1 << false << true << QByteArray("ERROR: msg\n");
        QTest::newRow("no colours, info") << 4 << false << true << QByteArray("msg\n");
        // Two blanks follow the colon: one belongs to the prefix, the other to the untrimmed text,
        // whose closing blank stays as well.
        QTest::newRow("no trimming") << 2 << false << false << QByteArray("WARNING:  msg \n");
        QTest::newRow("level 6 trims always") << 6 << false << false << QByteArray("msg (Cls::Fn)\n");
    }
    void consoleSink()
    {
        QFETCH(int, level);
        QFETCH(bool, colors);
        QFETCH(bool, trim);
        QFETCH(QByteArray, expected);
        GlobalSwitchGuard guard;
        applog::g_bConsoleLogOutput = true;
        applog::g_bConsoleLogColors = colors;
        applog::g_bConsoleLogTrim = trim;
        // The sink stands alone, without a logger, and slotLog is called directly, so only its own
        // formatting and the switches set above decide the output.
        applog::SinkConsoleLog sink(nullptr);
        sink.SetInternalLineFormat("<LL> <TEXT>");
        const bool allLevels[LogLevel_Count] = {true, true, true, true, true, true, true, true};
        sink.SetLevels(allLevels);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        sink.SetOutputDevice(&out);
        sink.slotLog("ts", "tid", " msg ", static_cast<LogLevel>(level), "Cls::Fn", "x.cpp", 1);
        QCOMPARE(out.data(), expected);
    }

    void signalAndDebugSinks()
    {
        GlobalSwitchGuard guard;
        applog::g_bSignalLogOutput = true;
        applog::g_bQDebugLogOutput = true;
        applog::SinkSignalLog signalSink(nullptr);
        applog::SinkQDebugLog debugSink(nullptr);
        QSignalSpy spy(&signalSink, &applog::SinkSignalLog::signalLogMessage);
        signalSink.slotLog("ts", "0000000000000001", "hello", LogLevel_Warning, "f", "x.cpp", 9);
        // Level 5 is off in a new sink, so this call must not raise the signal and the count below
        // stays at one.
        signalSink.slotLog("ts", "0000000000000001", "hidden", LogLevel_Debug, "f", "x.cpp", 9);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].value<LogLevel>(), LogLevel_Warning);
        QCOMPARE(spy[0][1].toString(), QString("ts [0000000000000001] [W] hello (f@x.cpp:9)"));

        g_capturedMessages.clear();
        QtMessageHandler previous = qInstallMessageHandler(CaptureMessage);
        // Characters outside ASCII have to pass through the Qt message handler unchanged.
        debugSink.slotLog("ts", "0000000000000001", QString::fromUtf8("色彩"), LogLevel_Error, "f", "x.cpp",
                          9);
        qInstallMessageHandler(previous);
        QCOMPARE(g_capturedMessages,
                 QStringList(QString::fromUtf8("ts [0000000000000001] [E] 色彩 (f@x.cpp:9)")));
    }

    // Lines from other threads are queued to the GUI thread; each thread's
    // lines keep their order and carry that thread's own id.
    void backgroundThreads_data()
    {
        QTest::addColumn<bool>("destroyAtOnce");
        QTest::newRow("event loop delivers") << false;
        QTest::newRow("destroyed before delivery") << true;
    }
    void backgroundThreads()
    {
        QFETCH(bool, destroyAtOnce);
        applog::AppLogger* pLogger = MakeLogger("<TID>|<TEXT>");
        QVERIFY(pLogger);
        constexpr int kThreads = 4;
        constexpr int kLines = 200;
        // Sized before the threads start: each thread writes only its own element and the reading
        // comes after the join, so no lock is needed.
        std::vector<QString> threadIds(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back(
                [t, &threadIds]
                {
                    threadIds[t] = applog::CurrentThreadId();
                    for (int i = 0; i < kLines; ++i)
                        APP_LOG(LogLevel_Info, "Worker::Run", "t" << t << " line " << i);
                });
        }
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(ReadLines(LogPath()).size(), 1); // only the start notice: the rest is queued
        // Both ways must end with the same 801 lines: the start notice and 4 times 200. Resetting
        // the owner destroys the logger, which has to write its queue first. The other branch
        // keeps the event loop running until the lines have arrived.
        if (destroyAtOnce)
            m_pOwner.reset();
        else
            QTRY_COMPARE_WITH_TIMEOUT(ReadLines(LogPath()).size(), 1 + kThreads * kLines, 30000);

        QStringList lines = ReadLines(LogPath());
        QCOMPARE(lines.size(), 1 + kThreads * kLines);
        lines.removeFirst();
        // Holds the next line number expected from each thread. The threads' lines may be mixed in
        // any way, but within one thread the numbers must run from 0 without a gap or a repeat.
        std::vector<int> next(kThreads, 0);
        for (const QString& strLine : lines)
        {
            const QRegularExpressionMatch match =
                QRegularExpression("^([0-9a-f]{16})\\|t(\\d) line (\\d+)$").match(strLine);
            QVERIFY2(match.hasMatch(), qPrintable(strLine));
            const int t = match.captured(2).toInt();
            // The pattern accepts any digit, so the number is checked before it is used as an
            // index.
            QVERIFY(t >= 0 && t < kThreads);
            QCOMPARE(match.captured(1), threadIds[t]);
            QCOMPARE(match.captured(3).toInt(), next[t]);
            ++next[t];
        }
        // The ids must be those of the workers: a logger that took the id while writing would give
        // the main thread's id for every line.
        QVERIFY(threadIds[0] != applog::CurrentThreadId());
    }

    // A new logger replaces the old one, whose file is closed and whose queued
    // lines are written first; the file is continued, never truncated.
    void recreate()
    {
        applog::AppLogger* pFirst = MakeLogger("<TEXT>", "<TEXT>");
        QVERIFY(pFirst);
        pFirst->Log("first run", LogLevel_Info, "f", "x.cpp", 1);
        // The line is logged on another thread and no event loop runs before Create is called, so
        // it is still queued when the old logger is replaced.
        std::thread worker([] { APP_LOG(LogLevel_Info, "Worker::Run", "queued"); });
        worker.join();
        applog::AppLogger* pSecond = applog::AppLogger::Create(m_pOwner.get());
        QCOMPARE(applog::AppLogger::Instance(), pSecond);
        // The first logger must be gone already and not merely waiting to be deleted along with
        // the owner.
        QCOMPARE(m_pOwner->findChildren<applog::AppLogger*>().size(), 1);
        pSecond->SetLogFormats("<TEXT>", "<TEXT>");
        QVERIFY(pSecond->SetLogFile(LogPath(), 10485760, 10));
        pSecond->Log("second run", LogLevel_Info, "f", "x.cpp", 1);
        // "queued" stands before the second start notice, which shows that the old logger emptied
        // its queue before the new one opened the file.
        QCOMPARE(ReadLines(LogPath()), QStringList({"Start file-log 'main'", "first run", "queued",
                                                    "Start file-log 'main'", "second run"}));
    }

    // The program's own end: the application object goes with lines still queued.
    void applicationEnd()
    {
        const QString strPath = m_strDir + "/end.log";
        QProcess helper;
        // Passes the helper's error output on to that of the test, so its messages can be seen
        // when it fails.
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(FG_LOGSHUTDOWN_HELPER, {strPath});
        QVERIFY(helper.waitForFinished(60000));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        // The helper ends with 2 when it gets no path and with 3 when the log file cannot be set.
        QCOMPARE(helper.exitCode(), 0);
        const QStringList lines = ReadLines(strPath);
        // Three threads with 100 lines each and one line from main. The helper uses the default
        // levels, where level 7 is off, so there is no start notice.
        QCOMPARE(lines.size(), 301);
        QVERIFY(lines.contains("last line of main"));
        for (int t = 0; t < 3; ++t)
        {
            int nNext = 0;
            for (const QString& strLine : lines)
            {
                // The blank belongs to the prefix, so only the lines of this one thread are taken;
                // their numbers must follow one another from 0 to 99.
                if (strLine.startsWith(QString("t%1 ").arg(t)))
                {
                    QCOMPARE(strLine, QString("t%1 line %2").arg(t).arg(nNext));
                    ++nNext;
                }
            }
            QCOMPARE(nNext, 100);
        }
    }

    // The "main" sink exists here but is never given a file. A line must still reach the second
    // sink, which has one.
    void setLogFileWithoutMainSink()
    {
        m_pOwner = std::make_unique<QObject>();
        applog::AppLogger* pLogger = applog::AppLogger::Create(m_pOwner.get());
        pLogger->AddSinkFileLog("main"); // already there: nothing changes
        pLogger->AddSinkFileLog("extra");
        // The "main" sink that came with the logger and "extra"; the repeated name did not add a
        // third.
        QCOMPARE(m_pOwner->findChildren<applog::SinkFileLog*>().size(), 2);
        // Formats and levels reach the "main" sink only.
        pLogger->SetLogFormats("A", "B");
        QCOMPARE(pLogger->GetSinkFileLog("extra")->GetLineFormat(),
                 QString("<TS> [<TID>] [<LL>] <TEXT> (<FUNC>@<FILE>:<LINE>)"));
        QCOMPARE(pLogger->GetSinkFileLog("main")->GetLineFormat(), QString("A"));
        QCOMPARE(pLogger->GetSinkFileLog("main")->GetInternalLineFormat(), QString("B"));
        QVERIFY(pLogger->GetSinkFileLog("extra")->SetLogFileName(m_strDir + "/extra.log", 1000, 1));
        pLogger->Log("to both", LogLevel_Info, "f", "x.cpp", 1);
        QVERIFY(ReadText(m_strDir + "/extra.log").contains("to both"));
    }

    // Only the home folder /root itself, with or without a closing slash, takes the log directly.
    // Other homes get it under Documents, and so does a folder below /root, so comparing only the
    // start of the path would not do.
    void logFilePlace_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("root") << "/root"
                              << "/root/FramegateUtility.log";
        QTest::newRow("root with slash") << "/root/"
                                         << "/root/FramegateUtility.log";
        QTest::newRow("user") << "/home/anna"
                              << "/home/anna/Documents/FramegateUtility.log";
        QTest::newRow("below root") << "/root/sub"
                                    << "/root/sub/Documents/FramegateUtility.log";
    }
    // A text of any length (a server list from the INI file, a document from a server)
    // gives a line of bounded length: its first MAX_LOG_TEXT_CHARS characters, never half
    // a character, and how long it was.
    void longTextIsCut()
    {
        QVERIFY(MakeLogger("<LL>|<TEXT>"));
        const int nMax = applog::MAX_LOG_TEXT_CHARS;
        APP_LOG(LogLevel_Info, "f", QString(16 * 1024 * 1024, 'u'));
        // The emoji takes two QChar units, at positions nMax - 1 and nMax, so a cut after nMax
        // units would split it. The whole character has to go, which leaves nMax - 1 letters. The
        // stated length is still that of the full text, nMax + 5.
        const QString strPair = QString(nMax - 1, 'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + "tail";
        APP_LOG(LogLevel_Info, "f", strPair);
        // A text of exactly the greatest length is not cut and gets no note about its length.
        APP_LOG(LogLevel_Info, "f", QString(nMax, 'b'));
        std::thread([] { APP_LOG(LogLevel_Error, "g", QString(100000, 'c')); }).join();
        // The line from the other thread is only queued so far; this delivers it to the file.
        QCoreApplication::processEvents();
        const QStringList lines = ReadLines(LogPath()).mid(1); // after the sink's start line
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], "I|" + QString(nMax, 'u') + "... (16777216 characters in all)");
        QCOMPARE(lines[1],
                 "I|" + QString(nMax - 1, 'a') + QString("... (%1 characters in all)").arg(strPair.size()));
        QCOMPARE(lines[2], "I|" + QString(nMax, 'b'));
        QCOMPARE(lines[3], "E|" + QString(nMax, 'c') + "... (100000 characters in all)");
        // The texts that remain are ASCII, one byte per character. The 64 extra bytes for each
        // line leave room for the level, the length note and the line feed, and in total for the
        // start notice too.
        QVERIFY(QFileInfo(LogPath()).size() < 4 * (nMax + 64));
    }

    void logFilePlace()
    {
        QFETCH(QString, home);
        QFETCH(QString, expected);
        QCOMPARE(applog::LogFilePathForHome(home), expected);
    }

    // The program's own set-up in a fresh home: Documents appears, lines end in LF.
    void programLogFile()
    {
        GlobalSwitchGuard guard;
        if (QDir::home() == QDir("/root"))
            QSKIP("needs a private home folder, as the test runner gives");
        const QString strDocuments = QDir::homePath() + "/Documents";
        // Deletes the Documents folder of the current home with everything in it, so the test must
        // run with a home folder of its own. PrepareLogFilePath then has to create the folder
        // again.
        QDir(strDocuments).removeRecursively();
        const QString strPath = applog::PrepareLogFilePath();
        QCOMPARE(strPath, strDocuments + "/FramegateUtility.log");
        QVERIFY(QFileInfo(strDocuments).isDir());

        m_pOwner = std::make_unique<QObject>();
        applog::AppLogger* pLogger = applog::AppLogger::Create(m_pOwner.get());
        pLogger->SetLogFormats("<TS> [<LL>] <TEXT> [<FUNC>@<FILE>:<LINE>]", "<TS> [<LL>] <TEXT>");
        SetDefaultLogLevels();
        pLogger->SetLogLevels(EnableLogLevels);
        QVERIFY(pLogger->SetLogFile(strPath, 10485760, 10));
        APP_LOG(LogLevel_Info, "InitLog", QString::fromUtf8("started 色彩空间"));
        APP_LOG(LogLevel_Error, "FramegateDevice::GetData", "second");
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains('\r'));
        // The file must not begin with a UTF-8 byte order mark.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes).split('\n');
        // Two logged lines and the empty piece after the last line feed. The default levels leave
        // out the start notice.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[2], QString());
        // The part before the file name is left open because __FILE__ may include a path, and the
        // line number may be any.
        const QRegularExpression pattern(
            QString::fromUtf8("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[I\\] started 色彩空间 "
                              "\\[InitLog@.*test_applogger\\.cpp:\\d+\\]$"));
        QVERIFY2(pattern.match(lines[0]).hasMatch(), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains("[E] second [FramegateDevice::GetData@"), qPrintable(lines[1]));
    }
};

// Runs the tests under a QCoreApplication, without a display. Its event loop is what delivers the
// queued lines in the thread tests.
QTEST_GUILESS_MAIN(TestAppLogger)
#include "test_applogger.moc"
