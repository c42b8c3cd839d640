// The update library's parts that need no server: run loop, URL parser, growable buffer,
// query encoding, file digest, document matching and the interface's state rules.
#include "ktupdate/growbuffer.h"
#include "ktupdate/ktulog.h"
#include "ktupdate/httpclient.h"
#include "ktupdate/kt_update.h"
#include "ktupdate/md5file.h"
#include "ktupdate/runloop.h"
#include "tests/support/testservers.h"
#include "tests/support/stdoutcapture.h"
#include "ktupdate/updatedocument.h"
#include "ktupdate/urlparser.h"
#include "tests/ktupdate/test_ktupdate_units.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <thread>

using namespace BASE;

namespace
{

// Polls on the calling thread and returns true as soon as pred holds. The predicate is tried
// before the clock is read, so it runs at least once even with a timeout of 0. It runs on the test
// thread, so whatever it reads from a loop thread has to be atomic or be fetched through a waiting
// PostTask.
template <class Pred> bool WaitFor(Pred pred, int timeoutMs)
{
    // steady_clock does not move when the system time is set, so the limit stays a real duration.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Timer target for the run loop tests. Tick runs on the loop thread while the test thread reads n,
// hence the atomic. AddTimer gets its address, so a Counter must live as long as its timer can
// still fire.
struct Counter
{
    std::atomic<int> n{0};
    void Tick() { ++n; }
};

// Turns a missing URL part into the visible text <null>, so that a null pointer and an empty
// string do not compare as equal.
QString Str(const char* s)
{
    return s == nullptr ? QStringLiteral("<null>") : QString::fromUtf8(s);
}

// Linux shows each thread of the process as a numbered folder under /proc/self/task, with its name
// in the file comm. The list is empty if the folder cannot be opened, which makes a search for a
// name fail rather than pass.
std::vector<std::string> ThreadNames()
{
    std::vector<std::string> names;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr)
        return names;
    while (dirent* e = readdir(dir))
    {
        // Drops the entries "." and "..", which are no threads.
        if (e->d_name[0] == '.')
            continue;
        // A thread can end between readdir and this open. Its name is then added as an empty
        // string, which matches none of the names the tests look for.
        std::ifstream in(std::string("/proc/self/task/") + e->d_name + "/comm");
        std::string name;
        std::getline(in, name);
        names.push_back(name);
    }
    closedir(dir);
    return names;
}

} // namespace

// A task that posts to its own loop and waits would wait for itself if the inner task were queued.
// PostTask therefore has to run it at once when called on the loop thread, and the second flag
// proves that it ran before the inner call returned.
void TestKtUpdateUnits::runloopPostsInlineOnItsOwnThread()
{
    Runloop loop;
    QCOMPARE(loop.Start("http_client"), 0);
    std::atomic<bool> bInnerRan{false};
    std::atomic<bool> bInnerRanBeforeReturn{false};
    bool posted = loop.PostTask(new FunctionTask(
                                    [&]()
                                    {
                                        loop.PostTask(new FunctionTask([&]() { bInnerRan = true; }), true);
                                        bInnerRanBeforeReturn = bInnerRan.load();
                                    }),
                                true);
    QVERIFY(posted);
    QVERIFY(bInnerRanBeforeReturn.load());
    // The loop thread carries its name for the system's tools.
    bool bNamed = false;
    // Has to be read while the loop still runs, since the thread and its name are gone after Stop.
    for (const std::string& name : ThreadNames())
        bNamed = bNamed || name == "http_client";
    QVERIFY(bNamed);
    loop.Stop();
}

// A Runloop can be started once in its life: a second Start returns -1 while it runs and also
// after it has stopped. Stop may be repeated.
void TestKtUpdateUnits::runloopStartStopRules()
{
    Runloop loop;
    QCOMPARE(loop.Start("a"), 0);
    QCOMPARE(loop.Start("b"), -1);
    std::atomic<bool> bRan{false};
    loop.PostTask(new FunctionTask([&]() { bRan = true; }), false);
    loop.Stop(); // joins: the task queued before the stop has run
    QVERIFY(bRan.load());
    QVERIFY(!loop.IsRunning());
    loop.Stop(); // returns at once
    QCOMPARE(loop.Start("c"), -1);
}

// A waiting post to a loop that does not run must return false instead of blocking for good. Both
// ways to get there are tried: a loop that was stopped and one that was never started. The plain
// bool is enough because no task may run.
void TestKtUpdateUnits::runloopRefusesTasksOnceStopped()
{
    Runloop loop;
    QCOMPARE(loop.Start("x"), 0);
    loop.Stop();
    bool bRan = false;
    QVERIFY(!loop.PostTask(new FunctionTask([&]() { bRan = true; }), true));
    QVERIFY(!bRan);
    Counter counter;
    // An id of 0 means that no timer was added; runloopTimers relies on real ids being different
    // from 0.
    QCOMPARE(loop.AddTimer(&counter, &Counter::Tick, "t", 1, 0), 0L);
    Runloop never;
    QVERIFY(!never.PostTask(new FunctionTask([&]() { bRan = true; }), true));
    QVERIFY(!bRan);
}

