// How long the window keeps the user waiting while files the user picked are handled:
// a 48-megapixel photo (JPEG, 8000 x 6000) and an 8000 x 8000 PNG chosen as the no-signal
// picture and sent to a simulated H4, and a named pipe picked in the EDID import, the
// picture and the EDID export dialogs. For each case the worst wait of the window (a call
// posted to the GUI thread every 50 ms) over the runs and the median time until the case
// was done. Goal: the worst wait at most 100 ms.
//
//     bench_picked_files [runs]    (default 3)

#include "core/framegatepresenter.h"
#include "editors/cedidfileexport.h"
#include "editors/qedidinputwidget.h"
#include "pages/wtabpageadvanced.h"
#include "protocol/kt_hid_reports.h"
#include "tests/support/editorrig.h"
#include "tests/support/namedpipe.h"
#include "tests/support/pagerig.h"
#include "tests/support/windowwatchdog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
QString Picture(const QTemporaryDir& dir, const char* pszName, int nWidth, int nHeight, const char* pszFormat)
{
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, nWidth / 2, nHeight, QColor(220, 30, 30));
    painter.fillRect(nWidth / 2, 0, nWidth - nWidth / 2, nHeight, QColor(20, 40, 230));
    painter.end();
    const QString strPath = dir.filePath(QString::fromLatin1(pszName));
    return image.save(strPath, pszFormat) ? strPath : QString();
}

void WaitUntil(const std::function<bool()>& fnDone)
{
    while (!fnDone())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir dir;
    PageRig rig;
    auto pDevice = rig.Add("H4", "SN-BENCH");
    if (!dir.isValid() || !rig.Start())
    {
        std::fprintf(stderr, "bench_picked_files: no simulated device or no temporary folder\n");
        return 1;
    }
    pDevice->SetSetting(SimSettingsCopy::Current, KTCAP_HID_STATUS_IMAGE_MODE, {3});
    rig.MakeCurrent(0);
    WTabPageAdvanced page;
    {
        CKTAutoLock lock(g_presenter.GetLock());
        page.UpdateUI_ByProduct();
    }
    page.ReloadPage(0, false);
    page.show();
    QEDIDInputWidget panel;
    panel.show();
    BoxAnswerer boxes;

    const QString strPhoto = Picture(dir, "photo.jpg", 8000, 6000, "JPG");
    const QString strPng = Picture(dir, "large.png", 8000, 8000, "PNG");
    const QString strPipe = dir.filePath(QStringLiteral("pipe.bin"));
    if (strPhoto.isEmpty() || strPng.isEmpty())
    {
        std::fprintf(stderr, "bench_picked_files: the pictures could not be made\n");
        return 1;
    }
    auto picture = [&](const QString& strFile)
    {
        page.ChangeImageFile(strFile);
        WaitUntil([&] { return !page.IsPictureBusy(); });
    };
    struct Case
    {
        const char* pszName;
        bool bPipe;
        std::function<void()> fnRun;
    };
    const std::vector<Case> cases = {
        {"48-megapixel photo as the picture", false, [&] { picture(strPhoto); }},
        {"8000 x 8000 PNG as the picture", false, [&] { picture(strPng); }},
        {"pipe in the EDID import", true, [&] { (void)panel.ImportFile(strPipe); }},
        {"pipe as the picture", true, [&] { picture(strPipe); }},
        {"pipe as the EDID export", true,
         [&] { (void)CEdidFileExport::SaveTo(&panel, KTCAP_HID_EDID, strPipe); }},
    };

    std::printf("%d runs per case; worst window wait over the runs, median time until done\n", nRuns);
    std::printf("%-38s %14s %14s\n", "case", "worst wait ms", "done ms");
    for (const Case& c : cases)
    {
        std::chrono::milliseconds worst(0);
        std::vector<qint64> done;
        for (int i = 0; i < nRuns; ++i)
        {
            std::unique_ptr<NamedPipe> pPipe;
            if (c.bPipe)
                pPipe = std::make_unique<NamedPipe>(strPipe);
            QCoreApplication::processEvents();
            WindowWatchdog watchdog;
            QElapsedTimer timer;
            timer.start();
            c.fnRun();
            done.push_back(timer.elapsed());
            // A little idle time, so a wait that is still going is seen.
            QElapsedTimer idle;
            idle.start();
            WaitUntil([&] { return idle.elapsed() >= 150; });
            watchdog.Stop();
            worst = std::max(worst, watchdog.LongestWait());
        }
        std::sort(done.begin(), done.end());
        std::printf("%-38s %14lld %14lld\n", c.pszName, static_cast<long long>(worst.count()),
                    static_cast<long long>(done[done.size() / 2]));
    }
    return 0;
}
