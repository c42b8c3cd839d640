// The HTML report of a simulated device as a real browser engine reads it: the report
// file is written by the program's own report writer, chromium (headless) renders it to
// a picture and dumps the document it built, and every section the property pages write
// must be there with the side bar's links leading to them.

#include "pages/allpropertypage.h"
#include "reportstate.h"
#include "shell/creportfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// chromium headless, as quiet and as self-contained as it can be made, with a profile
// folder of its own.
QStringList BrowserArguments(const QString& strProfile)
{
    return {QStringLiteral("--headless"),
            QStringLiteral("--no-sandbox"),
            QStringLiteral("--disable-gpu"),
            QStringLiteral("--no-first-run"),
            QStringLiteral("--disable-background-networking"),
            QStringLiteral("--disable-component-update"),
            QStringLiteral("--disable-sync"),
            QStringLiteral("--user-data-dir=") + strProfile};
}

QString RunBrowser(const QStringList& arguments, int* pExitCode)
{
    QProcess browser;
    browser.start(QStringLiteral("chromium"), arguments);
    if (!browser.waitForStarted(20000) || !browser.waitForFinished(120000))
    {
        browser.kill();
        browser.waitForFinished(5000);
        *pExitCode = -1;
        return QString();
    }
    *pExitCode = browser.exitCode();
    return QString::fromUtf8(browser.readAllStandardOutput());
}
} // namespace

class TestReportBrowser : public QObject
{
    Q_OBJECT

    PageRig m_rig;
    QTemporaryDir m_dir;
    QString m_strReport;
    QString m_strDom;

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty(),
                 "chromium is missing: scripts/setup installs it");
        std::shared_ptr<SimFramegateDevice> pDevice = m_rig.Add("H4", "SN-H4 <&\"'>");
        QVERIFY(m_rig.Start());
        SetReportState(*pDevice);
        m_rig.MakeCurrent(0);
        AllPropertyPage pages;
        pages.ReloadAllTabPages(true);
        m_strReport = m_dir.filePath(QStringLiteral("report.htm"));
        QString strError;
        QVERIFY2(CReportFile::Write(m_strReport, pages.ExportHtml(), QDateTime::currentDateTime(), &strError),
                 qPrintable(strError));

        const QString strUrl = QUrl::fromLocalFile(m_strReport).toString();
        int nExit = 0;
        // A picture of the rendered report, looked at by hand.
        const QString strShots = qEnvironmentVariable("FG_BINARY_DIR") + QStringLiteral("/screenshots/pages");
        QDir().mkpath(strShots);
        const QString strShot = strShots + QStringLiteral("/report.png");
        QFile::remove(strShot);
        RunBrowser(BrowserArguments(m_dir.filePath(QStringLiteral("profile-shot"))) +
                       QStringList{QStringLiteral("--screenshot=") + strShot,
                                   QStringLiteral("--window-size=1280,2400"), strUrl},
                   &nExit);
        QCOMPARE(nExit, 0);
        QVERIFY(QFileInfo(strShot).size() > 0);
        m_strDom = RunBrowser(BrowserArguments(m_dir.filePath(QStringLiteral("profile-dom"))) +
                                  QStringList{QStringLiteral("--dump-dom"), strUrl},
                              &nExit);
        QCOMPARE(nExit, 0);
        QVERIFY(m_strDom.contains(QStringLiteral("</html>")));
    }

    void everySectionIsThere_data()
    {
        QTest::addColumn<QString>("title");
        for (const char* pszTitle : {"Info", "Video", "Volume", "Input"})
            QTest::newRow(pszTitle) << QString::fromLatin1(pszTitle);
    }

    void everySectionIsThere()
    {
        QFETCH(QString, title);
        QVERIFY(m_strDom.contains(QStringLiteral("<h2 id=\"%1\">%1</h2>").arg(title)));
        // The side bar links to it.
        QVERIFY(
            m_strDom.contains(QRegularExpression(QStringLiteral("<a href=\"#%1\"[^>]*>%1</a>").arg(title))));
    }

    // Every link of the side bar leads to an element of the document.
    void sideBarLinksResolve()
    {
        QSet<QString> ids;
        const QRegularExpression idRe(QStringLiteral("\\bid=\"([^\"]+)\""));
        for (auto it = idRe.globalMatch(m_strDom); it.hasNext();)
            ids.insert(it.next().captured(1));
        const int nNav = m_strDom.indexOf(QStringLiteral("id=\"siderBar\""));
        QVERIFY(nNav >= 0);
        const QString strNav = m_strDom.mid(nNav);
        const QRegularExpression hrefRe(QStringLiteral("href=\"#([^\"]+)\""));
        int nLinks = 0;
        for (auto it = hrefRe.globalMatch(strNav); it.hasNext();)
        {
            const QString strTarget = it.next().captured(1);
            QVERIFY2(ids.contains(strTarget), qPrintable(strTarget));
            ++nLinks;
        }
        QVERIFY(nLinks >= 5); // four sections of these pages, more pages, and "Top"
        // The sections lie inside the main column, the side bar after it.
        QVERIFY(m_strDom.indexOf(QStringLiteral("<h2 id=\"Input\">")) < nNav);
    }

    // A device string with markup characters stays text: the browser built no element
    // from it.
    void deviceStringsStayText()
    {
        QVERIFY(m_strDom.contains(QStringLiteral("<td>SN-H4 &lt;&amp;\"'&gt;</td>")));
        QVERIFY(!m_strDom.contains(QStringLiteral("SN-H4 <&")));
    }
};

QTEST_MAIN(TestReportBrowser)
#include "test_report_browser.moc"