// HasTimer, TimerCount and RemoveTimerInLoop are called from posted tasks only, so the loop's
// timers are looked at and changed on the loop thread. Those posts wait, which is why the results
// can be kept in plain local variables.
void TestKtUpdateUnits::runloopTimers()
{
    Runloop loop;
    QCOMPARE(loop.Start("timers"), 0);
    Counter once;
    // The last argument is the repeat interval: 0 makes a one-shot timer, while the repeating one
    // below passes 10.
    long onceId = loop.AddTimer(&once, &Counter::Tick, "once", 1, 0);
    QVERIFY(onceId != 0);
    QVERIFY(WaitFor([&]() { return once.n.load() >= 1; }, 5000));
    bool bGone = false;
    // Polled rather than checked once, because the count can reach 1 before the loop has dropped
    // the finished timer.
    QVERIFY(WaitFor(
        [&]()
        {
            loop.PostTask(new FunctionTask([&]() { bGone = !loop.HasTimer(onceId); }), true);
            return bGone;
        },
        5000));
    Counter repeating;
    long repId = loop.AddTimer(&repeating, &Counter::Tick, "repeat", 1, 10);
    QVERIFY(repId != 0);
    QVERIFY(WaitFor([&]() { return repeating.n.load() >= 3; }, 5000));
    size_t before = 0;
    size_t after = 0;
    loop.PostTask(new FunctionTask(
                      [&]()
                      {
                          before = loop.TimerCount();
                          loop.RemoveTimerInLoop(12345); // unknown: nothing changes
                          after = loop.TimerCount();
                          // Done inside a task, so no Tick can be running at the same moment. When
                          // the waiting post returns, the count read into stopped is final.
                          loop.RemoveTimerInLoop(repId);
                      }),
                  true);
    QCOMPARE(after, before);
    int stopped = repeating.n.load();
    // A removed timer never runs again: a one-shot posted after it fires first and later.
    Counter marker;
    // The delay of 50 is five times the repeat interval of 10. A repeating timer that had survived
    // its removal would have raised its count before the marker fires.
    loop.AddTimer(&marker, &Counter::Tick, "marker", 50, 0);
    QVERIFY(WaitFor([&]() { return marker.n.load() == 1; }, 5000));
    QCOMPARE(once.n.load(), 1);
    QCOMPARE(repeating.n.load(), stopped);
    loop.Stop();
}

// Two threads post 500 numbers each, and each thread's numbers must arrive in the order posted.
// How the two streams mix is left open. Both vectors are filled on the loop thread alone and read
// after Stop, so they need no lock.
void TestKtUpdateUnits::runloopKeepsPostingOrder()
{
    Runloop loop;
    QCOMPARE(loop.Start("order"), 0);
    std::vector<int> seenA;
    std::vector<int> seenB;
    auto poster = [&](std::vector<int>* seen)
    {
        // Every 50th post waits (0, 50, up to 450, ten per thread). Waiting and plain posts must
        // share one order: number 50 may not overtake 49, which was posted without waiting.
        for (int i = 0; i < 500; ++i)
            loop.PostTask(new FunctionTask([seen, i]() { seen->push_back(i); }), (i % 50) == 0);
    };
    std::thread a(poster, &seenA);
    std::thread b(poster, &seenB);
    a.join();
    b.join();
    // Both posters have been joined, so everything they posted is ahead of this empty task. Once
    // it has run, so have the others.
    loop.PostTask(new FunctionTask([]() {}), true);
    loop.Stop();
    QCOMPARE(seenA.size(), size_t(500));
    QCOMPARE(seenB.size(), size_t(500));
    for (int i = 0; i < 500; ++i)
    {
        QCOMPARE(seenA[size_t(i)], i);
        QCOMPARE(seenB[size_t(i)], i);
    }
}

// Expected hostType is 0 for an IPv4 address, 1 for IPv6 and 2 for a name. In rows marked invalid
// the columns after valid are only fillers, since urlParser returns before it reads them.
void TestKtUpdateUnits::urlParser_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("hostType");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<int>("pairs");
    const QString N = QStringLiteral("<null>");
    // Shows what the parts leave out: the host loses its brackets, the path its leading slash, the
    // fragment its #. The query is in neither path nor fragment and counts as one pair.
    QTest::newRow("ipv6 full") << "http://[::1]:8080/dir/file.json?x=1#top" << true << 1 << "http" << N << N
                               << "::1"
                               << "8080"
                               << "dir/file.json"
                               << "top" << 1;
    QTest::newRow("ipv4") << "http://10.0.0.5/a" << true << 0 << "http" << N << N << "10.0.0.5" << N << "a"
                          << N << 0;
    QTest::newRow("name only") << "http://srv" << true << 2 << "http" << N << N << "srv" << N << N << N << 0;
    QTest::newRow("name port") << "https://srv:443" << true << 2 << "https" << N << N << "srv"
                               << "443" << N << N << 0;
    QTest::newRow("user info") << "http://me:pw@srv:81/p" << true << 2 << "http"
                               << "me"
                               << "pw"
                               << "srv"
                               << "81"
                               << "p" << N << 0;
    QTest::newRow("ipv6 no port") << "http://[fe80::2]/x/y" << true << 1 << "http" << N << N << "fe80::2" << N
                                  << "x/y" << N << 0;
    // An @ separates user info only ahead of the first slash of the path; later it is an ordinary
    // path character.
    QTest::newRow("at in path is no user")
        << "http://srv/a@b" << true << 2 << "http" << N << N << "srv" << N << "a@b" << N << 0;
    QTest::newRow("fragment only") << "http://srv/p#f" << true << 2 << "http" << N << N << "srv" << N << "p"
                                   << "f" << 0;
    // A scheme must be followed by two slashes.
    QTest::newRow("single slash") << "ftp:/x" << false << 0 << N << N << N << N << N << N << N << 0;
    QTest::newRow("empty") << "" << false << 0 << N << N << N << N << N << N << N << 0;
    QTest::newRow("no colon") << "srv/path" << false << 0 << N << N << N << N << N << N << N << 0;
    // User info has to be a name and a password split by a colon. A name alone makes the whole URL
    // invalid instead of leaving the password null.
    QTest::newRow("user without colon")
        << "http://user@srv/p" << false << 0 << N << N << N << N << N << N << N << 0;
    QTest::newRow("unclosed bracket")
        << "http://[::1/p" << false << 0 << N << N << N << N << N << N << N << 0;
}

// Parses one row and compares each part through Str, so that absent parts show as <null>. A
// rejected URL gives a null record, and nothing further can be checked.
void TestKtUpdateUnits::urlParser()
{
    QFETCH(QString, url);
    QFETCH(bool, valid);
    QByteArray text = url.toUtf8();
    // The empty row hands over a real empty string; the null pointer is a separate case further
    // down.
    UrlRecordPtr record(UrlParser::Parse(url.isEmpty() ? "" : text.constData()));
    QCOMPARE(record != nullptr, valid);
    if (!valid)
        return;
    QFETCH(int, hostType);
    QCOMPARE(record->hostType, hostType);
    // href keeps the complete text as given, including brackets, query and fragment.
    QCOMPARE(Str(record->href), url);
    QTEST(Str(record->scheme), "scheme");
    QTEST(Str(record->username), "user");
    QTEST(Str(record->password), "password");
    QTEST(Str(record->host), "host");
    QTEST(Str(record->port), "port");
    QTEST(Str(record->path), "path");
    QTEST(Str(record->fragment), "fragment");
    QTEST(int(record->queryCount), "pairs");
    // Null input gives a null record, and Free accepts null, so callers need no check of their
    // own.
    QVERIFY(UrlParser::Parse(nullptr) == nullptr);
    UrlParser::Free(nullptr);
}

