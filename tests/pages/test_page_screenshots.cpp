// The main window on a real X server (Xvfb) with simulated H4 and S2 devices whose demo
// script changes their signal: every page of each device pictured in English and in
// Chinese into <build>/screenshots/pages/{en,zh}/, and again after the demo moved on.

#include "core/const_value.h"
#include "core/framegatepresenter.h"
#include "pages/allpropertypage.h"
#include "pages/wtabpageinfo.h"
#include "shell/framegateutility.h"
#include "sim/simhidbackend.h"
#include "tests/support/pagereads.h"
#include "tests/support/xvfbdisplay.h"
#include "tests/support/screenshotloop.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

using namespace screenshotloop;

// Drives the whole program window over a simulated backend and saves one picture per tab. Each
// language case builds its own window in ShootLanguage(), which takes the two devices in turn and
// calls ShootTabs() twice for each: once after selecting it and once after the video or audio row
// of its information page has changed. The backend and g_presenter are set up once in
// initTestCase() and shared by both language cases, so the second case meets the demo wherever it
// has got to.
class TestPageScreenshots : public QObject
{
    Q_OBJECT

    std::shared_ptr<SimHidBackend> m_pBackend;

    // Every tab of the current device, pictured with the whole window.
    void ShootTabs(FramegateUtility& window, const QString& strLanguage, const QString& strPrefix)
    {
        QTabWidget* pTabs = window.GetPropertyPage()->GetTabWidget();
        QVERIFY(pTabs->count() >= 4);
        for (int i = 0; i < pTabs->count(); ++i)
        {
            pTabs->setCurrentIndex(i);
            (void)WaitForPageReads(*window.GetPropertyPage());
            // The page's reads have been waited for; this extra time lets the window lay out and
            // paint what they brought.
            QTest::qWait(150);
            SaveWindowShot(window,
                           QStringLiteral("%1/%2_%3_%4.png")
                               .arg(ShotFolder(QStringLiteral("pages"), strLanguage), strPrefix,
                                    QString::number(i),
                                    QString::fromLatin1(pTabs->widget(i)->metaObject()->className())));
        }
        pTabs->setCurrentIndex(0);
    }

    void ShootLanguage(const QString& strLanguage)
    {
        FramegateUtility window;
        ShownMainWindow shown(window);
        shown.WaitForDevice();
        // A failed check inside a helper returns from that helper alone, so the test's state is
        // asked here before a device entry is used.
        if (QTest::currentTestFailed())
            return;
        for (int nDevice = 0; nDevice < 2; ++nDevice)
        {
            ChooseDevice(window, nDevice);
            const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
            QVERIFY(pEntry);
            const QString strSerial = QString::fromStdString(pEntry->channelInfo.strSerialNumber);
            // The serial number names the picture files, so the window must already show the
            // chosen device, or its pictures would carry the wrong name.
            QCOMPARE(window.GetPropertyPage()->GetInfoPage()->SerialText(), strSerial);
            ShootTabs(window, strLanguage, strSerial);
            // The demo changes the signal every few seconds; the pages follow its notices.
            const QString strBefore =
                window.GetPropertyPage()->GetInfoPage()->ValueText(WTabPageInfo::ROW_VIDEO) +
                window.GetPropertyPage()->GetInfoPage()->ValueText(WTabPageInfo::ROW_AUDIO);
            QTRY_VERIFY_WITH_TIMEOUT(
                window.GetPropertyPage()->GetInfoPage()->ValueText(WTabPageInfo::ROW_VIDEO) +
                        window.GetPropertyPage()->GetInfoPage()->ValueText(WTabPageInfo::ROW_AUDIO) !=
                    strBefore,
                15000);
            // The suffix keeps the second set from overwriting the first.
            ShootTabs(window, strLanguage, strSerial + QStringLiteral("_later"));
        }
    }

private slots:
    void initTestCase()
    {
        m_pBackend = SimHidBackend::FromSimulateValue("H4,S2");
        QVERIFY(m_pBackend);
        for (const auto& pDevice : m_pBackend->Devices())
            pDevice->SetDemoScript(true);
        PlatformServices services;
        services.pHidBackend = m_pBackend;
        // The backend is handed over before Init(), so that the presenter starts with the
        // simulated devices.
        g_presenter.SetPlatform(services);
        QVERIFY(g_presenter.Init());
        InitTranslatedNames();
        ApplyProgramLook();
    }

    void cleanupTestCase() { g_presenter.StopEnumDeviceThread(); }

    void english() { ShootLanguage(QStringLiteral("en")); }

    void chinese()
    {
        InChinese([this] { ShootLanguage(QStringLiteral("zh")); });
    }
};

int main(int argc, char** argv)
{
    return xvfbdisplay::RunTestOnXvfb<TestPageScreenshots>(argc, argv);
}

#include "test_page_screenshots.moc"
