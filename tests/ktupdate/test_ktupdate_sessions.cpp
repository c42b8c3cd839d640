/*
 * Drives the KTU_ update library against real nginx servers and scripted sockets on the local
 * machine, and checks what each kind of answer turns into. A typical test publishes a document,
 * sets the server list, starts a session, waits for its final status, reads the results and closes
 * the session. The two nginx servers and the random package are made once and shared by the tests,
 * while time-outs and trusted authorities are put back before each run. Scripted servers give the
 * answers nginx would not: silence, false lengths, endless headers. The library has to be
 * initialised before the first session and stopped before the shared servers go.
 */
#include "tests/ktupdate/test_ktupdate_sessions.h"

#include "ktupdate/kt_update.h"
#include "tests/ktupdate/ktutesthelpers.h"

#include <QtTest>

using namespace ktutest;

namespace
{

// The "0x209" and "B" here are the ProductID and HardwareVersion that the second policy of
// FirmwareDocument asks for. Change one side only and the checks that expect a result no longer
// find their policy.
KTU_FIRMWARE_CHECK_PARAM FirmwareParam()
{
    return KTU_FIRMWARE_CHECK_PARAM{"0x209", "2", "B", "2.6"};
}

// The first policy is for another product and offers 9.9.9, so a check that took the first entry
// without comparing would be caught by the tests that expect 2.7.1. The Package begins with a
// slash, yet the tests expect it below the document's own folder, not at the server's root.
std::string FirmwareDocument(const std::string& md5)
{
    return "{\"UpdatePolicy\":[{\"Req\":{\"ProductID\":\"0x204\"},\"Res\":[{\"FirmwareVersion\":\"9.9.9\"}]},"
           "{\"Req\":{\"Class\":\"Firmware\",\"ProductID\":\"0x209\",\"HardwareVersion\":\"B\"},"
           "\"Res\":[{\"FirmwareVersion\":\"2.7.1\",\"Package\":\"/pkg/fw.ktf\",\"MD5\":\"" +
           md5 + "\",\"ChangeLog\":\"one##two\"}]}]}";
}

// Builds the JSON array by hand, so two servers a and b become ["a","b"]. Nothing is escaped: an
// address must not hold quotes or backslashes. A failing QCOMPARE leaves only this helper, and the
// calling test runs on with the list not set.
void SetServers(const std::vector<std::string>& servers)
{
    std::string json = "[";
    for (size_t i = 0; i < servers.size(); ++i)
        json += (i ? ",\"" : "\"") + servers[i] + "\"";
    json += "]";
    QCOMPARE(KTU_SetUpdateServer(json.c_str()), 0);
}

// Relies on nobody listening on the port FreePort hands out by the time the library connects. Each
// call asks for a port anew.
std::string RefusedUrl()
{
    return "http://127.0.0.1:" + std::to_string(FreePort());
}

// The head comes without its closing line break, because the blank line that ends the headers is
// added here. The caller has to put a fitting Content-Length into the head.
void Respond(ScriptedServer::Connection& c, const std::string& head, const std::string& body)
{
    c.Send(head + "\r\n\r\n" + body);
}

// Where a firmware check looks when it is given a null path, so the document has to be published
// exactly here.
const char* kDocPath = "/Update/Class/Firmware/Update.json";

} // namespace

