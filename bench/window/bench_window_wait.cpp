// The worst wait of the window in each thing a user does while the current device
// answers at once, answers every exchange 20 ms late, or falls silent (every exchange
// takes 6 s and then fails, as a control transfer at the kernel's time-out): idle on
// the Info page, a page reload, a switch to the other device and back to this one, a
// check-box click, the report, Save to Device, Reset to Defaults. A call posted to the
// window every 50 ms measures it. Goal: at most 1 s with a silent device, at most
// 100 ms when no device is silent.
//
//     bench_window_wait [rounds]    (default 1; the worst of the rounds is printed)

#include "core/cktautolock.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "pages/allpropertypage.h"
#include "pages/wtabpagevideo.h"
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
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
const QString kRowMain = QStringLiteral("Framegate H3 (SN-H3)");
const QString kRowOther = QStringLiteral("Framegate H2 (SN-H2)");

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

enum class Link
{
    Answers,
    Late,
    Silent,
};

struct Bench
{
    std::shared_ptr<SimHidBackend> pBackend = std::make_shared<SimHidBackend>();
    std::shared_ptr<SimFramegateDevice> pMain = pBackend->AddDevice("H3", "SN-H3");
    std::shared_ptr<SimFramegateDevice> pOther = pBackend->AddDevice("H2", "SN-H2");
    std::unique_ptr<FramegateUtility> pWindow;
    QTemporaryDir dir;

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
    qint64 Run(const std::string& strAction, Link link)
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
        if (link == Link::Silent)
            pMain->SetSilent(6000);
        else if (link == Link::Late)
            pMain->SetLateAnswers(20);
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
};
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int nRounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;

    Bench bench;
    // Not a Rev3 product: a reset or save restarts none, so the device stays for the run.
    PlatformServices services;
    services.pHidBackend = bench.pBackend;
    g_presenter.SetPlatform(services);
    if (!g_presenter.Init())
        return 1;
    bench.pWindow = std::make_unique<FramegateUtility>();
    g_pMainWindow = bench.pWindow.get();
    FocusState::SetMainWidget(bench.pWindow.get());
    bench.pWindow->show();
    // Answers the program's message boxes (the save's and the reset's) with OK.
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout,
                     []
                     {
                         if (auto* pBox = qobject_cast<QWrapperMsgBox*>(QApplication::activeModalWidget()))
                             if (pBox->isVisible())
                                 pBox->OnOKClicked();
                     });
    answerer.start(5);
    WaitFor([&] { return !bench.pWindow->GetTitleBar()->GetDeviceLabel()->text().isEmpty(); }, 10000);

    const std::vector<std::string> actions{"idle Info page", "page reload",      "switch away",
                                           "switch to it",   "check-box click",  "report",
                                           "Save to Device", "Reset to Defaults"};
    const std::vector<std::pair<Link, const char*>> links{
        {Link::Answers, "answers"}, {Link::Late, "20 ms late"}, {Link::Silent, "silent"}};
    std::map<std::pair<std::string, int>, qint64> worst;
    for (int r = 0; r < nRounds; ++r)
        for (const auto& link : links)
            for (const std::string& strAction : actions)
            {
                qint64& nWorst = worst[{strAction, static_cast<int>(link.first)}];
                nWorst = std::max(nWorst, bench.Run(strAction, link.first));
            }

    std::printf("worst wait of the window in ms (%d round%s; goal: silent <= 1000, answers <= 100)\n",
                nRounds, nRounds == 1 ? "" : "s");
    std::printf("%-20s %10s %12s %10s\n", "case", "answers", "20 ms late", "silent");
    for (const std::string& strAction : actions)
        std::printf(
            "%-20s %10lld %12lld %10lld\n", strAction.c_str(), static_cast<long long>(worst[{strAction, 0}]),
            static_cast<long long>(worst[{strAction, 1}]), static_cast<long long>(worst[{strAction, 2}]));
    bench.pMain->SetSilent(0);
    g_presenter.StopEnumDeviceThread();
    g_pMainWindow = nullptr;
    FocusState::SetMainWidget(nullptr);
    bench.pWindow.reset();
    return 0;
}
