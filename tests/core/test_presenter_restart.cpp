// The current device that the program asked to restart (a save, Reset to Defaults, a
// firmware write): it leaves, no other device becomes current meanwhile (one arriving is
// another device), and when its serial and product come back it is the current device
// again, once; not back in time, it is given up and the window is told.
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

int IndexOf(FramegatePresenter& presenter, const std::string& strSerial)
{
    CKTAutoLock lock(presenter.GetLock());
    for (int i = 0; i < presenter.GetDeviceCount(); ++i)
        if (presenter.GetDeviceEntry(i)->channelInfo.strSerialNumber == strSerial)
            return i;
    return -1;
}

// What the title bar does when the current device is gone and none is awaited: the
// first one is shown.
void ShowFirst(FramegatePresenter& presenter)
{
    CKTAutoLock lock(presenter.GetLock());
    presenter.SetCurrentDevice(0, false);
}

QString Other(const std::shared_ptr<SimFramegateDevice>& pDevice)
{
    return QStringLiteral("Other(0,%1)").arg(QString::fromStdString(pDevice->Model().strProductName));
}
} // namespace

class TestPresenterRestart : public QObject
{
    Q_OBJECT

private slots:
    void restartedDeviceStaysCurrent_data()
    {
        QTest::addColumn<bool>("asked");       // the program asked the device to restart
        QTest::addColumn<bool>("chooseOther"); // the user picks another device meanwhile
        QTest::addColumn<bool>("backAsCurrent");
        QTest::newRow("asked to restart") << true << false << true;
        QTest::newRow("re-plugged, not asked") << false << false << false;
        QTest::newRow("another device chosen meanwhile") << true << true << false;
    }
    void restartedDeviceStaysCurrent()
    {
        QFETCH(bool, asked);
        QFETCH(bool, chooseOther);
        QFETCH(bool, backAsCurrent);
        StdoutCapture out;
        SimRig rig;
        auto pRestarting = rig.Add("H4", "SN-H4");
        rig.Add("S2", "SN-S2");
        auto pLate = rig.Add("D2", "SN-D2");
        rig.Unplug(2);
        FramegatePresenter presenter;
        rig.Configure(presenter);
        RecordingNotify notify;
        presenter.AddNotify(&notify);
        QVERIFY(presenter.RunDeviceListPass());
        {
            CKTAutoLock lock(presenter.GetLock());
            presenter.SetCurrentDevice(0, false);
            if (asked)
                presenter.ExpectRestart(*presenter.GetCurrentDeviceEntry());
        }

        // The device restarts: gone, and no other device is current meanwhile.
        rig.Unplug(0);
        notify.Clear();
        QVERIFY(presenter.RunDeviceListPass());
        QCOMPARE(presenter.GetCurrentIndex(), -1);
        QCOMPARE(notify.Calls(), QStringList{QStringLiteral("ComeOrLost(0)")});
        QCOMPARE(presenter.IsRestartAwaited(), asked);
        if (!asked)
            ShowFirst(presenter);
        if (chooseOther)
        {
            CKTAutoLock lock(presenter.GetLock());
            presenter.SetCurrentDevice(IndexOf(presenter, "SN-S2"), false);
        }
        QCOMPARE(presenter.IsRestartAwaited(), asked && !chooseOther);
        const QString strMeanwhile = asked && !chooseOther ? QString() : QStringLiteral("SN-S2");
        QCOMPARE(CurrentSerial(presenter), strMeanwhile);

        // Another device arriving meanwhile is just another device.
        rig.Replug(2);
        notify.Clear();
        QVERIFY(presenter.RunDeviceListPass());
        QCOMPARE(notify.Calls(), QStringList{Other(pLate)});
        QCOMPARE(CurrentSerial(presenter), strMeanwhile);

        // Back with the same serial and product, on a new path.
        rig.Replug(0);
        notify.Clear();
        QVERIFY(presenter.RunDeviceListPass());
        QCOMPARE(PresenterSerials(presenter),
                 (QStringList{QStringLiteral("SN-S2"), QStringLiteral("SN-D2"), QStringLiteral("SN-H4")}));
        QCOMPARE(CurrentSerial(presenter), backAsCurrent ? QStringLiteral("SN-H4") : QStringLiteral("SN-S2"));
        QCOMPARE(notify.Calls(),
                 QStringList{backAsCurrent ? QStringLiteral("ComeOrLost(0)") : Other(pRestarting)});
        QVERIFY(!presenter.IsRestartAwaited());
        QVERIFY(!presenter.TakeRestartTimedOut());

        // Once only: the same device pulled out and plugged in again later is an
        // arrival like any other.
        ShowFirst(presenter);
        rig.Unplug(0);
        QVERIFY(presenter.RunDeviceListPass());
        QVERIFY(!presenter.IsRestartAwaited());
        rig.Replug(0);
        notify.Clear();
        QVERIFY(presenter.RunDeviceListPass());
        QCOMPARE(CurrentSerial(presenter), QStringLiteral("SN-S2"));
        QCOMPARE(notify.Calls(), QStringList{Other(pRestarting)});
        presenter.StopEnumDeviceThread();
    }