// Runs once. A failed QVERIFY2 returns at once, so the documents are published only when both
// servers have started.
void TestKtUpdateSessions::initTestCase()
{
    KTU_SetLogLevel(3);
    QCOMPARE(KTU_Init(), 0);
    std::string error;
    m_http = std::make_unique<NginxServer>();
    QVERIFY2(m_http->Start(MakeTempDir("nginx"), false, &error), error.c_str());
    m_https = std::make_unique<NginxServer>();
    QVERIFY2(m_https->Start(MakeTempDir("nginxtls"), true, &error), error.c_str());
    m_package = RandomBytes(300 * 1024, 11);
    for (NginxServer* server : {m_http.get(), m_https.get()})
    {
        // The digest in the document is that of the very bytes published below, so a package
        // downloaded from the address found also passes its MD5 check.
        server->PutFile(kDocPath, FirmwareDocument(Md5Hex(m_package)));
        // Two copies are needed: the one at the root is fetched directly by the callback tests,
        // the one below the document's folder is where the address from a firmware check leads.
        server->PutFile("/pkg/fw.ktf", m_package);
        server->PutFile("/Update/Class/Firmware/pkg/fw.ktf", m_package);
        server->PutFile("/Update/Class/Software/Update.json",
                        R"({"UpdatePolicy":[{"Req":{"ProductID":"FGU","SoftwareVersion":"3.0"},)"
                        R"("Res":[{"SoftwareVersion":"3.1.0.1","Package":"setup.exe"}]}]})");
        // A policy that matches but has no Res at all. It must end as "no update needed", unlike
        // the empty Res array further down, which ends as a success without results.
        server->PutFile("/Update/Class/Driver/Update.json",
                        R"({"UpdatePolicy":[{"Req":{"ProductID":"FGU","DriverVersion":"1.0"}}]})");
        server->PutFile("/Update/MirrorList.json", R"(["http://mirror-a","http://mirror-b"])");
        server->PutFile("/broken/Update.json", R"({"UpdatePolicy":[{"Req":)");
        server->PutFile("/array/Update.json", R"([1,2,3])");
        server->PutFile("/empty/Update.json", "");
        server->PutFile("/emptyreq/Update.json", R"({"UpdatePolicy":[{"Req":{},"Res":[]}]})");
    }
}

// The library is stopped while the servers still run, so no transfer is left to see its server
// vanish.
void TestKtUpdateSessions::cleanupTestCase()
{
    TrustAuthorities(std::string());
    KTU_UnInit();
    m_http.reset();
    m_https.reset();
}

// QtTest calls this before each test function and each data row. It undoes what single tests
// change: silentServerTimesOut shortens the time-outs and httpsWithHttp2 adds the throw-away
// authority, and either would alter the outcome of later tests.
void TestKtUpdateSessions::init()
{
    KTU_SetTimeout(10, 20);
    TrustAuthorities(std::string());
}

// Walks through one whole session: start, final status, reading the results in several ways,
// close, and then a download from the address the check found.
void TestKtUpdateSessions::firmwareCheckFromOneServer()
{
    SetServers({m_http->BaseUrl()});
    KTU_FIRMWARE_CHECK_PARAM param = FirmwareParam();
    CallbackLog log;
    int session = KTU_CheckFirmware(nullptr, &param, &CallbackLog::OnCheck, &log);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    QCOMPARE(KTU_GetCheckResultCount(session), 1);
    int count = 0;
    // A null buffer asks only for the number of pairs. Four come from the Res entry
    // (FirmwareVersion, Package, MD5, ChangeLog) and the fifth is the "url" the library adds.
    QCOMPARE(KTU_GetCheckResult(session, 0, nullptr, &count), 0);
    QCOMPARE(count, 5);
    KTU_RESULT_PAIR pairs[5];
    // The count goes in as the room in the buffer and comes out as the number of pairs written.
    // With room for 2 of the 5 pairs the call still returns 0, so a short buffer is not reported
    // as an error.
    count = 2;
    QCOMPARE(KTU_GetCheckResult(session, 0, pairs, &count), 0);
    QCOMPARE(count, 2);
    QCOMPARE(QString(pairs[0].name), QString("FirmwareVersion"));
    QCOMPARE(QString(pairs[0].value), QString("2.7.1"));
    // Only index 0 exists. An index past the end or below zero still returns 0 and sets the count
    // to 0; the -1 is kept for sessions that are closed, as closeRules shows.
    count = 5;
    QCOMPARE(KTU_GetCheckResult(session, 1, pairs, &count), 0);
    QCOMPARE(count, 0);
    count = 5;
    QCOMPARE(KTU_GetCheckResult(session, -1, pairs, &count), 0);
    QCOMPARE(count, 0);
    // The document's folder plus the Package path: /Update/Class/Firmware and /pkg/fw.ktf join
    // with a single slash between them.
    std::string url = ResultValue(session, 0, "url");
    QCOMPARE(QString::fromStdString(url),
             QString::fromStdString(m_http->BaseUrl() + "/Update/Class/Firmware/pkg/fw.ktf"));
    QCOMPARE(log.statuses.front(), KT_UPDATE_START);
    QCOMPARE(log.statuses.back(), KT_UPDATE_SUCCESS);
    QCOMPARE(KTU_Close(session), 0);

    // The address found is the address that downloads the package.
    std::string dir = MakeTempDir("dl");
    std::string md5 = ResultValue(session, 0, "MD5"); // closed: nothing
    QVERIFY(md5.empty());
    int download =
        KTU_Download(url.c_str(), (dir + "/fw.ktf").c_str(), 1, Md5Hex(m_package).c_str(), nullptr, nullptr);
    QVERIFY(download > 0);
    QCOMPARE(WaitFinal(download), KT_UPDATE_SUCCESS);
    QVERIFY(ReadFile(dir + "/fw.ktf") == m_package);
    KTU_Close(download);
}

// Covers the other kinds of session: software and driver checks, whose policies match on a
// version, and the mirror list, which is handed back as raw text.
void TestKtUpdateSessions::softwareDriverAndMirrorList()
{
    SetServers({m_http->BaseUrl()});
    KTU_SOFTWARE_CHECK_PARAM sw{"FGU", "3.0"};
    int session = KTU_CheckSoftware(nullptr, &sw, nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    // This Package has no leading slash, yet it resolves against the document's folder just as the
    // firmware package with a slash does.
    QCOMPARE(QString::fromStdString(ResultValue(session, 0, "url")),
             QString::fromStdString(m_http->BaseUrl() + "/Update/Class/Software/setup.exe"));
    KTU_Close(session);

    // The policy asks for version 3.0, so 2.9 matches nothing. That is a normal end with zero
    // results, not a failure.
    KTU_SOFTWARE_CHECK_PARAM older{"FGU", "2.9"};
    session = KTU_CheckSoftware(nullptr, &older, nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_NONEED_UPDATE);
    QCOMPARE(KTU_GetCheckResultCount(session), 0);
    KTU_Close(session);

    KTU_DRIVER_CHECK_PARAM dr{"FGU", "1.0"};
    session = KTU_CheckDriver(nullptr, &dr, nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_NONEED_UPDATE); // matched, but no Res
    KTU_Close(session);

    CallbackLog log;
    session = KTU_RefreshUpdateServer(nullptr, &CallbackLog::OnRefresh, &log);
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    // With a null buffer the call gives the length of the text without a terminator, which is why
    // the buffer below is made one byte larger.
    int length = 0;
    QCOMPARE(KTU_GetRefreshUpdateServer(session, nullptr, &length), 0);
    const std::string mirrors = R"(["http://mirror-a","http://mirror-b"])";
    QCOMPARE(length, int(mirrors.size()));
    // The 'x' filling makes sure the terminator checked below was written by the call and was not
    // there by chance.
    std::vector<char> text(size_t(length) + 1, 'x');
    length = int(text.size());
    QCOMPARE(KTU_GetRefreshUpdateServer(session, text.data(), &length), 0);
    QCOMPARE(QString(text.data()), QString::fromStdString(mirrors));
    // Told of 4 bytes, the call fills all four with text and writes no terminator; the fifth byte
    // keeps its '#', which proves nothing was written past the given length. A caller with a short
    // buffer must not read it as a C string.
    char small[5] = {'#', '#', '#', '#', '#'};
    length = 4;
    QCOMPARE(KTU_GetRefreshUpdateServer(session, small, &length), 0);
    QCOMPARE(QByteArray(small, 5), QByteArray("[\"ht#"));
    QCOMPARE(QString::fromStdString(log.text), QString::fromStdString(mirrors));
    QCOMPARE(KTU_GetCheckResultCount(session), -1); // not a check
    KTU_Close(session);
}

// Each row pairs a document path with the final status it must lead to. An empty body counts as a
// failed transfer, whereas a body that is not the expected JSON counts as a content error.
void TestKtUpdateSessions::documentFailures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("broken JSON") << "/broken/Update.json" << KT_UPDATE_CONTENT_ERROR;
    QTest::newRow("wrong body type") << "/array/Update.json" << KT_UPDATE_CONTENT_ERROR;
    QTest::newRow("empty body") << "/empty/Update.json" << KT_UPDATE_FAILED;
    // An empty Req sets no conditions and so matches the device. The empty Res then leaves a
    // success with nothing in it, which is why documentFailures can expect zero results for this
    // row too.
    QTest::newRow("empty Req and Res") << "/emptyreq/Update.json" << KT_UPDATE_SUCCESS;
    QTest::newRow("404") << "/missing/Update.json" << KT_UPDATE_NOT_FOUND;
    QTest::newRow("redirect is not followed") << "/redirect/Update.json" << KT_UPDATE_FAILED;
}

void TestKtUpdateSessions::documentFailures()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    SetServers({m_http->BaseUrl()});
    KTU_FIRMWARE_CHECK_PARAM param = FirmwareParam();
    QByteArray p = path.toLatin1();
    CallbackLog log;
    int session = KTU_CheckFirmware(p.constData(), &param, &CallbackLog::OnCheck, &log);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), status);
    QCOMPARE(KTU_GetCheckResultCount(session), 0);
    // The final status may be visible before the callback has run, so the log is given time to
    // receive its one final call.
    QVERIFY(WaitFor([&]() { return log.Finals() == 1; }, 5000));
    KTU_Close(session);
}

