#include "tests/ktupdate/test_ktupdate_patience.h"

#include "ktupdate/downloadpackagecallback.h"
#include "ktupdate/httpclient.h"
#include "ktupdate/kt_update.h"
#include "tests/ktupdate/ktutesthelpers.h"

#include <QtTest>

#include <future>

#include <fcntl.h>
#include <unistd.h>

using namespace ktutest;

namespace
{

using Clock = std::chrono::steady_clock;

// What the issue allows a call of the GUI thread (50 ms), with a wide margin for a busy or
// instrumented machine; a call that waits for the network thread takes seconds here.
constexpr int kPromptMs = 1000;

int ElapsedMs(Clock::time_point since)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

void SetServers(const std::string& server)
{
    const std::string json = "[\"" + server + "\"]";
    QCOMPARE(KTU_SetUpdateServer(json.c_str()), 0);
}

struct HeldCallback
{
    explicit HeldCallback(int nHoldSeconds = 5) : hold(nHoldSeconds) {}
    const std::chrono::seconds hold;
    std::mutex lock;
    std::condition_variable cond;
    bool bHeld = false;
    bool bReleased = false;

    // Holds the network thread in the first progress report, for hold at most.
    static void OnDownload(int, int status, int, int, void* user)
    {
        auto* self = static_cast<HeldCallback*>(user);
        if (status != KT_UPDATE_PROGRESS)
            return;
        std::unique_lock<std::mutex> guard(self->lock);
        if (self->bHeld)
            return;
        self->bHeld = true;
        self->cond.notify_all();
        self->cond.wait_for(guard, self->hold, [self] { return self->bReleased; });
    }
    bool WaitHeld()
    {
        std::unique_lock<std::mutex> guard(lock);
        return cond.wait_for(guard, std::chrono::seconds(20), [this] { return bHeld; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> guard(lock);
        bReleased = true;
        cond.notify_all();
    }
};

constexpr long long kFloodSize = 100LL * 1024 * 1024;
// Refused at 1 MiB; what the sockets' buffers had taken by then comes on top.
constexpr long long kFloodReadMost = kFloodSize / 2;

} // namespace

void TestKtUpdatePatience::initTestCase()
{
    KTU_SetLogLevel(2);
    QCOMPARE(KTU_Init(), 0);
    std::string error;
    m_http = std::make_unique<NginxServer>();
    QVERIFY2(m_http->Start(MakeTempDir("nginx"), false, &error), error.c_str());
    QVERIFY(m_http->PutFile("/slow/pkg.bin", RandomBytes(2 * 1024 * 1024, 3)));
    // A 100 MB document, sparse on disk.
    for (const char* path : {"/flood/Update.json", "/flood/MirrorList.json"})
    {
        QVERIFY(m_http->PutFile(path, ""));
        QCOMPARE(truncate((m_http->DocRoot() + path).c_str(), kFloodSize), 0);
    }
}

void TestKtUpdatePatience::cleanupTestCase()
{
    BASE::HttpClient::SetTransferLimits(BASE::HttpClient::kLowSpeedBytes, BASE::HttpClient::kLowSpeedSeconds,
                                        BASE::HttpClient::kDocumentSeconds);
    KTU_UnInit();
    m_http.reset();
}

void TestKtUpdatePatience::init()
{
    KTU_SetTimeout(10, 20);
    BASE::HttpClient::SetTransferLimits(BASE::HttpClient::kLowSpeedBytes, BASE::HttpClient::kLowSpeedSeconds,
                                        BASE::HttpClient::kDocumentSeconds);
    m_dir = MakeTempDir("patience");
    QVERIFY(!m_dir.empty());
}

void TestKtUpdatePatience::queriesWhileNetworkThreadBusy_data()
{
    QTest::addColumn<QString>("query");
    for (const char* query : {"status", "count", "check result", "download result", "close"})
        QTest::newRow(query) << QString(query);
}

void TestKtUpdatePatience::queriesWhileNetworkThreadBusy()
{
    QFETCH(QString, query);
    // Outlives the engine, whose sessions release their state through it.
    BASE::DownloadPackageCallback callback;
    BASE::HttpClient engine;
    QCOMPARE(engine.Start("http_client"), 0);
    // The network thread is busy for up to 5 s (as with a large digest or a flood of data).
    std::atomic<bool> release{false};
    engine.Loop().PostTask(
        new BASE::FunctionTask([&release]() { WaitFor([&] { return release.load(); }, 5000); }), false);
    auto* state = new BASE::DownloadSessionState();
    int session = 0;
    const std::string savePath = m_dir + "/pkg.bin";
    QCOMPARE(engine.Request(nullptr, nullptr, nullptr, savePath.c_str(), true, nullptr, &callback, state,
                            &session, "http://127.0.0.1:" + std::to_string(FreePort()) + "/pkg.bin"),
             0);
    QVERIFY(session > 0);

    const auto started = Clock::now();
    int rc = -1;
    int a = -1;
    int b = -1;
    KTU_RESULT_PAIR pair;
    if (query == "status")
        rc = engine.GetStatus(session) == KT_UPDATE_START ? 0 : -1;
    else if (query == "count")
        rc = engine.GetCount(session, &a);
    else if (query == "check result")
        rc = engine.GetCheckResult(session, &a, &pair, &b);
    else if (query == "download result")
        rc = engine.GetResult(session, &a, &b);
    else
        rc = engine.RemoveSession(session);
    const int waitedMs = ElapsedMs(started);
    const bool bClosed = query == "close" && engine.GetStatus(session) == KT_UPDATE_NONE;
    release.store(true);
    QCOMPARE(rc, 0);
    QVERIFY2(waitedMs < kPromptMs, qPrintable(QString("%1 waited %2 ms").arg(query).arg(waitedMs)));
    if (query == "download result")
    {
        QCOMPARE(a, 0);
        QCOMPARE(b, 0);
    }
    if (query == "close")
    {
        QVERIFY(bClosed);
        QCOMPARE(engine.RemoveSession(session), -1);
    }
    engine.Stop();
}

void TestKtUpdatePatience::statusWhileCallbackRuns()
{
    HeldCallback held;
    const std::string savePath = m_dir + "/pkg.bin";
    int session = KTU_Download((m_http->BaseUrl() + "/slow/pkg.bin").c_str(), savePath.c_str(), 1, nullptr,
                               &HeldCallback::OnDownload, &held);
    QVERIFY(session > 0);
    QVERIFY(held.WaitHeld());
    const auto started = Clock::now();
    const int status = KTU_GetStatus(session);
    const int waitedMs = ElapsedMs(started);
    held.Release();
    // Closed before anything is asserted: the callback's object lives on this stack.
    QCOMPARE(KTU_Close(session), 0);
    QCOMPARE(status, KT_UPDATE_PROGRESS);
    QVERIFY2(waitedMs < kPromptMs, qPrintable(QString("KTU_GetStatus waited %1 ms").arg(waitedMs)));
}

void TestKtUpdatePatience::floodingDocumentRefusedWhileArriving_data()
{
    QTest::addColumn<bool>("mirrors");
    QTest::addColumn<bool>("announced");
    QTest::newRow("update document of 100 MB") << false << true;
    QTest::newRow("mirror list of 100 MB") << true << true;
    QTest::newRow("update document without a length") << false << false;
}

void TestKtUpdatePatience::floodingDocumentRefusedWhileArriving()
{
    QFETCH(bool, mirrors);
    QFETCH(bool, announced);
    const char* path = mirrors ? "/flood/MirrorList.json" : "/flood/Update.json";
    std::atomic<long long> sent{0};
    std::atomic<bool> done{false};
    // Chunks of white space for as long as the client takes them, up to 100 MB.
    ScriptedServer chunked(
        [&](ScriptedServer::Connection& c)
        {
            if (c.Send("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: "
                       "chunked\r\n\r\n"))
            {
                const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
                while (sent.load() < kFloodSize && c.Send(chunk))
                    sent += 0x10000;
            }
            done.store(true);
        });
    SetServers(announced ? m_http->BaseUrl() : chunked.BaseUrl());
    KTU_FIRMWARE_CHECK_PARAM param{"0x209", "2", "B", "2.6"};
    const int session = mirrors ? KTU_RefreshUpdateServer(path, nullptr, nullptr)
                                : KTU_CheckFirmware(path, &param, nullptr, nullptr);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), KT_UPDATE_CONTENT_ERROR);
    QCOMPARE(KTU_Close(session), 0);
    if (announced)
    {
        QVERIFY(WaitFor([&] { return !m_http->BytesSent(path).empty(); }, 20000));
        sent.store(m_http->BytesSent(path).back());
    }
    else
    {
        QVERIFY(WaitFor([&] { return done.load(); }, 20000));
    }
    QVERIFY2(sent.load() < kFloodReadMost, qPrintable(QString("the server sent %1 bytes").arg(sent.load())));
}

