// Update checks and mirror lists through the library against nginx and scripted servers.
#pragma once

#include "tests/support/testservers.h"

#include <QObject>
#include <memory>

// Qt Test runs these slots in declaration order. A slot ending in _data fills the rows for the
// slot of the same name without the suffix, so both must be renamed together. init runs again
// before every test function and every data row.
class TestKtUpdateSessions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void firmwareCheckFromOneServer();
    void softwareDriverAndMirrorList();
    void documentFailures_data();
    void documentFailures();
    void refusedServersEndOnce();
    void silentServerTimesOut();
    void winnerIsFirstToAnswer();
    void manyServersAtOnce_data();
    void manyServersAtOnce();
    void httpsWithHttp2();
    void httpsVerifiesPeerAndHost();
    void badAnswers_data();
    void badAnswers();
    void closeRules();
    void unclosedSessionIsDropped();
    void callbackClosesThenStartsFailingDownload_data();
    void callbackClosesThenStartsFailingDownload();
    void oversizedDocuments_data();
    void oversizedDocuments();
    void packageNamesNeedingEscapes_data();
    void packageNamesNeedingEscapes();

private:
    // Owned by the fixture: a server object still held here goes away with it.
    std::unique_ptr<ktutest::NginxServer> m_http;
    std::unique_ptr<ktutest::NginxServer> m_https;
    std::string m_package;
};