// Two dead servers still make one session: it must end with a single final callback, not one for
// each address that failed.
void TestKtUpdateSessions::refusedServersEndOnce()
{
    SetServers({RefusedUrl(), RefusedUrl()});
    KTU_FIRMWARE_CHECK_PARAM param = FirmwareParam();
    CallbackLog log;
    int session = KTU_CheckFirmware(nullptr, &param, &CallbackLog::OnCheck, &log);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), KT_UPDATE_CONNECT_REFUSED);
    QCOMPARE(log.Finals(), 1);
    KTU_Close(session);
}

// The server accepts and then says nothing until the client leaves, so only the library's own
// time-out can end the session.
void TestKtUpdateSessions::silentServerTimesOut()
{
    ScriptedServer silent([](ScriptedServer::Connection& c) { c.WaitForClose(); });
    SetServers({silent.BaseUrl()});
    // Time-outs below one second are taken as one second.
    QCOMPARE(KTU_SetTimeout(0, -3), 0);
    KTU_FIRMWARE_CHECK_PARAM param = FirmwareParam();
    int session = KTU_CheckFirmware(nullptr, &param, nullptr, nullptr);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), KT_UPDATE_RECV_TIMEOUT);
    // Ending the session is not enough: each connection the server accepted must also have been
    // closed from the library's side.
    QVERIFY(WaitFor([&]() { return silent.ClosedByClient() == silent.Connections(); }, 10000));
    KTU_Close(session);
}

