// The Info page's firmware update row in the page itself: the table shows the row's
// states as the update manager reports them against nginx, its option button drives
// the row, and a page without the update service shows no row. Screenshots of the page
// with a newer version found and with it prepared, in English and Chinese.
#include "tests/update/imagebytes.h"
#include "tests/support/optrowfit.h"
#include "tests/support/programlook.h"
#include "tests/support/pagerig.h"
#include "tests/update/updaterig.h"

#include "pages/wtabpageinfo.h"
#include "update/cdownloadfolder.h"
#include "update/cfirmwareupdaterow.h"
#include "update/cupdatemanager.h"
#include "widgets/qwrappertablewidgetforpageinfo.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

class TestInfoPageUpdateRow : public QObject
{
    Q_OBJECT
    ktutest::NginxServer m_server;
    QTemporaryDir m_dir;
    PageRig m_rig;
    SimModel m_model;

    void Shoot(QWidget* pWidget, const QString& strLanguage, const QString& strName)
    {
        const QString strDir = qEnvironmentVariable("FG_BINARY_DIR") + "/screenshots/" + strLanguage;
        QVERIFY(QDir().mkpath(strDir));
        QVERIFY(pWidget->grab().save(strDir + "/" + strName + ".png"));
    }

    // The update manager on the test's server, holding the parameters the main window
    // stores with its periodic check.
    void StartManager()
    {
        QVERIFY(g_updateManager.Init(WriteIni(m_dir.path(), UpgradeIni(m_server, m_server.BaseUrl()))));
        const KTU_FIRMWARE_CHECK_PARAM param{"533", "3", "C", "3.1.200"};
        QVERIFY(g_updateManager.StartRegularCheckFirmware(&param));
        g_updateManager.StopCheck(0);
    }

private slots:
    void initTestCase()
    {
        programlook::ApplyProgramStyleSheet();
        std::string strError;
        QVERIFY2(m_server.Start(ktutest::MakeTempDir("fginfo"), true, &strError), strError.c_str());
        QVERIFY(SimModel::FromName("H4", m_model));
        const QByteArray image = MakeImageBytes(ImageSpec::For(m_model, 3, 2));
        QVERIFY(ServeFirmwareImage(m_server, m_model.u16ProductId, m_model.chHardwareVersion, image,
                                   "/fw.ktf", "3.2.0", "##one"));
        m_rig.Add("H4", "INFO1");
        QVERIFY(m_rig.Start());
        m_rig.MakeCurrent(0);
    }
    void cleanupTestCase() { g_updateManager.UnInit(); }

    void noUpdateServiceNoRow()
    {
        g_updateManager.UnInit();
        WTabPageInfo page;
        QCOMPARE(page.GetTable()->GetOptType(), int(OPT_UI_NONE));
    }

