/*
 * Runs KTU_Download against a real nginx and against scripted servers that answer wrongly, stop
 * early or hold bytes back. A typical test prepares the destination and its ".tmp" neighbour,
 * starts a session, waits for its final status, and then checks both files before closing the
 * session. The package, its digest and nginx are set up once and shared by the tests, while the
 * destination folder is asked for anew before each test. The rule behind most checks is that the
 * final name holds either what was there before or a complete package, and that ".tmp" survives a
 * failure only when its bytes are fit to resume from.
 */
#include "tests/ktupdate/test_ktupdate_download.h"

#include "ktupdate/kt_update.h"
#include "tests/ktupdate/ktutesthelpers.h"

#include <QtTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ktutest;

namespace
{

// Gives the first byte a request asks for: "bytes=1000-" yields 1000, because atoll stops at the
// dash. A value that does not begin with "bytes=" yields -1, which no real offset can be.
long long RangeStart(const std::string& request)
{
    std::string range = RequestHeader(request, "Range");
    if (range.rfind("bytes=", 0) != 0)
        return -1;
    return std::atoll(range.c_str() + 6);
}

std::string FileSize(const std::string& data)
{
    return std::to_string(data.size());
}

// Answers with the package's first 100000 bytes and sends the rest once the test releases it.
ScriptedServer::Handler HoldingBack(const std::string& pkg)
{
    // The handler keeps a reference to the package, so the string must outlive the server; the
    // tests pass the member m_package for that reason.
    return [&pkg](ScriptedServer::Connection& c)
    {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + FileSize(pkg) + "\r\n\r\n");
        c.Send(pkg.substr(0, 100000));
        // Without a release within 30 seconds the answer ends short, so a test that fails early
        // does not leave the handler waiting for good.
        if (!c.server->WaitRelease(30000))
            return;
        c.Send(pkg.substr(100000));
        c.WaitForClose();
    };
}

// Waits until a download has reported this many bytes received; *pTotal gets its total.
bool WaitReceived(int session, int bytes, int* pTotal = nullptr)
{
    int total = 0;
    int received = 0;
    bool bReached = WaitFor(
        [&]()
        {
            KTU_GetDownloadResult(session, &total, &received);
            // Compares for equality, not for "at least": this works only with a server that stops
            // at exactly this count, as HoldingBack does at 100000. With a free-running transfer
            // the 10 ms polling could step over the value and the wait would run out.
            return received == bytes;
        },
        20000);
    // The total is handed over even when the wait timed out, so callers must check the return
    // value first.
    if (pTotal != nullptr)
        *pTotal = total;
    return bReached;
}

} // namespace

void TestKtUpdateDownload::initTestCase()
{
    KTU_SetLogLevel(1);
    QCOMPARE(KTU_Init(), 0);
    std::string error;
    m_http = std::make_unique<NginxServer>();
    QVERIFY2(m_http->Start(MakeTempDir("nginx"), false, &error), error.c_str());
    // The data functions build their digests from RandomBytes with this same size and seed.
    // Changing either here without changing it there makes the digest rows disagree with the file
    // nginx serves.
    m_package = RandomBytes(1024 * 1024 + 333, 5);
    m_md5 = Md5Hex(m_package);
    m_http->PutFile("/pkg/fw.ktf", m_package);
    m_http->PutFile("/pkg/small.bin", "tiny");
}

void TestKtUpdateDownload::cleanupTestCase()
{
    // The library is shut down before nginx goes away, so no session is left talking to a server
    // that is being removed.
    KTU_UnInit();
    m_http.reset();
}

// Qt Test calls this before each data row too, so a ".tmp" left by one row does not become resume
// data for the next, and a timeout changed by a test does not last.
void TestKtUpdateDownload::init()
{
    KTU_SetTimeout(10, 20);
    m_dir = MakeTempDir("dest");
    QVERIFY(!m_dir.empty());
}

// The accepted forms of a digest: none at all, either letter case, and white space around the 32
// digits. digestOfWrongForm_data holds the forms that must be refused.
void TestKtUpdateDownload::wholeFile_data()
{
    QTest::addColumn<bool>("resume");
    QTest::addColumn<QString>("md5");
    QTest::newRow("no digest") << false << "";
    QTest::newRow("digest") << true << QString::fromStdString(Md5Hex(RandomBytes(1024 * 1024 + 333, 5)));
    QTest::newRow("digest in upper case")
        << true << QString::fromStdString(Md5Hex(RandomBytes(1024 * 1024 + 333, 5))).toUpper();
    // A digest copied by hand into a document often brings a line end along.
    QTest::newRow("digest with a line end")
        << true << QString::fromStdString(Md5Hex(RandomBytes(1024 * 1024 + 333, 5)) + "\n");
    QTest::newRow("digest in white space")
        << false
        << " \t" + QString::fromStdString(Md5Hex(RandomBytes(1024 * 1024 + 333, 5))).toUpper() + "\r\n";
}

