// The worst wait of the window in each thing a user does, measured by a call posted to
// the window (WindowWatchdog), in two tables.
//
// The first: while the current device (an H3) answers at once, answers every exchange
// 2, 20, 50 or 200 ms late, or falls silent (every exchange takes 6 s and then fails, as
// a control transfer at the kernel's time-out): idle on the Info page, a page reload, a
// switch to the other device and back to this one, a check-box click, the report, Save
// to Device, Reset to Defaults; a call every 50 ms, the 1.5 s after the action measured.
// Goal: at most 100 ms in every column.
//
// The second, the reads a user waits for, with the current device (a D2: HDMI and
// Timing pages) answering every exchange 0, 2, 20, 50 or 200 ms late or silent: a page
// reload (every page made), the report, the HDMI tab's first showing (in a new window)
// and the opening of the custom-timing dialog (the EDID editor's button); a call every
// 5 ms. Each measure ends once the window shows what the device holds (the Video page's
// Flip box the device's value, the report file whole, the HDMI page's EDID, the dialog
// open with its timing), looked for in the widgets, or with a silent device once the
// window tells that the device does not answer. A figure followed by "!" missed its
// deadline (60 s). Goal: at most 100 ms in every row.
//
//     bench_window_wait [--quick] [rounds]
//         rounds: default 1; the worst of the rounds is printed.
//         --quick: the second table only, without its 200 ms column.

#include "core/cktautolock.h"
#include "core/const_value.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "editors/detailedtiming.h"
#include "editors/qcustomtimingdialog.h"
#include "editors/qedidinputwidget.h"
#include "pages/allpropertypage.h"
#include "pages/wtabpagehdmi.h"
#include "pages/wtabpageinfo.h"
#include "pages/wtabpagevideo.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_input.h"
#include "shell/cnotansweringnotice.h"
#include "shell/framegateutility.h"
#include "shell/settingsbar.h"
#include "shell/titlebar.h"
#include "sim/simhidbackend.h"
#include "tests/support/windowwatchdog.h"
#include "widgets/focusstate.h"
#include "widgets/mainwindowpointer.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrappermsgbox.h"
#include "widgets/wcheckbox.h"
#include "widgets/wpushbutton.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
const QString kRowMain = QStringLiteral("Framegate H3 (SN-H3)");
const QString kRowOther = QStringLiteral("Framegate H2 (SN-H2)");
const QString kRowReads = QStringLiteral("Framegate D2 (SN-D2)");

// A silent device's exchanges: longer than the kernel's time-out of a control transfer.
constexpr uint32_t kSilentMs = 6000;
// How long the second table waits for the window to show what the device holds.
constexpr int kDeadlineMs = 60000;
// The column of a silent device in the second table.
constexpr int kSilent = -1;

