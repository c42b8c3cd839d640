#pragma once
// The loop the screenshot tests of the main window share: the program's own look, the
// window shown as the program's main window until a device is listed, a device chosen
// from the title bar's device menu as a user does, each picture checked for content and
// saved under <build>/screenshots/<folder>/<language>/, and the run in Chinese.

#include "tests/support/pagereads.h"
#include "tests/support/programlook.h"

#include "core/const_value.h"
#include "shell/framegateutility.h"
#include "shell/titlebar.h"
#include "widgets/focusstate.h"
#include "widgets/mainwindowpointer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QTranslator>

namespace screenshotloop
{
inline QString ShotFolder(const QString& strFolder, const QString& strLanguage)
{
    const QString strDir = qEnvironmentVariable("FG_BINARY_DIR") + QStringLiteral("/screenshots/") +
                           strFolder + QStringLiteral("/") + strLanguage;
    QDir().mkpath(strDir);
    return strDir;
}

// How many colours a picture shows, sampling every fourth pixel of every fourth row.
inline int Colours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// The whole window as a user sees it: more than a few colours, saved to strFile.
inline void SaveWindowShot(QWidget& window, const QString& strFile)
{
    const QImage image = window.grab().toImage();
    QVERIFY(Colours(image) > 8);
    QVERIFY(image.save(strFile));
}

using programlook::ApplyProgramLook;

// The window shown as the program's main window for the scope's life.
class ShownMainWindow
{
public:
    explicit ShownMainWindow(FramegateUtility& window) : m_window(window)
    {
        g_pMainWindow = &window;
        FocusState::SetMainWidget(&window);
        window.move(20, 20);
        window.show();
    }
    ~ShownMainWindow()
    {
        g_pMainWindow = nullptr;
        FocusState::SetMainWidget(nullptr);
    }
    ShownMainWindow(const ShownMainWindow&) = delete;
    ShownMainWindow& operator=(const ShownMainWindow&) = delete;

    // Exposed, with a device in the title bar.
    void WaitForDevice()
    {
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        QTRY_VERIFY_WITH_TIMEOUT(!m_window.GetTitleBar()->GetDeviceLabel()->text().isEmpty(), 10000);
        QVERIFY(WaitForPageReads(*m_window.GetPropertyPage()));
    }

private:
    FramegateUtility& m_window;
};

// Device n of the title bar's device menu made current, as a user chooses it.
inline void ChooseDevice(FramegateUtility& window, int n)
{
    QAction* pAction = window.GetTitleBar()->GetDeviceMenu()->actions().value(n);
    QVERIFY(pAction);
    if (pAction != window.GetTitleBar()->GetSelectedAction())
        window.GetTitleBar()->OnSelectMenuItem(pAction);
    QCoreApplication::processEvents();
    QVERIFY(WaitForPageReads(*window.GetPropertyPage()));
}

// Runs shoot with the program's Chinese translation installed.
template <typename Shoot> void InChinese(Shoot shoot)
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/Trans/trans_zh")));
    qApp->installTranslator(&translator);
    InitTranslatedNames();
    shoot();
    qApp->removeTranslator(&translator);
}
} // namespace screenshotloop