void TestKtUpdateSessions::winnerIsFirstToAnswer()
{
    // Both servers hold the request; the second answers once both are waiting. The first
    // connected server never answers and must not carry the session.
    ScriptedServer silent([](ScriptedServer::Connection& c) { c.WaitForClose(); });
    // The handler below holds a reference to this string from another thread, so it has to be
    // declared before the server and thereby outlive it.
    const std::string doc = FirmwareDocument(Md5Hex(m_package));
    ScriptedServer late(
        [&doc](ScriptedServer::Connection& c)
        {
            // Holds the request until the test calls Release. If that never happens, the handler
            // returns without an answer and the check cannot succeed.
            if (!c.server->WaitRelease(30000))
                return;
            Respond(c,
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        std::to_string(doc.size()),
                    doc);
            c.WaitForClose();
        });
    SetServers({silent.BaseUrl(), late.BaseUrl()});
    KTU_FIRMWARE_CHECK_PARAM param = FirmwareParam();
    int session = KTU_CheckFirmware(nullptr, &param, nullptr, nullptr);
    QVERIFY(session > 0);
    // The release waits until both servers have a connection. Otherwise the late one could win
    // simply because the silent one was not yet connected, and the test would prove nothing.
    QVERIFY(WaitFor([&]() { return silent.Connections() == 1 && late.Connections() == 1; }, 10000));
    late.Release();
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    // The address is built from the server that answered, so it shows which of the two carried the
    // session.
    QCOMPARE(QString::fromStdString(ResultValue(session, 0, "url")),
             QString::fromStdString(late.BaseUrl() + "/Update/Class/Firmware/pkg/fw.ktf"));
    // The loser's transfer is gone: its connection was closed.
    QVERIFY(WaitFor([&]() { return silent.ClosedByClient() == 1; }, 10000));
    KTU_Close(session);
}

void TestKtUpdateSessions::manyServersAtOnce_data()
{
    QTest::addColumn<QString>("layout"); // r refused, s silent, n nginx
    QTest::newRow("silent then nginx") << "sn";
    QTest::newRow("nginx then silent") << "ns";
    QTest::newRow("refused, silent, nginx") << "rsn";
    QTest::newRow("silent, refused, nginx") << "srn";
    QTest::newRow("silent, nginx, silent") << "sns";
}

// Turns each letter of the layout into an address: "rsn" gives a refused port, the silent server
// and nginx, in that order. Wherever nginx stands in the list, its answer must win.
void TestKtUpdateSessions::manyServersAtOnce()
{
    QFETCH(QString, layout);
    // One silent server stands for every 's' in the layout, so "sns" lists the same address twice.
    // Hence the check at the end compares closed with accepted connections and not with a fixed
    // number.
    ScriptedServer silent([](ScriptedServer::Connection& c) { c.WaitForClose(); });
    std::vector<std::string> servers;
    for (QChar c : layout)
    {
        if (c == 'r')
            servers.push_back(RefusedUrl());
        else if (c == 's')
            servers.push_back(silent.BaseUrl());
        else
            servers.push_back(m_http->BaseUrl());
    }
    SetServers(servers);
    KTU_FIRMWARE_CHECK_PARAM param = FirmwareParam();
    int session = KTU_CheckFirmware(nullptr, &param, nullptr, nullptr);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    QCOMPARE(QString::fromStdString(ResultValue(session, 0, "url")),
             QString::fromStdString(m_http->BaseUrl() + "/Update/Class/Firmware/pkg/fw.ktf"));
    // Whatever the silent server accepted, the library let go of.
    QVERIFY(WaitFor([&]() { return silent.ClosedByClient() == silent.Connections(); }, 10000));
    KTU_Close(session);
}