void Wait(int nMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < nMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool WaitFor(const std::function<bool()>& done, int nMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < nMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The worst wait of one measure, and whether the window showed what it waited for in time.
struct Figure
{
    qint64 nMs = 0;
    bool bMissed = false;
};

struct Bench
{
    std::shared_ptr<SimHidBackend> pBackend = std::make_shared<SimHidBackend>();
    std::shared_ptr<SimFramegateDevice> pMain = pBackend->AddDevice("H3", "SN-H3");
    std::shared_ptr<SimFramegateDevice> pOther = pBackend->AddDevice("H2", "SN-H2");
    std::shared_ptr<SimFramegateDevice> pReads = pBackend->AddDevice("D2", "SN-D2");
    std::unique_ptr<FramegateUtility> pWindow;
    QTemporaryDir dir;
    // Message boxes answered and custom-timing dialogs closed by the timers below.
    int nBoxesAnswered = 0;
    int nDialogsClosed = 0;

    void NewWindow()
    {
        if (pWindow)
        {
            g_pMainWindow = nullptr;
            FocusState::SetMainWidget(nullptr);
            pWindow.reset();
        }
        pWindow = std::make_unique<FramegateUtility>();
        g_pMainWindow = pWindow.get();
        FocusState::SetMainWidget(pWindow.get());
        pWindow->show();
        WaitFor([&] { return !pWindow->GetTitleBar()->GetDeviceLabel()->text().isEmpty(); }, 10000);
    }

    void Select(const QString& strRow)
    {
        for (QAction* pAction : pWindow->GetTitleBar()->GetDeviceMenu()->actions())
            if (pAction->text() == strRow && pAction != pWindow->GetTitleBar()->GetSelectedAction())
                pWindow->GetTitleBar()->OnSelectMenuItem(pAction);
    }

    std::shared_ptr<FramegateDevice> MainDevice()
    {
        CKTAutoLock lock(g_presenter.GetLock());
        for (int i = 0; i < g_presenter.GetDeviceCount(); ++i)
            if (g_presenter.GetDeviceEntry(i)->channelInfo.strSerialNumber == "SN-H3")
                return g_presenter.GetDeviceEntry(i)->pDevice;
        return nullptr;
    }

    void Settle()
    {
        pMain->SetSilent(0);
        pMain->SetLateAnswers(0);
        WaitFor(
            [this]
            {
                auto pDevice = MainDevice();
                return pDevice && !pDevice->IsNotAnswering() &&
                       !pWindow->GetNotAnsweringNotice()->GetNotice();
            },
            20000);
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        Select(kRowMain);
        pWindow->OnReloadAllTabPages();
        Wait(200);
    }

    // The longest wait of the window over one action and the 1.5 s after it.
    // nLateMs: how late the device answers, or kSilent.
    qint64 Run(const std::string& strAction, int nLateMs)
    {
        Settle();
        if (strAction == "switch to it")
            Select(kRowOther);
        if (strAction == "Save to Device")
            g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);
        pWindow->GetPropertyPage()->GetTabWidget()->setCurrentIndex(0);
        WindowWatchdog watchdog;
        Wait(100);
        watchdog.Reset();
        if (nLateMs == kSilent)
            pMain->SetSilent(kSilentMs);
        else if (nLateMs > 0)
            pMain->SetLateAnswers(static_cast<uint32_t>(nLateMs));
        Wait(300);
        if (strAction == "page reload")
            pWindow->OnReloadAllTabPages();
        else if (strAction == "switch away")
            Select(kRowOther);
        else if (strAction == "switch to it")
            Select(kRowMain);
        else if (strAction == "check-box click")
            pWindow->GetPropertyPage()->GetVideoPage()->GetControls().pFlip->GetCheckBox()->click();
        else if (strAction == "report")
        {
            pWindow->m_fnAskReportPath = [this](const QString&)
            { return dir.filePath(QStringLiteral("r.htm")); };
            pWindow->GetSettingsBar()->GetReportButton()->click();
            pWindow->m_fnAskReportPath = nullptr;
        }
        else if (strAction == "Save to Device")
            pWindow->GetSettingsBar()->GetSaveButton()->click();
        else if (strAction == "Reset to Defaults")
            pWindow->GetSettingsBar()->GetDefaultButton()->click();
        Wait(1500);
        const qint64 nWait = watchdog.LongestWait().count();
        pMain->SetSilent(0);
        pMain->SetLateAnswers(0);
        return nWait;
    }

    // ---- the second table: the reads a user waits for, through the user's path ----

    bool NoticeShown() const { return pWindow->GetNotAnsweringNotice()->GetNotice() != nullptr; }

    QTabWidget* Tabs() const { return pWindow->GetPropertyPage()->GetTabWidget(); }

    bool ShowTab(const QString& strText)
    {
        for (int i = 0; i < Tabs()->count(); ++i)
            if (Tabs()->tabText(i) == strText)
            {
                Tabs()->setCurrentIndex(i);
                return true;
            }
        return false;
    }

    // The page on show, once its tab holds the page itself rather than a stand-in.
    template <typename Page> Page* Shown() const { return qobject_cast<Page*>(Tabs()->currentWidget()); }
    // The page of its tab, shown or not (a reload may show another tab).
    template <typename Page> Page* Tabbed() const
    {
        for (int i = 0; i < Tabs()->count(); ++i)
            if (auto* pPage = qobject_cast<Page*>(Tabs()->widget(i)))
                return pPage;
        return nullptr;
    }

    bool EdidShown() const
    {
        auto* pPage = Shown<WTabPageHdmi>();
        // The EDID header's six 0xFF bytes appear in the pane only once the EDID is read.
        return pPage && pPage->isEnabled() &&
               pPage->GetEdidInputWidget()->GetPane()->toPlainText().contains(
                   QStringLiteral("FF FF FF FF FF FF"));
    }

    bool DeviceFlip() const
    {
        VideoProcessSettings settings;
        const std::vector<uint8_t> kept =
            pReads->Setting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS);
        return settings.Decode(kept.data(), kept.size()) && settings.IsFlipped();
    }

    // Flip turned over in the device's own settings, as a change made at the device: the
    // page shows it only once it has read the device again.
    void TurnDeviceFlip()
    {
        VideoProcessSettings settings;
        const std::vector<uint8_t> kept =
            pReads->Setting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS);
        if (!settings.Decode(kept.data(), kept.size()))
            return;
        settings.u32Flags ^= KTCAP_VIDEO_PROCESS_FLIP;
        std::vector<uint8_t> payload(VideoProcessSettings::LENGTH, 0);
        settings.Encode(payload.data(), payload.size());
        pReads->SetSetting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS, payload);
    }

    bool FlipShown() const
    {
        auto* pPage = Tabbed<WTabPageVideo>();
        if (!pPage)
            return false;
        QWrapperCheckBox* pFlip = pPage->GetControls().pFlip;
        return pFlip->isEnabled() && pFlip->GetCheckBox()->isChecked() == DeviceFlip();
    }

    QString ReportPath() const { return dir.filePath(QStringLiteral("reads.htm")); }

    bool ReportWritten() const
    {
        QFile file(ReportPath());
        return file.open(QIODevice::ReadOnly) &&
               QString::fromUtf8(file.readAll()).contains(QStringLiteral("</html>"), Qt::CaseInsensitive);
    }

    void SetLink(int nLateMs)
    {
        if (nLateMs == kSilent)
            pReads->SetSilent(kSilentMs);
        else
            pReads->SetLateAnswers(uint32_t(nLateMs));
    }

    // Back to a device that answers at once, and the window done with what it does then.
    void SettleReads()
    {
        pReads->SetSilent(0);
        pReads->SetLateAnswers(0);
        WaitFor([this] { return !NoticeShown(); }, 20000);
        Wait(500);
    }

    // The longest wait of the window from the action until done() (with a silent device,
    // until the window tells that it does not answer, and a second after).
    Figure Measure(int nLateMs, const std::function<void()>& act, const std::function<bool()>& done)
    {
        Figure figure;
        {
            WindowWatchdog watchdog(std::chrono::milliseconds(5));
            Wait(100);
            watchdog.Reset();
            SetLink(nLateMs);
            act();
            if (nLateMs == kSilent)
            {
                figure.bMissed = !WaitFor([this] { return NoticeShown(); }, kDeadlineMs);
                Wait(1000);
            }
            else
                figure.bMissed = !WaitFor(done, kDeadlineMs);
            figure.nMs = watchdog.LongestWait().count();
        }
        SettleReads();
        return figure;
    }

    // The four measures of one column, the HDMI tab's first in a new window.
    std::map<std::string, Figure> ReadsColumn(int nLateMs)
    {
        std::map<std::string, Figure> column;
        NewWindow();
        Select(kRowReads);
        WaitFor(
            [this]
            { return pWindow->GetPropertyPage()->GetInfoPage()->SerialText() == QStringLiteral("SN-D2"); },
            20000);
        Wait(300);

        column["HDMI tab first shown"] = Measure(
            nLateMs, [this] { ShowTab(QStringLiteral("HDMI")); }, [this] { return EdidShown(); });
        // Once a silent device answers again the window may have moved to another tab.
        ShowTab(QStringLiteral("HDMI"));
        if (!WaitFor([this] { return EdidShown(); }, kDeadlineMs))
            std::fprintf(stderr, "the HDMI page did not show the EDID\n");

        const int nDialogsBefore = nDialogsClosed;
        const int nBoxesBefore = nBoxesAnswered;
        column["custom-timing dialog"] = Measure(
            nLateMs,
            [this]
            {
                // Queued: the dialog runs its own loop, in which the timers below close it.
                auto* pPage = Shown<WTabPageHdmi>();
                if (!pPage)
                    return;
                WPushButton* pButton = pPage->GetEdidInputWidget()->GetTimingButton();
                QTimer::singleShot(0, pButton, [pButton] { pButton->click(); });
            },
            [&] { return nDialogsClosed > nDialogsBefore || nBoxesAnswered > nBoxesBefore; });

        QFile::remove(ReportPath());
        column["report"] = Measure(
            nLateMs,
            [this]
            {
                pWindow->m_fnAskReportPath = [this](const QString&) { return ReportPath(); };
                pWindow->GetSettingsBar()->GetReportButton()->click();
                pWindow->m_fnAskReportPath = nullptr;
            },
            [this] { return ReportWritten(); });

        ShowTab(QStringLiteral("Video"));
        WaitFor([this] { return FlipShown(); }, kDeadlineMs);
        Wait(200);
        TurnDeviceFlip();
        column["page reload"] = Measure(
            nLateMs, [this] { pWindow->OnReloadAllTabPages(); }, [this] { return FlipShown(); });
        return column;
    }

    // Closes a custom-timing dialog once it shows the device's timing (or the device is
    // known not to answer), as a user who looked at it.
    void CloseTimingDialog()
    {
        auto* pDialog = qobject_cast<QCustomTimingDialog*>(QApplication::activeModalWidget());
        if (!pDialog || !pDialog->isVisible())
            return;
        const bool bFilled = pDialog->GetTiming().nHActive > 0 && pDialog->GetTiming().nVActive > 0;
        if (!bFilled && !NoticeShown())
            return;
        ++nDialogsClosed;
        pDialog->GetCancelButton()->click();
    }
};

