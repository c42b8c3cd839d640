// Switching to a device reloads every page. This measures, on a simulated device without
// device latency and with the pages shown as in the window: the first showing of each tab
// (its page is made then), a full reload of the seven pages and the report, each from the
// click until what the device holds is there (the page painted after its reads came back
// and filled it; the report file written), and the number of exchanges each makes, naming
// each report read more than once. On real hardware every exchange is a USB control transfer
// of about a millisecond, so the count is what a user feels. Last, it opens the custom-timing
// dialog (made, shown and drawn) a number of times. The program's look (its style sheet with
// the looks many widgets share, and its font) is set as the start-up sets it.
//
//     bench_pages [reloads] [dialog openings] [reports]
//         (defaults 50, 20 and 20; times printed are medians)

#include "core/const_value.h"
#include "core/cktautolock.h"
#include "core/framegatepresenter.h"
#include "core/platformservices.h"
#include "editors/qcustomtimingdialog.h"
#include "pages/allpropertypage.h"
#include "pages/cnoticerereads.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_identity.h"
#include "shell/creportfile.h"
#include "sim/simhidbackend.h"
#include "widgets/sharedlook.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Every wait for the window below ends by this bound (a busy machine), and its figure says so.
constexpr int kDeadlineMs = 20000;

double Ms(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The pages ask the device's request thread and are filled when its answers come (the
// re-reads after a device notice too): until then what they show is not the device's.
bool PagesReading(const AllPropertyPage& pages)
{
    return pages.IsReading() || !CNoticeRereads::Instance().IsIdle();
}

// Sees the tab the user looks at painted once the pages hold what the device answered:
// a paint while the reads are on their way (the greyed page) does not count.
class PaintWatch : public QObject
{
public:
    PaintWatch(const AllPropertyPage& pages) : m_pages(pages) {}

    void Arm()
    {
        m_bArmed = true;
        m_bPainted = false;
    }
    bool Painted() const { return m_bPainted; }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (m_bArmed && pEvent->type() == QEvent::Paint && pObject->isWidgetType() && !PagesReading(m_pages))
        {
            const QWidget* pShown = m_pages.GetTabWidget()->currentWidget();
            const auto* pWidget = static_cast<const QWidget*>(pObject);
            if (pShown && (pWidget == pShown || pShown->isAncestorOf(pWidget)))
            {
                m_bPainted = true;
                m_bArmed = false;
            }
        }
        return false;
    }

private:
    const AllPropertyPage& m_pages;
    bool m_bArmed = false;
    bool m_bPainted = false;
};

