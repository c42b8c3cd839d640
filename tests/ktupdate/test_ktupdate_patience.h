// The library never holds its callers: status and results are answered while the network
// thread is busy, a document that floods is refused while it arrives, and transfers that
// trickle end as receive time-outs, and quit never waits on the network thread.
#pragma once

#include "tests/support/testservers.h"

#include <QObject>
#include <memory>

class TestKtUpdatePatience : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void queriesWhileNetworkThreadBusy_data();
    void queriesWhileNetworkThreadBusy();
    void statusWhileCallbackRuns();
    void floodingDocumentRefusedWhileArriving_data();
    void floodingDocumentRefusedWhileArriving();
    void tricklingTransfersTimeOut_data();
    void tricklingTransfersTimeOut();
    void slowDownloadOverDocumentLimitCompletes();
    void unInitDoesNotWaitForTheTransfer_data();
    void unInitDoesNotWaitForTheTransfer();

private:
    std::unique_ptr<ktutest::NginxServer> m_http;
    std::string m_dir;
};
