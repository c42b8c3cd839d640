// The current device that restarts after its firmware was written: it leaves, another
// device is shown meanwhile, and when its serial comes back it is the current device
// again, once, and only after a successful write and while nothing unsaved is at stake.
#include "core/cktautolock.h"
#include "core/crestartingdevice.h"
#include "core/framegatepresenter.h"
#include "tests/support/presenterserials.h"
#include "tests/support/recordingnotify.h"
#include "tests/support/simrig.h"
#include "tests/support/stdoutcapture.h"

#include <QtTest>

namespace
{
QString CurrentSerial(FramegatePresenter& presenter)
{
    CKTAutoLock lock(presenter.GetLock());
    const DeviceEntry* pEntry = presenter.GetCurrentDeviceEntry();
    return pEntry ? QString::fromStdString(pEntry->channelInfo.strSerialNumber) : QString();
}

// What the title bar does when the current device is gone: the first one is shown.
void ShowFirst(FramegatePresenter& presenter)
{
    CKTAutoLock lock(presenter.GetLock());
    presenter.SetCurrentDevice(0, false);
}
} // namespace

class TestPresenterRestart : public QObject
{
    Q_OBJECT

private slots:
    void restartedDeviceIsCurrentAgain_data()
    {
        QTest::addColumn<bool>("updated");
        QTest::addColumn<bool>("changesMeanwhile");
        QTest::addColumn<bool>("backAsCurrent");
        QTest::newRow("after a firmware write") << true << false << true;
        QTest::newRow("re-plugged, no write") << false << false << false;
        QTest::newRow("unsaved changes on the device shown") << true << true << false;
    }
    void restartedDeviceIsCurrentAgain()
    {
        QFETCH(bool, updated);
        QFETCH(bool, changesMeanwhile);
        QFETCH(bool, backAsCurrent);
        StdoutCapture out;
        SimRig rig;
        auto pUpdated = rig.Add("H4", "SN-H4");
        rig.Add("S2", "SN-S2");
        FramegatePresenter presenter;
        rig.Configure(presenter);
        RecordingNotify notify;
        presenter.AddNotify(&notify);
        QVERIFY(presenter.RunDeviceListPass());
        {
            CKTAutoLock lock(presenter.GetLock());
            presenter.SetCurrentDevice(0, false);
            presenter.GetCurrentDeviceEntry()->bFirmwareUpdated = updated;
        }

        // The device restarts: gone, and the other one is shown meanwhile.
        rig.Unplug(0);
        notify.Clear();
        QVERIFY(presenter.RunDeviceListPass());
        QCOMPARE(presenter.GetCurrentIndex(), -1);
        QCOMPARE(notify.Calls(), QStringList{QStringLiteral("ComeOrLost(0)")});
        ShowFirst(presenter);
        QCOMPARE(CurrentSerial(presenter), QStringLiteral("SN-S2"));
        if (changesMeanwhile)
            presenter.NotifySettingChanged(true, ChangeLevel::Reconnect);

        // Back with the same serial on a new path.
        rig.Replug(0);
        notify.Clear();
        QVERIFY(presenter.RunDeviceListPass());
        QCOMPARE(PresenterSerials(presenter),
                 (QStringList{QStringLiteral("SN-S2"), QStringLiteral("SN-H4")}));
        QCOMPARE(CurrentSerial(presenter), backAsCurrent ? QStringLiteral("SN-H4") : QStringLiteral("SN-S2"));
        QCOMPARE(notify.Calls(),
                 QStringList{backAsCurrent
                                 ? QStringLiteral("ComeOrLost(0)")
                                 : QStringLiteral("Other(0,%1)")
                                       .arg(QString::fromStdString(pUpdated->Model().strProductName))});
        QCOMPARE(presenter.HasUnsavedChanges(), changesMeanwhile);

        // Once only: the same device pulled out and plugged in again later is an
        // arrival like any other.
        presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        ShowFirst(presenter);
        rig.Unplug(0);
        QVERIFY(presenter.RunDeviceListPass());
        rig.Replug(0);
        notify.Clear();
        QVERIFY(presenter.RunDeviceListPass());
        QCOMPARE(CurrentSerial(presenter), QStringLiteral("SN-S2"));
        QCOMPARE(notify.Calls().size(), 1);
        QVERIFY(notify.Calls().first().startsWith(QStringLiteral("Other(0,")));
        presenter.StopEnumDeviceThread();
    }

    // The serial is awaited for a minute after the device left, and claimed once.
    void restartIsAwaitedForAMinute()
    {
        const CRestartingDevice::Clock::time_point t0 = CRestartingDevice::Clock::now();
        CRestartingDevice device;
        QVERIFY(!device.Claim("SN-1", t0));
        device.Remember("SN-1", t0);
        QVERIFY(!device.Claim("SN-2", t0 + std::chrono::seconds(1)));
        QVERIFY(device.Claim("SN-1", t0 + CRestartingDevice::kWait));
        QVERIFY(!device.Claim("SN-1", t0 + std::chrono::seconds(2)));
        device.Remember("SN-1", t0);
        QVERIFY(!device.Claim("SN-1", t0 + CRestartingDevice::kWait + std::chrono::seconds(1)));
        QVERIFY(!device.Claim("SN-1", t0 + std::chrono::seconds(2))); // the late return ended the wait
        // A device without a serial cannot be told from another.
        device.Remember(std::string(), t0);
        QVERIFY(!device.Claim(std::string(), t0));
    }
};

QTEST_GUILESS_MAIN(TestPresenterRestart)
#include "test_presenter_restart.moc"
