// The HID channel cases every backend must pass: open and attributes, a
// write read back, refused and lost transfers, an unplugged device, and
// several threads on one handle.

#include "tests/platform/channelrig.h"
#include "protocol/kt_hid_reports.h"
#include "sim/simframegatedevice.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <thread>

// Runs the same cases against each backend that ChannelRigFactories lists, comparing what comes
// through a backend handle with what the simulated device itself holds or logs. The _data slots
// turn the factories into table rows, and FG_OPEN_RIG builds the rig for the current row or skips
// it when the rig is not ready. A case then opens a handle by device path, sends whole frames
// (report id first, payload after it) and checks the returned HidError together with the frame
// contents. Faults are armed on the device or rig after the handle is open. HidError is registered
// as a metatype because a test table carries it as a column.
Q_DECLARE_METATYPE(HidError)

namespace
{
// Looks the name up among the factories and calls the first one that matches, so a rig is built
// only for the row being run. An unknown name gives nullptr, which FG_OPEN_RIG turns into a failed
// test.
std::unique_ptr<IChannelRig> MakeRig(const QString& backend)
{
    for (const auto& entry : ChannelRigFactories())
    {
        if (QString::fromStdString(entry.first) == backend)
            return entry.second();
    }
    return nullptr;
}

// The column name must stay "backend": FG_OPEN_RIG fetches it by that name, also in the tables
// that declare the column themselves.
void AddBackendColumn()
{
    QTest::addColumn<QString>("backend");
}

// A setting the device keeps as written and reads back.
const ChannelReport kRoundTrip{KTCAP_HID_EDID, KTCAP_LEN_EDID + 1};
// A report the device answers with the same bytes every time.
const ChannelReport kIdentity{KTCAP_HID_CHANNEL_INFO, KTCAP_LEN_CHANNEL_INFO + 1};

// What the device answers now, asked without any backend in between.
std::vector<uint8_t> DirectRead(SimFramegateDevice& device, const ChannelReport& report)
{
    // The id goes in byte 0 before the call because it tells the device which report is wanted. A
    // failed read gives an empty vector, so callers compare the size first and do not mistake a
    // failure for an answer.
    std::vector<uint8_t> frame(report.length, 0);
    frame[0] = report.id;
    if (device.GetInputReport(frame.data(), frame.size()) != HidError::None)
        return std::vector<uint8_t>();
    return frame;
}

// Byte i of the payload is the seed plus 3 * i, modulo 256: seed 0x10 gives 0x13, 0x16, 0x19 and
// so on. Neighbouring bytes differ, so a shifted or cut transfer shows, and two different seeds
// give frames that differ in every payload byte. The report length must be at least 1, for the id.
std::vector<uint8_t> RoundTripFrame(const ChannelReport& report, uint8_t u8Seed)
{
    std::vector<uint8_t> frame(report.length);
    frame[0] = report.id;
    for (size_t i = 1; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(u8Seed + i * 3);
    return frame;
}
} // namespace

// A macro and not a function, because QFETCH, QVERIFY and QSKIP leave the function they stand in:
// from a helper they would end only the helper, and the test would go on without a rig. It
// declares backend and rig in the test's own scope, so the rig lives until the test returns.
#define FG_OPEN_RIG(rig)                                                                                     \
    QFETCH(QString, backend);                                                                                \
    std::unique_ptr<IChannelRig> rig = MakeRig(backend);                                                     \
    QVERIFY(rig);                                                                                            \
    {                                                                                                        \
        std::string strSkip;                                                                                 \
        if (!rig->IsReady(strSkip))                                                                          \
            QSKIP(strSkip.c_str());                                                                          \
    }

// Qt pairs each slot with the _data slot of the same name and runs it once for each row that one
// adds. A test using FG_OPEN_RIG therefore needs a _data slot that fills the backend column.
class TestHidChannel : public QObject
{
    Q_OBJECT

private slots:
    void enumerateAndOpen_data();
    void enumerateAndOpen();
    void roundTrip_data();
    void roundTrip();
    void failedTransfers_data();
    void failedTransfers();
    void refusedFrames_data();
    void refusedFrames();
    void unpluggedDevice_data();
    void unpluggedDevice();
    void concurrentCallsOnOneHandle_data();
    void concurrentCallsOnOneHandle();

private:
    // Kept out of the slots section, since Qt Test would run a private slot as a test of its own.
    void BackendRows();
};

void TestHidChannel::BackendRows()
{
    AddBackendColumn();
    for (const auto& entry : ChannelRigFactories())
        QTest::newRow(entry.first.c_str()) << QString::fromStdString(entry.first);
}

void TestHidChannel::enumerateAndOpen_data()
{
    BackendRows();
}

void TestHidChannel::enumerateAndOpen()
{
    FG_OPEN_RIG(rig);
    std::vector<HidDeviceInfo> records;
    QVERIFY(rig->Backend().Enumerate(records));
    auto it = std::find_if(records.begin(), records.end(),
                           [&](const HidDeviceInfo& info) { return info.devicePath == rig->DevicePath(); });
    QVERIFY(it != records.end());
    QCOMPARE(it->vendorId, rig->VendorId());
    QCOMPARE(it->productId, rig->ProductId());
    QCOMPARE(it->serial, rig->Device().Serial());
    QVERIFY(!it->deviceNode.empty());

    // Starts as a failure, so the None expected after the open must have been written by Open.
    HidError error = HidError::Other;
    std::shared_ptr<IHidHandle> handle = rig->Backend().Open(rig->DevicePath(), &error);
    QVERIFY(handle);
    QCOMPARE(error, HidError::None);
    uint16_t vendor = 0;
    uint16_t product = 0;
    QCOMPARE(handle->GetAttributes(vendor, product), HidError::None);
    QCOMPARE(vendor, rig->VendorId());
    QCOMPARE(product, rig->ProductId());
    QCOMPARE(handle->ProbeReportDescriptor(), HidError::None);
    std::string serial;
    QCOMPARE(handle->GetSerialNumber(serial), HidError::None);
    QCOMPARE(serial, rig->Device().Serial());

    // Asked of the device directly, which gives the reference the backend's answer must match.
    // This works because the report reads the same every time.
    const std::vector<uint8_t> expected = DirectRead(rig->Device(), kIdentity);
    QCOMPARE(expected.size(), kIdentity.length);
    std::vector<uint8_t> frame(kIdentity.length, 0);
    frame[0] = kIdentity.id;
    QCOMPARE(handle->GetInputReport(frame.data(), frame.size()), HidError::None);
    QCOMPARE(frame, expected);

    // A path nobody enumerated opens nothing.
    QVERIFY(!rig->Backend().Open(rig->DevicePath() + "-not-there", &error));
    // The variable held None after the first open, so this shows that the failed open reported
    // something. Which error it is may differ between backends.
    QVERIFY(error != HidError::None);
}

void TestHidChannel::roundTrip_data()
{
    BackendRows();
}

void TestHidChannel::roundTrip()
{
    FG_OPEN_RIG(rig);
    std::shared_ptr<IHidHandle> handle = rig->Backend().Open(rig->DevicePath());
    QVERIFY(handle);
    const ChannelReport report = kRoundTrip;
    // The second pass must replace the first one's data: with seeds 0x10 and 0x80 each payload
    // byte differs by 0x70, so a stale or cached read cannot match.
    for (uint8_t u8Seed : {uint8_t(0x10), uint8_t(0x80)})
    {
        const std::vector<uint8_t> written = RoundTripFrame(report, u8Seed);
        QCOMPARE(handle->SetOutputReport(written.data(), written.size()), HidError::None);
        std::vector<uint8_t> read(report.length, 0);
        read[0] = report.id;
        QCOMPARE(handle->GetInputReport(read.data(), read.size()), HidError::None);
        QCOMPARE(read, written);
        // The device holds what was sent, byte for byte.
        QCOMPARE(rig->Device().LastSetPayload(report.id),
                 std::vector<uint8_t>(written.begin() + 1, written.end()));
    }
}

// Crosses each backend with two kinds of failure and two directions, which makes four rows per
// backend, tagged for example "refused read" or "lost write" after the backend's name.
void TestHidChannel::failedTransfers_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<HidError>("kind");
    QTest::addColumn<bool>("isRead");
    for (const auto& entry : ChannelRigFactories())
    {
        const QString name = QString::fromStdString(entry.first);
        for (HidError kind : {HidError::GeneralFailure, HidError::DeviceLost})
        {
            const char* pszKind = kind == HidError::GeneralFailure ? "refused" : "lost";
            for (bool bRead : {true, false})
            {
                const QByteArray tag = (name + " " + pszKind + (bRead ? " read" : " write")).toUtf8();
                QTest::newRow(tag.constData()) << name << kind << bRead;
            }
        }
    }
}

