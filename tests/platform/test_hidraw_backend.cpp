// HidrawBackend against fake sysfs trees and hidraw nodes: what the
// enumeration finds, the requests it sends and how failures come back.

#include "tests/support/framedeviceadapter.h"
#include "platform/hidrawbackend.h"
#include "platform/hidrawhandle.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_flash.h"
#include "protocol/kt_wire.h"
#include "sim/simframegatedevice.h"
#include "sim/simmodel.h"
#include "tests/support/umockdevhidrig.h"

#include <QtTest>

#include <linux/hidraw.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>

// Drives HidrawBackend and its handles against devices that UmockdevHidRig plugs into a fake sysfs
// tree, with a simulated device answering behind each node. A test describes a device in a
// RigDeviceSpec, plugs it, and uses the returned path to enumerate, open and transfer. The rig can
// also make requests fail with a chosen errno and keeps a transcript of the ioctls it received.
// Scan counts show when the backend walked the device list again and when it answered from its
// last walk. HidError is registered as a metatype for the test tables.
Q_DECLARE_METATYPE(HidError)

namespace
{
// Gives a pointer into the caller's vector, or nullptr when the path is not listed. It is valid
// only until that vector changes, so it must be looked up again after another Enumerate.
const HidDeviceInfo* FindRecord(const std::vector<HidDeviceInfo>& records, const std::string& devicePath)
{
    auto it = std::find_if(records.begin(), records.end(),
                           [&](const HidDeviceInfo& info) { return info.devicePath == devicePath; });
    return it == records.end() ? nullptr : &*it;
}

// The USB device that tests start from; they change single fields, such as uniq, shortBy or
// descriptorSize, to set up their case. Two plugs of the same spec share ids and serial and can be
// told apart only by path.
RigDeviceSpec FamilySpec()
{
    RigDeviceSpec spec;
    spec.vendorId = FRAMEGATE_FAMILY_VID;
    spec.productId = 0x0015;
    spec.serial = "FG2024A0001";
    spec.interfaceNumber = 4;
    return spec;
}

// Shared ownership lets a test keep the device beside the rig and ask it directly what arrived.
std::shared_ptr<SimFramegateDevice> SimDevice(const std::string& serial = "FG2024A0001")
{
    SimModel model;
    SimModel::FromName("H4", model);
    return std::make_shared<SimFramegateDevice>(model, serial);
}

// For tests that need something to answer behind the node but never look at the device itself.
std::shared_ptr<IFrameDevice> SimFrameDevice()
{
    return MakeFrameDevice(SimDevice());
}
} // namespace

class TestHidrawBackend : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void parseHidId_data();
    void parseHidId();
    void enumerateEmpty();
    void enumerationFields();
    void recordWithoutIdsIsSkipped();
    void replugGivesNewPath();
    void listIsWalkedOnlyAfterAChange_data();
    void listIsWalkedOnlyAfterAChange();
    void changeListenerHearsPlugAndUnplug();
    void lostTransferWalksAgain();
    void requestCodesAndLengths();
    void framesOutOfRangeAreRefused_data();
    void framesOutOfRangeAreRefused();
    void shortTransfersFail();
    void serialNumberSources();
    void descriptorProbe_data();
    void descriptorProbe();
    void errnoMapping_data();
    void errnoMapping();
    void openErrnoMapping_data();
    void openErrnoMapping();
    void refusedNodeIsAccessDenied();
};

// Qt calls this before each test function and row, so without the wrapper everything is skipped,
// even the tests that use no rig. The temporary rig is gone at the end of the condition, before a
// test builds its own.
void TestHidrawBackend::init()
{
    if (!UmockdevHidRig().IsReady())
        QSKIP("needs umockdev-wrapper");
}

// The text is bus, vendor and product in hexadecimal, separated by colons, and only the last two
// are given back.
void TestHidrawBackend::parseHidId_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::newRow("usb") << QByteArray("0003:0000FA6E:00000215") << true << 0xFA6E << 0x0215;
    QTest::newRow("lower case") << QByteArray("0003:0000fa6f:00000001") << true << 0xFA6F << 0x0001;
    QTest::newRow("bluetooth") << QByteArray("0005:0000046D:0000B012") << true << 0x046D << 0xB012;
    // Cut to 16 bits this would read as 0xFA6E, a plausible vendor, so the value has to be refused
    // and not truncated.
    QTest::newRow("vendor above 16 bits") << QByteArray("0003:0001FA6E:00000215") << false << 0 << 0;
    QTest::newRow("one field") << QByteArray("0003:0000FA6E") << false << 0 << 0;
    QTest::newRow("not hex") << QByteArray("0003:0000FG6E:00000215") << false << 0 << 0;
    QTest::newRow("empty product") << QByteArray("0003:0000FA6E:") << false << 0 << 0;
    // The value would still be 0x215; it is the number of digits that makes the text invalid.
    QTest::newRow("too long") << QByteArray("0003:0000FA6E:0000000000215") << false << 0 << 0;
}

