// How long the window keeps a user waiting while the update manager works against an update
// server: an ordinary check, a 100 MB document, a body of 4 bytes a second and a head of a byte
// every 2 s (checks), and the trickling body for a download. The GUI thread polls as the
// program does; a watchdog posts to it every 50 ms. Prints the worst wait of each case and how
// long the case took to end. By default the low-speed and document limits are shortened to
// 3 s and 6 s; --shipped keeps the shipped 30 s and 60 s.
#include "tests/support/windowwatchdog.h"
#include "tests/update/updaterig.h"

#include "ktupdate/httpclient.h"
#include "update/cupdatemanager.h"
#include "update/packageinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{

struct Figure
{
    long long llWorstMs = 0;
    long long llEndMs = 0;
    bool bEnded = false;
};

Figure RunCase(const QString& strDir, const ktutest::NginxServer& ca, const std::string& strServer,
               const QString& strFirmwareUrl, bool bDownload, int nWanted)
{
    Figure figure;
    const QString strIni = strDir + "/FramegateUtility.ini";
    QFile file(strIni);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return figure;
    file.write(UpgradeIni(ca, strServer)
                   .replace("FirmwareURL=/fw/Update.json", "FirmwareURL=" + strFirmwareUrl)
                   .toUtf8());
    file.close();
    CUpdateManager manager;
    if (!manager.Init(strIni))
        return figure;
    QSignalSpy checks(&manager, &CUpdateManager::statusChangedCheckFirmware);
    QSignalSpy downloads(&manager, &CUpdateManager::statusChangedDownloadFirmware);
    QElapsedTimer timer;
    WindowWatchdog watchdog;
    timer.start();
    if (bDownload)
    {
        PackageInfo info;
        PackageInfo::SetText(info.version, "1.3.0");
        PackageInfo::SetText(info.url, (strServer + "/fw/pkg.ktf").c_str());
        PackageInfo::SetText(info.MD5, "0123456789abcdef0123456789abcdef");
        QFile::remove(strDir + "/pkg.ktf.tmp");
        manager.StartDownloadFirmware(&info, strDir + "/pkg.ktf");
        figure.bEnded = WaitForStatus(
            downloads, [nWanted](int n) { return n == nWanted; }, 180000);
    }
    else
    {
        const KTU_FIRMWARE_CHECK_PARAM param{"533", "3", "C", "1.2.0"};
        manager.StartCheckFirmware(&param);
        figure.bEnded = WaitForStatus(
            checks, [nWanted](int n) { return n == nWanted; }, 180000);
    }
    figure.llEndMs = timer.elapsed();
    watchdog.Stop();
    figure.llWorstMs = watchdog.LongestWait().count();
    manager.UnInit();
    return figure;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool bShipped = false;
    int nRuns = 3;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--shipped") == 0)
            bShipped = true;
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            nRuns = std::max(1, std::atoi(argv[++i]));
    }
    if (!bShipped)
        BASE::HttpClient::SetTransferLimits(1024, 3, 6);

    QTemporaryDir dir;
    ktutest::NginxServer nginx;
    std::string strError;
    if (!dir.isValid() || !nginx.Start(ktutest::MakeTempDir("benchupd"), true, &strError))
    {
        std::fprintf(stderr, "no server: %s\n", strError.c_str());
        return 1;
    }
    const std::string strOffer = "{\"UpdatePolicy\":[{\"Req\":{\"Class\":\"Firmware\",\"ProductID\":\"533\"},"
                                 "\"Res\":[{\"FirmwareVersion\":\"1.3.0\",\"Package\":\"/pkg.ktf\","
                                 "\"MD5\":\"0123456789abcdef0123456789abcdef\"}]}]}";
    nginx.PutFile("/fw/Update.json", strOffer);
    nginx.PutFile("/flood/Update.json", "");
    if (truncate((nginx.DocRoot() + "/flood/Update.json").c_str(), 100LL * 1024 * 1024) != 0)
        return 1;

    struct Case
    {
        const char* szName;
        int nKind; // 0 ordinary, 1 flood, 2 trickling body, 3 trickling head
        bool bDownload;
        int nWanted; // the status that ends the case
    };
    const Case cases[] = {{"check, ordinary server", 0, false, 3},
                          {"check, 100 MB document", 1, false, 0},
                          {"check, body of 4 bytes a second", 2, false, 0},
                          {"check, head byte every 2 s", 3, false, 0},
                          {"download, body of 4 bytes a second", 2, true, 0}};
    // The program writes its own lines to standard output as it goes: the figures come after.
    std::vector<std::string> lines;
    for (const Case& c : cases)
    {
        for (int run = 0; run < nRuns; ++run)
        {
            // The trickling server is reached over https through an nginx of its own.
            ktutest::ScriptedServer trickler(ktutest::TricklingAnswer(c.nKind == 3));
            ktutest::NginxServer proxy;
            if (c.nKind >= 2)
            {
                proxy.SetProxy(trickler.Port());
                if (!proxy.Start(ktutest::MakeTempDir("benchproxy"), true, &strError))
                {
                    std::fprintf(stderr, "no proxy: %s\n", strError.c_str());
                    return 1;
                }
            }
            const ktutest::NginxServer& https = c.nKind >= 2 ? proxy : nginx;
            const std::string strServer = c.nKind >= 2 ? proxy.BaseUrl() + "/proxy" : nginx.BaseUrl();
            const QString strUrl = c.nKind == 1 ? "/flood/Update.json" : "/fw/Update.json";
            const Figure f = RunCase(dir.path(), https, strServer, strUrl, c.bDownload, c.nWanted);
            char line[160];
            std::snprintf(line, sizeof(line), "%-36s %10lld %10lld%s", c.szName, f.llWorstMs, f.llEndMs,
                          f.bEnded ? "" : " (did not end)");
            lines.push_back(line);
        }
    }
    std::printf("\nlimits: %s\n",
                bShipped ? "shipped (1 KiB in 30 s, documents 60 s)" : "1 KiB in 3 s, documents 6 s");
    std::printf("%-36s %10s %10s\n", "case", "worst ms", "ends ms");
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    return 0;
}
