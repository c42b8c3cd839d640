// Every page of every simulated product (the presets of FRAMEGATE_SIMULATE=1) in the
// main window on a real X server (Xvfb), in English and in
// Chinese, into <build>/screenshots/settings_pages/{en,zh}/; the Advanced page of a
// third-generation product also with its custom name and custom picture controls shown,
// and its Input page scrolled to the last input-specific row.

#include "core/const_value.h"
#include "core/framegatepresenter.h"
#include "pages/allpropertypage.h"
#include "pages/wtabpageadvanced.h"
#include "pages/wtabpageinput.h"
#include "pages/wtabpagetiming.h"
#include "protocol/kt_report_options.h"
#include "shell/framegateutility.h"
#include "shell/titlebar.h"
#include "sim/simhidbackend.h"
#include "tests/support/pagereads.h"
#include "tests/support/xvfbdisplay.h"
#include "tests/support/screenshotloop.h"
#include "widgets/focusstate.h"
#include "widgets/mainwindowpointer.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/qwrapperstack.h"
#include "widgets/qwrappertablewidget.h"
#include "widgets/wcombobox.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace screenshotloop;

namespace
{
QString ShotFolder(const QString& strLanguage)
{
    return screenshotloop::ShotFolder(QStringLiteral("settings_pages"), strLanguage);
}

// Video input source codes of the simulated products.
constexpr uint32_t kInputHdmi = 1u << 8;
constexpr uint32_t kInputVga = 2u << 8;

} // namespace

class TestSettingsPageScreenshots : public QObject
{
    Q_OBJECT

    std::shared_ptr<SimHidBackend> m_pBackend;

    void Shoot(FramegateUtility& window, const QString& strFile)
    {
        QTest::qWait(100);
        SaveWindowShot(window, strFile);
    }

    // Every page of the current device; returns how many it showed.
    int ShootPages(FramegateUtility& window, const QString& strLanguage, const QString& strModel)
    {
        QTabWidget* pTabs = window.GetPropertyPage()->GetTabWidget();
        int nShot = 0;
        for (int i = 0; i < pTabs->count(); ++i)
        {
            // A page is made when its tab is first shown.
            pTabs->setCurrentIndex(i);
            (void)WaitForPageReads(*window.GetPropertyPage());
            QWidget* pPage = pTabs->widget(i);
            Shoot(window, QStringLiteral("%1/%2_%3.png")
                              .arg(ShotFolder(strLanguage), strModel,
                                   QString::fromLatin1(pPage->metaObject()->className())));
            ++nShot;
        }
        pTabs->setCurrentIndex(0);
        return nShot;
    }

    void ShootLanguage(const QString& strLanguage)
    {
        FramegateUtility window;
        ShownMainWindow shown(window);
        shown.WaitForDevice();
        if (QTest::currentTestFailed())
            return;
        const auto devices = m_pBackend->Devices();
        for (size_t n = 0; n < devices.size(); ++n)
        {
            ChooseDevice(window, static_cast<int>(n));
            const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
            QVERIFY(pEntry);
            const QString strModel = QString::fromStdString(devices[n]->Model().strName);
            QVERIFY(QString::fromStdString(pEntry->channelInfo.strSerialNumber) ==
                    QString::fromStdString(devices[n]->Serial()));
            // Every product has the Info, Video and Advanced pages at least.
            QVERIFY(ShootPages(window, strLanguage, strModel) >= 3);
        }
        // The Timing page with an analog input, and a third-generation product with a
        // custom name and the custom picture.
        for (size_t n = 0; n < devices.size(); ++n)
        {
            if (devices[n]->Model().strName == "D2")
            {
                devices[n]->SetVideoInputSource(kInputVga);
                window.GetTitleBar()->OnSelectMenuItem(
                    window.GetTitleBar()->GetDeviceMenu()->actions().value(static_cast<int>(n)));
                (void)WaitForPageReads(*window.GetPropertyPage());
                QCoreApplication::processEvents();
                WTabPageTiming* pTiming = window.GetPropertyPage()->GetTimingPage();
                QVERIFY(pTiming);
                pTiming->ReloadPage(0, false);
                window.GetPropertyPage()->GetTabWidget()->setCurrentWidget(pTiming);
                (void)WaitForPageReads(*window.GetPropertyPage());
                QVERIFY(pTiming->GetTimingStack()->isEnabled());
                Shoot(window, QStringLiteral("%1/D2_WTabPageTiming_vga.png").arg(ShotFolder(strLanguage)));
                devices[n]->SetVideoInputSource(kInputHdmi);
                continue;
            }
            if (devices[n]->Model().strName != "H4")
                continue;
            window.GetTitleBar()->OnSelectMenuItem(
                window.GetTitleBar()->GetDeviceMenu()->actions().value(static_cast<int>(n)));
            (void)WaitForPageReads(*window.GetPropertyPage());
            QCoreApplication::processEvents();
            WTabPageAdvanced* pAdvanced = window.GetPropertyPage()->GetAdvancedPage();
            QVERIFY(pAdvanced);
            QTabWidget* pTabs = window.GetPropertyPage()->GetTabWidget();
            pTabs->setCurrentWidget(pAdvanced);
            (void)WaitForPageReads(*window.GetPropertyPage());
            pAdvanced->GetDeviceNameCombo()->setCurrentIndex(2);
            pAdvanced->GetCustomNameEdit()->setText(QStringLiteral("Studio_A"));
            pAdvanced->GetStatusImageCombo()->setCurrentIndex(3);
            // Browse shows once the device has taken the custom picture mode.
            QVERIFY(WaitForWrites());
            QVERIFY(!pAdvanced->GetBrowseButton()->isHidden());
            Shoot(window, QStringLiteral("%1/H4_WTabPageAdvanced_custom.png").arg(ShotFolder(strLanguage)));
            pAdvanced->GetDeviceNameCombo()->setCurrentIndex(0);
            pAdvanced->GetStatusImageCombo()->setCurrentIndex(0);
            QVERIFY(WaitForWrites());
            // The Input page's input-specific rows, scrolled to the last one.
            WTabPageInput* pInput = window.GetPropertyPage()->GetInputPage();
            pTabs->setCurrentWidget(pInput);
            (void)WaitForPageReads(*window.GetPropertyPage());
            QTest::mouseClick(pInput->GetStack()->GetTabButton(2), Qt::LeftButton);
            QTableWidget* pTable = pInput->GetSpecificTable()->GetTable();
            QVERIFY(pTable->rowCount() > 9);
            pTable->setCurrentCell(pTable->rowCount() - 1, 1);
            Shoot(window,
                  QStringLiteral("%1/H4_WTabPageInput_specific_end.png").arg(ShotFolder(strLanguage)));
            pTabs->setCurrentIndex(0);
        }
    }

private slots:
    void initTestCase()
    {
        m_pBackend = SimHidBackend::FromSimulateValue("1");
        QVERIFY(m_pBackend);
        PlatformServices services;
        services.pHidBackend = m_pBackend;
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
    return xvfbdisplay::RunTestOnXvfb<TestSettingsPageScreenshots>(argc, argv);
}

#include "test_settings_page_screenshots.moc"