// Pairs keep the order of the query text. A key with nothing after its equals sign has a null
// value, not an empty string, so code that reads value must be ready for null.
void TestKtUpdateUnits::urlParserQueryPairs()
{
    UrlRecordPtr record(UrlParser::Parse("http://h/p?a=&b=2"));
    QVERIFY(record);
    QCOMPARE(record->queryCount, size_t(2));
    QCOMPARE(Str(record->query[0].key), QString("a"));
    QCOMPARE(Str(record->query[0].value), QString("<null>"));
    QCOMPARE(Str(record->query[1].key), QString("b"));
    QCOMPARE(Str(record->query[1].value), QString("2"));
    UrlRecordPtr first(UrlParser::Parse("http://[::1]:8080/dir/file.json?x=1#top"));
    QCOMPARE(Str(first->query[0].key), QString("x"));
    QCOMPARE(Str(first->query[0].value), QString("1"));
}

// Checks the layout of the block: four guard bytes, the data, then the same four bytes in reverse.
// Append returns the new total size, and the buffer grows to just what is needed: 10 and then 5
// bytes give a capacity of 15.
void TestKtUpdateUnits::growBufferGuards()
{
    GrowBuffer buffer;
    const char ten[] = "0123456789";
    QCOMPARE(buffer.Append(ten, 10), 10LL);
    QCOMPARE(buffer.Append("abcde", 5), 15LL);
    QCOMPARE(buffer.Capacity(), size_t(15));
    QCOMPARE(buffer.Size(), size_t(15));
    const uint8_t* block = buffer.Block();
    const uint8_t head[] = {0xFA, 0xEB, 0xDC, 0x01};
    const uint8_t tail[] = {0x01, 0xDC, 0xEB, 0xFA};
    QCOMPARE(std::memcmp(block, head, 4), 0);
    QCOMPARE(std::memcmp(block + 4, "0123456789abcde", 15), 0);
    // The tail guard has to move with every growth. With a head of 4 bytes and 15 bytes of data it
    // starts at 4 + 15 = 19.
    QCOMPARE(std::memcmp(block + 19, tail, 4), 0);
    QVERIFY(buffer.GuardsIntact());

    // A borrowed block is copied before it grows and left as it was.
    uint8_t borrowed[4] = {'w', 'x', 'y', 'z'};
    GrowBuffer view(borrowed, 4);
    QCOMPARE(view.Append("!", 1), 5LL);
    QCOMPARE(std::memcmp(view.Data(), "wxyz!", 5), 0);
    QCOMPARE(std::memcmp(borrowed, "wxyz", 4), 0);
    QVERIFY(view.GuardsIntact());
}

// Covers how the first pair is joined: with & after an existing query, with ? when there is none,
// and with nothing when the address already ends in ?. The pairs come out in key order because
// std::map is sorted. A space becomes %20 rather than a plus sign, and an empty map leaves the
// address unchanged.
void TestKtUpdateUnits::queryEncoding()
{
    std::map<std::string, std::string> query{{"a", "x y"}, {"b", "1"}};
    QCOMPARE(QString::fromStdString(HttpClient::BuildUrl("http://h/p?q=1", query)),
             QString("http://h/p?q=1&a=x%20y&b=1"));
    QCOMPARE(QString::fromStdString(HttpClient::BuildUrl("http://h/p", query)),
             QString("http://h/p?a=x%20y&b=1"));
    QCOMPARE(QString::fromStdString(HttpClient::BuildUrl("http://h/p?", query)),
             QString("http://h/p?a=x%20y&b=1"));
    QCOMPARE(QString::fromStdString(HttpClient::BuildUrl("http://h/p", {})), QString("http://h/p"));
}

// Zero and negative timeouts are raised to 1; they neither mean "no limit" nor leave the old value
// in place. Each of the two values is limited on its own.
void TestKtUpdateUnits::timeoutsClampedToOneSecond()
{
    HttpClient engine;
    QCOMPARE(engine.ConnectTimeout(), 10);
    QCOMPARE(engine.ResponseTimeout(), 20);
    engine.SetTimeouts(0, -7);
    QCOMPARE(engine.ConnectTimeout(), 1);
    QCOMPARE(engine.ResponseTimeout(), 1);
    engine.SetTimeouts(5, 30);
    QCOMPARE(engine.ConnectTimeout(), 5);
    QCOMPARE(engine.ResponseTimeout(), 30);
    // Not started: requests are refused instead of waiting on a loop that does not run.
    int session = 0;
    QCOMPARE(engine.Request(nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr, nullptr, &session,
                            "http://127.0.0.1:1/"),
             -1);
    // No session was created, so an id like 1 is unknown and reports KT_UPDATE_NONE.
    QCOMPARE(engine.GetStatus(1), KT_UPDATE_NONE);
}

// Compares the digest with three other sources: the known MD5 of empty input, the test support's
// own function and the system tool. The output buffer needs 33 bytes, 32 hex digits and the
// closing zero.
void TestKtUpdateUnits::md5MatchesIndependentDigest()
{
    std::string dir = ktutest::MakeTempDir("md5");
    char out[33] = {0};
    ktutest::WriteFile(dir + "/empty", "");
    QCOMPARE(Md5File::Compute((dir + "/empty").c_str(), out), 0);
    QCOMPARE(QString(out), QString("d41d8cd98f00b204e9800998ecf8427e"));
    // 3 MiB plus 17 bytes is no multiple of MD5's 64-byte block, so the last block is a partial
    // one of 17 bytes and has to be padded.
    std::string data = ktutest::RandomBytes(3 * 1024 * 1024 + 17, 7);
    ktutest::WriteFile(dir + "/big", data);
    std::memset(out, 0, sizeof(out));
    QCOMPARE(Md5File::Compute((dir + "/big").c_str(), out), 0);
    QCOMPARE(QString(out), QString::fromStdString(ktutest::Md5Hex(data)));
    // md5sum, the system's own tool, agrees.
    QProcess md5sum;
    md5sum.start("md5sum", {QString::fromStdString(dir + "/big")});
    QVERIFY(md5sum.waitForFinished(30000));
    // md5sum prints the digest first and then the file name, so only the first 32 characters are
    // compared.
    QCOMPARE(QString::fromLatin1(md5sum.readAllStandardOutput()).left(32), QString(out));
    // A file that cannot be opened and a null path both give -1, not the digest of empty input.
    QCOMPARE(Md5File::Compute((dir + "/missing").c_str(), out), -1);
    QCOMPARE(Md5File::Compute(nullptr, out), -1);
}

