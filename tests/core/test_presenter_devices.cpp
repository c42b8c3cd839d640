// The device list as devices come and go: reconcile passes and the current
// index, the calls the listeners get, the device-list thread itself.
#include "core/cktautolock.h"
#include "core/framegatepresenter.h"
#include "protocol/kt_hid_reports.h"
#include "tests/support/presenterserials.h"
#include "tests/support/logcapture.h"
#include "tests/support/recordingnotify.h"
#include "tests/support/simrig.h"
#include "tests/support/stdoutcapture.h"
#include "sim/simhidbackend.h"
#include "sim/simmodel.h"

#include <QtTest>

namespace
{
QString ProductName(const std::shared_ptr<SimFramegateDevice>& sim)
{
    return QString::fromStdString(sim->Model().strProductName);
}
} // namespace

class TestPresenterDevices : public QObject
{
    Q_OBJECT

    // A presenter whose list is built by passes the test runs itself.
    struct Fixture
    {
        SimRig rig;
        FramegatePresenter presenter;
        RecordingNotify notify;
        std::unique_ptr<StdoutCapture> out{new StdoutCapture};
        Fixture()
        {
            rig.Configure(presenter);
            presenter.AddNotify(&notify);
        }
        ~Fixture() { presenter.StopEnumDeviceThread(); }
        bool Pass()
        {
            notify.Clear();
            return presenter.RunDeviceListPass();
        }
    };

private slots:
    void initBuildsTheListWithNothingCurrent()
    {
        SimRig rig;
        rig.Add("H3", "SN-1");
        rig.Add("S4", "SN-2");
        FramegatePresenter presenter;
        rig.Configure(presenter);
        QTest::ignoreMessage(QtDebugMsg, "ready to enum devices.");
        QTest::ignoreMessage(QtDebugMsg, "enumed 2 divices.");
        QVERIFY(presenter.Init());
        QCOMPARE(PresenterSerials(presenter), (QStringList{"SN-1", "SN-2"}));
        QCOMPARE(presenter.GetCurrentIndex(), -1);
        QVERIFY(!presenter.GetCurrentDevice());
        QVERIFY(!presenter.GetCurrentDeviceEntry());
        QCOMPARE(presenter.GetNotifyEnableMaskLow(), 0x0003C07Fu);
        QCOMPARE(presenter.GetNotifyEnableMaskHigh(), 0x00FF01FFu);
        {
            CKTAutoLock lock(presenter.GetLock());
            const DeviceEntry* pEntry = presenter.GetDeviceEntry(0);
            QVERIFY(pEntry && pEntry->pDevice);
            QCOMPARE(pEntry->record.strDevicePath, rig.Path(0));
            QVERIFY(!presenter.GetDeviceEntry(2));
            QVERIFY(!presenter.GetDeviceEntry(-1));
        }
        // The device-list thread runs.
        const uint64_t passes = presenter.GetDeviceListPassCount();
        QTRY_VERIFY_WITH_TIMEOUT(presenter.GetDeviceListPassCount() > passes, 10000);

        std::shared_ptr<FramegateDevice> kept;
        {
            CKTAutoLock lock(presenter.GetLock());
            kept = presenter.GetDeviceEntry(0)->pDevice;
        }
        StdoutCapture out;
        presenter.StopEnumDeviceThread();
        QCOMPARE(out.Lines(), (QStringList{"FramegatePresenter::StopEnumDeviceThread() begin",
                                           "FramegatePresenter::StopEnumDeviceThread() finished"}));
        QCOMPARE(presenter.GetDeviceCount(), 0);
        QVERIFY(!kept->IsOpen()); // closed even though someone still holds it
    }

