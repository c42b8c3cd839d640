/*
 * Runs firmware checks against two local nginx servers, one plain and one with TLS, that serve the
 * same update document. Each test hands a base URL to Check, waits for the session's final status
 * and closes the session. The server list is set by a call that names no session, so Check sets it
 * anew before every request.
 */
#include "tests/ktupdate/test_ktupdate_names.h"

#include "ktupdate/kt_update.h"
#include "tests/ktupdate/ktutesthelpers.h"

#include <QtTest>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

using namespace ktutest;

namespace
{

// Package starts with a slash, yet serverByHostName expects it below the document's own directory:
// /Update/Class/Firmware/pkg/fw.ktf.
const char* kDoc = R"({"UpdatePolicy":[{"Req":{"ProductID":"0x209"},"Res":[{"FirmwareVersion":"2.7.1",)"
                   R"("Package":"/pkg/fw.ktf"}]}]})";

// A name of this machine that resolves to 127.0.0.1, or empty.
std::string LoopbackName()
{
    // Zero fill and the size less one keep the name terminated even if gethostname cuts it short.
    char host[256] = {0};
    std::vector<std::string> names = {"localhost.localdomain", "localhost4"};
    if (gethostname(host, sizeof(host) - 1) == 0)
        names.insert(names.begin(), host);
    for (const std::string& candidate : names)
    {
        addrinfo hints{};
        // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
        hints.ai_family = AF_INET;
        addrinfo* result = nullptr;
        if (getaddrinfo(candidate.c_str(), nullptr, &hints, &result) != 0)
            continue;
        // Only the first address counts, and it must be read before the list is freed.
        bool bLoopback =
            reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr == htonl(INADDR_LOOPBACK);
        freeaddrinfo(result);
        if (bLoopback)
            return candidate;
    }
    return std::string();
}

// Returns -1 if the server list is refused, otherwise what KTU_CheckFirmware returns; callers take
// a value above 0 as a session to wait for and close.
int Check(const std::string& server)
{
    std::string json = "[\"" + server + "\"]";
    if (KTU_SetUpdateServer(json.c_str()) != 0)
        return -1;
    KTU_FIRMWARE_CHECK_PARAM param{"0x209", "2", "B", "2.6"};
    return KTU_CheckFirmware(nullptr, &param, nullptr, nullptr);
}

} // namespace

void TestKtUpdateNames::initTestCase()
{
    KTU_SetLogLevel(3);
    QCOMPARE(KTU_Init(), 0);
    std::string error;
    m_http = std::make_unique<NginxServer>();
    QVERIFY2(m_http->Start(MakeTempDir("nginx"), false, &error), error.c_str());
    m_https = std::make_unique<NginxServer>();
    QVERIFY2(m_https->Start(MakeTempDir("nginxtls"), true, &error), error.c_str());
    m_http->PutFile("/Update/Class/Firmware/Update.json", kDoc);
    m_https->PutFile("/Update/Class/Firmware/Update.json", kDoc);
}

void TestKtUpdateNames::cleanupTestCase()
{
    TrustAuthorities(std::string());
    KTU_UnInit();
}

void TestKtUpdateNames::serverByHostName()
{
    std::string name = LoopbackName();
    if (name.empty())
        QSKIP("no host name of this machine resolves to 127.0.0.1");
    std::string base = "http://" + name + ":" + std::to_string(m_http->Port());
    // Several in a row: each name resolution opens and closes a wake-up socket pair.
    for (int i = 0; i < 5; ++i)
    {
        int session = Check(base);
        QVERIFY(session > 0);
        QCOMPARE(WaitFinal(session, 30000), KT_UPDATE_SUCCESS);
        QCOMPARE(QString::fromStdString(ResultValue(session, 0, "url")),
                 QString::fromStdString(base + "/Update/Class/Firmware/pkg/fw.ktf"));
        KTU_Close(session);
    }
}

void TestKtUpdateNames::httpsHostMismatch()
{
    // The certificate names 127.0.0.1 only; the same server by name is refused.
    TrustAuthorities(m_https->CaFile());
    // Succeeding by address first shows that the authority and server work, so the failure by name
    // below points to the host name.
    int session = Check(m_https->BaseUrl());
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    KTU_Close(session);
    session = Check("https://localhost:" + std::to_string(m_https->Port()));
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), KT_UPDATE_FAILED);
    KTU_Close(session);
}

QTEST_GUILESS_MAIN(TestKtUpdateNames)