// A digest text is exactly 32 hex digits in either case. The short and long rows have 31 and 33.
// The two rows with a wrong character keep the length of 32, so only the check of the characters
// can refuse them.
void TestKtUpdateUnits::md5DigestForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("lower") << "d41d8cd98f00b204e9800998ecf8427e" << true;
    QTest::newRow("upper") << "D41D8CD98F00B204E9800998ECF8427E" << true;
    QTest::newRow("short") << "d41d8cd98f00b204e9800998ecf8427" << false;
    QTest::newRow("long") << "d41d8cd98f00b204e9800998ecf8427ee" << false;
    QTest::newRow("not hex") << "g41d8cd98f00b204e9800998ecf8427e" << false;
    QTest::newRow("blank inside") << "d41d8cd98f00b204 9800998ecf8427e" << false;
    QTest::newRow("empty") << "" << false;
}

// The answer depends on the form of the text alone; no file is involved.
void TestKtUpdateUnits::md5DigestForm()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QCOMPARE(Md5File::IsDigestText(text.toLatin1().constData()), ok);
}

namespace
{
// The request side of the document tests: every Req in their documents is compared with these five
// values. Changing one here changes which policies fit.
const std::map<std::string, std::string> kFirmwareParams{{"Class", "Firmware"},
                                                         {"ProductID", "0x209"},
                                                         {"FirmwareID", "2"},
                                                         {"HardwareVersion", "B"},
                                                         {"FirmwareVersion", "2.6"}};
// Address the update document is taken to come from. Package addresses are built from its folder,
// so the last segment, Update.json, does not appear in them.
const char* kServerUrl = "http://srv:8080/Update/Class/Firmware/Update.json";
} // namespace

// The rows separate four outcomes. Text that is not a JSON object with an UpdatePolicy is
// KT_UPDATE_CONTENT_ERROR, no body at all is KT_UPDATE_FAILED, and a readable document without a
// usable policy is KT_UPDATE_NONEED_UPDATE. A fitting policy with a Res array is
// KT_UPDATE_SUCCESS.
void TestKtUpdateUnits::documentMatching_data()
{
    QTest::addColumn<QByteArray>("doc");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("firstValue");
    // Both policies fit the request, so the order in the document decides and the result is "one".
    // Servers have to list the more specific policy first.
    QTest::newRow("first fitting policy wins")
        << QByteArray(R"({"UpdatePolicy":[{"Req":{"ProductID":"0x209"},"Res":[{"V":"one"}]},)"
                      R"({"Req":{"Class":"Firmware"},"Res":[{"V":"two"}]}]})")
        << KT_UPDATE_SUCCESS << 1 << "one";
    // The first policy asks for 0x204 while the request has 0x209. In the second, both conditions
    // hold.
    QTest::newRow("skips policy that does not fit")
        << QByteArray(R"({"UpdatePolicy":[{"Req":{"ProductID":"0x204"},"Res":[{"V":"one"}]},)"
                      R"({"Req":{"ProductID":"0x209","FirmwareID":"2"},"Res":[{"V":"two"}]}]})")
        << KT_UPDATE_SUCCESS << 1 << "two";
    // A parameter that the request does not have is read as empty text, so a condition for "" is
    // met and, in the next row, one for "x" is not.
    QTest::newRow("absent parameter equals empty text")
        << QByteArray(R"({"UpdatePolicy":[{"Req":{"Nothing":""},"Res":[{"V":"e"}]}]})") << KT_UPDATE_SUCCESS
        << 1 << "e";
    QTest::newRow("absent parameter with a value fails")
        << QByteArray(R"({"UpdatePolicy":[{"Req":{"Nothing":"x"},"Res":[{"V":"e"}]}]})")
        << KT_UPDATE_NONEED_UPDATE << 0 << "";
    QTest::newRow("parameter names keep their case")
        << QByteArray(R"({"UpdatePolicy":[{"Req":{"productid":"0x209"},"Res":[{"V":"e"}]}]})")
        << KT_UPDATE_NONEED_UPDATE << 0 << "";
    QTest::newRow("values keep their case")
        << QByteArray(R"({"UpdatePolicy":[{"Req":{"HardwareVersion":"b"},"Res":[{"V":"e"}]}]})")
        << KT_UPDATE_NONEED_UPDATE << 0 << "";
    // Case is ignored for the document's own names UpdatePolicy, Req and Res. The parameter names
    // inside Req stay case-sensitive, as the row with productid shows.
    QTest::newRow("document names ignore case")
        << QByteArray(R"({"updatepolicy":[{"req":{"ProductID":"0x209"},"RES":[{"V":"lc"}]}]})")
        << KT_UPDATE_SUCCESS << 1 << "lc";
    // With no condition there is nothing that can fail. Both objects of Res become entries, in
    // order.
    QTest::newRow("empty Req matches every request")
        << QByteArray(R"({"UpdatePolicy":[{"Req":{},"Res":[{"V":"any"},{"V":"b"}]}]})") << KT_UPDATE_SUCCESS
        << 2 << "any";
    // The number 5 is read as "", which differs from the request's 0x209. It is not converted to
    // "5".
    QTest::newRow("non-string Req value is empty text")
        << QByteArray(R"({"UpdatePolicy":[{"Req":{"ProductID":5},"Res":[{"V":"n"}]}]})")
        << KT_UPDATE_NONEED_UPDATE << 0 << "";
    // A missing Req is not the same as an empty one: this policy is passed over, while an empty
    // Req fits everything.
    QTest::newRow("policy without Req is skipped")
        << QByteArray(R"({"UpdatePolicy":[{"Res":[{"V":"x"}]}]})") << KT_UPDATE_NONEED_UPDATE << 0 << "";
    QTest::newRow("match without Res")
        << QByteArray(R"({"UpdatePolicy":[{"Req":{}}]})") << KT_UPDATE_NONEED_UPDATE << 0 << "";
    // An empty Res still counts as success, with 0 entries, whereas a missing Res means no update.
    // Callers must not take success as proof that a first entry exists.
    QTest::newRow("empty Res") << QByteArray(R"({"UpdatePolicy":[{"Req":{},"Res":[]}]})") << KT_UPDATE_SUCCESS
                               << 0 << "";
    // The pair stays in the entry and only its value becomes empty, so positions do not shift.
    QTest::newRow("non-string result value")
        << QByteArray(R"({"UpdatePolicy":[{"Req":{},"Res":[{"V":12}]}]})") << KT_UPDATE_SUCCESS << 1 << "";
    QTest::newRow("broken JSON") << QByteArray(R"({"UpdatePolicy":[{"Req":)") << KT_UPDATE_CONTENT_ERROR << 0
                                 << "";
    QTest::newRow("not JSON") << QByteArray("<html>hello</html>") << KT_UPDATE_CONTENT_ERROR << 0 << "";
    QTest::newRow("array at top") << QByteArray(R"([{"UpdatePolicy":[]}])") << KT_UPDATE_CONTENT_ERROR << 0
                                  << "";
    QTest::newRow("no UpdatePolicy") << QByteArray(R"({"Policy":[]})") << KT_UPDATE_CONTENT_ERROR << 0 << "";
    // A name that is present with the wrong type is treated as a list without policies. Only a
    // missing UpdatePolicy is a content error.
    QTest::newRow("UpdatePolicy of wrong type")
        << QByteArray(R"({"UpdatePolicy":"yes"})") << KT_UPDATE_NONEED_UPDATE << 0 << "";
    QTest::newRow("policy of wrong type")
        << QByteArray(R"({"UpdatePolicy":[7,"x",null]})") << KT_UPDATE_NONEED_UPDATE << 0 << "";
    QTest::newRow("empty body") << QByteArray() << KT_UPDATE_FAILED << 0 << "";
    // Update documents are small; a large one is refused before the parser walks through it.
    QByteArray fits(R"({"UpdatePolicy":[{"Req":{},"Res":[{"V":"big"}]}]})");
    // The blanks go in right after the opening brace, where JSON allows them, so the text stays
    // valid and is exactly 1,048,576 bytes long.
    fits.insert(1, QByteArray(1024 * 1024 - fits.size(), ' '));
    QTest::newRow("document of 1 MiB") << fits << KT_UPDATE_SUCCESS << 1 << "big";
    // Inserts into a copy, so the row before keeps its length. One more blank makes 1,048,577
    // bytes, the first size that is refused.
    QTest::newRow("document over 1 MiB")
        << QByteArray(fits).insert(1, ' ') << KT_UPDATE_CONTENT_ERROR << 0 << "";
}

