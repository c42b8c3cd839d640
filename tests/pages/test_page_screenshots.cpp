// The main window on a real X server (Xvfb) with simulated H4 and S2 devices whose demo
// script changes their signal: every page of each device pictured in English and in
// Chinese into <build>/screenshots/pages/{en,zh}/, and again after the demo moved on.

#include "core/cktautolock.h"
#include "core/const_value.h"
#include "core/framegatepresenter.h"
#include "pages/allpropertypage.h"
#include "pages/wtabpageinfo.h"
#include "shell/framegateutility.h"
#include "shell/titlebar.h"
#include "sim/simhidbackend.h"
#include "tests/shell/xvfbdisplay.h"
#include "widgets/focusstate.h"
#include "widgets/mainwindowpointer.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QMenu>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>

namespace
{
QString ShotFolder(const QString& strLanguage)
{
    const QString strDir =
        qEnvironmentVariable("FG_BINARY_DIR") + QStringLiteral("/screenshots/pages/") + strLanguage;
    QDir().mkpath(strDir);
    return strDir;
}

int Colours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return colours.size();
}
} // namespace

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
            QTest::qWait(150);
            const QImage image = window.grab().toImage();
            QVERIFY(Colours(image) > 8);
            const QString strName =
                QStringLiteral("%1/%2_%3_%4.png")
                    .arg(ShotFolder(strLanguage), strPrefix, QString::number(i),
                         QString::fromLatin1(pTabs->widget(i)->metaObject()->className()));
            QVERIFY(image.save(strName));
        }
        pTabs->setCurrentIndex(0);
    }

    void ShootLanguage(const QString& strLanguage)
    {
        FramegateUtility window;
        g_pMainWindow = &window;
        FocusState::SetMainWidget(&window);
        window.move(20, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(!window.GetTitleBar()->GetDeviceLabel()->text().isEmpty(), 10000);
        for (int nDevice = 0; nDevice < 2; ++nDevice)
        {
            // Chosen from the title bar's device menu, as a user does.
            QAction* pAction = window.GetTitleBar()->GetDeviceMenu()->actions().value(nDevice);
            QVERIFY(pAction);
            if (pAction != window.GetTitleBar()->GetSelectedAction())
                window.GetTitleBar()->OnSelectMenuItem(pAction);
            QCoreApplication::processEvents();
            const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
            QVERIFY(pEntry);
            const QString strSerial = QString::fromStdString(pEntry->channelInfo.strSerialNumber);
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
            ShootTabs(window, strLanguage, strSerial + QStringLiteral("_later"));
        }
        g_pMainWindow = nullptr;
        FocusState::SetMainWidget(nullptr);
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
        g_presenter.SetPlatform(services);
        QVERIFY(g_presenter.Init());
        InitTranslatedNames();
        // The program's own look: its style sheet and font, as the start-up applies them.
        QFile sheet(QStringLiteral(":/framegateutility.qss"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(14);
        QApplication::setFont(font);
    }

    void cleanupTestCase() { g_presenter.StopEnumDeviceThread(); }

    void english() { ShootLanguage(QStringLiteral("en")); }

    void chinese()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/Trans/trans_zh")));
        qApp->installTranslator(&translator);
        InitTranslatedNames();
        ShootLanguage(QStringLiteral("zh"));
        qApp->removeTranslator(&translator);
    }
};

int main(int argc, char** argv)
{
    return xvfbdisplay::RunTestOnXvfb<TestPageScreenshots>(argc, argv);
}

#include "test_page_screenshots.moc"