void TestHidrawBackend::parseHidId()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, vendor);
    QFETCH(int, product);
    // Marker values that no row expects, so both a missing write on success and a stray write on
    // refusal are seen.
    uint16_t u16Vendor = 0x1111;
    uint16_t u16Product = 0x2222;
    QCOMPARE(HidrawBackend::ParseHidId(text.constData(), u16Vendor, u16Product), ok);
    if (ok)
    {
        QCOMPARE(int(u16Vendor), vendor);
        QCOMPARE(int(u16Product), product);
    }
    else
    {
        // A refused text leaves the caller's values alone.
        QCOMPARE(int(u16Vendor), 0x1111);
        QCOMPARE(int(u16Product), 0x2222);
    }
}

void TestHidrawBackend::enumerateEmpty()
{
    // Declared before the backend here and in the other tests: locals are destroyed in reverse
    // order, so the backend is gone before the fake tree it looks at.
    UmockdevHidRig rig;
    HidrawBackend backend;
    // Starts with one stale record, so an empty result proves that Enumerate replaces the caller's
    // list and does not append to it.
    std::vector<HidDeviceInfo> records(1);
    QVERIFY(backend.Enumerate(records));
    QVERIFY(records.empty());
}

void TestHidrawBackend::enumerationFields()
{
    UmockdevHidRig rig;
    RigDeviceSpec family = FamilySpec();
    RigDeviceSpec alt;
    alt.vendorId = FRAMEGATE_ALT_VID;
    alt.productId = FRAMEGATE_ALT_PID;
    alt.serial = "ALT-7";
    alt.interfaceNumber = 10; // sysfs writes it in hexadecimal: "0a"
    RigDeviceSpec i2c;
    i2c.vendorId = 0x04F3;
    i2c.productId = 0x2A1C;
    i2c.usbParent = false;
    i2c.uniq = "ELAN-UNIQ";
    // Three devices at once, so a field taken from the wrong device's parent would show. Each
    // record is found by path because the order of the list is not part of the check.
    const std::string familyPath = rig.Plug(family, SimFrameDevice());
    const std::string altPath = rig.Plug(alt, SimFrameDevice());
    const std::string i2cPath = rig.Plug(i2c, SimFrameDevice());
    QVERIFY(!familyPath.empty() && !altPath.empty() && !i2cPath.empty());

    HidrawBackend backend;
    std::vector<HidDeviceInfo> records;
    QVERIFY(backend.Enumerate(records));
    QCOMPARE(records.size(), size_t(3));

    const HidDeviceInfo* f = FindRecord(records, familyPath);
    QVERIFY(f != nullptr);
    QCOMPARE(f->deviceNode, rig.NodeOf(familyPath));
    QCOMPARE(f->instanceId, rig.HidrawPathOf(familyPath));
    QCOMPARE(f->parentInstanceId, rig.UsbPathOf(familyPath));
    QCOMPARE(f->serial, std::string("FG2024A0001"));
    QCOMPARE(int(f->vendorId), FRAMEGATE_FAMILY_VID);
    QCOMPARE(int(f->productId), 0x0015);
    QCOMPARE(f->interfaceNumber, 4);

    const HidDeviceInfo* a = FindRecord(records, altPath);
    QVERIFY(a != nullptr);
    QCOMPARE(a->deviceNode, rig.NodeOf(altPath));
    QCOMPARE(a->parentInstanceId, rig.UsbPathOf(altPath));
    // Two separate USB devices must not share a parent, or their interfaces would look like parts
    // of one device.
    QVERIFY(a->parentInstanceId != f->parentInstanceId);
    QCOMPARE(a->serial, std::string("ALT-7"));
    QCOMPARE(int(a->vendorId), FRAMEGATE_ALT_VID);
    QCOMPARE(int(a->productId), FRAMEGATE_ALT_PID);
    QCOMPARE(a->interfaceNumber, 10);

    // A HID interface that is not on USB is listed too (the caller filters by
    // ids); it has no interface number, no USB parent, and its serial is the
    // hid device's unique id.
    const HidDeviceInfo* i = FindRecord(records, i2cPath);
    QVERIFY(i != nullptr);
    // Minus one stands for no interface number, since 0 is a valid number for a USB interface.
    QCOMPARE(i->interfaceNumber, -1);
    QVERIFY(i->parentInstanceId.empty());
    QCOMPARE(i->serial, std::string("ELAN-UNIQ"));
    QCOMPARE(int(i->vendorId), 0x04F3);
}