// Runs one row through Match with the shared parameters. The first value is compared only when
// there is a first pair; for the other rows the entry count already says everything.
void TestKtUpdateUnits::documentMatching()
{
    QFETCH(QByteArray, doc);
    std::vector<ResultEntry> entries;
    // The row with the empty body passes a null pointer and length 0, the form for a reply that
    // brought no data.
    int status = UpdateDocument::Match(doc.isEmpty() ? nullptr : doc.constData(), size_t(doc.size()),
                                       kFirmwareParams, kServerUrl, &entries);
    QTEST(status, "status");
    QTEST(int(entries.size()), "entries");
    QFETCH(QString, firstValue);
    if (!entries.empty() && !entries[0].empty())
        QCOMPARE(QString(entries[0][0].value), firstValue);
}

// An entry holds the members of one Res object in document order, followed by one pair added by
// Match. The first object has four members and so five pairs, the second has one and so two. The
// added pair is there for every entry, filled or blank.
void TestKtUpdateUnits::documentResultPairs()
{
    QByteArray doc(R"({"UpdatePolicy":[{"Req":{"Class":"Firmware"},"Res":[{"FirmwareVersion":"2.7.1",)"
                   R"("Package":"/pkg/a.ktf","MD5":"d41d8cd98f00b204e9800998ecf8427e","ChangeLog":"a##b"},)"
                   R"({"FirmwareVersion":"2.7.0"}]}]})");
    std::vector<ResultEntry> entries;
    QCOMPARE(
        UpdateDocument::Match(doc.constData(), size_t(doc.size()), kFirmwareParams, kServerUrl, &entries),
        KT_UPDATE_SUCCESS);
    QCOMPARE(entries.size(), size_t(2));
    QCOMPARE(entries[0].size(), size_t(5));
    QCOMPARE(QString(entries[0][0].name), QString("FirmwareVersion"));
    QCOMPARE(QString(entries[0][1].name), QString("Package"));
    QCOMPARE(QString(entries[0][2].name), QString("MD5"));
    // The ## inside the change log comes through unchanged; Match does not split or translate it.
    QCOMPARE(QString(entries[0][3].value), QString("a##b"));
    QCOMPARE(QString(entries[0][4].name), QString("url"));
    // The package is placed below the folder of the document even though it starts with a slash,
    // which normal URL resolution would take as the root of the server.
    QCOMPARE(QString(entries[0][4].value), QString("http://srv:8080/Update/Class/Firmware/pkg/a.ktf"));
    // Without a Package the added pair stays empty.
    QCOMPARE(entries[1].size(), size_t(2));
    QCOMPARE(QString(entries[1][1].name), QString());
    QCOMPARE(QString(entries[1][1].value), QString());

    // Long texts are cut to 1024 characters.
    std::string longValue(3000, 'v');
    QByteArray longDoc = QByteArray(R"({"UpdatePolicy":[{"Req":{},"Res":[{"ChangeLog":")") +
                         QByteArray::fromStdString(longValue) + QByteArray(R"("}]}]})");
    // Uses the same vector again: index 0 now holds the new entry, so Match replaces earlier
    // results instead of adding to them. The 3000 characters are shortened and the status is still
    // success.
    QCOMPARE(UpdateDocument::Match(longDoc.constData(), size_t(longDoc.size()), kFirmwareParams, kServerUrl,
                                   &entries),
             KT_UPDATE_SUCCESS);
    QCOMPARE(std::strlen(entries[0][0].value), size_t(1024));
}

