// The program's own update against a real nginx, up to the hand-off: the dialog
// checks, shows the new version, downloads the installer into the private folder,
// and the hand-off gives it to the system without ever running it (here a script
// that would record its arguments); the digest check fails once the file changed. Screenshots of every state
// in English and Chinese.
#include "tests/update/updaterig.h"
#include "tests/support/programlook.h"

#include "core/fgversion.h"
#include "shell/cinstallerhandoff.h"
#include "tests/support/fakeopener.h"
#include "update/appupgradedialog.h"
#include "update/cdownloadfolder.h"
#include "update/checkwindow.h"
#include "update/cupdatechecker.h"
#include "update/cupdatemanager.h"
#include "update/cupdatesoftwarechecker.h"
#include "update/downloadwindow.h"
#include "update/progresscircle.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

#include <memory>

class TestProgramUpdate : public QObject
{
    Q_OBJECT
    ktutest::NginxServer m_server;
    QTemporaryDir m_dir;
    QByteArray m_installer;
    QString m_strRecord;

    void Serve(const std::string& strDigest)
    {
        QVERIFY(m_server.PutFile(
            "/sw/Update.json",
            SoftwareDocument(FG_TEST_PRODUCT_CODE, {{"3.0.6.1", "/setup.sh", strDigest,
                                                     "##Faster start##Notes with <b>tags</b>"}})));
    }

    QString m_strLanguage;
    std::unique_ptr<QTranslator> m_pTranslator;

    // Every test runs once in English and once in Chinese; the dialogs are built
    // after the translator is in place, as the program builds them.
    void UseLanguage()
    {
        QFETCH(QString, language);
        m_strLanguage = language;
        if (m_pTranslator)
            qApp->removeTranslator(m_pTranslator.get());
        m_pTranslator.reset();
        if (language == "zh")
        {
            m_pTranslator = std::make_unique<QTranslator>();
            QVERIFY(m_pTranslator->load(QStringLiteral(":/Trans/trans_zh")));
            qApp->installTranslator(m_pTranslator.get());
        }
    }

    void Shoot(QWidget* pWidget, const QString& strName)
    {
        const QString strDir = qEnvironmentVariable("FG_BINARY_DIR") + "/screenshots/" + m_strLanguage;
        QVERIFY(QDir().mkpath(strDir));
        QVERIFY(pWidget->grab().save(strDir + "/" + strName + ".png"));
    }

    static void Languages()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }

private slots:
    void initTestCase()
    {
        programlook::ApplyProgramStyleSheet();
        std::string strError;
        QVERIFY2(m_server.Start(ktutest::MakeTempDir("fgprogupd"), true, &strError), strError.c_str());
        m_strRecord = m_dir.filePath("installer-args.txt");
        m_installer = ("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + m_strRecord + "'\n").toUtf8();
        QVERIFY(m_server.PutFile("/sw/setup.sh", m_installer.toStdString()));
        QVERIFY(g_updateManager.Init(WriteIni(m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl()))));
    }
    void cleanupTestCase() { g_updateManager.UnInit(); }

    void checkDownloadAndHandOff_data() { Languages(); }
    void checkDownloadAndHandOff()
    {
        UseLanguage();
        const std::string strMd5 =
            QCryptographicHash::hash(m_installer, QCryptographicHash::Md5).toHex().toStdString();
        Serve(" " + strMd5 + " ");
        AppUpgradeDialog dlg;
        dlg.show();
        QCOMPARE(dlg.GetCheckWindow()->GetCheckState(), int(CheckWindow::STATE_CHECKING));
        Shoot(&dlg, "program_update_checking");
        QTRY_VERIFY_WITH_TIMEOUT(dlg.GetDownloadWindow() != nullptr, 30000);
        DownloadWindow* pDown = dlg.GetDownloadWindow();
        QCOMPARE(pDown->GetPageId(), int(DownloadWindow::PAGE_INFO));
        // Notes from the server stay text.
        QVERIFY(pDown->GetNotesView()->toPlainText().contains("Notes with <b>tags</b>"));
        Shoot(&dlg, "program_update_new_version");

        // A second newer-version result changes nothing.
        emit g_updateManager.statusChangedCheckSoftware(UPDATE_CHECK_NEWER);
        QCOMPARE(dlg.GetDownloadWindow(), pDown);

        // Download states, as the manager reports them.
        pDown->onStatusChanged(1, 1);
        QCOMPARE(pDown->GetPageId(), int(DownloadWindow::PAGE_DOWNLOADING));
        QCOMPARE(pDown->GetAngle(), 3);
        pDown->onStatusChanged(1, 50);
        QCOMPARE(pDown->GetAngle(), 180);
        pDown->GetCircle()->repaint();
        QCOMPARE(pDown->GetCircle()->GetPercentText(), QString("50%"));
        Shoot(&dlg, "program_update_downloading");
        pDown->onStatusChanged(0, -3);
        QCOMPARE(pDown->GetPageId(), int(DownloadWindow::PAGE_FAILED));
        Shoot(&dlg, "program_update_download_failed");
        pDown->onBtnClickedCancel();
        QCOMPARE(pDown->GetPageId(), int(DownloadWindow::PAGE_INFO));

        // The real download: Upgrade, then the dialog is accepted when it is complete.
        QSignalSpy finished(pDown, &DownloadWindow::downloadFinished);
        QTest::mouseClick(pDown->GetUpgradeButton(), Qt::LeftButton);
        QVERIFY(finished.wait(30000) || finished.count() == 1);
        // The installer's digest is checked again off the GUI thread, and the dialog says so;
        // it ends once the check is done.
        QCOMPARE(pDown->GetDownloadText()->text(),
                 QCoreApplication::translate("DownloadWindow", "Checking the package…"));
        QVERIFY(!pDown->GetCancelButton()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(dlg.result(), int(QDialog::Accepted), 30000);
        QVERIFY(dlg.WasInstallerIntact());
        const QString strInstaller = dlg.GetInstallerPath();
        QCOMPARE(QFileInfo(strInstaller).absolutePath(),
                 QFileInfo(CDownloadFolder::Path()).absoluteFilePath());
        QVERIFY(dlg.IsInstallerIntact());

        // The hand-off never runs it: a package that is no .deb is shown in its folder,
        // and no one may execute it.
        QFile::remove(m_strRecord);
        FakeOpener opener;
        QString strError;
        QCOMPARE(CInstallerHandOff::Start(strInstaller, CDownloadFolder::Path(),
                                          CInstallerHandOff::ProgramOrigin::Package, &strError),
                 CInstallerHandOff::Outcome::FolderShown);
        QTRY_COMPARE_WITH_TIMEOUT(opener.Record(),
                                  QFileInfo(CDownloadFolder::Path()).absoluteFilePath() + QLatin1Char('\n'),
                                  20000);
        QVERIFY(!QFileInfo::exists(m_strRecord));
        QCOMPARE(QFile::permissions(strInstaller) & (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup |
                                                     QFile::ExeOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());

        // A file changed after the download no longer passes the check.
        QFile changed(strInstaller);
        QVERIFY(changed.open(QIODevice::Append));
        changed.write("rm -rf /tmp/nothing\n");
        changed.close();
        QVERIFY(!dlg.IsInstallerIntact());
    }

    void failedAndUpToDate_data() { Languages(); }
    void failedAndUpToDate()
    {
        UseLanguage();
        {
            // No such document on the server: up to date, OK closes as rejected.
            QVERIFY(m_server.PutFile("/sw/Update.json", "{\"UpdatePolicy\":[]}"));
            AppUpgradeDialog dlg;
            dlg.show();
            QTRY_COMPARE_WITH_TIMEOUT(dlg.GetCheckWindow()->GetCheckState(), int(CheckWindow::STATE_LATEST),
                                      30000);
            QVERIFY(dlg.GetCheckWindow()->GetTextLabel()->text().contains(QLatin1String(FG_VERSION_STRING)));
            Shoot(&dlg, "program_update_latest");
            // Still running changes nothing, a repeated "latest" neither.
            dlg.GetCheckWindow()->onStatusChanged(UPDATE_CHECK_RUNNING);
            QCOMPARE(dlg.GetCheckWindow()->GetCheckState(), int(CheckWindow::STATE_LATEST));
            QTest::mouseClick(dlg.GetCheckWindow()->GetFirstButton(), Qt::LeftButton);
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QVERIFY(!dlg.isVisible());
        }
        {
            AppUpgradeDialog dlg;
            dlg.show();
            dlg.GetCheckWindow()->onStatusChanged(UPDATE_CHECK_FAILED);
            QCOMPARE(dlg.GetCheckWindow()->GetCheckState(), int(CheckWindow::STATE_FAILED));
            QVERIFY(dlg.GetCheckWindow()->GetSecondButton()->isVisible());
            Shoot(&dlg, "program_update_failed");
            // Retry checks again.
            QTest::mouseClick(dlg.GetCheckWindow()->GetFirstButton(), Qt::LeftButton);
            QCOMPARE(dlg.GetCheckWindow()->GetCheckState(), int(CheckWindow::STATE_CHECKING));
        }
        // Closing the dialog stopped its check.
        QVERIFY(!g_updateManager.SoftwareChecker()->IsPolling());
    }
};

QTEST_MAIN(TestProgramUpdate)
#include "test_program_update.moc"