void TestHidrawBackend::recordWithoutIdsIsSkipped()
{
    UmockdevHidRig rig;
    RigDeviceSpec broken = FamilySpec();
    // The device is present but its node carries no HID id. It must be left out without failing
    // the enumeration or hiding the good device plugged after it.
    broken.hidId = false;
    rig.Plug(broken, SimFrameDevice());
    const std::string goodPath = rig.Plug(FamilySpec(), SimFrameDevice());

    HidrawBackend backend;
    std::vector<HidDeviceInfo> records;
    QVERIFY(backend.Enumerate(records));
    QCOMPARE(records.size(), size_t(1));
    QCOMPARE(records[0].devicePath, goodPath);
}

void TestHidrawBackend::replugGivesNewPath()
{
    UmockdevHidRig rig;
    HidrawBackend backend;
    const std::string firstPath = rig.Plug(FamilySpec(), SimFrameDevice());
    // Held across the unplug and the second plug, to show further down that an old handle does not
    // come to life again on the new device.
    std::shared_ptr<IHidHandle> handle = backend.Open(firstPath);
    QVERIFY(handle);

    rig.Unplug(firstPath);
    std::vector<HidDeviceInfo> records;
    QVERIFY(backend.Enumerate(records));
    QVERIFY(records.empty());

    const std::string secondPath = rig.Plug(FamilySpec(), SimFrameDevice());
    QVERIFY(!secondPath.empty());
    QVERIFY(secondPath != firstPath);
    QVERIFY(backend.Enumerate(records));
    QCOMPARE(records.size(), size_t(1));
    QCOMPARE(records[0].devicePath, secondPath);
    QCOMPARE(records[0].serial, std::string("FG2024A0001"));

    // The old plug-in stays gone, even with the same serial back on the bus.
    HidError error = HidError::None;
    QVERIFY(!backend.Open(firstPath, &error));
    QCOMPARE(error, HidError::DeviceLost);
    uint8_t frame[KTCAP_LEN_FEATURES + 1] = {KTCAP_HID_FEATURES};
    // The same model with the same serial is answering on the bus by now, yet a handle belongs to
    // one plug-in and stays lost.
    QCOMPARE(handle->GetInputReport(frame, sizeof(frame)), HidError::DeviceLost);
    QVERIFY(backend.Open(secondPath, &error));
    QCOMPARE(error, HidError::None);
}

void TestHidrawBackend::listIsWalkedOnlyAfterAChange_data()
{
    QTest::addColumn<int>("safetyMs");
    QTest::addColumn<bool>("cached");
    // With an hour between forced walks, only news from udev can cause one during the test. With
    // an interval of 0 each look walks.
    QTest::newRow("answers from the last walk") << 3600 * 1000 << true;
    QTest::newRow("walks when the safety interval is over") << 0 << false;
}