// Downloads over an existing file and checks every way the result is reported: the file itself,
// the byte counts, the callbacks, and the session number becoming invalid after the close.
void TestKtUpdateDownload::wholeFile()
{
    QFETCH(bool, resume);
    QFETCH(QString, md5);
    std::string dest = m_dir + "/fw.ktf";
    WriteFile(dest, "old package"); // replaced by the new one
    CallbackLog log;
    // The bytes need a named owner here, because the pointer from constData is only good while the
    // array lives.
    QByteArray digest = md5.toLatin1();
    // An empty text in the row stands for a null digest, which means no check. A blank text is a
    // different case and is refused as a malformed digest.
    int session = KTU_Download(Url("/pkg/fw.ktf").c_str(), dest.c_str(), resume ? 1 : 0,
                               md5.isEmpty() ? nullptr : digest.constData(), &CallbackLog::OnDownload, &log);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    QVERIFY(ReadFile(dest) == m_package);
    QVERIFY(!Exists(dest + ".tmp"));
    int total = 0;
    int received = 0;
    QCOMPARE(KTU_GetDownloadResult(session, &total, &received), 0);
    QCOMPARE(total, int(m_package.size()));
    QCOMPARE(received, int(m_package.size()));
    // The polled status can turn final before the callback has been recorded on the network
    // thread, so the log is waited for before its entries are compared.
    QVERIFY(WaitFor([&]() { return log.Finals() == 1; }, 5000));
    QCOMPARE(log.statuses.front(), KT_UPDATE_START);
    QCOMPARE(log.statuses.back(), KT_UPDATE_SUCCESS);
    QCOMPARE(KTU_Close(session), 0);
    // After the close the number no longer names a session, so the same query that returned 0
    // above now returns -1.
    QCOMPARE(KTU_GetDownloadResult(session, &total, &received), -1);
}

// A ".tmp" of 1000 correct bytes must make the download ask for the rest only and join both pieces
// into a file that matches the digest.
void TestKtUpdateDownload::resumeFromPartialFile()
{
    std::string dest = m_dir + "/fw.ktf";
    WriteFile(dest + ".tmp", m_package.substr(0, 1000));
    CallbackLog log;
    int session = KTU_Download(Url("/pkg/fw.ktf").c_str(), dest.c_str(), 1, m_md5.c_str(),
                               &CallbackLog::OnDownload, &log);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    QVERIFY(ReadFile(dest) == m_package);
    QVERIFY(!Exists(dest + ".tmp"));
    // A full download would produce the same file, so only the server's log, with status 206 and a
    // range from byte 1000, proves that the part was used.
    QVERIFY(m_http->AccessLog().find("/pkg/fw.ktf 206 HTTP/1.1 range=bytes=1000-") != std::string::npos);
    // Progress counts bytes of the whole file.
    std::lock_guard<std::mutex> guard(log.lock);
    QVERIFY(!log.progress.empty());
    // The bytes already on disk count as received: a resumed download starts its progress at 1000
    // or more, not at 0.
    QVERIFY(log.progress.front().first >= 1000);
    QCOMPARE(log.progress.back().first, int(m_package.size()));
    QCOMPARE(log.progress.back().second, int(m_package.size()));
    KTU_Close(session);
}

