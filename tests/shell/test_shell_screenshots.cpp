// The program on a real X server (Xvfb on a free display): the built program
// started with simulated devices, and the device menu and a message box of the
// same window classes, each saved as a screenshot in the build folder.
#include "tests/shell/shellfixture.h"
#include "tests/support/xvfbdisplay.h"

#include "core/cktautolock.h"
#include "core/deviceentry.h"
#include "core/const_value.h"
#include "widgets/focusstate.h"
#include "core/framegatepresenter.h"
#include "widgets/mainwindowpointer.h"
#include "pages/allpropertypage.h"
#include "shell/caccessdeniednotice.h"
#include "shell/cnotansweringnotice.h"
#include "shell/settingsbar.h"
#include "shell/shellmessages.h"
#include "shell/shelltranslators.h"
#include "shell/crestartingview.h"
#include "shell/titlebar.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QToolTip>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace
{
QString ShotFolder()
{
    const QString strDir = qEnvironmentVariable("FG_BINARY_DIR") + QStringLiteral("/screenshots");
    QDir().mkpath(strDir);
    return strDir;
}

// A picture that shows something: more than a handful of colours.
bool ShowsSomething(const QString& strPath)
{
    QImage image(strPath);
    if (image.isNull())
        return false;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return colours.size() > 8;
}

// The X server's own picture of the whole screen.
bool ImportRoot(const QString& strPath)
{
    QFile::remove(strPath);
    return QProcess::execute(QStringLiteral("import"),
                             {QStringLiteral("-window"), QStringLiteral("root"), strPath}) == 0 &&
           QFileInfo::exists(strPath);
}
// The shell over simulated devices, published as the program does, for as long
// as it lives.
struct RunningShell
{
    // The presenter has its devices before the window is made, as in main.
    explicit RunningShell(const PlatformServices& services) : bPresenter(StartPresenter(services))
    {
        g_pMainWindow = &window;
        FocusState::SetMainWidget(&window);
    }
    ~RunningShell()
    {
        g_presenter.StopEnumDeviceThread();
        g_pMainWindow = nullptr;
        FocusState::SetMainWidget(nullptr);
    }
    static bool StartPresenter(const PlatformServices& services)
    {
        // The shared captions (the HDMI tab's among them) in the language installed,
        // as main fills them before it makes the window.
        InitTranslatedNames();
        g_presenter.SetPlatform(services);
        return g_presenter.Init();
    }
    // Shown, and the first device is current.
    bool Show()
    {
        window.move(40, 40);
        window.show();
        return bPresenter && QTest::qWaitForWindowExposed(&window) &&
               QTest::qWaitFor([this] { return !window.GetTitleBar()->GetDeviceLabel()->text().isEmpty(); },
                               10000);
    }

    const bool bPresenter;
    FramegateUtility window;
};

// Pictures the next modal window (a message box or a dialog) once it shows,
// then dismisses it: it runs from a timer, since the window's own event loop
// holds the test until it closes.
class ModalShooter : public QObject
{
public:
    explicit ModalShooter(const QString& strPath) : m_strPath(strPath)
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalShooter::Poll);
        m_timer.start(50);
    }
    bool IsDone() const { return m_bDone; }
    bool IsShot() const { return m_bShot; }

private:
    void Poll()
    {
        QWidget* pModal = QApplication::activeModalWidget();
        if (!pModal || !pModal->isVisible())
            return;
        // A few more ticks, so the first paint reaches the server.
        if (++m_nSeen < 8)
            return;
        m_timer.stop();
        m_bShot = ImportRoot(m_strPath);
        if (auto* pBox = qobject_cast<QWrapperMsgBox*>(pModal))
            pBox->OnCancelClicked();
        else if (auto* pDialog = qobject_cast<QDialog*>(pModal))
            pDialog->reject();
        m_bDone = true;
    }

    QString m_strPath;
    QTimer m_timer;
    int m_nSeen = 0;
    bool m_bShot = false;
    bool m_bDone = false;
};
} // namespace

