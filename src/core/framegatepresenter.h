#pragma once
// The hub between the devices and everything that shows or changes them: the
// device list and current device kept up to date by the device-list thread, the
// notification thread of the current device, the listener registry, the
// open-dialog list, the device lock, the unsaved flag and change level, and the
// values the whole user interface shares.

#include "core/changelevel.h"
#include "core/cnotifyregistry.h"
#include "core/defaultinitallocator.h"
#include "core/crestartingdevice.h"
#include "core/deviceentry.h"
#include "core/deviceprobecache.h"
#include "core/iframegatenotify.h"
#include "core/platformservices.h"

#include <QObject>
#include <QList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class FramegateDevice;

class FramegatePresenter
{
public:
    FramegatePresenter() = default;
    ~FramegatePresenter();
    FramegatePresenter(const FramegatePresenter&) = delete;
    FramegatePresenter& operator=(const FramegatePresenter&) = delete;

    // Handed over before Init; touches no device. A presenter that already
    // runs its threads ends them first (not to be called under the device lock).
    void SetPlatform(const PlatformServices& services);

    // Builds the device list and starts the device-list thread. True when at
    // least one device is in the list; no device is current afterwards.
    bool Init();
    bool StartEnumDeviceThread();
    // Stops both threads and closes and empties the device list.
    void StopEnumDeviceThread();
    bool StartNotifyThread();
    void StopNotifyThread();

    // One reconcile of the device list with the present devices; what the
    // device-list thread runs every interval. False when the present devices
    // could not be listed (nothing changes then). Passes run one at a time; not
    // to be called under the device lock, which a pass takes after its own.
    bool RunDeviceListPass();
    // Passes completed by the device-list thread or RunDeviceListPass.
    uint64_t GetDeviceListPassCount() const { return m_nPassCount.load(); }
    // Polls of the notification thread that read a status word.
    uint64_t GetNotifyPollCount() const { return m_nNotifyPolls.load(); }
    // The interfaces of the family that are present but that this user may not
    // open, as the last pass found them. Listeners hear OnDeviceAccessDenied
    // whenever one appears that the pass before did not list.
    std::vector<HidDeviceInfo> GetRefusedDevices() const;

    // Calls the listener operations of one notification status word, by group.
    void DispatchNotifyStatus(uint64_t ullStatus);

    // Callers hold the device lock while they use what they get. bRestartNotify: the
    // notification thread stops now and starts again for the new device once its
    // request thread has enabled the device's notices (the caller does not wait).
    void SetCurrentDevice(int nIndex, bool bRestartNotify);
    int GetCurrentIndex() const { return m_nCurrentIndex.load(); }
    std::shared_ptr<FramegateDevice> GetCurrentDevice();
    DeviceEntry* GetCurrentDeviceEntry();
    DeviceEntry* GetDeviceEntry(int nIndex);
    int GetDeviceCount();

    std::recursive_mutex& GetLock() { return m_deviceLock; }

    // The device of entry (the current one) was asked to restart, by a save, Reset to
    // Defaults or a firmware write: when it leaves, it is awaited (the platform's restart
    // wait) and no other device becomes current meanwhile; back, it is current again.
    void ExpectRestart(const DeviceEntry& entry);
    // The current device left to restart and is awaited: no device is current meanwhile.
    bool IsRestartAwaited() const { return m_restarting.IsAway(); }
    // True, once, after a device awaited did not come back in time.
    bool TakeRestartTimedOut() { return m_bRestartTimedOut.exchange(false); }

    // Listeners register through a CScopedNotify member; these two are the
    // registry's own operations.
    void AddNotify(IFramegateNotify* pNotify);
    // The window told the user itself that pDevice, now current, does not answer (a
    // switch to a device marked already): its answering again is told like any other.
    void NoteToldNotAnswering(const std::shared_ptr<FramegateDevice>& pDevice);
    void RemoveNotify(IFramegateNotify* pNotify);
    // The listener registry, shared with the scoped registrations.
    std::shared_ptr<CNotifyRegistry> GetNotifyRegistry() const { return m_pNotifyRegistry; }

    // Open dialogs (GUI thread only). Only message boxes and dialogs of the
    // program's own dialog base are kept.
    void AddDialog(QObject* pDialog);
    void RemoveDialog(QObject* pDialog);
    bool HasOpenDialog() const;

    // (true, n): changes are unsaved, the level rises to the highest of the kept
    // level and n. (false, n): nothing is unsaved, the level becomes n.
    void NotifySettingChanged(bool bModified, ChangeLevel level);
    bool HasUnsavedChanges() const { return m_bUnsaved.load(); }
    ChangeLevel GetChangeLevel() const { return static_cast<ChangeLevel>(m_nChangeLevel.load()); }
    void SetChangeLevel(ChangeLevel level) { m_nChangeLevel.store(static_cast<int>(level)); }

    // The flash routine on the entry's own device (the firmware write thread's
    // copy); no device lock is taken. Non-zero when the image was written and
    // verified. The upgrading flag is set for the whole run.
    int Upgrade(const DeviceEntry& entry, const std::vector<uint8_t>& header,
                const std::vector<SectionBytes>& sectionData, std::atomic<int>& nResult,
                std::atomic<int>& nPercent, bool bFactory);