void TestKtUpdatePatience::tricklingTransfersTimeOut_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("pieceBytes");
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("documentSeconds");
    // The low-speed limit (1 KiB in 3 s here) ends these; the document limit is out of reach.
    QTest::newRow("document, 4 bytes a second") << false << false << 4 << 1000 << 3600;
    QTest::newRow("document, header byte every 2 s") << false << true << 1 << 2000 << 3600;
    QTest::newRow("download, 4 bytes a second") << true << false << 4 << 1000 << 3600;
    QTest::newRow("download, header byte every 2 s") << true << true << 1 << 2000 << 3600;
    // Fast enough for the low-speed limit, but a document that takes longer than its limit.
    QTest::newRow("document over its time limit") << false << false << 512 << 250 << 4;
}

void TestKtUpdatePatience::tricklingTransfersTimeOut()
{
    QFETCH(bool, download);
    QFETCH(bool, header);
    QFETCH(int, pieceBytes);
    QFETCH(int, gapMs);
    QFETCH(int, documentSeconds);
    BASE::HttpClient::SetTransferLimits(1024, 3, documentSeconds);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n";
    std::atomic<long long> bodySent{0};
    // Never longer than a minute, so a library that never gives up shows as a failed wait.
    ScriptedServer trickle(
        [&](ScriptedServer::Connection& c)
        {
            if (header)
            {
                c.Trickle(head, 1, gapMs);
                return;
            }
            if (!c.Send(head))
                return;
            const std::string piece(size_t(pieceBytes), '{');
            for (int ms = 0; ms < 60000 && c.Send(piece); ms += gapMs)
            {
                bodySent += pieceBytes;
                if (!c.Pause(gapMs))
                    return;
            }
        });
    const std::string savePath = m_dir + "/pkg.bin";
    int session = 0;
    if (download)
    {
        session = KTU_Download((trickle.BaseUrl() + "/pkg.bin").c_str(), savePath.c_str(), 1, nullptr,
                               nullptr, nullptr);
    }
    else
    {
        SetServers(trickle.BaseUrl());
        KTU_FIRMWARE_CHECK_PARAM param{"0x209", "2", "B", "2.6"};
        session = KTU_CheckFirmware(nullptr, &param, nullptr, nullptr);
    }
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session, 30000), KT_UPDATE_RECV_TIMEOUT);
    if (download)
    {
        // What arrived stays for a later resumed download; nothing arrived, nothing stays.
        bool bOk = false;
        const std::string part = ReadFile(savePath + ".tmp", &bOk);
        QCOMPARE(bOk, !header);
        if (!header)
        {
            QVERIFY(!part.empty());
            QCOMPARE(part, std::string(part.size(), '{'));
        }
        QVERIFY(!Exists(savePath));
    }
    QCOMPARE(KTU_Close(session), 0);
}

