// The log file sink on real files: name checks and bounds, opening, the
// sink's own notices, and rolling into numbered backups.
#include "core/log/applogger.h"
#include "core/log/sinkfilelog.h"

#include <QtTest>

namespace
{

// Gives an empty string when the file cannot be opened, so a missing file and an empty one look
// alike here. Tests that need the difference ask QFile::exists or the file size.
QString ReadText(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Replaces whatever the file held and succeeds only if every byte was taken. The file is closed on
// return, so a sink opened afterwards finds the full content.
bool WriteText(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

const bool kAllLevels[LogLevel_Count] = {true, true, true, true, true, true, true, true};
// Indexed by level. The last two levels are off, which keeps the sink's own notices out of the
// file, so tests using this table can expect exact content or a size of 0 after rolling.
const bool kProgramLevels[LogLevel_Count] = {true, true, true, true, true, true, false, false};

} // namespace

// Drives SinkFileLog on real files in a folder emptied before each test. Most tests prepare files,
// name the log with a small limit, write a few lines and then call the rolling check themselves,
// so the outcome does not wait on time; two others let the sink's timer do it. Rolling is judged
// by the content of each numbered backup, since the names alone would not show which file moved
// where.
class TestSinkFileLog : public QObject
{
    Q_OBJECT

    QString m_strDir;

    QString Path(const QString& strName) const { return m_strDir + "/" + strName; }

    // One plain line of about 60 bytes at level 4.
    static void WriteLine(applog::SinkFileLog& sink, int n)
    {
        sink.slotLog("2026-01-01 00:00:00.000", "0000000000000001",
                     QString("line %1 ").arg(n) + QString(40, 'x'), LogLevel_Info, "f", "x.cpp", 1);
    }

private slots:
    // QtTest runs this before each test function and each data row, so backups left by one row
    // cannot disturb the file counts and existence checks of the next.
    void init()
    {
        m_strDir = QDir::homePath() + "/roll";
        QDir(m_strDir).removeRecursively();
        QVERIFY(QDir().mkpath(m_strDir));
    }

    // The number is written with at least two digits and goes before the final ".log" only; the
    // same text inside folder names is left alone.
    void backupNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<uint>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first") << "/h/Documents/FramegateUtility.log" << 1u
                               << "/h/Documents/FramegateUtility_01.log";
        QTest::newRow("tenth") << "/h/Documents/FramegateUtility.log" << 10u
                               << "/h/Documents/FramegateUtility_10.log";
        QTest::newRow("last possible") << "a.log" << 99u << "a_99.log";
        QTest::newRow("folder with .log")
            << "/h/x.log/old.log.d/b.log" << 3u << "/h/x.log/old.log.d/b_03.log";
    }
    void backupNames()
    {
        QFETCH(QString, file);
        QFETCH(uint, number);
        QFETCH(QString, expected);
        QCOMPARE(applog::SinkFileLog::BackupFileName(file, number), expected);
    }

    // The rotation size has a floor of 100 and no ceiling in these rows. The backup count is held
    // between 1 and 99, which is as far as a two-digit number reaches.
    void bounds_data()
    {
        QTest::addColumn<uint>("rotation");
        QTest::addColumn<uint>("backups");
        QTest::addColumn<uint>("expectedRotation");
        QTest::addColumn<uint>("expectedBackups");
        QTest::newRow("program") << 10485760u << 10u << 10485760u << 10u;
        QTest::newRow("zero") << 0u << 0u << 100u << 1u;
        QTest::newRow("just below") << 99u << 1u << 100u << 1u;
        QTest::newRow("smallest") << 100u << 99u << 100u << 99u;
        QTest::newRow("too many") << 101u << 100u << 101u << 99u;
        QTest::newRow("far too many") << 1000u << 150u << 1000u << 99u;
        // Both values are treated as unsigned: the size stays as it is, and the count is cut to 99
        // where a signed reading of -1 would have raised it to 1.
        QTest::newRow("negative as signed") << 0xFFFFFFFFu << 0xFFFFFFFFu << 0xFFFFFFFFu << 99u;
    }
    void bounds()
    {
        QFETCH(uint, rotation);
        QFETCH(uint, backups);
        QFETCH(uint, expectedRotation);
        QFETCH(uint, expectedBackups);
        applog::SinkFileLog sink("main", nullptr);
        // Values out of range are corrected without refusing the call; the file still opens.
        QVERIFY(sink.SetLogFileName(Path("b.log"), rotation, backups));
        QCOMPARE(sink.GetRotationSize(), expectedRotation);
        QCOMPARE(sink.GetBackupCount(), expectedBackups);
        QVERIFY(sink.IsLogFileOpen());
    }

    void nameMustEndInLog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("upper case") << "FramegateUtility.LOG";
        QTest::newRow("other ending") << "FramegateUtility.txt";
        QTest::newRow("ending inside") << "FramegateUtility.log.old";
        QTest::newRow("empty") << "";
    }
    void nameMustEndInLog()
    {
        QFETCH(QString, name);
        applog::SinkFileLog sink("main", nullptr);
        // A good file is set first, so that the refused call has a name, a size and a count it
        // could wrongly overwrite.
        QVERIFY(sink.SetLogFileName(Path("good.log"), 1000, 3));
        // The empty name is passed as it is, because Path would turn it into the folder followed
        // by a slash.
        const QString strName = name.isEmpty() ? name : Path(name);
        // ignoreMessage also works as a check: it has to be registered before the call, and the
        // test fails if the message never comes.
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QString("Name of log-file not ending with '.log' \"%1\" role \"main\"").arg(strName)));
        QVERIFY(!sink.SetLogFileName(strName, 5000, 7));
        // The earlier file, size and count stay.
        QCOMPARE(sink.GetLogFileName(), Path("good.log"));
        QCOMPARE(sink.GetRotationSize(), 1000u);
        QCOMPARE(sink.GetBackupCount(), 3u);
        QVERIFY(sink.IsLogFileOpen());
        QVERIFY(!QFile::exists(strName) || strName.isEmpty());
    }

    void openFailure()
    {
        applog::SinkFileLog sink("main", nullptr);
        sink.SetLevels(kAllLevels);
        // The folder "missing" does not exist and the sink does not create it, so the name passes
        // the ending check and only the opening fails.
        const QString strPath = Path("missing/folder.log");
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QString("Open log-file failed! \"%1\" role \"main\"").arg(strPath)));
        QVERIFY(!sink.SetLogFileName(strPath, 1000, 3));
        QVERIFY(!sink.IsLogFileOpen());
        WriteLine(sink, 1); // dropped, no harm
        // Both checks must cope with having no open file.
        sink.slotCheckLogFileActivity();
        sink.CheckLogFileRolling();
        // Once a name that works is set, lines are written again.
        QVERIFY(sink.SetLogFileName(Path("works.log"), 1000, 3));
        WriteLine(sink, 2);
        QVERIFY(ReadText(Path("works.log")).contains("line 2 "));
    }

    void openReport()
    {
        applog::SinkFileLog sink("main", nullptr);
        // A successful opening is reported as a debug message, expected here by its exact text.
        QTest::ignoreMessage(
            QtDebugMsg, qPrintable(QString("Current log-file: \"%1\" role \"main\"").arg(Path("r.log"))));
        QVERIFY(sink.SetLogFileName(Path("r.log"), 1000, 3));
    }

    // The start notice is written once, with the internal format; a reopen does
    // not repeat it, and the program's level switches keep it out of the file.
    void startNotice()
    {
        applog::SinkFileLog sink("main", nullptr);
        // The notice has no function name, so <FUNC> stays in the line as written, while <LL>
        // becomes "-" for its level.
        sink.SetInternalLineFormat("[<LL>] <TEXT> <FUNC>");
        QVERIFY(sink.SetLogFileName(Path("n.log"), 1000, 3));
        // Opening again succeeds but must add nothing, as the exact comparison on the next line
        // shows.
        QVERIFY(sink.OpenLogFile());
        QCOMPARE(ReadText(Path("n.log")), QString("[-] Start file-log 'main' <FUNC>\n"));

        applog::SinkFileLog quiet("main", nullptr);
        quiet.SetLevels(kProgramLevels);
        QVERIFY(quiet.SetLogFileName(Path("q.log"), 1000, 3));
        QCOMPARE(QFileInfo(Path("q.log")).size(), 0);
    }

    void appendsAcrossRuns()
    {
        // Text from before the sink existed must survive, so the file has to be opened for
        // appending.
        QVERIFY(WriteText(Path("a.log"), "earlier run\n"));
        applog::SinkFileLog sink("main", nullptr);
        sink.SetLevels(kProgramLevels);
        // With only the text in the format, the time and thread arguments leave no trace, and the
        // sink adds just the line end.
        sink.SetLineFormat("<TEXT>");
        QVERIFY(sink.SetLogFileName(Path("a.log"), 1000, 3));
        sink.slotLog("ts", "tid", "this run", LogLevel_Error, "f", "x.cpp", 1);
        QCOMPARE(ReadText(Path("a.log")), QString("earlier run\nthis run\n"));
    }

    // With every backup present, one rolling shifts each down by one, drops
    // the oldest and starts an empty log file.
    void rollingWithAllBackups_data()
    {
        QTest::addColumn<uint>("backups");
        QTest::newRow("program's ten") << 10u;
        QTest::newRow("one") << 1u;
        QTest::newRow("three") << 3u;
    }
    void rollingWithAllBackups()
    {
        QFETCH(uint, backups);
        const QString strLog = Path("FramegateUtility.log");
        // Each backup holds its own number, so after rolling the content tells where every file
        // came from.
        for (uint n = 1; n <= backups; ++n)
            QVERIFY(WriteText(applog::SinkFileLog::BackupFileName(strLog, n),
                              QByteArray("backup ") + QByteArray::number(n)));
        // A file past the chain is not the sink's business.
        const QString strBeyond = applog::SinkFileLog::BackupFileName(strLog, backups + 1);
        QVERIFY(WriteText(strBeyond, "beyond"));

        applog::SinkFileLog sink("main", nullptr);
        // Levels are left at their defaults here, unlike in most rolling tests, because the sink's
        // notices are part of what is checked.
        sink.SetInternalLineFormat("<TEXT>");
        QVERIFY(sink.SetLogFileName(strLog, 100, backups));
        WriteLine(sink, 1);
        WriteLine(sink, 2);
        // Taken before rolling, since the sink then adds a notice to the old file. That is why the
        // first backup is compared only up to this length.
        const QString strWritten = ReadText(strLog);
        QVERIFY(strWritten.size() >= 100);

        sink.CheckLogFileRolling();

        QCOMPARE(ReadText(applog::SinkFileLog::BackupFileName(strLog, 1)).left(strWritten.size()),
                 strWritten);
        // Backup n now holds what n - 1 held. With three backups, 02 reads "backup 1", 03 reads
        // "backup 2" and "backup 3" is gone; with one backup the loop has nothing to check.
        for (uint n = 2; n <= backups; ++n)
            QCOMPARE(ReadText(applog::SinkFileLog::BackupFileName(strLog, n)),
                     QString("backup %1").arg(n - 1));
        QCOMPARE(ReadText(strBeyond), QString("beyond"));
        // The two extra files are the log itself and the one past the chain, so ten backups make
        // 12 files.
        QCOMPARE(QDir(m_strDir).entryList(QDir::Files).size(), int(backups) + 2);

        // The old file ends with the rolling notice, the new one holds only the
        // closing notice (the start notice is not repeated).
        const QStringList oldLines =
            ReadText(applog::SinkFileLog::BackupFileName(strLog, 1)).split('\n', Qt::SkipEmptyParts);
        QVERIFY(QRegularExpression("^Current log-file 'main' size=\\d+ \\(rotation-size=100\\) --> rolling$")
                    .match(oldLines.last())
                    .hasMatch());
        // The size in the notice is the one measured before the notice was added, in bytes and not
        // in characters.
        QCOMPARE(oldLines.last(), QString("Current log-file 'main' size=%1 (rotation-size=100) --> rolling")
                                      .arg(strWritten.toUtf8().size()));
        const QString strNew = ReadText(strLog);
        QVERIFY2(QRegularExpression("^Log-file 'main' rolling done \\(time elapsed: \\d+ ms\\)\n$")
                     .match(strNew)
                     .hasMatch(),
                 qPrintable(strNew));

        WriteLine(sink, 3);
        QVERIFY(ReadText(strLog).contains("line 3 "));
    }

    // Gaps in the chain are kept as gaps, one step further down.
    void rollingWithGaps()
    {
        const QString strLog = Path("g.log");
        QVERIFY(WriteText(applog::SinkFileLog::BackupFileName(strLog, 2), "two"));
        QVERIFY(WriteText(applog::SinkFileLog::BackupFileName(strLog, 4), "four"));
        applog::SinkFileLog sink("main", nullptr);
        sink.SetLevels(kProgramLevels);
        QVERIFY(sink.SetLogFileName(strLog, 100, 5));
        // Three lines of about 60 bytes are safely past the limit of 100.
        for (int n = 0; n < 3; ++n)
            WriteLine(sink, n);
        sink.CheckLogFileRolling();
        QVERIFY(ReadText(applog::SinkFileLog::BackupFileName(strLog, 1)).contains("line 2 "));
        // There was no backup 1 to move here, so 2 is empty once the old 2 has moved to 3;
        // likewise 4 is empty after moving to 5.
        QVERIFY(!QFile::exists(applog::SinkFileLog::BackupFileName(strLog, 2)));
        QCOMPARE(ReadText(applog::SinkFileLog::BackupFileName(strLog, 3)), QString("two"));
        QVERIFY(!QFile::exists(applog::SinkFileLog::BackupFileName(strLog, 4)));
        QCOMPARE(ReadText(applog::SinkFileLog::BackupFileName(strLog, 5)), QString("four"));
        QCOMPARE(QFileInfo(strLog).size(), 0);
    }

    void belowLimitNoRolling()
    {
        const QString strLog = Path("s.log");
        applog::SinkFileLog sink("main", nullptr);
        sink.SetLevels(kProgramLevels);
        QVERIFY(sink.SetLogFileName(strLog, 1000, 3));
        // One line of about 60 bytes is far below 1000, so the check must leave the file where it
        // is.
        WriteLine(sink, 1);
        sink.CheckLogFileRolling();
        QVERIFY(!QFile::exists(applog::SinkFileLog::BackupFileName(strLog, 1)));
        QVERIFY(ReadText(strLog).contains("line 1 "));
    }

    // The size is looked at only after something was written since the last look.
    void checkNeedsActivity()
    {
        const QString strLog = Path("big.log");
        // The file is already past the limit of 100 before the sink opens it, so only the missing
        // activity can hold rolling back.
        QVERIFY(WriteText(strLog, QByteArray(500, 'z') + '\n'));
        applog::SinkFileLog sink("main", nullptr);
        sink.SetLevels(kProgramLevels);
        QVERIFY(sink.SetLogFileName(strLog, 100, 3));
        sink.slotCheckLogFileActivity();
        QVERIFY(!QFile::exists(applog::SinkFileLog::BackupFileName(strLog, 1)));
        // One line through the sink counts as activity, and the next look rolls the whole file,
        // earlier content included.
        WriteLine(sink, 1);
        sink.slotCheckLogFileActivity();
        QVERIFY(QFile::exists(applog::SinkFileLog::BackupFileName(strLog, 1)));
        QCOMPARE(QFileInfo(strLog).size(), 0);
        // The activity was used up by that look.
        QVERIFY(WriteText(strLog, QByteArray(500, 'y')));
        sink.slotCheckLogFileActivity();
        // A second rolling would have moved backup 1 to 2, so the absence of 2 shows that none
        // took place. The 500 bytes were written past the sink and do not count as activity.
        QVERIFY(!QFile::exists(applog::SinkFileLog::BackupFileName(strLog, 2)));
    }

    // Without anyone calling the check, the sink's own timer rolls the file
    // some seconds after it passed the limit.
    void timerRolls()
    {
        const QString strLog = Path("t.log");
        applog::SinkFileLog sink("main", nullptr);
        sink.SetLevels(kProgramLevels);
        QVERIFY(sink.SetLogFileName(strLog, 100, 2));
        for (int n = 0; n < 3; ++n)
            WriteLine(sink, n);
        // The waiting macro keeps the event loop running, without which the sink's timer could not
        // fire.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(applog::SinkFileLog::BackupFileName(strLog, 1)), 30000);
        QCOMPARE(QFileInfo(strLog).size(), 0);
        // The reopened file has its own chain of checks.
        for (int n = 0; n < 3; ++n)
            WriteLine(sink, n);
        // Backup 2 can only appear when backup 1 is shifted down, so it proves a second rolling by
        // timer.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(applog::SinkFileLog::BackupFileName(strLog, 2)), 30000);
    }

    // A look that finds nothing written leaves no timer behind; the next line
    // arms it again, so a file that grows after a quiet spell still rolls.
    void quietCheckWaitsForTheNextLine()
    {
        const QString strLog = Path("q.log");
        applog::SinkFileLog sink("main", nullptr);
        sink.SetLevels(kProgramLevels);
        QVERIFY(sink.SetLogFileName(strLog, 100, 2));
        // Nothing is written (the start notice is a level the program leaves off).
        QTRY_COMPARE_WITH_TIMEOUT(sink.WaitingChecks(), 1, 30000);
        QVERIFY(!QFile::exists(applog::SinkFileLog::BackupFileName(strLog, 1)));
        for (int n = 0; n < 3; ++n)
            WriteLine(sink, n);
        // The count was 1 while the check waited for a line; writing brings it back to 0, with a
        // timer running again.
        QCOMPARE(sink.WaitingChecks(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(applog::SinkFileLog::BackupFileName(strLog, 1)), 30000);
        QCOMPARE(QFileInfo(strLog).size(), 0);
    }

    // An oldest backup that cannot be removed blocks every move after it; each
    // failure is reported and rolling goes on to reopen the log file.
    void failedStepsGoOn()
    {
        const QString strLog = Path("m.log");
        const QString strThird = applog::SinkFileLog::BackupFileName(strLog, 3);
        // A folder with something in it stands where the oldest backup should be; removing it as a
        // file fails, which sets off the chain of failures.
        QVERIFY(QDir().mkpath(strThird + "/inside"));
        QVERIFY(WriteText(applog::SinkFileLog::BackupFileName(strLog, 1), "one"));
        QVERIFY(WriteText(applog::SinkFileLog::BackupFileName(strLog, 2), "two"));
        applog::SinkFileLog sink("main", nullptr);
        sink.SetLevels(kProgramLevels);
        QVERIFY(sink.SetLogFileName(strLog, 100, 3));
        for (int n = 0; n < 3; ++n)
            WriteLine(sink, n);
        // The warnings follow the steps from the oldest end: remove 3, move 2 to 3, move 1 to 2,
        // then move the log to 1. Each move fails because its target is still taken.
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QString("ERROR: Remove \"%1\" role \"main\"").arg(strThird)));
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^ERROR: Move \".*m_02\\.log\" to \".*m_03\\.log\" role \"main\"$"));
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^ERROR: Move \".*m_01\\.log\" to \".*m_02\\.log\" role \"main\"$"));
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^ERROR: Move \".*/m\\.log\" to \".*m_01\\.log\" role \"main\"$"));
        sink.CheckLogFileRolling();
        // A failed move must not overwrite its target, so both backups keep their own text.
        QCOMPARE(ReadText(applog::SinkFileLog::BackupFileName(strLog, 1)), QString("one"));
        QCOMPARE(ReadText(applog::SinkFileLog::BackupFileName(strLog, 2)), QString("two"));
        // The sink carries on with the file it has.
        QVERIFY(sink.IsLogFileOpen());
        WriteLine(sink, 9);
        const QString strText = ReadText(strLog);
        QVERIFY(strText.contains("line 0 "));
        QVERIFY(strText.contains("line 9 "));
    }
};

QTEST_GUILESS_MAIN(TestSinkFileLog)
#include "test_sinkfilelog.moc"
