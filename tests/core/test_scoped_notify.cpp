// A listener's scoped registration: attach once, detach, and no call after the
// listener is gone, with notices raised by a simulated device and taken by the
// notification thread; safe when the presenter stops or goes first.
#include "core/cnotifyregistry.h"
#include "core/cscopednotify.h"
#include "core/framegatepresenter.h"
#include "protocol/kt_hid_reports.h"
#include "tests/support/simrig.h"
#include "tests/support/stdoutcapture.h"

#include <QtTest>
#include <atomic>
#include <memory>
#include <new>

namespace
{
// A listener as the program's widgets hold one: the registration is its last member.
class ScopedListener : public IFramegateNotify
{
public:
    ScopedListener(FramegatePresenter& presenter, std::atomic<int>& nCalls, bool bAttach)
        : m_nCalls(nCalls), m_notify(presenter, this)
    {
        if (bAttach)
            m_notify.Attach();
    }
    void OnSettingsModified(bool) override { m_nCalls.fetch_add(1); }
    void OnConnectionFormatChanged() override { m_nCalls.fetch_add(1); }
    CScopedNotify& Registration() { return m_notify; }

private:
    std::atomic<int>& m_nCalls;
    CScopedNotify m_notify;
};

// Room for one listener that outlives it, so that a second one can take its
// very address: a registration left behind by the first would then reach the second.
struct ListenerSlot
{
    alignas(ScopedListener) unsigned char abyStorage[sizeof(ScopedListener)];
    ScopedListener* Make(FramegatePresenter& presenter, std::atomic<int>& nCalls, bool bAttach)
    {
        return new (abyStorage) ScopedListener(presenter, nCalls, bAttach);
    }
};
} // namespace

class TestScopedNotify : public QObject
{
    Q_OBJECT
private slots:
    void attachesOnceAndDetaches()
    {
        FramegatePresenter presenter;
        std::atomic<int> nCalls{0};
        ScopedListener listener(presenter, nCalls, false);
        presenter.NotifySettingChanged(true, ChangeLevel::Immediate);
        QCOMPARE(nCalls.load(), 0); // not attached yet

        listener.Registration().Attach();
        listener.Registration().Attach(); // never twice
        QVERIFY(listener.Registration().IsAttached());
        presenter.NotifySettingChanged(true, ChangeLevel::Immediate);
        QCOMPARE(nCalls.load(), 1);

        listener.Registration().Detach();
        QVERIFY(!listener.Registration().IsAttached());
        QVERIFY(!presenter.GetNotifyRegistry()->Contains(&listener));
        presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        QCOMPARE(nCalls.load(), 1);

        // Attached again, it hears again.
        listener.Registration().Attach();
        presenter.NotifySettingChanged(true, ChangeLevel::Reconnect);
        QCOMPARE(nCalls.load(), 2);
    }

    void detachLeavesOtherRegistrationsOfTheSameListener()
    {
        // Two scoped registrations of one listener are two entries; each ends its own.
        FramegatePresenter presenter;
        std::atomic<int> nCalls{0};
        ScopedListener listener(presenter, nCalls, true);
        {
            CScopedNotify second(presenter, &listener);
            second.Attach();
            presenter.NotifySettingChanged(true, ChangeLevel::Immediate);
            QCOMPARE(nCalls.load(), 2);
        }
        presenter.NotifySettingChanged(true, ChangeLevel::Immediate);
        QCOMPARE(nCalls.load(), 3);
    }

    // The device raises a notice after the listener was destroyed without any
    // RemoveNotify: it reaches the listeners still alive, never the gone one.
    void destroyedListenerGetsNoNoticeFromTheDevice()
    {
        SimRig rig;
        std::shared_ptr<SimFramegateDevice> sim = rig.Add("H3", "SN-SCOPED");
        FramegatePresenter presenter;
        rig.Configure(presenter);
        QVERIFY(presenter.Init());
        presenter.SetCurrentDevice(0, true);
        // The device's notices are enabled on its request thread, then polled.
        QTRY_VERIFY_WITH_TIMEOUT(presenter.GetNotifyPollCount() > 0, 10000);

        std::atomic<int> nGone{0};
        std::atomic<int> nWitness{0};
        ListenerSlot slot;
        ScopedListener* pGone = slot.Make(presenter, nGone, true);
        ScopedListener witness(presenter, nWitness, true);

        sim->RaiseNotify(KTCAP_NOTIFY_CONNECTION_FORMAT_CHANGED);
        QTRY_COMPARE_WITH_TIMEOUT(nWitness.load(), 1, 10000);
        QCOMPARE(nGone.load(), 1);

        pGone->~ScopedListener();
        // An unattached listener of the same class now stands at the same address.
        std::atomic<int> nSuccessor{0};
        ScopedListener* pSuccessor = slot.Make(presenter, nSuccessor, false);

        sim->RaiseNotify(KTCAP_NOTIFY_CONNECTION_FORMAT_CHANGED);
        QTRY_COMPARE_WITH_TIMEOUT(nWitness.load(), 2, 10000);
        QCOMPARE(nSuccessor.load(), 0);
        QCOMPARE(nGone.load(), 1);
        QVERIFY(!presenter.GetNotifyRegistry()->Contains(pSuccessor));

        pSuccessor->~ScopedListener();
        StdoutCapture out;
        presenter.StopEnumDeviceThread();
    }

    void listenerGoesAfterThePresenterStopped()
    {
        SimRig rig;
        rig.Add("H4", "SN-STOPPED");
        FramegatePresenter presenter;
        rig.Configure(presenter);
        std::atomic<int> nCalls{0};
        ListenerSlot slot;
        ScopedListener* pListener = slot.Make(presenter, nCalls, true);
        QVERIFY(presenter.Init());
        presenter.SetCurrentDevice(0, true);
        {
            StdoutCapture out;
            presenter.StopEnumDeviceThread();
        }
        QVERIFY(presenter.GetNotifyRegistry()->Contains(pListener));
        pListener->~ScopedListener();
        QVERIFY(!presenter.GetNotifyRegistry()->Contains(pListener));
        nCalls.store(0);
        presenter.NotifySettingChanged(true, ChangeLevel::Immediate);
        QCOMPARE(nCalls.load(), 0);
    }

    void listenerOutlivesThePresenter()
    {
        std::atomic<int> nCalls{0};
        auto pPresenter = std::make_unique<FramegatePresenter>();
        ScopedListener listener(*pPresenter, nCalls, true);
        std::weak_ptr<CNotifyRegistry> pRegistry = pPresenter->GetNotifyRegistry();
        pPresenter.reset();
        // The registration keeps the registry it leaves; it goes with the last one.
        QVERIFY(!pRegistry.expired());
        QVERIFY(pRegistry.lock()->Contains(&listener));
        listener.Registration().Detach();
        QVERIFY(!pRegistry.lock()->Contains(&listener));
    }
};

QTEST_GUILESS_MAIN(TestScopedNotify)
#include "test_scoped_notify.moc"
