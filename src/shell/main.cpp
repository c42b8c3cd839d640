// The program entry: a start either hands its request to the running instance
// or becomes the running application, and later tears it down in a fixed order.

#include "core/log/applogger.h"
#include "core/const_value.h"
#include "core/fgversion.h"
#include "platform/cheapreserve.h"
#include "platform/csingleinstance.h"
#include "platform/cscreenfacts.h"
#include "update/cupdatemanager.h"
#include "shell/caccessdeniednotice.h"
#include "shell/displayscale.h"
#include "widgets/focusstate.h"
#include "core/framegatepresenter.h"
#include "shell/framegateutility.h"
#include "shell/layoutsettler.h"
#include "shell/platformchoice.h"
#include "widgets/mainwindowpointer.h"
#include "widgets/sharedlook.h"
#include "shell/screenscale.h"
#include "shell/startarguments.h"
#include "shell/shelltranslators.h"
#include "shell/startupsettings.h"
#include "widgets/imageformatplugins.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <cstddef>
#include <cstdio>

namespace
{
const char* const kShowEvent = "KESTRINE Framegate Utility 3.0";
const char* const kQuitEvent = "KESTRINE_Framegate_Utility_3.0_FORCE_QUIT";
// About what the heap grows by from the start to the first window without a device.
constexpr std::size_t kHeapReserveBytes = 3u << 20;
} // namespace

void InitLog(QApplication& app)
{
    applog::AppLogger* pLogger = applog::AppLogger::Create(&app);
    pLogger->SetLogFormats(QStringLiteral("<TS> [<LL>] <TEXT> [<FUNC>@<FILE>:<LINE>]"),
                           QStringLiteral("<TS> [<LL>] <TEXT>"));
    SetDefaultLogLevels();
    pLogger->SetLogLevels(EnableLogLevels);
    pLogger->SetLogFile(applog::PrepareLogFilePath(), 10485760, 10);
    APP_LOG(LogLevel_Info, "InitLog",
            ">>>>>>>>>>>>>>>>>>>>>>>>>>>> FramegateUtility log started <<<<<<<<<<<<<1<<<<<<<<<<<<<<<<");
}

void print_current_version_to_log()
{
    const QString strVersion = QStringLiteral("Kestrine Framegate Utility V%1.%2.%3.%4")
                                   .arg(FG_VERSION_MAJOR)
                                   .arg(FG_VERSION_MINOR)
                                   .arg(FG_VERSION_PATCH)
                                   .arg(FG_VERSION_BUILD);
    APP_LOG(LogLevel_Info, "print_current_version_to_log", "current version is : " << strVersion);
}