// Lets the window run until done() or the deadline; false at the deadline.
bool RunUntil(const std::function<bool()>& done)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(kDeadlineMs);
    while (!done())
    {
        if (!deadline.isActive())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

struct Exchanges
{
    size_t nFrames = 0;
    std::map<int, int> reads; // report id, how many times it was read
};

Exchanges Count(const std::vector<SimFrameRecord>& transcript)
{
    Exchanges exchanges;
    exchanges.nFrames = transcript.size();
    for (const auto& frame : transcript)
        if (frame.direction == SimFrameDirection::Get)
            ++exchanges.reads[frame.id];
    return exchanges;
}

struct Spread
{
    double dMedian = 0;
    double dFastest = 0;
    double dSlowest = 0;
};

Spread SpreadOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int nReloads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int nOpenings = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    const int nReports = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;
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
    QTemporaryDir folder;
    if (!folder.isValid())
    {
        std::fprintf(stderr, "bench_pages: no temporary folder for the report\n");
        return 1;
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

    // Shown, as in the window (its width, the height between the title and settings bars),
    // so that a measure ends when the user sees the device's values.
    AllPropertyPage pages;
    PaintWatch watch(pages);
    app.installEventFilter(&watch);
    pages.resize(592, 600);
    watch.Arm();
    pages.show();
    bool bAllPainted = RunUntil([&watch] { return watch.Painted(); });
    // From the click (act) until the page the user looks at is painted with what the
    // device answered.
    const auto clickToPainted = [&](const std::function<void()>& act)
    {
        watch.Arm();
        const auto start = Clock::now();
        act();
        bAllPainted = RunUntil([&watch] { return watch.Painted(); }) && bAllPainted;
        return Ms(start, Clock::now());
    };

    // A page besides Info is made when its tab is first shown: the wait for that,
    // per tab, and then every page is there for the reloads.
    // Its exchanges count too: on a device each is a transfer the user waits for.
    struct FirstShowing
    {
        QString strTab;
        double dMs;
        Exchanges exchanges;
    };
    std::vector<FirstShowing> firstShown;
    QTabWidget* pTabs = pages.GetTabWidget();
    for (int i = 1; i < pTabs->count(); ++i)
    {
        pDevice->ClearTranscript();
        const double dMs = clickToPainted([pTabs, i] { pTabs->setCurrentIndex(i); });
        firstShown.push_back({pTabs->tabText(i), dMs, Count(pDevice->Transcript())});
    }
    clickToPainted([&pages] { pages.ReloadAllTabPages(true); }); // warm-up
    std::vector<double> times;
    Exchanges reload;
    size_t nFewestExchanges = SIZE_MAX;
    size_t nMostExchanges = 0;
    for (int i = 0; i < nReloads; ++i)
    {
        pDevice->ClearTranscript();
        times.push_back(clickToPainted([&pages] { pages.ReloadAllTabPages(true); }));
        const Exchanges exchanges = Count(pDevice->Transcript());
        nFewestExchanges = std::min(nFewestExchanges, exchanges.nFrames);
        nMostExchanges = std::max(nMostExchanges, exchanges.nFrames);
        if (i == 0)
            reload = exchanges;
    }
    const Spread reloadTimes = SpreadOf(times);

    // The report, as the report button has it once its file is named: every report of the
    // device read, and the file written from the answers.
    const QString strReportPath = folder.filePath(QStringLiteral("report.htm"));
    std::vector<double> reportTimes;
    Exchanges report;
    bool bReportsWritten = true;
    for (int i = 0; i < nReports; ++i)
    {
        QFile::remove(strReportPath);
        pDevice->ClearTranscript();
        bool bDone = false;
        bool bWritten = false;
        const auto start = Clock::now();
        pages.RequestReport(
            [&](bool bRead, const QString& strBody)
            {
                bWritten = bRead && CReportFile::Write(strReportPath, strBody, QDateTime::currentDateTime());
                bDone = true;
            });
        bDone = RunUntil([&bDone] { return bDone; });
        reportTimes.push_back(Ms(start, Clock::now()));
        bReportsWritten = bReportsWritten && bDone && bWritten;
        if (i == 0)
            report = Count(pDevice->Transcript());
    }
    RunUntil([&pages] { return !PagesReading(pages); });
    const Spread reportSpread = SpreadOf(reportTimes);

    // The dialog reads its device when it is made; the first opening also draws its
    // controls for the first time.
    std::vector<double> openings;
    for (int i = 0; i < nOpenings; ++i)
    {
        const auto start = Clock::now();
        {
            QCustomTimingDialog dialog(nullptr);
            dialog.show();
            QCoreApplication::processEvents();
            dialog.grab();
        }
        openings.push_back(Ms(start, Clock::now()));
    }
    const double dFirstOpening = openings.front();
    const Spread openingSpread = SpreadOf(openings);
    std::printf("bench_pages: one full reload of %d pages (simulated H4, no device latency)\n",
                pages.GetTabWidget()->count());
    std::printf("  click to page painted: median %.3f ms, fastest %.3f ms, slowest %.3f ms over %d reloads\n",
                reloadTimes.dMedian, reloadTimes.dFastest, reloadTimes.dSlowest, nReloads);
    std::printf("  exchanges: %zu for %zu distinct reports (about %zu ms on a device at 1 ms a transfer)",
                reload.nFrames, reload.reads.size(), reload.nFrames);
    if (nFewestExchanges != nMostExchanges)
        std::printf("; %zu to %zu over the reloads", nFewestExchanges, nMostExchanges);
    std::printf("\n");
    std::printf("  the report: %zu exchanges for %zu distinct reports%s\n", report.nFrames,
                report.reads.size(), bReportsWritten ? "" : " (a file not written)");
    std::printf(
        "  click to report written: median %.3f ms, fastest %.3f ms, slowest %.3f ms over %d reports\n",
        reportSpread.dMedian, reportSpread.dFastest, reportSpread.dSlowest, nReports);
    std::printf("  first showing of a tab (the page is made, loaded and painted):");
    for (const auto& tab : firstShown)
        std::printf(" %s %.1f ms;", qPrintable(tab.strTab), tab.dMs);
    std::printf("\n");
    std::printf("  exchanges in the first showing of a tab:");
    for (const auto& tab : firstShown)
        std::printf(" %s %zu;", qPrintable(tab.strTab), tab.exchanges.nFrames);
    std::printf("\n");
    for (const auto& tab : firstShown)
        for (const auto& entry : tab.exchanges.reads)
            if (entry.second > 1)
                std::printf("    %s: report %3d read %d times\n", qPrintable(tab.strTab), entry.first,
                            entry.second);
    std::printf("  custom-timing dialog opening: first %.1f ms, median %.1f ms, slowest %.1f ms over %d\n",
                dFirstOpening, openingSpread.dMedian, openingSpread.dSlowest, nOpenings);
    const auto printIds = [](const char* pszWhat, const Exchanges& exchanges)
    {
        std::printf("  %s:", pszWhat);
        for (const auto& entry : exchanges.reads)
            std::printf(" %d", entry.first);
        std::printf("\n");
    };
    printIds("reports a reload reads", reload);
    printIds("reports the report reads", report);
    std::printf("  reports read more than once:\n");
    for (const auto& entry : reload.reads)
        if (entry.second > 1)
            std::printf("    report %3d: %d reads\n", entry.first, entry.second);
    for (const auto& entry : report.reads)
        if (entry.second > 1)
            std::printf("    the report: report %3d: %d reads\n", entry.first, entry.second);
    if (!bAllPainted)
        std::printf("  a page was not painted within %d s: its figure is the time bound\n",
                    kDeadlineMs / 1000);
    g_presenter.StopEnumDeviceThread();
    return 0;
}