// An empty url column means that the package value must be refused. Accepted values give the
// scheme, host and port of the server address, the folder of the document and then the package
// path. The refused rows are those that could leave that folder or host, or that would not name a
// file.
void TestKtUpdateUnits::packageAddress_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("url");
    QTest::newRow("port") << kServerUrl << "/pkg/a.ktf"
                          << "http://srv:8080/Update/Class/Firmware/pkg/a.ktf";
    QTest::newRow("no port") << "http://srv/Update/Class/Firmware/Update.json"
                             << "/pkg/a.ktf"
                             << "http://srv/Update/Class/Firmware/pkg/a.ktf";
    // Exactly one slash stands between folder and package, whether or not the value brings its
    // own.
    QTest::newRow("no leading slash") << "http://srv/Update/F/Update.json"
                                      << "a.ktf"
                                      << "http://srv/Update/F/a.ktf";
    // The parser returns an IPv6 host without brackets, so they have to be put back. Without them
    // the colons of the address could not be told from the one before the port.
    QTest::newRow("ipv6 keeps brackets") << "http://[::1]:8080/Update/Update.json"
                                         << "/a.ktf"
                                         << "http://[::1]:8080/Update/a.ktf";
    QTest::newRow("https") << "https://srv:8443/U/Update.json"
                           << "/p/b.bin"
                           << "https://srv:8443/U/p/b.bin";
    QTest::newRow("document at root") << "http://srv/Update.json"
                                      << "/a.ktf"
                                      << "http://srv/a.ktf";
    // A name and password in the server address are not carried over into the package address.
    QTest::newRow("user info dropped") << "http://me:pw@srv/U/d.json"
                                       << "/a.ktf"
                                       << "http://srv/U/a.ktf";
    // Dot segments could climb out of the document's folder when the URL is resolved, so the value
    // is refused rather than tidied up.
    QTest::newRow("dot dot") << kServerUrl << "/../../etc/passwd"
                             << "";
    QTest::newRow("other host by at") << kServerUrl << "/x@evil.example/a.ktf"
                                      << "";
    // A value starting with two slashes reads as a new host in a relative URL.
    QTest::newRow("other host by slashes") << kServerUrl << "//evil.example/a.ktf"
                                           << "";
    QTest::newRow("back slash") << kServerUrl << "\\\\evil\\a.ktf"
                                << "";
    // Escapes are decoded for the check of the segments: %2e%2e is ".." and is refused like the
    // plain form.
    QTest::newRow("percent escape") << kServerUrl << "/%2e%2e/a.ktf"
                                    << "";
    // A raw question mark would end the path and begin a query. Its escaped form is part of a file
    // name and is accepted further down.
    QTest::newRow("query") << kServerUrl << "/a.ktf?x=http://evil"
                           << "";
    QTest::newRow("control character") << kServerUrl << "/a\r\n.ktf"
                                       << "";
    QTest::newRow("empty") << kServerUrl << ""
                           << "";
    QTest::newRow("bad server url") << "srv/Update.json"
                                    << "/a.ktf"
                                    << "";
    // What a URL path may not hold is escaped; escapes already there are kept.
    const QString base = "http://srv:8080/Update/Class/Firmware/";
    // The raw and the escaped space lead to the same address. Escaping the percent sign again
    // would give %2520 and ask for another file.
    QTest::newRow("raw space") << kServerUrl << "/pkg/fw v2.ktf" << base + "pkg/fw%20v2.ktf";
    QTest::newRow("escaped space") << kServerUrl << "/pkg/fw%20v2.ktf" << base + "pkg/fw%20v2.ktf";
    // Each byte outside ASCII is escaped by itself, so the two bytes C3 BC become %C3%BC.
    QTest::newRow("UTF-8") << kServerUrl << QString::fromUtf8("/pkg/f\xc3\xbc.ktf")
                           << base + "pkg/f%C3%BC.ktf";
    QTest::newRow("characters no path holds")
        << kServerUrl << "/a\"<>^`{|}[]b.ktf" << base + "a%22%3C%3E%5E%60%7B%7C%7D%5B%5Db.ktf";
    // These characters may stand in a path as they are and must not be changed by escaping.
    QTest::newRow("characters a path holds")
        << kServerUrl << "/a-b_c~d!$&'()*+,;=:e.ktf" << base + "a-b_c~d!$&'()*+,;=:e.ktf";
    QTest::newRow("escaped percent") << kServerUrl << "/100%25.ktf" << base + "100%25.ktf";
    QTest::newRow("escaped question mark") << kServerUrl << "/why%3f.ktf" << base + "why%3f.ktf";
    // Decoded dots matter only when they make up a whole segment. Here they belong to the name
    // fw.1.2, and the escapes keep their spelling, upper or lower case.
    QTest::newRow("escaped dots in a name") << kServerUrl << "/fw%2E1%2e2.ktf" << base + "fw%2E1%2e2.ktf";
    // A plain slash divides segments, but an escaped one is refused, since a server that decodes
    // it would see other segments than the ones checked here.
    QTest::newRow("escaped slash") << kServerUrl << "/pkg%2Fa.ktf"
                                   << "";
    QTest::newRow("escaped back slash") << kServerUrl << "/pkg%5ca.ktf"
                                        << "";
    QTest::newRow("escaped dot segment") << kServerUrl << "/pkg/%2E/a.ktf"
                                         << "";
    QTest::newRow("half-escaped dot dot segment") << kServerUrl << "/.%2e/a.ktf"
                                                  << "";
    QTest::newRow("escaped dot dot at the end") << kServerUrl << "/pkg/%2e%2E"
                                                << "";
    QTest::newRow("dot segment") << kServerUrl << "/pkg/./a.ktf"
                                 << "";
    // Control characters are refused in escaped form as well: carriage return and line feed here,
    // zero and delete below.
    QTest::newRow("escaped line end") << kServerUrl << "/a%0d%0a.ktf"
                                      << "";
    QTest::newRow("escaped zero") << kServerUrl << "/a%00.ktf"
                                  << "";
    QTest::newRow("escaped delete") << kServerUrl << "/a%7F.ktf"
                                    << "";
    // A percent sign needs two hex digits after it. It is not taken as a literal percent, which
    // has to be written %25.
    QTest::newRow("percent without digits") << kServerUrl << "/a%zz.ktf"
                                            << "";
    QTest::newRow("percent with one digit") << kServerUrl << "/a%2.ktf"
                                            << "";
    QTest::newRow("percent at the end") << kServerUrl << "/a.ktf%"
                                        << "";
    // The path must end in a file name, so a value that ends in a slash is refused.
    QTest::newRow("folder") << kServerUrl << "/pkg/"
                            << "";
    QTest::newRow("slash alone") << kServerUrl << "/"
                                 << "";
}