void TestHidrawBackend::listIsWalkedOnlyAfterAChange()
{
    QFETCH(int, safetyMs);
    QFETCH(bool, cached);
    UmockdevHidRig rig;
    const std::string firstPath = rig.Plug(FamilySpec(), SimFrameDevice());
    // Created after the first plug, so that this plug-in is not waiting as news when the scans are
    // counted.
    HidrawBackend backend{std::chrono::milliseconds(safetyMs)};
    if (!backend.IsWatching())
        QSKIP("udev offers no monitor here");
    std::vector<HidDeviceInfo> records;
    QVERIFY(backend.Enumerate(records));
    QCOMPARE(records.size(), size_t(1));
    // Read after the first look, which has to walk in any case. The second look then adds nothing
    // in the cached row and exactly one in the other.
    const uint64_t nScans = backend.GetScanCount();
    QVERIFY(backend.Enumerate(records));
    QCOMPARE(records.size(), size_t(1));
    QCOMPARE(records[0].devicePath, firstPath);
    QCOMPARE(backend.GetScanCount(), cached ? nScans : nScans + 1);

    // A plug-in is seen by the very next look, however young the last walk:
    // udev has told of it before Plug returns.
    const std::string secondPath = rig.Plug(FamilySpec(), SimFrameDevice());
    QVERIFY(backend.Enumerate(records));
    QCOMPARE(records.size(), size_t(2));
    QVERIFY(FindRecord(records, secondPath));
    if (cached)
    {
        // udev tells of one plug-in more than once; once its news is used up,
        // neither a look nor opening a listed interface walks again.
        const auto settled = [&]
        {
            const uint64_t nBefore = backend.GetScanCount();
            return backend.Enumerate(records) && backend.GetScanCount() == nBefore;
        };
        // Each attempt is itself a look that uses up waiting news, and it succeeds once a look
        // adds no scan. The retry is needed because the number of events for one plug-in is not
        // fixed.
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 10000);
        const uint64_t nSettled = backend.GetScanCount();
        QVERIFY(backend.Open(secondPath));
        QVERIFY(backend.Enumerate(records));
        // Covers the open and the look together: neither may have walked, so opening a listed path
        // relies on the last list.
        QCOMPARE(backend.GetScanCount(), nSettled);
    }

    rig.Unplug(firstPath);
    QVERIFY(backend.Enumerate(records));
    // The second look must give the same list as the first, so the removed device does not return
    // from a remembered list.
    QVERIFY(backend.Enumerate(records));
    QCOMPARE(records.size(), size_t(1));
    QCOMPARE(records[0].devicePath, secondPath);
}

void TestHidrawBackend::changeListenerHearsPlugAndUnplug()
{
    UmockdevHidRig rig;
    HidrawBackend backend;
    if (!backend.IsWatching())
        QSKIP("udev offers no monitor here");
    // Atomic, so the count is sound even when the listener is called from a thread other than the
    // test's.
    std::atomic<int> nCalls{0};
    backend.SetChangeListener([&nCalls] { nCalls.fetch_add(1); });
    std::vector<HidDeviceInfo> records;
    QVERIFY(backend.Enumerate(records));
    QVERIFY(records.empty());

    const std::string path = rig.Plug(FamilySpec(), SimFrameDevice());
    // At least one call and not exactly one, because udev may announce a single plug-in several
    // times.
    QTRY_VERIFY_WITH_TIMEOUT(nCalls.load() >= 1, 10000);
    const int nAfterPlug = nCalls.load();
    rig.Unplug(path);
    QTRY_VERIFY_WITH_TIMEOUT(nCalls.load() > nAfterPlug, 10000);

    // Once the listener is taken away it is not called again.
    backend.SetChangeListener(nullptr);
    // Read after the listener was removed, so calls made up to that point are included and only a
    // later one would change the count.
    const int nBefore = nCalls.load();
    const std::string again = rig.Plug(FamilySpec(), SimFrameDevice());
    QVERIFY(backend.Enumerate(records));
    // The new device is listed, which shows that the backend still follows changes and only the
    // notification has stopped.
    QVERIFY(FindRecord(records, again));
    QCOMPARE(nCalls.load(), nBefore);
}

void TestHidrawBackend::lostTransferWalksAgain()
{
    UmockdevHidRig rig;
    const std::string path = rig.Plug(FamilySpec(), SimFrameDevice());
    // An hour between forced walks rules the interval out, so an extra scan below can only come
    // from the lost transfer.
    HidrawBackend backend{std::chrono::hours(1)};
    if (!backend.IsWatching())
        QSKIP("udev offers no monitor here");
    std::vector<HidDeviceInfo> records;
    QVERIFY(backend.Enumerate(records));
    std::shared_ptr<IHidHandle> handle = backend.Open(path);
    QVERIFY(handle);
    const uint64_t nScans = backend.GetScanCount();
    QVERIFY(backend.Enumerate(records));
    QCOMPARE(backend.GetScanCount(), nScans);

    // A failure that is not a loss changes nothing; a loss makes the next look walk.
    rig.FailNextTransfers(path, EIO, 1);
    uint8_t frame[KTCAP_LEN_FEATURES + 1] = {KTCAP_HID_FEATURES};
    QCOMPARE(handle->GetInputReport(frame, sizeof(frame)), HidError::GeneralFailure);
    QVERIFY(backend.Enumerate(records));
    QCOMPARE(backend.GetScanCount(), nScans);
    // The device is in fact still plugged in and only this one request says ENODEV, so udev has no
    // news to give. The transfer error alone must make the cached list stale.
    rig.FailNextTransfers(path, ENODEV, 1);
    QCOMPARE(handle->GetInputReport(frame, sizeof(frame)), HidError::DeviceLost);
    QVERIFY(backend.Enumerate(records));
    QCOMPARE(backend.GetScanCount(), nScans + 1);
    // The loss costs one walk. This look is answered from the cache again, so the mark was cleared
    // by the walk before it.
    QVERIFY(backend.Enumerate(records));
    QCOMPARE(backend.GetScanCount(), nScans + 1);
}

