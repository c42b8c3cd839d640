// SimHidBackend: enumeration records, unplug and re-plug, the post-reconfiguration
// reboot on a manual clock, FRAMEGATE_SIMULATE values, concurrent use.
#include "tests/sim/simtestrig.h"

#include <QtTest>

#include <atomic>
#include <thread>

// Time in these tests is the rig's manual clock, which moves only when a test advances it, so the
// reboot steps are exact to the millisecond. Only the concurrency test runs real threads and waits
// in real time.
class TestSimBackend : public QObject
{
    Q_OBJECT

private slots:
    void enumerationRecords()
    {
        SimTestRig rig("H4");
        rig.backend.AddDevice("S2", "SERIAL-S2");
        std::vector<HidDeviceInfo> list;
        QVERIFY(rig.backend.Enumerate(list));
        QCOMPARE(list.size(), size_t(2));
        // Relies on the list keeping the order in which devices were added: the rig's H4 first,
        // then the S2.
        const HidDeviceInfo& a = list[0];
        const HidDeviceInfo& b = list[1];
        QCOMPARE(a.serial, rig.dev->Serial());
        // The path holds the serial, but the part after the # belongs to the instance. The serial
        // therefore identifies a device across re-plugs, and the path does not.
        QVERIFY(
            QString::fromStdString(a.devicePath).startsWith(QString::fromStdString("sim:" + a.serial + "#")));
        QCOMPARE(a.vendorId, uint16_t(FRAMEGATE_FAMILY_VID));
        QCOMPARE(a.productId, uint16_t(0x15));
        QCOMPARE(b.productId, uint16_t(0x05));
        QCOMPARE(b.serial, std::string("SERIAL-S2"));
        QVERIFY(a.interfaceNumber >= 0);
        QVERIFY(!a.deviceNode.empty());
        QVERIFY(a.devicePath != b.devicePath);
        QVERIFY(a.deviceNode != b.deviceNode);
        QVERIFY(a.parentInstanceId != b.parentInstanceId);
        QVERIFY(QString::fromStdString(a.instanceId).startsWith(QString::fromStdString(a.parentInstanceId)));

        // The open handle must report the same product id as the enumeration record of its device.
        uint16_t vid = 0, pid = 0;
        QCOMPARE(rig.handle->GetAttributes(vid, pid), HidError::None);
        QCOMPARE(pid, uint16_t(0x15));
        QCOMPARE(rig.handle->ProbeReportDescriptor(), HidError::None);

        // The enumeration's 225-byte read and a 224-byte payload read give the same bytes.
        Bytes frame(KTCAP_LEN_CHANNEL_INFO_REPORT, 0);
        frame[0] = KTCAP_HID_CHANNEL_INFO;
        QCOMPARE(rig.handle->GetInputReport(frame.data(), frame.size()), HidError::None);
        Bytes payload;
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_CHANNEL_INFO, KTCAP_LEN_CHANNEL_INFO, payload),
                 HidError::None);
        // Skips the id byte at the front of the raw frame, which GetReport has already removed
        // from its payload.
        QCOMPARE(Bytes(frame.begin() + 1, frame.end()), payload);

        rig.backend.SetEnumerateFails(true);
        QVERIFY(!rig.backend.Enumerate(list));
        // The list still held two records from the earlier call, so a failed enumeration must also
        // empty it.
        QVERIFY(list.empty());
        rig.backend.SetEnumerateFails(false);
        QVERIFY(rig.backend.Open("sim:nothing#99") == nullptr);
    }

    // A device whose node the user may not open: listed, refused at open,
    // across re-plugs, until access is given; handles already open keep working.
    void accessRefusedOnDemand()
    {
        SimTestRig rig("H4");
        const std::string serial = rig.dev->Serial();
        QVERIFY(!rig.backend.SetAccessDenied("no-such-serial", true));
        // The refusal is set by serial, not by path, which is why it can still hold after a
        // re-plug has changed the path. An unknown serial is answered with false.
        QVERIFY(rig.backend.SetAccessDenied(serial, true));
        std::vector<HidDeviceInfo> list;
        QVERIFY(rig.backend.Enumerate(list));
        QCOMPARE(list.size(), size_t(1));
        HidError error = HidError::None;
        QVERIFY(rig.backend.Open(list[0].devicePath, &error) == nullptr);
        QCOMPARE(error, HidError::AccessDenied);
        Bytes p;
        // This handle was opened by the rig's constructor, before access was refused.
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_FEATURES, 4, p), HidError::None);

        QVERIFY(rig.backend.Replug(serial));
        // The list must be read again here: a re-plug gives the device a new path, and the entry
        // from before would no longer name it.
        QVERIFY(rig.backend.Enumerate(list));
        QVERIFY(rig.backend.Open(list[0].devicePath, &error) == nullptr);
        QCOMPARE(error, HidError::AccessDenied);

        QVERIFY(rig.backend.SetAccessDenied(serial, false));
        QVERIFY(rig.backend.Open(list[0].devicePath, &error) != nullptr);
        // error still held AccessDenied from the last attempt, so this shows that a successful
        // open writes the result too.
        QCOMPARE(error, HidError::None);
    }

    void unplugAndReplugMakeANewInstance()
    {
        SimTestRig rig("H3");
        IHidHandle& h = *rig.handle;
        const std::string serial = rig.dev->Serial();
        const std::string firstPath = rig.backend.CurrentPath(serial);
        QCOMPARE(SetReport(h, KTCAP_HID_AV_INPUT_SOURCE_LINK, Bytes{0}), HidError::None); // not saved

        QVERIFY(rig.backend.Unplug(serial));
        std::vector<HidDeviceInfo> list;
        QVERIFY(rig.backend.Enumerate(list));
        QVERIFY(list.empty());
        Bytes p;
        // Once the device is gone, reads, writes and the serial query through the old handle all
        // answer DeviceLost, and its old path can no longer be opened.
        QCOMPARE(GetReport(h, KTCAP_HID_FEATURES, 4, p), HidError::DeviceLost);
        QCOMPARE(SetReport(h, KTCAP_HID_OPTIONS, Bytes{2}), HidError::DeviceLost);
        std::string s;
        QCOMPARE(h.GetSerialNumber(s), HidError::DeviceLost);
        QVERIFY(rig.backend.Open(firstPath) == nullptr);

        QVERIFY(rig.backend.Replug(serial));
        QVERIFY(rig.backend.Enumerate(list));
        QCOMPARE(list.size(), size_t(1));
        QVERIFY(list[0].devicePath != firstPath);
        QCOMPARE(list[0].serial, serial);
        // The old handle stays lost; a new one works and sees the stored settings.
        QCOMPARE(GetReport(h, KTCAP_HID_FEATURES, 4, p), HidError::DeviceLost);
        auto h2 = rig.backend.Open(list[0].devicePath);
        QVERIFY(h2);
        QCOMPARE(GetReport(*h2, KTCAP_HID_AV_INPUT_SOURCE_LINK, 1, p), HidError::None);
        // The 0 written before the unplug was never saved, so the new instance starts from the
        // stored 1.
        QCOMPARE(p, Bytes{1});

        // A handle outlives its backend and then reports the device lost.
        {
            SimTestRig other("S1");
            // Takes over a handle whose rig, backend included, is destroyed at the end of this
            // block. The assignment also releases the handle h refers to, so h must not be used
            // from here on.
            rig.handle = other.handle;
        }
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_FEATURES, 4, p), HidError::DeviceLost);

        QVERIFY(rig.backend.Remove(serial));
        QVERIFY(rig.backend.Enumerate(list));
        QVERIFY(list.empty());
        QVERIFY(!rig.backend.Unplug("no such serial"));
    }

    // Walks one reboot along the manual clock: request at 0 ms, still present at 1499, gone at
    // 1500, back at 2300 after 800 ms of down time. The return is a new instance with a new path,
    // so callers have to enumerate and open again.
    void rebootAfterTheDelayComesBackAsANewInstance()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        const std::string serial = rig.dev->Serial();
        const std::string firstPath = rig.backend.CurrentPath(serial);
        rig.dev->SetRebootDownTimeMs(800);
        QCOMPARE(EnableNotify(h), HidError::None);
        QCOMPARE(SetReport(h, KTCAP_HID_STATUS_IMAGE_MODE, Bytes{KTCAP_STATUS_IMAGE_MODE_BLUE}),
                 HidError::None);
        // The save sits between two writes on purpose. The blue image mode before it must survive
        // the reboot, and the source link of 0 after it must not.
        QCOMPARE(SetReport(h, KTCAP_HID_OPTIONS, Bytes{KTCAP_OPTIONS_SAVE}), HidError::None);
        QCOMPARE(SetReport(h, KTCAP_HID_AV_INPUT_SOURCE_LINK, Bytes{0}), HidError::None); // unsaved

        PostReconfig reconfig;
        reconfig.u16DelayMs = KTCAP_POST_RECONFIG_DELAY_MS;
        reconfig.u8Mode = KTCAP_POST_RECONFIG_MODE_REBOOT;
        QCOMPARE(SetLayout(h, KTCAP_HID_POST_RECONFIG, reconfig), HidError::None);
        QVERIFY(rig.dev->IsRebootPending());

        // Still there until the delay has passed.
        rig.clock->AdvanceMs(1499);
        Bytes p;
        QCOMPARE(GetReport(h, KTCAP_HID_FEATURES, 4, p), HidError::None);
        std::vector<HidDeviceInfo> list;
        QVERIFY(rig.backend.Enumerate(list));
        QCOMPARE(list.size(), size_t(1));

        // This last millisecond completes the 1500 ms delay. The device then leaves the list and
        // its handle is lost in the same moment.
        rig.clock->AdvanceMs(1);
        QVERIFY(rig.backend.Enumerate(list));
        QVERIFY(list.empty());
        QCOMPARE(GetReport(h, KTCAP_HID_FEATURES, 4, p), HidError::DeviceLost);

        rig.clock->AdvanceMs(800);
        QVERIFY(rig.backend.Enumerate(list));
        QCOMPARE(list.size(), size_t(1));
        QVERIFY(list[0].devicePath != firstPath);
        QVERIFY(!rig.dev->IsRebootPending());
        QCOMPARE(GetReport(h, KTCAP_HID_FEATURES, 4, p), HidError::DeviceLost); // the old instance is gone

        auto h2 = rig.backend.Open(list[0].devicePath);
        QVERIFY(h2);
        QCOMPARE(GetReport(*h2, KTCAP_HID_STATUS_IMAGE_MODE, 1, p), HidError::None);
        QCOMPARE(p, Bytes{KTCAP_STATUS_IMAGE_MODE_BLUE});
        QCOMPARE(GetReport(*h2, KTCAP_HID_AV_INPUT_SOURCE_LINK, 1, p), HidError::None);
        QCOMPARE(p, Bytes{1}); // booted from the stored settings
        // The enable mask does not survive the reboot, even though settings were saved after it
        // was set. A program has to enable notifications again on the new handle.
        QCOMPARE(rig.dev->NotifyEnableMask(), uint64_t(0));

        // The test hook ends a requested reboot at once.
        QCOMPARE(SetLayout(*h2, KTCAP_HID_POST_RECONFIG, reconfig), HidError::None);
        // Needs no clock movement: it skips the delay and the down time, so the device is listed
        // again right away. It is still a new instance, which is why h2 is lost.
        rig.dev->CompletePendingReboot();
        QVERIFY(!rig.dev->IsRebootPending());
        QCOMPARE(GetReport(*h2, KTCAP_HID_FEATURES, 4, p), HidError::DeviceLost);
        QVERIFY(rig.backend.Enumerate(list));
        QCOMPARE(list.size(), size_t(1));

        // The hot-plug mode asks for no reboot.
        auto h3 = rig.backend.Open(list[0].devicePath);
        // Only the mode differs from the requests above. The delay is still filled in, so it is
        // the mode that decides whether a reboot becomes pending.
        reconfig.u8Mode = KTCAP_POST_RECONFIG_MODE_HPD;
        QCOMPARE(SetLayout(*h3, KTCAP_HID_POST_RECONFIG, reconfig), HidError::None);
        QVERIFY(!rig.dev->IsRebootPending());
    }

    void simulateValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<bool>("valid");
        QTest::newRow("two") << "H4,S2" << QStringList{"Framegate H4", "Framegate S2"} << true;
        // Spaces around a name and its letter case do not matter, and the devices keep the order
        // of the value.
        QTest::newRow("spaces and case")
            << " h3-old , s4 " << QStringList{"Framegate H3", "Framegate S4"} << true;
        // One unknown name rejects the whole value, although H4 on its own is valid.
        QTest::newRow("unknown") << "H4,X9" << QStringList{} << false;
        QTest::newRow("empty") << "" << QStringList{} << true;
    }
    void simulateValues()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, products);
        QFETCH(bool, valid);
        std::string error;
        auto backend = SimHidBackend::FromSimulateValue(value.toStdString(), &error);
        QCOMPARE(bool(backend), valid);
        if (!valid)
        {
            // The message must name the entry that was not recognised. The early return is needed
            // because backend is null for a rejected value and is dereferenced below.
            QVERIFY(QString::fromStdString(error).contains("X9"));
            return;
        }
        QStringList names;
        for (const auto& d : backend->Devices())
            names << QString::fromStdString(d->Model().strProductName);
        // Compares whole lists, so order and number of devices count as well as the names.
        QCOMPARE(names, products);
    }

    void oneOfEachProduct()
    {
        // The value 1 is not a model name but asks for one device of every product.
        auto backend = SimHidBackend::FromSimulateValue("1");
        QVERIFY(backend);
        std::vector<HidDeviceInfo> list;
        QVERIFY(backend->Enumerate(list));
        QCOMPARE(list.size(), size_t(12));
        // Sets drop duplicates, so a size of 12 for 12 devices proves that no two share a product
        // id or a serial.
        QSet<int> products;
        QSet<QString> serials;
        for (const auto& d : backend->Devices())
        {
            products << d->Model().u16ProductId;
            serials << QString::fromStdString(d->Serial());
            QVERIFY(d->Serial().size() <= 15);
        }
        QCOMPARE(products.size(), 12);
        QCOMPARE(serials.size(), 12);
        // Accepted USB product ids: 1, 4 to 9, 0x10 to 0x20.
        for (const auto& info : list)
            QVERIFY(info.productId == 1 || (info.productId >= 4 && info.productId <= 9) ||
                    (info.productId >= 0x10 && info.productId <= 0x20));
    }

    void modelCapabilities_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("nameText");
        QTest::addColumn<bool>("sensors");
        QTest::addColumn<bool>("newFirmware");
        QTest::newRow("H4") << "H4" << true << true << false;
        QTest::newRow("S4-old") << "S4-old" << true << true << false;
        QTest::newRow("H3") << "H3" << true << true << true;
        QTest::newRow("H3-old") << "H3-old" << false << false << false;
        QTest::newRow("S2") << "S2" << true << false << true;
        QTest::newRow("H0") << "H0" << false << false << false;
        QTest::newRow("M3") << "M3" << false << false << false;
    }
    void modelCapabilities()
    {
        QFETCH(QString, model);
        QFETCH(bool, nameText);
        QFETCH(bool, sensors);
        QFETCH(bool, newFirmware);
        SimModel m;
        // Fills the model straight from its preset name, with no backend or device involved.
        QVERIFY(SimModel::FromName(model.toStdString(), m));
        QCOMPARE(m.bDeviceNameText, nameText);
        QCOMPARE(m.bSensors, sensors);
        // newFirmware is not a field of the model but the result of three conditions that must all
        // hold. H3 meets them; H4 has the text form of the name and still expects false, so it
        // must miss one of the other two.
        QCOMPARE(!m.bRev3 && m.u32FirmwareVersion >= KTCAP_NEW_FIRMWARE_VERSION && m.bDeviceNameText,
                 newFirmware);
    }

    // Runs three readers and a thread that changes the signal and enumerates against one device,
    // then pulls it out while they work. It checks that calls from several threads get through and
    // that the loss is reported afterwards.
    void concurrentCallersAndPlugChanges()
    {
        SimTestRig rig("H4");
        QCOMPARE(EnableNotify(*rig.handle), HidError::None);
        std::atomic<bool> stop{false};
        std::atomic<int> okReads{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 3; ++t)
        {
            // t is captured by value because the loop variable changes while the threads run.
            // Everything else is shared by reference and must outlive them.
            threads.emplace_back(
                [&, t]
                {
                    // Each thread holds its own shared pointer, so the handle lives as long as the
                    // thread uses it.
                    auto h = rig.handle;
                    while (!stop)
                    {
                        Bytes p;
                        // Thread 0 reads the 8-byte notification status, the other two the
                        // 224-byte channel information. Only successful reads are counted.
                        if (GetReport(*h, t == 0 ? KTCAP_HID_NOTIFY_STATUS : KTCAP_HID_CHANNEL_INFO,
                                      t == 0 ? 8 : 224, p) == HidError::None)
                            ++okReads;
                        // Threads 0 and 2 write 0 and thread 1 writes 1, so the writes compete for
                        // one setting. Their results are ignored, since they may fail once the
                        // device is unplugged.
                        SetReport(*h, KTCAP_HID_AV_INPUT_SOURCE_LINK, Bytes{uint8_t(t & 1)});
                    }
                });
        }
        threads.emplace_back(
            [&]
            {
                std::vector<HidDeviceInfo> list;
                for (int i = 0; i < 200; ++i)
                {
                    rig.dev->SetVideoSignal(SimFramegateDevice::VideoSignal());
                    rig.backend.Enumerate(list);
                }
            });
        // Waits up to 20 seconds for more than 200 good reads, so the unplug is sure to come after
        // the readers have really been at work.
        QTRY_VERIFY_WITH_TIMEOUT(okReads.load() > 200, 20000);
        // Comes before stop is set, so the device can disappear in the middle of a reader's calls.
        rig.backend.Unplug(rig.dev->Serial());
        stop = true;
        // All threads must have ended before the function returns, as they use its local variables
        // by reference.
        for (auto& th : threads)
            th.join();
        Bytes p;
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_FEATURES, 4, p), HidError::DeviceLost);
    }
};

QTEST_GUILESS_MAIN(TestSimBackend)
#include "test_sim_backend.moc"