// Checks each row twice, first with BuildPackageUrl alone and then through Match. A bad package
// value must not spoil the document: the status stays success with one entry, and only the added
// pair is blank.
void TestKtUpdateUnits::packageAddress()
{
    QFETCH(QString, server);
    QFETCH(QString, package);
    QFETCH(QString, url);
    QByteArray pkg = package.toUtf8();
    std::string out;
    bool ok = UpdateDocument::BuildPackageUrl(server.toStdString(), pkg.constData(), &out);
    QCOMPARE(ok, !url.isEmpty());
    if (ok)
        QCOMPARE(QString::fromStdString(out), url);
    // The same through a whole document: the "url" pair is there only for a good package value.
    QByteArray doc = QByteArray(R"({"UpdatePolicy":[{"Req":{},"Res":[{"Package":)") +
                     QJsonDocument(QJsonArray{package}).toJson(QJsonDocument::Compact).mid(1).chopped(1) +
                     QByteArray("}]}]}");
    std::vector<ResultEntry> entries;
    QCOMPARE(UpdateDocument::Match(doc.constData(), size_t(doc.size()), kFirmwareParams, server.toStdString(),
                                   &entries),
             KT_UPDATE_SUCCESS);
    QCOMPARE(entries.size(), size_t(1));
    // Index 0 is the Package pair itself, so the added pair is at index 1. For a refused value its
    // name is empty too.
    QCOMPARE(QString(entries[0][1].name), url.isEmpty() ? QString() : QString("url"));
    QCOMPARE(QString(entries[0][1].value), url);
}

// 3000 entries with two pairs each are about 54 KB, far below the limit of 1 MiB. So it is the
// amount of results that is refused here, not the length of the text, and no part of them is
// handed out.
void TestKtUpdateUnits::documentTooManyPairs()
{
    QByteArray doc(R"({"UpdatePolicy":[{"Req":{},"Res":[)");
    for (int i = 0; i < 3000; ++i)
        doc += QByteArray(i == 0 ? "" : ",") + R"({"a":"1","b":"2"})";
    doc += "]}]}";
    std::vector<ResultEntry> entries;
    QCOMPARE(
        UpdateDocument::Match(doc.constData(), size_t(doc.size()), kFirmwareParams, kServerUrl, &entries),
        KT_UPDATE_CONTENT_ERROR);
    QVERIFY(entries.empty());
}

// Before KTU_Init, the calls that would start a session return 0, meaning no handle, and the
// others return -1. Status is the exception and answers KT_UPDATE_NONE. The interface keeps its
// state for the whole process, so every test that calls KTU_Init must also call KTU_UnInit, or
// this one would depend on the order of the tests.
void TestKtUpdateUnits::interfaceBeforeInit()
{
    KTU_FIRMWARE_CHECK_PARAM fw{"1", "2", "3", "4"};
    KTU_SOFTWARE_CHECK_PARAM sw{"1", "2"};
    KTU_DRIVER_CHECK_PARAM dr{"1", "2"};
    KTU_RESULT_PAIR pair;
    int a = 0;
    int b = 0;
    QCOMPARE(KTU_SetTimeout(1, 1), -1);
    QCOMPARE(KTU_RefreshUpdateServer(nullptr, nullptr, nullptr), 0);
    QCOMPARE(KTU_GetRefreshUpdateServer(1, nullptr, &a), -1);
    QCOMPARE(KTU_CheckFirmware(nullptr, &fw, nullptr, nullptr), 0);
    QCOMPARE(KTU_CheckDriver(nullptr, &dr, nullptr, nullptr), 0);
    QCOMPARE(KTU_CheckSoftware(nullptr, &sw, nullptr, nullptr), 0);
    QCOMPARE(KTU_GetCheckResultCount(1), -1);
    QCOMPARE(KTU_GetCheckResult(1, 0, &pair, &a), -1);
    QCOMPARE(KTU_Download("http://127.0.0.1:1/x", "/tmp/x", 1, nullptr, nullptr, nullptr), 0);
    QCOMPARE(KTU_GetDownloadResult(1, &a, &b), -1);
    QCOMPARE(KTU_GetStatus(1), KT_UPDATE_NONE);
    QCOMPARE(KTU_Close(1), -1);
    KTU_UnInit(); // nothing to do
}

// Init calls are not counted: after a successful and a refused KTU_Init, one KTU_UnInit is enough
// to shut the library down. After that it can be started again.
void TestKtUpdateUnits::interfaceInitRules()
{
    QCOMPARE(KTU_Init(), 0);
    QCOMPARE(KTU_Init(), -1);
    // Polled because the new thread may not have set its name yet when KTU_Init returns.
    QVERIFY(WaitFor(
        []()
        {
            for (const std::string& name : ThreadNames())
            {
                if (name == "http_client")
                    return true;
            }
            return false;
        },
        5000));
    QCOMPARE(KTU_SetTimeout(3, 4), 0);
    // 0 is what a failed start returns, so it can never be a handle to close. The other number was
    // never given out.
    QCOMPARE(KTU_Close(0), -1);
    QCOMPARE(KTU_Close(987654), -1);
    QCOMPARE(KTU_GetStatus(987654), KT_UPDATE_NONE);
    KTU_UnInit();
    QCOMPARE(KTU_SetTimeout(3, 4), -1);
    QCOMPARE(KTU_Init(), 0);
    KTU_UnInit();
    // A second KTU_UnInit in a row does nothing.
    KTU_UnInit();
}