void TestHidrawBackend::requestCodesAndLengths()
{
    UmockdevHidRig rig;
    RigDeviceSpec spec = FamilySpec();
    // With a unique id set, the kernel request answers the serial number. The device is kept in a
    // variable of its own because the test also asks it directly, past the rig's transcript.
    spec.uniq = "FG2024A0001";
    std::shared_ptr<SimFramegateDevice> device = SimDevice();
    const std::string path = rig.Plug(spec, MakeFrameDevice(device));
    HidrawBackend backend;
    std::shared_ptr<IHidHandle> handle = backend.Open(path);
    QVERIFY(handle);

    uint16_t vendor = 0;
    uint16_t product = 0;
    QCOMPARE(handle->GetAttributes(vendor, product), HidError::None);
    QCOMPARE(int(vendor), FRAMEGATE_FAMILY_VID);
    QCOMPARE(int(product), 0x0015);
    QCOMPARE(handle->ProbeReportDescriptor(), HidError::None);
    std::string serial;
    QCOMPARE(handle->GetSerialNumber(serial), HidError::None);

    // The channel information as the enumeration reads it: id and 224 bytes.
    std::vector<uint8_t> channelInfo(KTCAP_LEN_CHANNEL_INFO_REPORT, 0);
    channelInfo[0] = KTCAP_HID_CHANNEL_INFO;
    QCOMPARE(handle->GetInputReport(channelInfo.data(), channelInfo.size()), HidError::None);
    // Read straight from the simulated device, so this request does not appear among the ioctls
    // counted at the end.
    std::vector<uint8_t> direct(KTCAP_LEN_CHANNEL_INFO_REPORT, 0);
    direct[0] = KTCAP_HID_CHANNEL_INFO;
    QCOMPARE(device->GetInputReport(direct.data(), direct.size()), HidError::None);
    QCOMPARE(channelInfo, direct);

    // The largest frame the device layer sends, report id and 1023 payload
    // bytes: all of it reaches the device, which refuses the length.
    std::vector<uint8_t> big(KTCAP_MAX_PAYLOAD + 1);
    big[0] = KTCAP_HID_STATUS_IMAGE_DATA;
    for (size_t i = 1; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 13);
    // Drops the records of the channel information reads, so the large write is the only frame
    // left to look at.
    device->ClearTranscript();
    QCOMPARE(handle->SetOutputReport(big.data(), big.size()), HidError::GeneralFailure);
    std::vector<SimFramegateDevice::FrameRecord> frames = device->Transcript();
    QCOMPARE(frames.size(), size_t(1));
    QCOMPARE(frames[0].length, big.size());
    // Compares all 1024 bytes. The pattern steps by 13 modulo 256, so lost or moved bytes would
    // not go unnoticed.
    QCOMPARE(frames[0].bytes, big);
    std::vector<uint8_t> bigRead(KTCAP_MAX_PAYLOAD + 1, 0x11);
    bigRead[0] = KTCAP_HID_EDID;
    const std::vector<uint8_t> bigBefore = bigRead;
    QCOMPARE(handle->GetInputReport(bigRead.data(), bigRead.size()), HidError::GeneralFailure);
    QCOMPARE(bigRead, bigBefore);

    // A picture chunk as the device takes it: the address report, then 512 bytes.
    StatusImageAddr place;
    place.u32Offset = 0;
    place.u32Length = 100;
    std::vector<uint8_t> addr(KTCAP_LEN_STATUS_IMAGE_ADDR + 1, 0);
    addr[0] = KTCAP_HID_STATUS_IMAGE_ADDR;
    // Encoded from the second byte on, because the first one carries the report id. The address
    // has to be sent before the data, as it tells the device where the piece goes and how long it
    // is.
    QVERIFY(place.Encode(addr.data() + 1, KTCAP_LEN_STATUS_IMAGE_ADDR));
    QCOMPARE(handle->SetOutputReport(addr.data(), addr.size()), HidError::None);
    std::vector<uint8_t> picture(100);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<uint8_t>(0xC1 + i);
    StatusImageData piece;
    QVERIFY(piece.SetChunk(picture.data(), picture.size()));
    // The report keeps its full length although the picture fills only 100 of its bytes. The
    // device must take the length from the address report, and so gives back exactly those 100
    // bytes.
    std::vector<uint8_t> chunk(KTCAP_LEN_STATUS_IMAGE_DATA + 1, 0);
    chunk[0] = KTCAP_HID_STATUS_IMAGE_DATA;
    QVERIFY(piece.Encode(chunk.data() + 1, KTCAP_LEN_STATUS_IMAGE_DATA));
    QCOMPARE(handle->SetOutputReport(chunk.data(), chunk.size()), HidError::None);
    QCOMPARE(device->StatusImage(), picture);

    const std::vector<RigIoctl> seen = rig.Transcript(path);
    // One request for each handle call above, in order: attributes, descriptor size, serial
    // number, channel information, large write, large read, address and data. Opening the node
    // sent none.
    QCOMPARE(seen.size(), size_t(8));
    // Compares number, direction and size, the parts packed into an ioctl code. The first byte is
    // checked only where the request passes data to the kernel; this includes input reads, whose
    // buffer carries the report id in. For the others the third argument is ignored.
    auto check = [&](size_t i, unsigned long request, uint8_t firstByte)
    {
        QCOMPARE(seen[i].nr, unsigned(_IOC_NR(request)));
        QCOMPARE(seen[i].dir, unsigned(_IOC_DIR(request)));
        QCOMPARE(seen[i].size, size_t(_IOC_SIZE(request)));
        if (_IOC_DIR(request) & _IOC_WRITE)
            QCOMPARE(seen[i].firstByte, firstByte);
    };
    check(0, HIDIOCGRAWINFO, 0);
    check(1, HIDIOCGRDESCSIZE, 0);
    check(2, HIDIOCGRAWUNIQ(HidrawHandle::KT_MAX_SERIAL), 0);
    check(3, HIDIOCGINPUT(KTCAP_LEN_CHANNEL_INFO_REPORT), KTCAP_HID_CHANNEL_INFO);
    check(4, HIDIOCSOUTPUT(1024), KTCAP_HID_STATUS_IMAGE_DATA);
    check(5, HIDIOCGINPUT(1024), KTCAP_HID_EDID);
    check(6, HIDIOCSOUTPUT(KTCAP_LEN_STATUS_IMAGE_ADDR + 1), KTCAP_HID_STATUS_IMAGE_ADDR);
    check(7, HIDIOCSOUTPUT(KTCAP_LEN_STATUS_IMAGE_DATA + 1), KTCAP_HID_STATUS_IMAGE_DATA);
}