    void initWithoutDevicesOrList()
    {
        {
            SimRig rig;
            FramegatePresenter presenter;
            rig.Configure(presenter);
            RecordingNotify notify;
            presenter.AddNotify(&notify);
            QVERIFY(!presenter.Init()); // no device, but the thread watches for one
            rig.Add("H2", "SN-LATE");
            QTRY_VERIFY_WITH_TIMEOUT(notify.Has("ComeOrLost(0)"), 10000);
            QCOMPARE(presenter.GetDeviceCount(), 1);
            presenter.RemoveNotify(&notify);
            StdoutCapture out;
            presenter.StopEnumDeviceThread();
        }
        {
            SimRig rig;
            rig.Add("H2", "SN-NOLIST");
            rig.FailEnumerations(1);
            FramegatePresenter presenter;
            rig.Configure(presenter);
            QVERIFY(!presenter.Init());
            QCOMPARE(presenter.GetDeviceCount(), 0);
            StdoutCapture out;
            presenter.StopEnumDeviceThread();
            QCOMPARE(presenter.GetDeviceListPassCount(), 0u); // no thread was started
        }
        {
            FramegatePresenter presenter; // never given a platform
            QVERIFY(!presenter.Init());
        }
    }

    void losingAnotherDeviceMovesTheCurrentOne()
    {
        Fixture f;
        auto a = f.rig.Add("H3", "SN-A");
        f.rig.Add("S3", "SN-B");
        f.rig.Add("M1", "SN-C");
        QVERIFY(f.Pass());
        QCOMPARE(f.notify.Calls(), QStringList{"ComeOrLost(0)"}); // nothing was current
        QCOMPARE(f.presenter.GetCurrentIndex(), -1);
        f.presenter.SetCurrentDevice(1, false);

        f.rig.Unplug(0);
        LogCapture log;
        QVERIFY(f.Pass());
        QCOMPARE(PresenterSerials(f.presenter), (QStringList{"SN-B", "SN-C"}));
        QCOMPARE(f.presenter.GetCurrentIndex(), 0);
        QCOMPARE(f.notify.Calls(), QStringList{QStringLiteral("Other(1,%1)").arg(ProductName(a))});
        QVERIFY(log.Has(LogLevel_Info, "FramegatePresenter::FramegateEnumInternalThreadFun",
                        "other device is lost. that is device :" + ProductName(a) + " SN-A"));
        {
            CKTAutoLock lock(f.presenter.GetLock());
            QCOMPARE(f.presenter.GetCurrentDeviceEntry()->channelInfo.strSerialNumber, std::string("SN-B"));
        }
    }