void TestKtUpdatePatience::slowDownloadOverDocumentLimitCompletes()
{
    // A package is no document: it may take longer than a document may, as long as it moves.
    BASE::HttpClient::SetTransferLimits(1024, 2, 2);
    const std::string package = RandomBytes(24 * 1024, 9);
    ScriptedServer slow(
        [&](ScriptedServer::Connection& c)
        {
            if (c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(package.size()) + "\r\n\r\n"))
                c.Trickle(package, 2048, 500);
            c.WaitForClose();
        });
    const std::string savePath = m_dir + "/pkg.bin";
    const auto started = Clock::now();
    const int session = KTU_Download((slow.BaseUrl() + "/pkg.bin").c_str(), savePath.c_str(), 1,
                                     Md5Hex(package).c_str(), nullptr, nullptr);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session, 60000), KT_UPDATE_SUCCESS);
    QVERIFY(ElapsedMs(started) > 4000); // it did outlast the document limit
    QVERIFY(ReadFile(savePath) == package);
    QCOMPARE(KTU_Close(session), 0);
}

QTEST_GUILESS_MAIN(TestKtUpdatePatience)

void TestKtUpdatePatience::unInitDoesNotWaitForTheTransfer_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("server that accepts and says nothing") << false;
    QTest::newRow("network thread held in the transfer") << true;
}

// Quit never waits on the network thread for more than 1 s: not for a server that says
// nothing, nor for a transfer that holds the thread (as a large digest or a slow disk would),
// although the transfer's own time-outs are a minute.
void TestKtUpdatePatience::unInitDoesNotWaitForTheTransfer()
{
    QFETCH(bool, held);
    KTU_SetTimeout(60, 60);
    ScriptedServer silent(
        [held](ScriptedServer::Connection& c)
        {
            if (held &&
                !c.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + std::string(50000, 'x')))
                return;
            c.WaitForClose();
        });
    // Outlives the library's network thread, which may come back to it after the test; held once.
    static HeldCallback s_held(60);
    const std::string savePath = m_dir + "/pkg.bin";
    const int session = KTU_Download((silent.BaseUrl() + "/pkg.bin").c_str(), savePath.c_str(), 1, nullptr,
                                     held ? &HeldCallback::OnDownload : nullptr, &s_held);
    QVERIFY(session > 0);
    if (held)
        QVERIFY(s_held.WaitHeld());
    else
        QVERIFY(WaitFor([&] { return silent.Connections() > 0; }, 20000));
    auto quit = std::async(std::launch::async, [] { KTU_UnInit(); });
    // The bound is 1 s; a busy machine gets ten.
    const bool bPrompt = quit.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (held)
        s_held.Release();
    quit.wait();
    QVERIFY2(bPrompt, "KTU_UnInit waited for the transfer");
    QCOMPARE(KTU_GetStatus(session), KT_UPDATE_NONE);
    // The next tests run on a fresh engine.
    QCOMPARE(KTU_Init(), 0);
}