void TestHidrawBackend::framesOutOfRangeAreRefused_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << 0;
    // An ioctl code has a field of fixed width for the size, and a length beyond it would spill
    // into the neighbouring bits and make a different request. The handle has to refuse it before
    // building the code.
    QTest::newRow("beyond the request's size field") << int(HidrawHandle::KT_MAX_FRAME + 1);
}

void TestHidrawBackend::framesOutOfRangeAreRefused()
{
    QFETCH(int, length);
    UmockdevHidRig rig;
    const std::string path = rig.Plug(FamilySpec(), SimFrameDevice());
    HidrawBackend backend;
    std::shared_ptr<IHidHandle> handle = backend.Open(path);
    QVERIFY(handle);
    // One byte longer than the length passed, so that the empty case still hands over a real
    // pointer and is refused for its length alone.
    std::vector<uint8_t> frame(size_t(length) + 1, 0x42);
    QCOMPARE(handle->GetInputReport(frame.data(), size_t(length)), HidError::Other);
    QCOMPARE(handle->SetOutputReport(frame.data(), size_t(length)), HidError::Other);
    // Here the length is acceptable and only the pointer is missing.
    QCOMPARE(handle->GetInputReport(nullptr, 8), HidError::Other);
    QVERIFY(std::all_of(frame.begin(), frame.end(), [](uint8_t b) { return b == 0x42; }));
    // Nothing reached the device.
    QVERIFY(rig.Transcript(path).empty());
}

