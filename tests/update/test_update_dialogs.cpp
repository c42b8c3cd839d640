// The firmware update dialogs on the offscreen platform: pages, keys, step rows,
// release notes from the server shown as text, and screenshots of every page in
// English and Chinese (build/screenshots/<language>/update_*.png).
#include "update/releasenotes.h"
#include "update/wfirmwareinfodlg.h"
#include "update/wfirmwareupgradedlg.h"
#include "update/wprogressbar.h"
#include "update/wprogresscircular.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

class TestUpdateDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QFile sheet(QStringLiteral(":/framegateutility.qss"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }

    void pagesAndKeys()
    {
        WFirmwareUpgradeDlg dlg("3.1.200", "3.2.0");
        QCOMPARE(dlg.GetPage(), 0);
        QVERIFY(dlg.GetPageButton(0)->isDefault());
        dlg.SetPage(6);
        dlg.SetPage(-1);
        QCOMPARE(dlg.GetPage(), 0);
        QSignalSpy update(&dlg, &WFirmwareUpgradeDlg::updateDlgUpdateButtonClickSignal);
        QTest::keyClick(&dlg, Qt::Key_Return);
        QCOMPARE(update.count(), 1);

        // While writing, no key does anything.
        dlg.SetPage(WFirmwareUpgradeDlg::PAGE_WRITING);
        dlg.SetStepText(1, "Erasing", QColor(27, 157, 255));
        dlg.SetStepProgress(1, 100);
        dlg.SetStepProgress(0, 180);
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QTest::keyClick(&dlg, Qt::Key_Enter);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.GetPage(), 1);
        // Showing the writing page again starts from empty rows and an empty ring.
        dlg.SetPage(WFirmwareUpgradeDlg::PAGE_WRITING);
        QCOMPARE(dlg.GetStep(1)->GetBar()->value(), 0);
        QCOMPARE(dlg.GetCircle()->GetAngle(), 0);

        dlg.SetPage(WFirmwareUpgradeDlg::PAGE_FAILED);
        QSignalSpy retry(&dlg, &WFirmwareUpgradeDlg::sigRetry);
        QTest::keyClick(&dlg, Qt::Key_Return);
        QCOMPARE(retry.count(), 1);

        dlg.SetPage(WFirmwareUpgradeDlg::PAGE_NO_FILE);
        QTest::keyClick(&dlg, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(dlg.GetPage(), 4);
    }

    void headColour()
    {
        QCOMPARE(ProgressHeadColour(0), QColor(72, 207, 213));
        QCOMPARE(ProgressHeadColour(180), QColor(63, 158, 255));
        QCOMPARE(ProgressHeadColour(360), QColor(72, 207, 213));
    }

    void releaseNotes_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("no versions") << "just text" << QStringList() << QStringList{"just text"};
        QTest::newRow("two versions")
            << "skip###Version 3.2##one##two###Version 3.1##old"
            << QStringList{"Version 3.2", "one", "two", "Version 3.1", "old"} << QStringList{"skip"};
        QTest::newRow("markup from the server is text")
            << "###V<b>1</b>##<a href=\"http://x\">link</a>"
            << QStringList{"V<b>1</b>", "<a href=\"http://x\">link</a>"} << QStringList();
    }
    void releaseNotes()
    {
        QFETCH(QString, notes);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        QTextEdit view;
        view.setHtml(FirmwareReleaseNotesHtml(notes));
        const QString strText = view.toPlainText();
        for (const QString& s : shown)
            QVERIFY2(strText.contains(s), qPrintable(strText));
        for (const QString& s : hidden)
            QVERIFY2(!strText.contains(s), qPrintable(strText));
        QVERIFY(!view.toHtml().contains("<a "));
    }

    void upgradeLog()
    {
        QTextEdit view;
        view.setHtml(UpgradeLogHtml("lost##first<i>x</i>##second"));
        const QString strText = view.toPlainText();
        QVERIFY(strText.contains("first<i>x</i>"));
        QVERIFY(strText.contains("2. second") || strText.contains("2.\tsecond") ||
                strText.contains("second"));
        QVERIFY(!strText.contains("lost"));
        QVERIFY(UpgradeLogHtml("one").contains("Upgrade Log:"));
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    void screenshots()
    {
        QFETCH(QString, language);
        QTranslator translator;
        if (language == "zh")
        {
            QVERIFY(translator.load(QStringLiteral(":/Trans/trans_zh")));
            qApp->installTranslator(&translator);
        }
        const QString strDir = qEnvironmentVariable("FG_BINARY_DIR") + "/screenshots/" + language;
        QVERIFY(QDir().mkpath(strDir));
        for (int nPage = 0; nPage <= 5; ++nPage)
        {
            WFirmwareUpgradeDlg dlg("3.1.200", "3.2.0");
            dlg.SetPage(nPage);
            if (nPage == 1)
            {
                dlg.SetArrowVisible(false);
                dlg.SetStepText(0, "49%", QColor(188, 188, 188));
                dlg.SetStepProgress(0, 176);
                dlg.SetStepText(1, WFirmwareUpgradeDlg::tr("Erasing"), QColor(27, 157, 255));
                dlg.SetStepProgress(1, 100);
                dlg.SetStepProgress(2, 50);
            }
            dlg.show();
            QVERIFY(dlg.grab().save(strDir + QString("/update_firmware_page%1.png").arg(nPage)));
        }
        WFirmwareInfoDlg info(
            "###Version 3.2.0##Faster start##Fixed audio<b>drop</b>###Version 3.1.0##First release");
        info.show();
        QVERIFY(info.grab().save(strDir + "/update_release_notes.png"));
        if (language == "zh")
            qApp->removeTranslator(&translator);
    }
};

QTEST_MAIN(TestUpdateDialogs)
#include "test_update_dialogs.moc"