void TestHidChannel::failedTransfers()
{
    FG_OPEN_RIG(rig);
    QFETCH(HidError, kind);
    QFETCH(bool, isRead);
    std::shared_ptr<IHidHandle> handle = rig->Backend().Open(rig->DevicePath());
    QVERIFY(handle);

    const ChannelReport report = kRoundTrip;
    const std::vector<uint8_t> written = RoundTripFrame(report, 0x33);
    // Puts known contents into the device before the failure is armed. The last read compares with
    // them, whichever direction failed in between.
    QCOMPARE(handle->SetOutputReport(written.data(), written.size()), HidError::None);

    // Armed for one transfer of this report only, and after the write above, which would otherwise
    // use the failure up.
    rig->Device().FailNext(report.id, 1, kind);
    // The caller's frame holds what it held before a failed read.
    std::vector<uint8_t> frame(report.length, 0xA5);
    frame[0] = report.id;
    // The copy holds the id and the 0xA5 filler, so even a partly overwritten buffer is noticed
    // after the failed read.
    const std::vector<uint8_t> before = frame;
    if (isRead)
    {
        QCOMPARE(handle->GetInputReport(frame.data(), frame.size()), kind);
        QCOMPARE(frame, before);
    }
    else
    {
        // Differs from the stored frame in every payload byte (0x77 against 0x33), so a write that
        // reported failure but still reached the setting would show in the final read.
        const std::vector<uint8_t> other = RoundTripFrame(report, 0x77);
        QCOMPARE(handle->SetOutputReport(other.data(), other.size()), kind);
    }

    // One failure is one failure: the next exchange goes through, and a
    // refused write changed nothing.
    QCOMPARE(handle->GetInputReport(frame.data(), frame.size()), HidError::None);
    QCOMPARE(frame, written);
}