void TestHidrawBackend::shortTransfersFail()
{
    UmockdevHidRig rig;
    RigDeviceSpec spec = FamilySpec();
    // Makes the rig report one byte less than was asked for. The ioctl itself succeeds, so only a
    // comparison of the returned count with the frame length can catch it.
    spec.shortBy = 1;
    const std::string path = rig.Plug(spec, SimFrameDevice());
    HidrawBackend backend;
    std::shared_ptr<IHidHandle> handle = backend.Open(path);
    QVERIFY(handle);

    // A reply one byte short is not the report asked for: the caller's frame
    // keeps what it held, and a write the device took only in part failed.
    std::vector<uint8_t> frame(KTCAP_LEN_CHANNEL_INFO_REPORT, 0x3C);
    frame[0] = KTCAP_HID_CHANNEL_INFO;
    const std::vector<uint8_t> before = frame;
    QCOMPARE(handle->GetInputReport(frame.data(), frame.size()), HidError::GeneralFailure);
    QCOMPARE(frame, before);
    QCOMPARE(handle->SetOutputReport(frame.data(), frame.size()), HidError::GeneralFailure);
}

void TestHidrawBackend::serialNumberSources()
{
    UmockdevHidRig rig;
    HidrawBackend backend;

    // The kernel's answer comes first when it has one.
    RigDeviceSpec both = FamilySpec();
    both.uniq = "FROM-KERNEL";
    const std::string bothPath = rig.Plug(both, SimFrameDevice());
    // A kernel without the request: the USB serial attribute.
    const std::string sysfsPath = rig.Plug(FamilySpec(), SimFrameDevice());
    // Neither.
    RigDeviceSpec none = FamilySpec();
    // With no unique id and no USB serial attribute there is nothing left to fall back on.
    none.serial.clear();
    const std::string nonePath = rig.Plug(none, SimFrameDevice());

    std::string serial;
    std::shared_ptr<IHidHandle> handle = backend.Open(bothPath);
    QVERIFY(handle);
    QCOMPARE(handle->GetSerialNumber(serial), HidError::None);
    QCOMPARE(serial, std::string("FROM-KERNEL"));

    handle = backend.Open(sysfsPath);
    QVERIFY(handle);
    QCOMPARE(handle->GetSerialNumber(serial), HidError::None);
    QCOMPARE(serial, std::string("FG2024A0001"));

    handle = backend.Open(nonePath);
    QVERIFY(handle);
    // Shows that a failed call leaves the caller's string as it was and does not clear it.
    serial = "kept";
    QCOMPARE(handle->GetSerialNumber(serial), HidError::Other);
    QCOMPARE(serial, std::string("kept"));

    // A lost device has no serial number, even though one was read at open.
    handle = backend.Open(sysfsPath);
    QVERIFY(handle);
    // Set after the open, so the handle already knows the serial from sysfs. ENODEV has to win
    // over that fallback, unlike a kernel that merely lacks the request.
    rig.FailAll(sysfsPath, ENODEV);
    QCOMPARE(handle->GetSerialNumber(serial), HidError::DeviceLost);
}

// Sizes from 1 to 4096 pass: 4096 is the largest descriptor the kernel accepts, and 4097, 0 and -1
// lie just outside. The node opens in all rows; only the probe judges the size.
void TestHidrawBackend::descriptorProbe_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<HidError>("expected");
    QTest::newRow("ordinary") << 64 << HidError::None;
    QTest::newRow("largest") << 4096 << HidError::None;
    QTest::newRow("none") << 0 << HidError::Other;
    QTest::newRow("negative") << -1 << HidError::Other;
    QTest::newRow("above the kernel limit") << 4097 << HidError::Other;
}

void TestHidrawBackend::descriptorProbe()
{
    QFETCH(int, size);
    QFETCH(HidError, expected);
    UmockdevHidRig rig;
    RigDeviceSpec spec = FamilySpec();
    spec.descriptorSize = size;
    const std::string path = rig.Plug(spec, SimFrameDevice());
    HidrawBackend backend;
    std::shared_ptr<IHidHandle> handle = backend.Open(path);
    QVERIFY(handle);
    QCOMPARE(handle->ProbeReportDescriptor(), expected);
}