    void losingTheCurrentDevice_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("saved") << false;
        QTest::newRow("unsaved") << true;
    }
    void losingTheCurrentDevice()
    {
        QFETCH(bool, unsaved);
        Fixture f;
        auto a = f.rig.Add("H3", "SN-A");
        f.rig.Add("S3", "SN-B");
        QVERIFY(f.Pass());
        f.presenter.SetCurrentDevice(0, false);
        f.presenter.NotifySettingChanged(unsaved, ChangeLevel::Immediate);

        f.rig.Unplug(0);
        f.rig.Add("H4", "SN-NEW"); // another device comes in the same pass
        LogCapture log;
        QVERIFY(f.Pass());
        QCOMPARE(f.presenter.GetCurrentIndex(), -1);
        QCOMPARE(PresenterSerials(f.presenter), (QStringList{"SN-B", "SN-NEW"}));
        QCOMPARE(f.notify.Calls(), QStringList{QStringLiteral("ComeOrLost(%1)").arg(unsaved)});
        QVERIFY(log.Has(LogLevel_Info, "FramegatePresenter::FramegateEnumInternalThreadFun",
                        "current device is lost. that is device :" + ProductName(a) + " SN-A"));
    }

    // A device names itself: a name and a serial holding a line end with a forged log line
    // after it and ESC sequences (window title, clear screen) reach the log escaped when the
    // device comes and when it is lost, current or not.
    void deviceTextIsLoggedEscaped_data()
    {
        QTest::addColumn<bool>("current");
        QTest::newRow("lost while current") << true;
        QTest::newRow("lost while another is current") << false;
    }
    void deviceTextIsLoggedEscaped()
    {
        QFETCH(bool, current);
        SimModel model;
        QVERIFY(SimModel::FromName("H4", model));
        model.strProductName = "H4\n2026-01-01 00:00:00.000 [E] FORGED: damaged\x1b]0;owned\x07";
        const std::string strSerial = "S\r\n2026-01\x1b[2J";
        QStringList lines;
        QString strUnsafe;
        {
            // The fixture holds standard output while it lives: what is checked is read out of it.
            Fixture f;
            f.rig.Add("H3", "SN-A");
            QVERIFY(f.Pass());
            f.presenter.SetCurrentDevice(0, false);
            LogCapture log;
            f.rig.Add(model, strSerial);
            QVERIFY(f.Pass());
            if (current)
            {
                CKTAutoLock lock(f.presenter.GetLock());
                for (int i = 0; i < f.presenter.GetDeviceCount(); ++i)
                    if (f.presenter.GetDeviceEntry(i)->channelInfo.strSerialNumber == strSerial)
                        f.presenter.SetCurrentDevice(i, false);
                QCOMPARE(f.presenter.GetCurrentDeviceEntry()->channelInfo.strSerialNumber, strSerial);
            }
            f.rig.Unplug(1);
            QVERIFY(f.Pass());
            QCOMPARE(PresenterSerials(f.presenter), QStringList{"SN-A"});
            lines = log.Lines();
            strUnsafe = log.FirstUnsafeEntry("FORGED", "2026-01");
        }
        QVERIFY2(lines.join('\n').contains("FORGED"), qPrintable(lines.join('\n')));
        QVERIFY2(strUnsafe.isEmpty(), qPrintable(strUnsafe.toUtf8().toPercentEncoding(" :|()")));
    }

    void newDeviceWhileOneIsCurrent()
    {
        Fixture f;
        f.rig.Add("H3", "SN-A");
        QVERIFY(f.Pass());
        f.presenter.SetCurrentDevice(0, false);
        auto b = f.rig.Add("S2", "SN-B");
        LogCapture log;
        QVERIFY(f.Pass());
        QCOMPARE(f.notify.Calls(), QStringList{QStringLiteral("Other(0,%1)").arg(ProductName(b))});
        QCOMPARE(f.presenter.GetCurrentIndex(), 0);
        QVERIFY(log.Has(
            LogLevel_Info, "FramegatePresenter::FramegateEnumInternalThreadFun",
            "originally, on Utility, there was one device at least. now new device come. device is :" +
                ProductName(b) + " SN-B"));
        QVERIFY(f.Pass());
        QVERIFY(f.notify.Calls().isEmpty()); // a quiet pass calls nobody
    }

    void newDeviceWithNothingCurrent()
    {
        Fixture f;
        auto a = f.rig.Add("H3", "SN-A");
        LogCapture log;
        QVERIFY(f.Pass());
        QCOMPARE(f.notify.Calls(), QStringList{"ComeOrLost(0)"});
        QCOMPARE(f.presenter.GetCurrentIndex(), -1);
        QVERIFY(log.Has(LogLevel_Info, "FramegatePresenter::FramegateEnumInternalThreadFun",
                        "Utility showing nothing, and now a new device is inserted. device is :" +
                            ProductName(a) + " SN-A"));
        QVERIFY(f.out->Lines().contains("bCurrentLost and now there was no device , and now a new one come"));
    }

    // A Framegate interface this user may not open: listed as refused, told to
    // the listeners once when it appears, and a device like any other once
    // access is given.
    void refusedDeviceIsListedAndToldOnce()
    {
        Fixture f;
        auto a = f.rig.Add("H3", "SN-A");
        QVERIFY(f.rig.Sim().SetAccessDenied("SN-A", true));
        QVERIFY(f.Pass());
        QCOMPARE(f.notify.Calls(), QStringList{"AccessDenied"});
        QCOMPARE(f.presenter.GetDeviceCount(), 0);
        std::vector<HidDeviceInfo> refused = f.presenter.GetRefusedDevices();
        QCOMPARE(refused.size(), size_t(1));
        QCOMPARE(refused[0].serial, std::string("SN-A"));
        QCOMPARE(refused[0].devicePath, f.rig.Path(0));
        QCOMPARE(refused[0].vendorId, a->Model().u16UsbVendorId);
        QCOMPARE(refused[0].productId, a->Model().u16UsbProductId);
        QVERIFY(!refused[0].deviceNode.empty());

        QVERIFY(f.Pass());
        QVERIFY(f.notify.Calls().isEmpty()); // still refused, nothing new
        QCOMPARE(f.presenter.GetRefusedDevices().size(), size_t(1));

        f.rig.Add("S2", "SN-B");
        QVERIFY(f.rig.Sim().SetAccessDenied("SN-B", true));
        QVERIFY(f.Pass());
        QCOMPARE(f.notify.Calls(), QStringList{"AccessDenied"});
        QCOMPARE(f.presenter.GetRefusedDevices().size(), size_t(2));

        // The rule is installed: the first device opens and arrives.
        QVERIFY(f.rig.Sim().SetAccessDenied("SN-A", false));
        QVERIFY(f.Pass());
        QCOMPARE(f.notify.Calls(), QStringList{"ComeOrLost(0)"});
        QCOMPARE(PresenterSerials(f.presenter), QStringList{"SN-A"});
        refused = f.presenter.GetRefusedDevices();
        QCOMPARE(refused.size(), size_t(1));
        QCOMPARE(refused[0].serial, std::string("SN-B"));

        // Pulled out, nothing is refused any more; plugged in again, it is new.
        f.rig.Unplug(1);
        QVERIFY(f.Pass());
        QVERIFY(f.presenter.GetRefusedDevices().empty());
        QVERIFY(f.notify.Calls().isEmpty());
        f.rig.Replug(1);
        QVERIFY(f.Pass());
        QCOMPARE(f.notify.Calls(), QStringList{"AccessDenied"});
        QCOMPARE(f.presenter.GetRefusedDevices().size(), size_t(1));

        StdoutCapture out;
        f.presenter.StopEnumDeviceThread();
        QVERIFY(f.presenter.GetRefusedDevices().empty());
    }

    void listUnavailableChangesNothing()
    {
        Fixture f;
        f.rig.Add("H3", "SN-A");
        QVERIFY(f.Pass());
        f.presenter.SetCurrentDevice(0, false);
        f.rig.Unplug(0);
        f.rig.FailEnumerations(1);
        QVERIFY(!f.Pass());
        QCOMPARE(f.presenter.GetDeviceCount(), 1);
        QCOMPARE(f.presenter.GetCurrentIndex(), 0);
        QVERIFY(f.notify.Calls().isEmpty());
    }

    void rePlugIsOneLostAndOneNewDevice()
    {
        Fixture f;
        f.rig.Add("H3", "SN-A");
        auto b = f.rig.Add("S3", "SN-B");
        QVERIFY(f.Pass());
        f.presenter.SetCurrentDevice(0, false);
        std::shared_ptr<FramegateDevice> before;
        {
            CKTAutoLock lock(f.presenter.GetLock());
            before = f.presenter.GetDeviceEntry(1)->pDevice;
        }
        f.rig.Replug(1); // same serial, new path
        QVERIFY(f.Pass());
        QCOMPARE(PresenterSerials(f.presenter), (QStringList{"SN-A", "SN-B"}));
        CKTAutoLock lock(f.presenter.GetLock());
        QVERIFY(f.presenter.GetDeviceEntry(1)->pDevice != before);
        QCOMPARE(f.presenter.GetDeviceEntry(1)->record.strDevicePath, f.rig.Path(1));
        // Lost and then new within one pass: the call carries the last one.
        QCOMPARE(f.notify.Calls(), QStringList{QStringLiteral("Other(0,%1)").arg(ProductName(b))});
    }

    void sameSerialOnTwoPathsIsTwoEntries()
    {
        Fixture f;
        f.rig.Add("H3", "SN-TWIN");
        f.rig.Add("H3", "SN-TWIN");
        QVERIFY(f.Pass());
        QCOMPARE(PresenterSerials(f.presenter), (QStringList{"SN-TWIN", "SN-TWIN"}));
        QVERIFY(f.Pass());
        QCOMPARE(f.presenter.GetDeviceCount(), 2);
    }

    void lostHandleIsGoneAtTheNextPass()
    {
        Fixture f;
        auto a = f.rig.Add("H3", "SN-A");
        QVERIFY(f.Pass());
        f.presenter.SetCurrentDevice(0, false);
        std::shared_ptr<FramegateDevice> dead;
        {
            CKTAutoLock lock(f.presenter.GetLock());
            dead = f.presenter.GetCurrentDevice();
        }
        // The device dropped off for a moment: one exchange says lost, then it
        // enumerates again under the same path and serial.
        a->FailNext(KTCAP_HID_STATUS_IMAGE_MODE, 1, HidError::DeviceLost);
        uint32_t mode = 0;
        QTest::ignoreMessage(QtDebugMsg,
                             "GetData HidD_GetInputReport failed. device is lost. command u8Flag=252");
        QVERIFY(!dead->GetStatusImageMode(&mode));
        QVERIFY(dead->IsLost());

        QVERIFY(f.Pass());
        QCOMPARE(f.presenter.GetCurrentIndex(), -1);
        QCOMPARE(f.notify.Calls(), QStringList{"ComeOrLost(0)"});
        QCOMPARE(f.presenter.GetDeviceCount(), 1); // opened again as a new device object
        CKTAutoLock lock(f.presenter.GetLock());
        QVERIFY(f.presenter.GetDeviceEntry(0)->pDevice != dead);
        QVERIFY(!f.presenter.GetDeviceEntry(0)->pDevice->IsLost());
    }

    void vanishMidReconcile()
    {
        Fixture f;
        f.rig.Add("H3", "SN-A");
        f.rig.Add("S2", "SN-B");
        QVERIFY(f.Pass());
        f.presenter.SetCurrentDevice(0, false);
        f.rig.Add("H4", "SN-C");
        // SN-C is listed, then unplugged while the pass opens it.
        f.rig.UnplugOnOpen(2);
        QVERIFY(f.Pass());
        QCOMPARE(PresenterSerials(f.presenter), (QStringList{"SN-A", "SN-B"}));
        QVERIFY(f.notify.Calls().isEmpty());
        QCOMPARE(f.rig.OpenHandles(), 2);
        QVERIFY(f.Pass());
        QCOMPARE(f.presenter.GetDeviceCount(), 2);
    }

    void setCurrentDeviceBounds()
    {
        Fixture f;
        f.rig.Add("H3", "SN-A");
        f.rig.Add("S2", "SN-B");
        f.rig.Add("H4", "SN-C");
        QVERIFY(f.Pass());
        f.presenter.SetCurrentDevice(2, false);
        QCOMPARE(f.presenter.GetCurrentIndex(), 2);
        f.presenter.SetCurrentDevice(5, false);
        QCOMPARE(f.presenter.GetCurrentIndex(), -1);
        QVERIFY(!f.presenter.GetCurrentDevice());
        f.presenter.SetCurrentDevice(-7, true); // the notification thread stops, none starts
        QCOMPARE(f.presenter.GetCurrentIndex(), -1);
        QVERIFY(!f.presenter.StartNotifyThread());
    }

    void setPlatformAgainEndsTheRunningThreads()
    {
        // The presenter set up a second time for other devices, as tests of the
        // one global presenter do: what runs on the first services must be over
        // before the second ones are in place, and Init starts afresh on them.
        FramegatePresenter presenter;
        RecordingNotify notify;
        presenter.AddNotify(&notify);
        SimRig first;
        first.Add("H3", "SN-FIRST");
        first.Configure(presenter, std::chrono::milliseconds(1));
        std::unique_ptr<StdoutCapture> out(new StdoutCapture);
        QVERIFY(presenter.Init());
        presenter.SetCurrentDevice(0, true);
        const uint64_t nPasses = presenter.GetDeviceListPassCount();
        QTRY_VERIFY_WITH_TIMEOUT(presenter.GetDeviceListPassCount() > nPasses + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(presenter.GetNotifyPollCount() > 0, 10000);

        SimRig second;
        second.Add("S2", "SN-SECOND");
        second.Configure(presenter, std::chrono::milliseconds(1));
        // Both threads have ended by now: the notification thread said so on its way out.
        const QStringList lines = out->Lines();
        QCOMPARE(lines.count("FramegateNotifyInternalThreadFun exited."), 1);
        const uint64_t nAfter = presenter.GetDeviceListPassCount();
        QVERIFY(presenter.RunDeviceListPass());
        QCOMPARE(presenter.GetDeviceListPassCount(), nAfter + 1);

        out.reset(new StdoutCapture);
        QVERIFY(presenter.Init());
        QCOMPARE(PresenterSerials(presenter), QStringList{"SN-SECOND"});
        const uint64_t nSecond = presenter.GetDeviceListPassCount();
        QTRY_VERIFY_WITH_TIMEOUT(presenter.GetDeviceListPassCount() > nSecond + 1, 10000);
        presenter.StopEnumDeviceThread();
        presenter.RemoveNotify(&notify);
    }

    void threadFollowsPlugAndUnplug()
    {
        SimRig rig;
        rig.Add("H3", "SN-A");
        FramegatePresenter presenter;
        rig.Configure(presenter);
        RecordingNotify notify;
        presenter.AddNotify(&notify);
        StdoutCapture out;
        QVERIFY(presenter.Init());
        presenter.SetCurrentDevice(0, false);
        auto b = rig.Add("S2", "SN-B");
        QTRY_VERIFY_WITH_TIMEOUT(notify.Has(QStringLiteral("Other(0,%1)").arg(ProductName(b))), 10000);
        rig.Unplug(0);
        QTRY_VERIFY_WITH_TIMEOUT(notify.Has("ComeOrLost(0)"), 10000);
        QCOMPARE(presenter.GetCurrentIndex(), -1);
        QCOMPARE(PresenterSerials(presenter), QStringList{"SN-B"});
        presenter.SetCurrentDevice(0, false);
        rig.Replug(0);
        QTRY_COMPARE_WITH_TIMEOUT(presenter.GetDeviceCount(), 2, 10000);
        QCOMPARE(presenter.GetCurrentIndex(), 0);
        presenter.StopEnumDeviceThread();
        presenter.RemoveNotify(&notify);
    }

    // A backend that tells of changes: a pass opens and asks an interface again
    // only after one, so a resident program costs the same with one device or many.
    void passesProbeOnlyAfterAChange()
    {
        auto sim = std::make_shared<SimHidBackend>();
        std::vector<std::shared_ptr<SimFramegateDevice>> devices{
            sim->AddDevice("H4", "SN-A"), sim->AddDevice("S2", "SN-B"), sim->AddDevice("H3", "SN-C")};
        FramegatePresenter presenter;
        PlatformServices services;
        services.pHidBackend = sim;
        services.deviceListInterval = std::chrono::hours(1);
        services.notifyInterval = std::chrono::hours(1);
        presenter.SetPlatform(services);
        RecordingNotify notify;
        presenter.AddNotify(&notify);
        StdoutCapture out;
        // Identity reads of each device since the last look.
        const auto identityReads = [&devices]
        {
            QList<int> reads;
            for (const auto& dev : devices)
            {
                int n = 0;
                for (const auto& frame : dev->Transcript())
                    n += frame.direction == SimFrameDirection::Get && frame.id == KTCAP_HID_CHANNEL_INFO;
                dev->ClearTranscript();
                reads.append(n);
            }
            return reads;
        };
        const auto pass = [&]
        {
            notify.Clear();
            return presenter.RunDeviceListPass();
        };

        QVERIFY(pass());
        QCOMPARE(presenter.GetDeviceCount(), 3);
        QCOMPARE(identityReads(), (QList<int>{3, 3, 3})); // the probe, then opening and reading the entry
        for (int i = 0; i < 20; ++i)
            QVERIFY(pass());
        QCOMPARE(identityReads(), (QList<int>{0, 0, 0}));
        QCOMPARE(presenter.GetDeviceCount(), 3);

        // An unplug is a change: the ones still there are asked once more, then left alone.
        presenter.SetCurrentDevice(1, false);
        QVERIFY(sim->Unplug("SN-A"));
        QVERIFY(pass());
        QCOMPARE(PresenterSerials(presenter), (QStringList{"SN-B", "SN-C"}));
        QCOMPARE(presenter.GetCurrentIndex(), 0);
        QCOMPARE(notify.Calls(), QStringList{QStringLiteral("Other(1,%1)").arg(ProductName(devices[0]))});
        QCOMPARE(identityReads(), (QList<int>{0, 1, 1}));
        QVERIFY(pass());
        QCOMPARE(identityReads(), (QList<int>{0, 0, 0}));

        // Plugged in again, it arrives in the very next pass.
        QVERIFY(sim->Replug("SN-A"));
        QVERIFY(pass());
        QCOMPARE(PresenterSerials(presenter), (QStringList{"SN-B", "SN-C", "SN-A"}));
        QCOMPARE(identityReads(), (QList<int>{3, 1, 1}));

        // A transfer that found the current device gone: the next pass drops it and
        // looks at that interface again, although the backend heard of nothing.
        std::shared_ptr<FramegateDevice> current = presenter.GetCurrentDevice();
        QVERIFY(current);
        devices[1]->FailNext(KTCAP_HID_STATUS_IMAGE_MODE, 1, HidError::DeviceLost);
        uint32_t mode = 0;
        QTest::ignoreMessage(QtDebugMsg,
                             "GetData HidD_GetInputReport failed. device is lost. command u8Flag=252");
        QVERIFY(!current->GetStatusImageMode(&mode));
        QVERIFY(current->IsLost());
        identityReads();
        QVERIFY(pass());
        QCOMPARE(notify.Calls(), QStringList{"ComeOrLost(0)"});
        QCOMPARE(identityReads(), (QList<int>{0, 3, 0}));
        QCOMPARE(PresenterSerials(presenter), (QStringList{"SN-C", "SN-A", "SN-B"}));
        QVERIFY(pass());
        QCOMPARE(identityReads(), (QList<int>{0, 0, 0}));

        // A device the user may not open is told of; once a rule gives it, it arrives.
        QVERIFY(sim->Remove("SN-C"));
        auto d = sim->AddDevice("S4", "SN-D");
        QVERIFY(sim->SetAccessDenied("SN-D", true));
        QVERIFY(pass());
        QCOMPARE(presenter.GetRefusedDevices().size(), size_t(1));
        QVERIFY(notify.Has("AccessDenied"));
        QVERIFY(pass());
        QCOMPARE(presenter.GetRefusedDevices().size(), size_t(1));
        QVERIFY(sim->SetAccessDenied("SN-D", false));
        QVERIFY(pass());
        QVERIFY(presenter.GetRefusedDevices().empty());
        QCOMPARE(presenter.GetDeviceCount(), 3);

        presenter.StopEnumDeviceThread();
        presenter.RemoveNotify(&notify);
    }
};

QTEST_GUILESS_MAIN(TestPresenterDevices)
#include "test_presenter_devices.moc"