class TestScreenshots : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    BoxWatcher* m_pBoxes = nullptr;

private slots:
    void realProgramShowsItsMainWindow()
    {
        const QString strProgram =
            qEnvironmentVariable("FG_BINARY_DIR") + QStringLiteral("/src/shell/framegate-utility");
        QVERIFY(QFileInfo(strProgram).isExecutable());
        const QString strRuntime = m_home.filePath(QStringLiteral("runtime"));
        QDir().mkpath(strRuntime);
        QFile::setPermissions(strRuntime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), strRuntime);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("FRAMEGATE_SIMULATE"), QStringLiteral("1"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(strProgram, QStringList());
        QVERIFY(program.waitForStarted(10000));

        // Ready when the log names the devices and the window is mapped on the server.
        const QString strLog = m_home.filePath(QStringLiteral("Documents/FramegateUtility.log"));
        auto ready = [&]()
        {
            QFile log(strLog);
            if (!log.open(QIODevice::ReadOnly) || !log.readAll().contains("bDefault=0"))
                return false;
            QProcess info;
            info.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
            info.waitForFinished(5000);
            return info.readAllStandardOutput().contains("\"Framegate Utility\": (\"framegate-utility\"");
        };
        QTRY_VERIFY_WITH_TIMEOUT(ready(), 30000);
        // The window is filled before it is mapped and first painted after: the screen is
        // taken again until the paint has reached the server.
        const QString strShot = ShotFolder() + QStringLiteral("/main_window.png");
        QTRY_VERIFY_WITH_TIMEOUT(ImportRoot(strShot) && ShowsSomething(strShot), 30000);
        // The window paints without OpenGL, so the start loaded neither the xcb platform's GL
        // integration nor a GL driver (QtGui itself links the GL dispatcher, libGLX.so).
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libqxcb.so"));
        QVERIFY2(!mapped.contains("xcbglintegrations") && !mapped.contains("_dri.so"),
                 "the program loaded the GL integration of the xcb platform");
        // Its pictures are all PNG, which Qt reads itself: no picture format plug-in either.
        QVERIFY2(!mapped.contains("/imageformats/"), "the program loaded a picture format plug-in");

        // A second start with FORCE_QUIT_ALL ends it the normal way.
        QProcess quit;
        quit.setProcessEnvironment(env);
        quit.start(strProgram, {QStringLiteral("FORCE_QUIT_ALL")});
        QVERIFY(quit.waitForFinished(20000));
        QCOMPARE(quit.exitCode(), 255);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 0);
    }

    void deviceMenuAndMessageBox()
    {
        PlatformServices services;
        services.pHidBackend = SimHidBackend::FromSimulateValue("1");
        QVERIFY(services.pHidBackend);
        RunningShell shell(services);
        FramegateUtility& window = shell.window;
        QVERIFY(shell.Show());
        QVERIFY(window.GetTitleBar()->GetDeviceMenu()->actions().size() >= 10);

        // The device menu, opened from the keyboard (Return on the device name),
        // pictured while it is open.
        const QString strMenuShot = ShotFolder() + QStringLiteral("/device_menu.png");
        bool bMenuShot = false;
        QTimer::singleShot(400, &window,
                           [&]()
                           {
                               QMenu* pMenu = window.GetTitleBar()->GetDeviceMenu();
                               bMenuShot = pMenu->isVisible() && ImportRoot(strMenuShot);
                               pMenu->hide();
                           });
        QTest::keyClick(window.GetTitleBar()->GetCenterWidget(), Qt::Key_Return);
        QVERIFY(bMenuShot);
        QVERIFY(ShowsSomething(strMenuShot));

        // The reset question, pictured while it waits for an answer.
        const QString strBoxShot = ShotFolder() + QStringLiteral("/message_box.png");
        bool bBoxShot = false;
        QTimer::singleShot(400, &window,
                           [&]()
                           {
                               auto* pBox = qobject_cast<QWrapperMsgBox*>(QApplication::activeModalWidget());
                               bBoxShot = pBox && ImportRoot(strBoxShot);
                               if (pBox)
                                   pBox->OnCancelClicked();
                           });
        window.GetSettingsBar()->GetDefaultButton()->click();
        QVERIFY(bBoxShot);
        QVERIFY(ShowsSomething(strBoxShot));

        // The same window pictured by Qt, for a look without the rest of the screen.
        QVERIFY(window.grab().save(ShotFolder() + QStringLiteral("/main_window_grab.png")));
    }

    // What a user meets on the desktop, in English and in Chinese: the program's
    // menu opened from the title bar, the notice of a new device, the notice
    // of a device the user may not open, the reset question and Qt's own file
    // dialog of the report.
    void desktopPictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    void desktopPictures()
    {
        QFETCH(QString, language);
        const QString strDir = ShotFolder() + QLatin1Char('/') + language;
        QVERIFY(QDir().mkpath(strDir));
        ShellTranslators translators;
        if (language == QLatin1String("zh"))
            QVERIFY(translators.InstallChinese(*qApp));

        auto pBackend = std::make_shared<SimHidBackend>();
        auto pCurrent = pBackend->AddDevice("H4", "K4H0123456");
        auto pRefused = pBackend->AddDevice("S2", "K2S0000042");
        QVERIFY(pBackend->SetAccessDenied(pRefused->Serial(), true));
        PlatformServices services;
        services.pHidBackend = pBackend;
        services.deviceListInterval = std::chrono::milliseconds(50);
        services.restartWait = std::chrono::seconds(3); // the restart shots need not wait long
        {
            RunningShell shell(services);
            FramegateUtility& window = shell.window;
            QVERIFY(shell.Show());

            // A new device arrives: its notice on one line.
            pBackend->AddDevice("H2", "K2H0000007");
            QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 10000);
            QTest::qWait(300);
            const QString strTipShot = strDir + QStringLiteral("/shell_new_device.png");
            QVERIFY(ImportRoot(strTipShot));
            QVERIFY(QToolTip::isVisible());
            // The X server leaves the tool tip's own window out of the root
            // window's picture; Qt's picture of it goes where it stands.
            QWidget* pTip = nullptr;
            for (QWidget* pWidget : QApplication::topLevelWidgets())
                if (pWidget->inherits("QTipLabel") && pWidget->isVisible())
                    pTip = pWidget;
            QVERIFY(pTip);
            QVERIFY(pTip->height() < 2 * pTip->fontMetrics().lineSpacing() + 8); // one line
            {
                QImage screen(strTipShot);
                QPainter painter(&screen);
                painter.drawPixmap(pTip->pos(), pTip->grab());
                painter.end();
                QVERIFY(screen.save(strTipShot));
            }
            QVERIFY(ShowsSomething(strTipShot));
            QToolTip::hideText();

            // The device the user may not open: told once, with the command.
            const QString strAccessShot = strDir + QStringLiteral("/shell_access_notice.png");
            {
                ModalShooter shooter(strAccessShot);
                CAccessDeniedNotice notice(&window);
                QTRY_VERIFY_WITH_TIMEOUT(shooter.IsDone(), 10000);
                QVERIFY(shooter.IsShot());
            }
            QVERIFY(ShowsSomething(strAccessShot));

            // The current device stops answering: told once, and the window stays free.
            pCurrent->SetSilent(6000);
            QTRY_VERIFY_WITH_TIMEOUT(window.GetNotAnsweringNotice()->GetNotice() &&
                                         window.GetNotAnsweringNotice()->GetNotice()->isVisible(),
                                     10000);
            QTest::qWait(300);
            const QString strSilentShot = strDir + QStringLiteral("/shell_not_answering.png");
            QVERIFY(ImportRoot(strSilentShot));
            QVERIFY(ShowsSomething(strSilentShot));
            pCurrent->SetSilent(0);
            QTRY_VERIFY_WITH_TIMEOUT(!window.GetNotAnsweringNotice()->GetNotice(), 20000);

            // The program's menu from the title bar (right click).
            QWidget* pLabel = window.GetTitleBar()->GetDeviceLabel();
            QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(5, 5),
                                      pLabel->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(pLabel, &context);
            QTRY_VERIFY(window.GetTrayMenu()->isVisible());
            QTest::qWait(300);
            const QString strMenuShot = strDir + QStringLiteral("/shell_menu_from_title_bar.png");
            QVERIFY(ImportRoot(strMenuShot));
            QVERIFY(ShowsSomething(strMenuShot));
            window.GetTrayMenu()->hide();

            // The reset question.
            const QString strResetShot = strDir + QStringLiteral("/shell_reset_question.png");
            {
                ModalShooter shooter(strResetShot);
                window.GetSettingsBar()->GetDefaultButton()->click();
                QVERIFY(shooter.IsShot());
            }
            QVERIFY(ShowsSomething(strResetShot));

            // Save Report...: Qt's own file dialog where the desktop offers none.
            const QString strDialogShot = strDir + QStringLiteral("/shell_report_dialog.png");
            {
                ModalShooter shooter(strDialogShot);
                window.GetSettingsBar()->GetReportButton()->click();
                QVERIFY(shooter.IsShot());
            }
            QVERIFY(ShowsSomething(strDialogShot));

            // What the user is told once a program update was handed to the system.
            for (const auto& [message, strName] :
                 {std::pair<ShellMessage, QString>{ShellMessage::UpdateHandedOver, QStringLiteral("deb")},
                  std::pair<ShellMessage, QString>{ShellMessage::UpdateInFolder, QStringLiteral("folder")}})
            {
                const QString strShot =
                    strDir + QStringLiteral("/shell_update_handed_over_%1.png").arg(strName);
                ModalShooter shooter(strShot);
                ShowShellMessage(&window, message);
                QVERIFY(shooter.IsShot());
                QVERIFY(ShowsSomething(strShot));
            }

            // The current device restarts: its name stays and its pages are greyed; it is
            // not back in time, and the user is told.
            {
                CKTAutoLock lock(g_presenter.GetLock());
                const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
                QVERIFY(pEntry);
                g_presenter.ExpectRestart(*pEntry);
            }
            const QString strRestarting = window.GetTitleBar()->GetDeviceLabel()->text();
            QVERIFY(pBackend->Unplug(pCurrent->Serial()));
            QTRY_VERIFY_WITH_TIMEOUT(g_presenter.IsRestartAwaited(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!window.GetPropertyPage()->GetTabWidget()->isEnabled(), 10000);
            QCOMPARE(window.GetTitleBar()->GetDeviceLabel()->text(), strRestarting);
            QTest::qWait(300);
            const QString strAwayShot = strDir + QStringLiteral("/shell_restarting.png");
            QVERIFY(ImportRoot(strAwayShot));
            QVERIFY(ShowsSomething(strAwayShot));
            QTRY_VERIFY_WITH_TIMEOUT(window.GetTitleBar()->GetRestartingView()->GetNotice() &&
                                         window.GetTitleBar()->GetRestartingView()->GetNotice()->isVisible(),
                                     20000);
            QVERIFY(
                window.GetTitleBar()->GetRestartingView()->GetNotice()->GetText().contains(strRestarting));
            // Another device is shown meanwhile.
            QTRY_VERIFY_WITH_TIMEOUT(window.GetTitleBar()->GetDeviceLabel()->text() != strRestarting, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(window.GetPropertyPage()->GetTabWidget()->isEnabled(), 10000);
            QTest::qWait(300);
            const QString strGoneShot = strDir + QStringLiteral("/shell_restart_timed_out.png");
            QVERIFY(ImportRoot(strGoneShot));
            QVERIFY(ShowsSomething(strGoneShot));
            window.GetTitleBar()->GetRestartingView()->GetNotice()->OnOKClicked();
            QVERIFY(pBackend->Replug(pCurrent->Serial()));
        }
        translators.Remove(*qApp);
    }
};

int main(int argc, char** argv)
{
    return xvfbdisplay::RunTestOnXvfb<TestScreenshots>(argc, argv);
}

#include "test_shell_screenshots.moc"