// With resume off, an existing ".tmp" must be emptied first. It holds 5000 bytes and the new file
// only 4, so writing over it without truncating would leave 4996 old bytes behind "tiny".
void TestKtUpdateDownload::noResumeTruncates()
{
    std::string dest = m_dir + "/fw.ktf";
    WriteFile(dest + ".tmp", std::string(5000, 'J'));
    int session = KTU_Download(Url("/pkg/small.bin").c_str(), dest.c_str(), 0, nullptr, nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    QCOMPARE(QString::fromStdString(ReadFile(dest)), QString("tiny"));
    // The log shows "range=-" when the request carried no Range header, so the old part was not
    // even offered for resuming.
    QVERIFY(m_http->AccessLog().find("/pkg/small.bin 200 HTTP/1.1 range=-") != std::string::npos);
    KTU_Close(session);
}

// The download asks for bytes from 1000 on, but a 200 answer carries the whole file from byte 0.
// The part has to be dropped and written anew; appending would give 1000 bytes too many.
void TestKtUpdateDownload::serverIgnoringRangeRestarts()
{
    const std::string& pkg = m_package;
    ScriptedServer server(
        [&pkg](ScriptedServer::Connection& c)
        {
            c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + FileSize(pkg) + "\r\n\r\n");
            c.Send(pkg);
            c.WaitForClose();
        });
    std::string dest = m_dir + "/fw.ktf";
    WriteFile(dest + ".tmp", m_package.substr(0, 1000));
    int session = KTU_Download((server.BaseUrl() + "/pkg/fw.ktf").c_str(), dest.c_str(), 1, m_md5.c_str(),
                               nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    QVERIFY(ReadFile(dest) == m_package); // not the first 1000 bytes twice
    int total = 0;
    int received = 0;
    KTU_GetDownloadResult(session, &total, &received);
    // The total comes from the whole answer alone; adding the 1000 discarded bytes would show
    // here.
    QCOMPARE(total, int(m_package.size()));
    KTU_Close(session);
}

// The request starts at byte 1000 while the answer's Content-Range starts at 0. Appending it would
// put the package's first 4096 bytes in the middle of the file.
void TestKtUpdateDownload::wrongRangeIsRefused()
{
    const std::string& pkg = m_package;
    ScriptedServer server(
        [&pkg](ScriptedServer::Connection& c)
        {
            // Answers a range, but not the one asked for.
            std::string part = pkg.substr(0, 4096);
            c.Send("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-4095/" + FileSize(pkg) +
                   "\r\nContent-Length: 4096\r\n\r\n" + part);
            c.WaitForClose();
        });
    std::string dest = m_dir + "/fw.ktf";
    WriteFile(dest, "previous");
    WriteFile(dest + ".tmp", m_package.substr(0, 1000));
    // No digest is passed, so nothing but the comparison of the ranges can turn this answer down.
    int session =
        KTU_Download((server.BaseUrl() + "/pkg/fw.ktf").c_str(), dest.c_str(), 1, nullptr, nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_FAILED);
    QVERIFY(!Exists(dest + ".tmp"));
    QCOMPARE(QString::fromStdString(ReadFile(dest)), QString("previous"));
    KTU_Close(session);
}

void TestKtUpdateDownload::wrongRangeNeverJoinsThePart_data()
{
    QTest::addColumn<bool>("empty");
    // Refused at its first bytes: waiting for the rest would keep them in the part a later
    // download resumes from.
    QTest::newRow("range from byte 0, then silence") << false;
    // No body byte to refuse: the part must not take the final name as if it were whole.
    QTest::newRow("empty range from byte 0") << true;
}

// Like wrongRangeIsRefused, but the answer never completes or has no body at all, so the refusal
// cannot depend on a finished transfer or on a first body byte.
void TestKtUpdateDownload::wrongRangeNeverJoinsThePart()
{
    QFETCH(bool, empty);
    const std::string& pkg = m_package;
    ScriptedServer server(
        [&pkg, empty](ScriptedServer::Connection& c)
        {
            // The header names byte 0 while the body is empty. A transfer like this ends without
            // an error of its own, and the 1000 old bytes would look like a finished file.
            if (empty)
                c.Send("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-0/" + FileSize(pkg) +
                       "\r\nContent-Length: 0\r\n\r\n");
            else
                c.Send("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-" +
                       std::to_string(pkg.size() - 1) + "/" + FileSize(pkg) +
                       "\r\nContent-Length: " + FileSize(pkg) + "\r\n\r\n" + pkg.substr(0, 4096));
            c.WaitForClose();
        });
    std::string dest = m_dir + "/fw.ktf";
    WriteFile(dest, "previous");
    const std::string part = m_package.substr(0, 1000);
    WriteFile(dest + ".tmp", part);
    int session =
        KTU_Download((server.BaseUrl() + "/pkg/fw.ktf").c_str(), dest.c_str(), 1, nullptr, nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_FAILED);
    // A plain timeout would also end in KT_UPDATE_FAILED; the missing ".tmp" is what shows that
    // the mismatched bytes were not kept for a later resume.
    QVERIFY(!Exists(dest + ".tmp"));
    QCOMPARE(QString::fromStdString(ReadFile(dest)), QString("previous"));
    KTU_Close(session);
}

// The transfer itself succeeds and only the digest is wrong. The ".tmp" must go as well, since a
// later resume would otherwise build on bytes already known not to match.
void TestKtUpdateDownload::digestMismatchNeverTakesFinalName()
{
    std::string dest = m_dir + "/fw.ktf";
    int session = KTU_Download(Url("/pkg/fw.ktf").c_str(), dest.c_str(), 1,
                               "0123456789abcdef0123456789abcdef", nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_CHECK_FILE_MD5_ERROR);
    QVERIFY(!Exists(dest));
    QVERIFY(!Exists(dest + ".tmp"));
    KTU_Close(session);
    // An earlier good package stays where it is.
    WriteFile(dest, "earlier good package");
    // The second run has a file under the final name, so it shows that the digest is checked
    // before that file is replaced.
    session = KTU_Download(Url("/pkg/fw.ktf").c_str(), dest.c_str(), 1, "0123456789ABCDEF0123456789ABCDEF",
                           nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_CHECK_FILE_MD5_ERROR);
    QCOMPARE(QString::fromStdString(ReadFile(dest)), QString("earlier good package"));
    QVERIFY(!Exists(dest + ".tmp"));
    KTU_Close(session);
}

// Each row breaks one property of a digest: its length, its characters, or having nothing but
// white space around it.
void TestKtUpdateDownload::digestOfWrongForm_data()
{
    QTest::addColumn<QString>("md5");
    QTest::newRow("short") << QString::fromStdString(Md5Hex("x").substr(0, 31));
    // 33 digits whose first 32 are the right digest, so a check that stops reading after 32 would
    // wrongly accept it.
    QTest::newRow("long") << QString::fromStdString(Md5Hex(RandomBytes(1024 * 1024 + 333, 5)) + "0");
    // Two letters outside the hex range plus 30 digits keep the length at 32, so only a look at
    // the characters can refuse it.
    QTest::newRow("not hex") << "zz" + QString::fromStdString(Md5Hex("x").substr(2));
    QTest::newRow("blank") << " ";
    QTest::newRow("white space only") << "\r\n\t ";
    QString md5 = QString::fromStdString(Md5Hex(RandomBytes(1024 * 1024 + 333, 5)));
    // Replaces the 17th digit by a blank. The length stays 32, so dropping blanks or counting
    // characters alone would not do.
    QTest::newRow("blank inside") << md5.left(16) + " " + md5.mid(17);
    // The right digest, a line end, and the digest again: white space may follow a digest, but
    // only up to the end of the text.
    QTest::newRow("white space and more") << md5 + "\n" + md5;
}

// A malformed digest does not make the call return 0. The session starts and reports the digest
// error as its final status, through the callback too, and no file is left under either name.
void TestKtUpdateDownload::digestOfWrongForm()
{
    QFETCH(QString, md5);
    std::string dest = m_dir + "/fw.ktf";
    QByteArray digest = md5.toLatin1();
    CallbackLog log;
    int session = KTU_Download(Url("/pkg/fw.ktf").c_str(), dest.c_str(), 1, digest.constData(),
                               &CallbackLog::OnDownload, &log);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), KT_UPDATE_CHECK_FILE_MD5_ERROR);
    QCOMPARE(log.Finals(), 1);
    QVERIFY(!Exists(dest));
    QVERIFY(!Exists(dest + ".tmp"));
    KTU_Close(session);
}