// Repeats the check, the failures and a resumed download over TLS, with the test's own authority
// trusted for this run only.
void TestKtUpdateSessions::httpsWithHttp2()
{
    TrustAuthorities(m_https->CaFile());
    // The refused address comes first, so the session has to get past it to reach the TLS server.
    SetServers({RefusedUrl(), m_https->BaseUrl()});
    KTU_FIRMWARE_CHECK_PARAM param = FirmwareParam();
    int session = KTU_CheckFirmware(nullptr, &param, nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    std::string url = ResultValue(session, 0, "url");
    QCOMPARE(QString::fromStdString(url),
             QString::fromStdString(m_https->BaseUrl() + "/Update/Class/Firmware/pkg/fw.ktf"));
    KTU_Close(session);
    // HTTP/2 sends lower-case headers and a status line of its own; both are read right.
    session = KTU_CheckFirmware("/missing/Update.json", &param, nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_NOT_FOUND);
    KTU_Close(session);
    session = KTU_CheckFirmware("/broken/Update.json", &param, nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_CONTENT_ERROR);
    KTU_Close(session);

    std::string dir = MakeTempDir("h2");
    std::string partial = m_package.substr(0, 1000);
    // Plants the first 1000 bytes as the .tmp file of an earlier, broken download. The library
    // should pick it up and ask only for the rest, from offset 1000 on; the MD5 then covers the
    // old and the new part together.
    WriteFile(dir + "/fw.ktf.tmp", partial);
    int download =
        KTU_Download(url.c_str(), (dir + "/fw.ktf").c_str(), 1, Md5Hex(m_package).c_str(), nullptr, nullptr);
    QVERIFY(download > 0);
    QCOMPARE(WaitFinal(download), KT_UPDATE_SUCCESS);
    QVERIFY(ReadFile(dir + "/fw.ktf") == m_package);
    KTU_Close(download);
    // The result alone would look the same after a full download over HTTP/1.1. Only the server's
    // log shows that HTTP/2 was spoken and that the range was asked for.
    std::string log = m_https->AccessLog();
    QVERIFY2(log.find("HTTP/2.0") != std::string::npos, log.c_str());
    QVERIFY2(log.find("range=bytes=1000-") != std::string::npos, log.c_str());
}

void TestKtUpdateSessions::httpsVerifiesPeerAndHost()
{
    KTU_FIRMWARE_CHECK_PARAM param = FirmwareParam();
    // The system's store does not know the throw-away authority.
    TrustAuthorities(std::string());
    SetServers({m_https->BaseUrl()});
    int session = KTU_CheckFirmware(nullptr, &param, nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_FAILED);
    KTU_Close(session);
    // Only http and https are spoken.
    SetServers({"ftp://127.0.0.1:" + std::to_string(m_http->Port()), "file:///etc"});
    // The ftp address uses the port nginx listens on, so the failure cannot come from a refused
    // connection.
    session = KTU_CheckFirmware(nullptr, &param, nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_FAILED);
    KTU_Close(session);
}

// Answers that break a size limit end as write errors, broken transfers as plain failures. The
// lower-case rows make sure that header names are matched without regard to case.
void TestKtUpdateSessions::badAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("status");
    QTest::newRow("huge Content-Length") << "huge" << KT_UPDATE_WRITE_ERROR;
    QTest::newRow("Content-Length beyond 64 bits") << "overflow" << KT_UPDATE_WRITE_ERROR;
    QTest::newRow("lying Content-Length") << "lying" << KT_UPDATE_FAILED;
    QTest::newRow("lower-case headers") << "lower" << KT_UPDATE_SUCCESS;
    QTest::newRow("lower-case 404") << "lower404" << KT_UPDATE_NOT_FOUND;
    QTest::newRow("endless headers") << "headers" << KT_UPDATE_WRITE_ERROR;
    QTest::newRow("early close") << "close" << KT_UPDATE_FAILED;
    QTest::newRow("garbage") << "garbage" << KT_UPDATE_FAILED;
    QTest::newRow("500") << "500" << KT_UPDATE_FAILED;
}

// The scripted server picks its answer by the row's kind. The kinds that return early close the
// connection themselves; the others keep it open, so the library has to come to its verdict from
// what it has received.
void TestKtUpdateSessions::badAnswers()
{
    QFETCH(QString, answer);
    QFETCH(int, status);
    const std::string kind = answer.toStdString();
    const std::string doc = FirmwareDocument(Md5Hex(m_package));
    ScriptedServer server(
        [&kind, &doc](ScriptedServer::Connection& c)
        {
            if (kind == "huge")
            {
                // Announces 200000000 bytes but sends only 64 KiB and then waits. A client that
                // tried to read it all would end with a time-out, not with the write error
                // expected.
                c.Send("HTTP/1.1 200 OK\r\nContent-Length: 200000000\r\n\r\n");
                c.Send(std::string(64 * 1024, 'x'));
            }
            else if (kind == "overflow")
            {
                // The length is far above the largest unsigned 64-bit number, about 1.8e19, so a
                // parser that wraps round could take it for a harmless size.
                c.Send("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n");
                c.Send(std::string(64 * 1024, 'x'));
            }
            else if (kind == "lying")
            {
                c.Send("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + doc.substr(0, 50));
                return; // closes early
            }
            else if (kind == "lower")
            {
                c.Send("HTTP/1.1 200 OK\r\ncontent-type: application/json\r\ncontent-length: " +
                       std::to_string(doc.size()) + "\r\n\r\n" + doc);
            }
            else if (kind == "lower404")
            {
                c.Send("HTTP/1.1 404 Not Found\r\ncontent-length: 3\r\n\r\nno!");
            }
            else if (kind == "headers")
            {
                // The blank line that ends the headers is never sent. The 2000 lines come to
                // roughly 39 KB, and the library has to give up on them without waiting for an
                // end.
                std::string head = "HTTP/1.1 200 OK\r\n";
                for (int i = 0; i < 2000; ++i)
                    head += "X-Filler-" + std::to_string(i) + ": yes\r\n";
                c.Send(head);
            }
            else if (kind == "close")
            {
                return;
            }
            else if (kind == "garbage")
            {
                c.Send("\x01\x02 this is no HTTP at all\r\n\r\n");
                return;
            }
            else if (kind == "500")
            {
                // The body is a perfectly good document, so the row shows that the status line
                // decides and the body of a 500 is not used.
                c.Send("HTTP/1.1 500 Oops\r\nContent-Length: " + std::to_string(doc.size()) + "\r\n\r\n" +
                       doc);
            }
            c.WaitForClose();
        });
    SetServers({server.BaseUrl()});
    KTU_FIRMWARE_CHECK_PARAM param = FirmwareParam();
    int session = KTU_CheckFirmware(nullptr, &param, nullptr, nullptr);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), status);
    if (status == KT_UPDATE_SUCCESS)
        QCOMPARE(QString::fromStdString(ResultValue(session, 0, "FirmwareVersion")), QString("2.7.1"));
    else
        QCOMPARE(KTU_GetCheckResultCount(session), 0);
    KTU_Close(session);
}

