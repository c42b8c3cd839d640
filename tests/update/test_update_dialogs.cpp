// The firmware update dialogs on the offscreen platform: pages, keys, step rows,
// release notes from the server shown as text, and screenshots of every page in
// English and Chinese (build/screenshots/<language>/update_*.png).
#include "update/cupdatedownloader.h"
#include "tests/support/programlook.h"
#include "update/downloadwindow.h"
#include "update/packageinfo.h"
#include "update/releasenotes.h"
#include "update/wfirmwareinfodlg.h"
#include "update/wfirmwareupgradedlg.h"
#include "update/wprogressbar.h"
#include "update/wprogresscircular.h"
#include "widgets/csystembutton.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

// Each widget test builds its own dialog or window, drives it through direct calls and synthetic
// key presses, then reads the outcome from page numbers, visibility, widget geometry or signal
// spies. No download and no device is involved: states that would come from one are set by hand.
// QtTest runs the slots in declaration order and feeds each _data slot's rows to the slot of the
// same name.
class TestUpdateDialogs : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this once before the first test, so the style sheet is applied before any
    // widget here is built and measured or photographed.
    void initTestCase() { programlook::ApplyProgramStyleSheet(); }

    void pagesAndKeys()
    {
        WFirmwareUpgradeDlg dlg("3.1.200", "3.2.0");
        QCOMPARE(dlg.GetPage(), 0);
        QVERIFY(dlg.GetPageButton(0)->isDefault());
        // PAGE_CHECKING is the last page, so one past it and -1 are both out of range. After the
        // two calls the dialog must still be on page 0.
        dlg.SetPage(WFirmwareUpgradeDlg::PAGE_CHECKING + 1);
        dlg.SetPage(-1);
        QCOMPARE(dlg.GetPage(), 0);
        QSignalSpy update(&dlg, &WFirmwareUpgradeDlg::updateDlgUpdateButtonClickSignal);
        // The key goes straight to the dialog, which has not been shown yet, and must reach the
        // default button's action exactly once.
        QTest::keyClick(&dlg, Qt::Key_Return);
        QCOMPARE(update.count(), 1);

        // While the image is checked, and while writing, no key does anything.
        dlg.SetPage(WFirmwareUpgradeDlg::PAGE_CHECKING);
        // Shown only now because the checks below read isVisible(), which would be false for a
        // dialog never shown, whatever the keys did.
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QTest::keyClick(&dlg, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.GetPage(), int(WFirmwareUpgradeDlg::PAGE_CHECKING));
        dlg.SetPage(WFirmwareUpgradeDlg::PAGE_WRITING);
        dlg.SetStepText(1, "Erasing", QColor(27, 157, 255));
        // Row 1 and the ring (step 0) get values above zero on purpose; otherwise the reset
        // checked below could not be told from values never set.
        dlg.SetStepProgress(1, 100);
        dlg.SetStepProgress(0, 180);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        // Key_Enter is the keypad's key and differs from Key_Return in Qt, so both have to be
        // ignored.
        QTest::keyClick(&dlg, Qt::Key_Enter);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.GetPage(), 1);
        // Showing the writing page again starts from empty rows and an empty ring.
        dlg.SetPage(WFirmwareUpgradeDlg::PAGE_WRITING);
        QCOMPARE(dlg.GetStep(1)->GetBar()->value(), 0);
        QCOMPARE(dlg.GetCircle()->GetAngle(), 0);

        dlg.SetPage(WFirmwareUpgradeDlg::PAGE_FAILED);
        // The spy counts from here, so it sees only the Return pressed on the failed page.
        QSignalSpy retry(&dlg, &WFirmwareUpgradeDlg::sigRetry);
        QTest::keyClick(&dlg, Qt::Key_Return);
        QCOMPARE(retry.count(), 1);

        dlg.SetPage(WFirmwareUpgradeDlg::PAGE_NO_FILE);
        QTest::keyClick(&dlg, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        // On this page Escape is the only one of the two keys that closes the dialog, and it must
        // do so as a rejection.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // Closing does not go back to the first page. The literal also pins PAGE_NO_FILE to the
        // value 4.
        QCOMPARE(dlg.GetPage(), 4);
    }

    void pageLayout()
    {
        WFirmwareUpgradeDlg dlg("3.1.200", "3.2.0");
        // Layouts get their final geometry when the dialog is shown, so the button must not be
        // measured earlier.
        dlg.show();
        // The Update button sits in the middle of its page, below the page's top margin.
        WPushButton* pUpdate = dlg.GetPageButton(WFirmwareUpgradeDlg::PAGE_CONFIRM);
        QWidget* pPage = pUpdate->parentWidget();
        // QRect::bottom() is top + height - 1, hence the extra 1 in the line below. With a page
        // 228 high and a button 40 high at top 108, the space above is 108 - 28 = 80 and below 228
        // - 147 - 1 = 80. One pixel of difference is allowed for an odd remainder.
        const int nAbove = pUpdate->geometry().top() - 28;
        const int nBelow = pPage->height() - pUpdate->geometry().bottom() - 1;
        QVERIFY2(nAbove > 0 && qAbs(nAbove - nBelow) <= 1,
                 qPrintable(QString("%1 %2").arg(nAbove).arg(nBelow)));

        // A page set for later shows after its delay; a page set meanwhile wins.
        dlg.SetPage(WFirmwareUpgradeDlg::PAGE_WRITING);
        dlg.SetPageLater(WFirmwareUpgradeDlg::PAGE_SUCCESS, 100);
        // Read before the event loop runs again, which shows that the delayed call does not switch
        // the page at once.
        QCOMPARE(dlg.GetPage(), int(WFirmwareUpgradeDlg::PAGE_WRITING));
        QTRY_COMPARE(dlg.GetPage(), int(WFirmwareUpgradeDlg::PAGE_SUCCESS));
        dlg.SetPageLater(WFirmwareUpgradeDlg::PAGE_CONFIRM, 100);
        dlg.SetPage(WFirmwareUpgradeDlg::PAGE_DAMAGED);
        // Three times the delay passes, so a switch to PAGE_CONFIRM that was still pending would
        // have happened by now.
        QTest::qWait(300);
        QCOMPARE(dlg.GetPage(), int(WFirmwareUpgradeDlg::PAGE_DAMAGED));
        // The refused-image pages have no button: Return does nothing, Escape rejects.
        QTest::keyClick(&dlg, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
    }

    void closeRefusedWhileTheWriteHasNotEnded()
    {
        WFirmwareUpgradeDlg dlg("3.1.200", "3.2.0");
        dlg.show();
        dlg.SetPage(WFirmwareUpgradeDlg::PAGE_WRITING);
        // With the button disabled, close() itself must return false, not merely the button be
        // greyed out.
        dlg.SetCloseButtonEnabled(false);
        // The flash routine may have ended already; the final status is still to come.
        QVERIFY(!dlg.close());
        QVERIFY(dlg.isVisible());
        dlg.SetCloseButtonEnabled(true);
        QVERIFY(dlg.close());
        QVERIFY(!dlg.isVisible());
    }

    void downloadFailedButtonsApart()
    {
        // Declared before the window, so it is destroyed after the window that was given its
        // address.
        PackageInfo info;
        DownloadWindow window(&info, QString());
        window.resize(380, 400);
        window.show();
        // The slot is called directly in place of a downloader. The code -3 is the one the
        // manager's tests get for a wrong digest or a missing package.
        window.onStatusChanged(DOWNLOAD_FAILED, -3);
        QCOMPARE(window.GetPageId(), int(DownloadWindow::PAGE_FAILED));
        QTRY_VERIFY(window.GetHelpButton()->isVisible());
        // right() is the last pixel inside the button, so the 1 taken off leaves the free pixels
        // between the two. Retry ending at 149 and Help starting at 170 give 170 - 149 - 1 = 20,
        // the smallest gap accepted.
        const int nGap =
            window.GetHelpButton()->geometry().left() - window.GetRetryButton()->geometry().right() - 1;
        QVERIFY2(nGap >= 20, qPrintable(QString::number(nGap)));
    }

    void headColour()
    {
        // The angles 0 and 360 are the same point of the ring and must have the same colour, or a
        // seam would show; 180 has the other end of the blend.
        QCOMPARE(ProgressHeadColour(0), QColor(72, 207, 213));
        QCOMPARE(ProgressHeadColour(180), QColor(63, 158, 255));
        QCOMPARE(ProgressHeadColour(360), QColor(72, 207, 213));
    }

    void releaseNotes_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        // Without any "###" there is no version to show, so the whole text is dropped.
        QTest::newRow("no versions") << "just text" << QStringList() << QStringList{"just text"};
        // "###" starts a version and "##" separates the lines within it; what stands before the
        // first "###" is not shown.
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
        // Plain text is what a reader sees once the view has parsed the HTML, so escaped tags
        // appear here as literal characters.
        const QString strText = view.toPlainText();
        for (const QString& s : shown)
            QVERIFY2(strText.contains(s), qPrintable(strText));
        for (const QString& s : hidden)
            QVERIFY2(!strText.contains(s), qPrintable(strText));
        // toHtml() writes a literal "<" as an entity, so "<a " can appear only if the view holds a
        // real link.
        QVERIFY(!view.toHtml().contains("<a "));
    }

    void upgradeLog()
    {
        QTextEdit view;
        // In this format "##" separates the entries, and the text before the first one is left
        // out.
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
            // tr() looks a text up when it is called, so the translator has to be installed before
            // the dialogs are built.
            qApp->installTranslator(&translator);
        }
        // FG_BINARY_DIR has to be set: without it the path would start at the root of the file
        // system.
        const QString strDir = qEnvironmentVariable("FG_BINARY_DIR") + "/screenshots/" + language;
        QVERIFY(QDir().mkpath(strDir));
        // The loop relies on pages being numbered from 0 without gaps up to PAGE_CHECKING; a page
        // added after that one would get no picture.
        for (int nPage = 0; nPage <= WFirmwareUpgradeDlg::PAGE_CHECKING; ++nPage)
        {
            // A new dialog for each page keeps rows and texts of one picture out of the next.
            WFirmwareUpgradeDlg dlg("3.1.200", "3.2.0");
            dlg.SetPage(nPage);
            if (nPage == 1)
            {
                dlg.SetArrowVisible(false);
                dlg.SetStepText(0, "49%", QColor(188, 188, 188));
                // Step 0 takes an angle, not a percentage: 49% of 360 is 176.4, drawn as 176. The
                // rows take 0 to 100.
                dlg.SetStepProgress(0, 176);
                // Calling tr() through the dialog's class uses its translation context, where the
                // shared step names are looked up.
                dlg.SetStepText(1, WFirmwareUpgradeDlg::tr("Erasing"), QColor(27, 157, 255));
                dlg.SetStepProgress(1, 100);
                dlg.SetStepProgress(2, 50);
            }
            dlg.show();
            QVERIFY(dlg.grab().save(strDir + QString("/update_firmware_page%1.png").arg(nPage)));
        }
        {
            // The full ring held after a verified write, before the success page.
            WFirmwareUpgradeDlg dlg("3.1.200", "3.2.0");
            dlg.SetPage(WFirmwareUpgradeDlg::PAGE_WRITING);
            dlg.SetArrowVisible(false);
            dlg.SetStepText(0, "100%", QColor(188, 188, 188));
            dlg.SetStepProgress(0, 360);
            for (int nStep = 1; nStep <= 3; ++nStep)
                dlg.SetStepProgress(nStep, 100);
            dlg.SetStepText(1, WFirmwareUpgradeDlg::tr("Erasing"), QColor(27, 157, 255));
            dlg.SetStepText(2, WFirmwareUpgradeDlg::tr("Writing"), QColor(27, 157, 255));
            dlg.SetStepText(3, WFirmwareUpgradeDlg::tr("Verifying"), QColor(27, 157, 255));
            dlg.show();
            QVERIFY(dlg.grab().save(strDir + "/update_firmware_page1_done.png"));
        }
        WFirmwareInfoDlg info(
            "###Version 3.2.0##Faster start##Fixed audio<b>drop</b>###Version 3.1.0##First release");
        info.show();
        QVERIFY(info.grab().save(strDir + "/update_release_notes.png"));
        // Taken out before the translator leaves scope, so the next row starts without it.
        if (language == "zh")
            qApp->removeTranslator(&translator);
    }
};

// Widgets need a QApplication, which this form of main creates. The .moc is included because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestUpdateDialogs)
#include "test_update_dialogs.moc"
