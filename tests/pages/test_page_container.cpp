// The page container on the offscreen platform against simulated devices: which tabs a
// device gets, the report body and its side bar, the empty state, Ctrl+Tab, the rule
// that loading pages never writes to the device, and pages made only when first needed.

#include "core/framegatepresenter.h"
#include "pages/allpropertypage.h"
#include "pages/wtabbar.h"
#include "pages/wtabpagehdmi.h"
#include "pages/wtabpageinput.h"
#include "pages/wtabpagevideo.h"
#include "pages/wtabpagevolume.h"
#include "tests/support/pagerig.h"
#include "tests/support/pagereads.h"
#include "protocol/kt_report_audio.h"
#include "protocol/kt_report_identity.h"
#include "protocol/kt_report_input.h"
#include "widgets/wpagebase.h"

#include <QImage>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include <map>

// Counts the times a widget, or any it holds, is shown.
class ShowCounter : public QObject
{
public:
    explicit ShowCounter(QWidget* pRoot) : m_pRoot(pRoot) { qApp->installEventFilter(this); }
    ~ShowCounter() override { qApp->removeEventFilter(this); }
    int Count() const { return m_nShows; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        auto* pWidget = qobject_cast<QWidget*>(pWatched);
        if (pEvent->type() == QEvent::Show && pWidget &&
            (pWidget == m_pRoot || m_pRoot->isAncestorOf(pWidget)))
            ++m_nShows;
        return false;
    }

private:
    QWidget* m_pRoot;
    int m_nShows = 0;
};

class TestPageContainer : public QObject
{
    Q_OBJECT

    PageRig m_rig;
    std::shared_ptr<SimFramegateDevice> m_pH4;
    std::shared_ptr<SimFramegateDevice> m_pS2;
    std::shared_ptr<SimFramegateDevice> m_pM1;
    std::shared_ptr<SimFramegateDevice> m_pD2;
    std::unique_ptr<AllPropertyPage> m_pPages;

    QStringList TabTitles() const
    {
        QStringList titles;
        for (int i = 0; i < m_pPages->GetTabWidget()->count(); ++i)
            titles << m_pPages->GetTabWidget()->tabText(i);
        return titles;
    }

    void SetFeatures(SimFramegateDevice& device, uint32_t u32Features)
    {
        FeatureBits bits;
        bits.u32Features = u32Features;
        device.SetReplyOverride(KTCAP_HID_FEATURES, PayloadOf(bits));
    }

    static QStringList SectionTitles(const QString& strBody)
    {
        QStringList titles;
        const QRegularExpression re(QStringLiteral("<h2 id=\"([^\"]*)\">"));
        for (auto it = re.globalMatch(strBody); it.hasNext();)
            titles << it.next().captured(1);
        return titles;
    }

    static QStringList NavTitles(const QString& strBody)
    {
        QStringList titles;
        const QRegularExpression re(QStringLiteral("<li><a href=\"#([^\"]*)\"[^>]*>([^<]*)</a></li>"));
        for (auto it = re.globalMatch(strBody); it.hasNext();)
        {
            const auto match = it.next();
            if (match.captured(1) == match.captured(2))
                titles << match.captured(1);
        }
        return titles;
    }

    // What every tab shows, each tab shown in turn: its picture and its report section.
    struct Shown
    {
        QList<QImage> pictures;
        QStringList sections;
    };
    static Shown OpenEveryTab(AllPropertyPage& pages)
    {
        Shown shown;
        QTabWidget* pTabs = pages.GetTabWidget();
        for (int i = 0; i < pTabs->count(); ++i)
        {
            pTabs->setCurrentIndex(i);
            (void)WaitForPageReads(pages);
            QTest::qWait(10); // the page's layout settles before it is drawn
            QWidget* pWidget = pTabs->currentWidget();
            auto* pPage = dynamic_cast<WPageBase*>(pWidget);
            shown.pictures << pWidget->grab().toImage();
            shown.sections << (pPage ? pPage->GetReportHtml() : QStringLiteral("no page in tab %1").arg(i));
        }
        pTabs->setCurrentIndex(0);
        return shown;
    }