// Once closed, a session number is dead: a second close and the result queries return -1, and the
// status reads as none. The second half checks the same for a session that KTU_UnInit cuts off.
void TestKtUpdateSessions::closeRules()
{
    SetServers({m_http->BaseUrl()});
    KTU_FIRMWARE_CHECK_PARAM param = FirmwareParam();
    int session = KTU_CheckFirmware(nullptr, &param, nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    QCOMPARE(KTU_Close(session), 0);
    QCOMPARE(KTU_Close(session), -1);
    QCOMPARE(KTU_GetStatus(session), KT_UPDATE_NONE);
    QCOMPARE(KTU_GetCheckResultCount(session), -1);
    int count = 0;
    QCOMPARE(KTU_GetCheckResult(session, 0, nullptr, &count), -1);
    // A session still running when the library stops is dropped with it.
    ScriptedServer silent([](ScriptedServer::Connection& c) { c.WaitForClose(); });
    SetServers({silent.BaseUrl()});
    session = KTU_CheckFirmware(nullptr, &param, nullptr, nullptr);
    QVERIFY(session > 0);
    // Makes sure the transfer is really under way, so that KTU_UnInit meets a running session and
    // not one that has yet to connect.
    QVERIFY(WaitFor([&]() { return silent.Connections() == 1; }, 10000));
    KTU_UnInit();
    QCOMPARE(KTU_GetStatus(session), KT_UPDATE_NONE);
    QVERIFY(WaitFor([&]() { return silent.ClosedByClient() == 1; }, 10000));
    // Tests that follow and cleanupTestCase count on a running library, so it is started again
    // here.
    QCOMPARE(KTU_Init(), 0);
}

// Nobody closes this session, and the loop keeps asking for its status. The asking must not
// prolong its life: it has to vanish by itself, after which it behaves like a closed one.
void TestKtUpdateSessions::unclosedSessionIsDropped()
{
    SetServers({m_http->BaseUrl()});
    KTU_FIRMWARE_CHECK_PARAM param = FirmwareParam();
    int session = KTU_CheckFirmware(nullptr, &param, nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    // Results stay readable for a while after the end ...
    QCOMPARE(KTU_GetCheckResultCount(session), 1);
    // ... and a session nobody closes goes away on its own about half a minute later.
    QVERIFY(WaitFor([&]() { return KTU_GetStatus(session) == KT_UPDATE_NONE; }, 90000));
    QCOMPARE(KTU_GetCheckResultCount(session), -1);
    QCOMPARE(KTU_Close(session), -1);
}

namespace
{
// Closes the session it hears from, then, still inside the callback, starts a download that
// fails at once: a digest text that can never be a digest.
struct CloseThenDownload
{
    std::string url;
    std::string dest;
    // Lets the download callback act on the first progress report, while the transfer is still
    // running, and not only at the end.
    bool bOnProgress = false;
    // Starts at 99, which is not the expected 0, so a close that never happened cannot pass for a
    // good one.
    std::atomic<int> closeResult{99};
    // Also the signal that Act is done: it stays -1 until all the other results are stored.
    std::atomic<int> download{-1};
    std::atomic<int> downloadStatus{0};
    std::atomic<int> closedStatus{99};
    std::atomic<int> resultsAfterClose{99};
    std::atomic<int> calls{0};

    // Runs on the library's callback. Only the first call acts, but each one is counted, so the
    // test can tell whether a closed session was heard from again.
    void Act(int session)
    {
        if (++calls != 1)
            return;
        closeResult = KTU_Close(session);
        // The library still hands out a valid session number for the unusable digest, and the
        // status read right after already is the final MD5 error.
        int started = KTU_Download(url.c_str(), dest.c_str(), 1, "not a digest", nullptr, nullptr);
        downloadStatus = KTU_GetStatus(started);
        closedStatus = KTU_GetStatus(session);
        resultsAfterClose = KTU_GetCheckResultCount(session);
        // Stored last on purpose. The test waits for this value to change and then reads the other
        // fields, which are complete by then.
        download = started;
    }
    static void OnCheck(int session, int status, const KTU_RESULT_ENTRY*, int, void* user)
    {
        if (status >= KT_UPDATE_END_STATUS)
            static_cast<CloseThenDownload*>(user)->Act(session);
    }
    static void OnRefresh(int session, int status, const char*, void* user)
    {
        if (status >= KT_UPDATE_END_STATUS)
            static_cast<CloseThenDownload*>(user)->Act(session);
    }
    // Final statuses lie at or above KT_UPDATE_END_STATUS, so one comparison catches success and
    // failure alike; progress has to be asked for separately.
    static void OnDownload(int session, int status, int, int, void* user)
    {
        auto* self = static_cast<CloseThenDownload*>(user);
        if (status >= KT_UPDATE_END_STATUS || (self->bOnProgress && status == KT_UPDATE_PROGRESS))
            self->Act(session);
    }
};
} // namespace

void TestKtUpdateSessions::callbackClosesThenStartsFailingDownload_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("check answered") << "check";
    QTest::newRow("check not found") << "check404";
    QTest::newRow("mirror list answered") << "mirrors";
    QTest::newRow("download finished") << "download";
    QTest::newRow("download in progress") << "progress";
}

// Runs the same closing callback from each kind of session, to show that a session may be closed
// and another started from inside a callback without upsetting the engine.
void TestKtUpdateSessions::callbackClosesThenStartsFailingDownload()
{
    QFETCH(QString, kind);
    SetServers({m_http->BaseUrl()});
    std::string dir = MakeTempDir("nested");
    CloseThenDownload actor;
    actor.url = m_http->BaseUrl() + "/pkg/fw.ktf";
    actor.dest = dir + "/inner.ktf";
    actor.bOnProgress = kind == "progress";
    KTU_FIRMWARE_CHECK_PARAM param = FirmwareParam();
    int session = 0;
    if (kind == "check")
        session = KTU_CheckFirmware(nullptr, &param, &CloseThenDownload::OnCheck, &actor);
    else if (kind == "check404")
        session = KTU_CheckFirmware("/missing/Update.json", &param, &CloseThenDownload::OnCheck, &actor);
    else if (kind == "mirrors")
        session = KTU_RefreshUpdateServer(nullptr, &CloseThenDownload::OnRefresh, &actor);
    else
        session = KTU_Download(actor.url.c_str(), (dir + "/outer.ktf").c_str(), 0, Md5Hex(m_package).c_str(),
                               &CloseThenDownload::OnDownload, &actor);
    QVERIFY(session > 0);
    QVERIFY(WaitFor([&]() { return actor.download.load() != -1; }, 30000));
    QCOMPARE(actor.closeResult.load(), 0);
    QVERIFY(actor.download.load() > 0);
    QCOMPARE(actor.downloadStatus.load(), KT_UPDATE_CHECK_FILE_MD5_ERROR);
    QCOMPARE(actor.closedStatus.load(), KT_UPDATE_NONE);
    QCOMPARE(actor.resultsAfterClose.load(), -1);
    // The closed session is gone for good once its callback has returned; the download it
    // started is still there for its owner.
    QCOMPARE(KTU_GetStatus(session), KT_UPDATE_NONE);
    QCOMPARE(KTU_Close(session), -1);
    QCOMPARE(KTU_GetStatus(actor.download.load()), KT_UPDATE_CHECK_FILE_MD5_ERROR);
    QCOMPARE(KTU_Close(actor.download.load()), 0);
    QCOMPARE(actor.calls.load(), 1);
    // A download refused for its digest must leave neither the target nor its .tmp file behind.
    QVERIFY(!Exists(actor.dest));
    QVERIFY(!Exists(actor.dest + ".tmp"));
    // The engine goes on serving sessions.
    session = KTU_CheckFirmware(nullptr, &param, nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    KTU_Close(session);
}

// The limit is 1 MiB inclusive: 1048576 bytes pass and 1048577 do not. Even 30 MiB ends as a
// content error, unlike the 200000000 bytes announced in badAnswers, which end as a write error.
void TestKtUpdateSessions::oversizedDocuments_data()
{
    QTest::addColumn<bool>("mirrors");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("status");
    const int MiB = 1024 * 1024;
    QTest::newRow("update document of 1 MiB") << false << MiB << KT_UPDATE_SUCCESS;
    QTest::newRow("update document over 1 MiB") << false << MiB + 1 << KT_UPDATE_CONTENT_ERROR;
    QTest::newRow("update document of 30 MiB") << false << 30 * MiB << KT_UPDATE_CONTENT_ERROR;
    QTest::newRow("mirror list of 1 MiB") << true << MiB << KT_UPDATE_SUCCESS;
    QTest::newRow("mirror list over 1 MiB") << true << MiB + 1 << KT_UPDATE_CONTENT_ERROR;
}

void TestKtUpdateSessions::oversizedDocuments()
{
    QFETCH(bool, mirrors);
    QFETCH(int, size);
    QFETCH(int, status);
    // Well-formed documents, made large by white space the parser would have to walk through.
    std::string doc =
        mirrors ? R"(["http://mirror-a","http://mirror-b"])" : FirmwareDocument(Md5Hex(m_package));
    // Puts the blanks right after the opening bracket, so the JSON stays valid. The 37 characters
    // of the mirror list get 1048539 blanks to make exactly 1 MiB. The size must not be below the
    // document's own length, or the subtraction would wrap.
    doc.insert(1, std::string(size_t(size) - doc.size(), ' '));
    QCOMPARE(int(doc.size()), size);
    const char* path = mirrors ? "/big/MirrorList.json" : "/big/Update.json";
    QVERIFY(m_http->PutFile(path, doc));
    SetServers({m_http->BaseUrl()});
    CallbackLog log;
    KTU_FIRMWARE_CHECK_PARAM param = FirmwareParam();
    int session = mirrors ? KTU_RefreshUpdateServer(path, &CallbackLog::OnRefresh, &log)
                          : KTU_CheckFirmware(path, &param, &CallbackLog::OnCheck, &log);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), status);
    QVERIFY(WaitFor([&]() { return log.Finals() == 1; }, 5000));
    if (mirrors)
    {
        // Starts at -1 so that the 0 expected after a refused list must have been written by the
        // call.
        int length = -1;
        QCOMPARE(KTU_GetRefreshUpdateServer(session, nullptr, &length), 0);
        QCOMPARE(length, status == KT_UPDATE_SUCCESS ? size : 0);
        // The callback fills the log from the library's side, so the lock is held while its fields
        // are read directly.
        std::lock_guard<std::mutex> guard(log.lock);
        QCOMPARE(log.statuses.back(), status);
        QCOMPARE(log.text.size(), status == KT_UPDATE_SUCCESS ? size_t(size) : size_t(0));
    }
    else if (status == KT_UPDATE_SUCCESS)
    {
        QCOMPARE(QString::fromStdString(ResultValue(session, 0, "FirmwareVersion")), QString("2.7.1"));
    }
    else
    {
        QCOMPARE(KTU_GetCheckResultCount(session), 0);
    }
    KTU_Close(session);
}