void TestHidChannel::refusedFrames_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("isRead");
    for (const auto& entry : ChannelRigFactories())
    {
        const QString name = QString::fromStdString(entry.first);
        auto row = [&](const char* pszCase, int id, int length, bool bRead)
        { QTest::newRow((name + " " + pszCase).toUtf8().constData()) << name << id << length << bRead; };
        // A correct frame is the payload length plus one for the id. This row is one byte below
        // that and the next one byte above, so the two enclose the only accepted length.
        row("read without the id byte", KTCAP_HID_CHANNEL_INFO, int(KTCAP_LEN_CHANNEL_INFO), true);
        row("read one byte long", KTCAP_HID_CHANNEL_INFO, int(KTCAP_LEN_CHANNEL_INFO + 2), true);
        row("read of a write-only report", KTCAP_HID_OPTIONS, int(KTCAP_LEN_OPTIONS + 1), true);
        row("write of a read-only report", KTCAP_HID_CHANNEL_INFO, int(KTCAP_LEN_CHANNEL_INFO + 1), false);
        // The payload maximum is 1023 bytes, which makes a frame of 1024 with the id. The backend
        // has to carry it although the device then refuses its length.
        row("largest frame, wrong length", KTCAP_HID_STATUS_IMAGE_DATA, int(KTCAP_MAX_PAYLOAD + 1), false);
        row("largest frame read, wrong length", KTCAP_HID_EDID, int(KTCAP_MAX_PAYLOAD + 1), true);
    }
}

void TestHidChannel::refusedFrames()
{
    FG_OPEN_RIG(rig);
    QFETCH(int, id);
    QFETCH(int, length);
    QFETCH(bool, isRead);
    std::shared_ptr<IHidHandle> handle = rig->Backend().Open(rig->DevicePath());
    QVERIFY(handle);
    // Cleared after the open, so the single record expected below can only come from this test's
    // own transfer.
    rig->Device().ClearTranscript();

    std::vector<uint8_t> frame(size_t(length), 0x6B);
    frame[0] = uint8_t(id);
    const std::vector<uint8_t> before = frame;
    if (isRead)
    {
        QCOMPARE(handle->GetInputReport(frame.data(), frame.size()), HidError::GeneralFailure);
        QCOMPARE(frame, before);
    }
    else
        QCOMPARE(handle->SetOutputReport(frame.data(), frame.size()), HidError::GeneralFailure);

    // The frame reached the device whole: id and length as the caller gave them.
    const std::vector<SimFramegateDevice::FrameRecord> seen = rig->Device().Transcript();
    QCOMPARE(seen.size(), size_t(1));
    QCOMPARE(int(seen[0].id), id);
    QCOMPARE(int(seen[0].length), length);
    QCOMPARE(seen[0].direction,
             isRead ? SimFramegateDevice::Direction::Get : SimFramegateDevice::Direction::Set);
    // The device's own record shows the refusal too: the error came back from the device and was
    // not made up by a backend that checked the frame beforehand.
    QCOMPARE(seen[0].result, HidError::GeneralFailure);
}

