// The INI beside the built program is the user's to edit (the language, the update
// server): a rebuild brings a changed default over, but never writes over an edit.
// Configures a small project that places the INI with the build's own helper, the
// way src/shell does, and edits, rebuilds and changes it as a developer would.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{
QString SourceDir()
{
    return qEnvironmentVariable("FG_SOURCE_DIR");
}

QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The shipped default with one line changed, as a developer or a user changes it.
QByteArray WithLine(const QByteArray& ini, const QByteArray& from, const QByteArray& to)
{
    QByteArray changed = ini;
    changed.replace(from, to);
    return changed;
}

class IniBuild
{
public:
    bool Make()
    {
        if (!m_dir.isValid())
            return false;
        m_strSource = m_dir.filePath(QStringLiteral("src"));
        m_strBuild = m_dir.filePath(QStringLiteral("build"));
        QDir().mkpath(m_strSource);
        const QString strHelper = SourceDir() + QStringLiteral("/cmake/FgCopyDefault.cmake");
        const QByteArray lists = "cmake_minimum_required(VERSION 3.18)\nproject(ini NONE)\ninclude(\"" +
                                 strHelper.toUtf8() +
                                 "\")\nfg_copy_default(${CMAKE_SOURCE_DIR}/FramegateUtility.ini "
                                 "${CMAKE_BINARY_DIR}/program/FramegateUtility.ini)\n";
        return WriteAll(m_strSource + QStringLiteral("/CMakeLists.txt"), lists) &&
               SetDefault(ReadAll(SourceDir() + QStringLiteral("/resources/FramegateUtility.ini")));
    }
    bool SetDefault(const QByteArray& ini)
    {
        return !ini.isEmpty() && WriteAll(m_strSource + QStringLiteral("/FramegateUtility.ini"), ini);
    }
    // One configure, as scripts/build runs before every build; its output.
    QString Configure()
    {
        QProcess proc;
        proc.start(QStringLiteral(FG_CMAKE_COMMAND), {QStringLiteral("-S"), m_strSource, QStringLiteral("-B"),
                                                      m_strBuild, QStringLiteral("-Wno-dev")});
        if (!proc.waitForFinished(120000) || proc.exitCode() != 0)
            return QString();
        return QString::fromLocal8Bit(proc.readAllStandardOutput());
    }
    QString Placed() const { return m_strBuild + QStringLiteral("/program/FramegateUtility.ini"); }

private:
    QTemporaryDir m_dir;
    QString m_strSource;
    QString m_strBuild;
};
} // namespace

class TestBuildIni : public QObject
{
    Q_OBJECT

private slots:
    void editSurvivesRebuildsAndChangedDefaults()
    {
        IniBuild build;
        QVERIFY(build.Make());
        const QByteArray shipped = ReadAll(SourceDir() + QStringLiteral("/resources/FramegateUtility.ini"));
        QVERIFY(shipped.contains("Language=English"));

        QVERIFY(!build.Configure().isNull());
        QCOMPARE(ReadAll(build.Placed()), shipped);

        // The user chooses Chinese; rebuilds keep it.
        const QByteArray chinese = WithLine(shipped, "Language=English", "Language=Chinese");
        QVERIFY(WriteAll(build.Placed(), chinese));
        for (int i = 0; i < 2; ++i)
        {
            QVERIFY(!build.Configure().isNull());
            QCOMPARE(ReadAll(build.Placed()), chinese);
        }

        // A changed default does not replace the edit either; configure names the new one.
        QVERIFY(build.SetDefault(WithLine(shipped, "FontSize=14", "FontSize=16")));
        const QString strOutput = build.Configure();
        QVERIFY(!strOutput.isNull());
        QCOMPARE(ReadAll(build.Placed()), chinese);
        QVERIFY2(strOutput.contains(QStringLiteral("keeps your edit")), qPrintable(strOutput));
        QVERIFY(!build.Configure().isNull());
        QCOMPARE(ReadAll(build.Placed()), chinese);
    }

    void uneditedCopyFollowsTheDefault()
    {
        IniBuild build;
        QVERIFY(build.Make());
        const QByteArray shipped = ReadAll(SourceDir() + QStringLiteral("/resources/FramegateUtility.ini"));
        QVERIFY(!build.Configure().isNull());

        // Nothing changed: the file is not even written again, so nothing that depends on it runs.
        const QDateTime written = QFileInfo(build.Placed()).lastModified();
        QTest::qWait(1100);
        QVERIFY(!build.Configure().isNull());
        QCOMPARE(QFileInfo(build.Placed()).lastModified(), written);

        const QByteArray bigger = WithLine(shipped, "FontSize=14", "FontSize=16");
        QVERIFY(build.SetDefault(bigger));
        QVERIFY(!build.Configure().isNull());
        QCOMPARE(ReadAll(build.Placed()), bigger);

        // A removed copy comes back as the default of now.
        QVERIFY(QFile::remove(build.Placed()));
        QVERIFY(!build.Configure().isNull());
        QCOMPARE(ReadAll(build.Placed()), bigger);
    }

    void buildTreeMadeBeforeKeepsItsFile()
    {
        // A build folder from before knows no last copy: whatever is there stays.
        IniBuild build;
        QVERIFY(build.Make());
        const QByteArray shipped = ReadAll(SourceDir() + QStringLiteral("/resources/FramegateUtility.ini"));
        const QByteArray chinese = WithLine(shipped, "Language=English", "Language=Chinese");
        QVERIFY(QDir().mkpath(QFileInfo(build.Placed()).path()));
        QVERIFY(WriteAll(build.Placed(), chinese));
        QVERIFY(!build.Configure().isNull());
        QCOMPARE(ReadAll(build.Placed()), chinese);
        QVERIFY(build.SetDefault(WithLine(shipped, "FontSize=14", "FontSize=16")));
        QVERIFY(!build.Configure().isNull());
        QCOMPARE(ReadAll(build.Placed()), chinese);
    }
};

QTEST_GUILESS_MAIN(TestBuildIni)
#include "test_build_ini.moc"