// The server list can be set before KTU_Init and is kept across it. Setting it replaces the old
// list, and a refused text clears the list instead of keeping the earlier servers.
void TestKtUpdateUnits::interfaceServerList()
{
    // Gives the list two entries first, so that the refused texts have something to remove.
    QCOMPARE(KTU_SetUpdateServer(R"(["http://127.0.0.1:1","http://127.0.0.1:2"])"), 0);
    QCOMPARE(KTU_SetUpdateServer("[]"), -1);
    QCOMPARE(KTU_SetUpdateServer("not json"), -1);
    QCOMPARE(KTU_SetUpdateServer(nullptr), -1);
    // The list is empty after a refused text: a check is not even started.
    QCOMPARE(KTU_Init(), 0);
    KTU_FIRMWARE_CHECK_PARAM fw{"1", "2", "3", "4"};
    // With an empty list the check returns 0, the same as for the null parameter in the next call,
    // so the caller gets no session and should expect no callback.
    QCOMPARE(KTU_CheckFirmware(nullptr, &fw, nullptr, nullptr), 0);
    QCOMPARE(KTU_CheckFirmware(nullptr, nullptr, nullptr, nullptr), 0);
    KTU_UnInit();
}

// Codes outside the known range, above or below, get a fixed text instead of a null pointer, so
// the result can be printed directly.
void TestKtUpdateUnits::interfaceStatusTexts()
{
    QCOMPARE(QString(KTU_StrUpdateStatus(0x3000D)), QString("Unknown status"));
    QCOMPARE(QString(KTU_StrUpdateStatus(0x3000A)), QString("Write faied"));
    QCOMPARE(QString(KTU_StrUpdateStatus(KT_UPDATE_RECV_TIMEOUT)),
             QString("Waiting for http response timeout"));
    QCOMPARE(QString(KTU_StrUpdateStatus(0)), QString("Handle not found"));
    QCOMPARE(QString(KTU_StrUpdateStatus(-5)), QString("Unknown status"));
    // Levels above 3 are cut to 3, while -1 is kept as it is.
    KTU_SetLogLevel(7);
    QCOMPARE(BASE::KtuLog::Level(), 3);
    KTU_SetLogLevel(-1);
    QCOMPARE(BASE::KtuLog::Level(), -1);
    // The level is shared by the whole process. logLinesBounded expects its debug lines on stdout,
    // so the highest level is set again.
    KTU_SetLogLevel(3);
}

// Writes two messages that are too long and one that is not. The long ones lose their end,
// including the line feed of the format, so getting three separate lines proves that a cut message
// is still closed with its own.
void TestKtUpdateUnits::logLinesBounded()
{
    const std::string strLong(100000, 'x');
    std::string strWide;
    while (strWide.size() < 10000)
        strWide += "\xC3\xA9"; // two bytes a character
    StdoutCapture capture;
    BASE::KtuLog::Write(BASE::KTU_LOG_DEBUG, "servers: %s\n", strLong.c_str());
    // The single "a" in front moves each two-byte character to an odd offset. A cut at an even
    // length would then fall inside a character.
    BASE::KtuLog::Write(BASE::KTU_LOG_DEBUG, "a%s\n", strWide.c_str());
    BASE::KtuLog::Write(BASE::KTU_LOG_DEBUG, "short\n");
    const QStringList lines = capture.Lines();
    QCOMPARE(lines.size(), 3);
    for (int i = 0; i < 2; ++i)
    {
        // Cut between whole characters: the bytes are still UTF-8.
        const QByteArray bytes = lines[i].toLocal8Bit();
        QVERIFY(bytes.endsWith("..."));
        QVERIFY(!QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter));
        // Finds the second closing bracket by starting one past the first. In "[D][t]" the
        // brackets are at 2 and 5, so the message starts at 6.
        const int nPrefix = bytes.indexOf(']', bytes.indexOf(']') + 1) + 1; // "[D][time]"
        const int nMessage = bytes.size() - nPrefix;
        // The limit covers the message without its prefix. The lower bound of 4000 catches a cut
        // that throws away far more than it needs to.
        QVERIFY2(nMessage <= static_cast<int>(BASE::KtuLog::MAX_MESSAGE_BYTES) && nMessage > 4000,
                 qPrintable(QString::number(nMessage)));
    }
    QVERIFY(lines[0].contains("]servers: xxx"));
    QVERIFY(lines[2].endsWith("]short"));
}

// Control bytes are shown as a back slash, x and two lower-case hex digits, so text from a server
// cannot steer the terminal or start a new log line. Other text stays readable.
void TestKtUpdateUnits::serverTextPrintable_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("plain") << QByteArray("{\"UpdatePolicy\":[]}") << QByteArray("{\"UpdatePolicy\":[]}");
    QTest::newRow("terminal colour and title")
        << QByteArray("\x1b[31mred\x1b]0;owned\x07") << QByteArray("\\x1b[31mred\\x1b]0;owned\\x07");
    // The length of 6 has to be given, because the text contains a zero byte at which a plain
    // literal would end.
    QTest::newRow("line ends and NUL") << QByteArray("a\r\nb\0c", 6) << QByteArray("a\\x0d\\x0ab\\x00c");
    // The literal is split because a hex escape takes in all hex digits that follow, and the 2
    // would become part of \x9b. C2 9B is one control character in UTF-8, and both of its bytes
    // are shown.
    QTest::newRow("DEL and C1 control in UTF-8") << QByteArray("x\x7fy\xc2\x9b"
                                                               "2J")
                                                 << QByteArray("x\\x7fy\\xc2\\x9b2J");
    // The last letter is written as \x65 because a plain e is a hex digit and would be read as
    // part of \x9f.
    QTest::newRow("other UTF-8 kept")
        << QByteArray("Gr\xc3\xb6\xc3\x9f\x65") << QByteArray("Gr\xc3\xb6\xc3\x9f\x65");
    // 5000 characters are cut to the first 1024, and three dots mark the cut.
    QTest::newRow("long text bounded") << QByteArray(5000, 'a') << QByteArray(1024, 'a') + "...";
}

void TestKtUpdateUnits::serverTextPrintable()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, shown);
    // Takes pointer and length, so that a zero byte is shown rather than ending the text.
    const std::string printable = BASE::KtuLog::Printable(text.constData(), size_t(text.size()));
    QCOMPARE(QByteArray::fromStdString(printable), shown);
}

// Builds main around a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestKtUpdateUnits)