void TestHidChannel::unpluggedDevice_data()
{
    BackendRows();
}

void TestHidChannel::unpluggedDevice()
{
    FG_OPEN_RIG(rig);
    std::shared_ptr<IHidHandle> handle = rig->Backend().Open(rig->DevicePath());
    QVERIFY(handle);
    // Taken before the unplug, because the checks below look for the path the device had while it
    // was present.
    const std::string path = rig->DevicePath();
    rig->Unplug();

    const ChannelReport report = kIdentity;
    std::vector<uint8_t> frame(report.length, 0x5A);
    frame[0] = report.id;
    const std::vector<uint8_t> before = frame;
    QCOMPARE(handle->GetInputReport(frame.data(), frame.size()), HidError::DeviceLost);
    QCOMPARE(frame, before);
    QCOMPARE(handle->SetOutputReport(frame.data(), frame.size()), HidError::DeviceLost);

    std::vector<HidDeviceInfo> records;
    // Enumeration itself still succeeds with the device gone; the loss shows only as a missing
    // record.
    QVERIFY(rig->Backend().Enumerate(records));
    QVERIFY(std::none_of(records.begin(), records.end(),
                         [&](const HidDeviceInfo& info) { return info.devicePath == path; }));
    HidError error = HidError::None;
    QVERIFY(!rig->Backend().Open(path, &error));
    QCOMPARE(error, HidError::DeviceLost);
}

void TestHidChannel::concurrentCallsOnOneHandle_data()
{
    BackendRows();
}

void TestHidChannel::concurrentCallsOnOneHandle()
{
    FG_OPEN_RIG(rig);
    std::shared_ptr<IHidHandle> handle = rig->Backend().Open(rig->DevicePath());
    QVERIFY(handle);

    // Even threads read the fixed report and odd threads write and read back the setting, so
    // transfers of two different reports and lengths overlap on one handle.
    const ChannelReport readReport = kIdentity;
    const std::vector<uint8_t> expectedRead = DirectRead(rig->Device(), kIdentity);
    QCOMPARE(expectedRead.size(), kIdentity.length);
    const ChannelReport writeReport = kRoundTrip;
    // Every writer writes the same frame, so whatever the interleaving, a
    // read-back that differs is a torn or crossed transfer.
    const std::vector<uint8_t> written = RoundTripFrame(writeReport, 0x5C);
    QCOMPARE(handle->SetOutputReport(written.data(), written.size()), HidError::None);

    constexpr int kThreads = 6;
    constexpr int kRounds = 60;
    // The threads only count mismatches, since QCOMPARE inside the lambda would leave just the
    // lambda. The counts are compared after the joins.
    std::atomic<int> failures{0};
    std::atomic<int> started{0};
    // No QVERIFY or QCOMPARE may stand between here and the joins: an early return would destroy
    // threads that are still joinable, which ends the process, and the lambdas refer to locals of
    // this function.
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // Each thread holds the handle itself; the test lets go of its own
        // copy while they run, and the node must stay open for them.
        threads.emplace_back(
            [handle, t, &failures, &started, &readReport, &expectedRead, &writeReport, &written]()
            {
                ++started;
                for (int r = 0; r < kRounds; ++r)
                {
                    // With six threads, 0, 2 and 4 read while 1, 3 and 5 write. At 60 rounds each
                    // that is 180 plain reads and 180 write and read-back pairs.
                    if (t % 2 == 0)
                    {
                        std::vector<uint8_t> frame(readReport.length, 0);
                        frame[0] = readReport.id;
                        if (handle->GetInputReport(frame.data(), frame.size()) != HidError::None ||
                            frame != expectedRead)
                            ++failures;
                    }
                    else
                    {
                        if (handle->SetOutputReport(written.data(), written.size()) != HidError::None)
                            ++failures;
                        std::vector<uint8_t> frame(writeReport.length, 0);
                        frame[0] = writeReport.id;
                        if (handle->GetInputReport(frame.data(), frame.size()) != HidError::None ||
                            frame != written)
                            ++failures;
                    }
                }
            });
    }
    // Watches the handle without keeping it alive. After the reset the threads' copies are the
    // only owners, and joining and destroying the captured copies must bring the count to zero.
    std::weak_ptr<IHidHandle> watch = handle;
    handle.reset();
    for (auto& thread : threads)
        thread.join();
    QCOMPARE(started.load(), kThreads);
    QCOMPARE(failures.load(), 0);
    // The last holder has let go.
    QVERIFY(watch.expired());
}

QTEST_GUILESS_MAIN(TestHidChannel)
#include "test_hid_channel.moc"
