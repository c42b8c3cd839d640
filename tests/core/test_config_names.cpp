// The INI reader on real files, and the shared captions and colour-format
// names in English and with the Chinese translation installed.
#include "core/config.h"
#include "core/const_value.h"

#include <QtTest>

namespace
{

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

} // namespace

class TestConfigNames : public QObject
{
    Q_OBJECT

    QString m_strIni;

private slots:
    void initTestCase()
    {
        m_strIni = QDir::homePath() + "/FramegateUtility.ini";
        QFile file(m_strIni);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(kIni), qint64(sizeof(kIni) - 1));
    }

    void openMissing()
    {
        const QString strPath = QDir::homePath() + "/absent/FramegateUtility.ini";
        CConfig config;
        QVERIFY(!config.Open(strPath));
        QVERIFY(!config.IsOpen());
        QVERIFY(!QFile::exists(strPath));
        QVERIFY(!QFileInfo::exists(QDir::homePath() + "/absent"));
        QCOMPARE(config.GetInt("SETTINGS/FontSize"), 0);
        QCOMPARE(config.GetString("SETTINGS/Language"), QString());
        // A folder of that name is no INI file either.
        const QString strFolder = QDir::homePath() + "/folder.ini";
        QVERIFY(QDir().mkpath(strFolder));
        QVERIFY(!config.Open(strFolder));
        QVERIFY(!config.IsOpen());
    }

    void readInt_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("font size") << "SETTINGS/FontSize" << 16;
        QTest::newRow("other section") << "UPGRADE/DnsTimeout" << 3000;
        QTest::newRow("negative") << "UPGRADE/Negative" << -5;
        QTest::newRow("blanks around") << "SETTINGS/Spaced" << 12;
        QTest::newRow("text") << "SETTINGS/Word" << 0;
        QTest::newRow("beyond 32 bits") << "UPGRADE/TooBig" << 0;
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
        QCOMPARE(config.GetInt("SETTINGS/FontSize"), 0);
        QCOMPARE(config.GetString("SETTINGS/Language"), QString());
        config.Close();
        QVERIFY(config.Open(m_strIni));
        QCOMPARE(config.GetString("SETTINGS/Language"), QString("Chinese"));
        // Many readers that rely on their destructor, as the about box does.
        for (int i = 0; i < 50; ++i)
        {
            CConfig local;
            QVERIFY(local.Open(m_strIni));
            QCOMPARE(local.GetString("SETTINGS/Language"), QString("Chinese"));
        }
        // A reader never writes the file.
        QFile file(m_strIni);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void colourFormatNames_data()
    {
        QTest::addColumn<uint>("fourcc");
        QTest::addColumn<QString>("name");
        QTest::newRow("YUY2") << 0x32595559u << "YUY2";
        QTest::newRow("YUYV") << 0x56595559u << "YUYV";
        QTest::newRow("UYVY") << 0x59565955u << "UYVY";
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
        QVERIFY(szName);
        QCOMPARE(QString::fromLatin1(szName), name);
        // The code's bytes in memory are the letters, first letter lowest.
        const char letters[4] = {char(fourcc & 0xFF), char((fourcc >> 8) & 0xFF), char((fourcc >> 16) & 0xFF),
                                 char(fourcc >> 24)};
        QCOMPARE(QTest::currentDataTag(), QByteArray(letters, 4).constData());
    }

    void unknownFourcc()
    {
        QVERIFY(FindColorFormatName(0) == nullptr);
        QVERIFY(FindColorFormatName(KtcapFourcc('R', 'G', 'B', '3')) == nullptr);
        QCOMPARE(COLOR_FORMAT_NAME_COUNT, 10);
    }

    void captionsEnglish()
    {
        InitTranslatedNames();
        const QStringList captions = {g_strColorFormat, g_strFrameRate, g_strResolution, g_strAudioControl,
                                      g_strHDMI,        g_strSDI,       g_strLineIn,     g_strLineOut,
                                      g_strComputer,    g_strMic,       g_strHeadphones};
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
        InitTranslatedNames();
        // The captions were filled at the call and stay as they are afterwards.
        QCoreApplication::removeTranslator(&translator);
        const QStringList captions = {g_strColorFormat, g_strFrameRate, g_strResolution, g_strAudioControl,
                                      g_strHDMI,        g_strSDI,       g_strLineIn,     g_strLineOut,
                                      g_strComputer,    g_strMic,       g_strHeadphones};
        QCOMPARE(captions, QString::fromUtf8(
                               "色彩空间|帧率|分辨率|声音控制|HDMI|SDI|线路输入|线路输出|电脑|麦克风|耳机")
                               .split('|'));
#endif
    }
};

QTEST_GUILESS_MAIN(TestConfigNames)
#include "test_config_names.moc"