// The error answer may bring a page of its own as its body; that must reach neither the installed
// file nor a ".tmp".
void TestKtUpdateDownload::notFoundKeepsExistingFile()
{
    std::string dest = m_dir + "/fw.ktf";
    WriteFile(dest, "installed");
    int session =
        KTU_Download(Url("/pkg/missing.ktf").c_str(), dest.c_str(), 1, m_md5.c_str(), nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_NOT_FOUND);
    QCOMPARE(QString::fromStdString(ReadFile(dest)), QString("installed"));
    QVERIFY(!Exists(dest + ".tmp"));
    KTU_Close(session);
}

// A connection that breaks off halfway leaves correct bytes, so here, unlike after a wrong range
// or digest, the ".tmp" stays and a second download finishes it.
void TestKtUpdateDownload::earlyCloseKeepsPartForResume()
{
    const std::string& pkg = m_package;
    ScriptedServer server(
        [&pkg](ScriptedServer::Connection& c)
        {
            // Promises 1048909 bytes and sends 524454, then returns, so the client sees the answer
            // end before its announced length.
            c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + FileSize(pkg) + "\r\n\r\n");
            c.Send(pkg.substr(0, pkg.size() / 2));
        });
    std::string dest = m_dir + "/fw.ktf";
    int session = KTU_Download((server.BaseUrl() + "/pkg/fw.ktf").c_str(), dest.c_str(), 1, m_md5.c_str(),
                               nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_FAILED);
    QVERIFY(!Exists(dest));
    std::string part = ReadFile(dest + ".tmp");
    QCOMPARE(part.size(), m_package.size() / 2);
    QVERIFY(part == m_package.substr(0, part.size()));
    int total = 0;
    int received = 0;
    QCOMPARE(KTU_GetDownloadResult(session, &total, &received), 0);
    QCOMPARE(total, int(m_package.size()));
    // The reported count may trail what is on disk but must not exceed it.
    QVERIFY(received > 0 && received <= int(part.size()));
    KTU_Close(session);
    // The next attempt continues from there.
    session = KTU_Download(Url("/pkg/fw.ktf").c_str(), dest.c_str(), 1, m_md5.c_str(), nullptr, nullptr);
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    QVERIFY(ReadFile(dest) == m_package);
    // The second request went to nginx, which serves the same package, and must start at 524454,
    // exactly the size of the kept part.
    QVERIFY(m_http->AccessLog().find("range=bytes=" + std::to_string(part.size()) + "-") !=
            std::string::npos);
    KTU_Close(session);
}

// Stops the server in mid-body to look at a running session: exact byte count, known total,
// progress status, and nothing yet under the final name.
void TestKtUpdateDownload::slowBodyReportsProgress()
{
    ScriptedServer server(HoldingBack(m_package));
    std::string dest = m_dir + "/fw.ktf";
    int session = KTU_Download((server.BaseUrl() + "/pkg/fw.ktf").c_str(), dest.c_str(), 1, m_md5.c_str(),
                               nullptr, nullptr);
    int total = 0;
    QVERIFY(WaitReceived(session, 100000, &total));
    QCOMPARE(total, int(m_package.size()));
    QCOMPARE(KTU_GetStatus(session), KT_UPDATE_PROGRESS);
    QVERIFY(!Exists(dest));
    // The rest is sent only from here on, so the checks above cannot race with the end of the
    // download.
    server.Release();
    QCOMPARE(WaitFinal(session), KT_UPDATE_SUCCESS);
    QVERIFY(ReadFile(dest) == m_package);
    KTU_Close(session);
}