void PrintFigure(const Figure& figure)
{
    std::printf(" %9lld%s", static_cast<long long>(figure.nMs), figure.bMissed ? "!" : " ");
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitTranslatedNames(); // the tabs' names, as the program's start sets them
    bool bQuick = false;
    int nRounds = 1;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--quick") == 0)
            bQuick = true;
        else
            nRounds = std::max(1, std::atoi(argv[i]));
    }

    Bench bench;
    // Not a Rev3 product: a reset or save restarts none, so the device stays for the run.
    PlatformServices services;
    services.pHidBackend = bench.pBackend;
    g_presenter.SetPlatform(services);
    if (!g_presenter.Init())
        return 1;
    bench.NewWindow();
    // Answers the program's message boxes (the save's, the reset's, an editor's notice)
    // with OK, and closes the custom-timing dialog once it is seen whole.
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout,
                     [&bench]
                     {
                         if (auto* pBox = qobject_cast<QWrapperMsgBox*>(QApplication::activeModalWidget()))
                             if (pBox->isVisible())
                             {
                                 ++bench.nBoxesAnswered;
                                 pBox->OnOKClicked();
                             }
                         bench.CloseTimingDialog();
                     });
    answerer.start(5);

    if (!bQuick)
    {
        const std::vector<std::string> actions{"idle Info page", "page reload",      "switch away",
                                               "switch to it",   "check-box click",  "report",
                                               "Save to Device", "Reset to Defaults"};
        const std::vector<std::pair<int, const char*>> links{
            {0, "answers"}, {2, "2 ms"}, {20, "20 ms"}, {50, "50 ms"}, {200, "200 ms"}, {kSilent, "silent"}};
        std::map<std::pair<std::string, int>, qint64> worst;
        for (int r = 0; r < nRounds; ++r)
            for (const auto& link : links)
                for (const std::string& strAction : actions)
                {
                    qint64& nWorst = worst[{strAction, link.first}];
                    nWorst = std::max(nWorst, bench.Run(strAction, link.first));
                }

        std::printf("worst wait of the window in ms (%d round%s; goal: <= 100)\n", nRounds,
                    nRounds == 1 ? "" : "s");
        std::printf("%-20s", "case");
        for (const auto& link : links)
            std::printf(" %8s", link.second);
        std::printf("\n");
        for (const std::string& strAction : actions)
        {
            std::printf("%-20s", strAction.c_str());
            for (const auto& link : links)
                std::printf(" %8lld", static_cast<long long>(worst[{strAction, link.first}]));
            std::printf("\n");
        }
        std::printf("\n");
        std::fflush(stdout);
    }

    std::vector<std::pair<int, const char*>> columns{{0, "0 ms"},   {2, "2 ms"},     {20, "20 ms"},
                                                     {50, "50 ms"}, {200, "200 ms"}, {kSilent, "silent"}};
    if (bQuick)
        columns.erase(columns.begin() + 4);
    const std::vector<std::string> rows{"page reload", "report", "HDMI tab first shown",
                                        "custom-timing dialog"};
    std::map<std::pair<std::string, int>, Figure> worst;
    for (int r = 0; r < nRounds; ++r)
        for (const auto& column : columns)
            for (const auto& figure : bench.ReadsColumn(column.first))
            {
                Figure& kept = worst[{figure.first, column.first}];
                kept.nMs = std::max(kept.nMs, figure.second.nMs);
                kept.bMissed = kept.bMissed || figure.second.bMissed;
            }
    std::printf("worst wait of the window in ms, the device answering late (%d round%s; a call every 5 ms; "
                "goal: <= 100)\n",
                nRounds, nRounds == 1 ? "" : "s");
    std::printf("%-22s", "case");
    for (const auto& column : columns)
        std::printf(" %10s", column.second);
    std::printf("\n");
    for (const std::string& strRow : rows)
    {
        std::printf("%-22s", strRow.c_str());
        for (const auto& column : columns)
            PrintFigure(worst[{strRow, column.first}]);
        std::printf("\n");
    }

    bench.pMain->SetSilent(0);
    bench.pReads->SetSilent(0);
    answerer.stop();
    g_presenter.StopEnumDeviceThread();
    g_pMainWindow = nullptr;
    FocusState::SetMainWidget(nullptr);
    bench.pWindow.reset();
    return 0;
}
