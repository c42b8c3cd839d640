// The INI reader on real files (plain text: as Qt's INI settings read ordinary
// values, never a serialised value), and the shared captions and colour-format
// names in English and with the Chinese translation installed.
#include "core/cinifile.h"
#include "core/config.h"
#include "core/const_value.h"
#include "tests/support/logcapture.h"

#include <QSettings>
#include <QtTest>

namespace
{

// Shared by the reading tests, which rely on its values: Word, TooBig, Hex and Empty are there to
// be no usable number, and Spaced has blanks on both sides of its value.
const char kIni[] = "; the program's settings\n"
                    "[SETTINGS]\n"
                    "FontSize=16\n"
                    "IsBold=true\n"
                    "Language=Chinese\n"
                    "Word=abc\n"
                    "Spaced = 12 \n"
                    "[UPGRADE]\n"
                    "ServerURL=http://127.0.0.1:8080/update\n"
                    "DnsTimeout=3000\n"
                    "Negative=-5\n"
                    "TooBig=99999999999\n"
                    "Hex=0x10\n"
                    "Empty=\n";

// A file of the test's home folder with these bytes; its path, empty when it cannot be written.
QString WriteHomeFile(const char* pszName, const QByteArray& bytes)
{
    // Files go to the home folder under a name of the caller's choice, so two calls with one name
    // replace each other's content.
    const QString strPath = QDir::homePath() + QLatin1Char('/') + QLatin1String(pszName);
    QFile file(strPath);
    // Truncate drops what a longer earlier file left behind. A short write counts as failure like
    // a failed open, and the QFile's destructor closes and flushes the file on return.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return strPath;
}

} // namespace

// Checks CConfig and CIniFile against files written for each purpose, then the global captions and
// the colour format table. CConfig answers 0 or an empty string for what it cannot read, while
// CIniFile::Number takes the default from its caller.
class TestConfigNames : public QObject
{
    Q_OBJECT

    QString m_strIni;

private slots:
    void initTestCase()
    {
        // The path is kept for the cases that share this file; they read it and must leave it
        // unchanged.
        m_strIni = QDir::homePath() + "/FramegateUtility.ini";
        QFile file(m_strIni);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // sizeof counts the terminating zero, which write does not put into the file, hence the
        // minus one.
        QCOMPARE(file.write(kIni), qint64(sizeof(kIni) - 1));
    }

    void openMissing()
    {
        const QString strPath = QDir::homePath() + "/absent/FramegateUtility.ini";
        CConfig config;
        QVERIFY(!config.Open(strPath));
        QVERIFY(!config.IsOpen());
        // A failed Open must leave no trace: neither the file nor the folder that would hold it
        // may have been created.
        QVERIFY(!QFile::exists(strPath));
        QVERIFY(!QFileInfo::exists(QDir::homePath() + "/absent"));
        // A reader that is not open still answers, with 0 and an empty string, so callers may ask
        // without checking IsOpen first.
        QCOMPARE(config.GetInt("SETTINGS/FontSize"), 0);
        QCOMPARE(config.GetString("SETTINGS/Language"), QString());
        // A folder of that name is no INI file either.
        const QString strFolder = QDir::homePath() + "/folder.ini";
        // The path exists after this, so a test for mere existence would not be enough for Open to
        // refuse it.
        QVERIFY(QDir().mkpath(strFolder));
        QVERIFY(!config.Open(strFolder));
        QVERIFY(!config.IsOpen());
    }