// A download must not write through a link, nor treat a folder as its temporary file. These cases
// are refused by the call itself, which returns 0 and starts no session, so there is nothing to
// wait for or to close.
void TestKtUpdateDownload::symlinkDestinations()
{
    std::string outside = m_dir + "/outside.txt";
    WriteFile(outside, "keep me");
    // A link at the final name.
    std::string dest = m_dir + "/fw.ktf";
    QCOMPARE(symlink(outside.c_str(), dest.c_str()), 0);
    QCOMPARE(KTU_Download(Url("/pkg/fw.ktf").c_str(), dest.c_str(), 1, m_md5.c_str(), nullptr, nullptr), 0);
    QCOMPARE(QString::fromStdString(ReadFile(outside)), QString("keep me"));
    // The refusal at the final name comes before any temporary file is created.
    QVERIFY(!Exists(dest + ".tmp"));
    // A link at the temporary name.
    std::string dest2 = m_dir + "/other.ktf";
    QCOMPARE(symlink(outside.c_str(), (dest2 + ".tmp").c_str()), 0);
    // Tried with and without resume: one would truncate the link's target, the other append to it.
    QCOMPARE(KTU_Download(Url("/pkg/fw.ktf").c_str(), dest2.c_str(), 0, m_md5.c_str(), nullptr, nullptr), 0);
    QCOMPARE(KTU_Download(Url("/pkg/fw.ktf").c_str(), dest2.c_str(), 1, m_md5.c_str(), nullptr, nullptr), 0);
    QCOMPARE(QString::fromStdString(ReadFile(outside)), QString("keep me"));
    QVERIFY(!Exists(dest2));
    // A folder where the temporary file would go.
    std::string dest3 = m_dir + "/third.ktf";
    QCOMPARE(mkdir((dest3 + ".tmp").c_str(), 0700), 0);
    QCOMPARE(KTU_Download(Url("/pkg/fw.ktf").c_str(), dest3.c_str(), 1, nullptr, nullptr, nullptr), 0);
}

// A missing folder, an empty path and null arguments are found at once and return 0. A folder
// under the final name is different: the session starts and fails only at the end.
void TestKtUpdateDownload::unwritableDestination()
{
    QCOMPARE(KTU_Download(Url("/pkg/fw.ktf").c_str(), (m_dir + "/no/such/folder/fw.ktf").c_str(), 1, nullptr,
                          nullptr, nullptr),
             0);
    QCOMPARE(KTU_Download(Url("/pkg/fw.ktf").c_str(), "", 1, nullptr, nullptr, nullptr), 0);
    QCOMPARE(KTU_Download(nullptr, (m_dir + "/a").c_str(), 1, nullptr, nullptr, nullptr), 0);
    QCOMPARE(KTU_Download(Url("/pkg/fw.ktf").c_str(), nullptr, 1, nullptr, nullptr, nullptr), 0);
    // A final name that is a folder: the complete package cannot take it.
    std::string dest = m_dir + "/folder";
    QCOMPARE(mkdir(dest.c_str(), 0700), 0);
    // Makes the folder non-empty, and reading the file back shows that the folder was not cleared
    // to make room for the package.
    WriteFile(dest + "/inside", "x");
    int session = KTU_Download(Url("/pkg/small.bin").c_str(), dest.c_str(), 0, nullptr, nullptr, nullptr);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), KT_UPDATE_WRITE_ERROR);
    QCOMPARE(QString::fromStdString(ReadFile(dest + "/inside")), QString("x"));
    KTU_Close(session);
}

// Lowers the process's file size limit so that a write fails partway through the package, which is
// about 1 MiB.
void TestKtUpdateDownload::writeErrorIsReported()
{
    // The file system refuses to let the file grow past 64 KiB.
    struct sigaction ignore = {};
    // Going past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error instead, which the library can report.
    ignore.sa_handler = SIG_IGN;
    struct sigaction old = {};
    sigaction(SIGXFSZ, &ignore, &old);
    struct rlimit before = {};
    getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit limit = before;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
    // afterwards.
    limit.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string dest = m_dir + "/fw.ktf";
    int session = KTU_Download(Url("/pkg/fw.ktf").c_str(), dest.c_str(), 1, m_md5.c_str(), nullptr, nullptr);
    int status = WaitFinal(session);
    // Limit and signal handler are restored before the status is compared. A failing QCOMPARE
    // returns from the function at once and would leave the limit on for all later tests.
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &old, nullptr);
    QCOMPARE(status, KT_UPDATE_WRITE_ERROR);
    QVERIFY(!Exists(dest));
    KTU_Close(session);
}

void TestKtUpdateDownload::stopsAtTwoGiB_data()
{
    QTest::addColumn<bool>("announced");
    QTest::newRow("length announced") << true;
    QTest::newRow("length not announced") << false;
}