// Characters not allowed in an address are escaped, while escapes already there stay as they are:
// "%20" must not become "%2520", and "%3f" even keeps its lower-case letter.
void TestKtUpdateSessions::packageNamesNeedingEscapes_data()
{
    QTest::addColumn<QString>("package"); // as the document writes it
    QTest::addColumn<QString>("file");    // the file's name on the server
    QTest::addColumn<QString>("address"); // the address found, below the document's folder
    QTest::newRow("raw space") << "pkg/fw v2.ktf"
                               << "pkg/fw v2.ktf"
                               << "pkg/fw%20v2.ktf";
    QTest::newRow("escaped space") << "/pkg/fw%20v3.ktf"
                                   << "pkg/fw v3.ktf"
                                   << "pkg/fw%20v3.ktf";
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and "\x9fe" would be read as a single character.
    QTest::newRow("UTF-8 name") << QString::fromUtf8("pkg/Gr\xc3\xb6\xc3\x9f"
                                                     "e.ktf")
                                << QString::fromUtf8("pkg/Gr\xc3\xb6\xc3\x9f"
                                                     "e.ktf")
                                << "pkg/Gr%C3%B6%C3%9Fe.ktf";
    QTest::newRow("escaped percent") << "pkg/100%25.ktf"
                                     << "pkg/100%.ktf"
                                     << "pkg/100%25.ktf";
    // Were the escape undone, the question mark would start a query and the server would be asked
    // for "why" instead of the file.
    QTest::newRow("escaped question mark") << "pkg/why%3f.ktf"
                                           << "pkg/why?.ktf"
                                           << "pkg/why%3f.ktf";
    QTest::newRow("brackets and braces") << "pkg/[a]{b}.ktf"
                                         << "pkg/[a]{b}.ktf"
                                         << "pkg/%5Ba%5D%7Bb%7D.ktf";
}