    void readInt_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("expected");
        // Keys are written as section, slash, name. A name without its section, as in the last
        // row, does not find FontSize under SETTINGS.
        QTest::newRow("font size") << "SETTINGS/FontSize" << 16;
        QTest::newRow("other section") << "UPGRADE/DnsTimeout" << 3000;
        QTest::newRow("negative") << "UPGRADE/Negative" << -5;
        QTest::newRow("blanks around") << "SETTINGS/Spaced" << 12;
        QTest::newRow("text") << "SETTINGS/Word" << 0;
        // 99999999999 is above 2147483647, the largest 32-bit int. The answer is 0, neither cut to
        // the limit nor wrapped round.
        QTest::newRow("beyond 32 bits") << "UPGRADE/TooBig" << 0;
        // The text is refused as a whole: not 16, and no number taken from its leading digit by
        // intent, which a value like "0x10" alone cannot tell apart from 0.
        QTest::newRow("hexadecimal is not decimal") << "UPGRADE/Hex" << 0;
        QTest::newRow("empty") << "UPGRADE/Empty" << 0;
        QTest::newRow("absent key") << "SETTINGS/Nothing" << 0;
        QTest::newRow("absent section") << "NOPE/FontSize" << 0;
        QTest::newRow("key without section") << "FontSize" << 0;
    }
    void readInt()
    {
        QFETCH(QString, key);
        QFETCH(int, expected);
        CConfig config;
        QVERIFY(config.Open(m_strIni));
        QCOMPARE(config.GetInt(key), expected);
    }

    void readString_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("language") << "SETTINGS/Language"
                                  << "Chinese";
        QTest::newRow("bold") << "SETTINGS/IsBold"
                              << "true";
        QTest::newRow("url") << "UPGRADE/ServerURL"
                             << "http://127.0.0.1:8080/update";
        QTest::newRow("number as text") << "SETTINGS/FontSize"
                                        << "16";
        // An absent key gives an empty string, just as a key with an empty value would; CConfig's
        // answer alone does not tell the two apart.
        QTest::newRow("absent") << "UPGRADE/HelpURL"
                                << "";
    }
    void readString()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        CConfig config;
        QVERIFY(config.Open(m_strIni));
        QCOMPARE(config.GetString(key), expected);
    }

    void closeAndReopen()
    {
        // Read inside a lambda so that the QFile is closed again before the readers start. Should
        // the read fail, the empty result differs from the real content and the last comparison
        // fails.
        const QByteArray before = [this]
        {
            QFile file(m_strIni);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        CConfig config;
        config.Close(); // closing a closed reader does nothing
        QVERIFY(config.Open(m_strIni));
        QCOMPARE(config.GetInt("SETTINGS/FontSize"), 16);
        config.Close();
        QVERIFY(!config.IsOpen());
        // Close must drop the values as well; a reader that kept them would still answer 16 here.
        QCOMPARE(config.GetInt("SETTINGS/FontSize"), 0);
        QCOMPARE(config.GetString("SETTINGS/Language"), QString());
        config.Close();
        // The same object opens the file again after two closes in a row, so Close must leave it
        // fit for reuse.
        QVERIFY(config.Open(m_strIni));
        QCOMPARE(config.GetString("SETTINGS/Language"), QString("Chinese"));
        // Many readers that rely on their destructor, as the about box does.
        for (int i = 0; i < 50; ++i)
        {
            // Built and destroyed in each pass, with no Close call, so the destructor has to
            // release whatever Open took.
            CConfig local;
            QVERIFY(local.Open(m_strIni));
            QCOMPARE(local.GetString("SETTINGS/Language"), QString("Chinese"));
        }
        // A reader never writes the file.
        QFile file(m_strIni);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // Ordinary values read as Qt's INI settings read them (quotes, comments, blanks, a
    // comma list joined again), so files written for the program read the same.
    void readsOrdinaryValuesAsQtSettings_data()
    {
        // There is no column for the expected value: QSettings reads the same file in the test and
        // supplies it. Each line is placed in section S under the key K.
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << QByteArray("K=Chinese");
        QTest::newRow("blanks around") << QByteArray("K =  12  ");
        QTest::newRow("inner blanks") << QByteArray("K=2017-06-15 09:30:00");
        QTest::newRow("quoted") << QByteArray("K=\"http://h/update\"");
        QTest::newRow("quoted blanks") << QByteArray("K=\"  a b  \"");
        // QSettings splits at a comma outside quotes and returns a list of two entries, whereas
        // the quoted row below stays a single string. CIniFile must give the same text for both.
        QTest::newRow("list") << QByteArray("K=http://a:1,http://b:2");
        QTest::newRow("quoted list") << QByteArray("K=\"http://a:1,http://b:2\"");
        QTest::newRow("quoted list, empty part") << QByteArray("K=\"a,,b\"");
        QTest::newRow("comment after the value") << QByteArray("K=value ; a note");
        QTest::newRow("semicolon in quotes") << QByteArray("K=\"a;b\"");
        QTest::newRow("equals sign") << QByteArray("K=a=b");
        QTest::newRow("query") << QByteArray("K=http://h/p?x=1&y=2");
        QTest::newRow("escaped quote in quotes") << QByteArray("K=\"say \\\"hi\\\"\"");
        QTest::newRow("empty") << QByteArray("K=");
        // The test adds a line feed after this, so the line ends in CR LF and the CR must not
        // become part of the value.
        QTest::newRow("carriage returns") << QByteArray("K=windows\r");
    }
    void readsOrdinaryValuesAsQtSettings()
    {
        QFETCH(QByteArray, line);
        // A file name of its own for each row: Qt's settings keep what they read of a path.
        static int s_nRow = 0;
        // The named array keeps the characters alive while WriteHomeFile uses the bare pointer.
        // The counter is static, so the rows get ordinary1.ini, ordinary2.ini and so on.
        const QByteArray name = "ordinary" + QByteArray::number(++s_nRow) + ".ini";
        const QString strPath = WriteHomeFile(name.constData(), "; settings\n[S]\n" + line + "\nOther=1\n");
        QVERIFY(!strPath.isEmpty());
        const QVariant settingsValue = QSettings(strPath, QSettings::IniFormat).value("S/K");
        const QString strExpected = settingsValue.type() == QVariant::StringList
                                        ? settingsValue.toStringList().join(',')
                                        : settingsValue.toString();
        CIniFile ini;
        QVERIFY(ini.Load(strPath));
        QCOMPARE(ini.Text("S/K"), strExpected);
        // The line after the tested one must still be read, so quotes, a comment or a CR must not
        // swallow what follows.
        QCOMPARE(ini.Number("S/Other", 0), 1);
    }

    // What Qt's INI settings would turn into a serialised value is text like any other;
    // as a number it is no number, so the key's default is used, and the log says so.
    void serialisedFormsAreText_data()
    {
        QTest::addColumn<QByteArray>("value");
        // The doubled backslashes put a backslash and the characters after it into the file, not
        // the bytes they would stand for, so the file stays plain text.
        QTest::newRow("list of 2^31 entries") << QByteArray("@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");
        // Here the digits inside the brackets could be mistaken for the number 12; the whole value
        // has to be a number, so the answer is the default.
        QTest::newRow("byte array") << QByteArray("@ByteArray(12)");
        QTest::newRow("invalid") << QByteArray("@Invalid()");
        QTest::newRow("size") << QByteArray("@Size(1 2)");
        QTest::newRow("escapes") << QByteArray("\\x41\\0\\n");
    }
    void serialisedFormsAreText()
    {
        QFETCH(QByteArray, value);
        // The file name can be used again for each row because QSettings, which keeps what it read
        // of a path, does not touch this file.
        const QString strPath = WriteHomeFile("hostile.ini", "[UPGRADE]\nDnsTimeout=" + value + "\n");
        QVERIFY(!strPath.isEmpty());
        LogCapture log;
        CConfig config;
        QVERIFY(config.Open(strPath));
        QCOMPARE(config.GetString("UPGRADE/DnsTimeout"), QString::fromLatin1(value));
        // GetInt falls back to 0, while the direct Number call below falls back to the 5 it was
        // given.
        QCOMPARE(config.GetInt("UPGRADE/DnsTimeout"), 0);
        CIniFile ini;
        QVERIFY(ini.Load(strPath));
        QCOMPARE(ini.Number("UPGRADE/DnsTimeout", 5), 5);
        const QString strLine = "\"UPGRADE/DnsTimeout\" in the INI file is not a number: \"" +
                                QString::fromLatin1(value) + "\"; its default is used";
        QVERIFY2(log.Has(LogLevel_Error, "CIniFile::Number", strLine), qPrintable(log.Lines().join('\n')));
        // One line from GetInt and one from Number. Loading the file and reading the value as text
        // must log nothing.
        QCOMPARE(log.Lines().size(), 2);
    }

    // The file's own rules: sections and keys, line ends, comments, repeated keys, text.
    void fileRules_data()
    {
        // A null QString in the value column means that the key must be absent, which is different
        // from a key with an empty value.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("key before every section") << QByteArray("Top=1\n[S]\nK=2\n") << "Top"
                                                  << "1";
        QTest::newRow("section with blanks") << QByteArray("[ S ]\nK=2\n") << "S/K"
                                             << "2";
        // The second [S] adds to the first: S/A is still there after B was read, and the A of
        // section T does not replace it.
        QTest::newRow("section given twice") << QByteArray("[S]\nA=1\n[T]\nA=3\n[S]\nB=2\n") << "S/A"
                                             << "1";
        QTest::newRow("last of a repeated key") << QByteArray("[S]\nK=1\nK=2\n") << "S/K"
                                                << "2";
        QTest::newRow("CR LF") << QByteArray("[S]\r\nK=2\r\nL=3\r\n") << "S/L"
                               << "3";
        QTest::newRow("CR only") << QByteArray("[S]\rK=2\rL=3") << "S/L"
                                 << "3";
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[S]\nK=2\n") << "S/K"
                                         << "2";
        QTest::newRow("hash comment") << QByteArray("[S]\n# K=1\nK=2\n") << "S/K"
                                      << "2";
        QTest::newRow("commented key is absent") << QByteArray("[S]\n;K=1\n") << "S/K" << QString();
        // K has no equals sign and so makes no key, though reading goes on with the next line.
        QTest::newRow("line without equals sign") << QByteArray("[S]\nK\nL=1\n") << "S/K" << QString();
        QTest::newRow("UTF-8") << QByteArray("[S]\nK=\xE8\x89\xB2\xE5\xBD\xA9\n") << "S/K"
                               << QString::fromUtf8("色彩");
        // Backslashes act as escapes inside quotes only, so a Windows path can be written without
        // doubling them.
        QTest::newRow("backslash outside quotes stays") << QByteArray("[S]\nK=C:\\dir\\x\n") << "S/K"
                                                        << "C:\\dir\\x";
        // The open quote runs to the end of the line, so the semicolon belongs to the value and
        // starts no comment.
        QTest::newRow("unclosed quote") << QByteArray("[S]\nK=\"open;end\n") << "S/K"
                                        << "open;end";
        // The length 10 is needed because the literal holds a zero byte; without it the array
        // would end at "K=a". The expected string gives its length 3 for the same reason.
        QTest::newRow("zero byte") << QByteArray("[S]\nK=a\0b\n", 10) << "S/K"
                                   << QString::fromLatin1("a\0b", 3);
        // The first mark is the file's own and is skipped. What is left as a name is another mark,
        // which must not turn up as a key with an empty name.
        QTest::newRow("key of a byte-order mark alone")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF=4\n") << "" << QString();
        QTest::newRow("key of a byte-order mark in a section")
            << QByteArray("[S]\n\xEF\xBB\xBF=4\n") << "S/" << QString();
        QTest::newRow("case matters") << QByteArray("[s]\nk=1\n") << "S/K" << QString();
    }
    void fileRules()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        CIniFile ini;
        // Parse takes the bytes directly, so these rules are tested without a file.
        ini.Parse(text);
        // Needed beside the text comparison, because QCOMPARE treats a null and an empty QString
        // as equal and could not show that a key is absent.
        QCOMPARE(ini.Contains(key), !value.isNull());
        QCOMPARE(ini.Text(key), value);
    }

    // An INI file of more than 1 MiB is no settings file: it is not read, and the
    // log says so; at 1 MiB it is read.
    void largeFileIsNotRead()
    {
        QByteArray text("[SETTINGS]\nFontSize=16\nFiller=");
        // Fills up to the exact limit, leaving one byte for the line feed: the text so far has 30
        // bytes, so 1048576 - 30 - 1 = 1048545 letters are added.
        text.append(QByteArray(int(CIniFile::MAX_FILE_BYTES) - text.size() - 1, 'x'));
        text.append('\n');
        QCOMPARE(text.size(), int(CIniFile::MAX_FILE_BYTES));
        const QString strPath = WriteHomeFile("large.ini", text);
        QVERIFY(!strPath.isEmpty());
        QFile file(strPath);
        LogCapture log;
        CConfig config;
        QVERIFY(config.Open(strPath));
        // FontSize stands before the filler, and reading it shows that the file at the limit was
        // parsed and not merely opened.
        QCOMPARE(config.GetInt("SETTINGS/FontSize"), 16);
        config.Close();
        QVERIFY(file.open(QIODevice::Append));
        file.write("x");
        // Closing flushes the one added byte to disk. Until then the file could still measure
        // exactly 1 MiB and be accepted.
        file.close();
        QVERIFY(!config.Open(strPath));
        QVERIFY(!config.IsOpen());
        QVERIFY(log.Has(LogLevel_Error, "CIniFile::Load",
                        "the INI file " + strPath + " is larger than 1048576 bytes; not read"));
    }

    void colourFormatNames_data()
    {
        QTest::addColumn<uint>("fourcc");
        QTest::addColumn<QString>("name");
        // Each row's tag is itself test data: the test compares it with the four letters in the
        // code. 0x32595559 has the bytes 59 55 59 32 from the lowest up, which read YUY2.
        QTest::newRow("YUY2") << 0x32595559u << "YUY2";
        QTest::newRow("YUYV") << 0x56595559u << "YUYV";
        QTest::newRow("UYVY") << 0x59565955u << "UYVY";
        // The blank in the tag is the fourth letter, 0x20 in the top byte, and must stay. The
        // displayed name differs from the letters for this format and the next.
        QTest::newRow("BGR ") << 0x20524742u << "RGB 24";
        QTest::newRow("BGRA") << 0x41524742u << "RGB 32";
        QTest::newRow("NV12") << 0x3231564Eu << "NV12";
        QTest::newRow("I420") << 0x30323449u << "I420";
        QTest::newRow("P010") << 0x30313050u << "P010";
        QTest::newRow("P210") << 0x30313250u << "P210";
        QTest::newRow("Y210") << 0x30313259u << "Y210";
    }
    void colourFormatNames()
    {
        QFETCH(uint, fourcc);
        QFETCH(QString, name);
        const char* szName = FindColorFormatName(fourcc);
        // Comes first because an unknown code gives a null pointer, which would make the name
        // comparison below misleading.
        QVERIFY(szName);
        QCOMPARE(QString::fromLatin1(szName), name);
        // The code's bytes in memory are the letters, first letter lowest.
        const char letters[4] = {char(fourcc & 0xFF), char((fourcc >> 8) & 0xFF), char((fourcc >> 16) & 0xFF),
                                 char(fourcc >> 24)};
        // The array has no terminating zero, so it goes through a QByteArray of length 4, which
        // adds one. QCOMPARE then compares the texts and not the pointers.
        QCOMPARE(QTest::currentDataTag(), QByteArray(letters, 4).constData());
    }

    void unknownFourcc()
    {
        QVERIFY(FindColorFormatName(0) == nullptr);
        QVERIFY(FindColorFormatName(KtcapFourcc('R', 'G', 'B', '3')) == nullptr);
        // Matches the ten rows of colourFormatNames_data, so a format added to the table fails
        // here until the count, and with it the rows, are looked at again.
        QCOMPARE(COLOR_FORMAT_NAME_COUNT, 10);
    }

    void captionsEnglish()
    {
        // Fills the global captions. No translator is installed at this point, so they get their
        // English source texts.
        InitTranslatedNames();
        const QStringList captions = {g_strColorFormat, g_strFrameRate, g_strResolution, g_strAudioControl,
                                      g_strHDMI,        g_strSDI,       g_strLineIn,     g_strLineOut,
                                      g_strComputer,    g_strMic,       g_strHeadphones};
        // Compared by position, so this list must keep the order of the captions above.
        QCOMPARE(captions, QStringList({"Color Format", "Frame Rate", "Resolution", "Audio Control", "HDMI",
                                        "SDI", "Line In", "Line Out", "Computer", "Mic", "Headphones"}));
    }

    void captionsChinese()
    {
#ifndef FG_HAVE_TRANSLATIONS
        QSKIP("this build has no compiled translation");
#else
        QTranslator translator;
        QVERIFY(translator.load(":/Trans/trans_zh"));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        // Fills the same globals again, replacing the English texts of the case before. They stay
        // Chinese afterwards, so a case added below that needs English must call
        // InitTranslatedNames itself.
        InitTranslatedNames();
        // The captions were filled at the call and stay as they are afterwards.
        QCoreApplication::removeTranslator(&translator);
        const QStringList captions = {g_strColorFormat, g_strFrameRate, g_strResolution, g_strAudioControl,
                                      g_strHDMI,        g_strSDI,       g_strLineIn,     g_strLineOut,
                                      g_strComputer,    g_strMic,       g_strHeadphones};
        // One string split at the bars into eleven names in the order of the captions above; HDMI
        // and SDI read the same in both languages.
        QCOMPARE(captions, QString::fromUtf8(
                               "色彩空间|帧率|分辨率|声音控制|HDMI|SDI|线路输入|线路输出|电脑|麦克风|耳机")
                               .split('|'));
#endif
    }
};

// A QCoreApplication is enough here: the translator and the file access need no window system.
QTEST_GUILESS_MAIN(TestConfigNames)
#include "test_config_names.moc"