// Sizes are reported through int, so a file may not grow past 2147483647 bytes. The download
// resumes 100 bytes below that and is sent 1000, with and without a Content-Length.
void TestKtUpdateDownload::stopsAtTwoGiB()
{
    QFETCH(bool, announced);
    // A sparse partial file just short of 2 GiB, and a server that sends more than fits.
    const long long have = 0x7FFFFFFFLL - 100;
    std::string dest = m_dir + "/big.bin";
    int fd = open((dest + ".tmp").c_str(), O_WRONLY | O_CREAT, 0600);
    QVERIFY(fd >= 0);
    // ftruncate sets the length without writing data, so the file claims almost 2 GiB but takes
    // hardly any disk space where sparse files are supported.
    QCOMPARE(ftruncate(fd, have), 0);
    close(fd);
    ScriptedServer server(
        [announced, have](ScriptedServer::Connection& c)
        {
            long long start = RangeStart(c.request);
            // Any other offset gets an answer without a body, so the bytes that cross the limit
            // are sent only to a download that resumed at the right place.
            if (start != have)
            {
                c.Send("HTTP/1.1 400 Bad\r\nContent-Length: 0\r\n\r\n");
                return;
            }
            // For the start 2147483547 this reads "bytes 2147483547-2147484546/2147484547". The
            // range and total are named in both rows; only the Content-Length differs.
            std::string head = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " +
                               std::to_string(start) + "-" + std::to_string(start + 999) + "/" +
                               std::to_string(start + 1000) + "\r\n";
            if (announced)
                head += "Content-Length: 1000\r\n";
            else
                head += "Connection: close\r\n";
            c.Send(head + "\r\n" + std::string(1000, 'z'));
            // Without a Content-Length the body ends when the connection does, so in that case the
            // handler must return instead of waiting for the client.
            if (announced)
                c.WaitForClose();
        });
    int session =
        KTU_Download((server.BaseUrl() + "/big.bin").c_str(), dest.c_str(), 1, nullptr, nullptr, nullptr);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), KT_UPDATE_WRITE_ERROR);
    QVERIFY(!Exists(dest));
    // A kept part would already be at the limit, and each later resume would fail in the same way.
    QVERIFY(!Exists(dest + ".tmp"));
    KTU_Close(session);
}

// A file address is accepted as a session but must fail without reading anything, or a download
// could copy local files.
void TestKtUpdateDownload::otherProtocolsRefused()
{
    std::string secret = m_dir + "/secret";
    WriteFile(secret, "local file");
    std::string dest = m_dir + "/copy";
    int session = KTU_Download(("file://" + secret).c_str(), dest.c_str(), 0, nullptr, nullptr, nullptr);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), KT_UPDATE_FAILED);
    QVERIFY(!Exists(dest));
    // Looks at the contents and not only at the final name: the local file's text must not have
    // reached the temporary file either.
    QVERIFY(ReadFile(dest + ".tmp").empty());
    KTU_Close(session);
}

namespace
{
// A callback target that queries and closes its own session from inside the callback. The fields
// are atomic because the network thread writes them while the test thread polls. 99 marks a value
// not yet set, as the close is expected to give only 0 or -1.
struct Closer
{
    std::atomic<int> closeResult{99};
    std::atomic<int> statusSeen{0};
    std::atomic<int> receivedSeen{-1};
    std::atomic<int> secondClose{99};
    std::atomic<int> statusAfterClose{99};
    std::atomic<int> callsAfterClose{0};
    // Needs no atomic: it is set before the download starts and is only read from then on.
    bool bOnProgress = false;
    static void OnDownload(int session, int status, int, int, void* user)
    {
        auto* self = static_cast<Closer*>(user);
        // closeResult is set once KTU_Close has returned, so a call arriving after that is one the
        // library should no longer have made.
        if (self->closeResult.load() != 99)
        {
            ++self->callsAfterClose; // the owner may have freed what user points to by now
            return;
        }
        bool bFinal = status >= KT_UPDATE_END_STATUS;
        // Closes at the final status, or already at the first progress report when bOnProgress is
        // set, which ends the session in mid-transfer.
        if (bFinal || (self->bOnProgress && status == KT_UPDATE_PROGRESS && self->closeResult.load() == 99))
        {
            // Queries from the network thread run at once; the close waits for the callback to end.
            self->statusSeen = KTU_GetStatus(session);
            int total = 0;
            int received = 0;
            KTU_GetDownloadResult(session, &total, &received);
            self->receivedSeen = received;
            self->closeResult = KTU_Close(session);
            // Closed is closed, even while the callback still runs.
            self->secondClose = KTU_Close(session);
            // Stored last on purpose: the test waits for this field, and once it is no longer 99
            // all the values above are in place.
            self->statusAfterClose = KTU_GetStatus(session);
        }
    }
};
} // namespace

