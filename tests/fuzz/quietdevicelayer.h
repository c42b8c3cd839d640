#pragma once
// The device layer writes its diagnostic lines to standard output and to Qt's
// message channel, several for each exchange that fails. A fuzzer feeds it
// thousands of inputs a second; it keeps only libFuzzer's own report, which
// goes to standard error.

#include <QtGlobal>
#include <cstdio>

inline void QuietDeviceLayer()
{
    if (!std::freopen("/dev/null", "w", stdout))
        std::fclose(stdout);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}
