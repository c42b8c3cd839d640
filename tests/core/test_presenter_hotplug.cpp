// The device list over the real hidraw backend under umockdev, with an interval
// so long that only udev's events can start a pass: a device plugged in, pulled
// out and plugged in again shows in the passes those events start.
#include "core/cktautolock.h"
#include "core/framegatepresenter.h"
#include "tests/support/framedeviceadapter.h"
#include "platform/hidrawbackend.h"
#include "sim/simframegatedevice.h"
#include "sim/simmodel.h"
#include "tests/support/umockdevhidrig.h"

#include <QtTest>

#include <chrono>

namespace
{
RigDeviceSpec FamilySpec()
{
    RigDeviceSpec spec;
    spec.vendorId = FRAMEGATE_FAMILY_VID;
    spec.productId = 0x0015;
    spec.serial = "FG2024HP001";
    spec.uniq = "FG2024HP001";
    return spec;
}

std::shared_ptr<IFrameDevice> SimFrameDevice()
{
    SimModel model;
    SimModel::FromName("H4", model);
    return MakeFrameDevice(std::make_shared<SimFramegateDevice>(model, "FG2024HP001"));
}

std::string EntryPath(FramegatePresenter& presenter, int nIndex)
{
    CKTAutoLock lock(presenter.GetLock());
    const DeviceEntry* pEntry = presenter.GetDeviceEntry(nIndex);
    return pEntry ? pEntry->record.strDevicePath : std::string();
}
} // namespace

class TestPresenterHotplug : public QObject
{
    Q_OBJECT

private slots:
    void plugUnplugReplugWithinOnePass();
};

void TestPresenterHotplug::plugUnplugReplugWithinOnePass()
{
    UmockdevHidRig rig;
    if (!rig.IsReady())
        QSKIP("needs umockdev-wrapper");
    auto backend = std::make_shared<HidrawBackend>(std::chrono::hours(1));
    if (!backend->IsWatching())
        QSKIP("udev offers no monitor here");
    FramegatePresenter presenter;
    PlatformServices services;
    services.pHidBackend = backend;
    services.deviceListInterval = std::chrono::hours(1);
    presenter.SetPlatform(services);
    QVERIFY(!presenter.Init());
    // The thread's first pass runs at its start.
    QTRY_VERIFY_WITH_TIMEOUT(presenter.GetDeviceListPassCount() >= 1, 10000);
    QCOMPARE(presenter.GetDeviceCount(), 0);

    struct Step
    {
        const char* pszName;
        bool bPlug;
    };
    std::string strPath;
    for (const Step& step : {Step{"plug", true}, Step{"unplug", false}, Step{"re-plug", true}})
    {
        const std::string strOld = strPath;
        if (step.bPlug)
            strPath = rig.Plug(FamilySpec(), SimFrameDevice());
        else
            rig.Unplug(strPath);
        // With an interval of an hour only udev's events start passes, so the
        // change shows in a pass that an event of this step (or of the one
        // before, when udev is slow to hand it over) started.
        QTRY_VERIFY2_WITH_TIMEOUT(presenter.GetDeviceCount() == (step.bPlug ? 1 : 0), step.pszName, 10000);
        if (step.bPlug)
        {
            QCOMPARE(EntryPath(presenter, 0), strPath);
            QVERIFY(strPath != strOld);
        }
    }
    presenter.StopEnumDeviceThread();
}

QTEST_MAIN(TestPresenterHotplug)
#include "test_presenter_hotplug.moc"