// Runs the close once from the final callback and once from a progress callback. In both, the
// first close succeeds, the second returns -1, and the session is gone at once even though its
// callback is still running.
void TestKtUpdateDownload::callbackMayQueryAndClose()
{
    for (bool bOnProgress : {false, true})
    {
        Closer closer;
        closer.bOnProgress = bOnProgress;
        std::string dest = m_dir + (bOnProgress ? "/p.ktf" : "/f.ktf");
        int session = KTU_Download(Url("/pkg/fw.ktf").c_str(), dest.c_str(), 0, m_md5.c_str(),
                                   &Closer::OnDownload, &closer);
        QVERIFY(session > 0);
        QVERIFY(WaitFor([&]() { return closer.statusAfterClose.load() != 99; }, 30000));
        QCOMPARE(closer.closeResult.load(), 0);
        QCOMPARE(closer.secondClose.load(), -1);
        QCOMPARE(closer.statusAfterClose.load(), KT_UPDATE_NONE);
        QVERIFY(WaitFor([&]() { return KTU_GetStatus(session) == KT_UPDATE_NONE; }, 10000));
        QCOMPARE(KTU_Close(session), -1);
        QCOMPARE(closer.callsAfterClose.load(), 0);
        // Only the close at the final status has a fixed outcome to compare; a close during
        // progress may come after any number of bytes and leaves no complete file to check.
        if (!bOnProgress)
        {
            QCOMPARE(closer.statusSeen.load(), KT_UPDATE_SUCCESS);
            QCOMPARE(closer.receivedSeen.load(), int(m_package.size()));
            QVERIFY(ReadFile(dest) == m_package);
        }
    }
}

void TestKtUpdateDownload::emptyWholeAnswerToRange_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<bool>("digest");
    QTest::addColumn<int>("status");
    QTest::newRow("empty body announced") << "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"
                                          << false << KT_UPDATE_SUCCESS;
    QTest::newRow("empty body until close") << "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"
                                            << false << KT_UPDATE_SUCCESS;
    // An empty file cannot have the package's digest, so with a digest the same empty answer must
    // end in an error.
    QTest::newRow("empty body announced, digest given") << "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"
                                                        << true << KT_UPDATE_CHECK_FILE_MD5_ERROR;
}

// Asks to resume at byte 1000 and gets a 200 answer with no body. As no body byte arrives to
// trigger the restart, the old part must be dropped on the strength of the answer's head alone.
void TestKtUpdateDownload::emptyWholeAnswerToRange()
{
    QFETCH(QString, head);
    QFETCH(bool, digest);
    QFETCH(int, status);
    // The server answers the range with the whole file, and the whole file is empty: what was
    // there before is no part of it.
    const std::string answer = head.toStdString();
    // Begins at -2 so that "no request came" differs from the -1 that RangeStart gives for a
    // request without a range.
    std::atomic<long long> rangeAsked{-2};
    ScriptedServer server(
        [&answer, &rangeAsked](ScriptedServer::Connection& c)
        {
            rangeAsked = RangeStart(c.request);
            c.Send(answer);
            // An answer marked "Connection: close" ends with the connection, so the handler
            // returns at once; the others state their length and can keep it open.
            if (answer.find("Connection: close") == std::string::npos)
                c.WaitForClose();
        });
    std::string dest = m_dir + "/fw.ktf";
    WriteFile(dest + ".tmp", m_package.substr(0, 1000));
    int session = KTU_Download((server.BaseUrl() + "/pkg/fw.ktf").c_str(), dest.c_str(), 1,
                               digest ? m_md5.c_str() : nullptr, nullptr, nullptr);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), status);
    // Confirms that the part was offered for resuming; without a range request the test would pass
    // without touching the case it is for.
    QCOMPARE(rangeAsked.load(), 1000LL);
    QVERIFY(!Exists(dest + ".tmp"));
    if (status == KT_UPDATE_SUCCESS)
    {
        // An empty result alone could also mean that the file was not read, so the flag has to
        // confirm that an empty file really exists.
        bool ok = false;
        QVERIFY(ReadFile(dest, &ok).empty());
        QVERIFY(ok);
    }
    else
    {
        QVERIFY(!Exists(dest));
    }
    KTU_Close(session);
}

