// The program on a real X server (Xvfb on a free display): the built program
// started with simulated devices, and the device menu and a message box of the
// same window classes, each saved as a screenshot in the build folder.
#include "shellfixture.h"
#include "xvfbdisplay.h"

#include "core/cktautolock.h"
#include "widgets/focusstate.h"
#include "core/framegatepresenter.h"
#include "widgets/mainwindowpointer.h"
#include "shell/settingsbar.h"
#include "shell/titlebar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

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
        QTest::qWait(500); // let the first paint reach the server before the picture is taken
        const QString strShot = ShotFolder() + QStringLiteral("/main_window.png");
        QVERIFY(ImportRoot(strShot));
        QVERIFY(ShowsSomething(strShot));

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
        g_presenter.SetPlatform(services);
        QVERIFY(g_presenter.Init());
        FramegateUtility window;
        g_pMainWindow = &window;
        FocusState::SetMainWidget(&window);
        window.move(40, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(!window.GetTitleBar()->GetDeviceLabel()->text().isEmpty(), 10000);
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

        g_presenter.StopEnumDeviceThread();
        g_pMainWindow = nullptr;
        FocusState::SetMainWidget(nullptr);
    }
};

int main(int argc, char** argv)
{
    return xvfbdisplay::RunTestOnXvfb<TestScreenshots>(argc, argv);
}

#include "test_shell_screenshots.moc"
