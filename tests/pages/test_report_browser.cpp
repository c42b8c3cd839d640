// The HTML report of a simulated device as a real browser engine reads it: the report
// file is written by the program's own report writer, chromium (headless) renders it to
// a picture and dumps the document it built, and every section the property pages write
// must be there with the side bar's links leading to them.

#include "tests/support/pagereads.h"
#include "pages/allpropertypage.h"
#include "tests/pages/reportstate.h"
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

QString RunBrowser(const QStringList& arguments, int* pExitCode);

// The report of the current device written to strReport and the document chromium built
// from it; empty when either step failed.
QString WriteAndDump(const QString& strReport, const QString& strProfile)
{
    AllPropertyPage pages;
    pages.ReloadAllTabPages(true);
    if (!WaitForPageReads(pages))
        return QString();
    if (!CReportFile::Write(strReport, pages.ExportHtml(), QDateTime::currentDateTime(), nullptr))
        return QString();
    int nExit = 0;
    const QString strDom =
        RunBrowser(BrowserArguments(strProfile) +
                       QStringList{QStringLiteral("--dump-dom"), QUrl::fromLocalFile(strReport).toString()},
                   &nExit);
    return nExit == 0 ? strDom : QString();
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
    // The report of a product with analog inputs, whose Timing page is shown.
    QString m_strAnalogDom;

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty(),
                 "chromium is missing: scripts/setup installs it");
        std::shared_ptr<SimFramegateDevice> pDevice = m_rig.Add("H4", "SN-H4 <&\"'>");
        std::shared_ptr<SimFramegateDevice> pAnalog = m_rig.Add("D2", "SN-D2");
        QVERIFY(m_rig.Start());
        SetReportState(*pDevice);
        m_rig.MakeCurrent(0);
        AllPropertyPage pages;
        pages.ReloadAllTabPages(true);
        QVERIFY(WaitForPageReads(pages));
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

        pAnalog->SetVideoInputSource(2u << 8); // VGA
        m_rig.MakeCurrent(1);
        m_strAnalogDom = WriteAndDump(m_dir.filePath(QStringLiteral("analog.htm")),
                                      m_dir.filePath(QStringLiteral("profile-analog")));
        QVERIFY(m_strAnalogDom.contains(QStringLiteral("</html>")));
        m_rig.MakeCurrent(0);
    }

    // The HDMI, Timing and Advanced sections as the browser built them: their rows, and
    // the line breaks of their lists as elements, never as text.
    void settingsSections_data()
    {
        QTest::addColumn<bool>("analog");
        QTest::addColumn<QString>("html");
        QTest::newRow("HDMI sub-titles")
            << false << QStringLiteral("<th class=\"sub-title\">HDMI - INFO FRAME</th>");
        QTest::newRow("HDMI InfoFrame with data lines")
            << false << QStringLiteral("<tr><th>AVI:</th><td>Type     : 0x82 <br>Version  : 0x02 <br>");
        QTest::newRow("HDMI InfoFrame without an HDMI signal")
            << true << QStringLiteral("<tr><th>AVI:</th><td>N/A</td></tr>");
        QTest::newRow("Advanced colour formats") << false << QStringLiteral("<tr><th>Color format:</th><td>");
        QTest::newRow("Advanced image sizes, five a line") << false << QStringLiteral("(default)");
        QTest::newRow("Advanced USB speed") << false << QStringLiteral("<tr><th>USB Speed:</th><td>USB3.");
        QTest::newRow("Timing section") << true << QStringLiteral("<h2 id=\"Timing\">Timing</h2>");
        QTest::newRow("Timing AUTO") << true
                                     << QStringLiteral("<tr><th>Auto sampling phase:</th><td>True</td></tr>");
        QTest::newRow("Timing current timing")
            << true << QStringLiteral("<tr><th>Current Timing:</th><td>DMT, 1920x1080p, ");
        QTest::newRow("Timing side bar link") << true << QStringLiteral("href=\"#Timing\"");
    }
    void settingsSections()
    {
        QFETCH(bool, analog);
        QFETCH(QString, html);
        const QString& strDom = analog ? m_strAnalogDom : m_strDom;
        QVERIFY2(strDom.contains(html), qPrintable(html));
        // No markup of these sections shows as text.
        QVERIFY(!strDom.contains(QStringLiteral("&lt;br&gt;")));
    }

    void everySectionIsThere_data()
    {
        QTest::addColumn<QString>("title");
        for (const char* pszTitle : {"Info", "Video", "Volume", "Input", "HDMI", "Advanced"})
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
    // The header's logo is whole at any window width: 6 px left of the centred header
    // where the window leaves that room, 10 px from the edge where it does not.
    void logoWholeAtAnyWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("left");
        // The header is at most 1116 px wide and centred.
        for (int nWidth : {800, 996, 1000, 1116, 1127, 1128, 1280, 1600})
            QTest::newRow(qPrintable(QString::number(nWidth)))
                << nWidth << qMax(0, nWidth - 1116) / 2.0 + (nWidth < 1128 ? 10 : -6);
    }
    void logoWholeAtAnyWidth()
    {
        QFETCH(int, width);
        QFETCH(double, left);
        // A copy of the report that writes where the browser put the logo into its document.
        QFile report(m_strReport);
        QVERIFY(report.open(QIODevice::ReadOnly));
        QString strPage = QString::fromUtf8(report.readAll());
        QVERIFY(strPage.contains(QStringLiteral("</body>")));
        strPage.replace(QStringLiteral("</body>"),
                        QStringLiteral("<script>var r = document.querySelector('.header .logo')"
                                       ".getBoundingClientRect(); document.body.setAttribute('data-logo', "
                                       "r.left + ' ' + r.width);</script></body>"));
        const QString strCopy = m_dir.filePath(QStringLiteral("logo-%1.htm").arg(width));
        QFile copy(strCopy);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(strPage.toUtf8());
        copy.close();
        int nExit = 0;
        const QString strDom =
            RunBrowser(BrowserArguments(m_dir.filePath(QStringLiteral("profile-logo"))) +
                           QStringList{QStringLiteral("--window-size=%1,800").arg(width),
                                       QStringLiteral("--dump-dom"), QUrl::fromLocalFile(strCopy).toString()},
                       &nExit);
        QCOMPARE(nExit, 0);
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("data-logo=\"([-0-9.]+) ([0-9.]+)\"")).match(strDom);
        QVERIFY2(match.hasMatch(), qPrintable(strDom.left(400)));
        QVERIFY(match.captured(2).toDouble() > 0);
        QCOMPARE(match.captured(1).toDouble(), left);
    }

    void deviceStringsStayText()
    {
        QVERIFY(m_strDom.contains(QStringLiteral("<td>SN-H4 &lt;&amp;\"'&gt;</td>")));
        QVERIFY(!m_strDom.contains(QStringLiteral("SN-H4 <&")));
    }
};

QTEST_MAIN(TestReportBrowser)
#include "test_report_browser.moc"