void TestKtUpdateSessions::packageNamesNeedingEscapes()
{
    QFETCH(QString, package);
    QFETCH(QString, file);
    QFETCH(QString, address);
    // The empty Req matches the firmware parameters as they are, so the row depends on the package
    // name alone.
    std::string doc = R"({"UpdatePolicy":[{"Req":{},"Res":[{"FirmwareVersion":"2.7.1","Package":")" +
                      package.toStdString() + R"("}]}]})";
    QVERIFY(m_http->PutFile("/names/Update.json", doc));
    QVERIFY(m_http->PutFile("/names/" + file.toStdString(), m_package));
    SetServers({m_http->BaseUrl()});
    KTU_FIRMWARE_CHECK_PARAM param = FirmwareParam();
    int session = KTU_CheckFirmware("/names/Update.json", &param, nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    std::string url = ResultValue(session, 0, "url");
    KTU_Close(session);
    QCOMPARE(QString::fromStdString(url), QString::fromStdString(m_http->BaseUrl() + "/names/") + address);
    // The address names the file that was published.
    std::string dir = MakeTempDir("esc");
    int download =
        KTU_Download(url.c_str(), (dir + "/fw.ktf").c_str(), 1, Md5Hex(m_package).c_str(), nullptr, nullptr);
    QVERIFY(download > 0);
    QCOMPARE(WaitFinal(download, 20000), KT_UPDATE_SUCCESS);
    QVERIFY(ReadFile(dir + "/fw.ktf") == m_package);
    KTU_Close(download);
}

// Supplies main with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestKtUpdateSessions)