    SimFramegateDevice* DeviceAt(int n) const
    {
        return (n == 0 ? m_pH4 : n == 1 ? m_pS2 : n == 2 ? m_pM1 : m_pD2).get();
    }

private slots:
    void initTestCase()
    {
        m_pH4 = m_rig.Add("H4", "SN-H4");
        m_pS2 = m_rig.Add("S2", "SN-S2");
        m_pM1 = m_rig.Add("M1", "SN-M1");
        m_pD2 = m_rig.Add("D2", "SN-D2");
        QVERIFY(m_rig.Start());
        QCOMPARE(g_presenter.GetDeviceCount(), 4);
        m_pPages = std::make_unique<AllPropertyPage>();
        QVERIFY(WaitForPageReads(*m_pPages));
        m_pPages->show();
        m_pPages->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_pPages.get()));
    }

    void cleanupTestCase() { m_pPages.reset(); }

    void init()
    {
        for (auto* p : {m_pH4.get(), m_pS2.get(), m_pM1.get(), m_pD2.get()})
            p->ClearReplyOverride(KTCAP_HID_FEATURES);
    }

    void noDeviceShowsOnlyInfoDisabled()
    {
        m_rig.NoDevice();
        g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);
        m_pPages->ReloadAllTabPages(true);
        QVERIFY(WaitForPageReads(*m_pPages));
        QCOMPARE(TabTitles(), QStringList{QStringLiteral("Info")});
        QVERIFY(!m_pPages->GetTabWidget()->isEnabled());
        QVERIFY(!g_presenter.HasUnsavedChanges());
        QCOMPARE(m_pPages->ExportHtml(), QString());
    }

    // The start without a device reloads the pages once the device list is known: the
    // Info page, the only tab already, stays in place. Taken out and put back, the whole
    // page would be shown, laid out and painted again.
    void aNoDeviceReloadLeavesTheInfoTabInPlace()
    {
        m_rig.NoDevice();
        m_pPages->ReloadAllTabPages(true);
        QVERIFY(WaitForPageReads(*m_pPages));
        QWidget* pInfo = m_pPages->GetTabWidget()->widget(0);
        QVERIFY(pInfo && pInfo->isVisible());
        ShowCounter shows(pInfo);
        m_pPages->ReloadAllTabPages(true);
        QVERIFY(WaitForPageReads(*m_pPages));
        QCoreApplication::processEvents();
        QCOMPARE(TabTitles(), QStringList{QStringLiteral("Info")});
        QCOMPARE(m_pPages->GetTabWidget()->widget(0), pInfo);
        QVERIFY(pInfo->isVisible());
        QVERIFY(!m_pPages->GetTabWidget()->isEnabled());
        QCOMPARE(shows.Count(), 0);
    }

    void tabsFollowTheFeatureBits_data()
    {
        QTest::addColumn<uint32_t>("features");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("all") << 0x7u
                             << QStringList{"Info", "Video", "Volume", "Input", "HDMI", "Timing", "Advanced"};
        QTest::newRow("none") << 0u << QStringList{"Info", "Video", "Input", "Advanced"};
        QTest::newRow("timing only") << 0x2u << QStringList{"Info", "Video", "Input", "Timing", "Advanced"};
        QTest::newRow("audio and hdmi")
            << 0x5u << QStringList{"Info", "Video", "Volume", "Input", "HDMI", "Advanced"};
        QTest::newRow("unused bits") << 0xFFFFFFF8u << QStringList{"Info", "Video", "Input", "Advanced"};
    }

    void tabsFollowTheFeatureBits()
    {
        QFETCH(uint32_t, features);
        QFETCH(QStringList, titles);
        SetFeatures(*m_pH4, features);
        m_rig.MakeCurrent(0);
        m_pPages->GetTabWidget()->setCurrentIndex(m_pPages->GetTabWidget()->count() - 1);
        m_pPages->ReloadAllTabPages(true);
        QVERIFY(WaitForPageReads(*m_pPages));
        QCOMPARE(TabTitles(), titles);
        QCOMPARE(m_pPages->GetTabWidget()->currentIndex(), 0);
        QVERIFY(m_pPages->GetTabWidget()->isEnabled());
        // The report has a section of each of these pages that writes one, in tab order,
        // each linked once from the side bar; only the first link carries the focus class.
        const QString strBody = m_pPages->ExportHtml();
        const QStringList sections = SectionTitles(strBody);
        QCOMPARE(NavTitles(strBody), sections);
        QStringList shown = titles;
        for (const QString& strTitle : titles)
            if (!sections.contains(strTitle))
                shown.removeOne(strTitle);
        QCOMPARE(sections, shown);
        for (const char* pszTitle : {"Info", "Video", "Input"})
            QVERIFY(sections.contains(QString::fromLatin1(pszTitle)));
        QCOMPARE(sections.contains(QStringLiteral("Volume")), titles.contains(QStringLiteral("Volume")));
        QCOMPARE(strBody.count(QStringLiteral("class=\"focus\"")), 1);
        QVERIFY(strBody.contains(QStringLiteral("<li><a href=\"#Info\" class=\"focus\">Info</a></li>")));
        QVERIFY(strBody.endsWith(QStringLiteral("<p>Top</p>\r\n</a>\r\n</li>\r\n</ul>\r\n</div>\r\n")));
    }

    void failedFeatureReadShowsTheFourPages()
    {
        m_rig.MakeCurrent(0);
        m_pH4->FailNext(KTCAP_HID_FEATURES, 1, HidError::GeneralFailure);
        m_pPages->ReloadAllTabPages(true);
        QVERIFY(WaitForPageReads(*m_pPages));
        QCOMPARE(TabTitles(), (QStringList{"Info", "Video", "Input", "Advanced"}));
    }

    void ctrlTabOnTheLastTabWrapsToTheFirst()
    {
        m_rig.MakeCurrent(0);
        m_pPages->ReloadAllTabPages(true);
        QVERIFY(WaitForPageReads(*m_pPages));
        QTabWidget* pTabs = m_pPages->GetTabWidget();
        pTabs->setCurrentIndex(pTabs->count() - 1);
        QVERIFY(WaitForPageReads(*m_pPages));
        pTabs->tabBar()->setFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pTabs->tabBar()));
        QTest::keyClick(pTabs, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pTabs->currentIndex(), 0);
        QTest::keyClick(pTabs, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pTabs->currentIndex(), 1);
        // Ctrl+Shift+Tab is the main window's; the tab widget leaves the tab alone.
        QTest::keyClick(pTabs, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(pTabs->currentIndex(), 1);
    }

    void reloadWithoutDefaultsClearsTheUnsavedState()
    {
        m_rig.MakeCurrent(1);
        m_pPages->ReloadAllTabPages(true);
        QVERIFY(WaitForPageReads(*m_pPages));
        g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);
        m_pPages->ReloadPropertyPage(true);
        QVERIFY(WaitForPageReads(*m_pPages));
        QVERIFY(g_presenter.HasUnsavedChanges()); // left to the caller after a reset
        m_pPages->ReloadPropertyPage(false);
        QVERIFY(WaitForPageReads(*m_pPages));
        QVERIFY(!g_presenter.HasUnsavedChanges());
    }

    // Loading pages only reads: a rebuild, a reload and the report write nothing,
    // whatever the device has on (auto scan, a scan under way) and also when its reads fail.
    void loadingNeverWritesToTheDevice_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("scanning");
        QTest::addColumn<int>("failedExchanges");
        QTest::newRow("H4") << 0 << false << 0;
        QTest::newRow("S2") << 1 << false << 0;
        QTest::newRow("M1 all pages") << 2 << false << 0;
        QTest::newRow("H4 scanning") << 0 << true << 0;
        QTest::newRow("S2 failing reads") << 1 << false << 40;
        QTest::newRow("M1 failing reads") << 2 << true << 200;
    }

    void loadingNeverWritesToTheDevice()
    {
        QFETCH(int, device);
        QFETCH(bool, scanning);
        QFETCH(int, failedExchanges);
        SimFramegateDevice* pDevice = (device == 0 ? m_pH4 : device == 1 ? m_pS2 : m_pM1).get();
        InputSourceScan scan;
        scan.u8Scan = scanning ? 1 : 0;
        AvInputSourceLink link;
        link.u8Link = scanning ? 1 : 0;
        pDevice->SetSetting(SimSettingsCopy::Current, KTCAP_HID_INPUT_SOURCE_SCAN, PayloadOf(scan));
        pDevice->SetSetting(SimSettingsCopy::Current, KTCAP_HID_AV_INPUT_SOURCE_LINK, PayloadOf(link));
        pDevice->SetScanning(scanning);
        m_rig.MakeCurrent(device);
        pDevice->ClearTranscript();
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        if (failedExchanges)
            pDevice->FailNextExchanges(static_cast<uint32_t>(failedExchanges), HidError::GeneralFailure);
        m_pPages->ReloadAllTabPages(true);
        QVERIFY(WaitForPageReads(*m_pPages));
        m_pPages->ReloadPropertyPage(false);
        QVERIFY(WaitForPageReads(*m_pPages));
        m_pPages->ReloadPropertyPage(true);
        QVERIFY(WaitForPageReads(*m_pPages));
        m_pPages->GetInputPage()->ReloadPage(0, false);
        (void)m_pPages->ExportHtml();
        // Following the device's notices only reads as well.
        PageRig::Notify(KTCAP_NOTIFY_ALL);
        pDevice->FailNextExchanges(0, HidError::GeneralFailure);
        QCOMPARE(WriteIds(*pDevice), QList<int>());
        QVERIFY(!g_presenter.HasUnsavedChanges());
        QVERIFY(!pDevice->Transcript().empty());
        pDevice->SetScanning(false);
    }

    // A device switch reloads every page: each report the pages show is read from the
    // device once in that reload, however many pages show it.
    void oneReloadReadsEachReportOnce_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<uint32_t>("features"); // 0: the device's own
        QTest::addColumn<int>("maxExchanges");
        QTest::newRow("H4 every page")
            << 0 << uint32_t(KTCAP_FEATURE_HDMI | KTCAP_FEATURE_TIMING | KTCAP_FEATURE_AUDIO) << 60;
        QTest::newRow("H4") << 0 << uint32_t(0) << 60;
        QTest::newRow("S2") << 1 << uint32_t(0) << 60;
        QTest::newRow("D2 analog") << 3 << uint32_t(0) << 60;
    }

    void oneReloadReadsEachReportOnce()
    {
        QFETCH(int, device);
        QFETCH(uint32_t, features);
        QFETCH(int, maxExchanges);
        SimFramegateDevice* pDevice = (device == 0 ? m_pH4 : device == 1 ? m_pS2 : m_pD2).get();
        if (features)
            SetFeatures(*pDevice, features);
        m_rig.MakeCurrent(device);
        m_pPages->ReloadAllTabPages(true);
        QVERIFY(WaitForPageReads(*m_pPages));
        pDevice->ClearTranscript();
        m_pPages->ReloadAllTabPages(true);
        QVERIFY(WaitForPageReads(*m_pPages));
        std::map<int, int> reads;
        const auto transcript = pDevice->Transcript();
        for (const auto& frame : transcript)
            if (frame.direction == SimFrameDirection::Get)
                ++reads[frame.id];
        QStringList repeated;
        for (const auto& entry : reads)
            if (entry.second > 1)
                repeated << QStringLiteral("%1 (%2 reads)").arg(entry.first).arg(entry.second);
        QCOMPARE(repeated, QStringList());
        QCOMPARE(WriteIds(*pDevice), QList<int>());
        QVERIFY(reads.size() > 10);
        QVERIFY2(static_cast<int>(transcript.size()) <= maxExchanges,
                 qPrintable(QStringLiteral("%1 exchanges").arg(transcript.size())));
    }

    // A page reads what it shows when it is made and again when it is loaded; on a
    // device each read is a transfer the user waits for, so a report the page only
    // shows is read once in the first showing of its tab.
    void firstShowingReadsWhatItShowsOnce_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QList<int>>("reports");
        QTest::newRow("Video") << QStringLiteral("Video") << QList<int>{3, 17, 19, 20, 21, 22, 23};
        QTest::newRow("Volume") << QStringLiteral("Volume")
                                << QList<int>{4, 27, 176, 177, 178, 179, 180, 181, 182, 183, 255};
        QTest::newRow("Input") << QStringLiteral("Input") << QList<int>{9, 10, 14, 15, 16, 17, 18};
        QTest::newRow("HDMI") << QStringLiteral("HDMI")
                              << QList<int>{1, 3, 17, 155, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169};
        QTest::newRow("Timing") << QStringLiteral("Timing") << QList<int>{16, 144, 145, 146};
        // The frame rates and image sizes are read when their inner tab is first shown.
        QTest::newRow("Advanced") << QStringLiteral("Advanced") << QList<int>{3, 24, 27};
    }

    void firstShowingReadsWhatItShowsOnce()
    {
        QFETCH(QString, tab);
        QFETCH(QList<int>, reports);
        SetFeatures(*m_pH4, KTCAP_FEATURE_HDMI | KTCAP_FEATURE_TIMING | KTCAP_FEATURE_AUDIO);
        m_rig.MakeCurrent(0);
        AllPropertyPage pages;
        QVERIFY(WaitForPageReads(pages));
        QTabWidget* pTabs = pages.GetTabWidget();
        int nTab = -1;
        for (int i = 0; i < pTabs->count(); ++i)
            if (pTabs->tabText(i) == tab)
                nTab = i;
        QVERIFY(nTab > 0);
        m_pH4->ClearTranscript();
        pTabs->setCurrentIndex(nTab);
        QVERIFY(WaitForPageReads(pages));
        std::map<int, int> reads;
        for (const auto& frame : m_pH4->Transcript())
            if (frame.direction == SimFrameDirection::Get)
                ++reads[frame.id];
        QStringList wrong;
        for (int nId : reports)
            if (reads[nId] != 1)
                wrong << QStringLiteral("%1 (%2 reads)").arg(nId).arg(reads[nId]);
        QCOMPARE(wrong, QStringList());
        QCOMPARE(WriteIds(*m_pH4), QList<int>());
    }

    // What a reload kept is gone with it: the next reload shows what the device
    // answers then.
    void theNextReloadReadsTheDeviceAgain()
    {
        m_rig.MakeCurrent(0);
        m_pPages->ReloadAllTabPages(true);
        QVERIFY(WaitForPageReads(*m_pPages));
        m_pH4->ClearTranscript();
        m_pPages->ReloadAllTabPages(true);
        QVERIFY(WaitForPageReads(*m_pPages));
        std::map<int, int> first;
        for (const auto& frame : m_pH4->Transcript())
            if (frame.direction == SimFrameDirection::Get)
                ++first[frame.id];
        m_pH4->ClearTranscript();
        m_pPages->ReloadAllTabPages(true);
        QVERIFY(WaitForPageReads(*m_pPages));
        std::map<int, int> second;
        for (const auto& frame : m_pH4->Transcript())
            if (frame.direction == SimFrameDirection::Get)
                ++second[frame.id];
        QCOMPARE(second, first);
    }
    // A page is made when its tab is first shown: it then shows what a full reload
    // shows, reads without writing, and leaves nothing unsaved; and the report holds
    // every page of the device, opened or not, as it would be once opened.
    void pagesMadeOnFirstShowMatchAFullReload_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<uint32_t>("features"); // 0: the device's own
        QTest::newRow("H4 every page")
            << 0 << uint32_t(KTCAP_FEATURE_HDMI | KTCAP_FEATURE_TIMING | KTCAP_FEATURE_AUDIO);
        QTest::newRow("S2") << 1 << uint32_t(0);
        QTest::newRow("M1") << 2 << uint32_t(0);
        QTest::newRow("D2 analog") << 3 << uint32_t(0);
    }

    void pagesMadeOnFirstShowMatchAFullReload()
    {
        QFETCH(int, device);
        QFETCH(uint32_t, features);
        SimFramegateDevice* pDevice = DeviceAt(device);
        if (features)
            SetFeatures(*pDevice, features);
        m_rig.MakeCurrent(device);
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);

        AllPropertyPage unopened;
        QVERIFY(WaitForPageReads(unopened));
        const QString strReport = unopened.ExportHtml();
        QStringList titles;
        for (int i = 0; i < unopened.GetTabWidget()->count(); ++i)
            titles << unopened.GetTabWidget()->tabText(i);
        QCOMPARE(SectionTitles(strReport), titles);
        QCOMPARE(NavTitles(strReport), titles);

        AllPropertyPage pages;
        QVERIFY(WaitForPageReads(pages));
        pages.setFixedSize(592, 640); // as in the main window, whatever the pages made so far ask
        pages.show();
        pDevice->ClearTranscript();
        const Shown firstShown = OpenEveryTab(pages);
        QCOMPARE(WriteIds(*pDevice), QList<int>());
        QVERIFY(!g_presenter.HasUnsavedChanges());
        pages.ReloadPropertyPage(false);
        QVERIFY(WaitForPageReads(pages));
        const Shown reloaded = OpenEveryTab(pages);
        QCOMPARE(firstShown.sections, reloaded.sections);
        QCOMPARE(firstShown.pictures.size(), reloaded.pictures.size());
        // The Info page (tab 0) is made up front and refreshes itself on a timer.
        for (int i = 1; i < firstShown.pictures.size(); ++i)
            QVERIFY2(firstShown.pictures[i] == reloaded.pictures[i],
                     qPrintable(pages.GetTabWidget()->tabText(i)));
        QCOMPARE(pages.ExportHtml(), strReport);
    }

    // A device switch makes no page whose tab was not opened, whichever tab was current.
    void aDeviceSwitchMakesNoPageNotOpened_data()
    {
        QTest::addColumn<bool>("fromLastTab");
        QTest::newRow("from Info") << false;
        QTest::newRow("from the last tab") << true;
    }

    void aDeviceSwitchMakesNoPageNotOpened()
    {
        QFETCH(bool, fromLastTab);
        SetFeatures(*m_pH4, KTCAP_FEATURE_HDMI | KTCAP_FEATURE_TIMING | KTCAP_FEATURE_AUDIO);
        m_rig.MakeCurrent(0);
        AllPropertyPage pages;
        QVERIFY(WaitForPageReads(pages));
        QTabWidget* pTabs = pages.GetTabWidget();
        if (fromLastTab)
            pTabs->setCurrentIndex(pTabs->count() - 1);
        QVERIFY(WaitForPageReads(pages));
        const QString strOpened = fromLastTab ? pTabs->tabText(pTabs->count() - 1) : QString();
        for (int nDevice : {1, 0})
        {
            m_rig.MakeCurrent(nDevice);
            pages.ReloadAllTabPages(true);
            QVERIFY(WaitForPageReads(pages));
            QStringList made;
            for (int i = 1; i < pTabs->count(); ++i)
                if (dynamic_cast<WPageBase*>(pTabs->widget(i)))
                    made << pTabs->tabText(i);
            QCOMPARE(made, strOpened.isEmpty() ? QStringList() : QStringList{strOpened});
            QCOMPARE(pTabs->currentIndex(), 0);
        }
    }

    // The HDMI page opened before the Input page still follows the video input: it
    // is usable on an HDMI input only.
    void hdmiPageOpenedFirstFollowsTheVideoInput_data()
    {
        QTest::addColumn<uint32_t>("source");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("HDMI input") << (1u << 8) << true;
        QTest::newRow("VGA input") << (2u << 8) << false;
    }

    void hdmiPageOpenedFirstFollowsTheVideoInput()
    {
        QFETCH(uint32_t, source);
        QFETCH(bool, enabled);
        SetFeatures(*m_pD2, KTCAP_FEATURE_HDMI | KTCAP_FEATURE_TIMING);
        m_pD2->SetVideoInputSource(source);
        m_rig.MakeCurrent(3);
        AllPropertyPage pages;
        QVERIFY(WaitForPageReads(pages));
        QTabWidget* pTabs = pages.GetTabWidget();
        int nHdmi = -1;
        for (int i = 0; i < pTabs->count(); ++i)
            if (pTabs->tabText(i) == QStringLiteral("HDMI"))
                nHdmi = i;
        QVERIFY(nHdmi > 0);
        pTabs->setCurrentIndex(nHdmi);
        QVERIFY(WaitForPageReads(pages));
        auto* pHdmi = qobject_cast<WTabPageHdmi*>(pTabs->currentWidget());
        QVERIFY(pHdmi);
        QCOMPARE(pHdmi->isEnabled(), enabled);
        m_pD2->SetVideoInputSource(1u << 8);
    }

    // "Reset to Defaults" puts the default volumes into the device whether or not the
    // Volume tab was ever opened, and the same ones.
    void defaultVolumesReachTheDeviceWithoutTheTabOpened()
    {
        SetFeatures(*m_pH4, KTCAP_FEATURE_AUDIO);
        m_rig.MakeCurrent(0);
        // Every node muted at its lowest level, so that the defaults differ.
        std::vector<std::vector<uint8_t>> before;
        for (uint32_t n = 0; n < KTCAP_AUDIO_NODE_COUNT; ++n)
        {
            AudioVolumeRecord record;
            const auto payload = m_pH4->Setting(SimSettingsCopy::Current, KtcapHidAudioVolumeId(n));
            if (record.Decode(payload.data(), payload.size()) && record.u8ChannelCount)
            {
                for (uint8_t c = 0; c < record.u8ChannelCount; ++c)
                {
                    record.au8Mute[c] = 1;
                    record.as16Level[c] = record.s16MinLevel;
                }
                m_pH4->SetDeviceVolume(n, PayloadOf(record));
            }
            before.push_back(m_pH4->Setting(SimSettingsCopy::Current, KtcapHidAudioVolumeId(n)));
        }
        const auto volumes = [this]()
        {
            std::vector<std::vector<uint8_t>> now;
            for (uint32_t n = 0; n < KTCAP_AUDIO_NODE_COUNT; ++n)
                now.push_back(m_pH4->Setting(SimSettingsCopy::Current, KtcapHidAudioVolumeId(n)));
            return now;
        };

        std::vector<std::vector<uint8_t>> unopened;
        {
            AllPropertyPage pages;
            QVERIFY(WaitForPageReads(pages));
            QVERIFY(pages.HasVolumePage());
            pages.SetDefaultVolume();
            QVERIFY(WaitForWrites());
            unopened = volumes();
        }
        QVERIFY(unopened != before);
        for (uint32_t n = 0; n < KTCAP_AUDIO_NODE_COUNT; ++n)
            m_pH4->SetDeviceVolume(n, before[n]);
        {
            AllPropertyPage pages;
            QVERIFY(WaitForPageReads(pages));
            pages.GetTabWidget()->setCurrentWidget(pages.GetVolumePage());
            pages.SetDefaultVolume();
            QVERIFY(WaitForWrites());
            QVERIFY(volumes() == unopened);
        }
    }
};

QTEST_MAIN(TestPageContainer)
#include "test_page_container.moc"