    // Set by the flash routine for the whole of its run.
    bool IsUpgrading() const { return m_bUpgrading.load(); }
    void SetUpgrading(bool bUpgrading) { m_bUpgrading.store(bUpgrading); }

    uint32_t GetNotifyEnableMaskLow() const { return m_u32NotifyMaskLow.load(); }
    uint32_t GetNotifyEnableMaskHigh() const { return m_u32NotifyMaskHigh.load(); }

    double GetScaleFactor() const { return m_dScaleFactor.load(); }
    void SetScaleFactor(double dScale) { m_dScaleFactor.store(dScale); }
    bool IsTabBarFocused() const { return m_bTabBarFocused.load(); }
    void SetTabBarFocused(bool bFocused) { m_bTabBarFocused.store(bFocused); }

protected:
    // Calls op on every listener in registration order, under the registry lock.
    template <typename Op> void ForEachNotify(Op op) { m_pNotifyRegistry->ForEach(op); }

    void FramegateEnumInternalThreadFun();
    void FramegateNotifyInternalThreadFun(std::shared_ptr<FramegateDevice> pDevice, uint64_t nGeneration);
    void StopThreadsQuietly();
    void EndDeviceListThread();
    // Starts the next device-list pass now rather than after the interval.
    void WakeDeviceListThread();
    // Tells the listeners when the current device stops answering, once, and when
    // it answers again (pass lock held).
    void TellAnswering(const std::shared_ptr<FramegateDevice>& pCurrent);
    // Keeps the refused interfaces of a pass; true when one of them is new.
    bool KeepRefused(std::vector<HidDeviceInfo> refused);

    PlatformServices m_platform;

    std::atomic<int> m_nCurrentIndex{-1};
    std::vector<DeviceEntry> m_devices; // under the device lock

    std::recursive_mutex m_deviceLock;
    const std::shared_ptr<CNotifyRegistry> m_pNotifyRegistry = std::make_shared<CNotifyRegistry>();
    QList<QObject*> m_dialogs;
    std::atomic<uint32_t> m_u32NotifyMaskLow{0};
    std::atomic<uint32_t> m_u32NotifyMaskHigh{0};
    std::atomic<bool> m_bUnsaved{false};
    std::atomic<int> m_nChangeLevel{0};
    std::atomic<bool> m_bUpgrading{false};
    std::atomic<double> m_dScaleFactor{1.0};
    std::atomic<bool> m_bTabBarFocused{false};
    mutable std::mutex m_refusedLock;
    std::vector<HidDeviceInfo> m_refused; // under m_refusedLock

    // Device-list thread and its stop request.
    std::thread m_enumThread;
    std::mutex m_enumWaitLock;
    std::condition_variable m_enumWake;
    bool m_bStopEnum = false;          // under m_enumWaitLock
    bool m_bEnumWakeRequested = false; // under m_enumWaitLock
    std::atomic<uint64_t> m_nPassCount{0};
    // What one device-list pass works in, kept for the next (under m_passLock).
    std::mutex m_passLock;
    std::vector<HidDeviceRecord> m_passRecords;
    DeviceProbeCache m_probeCache; // what the looks at the interfaces found
    std::vector<uint8_t> m_passMarks;
    std::vector<uint8_t> m_passStays;
    std::vector<HidDeviceRecord> m_passHeld;            // records of devices that do not answer
    std::mutex m_toldLock;                              // guards m_pToldNotAnswering
    std::weak_ptr<FramegateDevice> m_pToldNotAnswering; // the current device the listeners were told of
    // The current device as the last pass saw it answering, and its mark count then.
    std::weak_ptr<FramegateDevice> m_pSeenAnswering;
    uint64_t m_nSeenMarks = 0;
    // The current device restarting because it was asked to (its own lock).
    CRestartingDevice m_restarting;
    std::atomic<bool> m_bRestartTimedOut{false};

    // Notification thread and its exit event.
    std::mutex m_notifyThreadLock; // serialises starting and stopping it
    std::thread m_notifyThread;
    std::mutex m_notifyWaitLock;
    std::condition_variable m_notifyWake;
    // Under m_notifyWaitLock: the generation of the latest notification thread,
    // and the generation up to which threads are asked to end.
    uint64_t m_nNotifyThreadGeneration = 0;
    uint64_t m_nExitNotifyThreadEvent = 0;
    // Under m_notifyWaitLock: the generation of the thread that is at its device for a
    // poll now (0: none). A device that stopped answering may hold a poll for the
    // kernel's whole time-out.
    uint64_t m_nPollingGeneration = 0;
    // Under m_notifyThreadLock: threads asked to end while stuck in a poll, joined once
    // they have ended (or when the threads end for good), so stopping never waits for a
    // silent device; each ends after its poll without passing on what it read.
    struct RetiredNotifyThread
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> pEnded;
    };
    std::vector<RetiredNotifyThread> m_retiredNotifyThreads;
    std::shared_ptr<std::atomic<bool>> m_pNotifyThreadEnded;
    void JoinRetiredNotifyThreads(bool bAll);
    std::atomic<uint64_t> m_nNotifyPolls{0};
};

extern FramegatePresenter g_presenter;
