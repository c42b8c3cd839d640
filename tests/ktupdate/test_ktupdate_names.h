// Servers named by host name rather than address: the names go through libcurl's resolver
// thread, and https checks the name against the certificate.
#pragma once

#include "tests/support/testservers.h"

#include <QObject>
#include <memory>

class TestKtUpdateNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void serverByHostName();
    void httpsHostMismatch();

private:
    std::unique_ptr<ktutest::NginxServer> m_http;
    std::unique_ptr<ktutest::NginxServer> m_https;
};