    // Not back within the wait: given up, the window told once and free to show another
    // device; the device coming later is an arrival like any other.
    void restartNotBackInTime()
    {
        StdoutCapture out;
        SimRig rig;
        rig.Add("H4", "SN-H4");
        rig.Add("S2", "SN-S2");
        FramegatePresenter presenter;
        const std::chrono::milliseconds wait(200);
        rig.Configure(presenter, std::chrono::milliseconds(5), wait);
        RecordingNotify notify;
        presenter.AddNotify(&notify);
        QVERIFY(presenter.RunDeviceListPass());
        {
            CKTAutoLock lock(presenter.GetLock());
            presenter.SetCurrentDevice(0, false);
            presenter.ExpectRestart(*presenter.GetCurrentDeviceEntry());
        }
        rig.Unplug(0);
        const auto left = std::chrono::steady_clock::now();
        QVERIFY(presenter.RunDeviceListPass());
        QVERIFY(presenter.IsRestartAwaited());

        while (std::chrono::steady_clock::now() - left <= wait)
            QTest::qWait(50);
        notify.Clear();
        QVERIFY(presenter.RunDeviceListPass());
        QCOMPARE(notify.Calls(), QStringList{QStringLiteral("ComeOrLost(0)")});
        QVERIFY(!presenter.IsRestartAwaited());
        QVERIFY(presenter.TakeRestartTimedOut());
        QVERIFY(!presenter.TakeRestartTimedOut());
        QCOMPARE(presenter.GetCurrentIndex(), -1);
        notify.Clear();
        QVERIFY(presenter.RunDeviceListPass());
        QVERIFY(notify.Calls().isEmpty());

        ShowFirst(presenter);
        rig.Replug(0);
        notify.Clear();
        QVERIFY(presenter.RunDeviceListPass());
        QCOMPARE(CurrentSerial(presenter), QStringLiteral("SN-S2"));
        QCOMPARE(notify.Calls().size(), 1);
        QVERIFY(notify.Calls().first().startsWith(QStringLiteral("Other(0,")));
        presenter.StopEnumDeviceThread();
    }

    // The device is awaited to leave, then to come back, each for the wait; it is known
    // by its serial and its product, and claimed once.
    void restartIsAwaitedForTheWait()
    {
        using std::chrono::seconds;
        const CRestartingDevice::Clock::time_point t0 = CRestartingDevice::Clock::now();
        const CRestartingDevice::Clock::duration wait = CRestartingDevice::kWait;
        CRestartingDevice device;
        QVERIFY(!device.Leave("SN-1", 7, t0));
        QVERIFY(!device.Claim("SN-1", 7, t0));
        device.Expect("SN-1", 7, wait, t0);
        QVERIFY(!device.IsAway());
        QVERIFY(!device.Leave("SN-2", 7, t0 + seconds(1)));
        QVERIFY(!device.Leave("SN-1", 8, t0 + seconds(1))); // another product, same serial
        QVERIFY(!device.Claim("SN-1", 7, t0 + seconds(1))); // not gone yet
        QVERIFY(device.Leave("SN-1", 7, t0 + seconds(10)));
        QVERIFY(device.IsAway());
        QVERIFY(!device.Expire(t0 + seconds(10) + wait));
        QVERIFY(!device.Claim("SN-1", 8, t0 + seconds(11)));
        QVERIFY(device.Claim("SN-1", 7, t0 + seconds(10) + wait));
        QVERIFY(!device.IsAway());
        QVERIFY(!device.Claim("SN-1", 7, t0 + seconds(12)));

        // Away too long: given up once, then nothing is awaited.
        device.Expect("SN-1", 7, wait, t0);
        QVERIFY(device.Leave("SN-1", 7, t0 + seconds(1)));
        QVERIFY(device.Expire(t0 + seconds(2) + wait));
        QVERIFY(!device.Expire(t0 + seconds(3) + wait));
        QVERIFY(!device.Claim("SN-1", 7, t0 + seconds(3) + wait));

        // Asked, but still there after the wait: its later loss is a loss like any other.
        device.Expect("SN-1", 7, wait, t0);
        QVERIFY(!device.Leave("SN-1", 7, t0 + wait + seconds(1)));
        QVERIFY(!device.IsAway());
        device.Expect("SN-1", 7, wait, t0);
        QVERIFY(!device.Expire(t0 + wait + seconds(1))); // never away: nothing to tell
        QVERIFY(!device.Leave("SN-1", 7, t0 + wait + seconds(2)));

        // A device without a serial cannot be told from another.
        device.Expect(std::string(), 7, wait, t0);
        QVERIFY(!device.Leave(std::string(), 7, t0));
        // Forgotten when the user chose another device.
        device.Expect("SN-1", 7, wait, t0);
        QVERIFY(device.Leave("SN-1", 7, t0));
        device.Forget();
        QVERIFY(!device.IsAway());
        QVERIFY(!device.Claim("SN-1", 7, t0));
    }
};

QTEST_GUILESS_MAIN(TestPresenterRestart)
#include "test_presenter_restart.moc"