// One destination belongs to one running download at a time. The claim must hold for other
// spellings of the path and must end both when the download finishes and when it is closed early.
void TestKtUpdateDownload::busyDestinationRefused()
{
    ScriptedServer slow(HoldingBack(m_package));
    std::string dest = m_dir + "/fw.ktf";
    int first =
        KTU_Download((slow.BaseUrl() + "/pkg/fw.ktf").c_str(), dest.c_str(), 1, nullptr, nullptr, nullptr);
    QVERIFY(first > 0);
    // With 100000 bytes received and the rest held back, the first download is certain to be using
    // the file while the other calls are made.
    QVERIFY(WaitReceived(first, 100000));
    // While it runs, no second download may write the same file, under whatever spelling of
    // its name, resumed or not.
    for (const std::string& path : {dest, m_dir + "//fw.ktf", m_dir + "/./fw.ktf"})
    {
        for (int resume : {1, 0})
        {
            QCOMPARE(
                KTU_Download(Url("/pkg/fw.ktf").c_str(), path.c_str(), resume, nullptr, nullptr, nullptr), 0);
        }
    }
    // The refused calls must not have touched the part: one with resume off would have emptied it
    // before noticing the conflict.
    QCOMPARE(ReadFile(dest + ".tmp").size(), size_t(100000));
    slow.Release();
    QCOMPARE(WaitFinal(first), KT_UPDATE_SUCCESS);
    QVERIFY(ReadFile(dest) == m_package);
    // Once the download is done with the file, the next one may have it.
    int next = KTU_Download(Url("/pkg/fw.ktf").c_str(), dest.c_str(), 1, m_md5.c_str(), nullptr, nullptr);
    QVERIFY(next > 0);
    QCOMPARE(WaitFinal(next), KT_UPDATE_SUCCESS);
    QVERIFY(ReadFile(dest) == m_package);
    KTU_Close(next);
    // Closed only after the next download has finished, which shows that the file is let go at the
    // final status and not at the close.
    KTU_Close(first);

    // A download closed while it runs lets go of its file as well; the next one continues it.
    ScriptedServer stalling(HoldingBack(m_package));
    std::string other = m_dir + "/other.ktf";
    int stalled = KTU_Download((stalling.BaseUrl() + "/pkg/fw.ktf").c_str(), other.c_str(), 1, nullptr,
                               nullptr, nullptr);
    QVERIFY(stalled > 0);
    QVERIFY(WaitReceived(stalled, 100000));
    // This server is never released, so the session is closed in mid-transfer. The file must be
    // free as soon as the close returns, because the next call asks for it right away.
    QCOMPARE(KTU_Close(stalled), 0);
    int resumed = KTU_Download(Url("/pkg/fw.ktf").c_str(), other.c_str(), 1, m_md5.c_str(), nullptr, nullptr);
    QVERIFY(resumed > 0);
    QCOMPARE(WaitFinal(resumed), KT_UPDATE_SUCCESS);
    QVERIFY(ReadFile(other) == m_package);
    KTU_Close(resumed);
}

// The first three rows start with nothing on disk and must leave nothing; the last two start with
// an earlier part that must come through unchanged.
void TestKtUpdateDownload::failureBeforeBodyLeavesNoTempFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<int>("status");
    QTest::newRow("connection refused") << "refused" << false << KT_UPDATE_CONNECT_REFUSED;
    QTest::newRow("closed before answering") << "silent" << false << KT_UPDATE_FAILED;
    QTest::newRow("closed after the head") << "head" << false << KT_UPDATE_FAILED;
    // Bytes from an earlier attempt stay for the next one.
    QTest::newRow("connection refused, earlier part") << "refused" << true << KT_UPDATE_CONNECT_REFUSED;
    QTest::newRow("closed after the head, earlier part") << "head" << true << KT_UPDATE_FAILED;
}

// No body byte arrives in any of these failures, so an empty ".tmp" would be useless litter, while
// an existing part is still as good as before.
void TestKtUpdateDownload::failureBeforeBodyLeavesNoTempFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, partial);
    QFETCH(int, status);
    const std::string how = kind.toStdString();
    const long long size = static_cast<long long>(m_package.size());
    ScriptedServer server(
        [&how, size](ScriptedServer::Connection& c)
        {
            // "silent" ends here without a single byte sent; "refused" never gets this far, as its
            // address points to another port.
            if (how != "head")
                return;
            long long start = RangeStart(c.request);
            // The head must match the request, or the download would fail over a wrong range
            // instead of the missing body. For a start of 1000 it reads "bytes
            // 1000-1048908/1048909" with a length of 1047909.
            if (start > 0)
                c.Send("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(start) + "-" +
                       std::to_string(size - 1) + "/" + std::to_string(size) +
                       "\r\nContent-Length: " + std::to_string(size - start) + "\r\n\r\n");
            else
                c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n");
        });
    // Uses a port that nothing is expected to listen on, so the connection attempt itself is
    // turned down.
    std::string base = how == "refused" ? "http://127.0.0.1:" + std::to_string(FreePort()) : server.BaseUrl();
    std::string dest = m_dir + "/fw.ktf";
    if (partial)
        WriteFile(dest + ".tmp", m_package.substr(0, 1000));
    int session =
        KTU_Download((base + "/pkg/fw.ktf").c_str(), dest.c_str(), 1, m_md5.c_str(), nullptr, nullptr);
    QVERIFY(session > 0);
    QCOMPARE(WaitFinal(session), status);
    QVERIFY(!Exists(dest));
    if (partial)
        QVERIFY(ReadFile(dest + ".tmp") == m_package.substr(0, 1000));
    else
        QVERIFY(!Exists(dest + ".tmp"));
    KTU_Close(session);
}

// Starts the tests with an application object that needs no display, so they also run on a machine
// without a desktop.
QTEST_GUILESS_MAIN(TestKtUpdateDownload)
