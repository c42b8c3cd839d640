// Switching to a device reloads every page. This measures the first showing of each tab
// (its page is made then), and one full reload of the seven pages on a simulated device
// without device latency: the host time, and the number of exchanges it makes, naming
// each report read more than once, also for each first showing. On real hardware every exchange is a USB
// control transfer of about a millisecond, so the count is what a user feels. Last, it opens the
// custom-timing dialog (made, shown and drawn) a number of times. The program's look (its
// style sheet with the looks many widgets share, and its font) is set as the start-up sets it.
//
//     bench_pages [reloads] [dialog openings]    (defaults 50 and 20; times printed are medians)

#include "core/const_value.h"
#include "core/cktautolock.h"
#include "core/framegatepresenter.h"
#include "core/platformservices.h"
#include "editors/qcustomtimingdialog.h"
#include "pages/allpropertypage.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_identity.h"
#include "sim/simhidbackend.h"
#include "widgets/sharedlook.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QTabWidget>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int nReloads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int nOpenings = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    {
        QFile sheet(QStringLiteral(":/framegateutility.qss"));
        if (!sheet.open(QIODevice::ReadOnly))
        {
            std::fprintf(stderr, "bench_pages: the program's style sheet is not in the resources\n");
            return 1;
        }
        app.setStyleSheet(sharedlook::ApplicationStyleSheet(QString::fromUtf8(sheet.readAll())));
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(14);
        app.setFont(font);
    }

    auto pBackend = std::make_shared<SimHidBackend>();
    auto pDevice = pBackend->AddDevice("H4", "SN-BENCH");
    // Every optional page: HDMI, Timing and Volume.
    FeatureBits features;
    features.u32Features = KTCAP_FEATURE_HDMI | KTCAP_FEATURE_TIMING | KTCAP_FEATURE_AUDIO;
    std::vector<uint8_t> payload(FeatureBits::LENGTH);
    features.Encode(payload.data(), payload.size());
    pDevice->SetReplyOverride(KTCAP_HID_FEATURES, payload);

    InitTranslatedNames();
    PlatformServices services;
    services.pHidBackend = pBackend;
    services.deviceListInterval = std::chrono::hours(1);
    services.notifyInterval = std::chrono::hours(1);
    g_presenter.SetPlatform(services);
    if (!g_presenter.Init())
    {
        std::fprintf(stderr, "bench_pages: the simulated device was not found\n");
        return 1;
    }
    while (g_presenter.GetDeviceListPassCount() < 1)
        QThread::msleep(5);
    QCoreApplication::processEvents();
    {
        CKTAutoLock lock(g_presenter.GetLock());
        g_presenter.SetCurrentDevice(0, false);
    }

    AllPropertyPage pages;
    // The pages ask the device's request thread and are filled when its answers come:
    // what is measured runs until they are filled.
    const auto waitFilled = [&pages]()
    {
        while (pages.IsReading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    waitFilled();
    // A page besides Info is made when its tab is first shown: the wait for that,
    // per tab, and then every page is there for the reloads.
    // Its exchanges count too: on a device each is a transfer the user waits for.
    struct FirstShowing
    {
        QString strTab;
        double dMs;
        size_t nExchanges;
        std::map<int, int> reads;
    };
    std::vector<FirstShowing> firstShown;
    QTabWidget* pTabs = pages.GetTabWidget();
    for (int i = 1; i < pTabs->count(); ++i)
    {
        pDevice->ClearTranscript();
        const auto start = std::chrono::steady_clock::now();
        pTabs->setCurrentIndex(i);
        waitFilled();
        const auto end = std::chrono::steady_clock::now();
        FirstShowing showing{
            pTabs->tabText(i), std::chrono::duration<double, std::milli>(end - start).count(), 0, {}};
        const auto transcript = pDevice->Transcript();
        showing.nExchanges = transcript.size();
        for (const auto& frame : transcript)
            if (frame.direction == SimFrameDirection::Get)
                ++showing.reads[frame.id];
        firstShown.push_back(std::move(showing));
    }
    pages.ReloadAllTabPages(true); // warm-up
    waitFilled();
    std::vector<double> times;
    size_t nExchanges = 0;
    std::map<int, int> reads;
    for (int i = 0; i < nReloads; ++i)
    {
        pDevice->ClearTranscript();
        const auto start = std::chrono::steady_clock::now();
        pages.ReloadAllTabPages(true);
        waitFilled();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        if (i == 0)
        {
            const auto transcript = pDevice->Transcript();
            nExchanges = transcript.size();
            for (const auto& frame : transcript)
                if (frame.direction == SimFrameDirection::Get)
                    ++reads[frame.id];
        }
    }
    std::sort(times.begin(), times.end());

    // The report: one request, each report of the device read once.
    pDevice->ClearTranscript();
    bool bReportRead = false;
    pages.RequestReport([&bReportRead](bool bRead, const QString&) { bReportRead = bRead; });
    waitFilled();
    std::map<int, int> reportReads;
    size_t nReportExchanges = 0;
    for (const auto& frame : pDevice->Transcript())
    {
        ++nReportExchanges;
        if (frame.direction == SimFrameDirection::Get)
            ++reportReads[frame.id];
    }

    // The dialog reads its device when it is made; the first opening also draws its
    // controls for the first time.
    std::vector<double> openings;
    for (int i = 0; i < nOpenings; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        {
            QCustomTimingDialog dialog(nullptr);
            dialog.show();
            QCoreApplication::processEvents();
            dialog.grab();
        }
        const auto end = std::chrono::steady_clock::now();
        openings.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    const double dFirstOpening = openings.front();
    std::sort(openings.begin(), openings.end());
    std::printf("bench_pages: one full reload of %d pages (simulated H4, no device latency)\n",
                pages.GetTabWidget()->count());
    std::printf("  host time: median %.3f ms, fastest %.3f ms, slowest %.3f ms over %d reloads\n",
                times[times.size() / 2], times.front(), times.back(), nReloads);
    std::printf("  exchanges: %zu (about %zu ms on a device at 1 ms a transfer)\n", nExchanges, nExchanges);
    std::printf("  the report: %zu exchanges for %zu distinct reports%s\n", nReportExchanges,
                reportReads.size(), bReportRead ? "" : " (not read)");
    std::printf("  first showing of a tab (the page is made and loaded):");
    for (const auto& tab : firstShown)
        std::printf(" %s %.1f ms;", qPrintable(tab.strTab), tab.dMs);
    std::printf("\n");
    std::printf("  exchanges in the first showing of a tab:");
    for (const auto& tab : firstShown)
        std::printf(" %s %zu;", qPrintable(tab.strTab), tab.nExchanges);
    std::printf("\n");
    for (const auto& tab : firstShown)
        for (const auto& entry : tab.reads)
            if (entry.second > 1)
                std::printf("    %s: report %3d read %d times\n", qPrintable(tab.strTab), entry.first,
                            entry.second);
    std::printf("  custom-timing dialog opening: first %.1f ms, median %.1f ms, slowest %.1f ms over %d\n",
                dFirstOpening, openings[openings.size() / 2], openings.back(), nOpenings);
    std::printf("  reports read more than once:\n");
    for (const auto& entry : reads)
        if (entry.second > 1)
            std::printf("    report %3d: %d reads\n", entry.first, entry.second);
    g_presenter.StopEnumDeviceThread();
    return 0;
}
