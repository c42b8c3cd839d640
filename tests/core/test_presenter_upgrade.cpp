// The presenter's flash routine entry: the upgrading flag holds for the whole run
// and is clear on every way out, and the result says whether the image is in.
#include "core/cflashroutine.h"
#include "tests/support/flashrig.h"
#include "core/framegatepresenter.h"

#include <QtTest>

// Runs the presenter's Upgrade twice on a flash rig, once to the end and once with the device
// unplugged midway. Upgrade blocks until the run is over, so the flag can only be seen set from
// inside it: a hook on the rig's exchanges reads it at the first one, and the test reads it again
// after the return.
class TestPresenterUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void upgradingFlagAndResult_data()
    {
        QTest::addColumn<bool>("unplug");
        QTest::addColumn<int>("returned");
        QTest::newRow("written and verified") << false << 1;
        QTest::newRow("device pulled out") << true << 0;
    }
    void upgradingFlagAndResult()
    {
        QFETCH(bool, unplug);
        QFETCH(int, returned);
        FlashRig rig;
        QVERIFY(rig.Open());
        FramegatePresenter presenter;
        const TestImage image = MakeImage({{"Upgrade.App", 0x100000, 300}});
        // Starts at -1, so a hook that never saw exchange 0 fails the later comparison with 1.
        std::atomic<int> flagSeen{-1};
        rig.hooked.Arm(
            [&](const Exchange& exchange)
            {
                if (exchange.nIndex == 0)
                    flagSeen = presenter.IsUpgrading() ? 1 : 0;
                // Pulling the device at index 3 ends the run in the erase step, hence
                // RESULT_ERASE_FAILED below.
                if (unplug && exchange.nIndex == 3)
                    rig.backend.Unplug("FLASH1");
                return true;
            });
        std::atomic<int> nResult{RESULT_IDLE};
        std::atomic<int> nPercent{0};
        QCOMPARE(presenter.Upgrade(rig.entry, image.header, image.data, nResult, nPercent, false), returned);
        QCOMPARE(flagSeen.load(), 1);
        QVERIFY(!presenter.IsUpgrading());
        QCOMPARE(nResult.load(), unplug ? int(RESULT_ERASE_FAILED) : int(RESULT_VERIFY_END));
    }
};

QTEST_GUILESS_MAIN(TestPresenterUpgrade)
#include "test_presenter_upgrade.moc"
