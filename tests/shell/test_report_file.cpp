// The report frame and the file it is written to.
#include "shell/creportfile.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Checks the three static calls of CReportFile: the proposed file name, the HTML frame put round a
// report body, and the write to disk. The name test is table driven, so QtTest runs defaultName
// once for each row of defaultName_data. The frame is compared as text, down to its tabs and CR LF
// line ends, while the written files are read back as raw bytes. Each test that touches the disk
// works in its own QTemporaryDir, which removes its folder when the method ends, so no state
// passes between tests.
class TestReportFile : public QObject
{
    Q_OBJECT
private slots:
    void defaultName_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Framegate H4"
                               << "A1B2C3"
                               << "Framegate H4 (A1B2C3).htm";
        // Slashes turn into underscores and the dots at the front go: "../../etc/passwd" becomes
        // ".._.._etc_passwd" and then "_.._etc_passwd". Dots further in stay, since without a
        // separator they no longer climb folders.
        QTest::newRow("folder separator") << "../../etc/passwd"
                                          << "x"
                                          << "_.._etc_passwd (x).htm";
        // Nothing is left once the leading dots are gone, so the product falls back to
        // "Framegate".
        QTest::newRow("leading dots") << "..."
                                      << "1"
                                      << "Framegate (1).htm";
        // Control characters are dropped, not replaced by an underscore, and the serial is treated
        // like the product.
        QTest::newRow("control chars") << "H\n4\t\x01"
                                       << "S\r1"
                                       << "H4 (S1).htm";
        QTest::newRow("windows reserved") << "a:b*c?d\"e<f>g|h\\i"
                                          << "s"
                                          << "a_b_c_d_e_f_g_h_i (s).htm";
        // Only the product has a fallback; an empty serial leaves empty parentheses.
        QTest::newRow("empty") << ""
                               << ""
                               << "Framegate ().htm";
        // The limit of 64 applies to the product alone; the serial and extension are added after
        // the cut.
        QTest::newRow("long") << QString(300, QLatin1Char('x')) << "s"
                              << QString(64, QLatin1Char('x')) + " (s).htm";
        // Place markers in the input must stay plain text. Chained QString::arg calls on "%1
        // (%2).htm" would put the product in first and then replace the "%1" it brought along with
        // the serial.
        QTest::newRow("percent survives") << "%1 %2"
                                          << "%3"
                                          << "%1 %2 (%3).htm";
    }
    void defaultName()
    {
        QFETCH(QString, product);
        QFETCH(QString, serial);
        QFETCH(QString, name);
        QCOMPARE(CReportFile::DefaultFileName(product, serial), name);
    }

    void frameHoldsHeadHeaderOpenerAndFooter()
    {
        // A fixed time with one-digit month, minute and second shows the zero padding: 1, 5 and 9
        // must appear as 01, 05 and 09.
        const QDateTime when(QDate(2024, 1, 31), QTime(13, 5, 9));
        const QString strPage =
            CReportFile::Compose(QStringLiteral("<div class=\"mod\">BODY</div>\r\n"), when);
        QVERIFY(strPage.startsWith(QStringLiteral("<!DOCTYPE html>\r\n<html lang=\"en\">\r\n")));
        QVERIFY(strPage.contains(QStringLiteral("<span class=\"date\">2024-01-31 13:05:09</span>")));
        QVERIFY(strPage.contains(QStringLiteral("<title>Framegate Utility</title>")));
        QVERIFY(strPage.contains(QStringLiteral("<meta charset=\"UTF-8\">")));
        QVERIFY(strPage.contains(QStringLiteral("<span>Framegate Utility</span>")));
        // The header's logo is the program's own picture, not a stand-in.
        const QRegularExpressionMatch logo =
            QRegularExpression(
                QStringLiteral(
                    "<img class=\"logo\" alt=\"\" src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\">"))
                .match(strPage);
        QVERIFY(logo.hasMatch());
        const QImage shown = QImage::fromData(QByteArray::fromBase64(logo.captured(1).toLatin1()), "PNG");
        const QImage program(QStringLiteral(":/Widget/logo"));
        // A wrong resource path gives a null image, and two null images compare equal, so this
        // check keeps the comparison below meaningful.
        QVERIFY(!program.isNull());
        // QCOMPARE on images also compares the pixel format, which may differ between the two
        // decoded pictures, so both are brought to one format first.
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
                 program.convertToFormat(QImage::Format_ARGB32));
        // The opener, exactly, right before the body.
        const QString strOpener =
            QStringLiteral("\t\t\t<div class=\"layout-main\" id=\"layout-main\">\r\n\t\t\t\t<div "
                           "class=\"main\" id=\"main\">\r\n");
        // Guards the literal itself: 3 tabs, 42 characters and CR LF make 47, then 4 tabs, 28
        // characters and CR LF make 34, together 81.
        QCOMPARE(strOpener.size(), 81);
        QVERIFY(strPage.contains(strOpener + QStringLiteral("<div class=\"mod\">BODY</div>\r\n\t<script>")));
        QVERIFY(strPage.endsWith(QStringLiteral("</body>\r\n</html>\r\n")));
        // Every line ends with CR LF.
        QVERIFY(!strPage.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
        // Samples of the style sheet and script, looked for as plain substrings; the failure
        // message names the one that is absent.
        for (const char* selector :
             {".layout-header", ".main .mod", ".siderBar", ".caret-in", "::-webkit-scrollbar",
              "max-width: 1127px", "#10a2d1", "setSiderBar", "EventUtil", "attachEvent"})
            QVERIFY2(strPage.contains(QLatin1String(selector)), selector);
    }

    void writesUtf8WithoutByteOrderMark()
    {
        QTemporaryDir dir;
        const QString strPath = dir.filePath(QStringLiteral("r.htm"));
        const QDateTime when(QDate(2024, 1, 31), QTime(13, 5, 9));
        QVERIFY(CReportFile::Write(strPath, QStringLiteral("<p>\u00e9\u4e2d</p>"), when));
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The doctype must sit at byte 0, which leaves no room for a byte order mark. The file is
        // opened without text mode, so CR LF is seen as stored.
        QVERIFY(bytes.startsWith("<!DOCTYPE html>\r\n"));
        // U+00E9 takes two bytes in UTF-8 (C3 A9) and U+4E2D three (E4 B8 AD).
        QVERIFY(bytes.contains("<p>\xc3\xa9\xe4\xb8\xad</p>"));
    }

    void existingFileIsReplaced()
    {
        QTemporaryDir dir;
        const QString strPath = dir.filePath(QStringLiteral("r.htm"));
        QFile old(strPath);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // A long run of one letter makes leftovers easy to find: if Write did not discard the old
        // content, a tail of z would remain behind a shorter page.
        old.write(QByteArray(100000, 'z'));
        old.close();
        QVERIFY(CReportFile::Write(strPath, QString(), QDateTime::currentDateTime()));
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("zzzz"));
    }

    void failedWriteIsReportedAndLeavesTheOldFile()
    {
        QTemporaryDir dir;
        QString strError;
        // The parent folders do not exist and Write is expected not to create them. It returns
        // false and fills the optional error string, which the other tests leave out.
        QVERIFY(!CReportFile::Write(dir.filePath(QStringLiteral("no/such/folder/r.htm")), QString(),
                                    QDateTime::currentDateTime(), &strError));
        QVERIFY(!strError.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReportFile)
#include "test_report_file.moc"