int main(int argc, char** argv)
{
    // The start writes some 3 MB of heap; kept as a reserve and made present in one go
    // (below), it does not take a page fault for each page of it.
    CHeapReserve::Keep(kHeapReserveBytes);
    const StartArguments args = StartArguments::Parse(argc, argv);

    // The instance check comes before anything else of the program exists.
    CSingleInstance instance(QString::fromLatin1(kShowEvent), QString::fromLatin1(kQuitEvent));
    const QString strWord =
        QString::fromLatin1(args.bForceQuitAll ? CSingleInstance::WordQuit : CSingleInstance::WordShow);
    // The log does not exist yet: a start that ends here says why on stderr.
    switch (instance.Claim(strWord))
    {
    case CSingleInstance::StartResult::First:
        break;
    case CSingleInstance::StartResult::SentToRunning:
        return -1;
    case CSingleInstance::StartResult::NotDelivered:
        std::fprintf(stderr, "framegate-utility: %s; this start ends.\n", qPrintable(instance.ErrorText()));
        return -1;
    case CSingleInstance::StartResult::Failed:
        std::fprintf(stderr, "framegate-utility: single instance cannot be set up: %s\n",
                     qPrintable(instance.ErrorText()));
        return -1;
    }
    if (args.bForceQuitAll)
        return -1; // nobody to ask to quit

    // Every widget paints with the raster engine and no view draws with OpenGL: without
    // this the xcb platform loads the GL driver for the first window, the larger part of
    // the start on a machine without a GPU and a good part on one with.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication app(argc, argv);
    // Set up the accessibility bridge now, not at the first button's text: it opens the
    // session bus, and with no bus address libdbus forks a helper to look for one. A fork
    // write-protects every page the program has, and each takes a fault when it is next
    // written; with the window built first that was some 300 faults more in the start.
    QAccessible::isActive();
    // Made present after the bridge's bus lookup: a fork there would write-protect it again.
    CHeapReserve::Populate();
    // The window's pictures are all PNG: the other picture formats are loaded when first needed.
    ImageFormatPlugins::Defer();
    if (!instance.Listen())
    {
        std::fprintf(stderr, "framegate-utility: single instance cannot be set up: %s\n",
                     qPrintable(instance.ErrorText()));
        return -1;
    }

    InitLog(app);
    print_current_version_to_log();
    if (!instance.FallbackReason().isEmpty())
        APP_LOG(LogLevel_Info, "main",
                "single instance uses " << QFileInfo(instance.LockFilePath()).absolutePath() << ": "
                                        << instance.FallbackReason());

    const QString strIniPath = StartupSettings::IniPath();
    g_updateManager.Init(strIniPath);

    {
        QString strProgramSheet;
        QFile styleSheet(QStringLiteral(":/framegateutility.qss"));
        if (styleSheet.open(QIODevice::ReadOnly))
        {
            QByteArray bytes = styleSheet.readAll();
            const int nNul = bytes.indexOf('\0');
            if (nNul >= 0)
                bytes.truncate(nNul);
            strProgramSheet = QString::fromUtf8(bytes);
        }
        app.setStyleSheet(sharedlook::ApplicationStyleSheet(strProgramSheet));
    }

    const StartupSettings settings = StartupSettings::Read(strIniPath);
    ShellTranslators translators;
    if (settings.bChinese && !translators.InstallChinese(app))
        APP_LOG(LogLevel_Info, "main",
                "Qt's own Chinese translation " << ShellTranslators::QtChineseName << " is not in "
                                                << ShellTranslators::QtTranslationsFolder()
                                                << "; Qt's dialogs stay in English");
    InitTranslatedNames();
    QFont font(QStringLiteral("Arial"));
    font.setWeight(settings.bBold ? 75 : 50);
    font.setPixelSize(settings.nFontPixelSize);
    app.setFont(font);

    QString strBackendError;
    PlatformServices services;
    const bool bSimulateDemo = qgetenv("FRAMEGATE_SIMULATE_DEMO") == "1";
    if (!CreatePlatformServices(qgetenv("FRAMEGATE_SIMULATE"), services, &strBackendError, bSimulateDemo))
    {
        std::fprintf(stderr, "FRAMEGATE_SIMULATE: %s\n", qPrintable(strBackendError));
        APP_LOG(LogLevel_Error, "main", "FRAMEGATE_SIMULATE: " << strBackendError);
        return 2;
    }
    g_presenter.SetPlatform(services);
    APP_LOG(LogLevel_Info, "main", "call g_presenter.Init() begin");
    g_presenter.Init();
    APP_LOG(LogLevel_Info, "main", "call g_presenter.Init() finished");

    double dScale = ScaleFromDpi(CScreenFacts::PrimaryDpi());
    const QRect area = CScreenFacts::PrimaryAvailableGeometry();
    FitScaleToScreen(&dScale, area.width(), area.height());
    ApplyPrimaryScreenScale(dScale);
    g_presenter.SetScaleFactor(dScale);
    // Opening the devices may have used much of the reserve: the window gets a whole one again.
    CHeapReserve::Populate();

    int nResult = 0;
    {
        FramegateUtility window;
        window.setFocus(Qt::OtherFocusReason);
        g_pMainWindow = &window;
        FocusState::SetMainWidget(&window);
        app.installEventFilter(&window);
        QObject::connect(&instance, &CSingleInstance::showRequested, &window,
                         &FramegateUtility::signal_showMainWindow, Qt::QueuedConnection);
        QObject::connect(&instance, &CSingleInstance::quitRequested, &window,
                         &FramegateUtility::signal_closeMainWindow, Qt::QueuedConnection);

        CAccessDeniedNotice accessNotice(&window);

        if (args.bMinimized)
        {
            QDir::setCurrent(QCoreApplication::applicationDirPath());
            // Without a tray the window must stay reachable.
            if (QSystemTrayIcon::isSystemTrayAvailable())
                window.setVisible(false);
            else
                window.showMinimized();
        }
        else
        {
            window.show();
            LayoutSettler::Settle();
        }

        nResult = app.exec();

        instance.Release();
        g_presenter.StopEnumDeviceThread();
        app.removeEventFilter(&window);
        FocusState::SetMainWidget(nullptr);
        g_pMainWindow = nullptr;
        g_updateManager.UnInit();
    }
    return nResult;
}