// Failures of a request on an open node. The first two mean the device is gone, the next three
// that it is there but the transfer did not go through, and the rest fit neither.
void TestHidrawBackend::errnoMapping_data()
{
    QTest::addColumn<int>("errnoValue");
    QTest::addColumn<HidError>("expected");
    QTest::newRow("ENODEV") << ENODEV << HidError::DeviceLost;
    QTest::newRow("ESHUTDOWN") << ESHUTDOWN << HidError::DeviceLost;
    QTest::newRow("EPIPE") << EPIPE << HidError::GeneralFailure;
    QTest::newRow("EIO") << EIO << HidError::GeneralFailure;
    QTest::newRow("ETIMEDOUT") << ETIMEDOUT << HidError::GeneralFailure;
    QTest::newRow("EINVAL") << EINVAL << HidError::Other;
    // Other here, while the same errno on opening a node gives AccessDenied: on an open handle it
    // does not say that the user lacks rights to the node.
    QTest::newRow("EACCES") << EACCES << HidError::Other;
}

void TestHidrawBackend::errnoMapping()
{
    QFETCH(int, errnoValue);
    QFETCH(HidError, expected);
    UmockdevHidRig rig;
    const std::string path = rig.Plug(FamilySpec(), SimFrameDevice());
    HidrawBackend backend;
    std::shared_ptr<IHidHandle> handle = backend.Open(path);
    QVERIFY(handle);
    // Set only after the handle is open, so the errno meets the requests and not the open.
    rig.FailAll(path, errnoValue);

    uint16_t vendor = 0x1234;
    uint16_t product = 0x5678;
    QCOMPARE(handle->GetAttributes(vendor, product), expected);
    // The markers must survive a failed call, so a caller never sees half-filled ids.
    QCOMPARE(int(vendor), 0x1234);
    QCOMPARE(handle->ProbeReportDescriptor(), expected);
    uint8_t frame[KTCAP_LEN_FEATURES + 1] = {KTCAP_HID_FEATURES};
    QCOMPARE(handle->GetInputReport(frame, sizeof(frame)), expected);
    QCOMPARE(handle->SetOutputReport(frame, sizeof(frame)), expected);
}

// A node that cannot be opened: gone, or not given to this user.
void TestHidrawBackend::openErrnoMapping_data()
{
    QTest::addColumn<int>("errnoValue");
    QTest::addColumn<HidError>("expected");
    QTest::newRow("ENOENT") << ENOENT << HidError::DeviceLost;
    QTest::newRow("ENXIO") << ENXIO << HidError::DeviceLost;
    QTest::newRow("ENODEV") << ENODEV << HidError::DeviceLost;
    QTest::newRow("EACCES") << EACCES << HidError::AccessDenied;
    QTest::newRow("EPERM") << EPERM << HidError::AccessDenied;
    QTest::newRow("EIO") << EIO << HidError::GeneralFailure;
    // The process has run out of descriptors, which says nothing about the device, so it counts
    // neither as lost nor as refused.
    QTest::newRow("EMFILE") << EMFILE << HidError::Other;
}

void TestHidrawBackend::openErrnoMapping()
{
    QFETCH(int, errnoValue);
    QFETCH(HidError, expected);
    // Calls the mapping with the bare number, so no device is plugged for these rows. The refused
    // node in the next test takes the whole way through Open.
    QCOMPARE(HidrawHandle::OpenErrorFromErrno(errnoValue), expected);
}

void TestHidrawBackend::refusedNodeIsAccessDenied()
{
    UmockdevHidRig rig;
    const std::string path = rig.Plug(FamilySpec(), SimFrameDevice());
    QVERIFY(rig.RefuseOpen(path));
    HidrawBackend backend;
    // Still listed, with the ids udev knows without opening the node.
    std::vector<HidDeviceInfo> records;
    // Listing does not need to open the node, so a user without rights still sees the device and
    // can be told why it is not usable.
    QVERIFY(backend.Enumerate(records));
    const HidDeviceInfo* pInfo = FindRecord(records, path);
    QVERIFY(pInfo);
    QCOMPARE(int(pInfo->vendorId), int(FRAMEGATE_FAMILY_VID));
    QCOMPARE(pInfo->serial, std::string("FG2024A0001"));
    HidError error = HidError::None;
    QVERIFY(!backend.Open(path, &error));
    // Must differ from DeviceLost: the device is present, and trying again after a replug would
    // not help without the rights.
    QCOMPARE(error, HidError::AccessDenied);
}

QTEST_GUILESS_MAIN(TestHidrawBackend)
#include "test_hidraw_backend.moc"