    void rowFollowsTheManager_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    void rowFollowsTheManager()
    {
        QFETCH(QString, language);
        QTranslator translator;
        if (language == "zh")
        {
            QVERIFY(translator.load(QStringLiteral(":/Trans/trans_zh")));
            qApp->installTranslator(&translator);
        }
        StartManager();
        if (QTest::currentTestFailed())
            return;
        WTabPageInfo page;
        page.resize(568, 700);
        page.show();
        QWrapperTableWidgetForPageInfo* pTable = page.GetTable();
        QCOMPARE(pTable->GetOptType(), int(OPT_UI_CHECK));
        QTest::mouseClick(pTable->GetOptButton(), Qt::LeftButton);
        QCOMPARE(pTable->GetOptType(), int(OPT_UI_CHECKING));
        QTRY_COMPARE_WITH_TIMEOUT(pTable->GetOptType(), int(OPT_UI_NEWVER), 30000);
        Shoot(&page, language, "info_page_update_new_version");
        QTest::mouseClick(pTable->GetOptButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(pTable->GetOptType(), int(OPT_UI_UPGRADE), 30000);
        QVERIFY(pTable->GetStateText()->text().contains("3.2.0"));
        Shoot(&page, language, "info_page_update_prepared");
        // A full refresh starts the row again and drops the prepared image.
        const QString strPrepared = page.GetUpdateRow()->GetPreparedPath();
        QVERIFY(QFile::exists(strPrepared));
        page.InitPage(true);
        QCOMPARE(pTable->GetOptType(), int(OPT_UI_CHECK));
        QVERIFY(!QFile::exists(strPrepared));
        if (language == "zh")
            qApp->removeTranslator(&translator);
        g_updateManager.UnInit();
    }

    // A download that cannot be made ends the row: a package the server gave no valid digest
    // for says it was refused, with nothing to press (asking again cannot mend it); a download
    // the library refuses to start (its temporary file cannot be written) is a failed one.
    void downloadThatCannotBeMadeEndsTheRow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("button");
        const QString strRefused = "The update server gave no valid digest for this package, so it cannot "
                                   "be checked and was not downloaded.";
        QTest::newRow("no digest, en") << "en"
                                       << "no digest" << int(OPT_UI_REFUSED) << strRefused << false;
        QTest::newRow("no digest, zh")
            << "zh"
            << "no digest" << int(OPT_UI_REFUSED)
            << QString::fromUtf8("更新服务器未给出此软件包的有效摘要，无法校验，因此未下载。") << false;
        QTest::newRow("temporary file cannot be written")
            << "en"
            << "unwritable" << int(OPT_UI_DOWNFAILED) << "Download failed, please try again" << true;
    }
    void downloadThatCannotBeMadeEndsTheRow()
    {
        QFETCH(QString, language);
        QFETCH(QString, form);
        QFETCH(int, state);
        QFETCH(QString, text);
        QFETCH(bool, button);
        QTranslator translator;
        if (language == "zh")
        {
            QVERIFY(translator.load(QStringLiteral(":/Trans/trans_zh")));
            qApp->installTranslator(&translator);
        }
        const QByteArray image = MakeImageBytes(ImageSpec::For(m_model, 3, 2));
        if (form == "no digest")
            QVERIFY(ServeFirmwareImage(m_server, m_model.u16ProductId, m_model.chHardwareVersion, image,
                                       "/fw.ktf", "3.2.0", "##one", " "));
        StartManager();
        if (QTest::currentTestFailed())
            return;
        WTabPageInfo page;
        page.resize(568, 700);
        page.show();
        QWrapperTableWidgetForPageInfo* pTable = page.GetTable();
        QTest::mouseClick(pTable->GetOptButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(pTable->GetOptType(), int(OPT_UI_NEWVER), 30000);
        PackageInfo info;
        QVERIFY(g_updateManager.GetFirmwarePackageInfo(&info));
        const QString strBlocker = CDownloadFolder::FirmwareImagePath(info) + ".tmp";
        if (form == "unwritable")
            QVERIFY(QDir().mkpath(strBlocker));
        QTest::mouseClick(pTable->GetOptButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(pTable->GetOptType(), state, 30000);
        QCOMPARE(pTable->GetStateText()->text(), text);
        QCOMPARE(pTable->GetOptButton()->isVisible(), button);
        // The text shows whole in the row, and no other row is pushed out of the table.
        QTRY_COMPARE_WITH_TIMEOUT(CutOptRowText(*pTable), QString(), 5000);
        if (form == "no digest")
            Shoot(&page, language, "info_page_update_refused");
        // It stays so: no status of a download comes after its end.
        QTest::qWait(2500);
        QCOMPARE(pTable->GetOptType(), state);
        QDir().rmdir(strBlocker);
        g_updateManager.UnInit();
        if (language == "zh")
            qApp->removeTranslator(&translator);
        QVERIFY(ServeFirmwareImage(m_server, m_model.u16ProductId, m_model.chHardwareVersion, image,
                                   "/fw.ktf", "3.2.0", "##one"));
    }

    void noDeviceLeavesTheRowUntilTheFullRefresh()
    {
        StartManager();
        if (QTest::currentTestFailed())
            return;
        auto pPage = std::make_unique<WTabPageInfo>();
        QWrapperTableWidgetForPageInfo* pTable = pPage->GetTable();
        QTest::mouseClick(pTable->GetOptButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(pTable->GetOptType(), int(OPT_UI_NEWVER), 30000);
        QTest::mouseClick(pTable->GetOptButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(pTable->GetOptType(), int(OPT_UI_UPGRADE), 30000);
        const QString strPrepared = pPage->GetUpdateRow()->GetPreparedPath();
        QVERIFY(QFile::exists(strPrepared));

        // A status notice while no device is current: the row and the prepared image stay.
        m_rig.NoDevice();
        emit pPage->inputStatusChanged(0);
        QCOMPARE(pTable->GetOptType(), int(OPT_UI_UPGRADE));
        QVERIFY(QFile::exists(strPrepared));
        m_rig.MakeCurrent(0);
        emit pPage->inputStatusChanged(0);
        QCOMPARE(pTable->GetOptType(), int(OPT_UI_UPGRADE));
        QVERIFY(QFile::exists(strPrepared));

        // The page going away takes the prepared image with it.
        pPage.reset();
        QVERIFY(!QFile::exists(strPrepared));
        g_updateManager.UnInit();
    }
};

QTEST_MAIN(TestInfoPageUpdateRow)
#include "test_info_page_update_row.moc"
