#pragma once
// The hub between the devices and everything that shows or changes them: the
// listener registry, the open-dialog list, the device lock, the unsaved flag and
// change level, and the values the whole user interface shares.
// The device list, its threads and the flash routine join this class with the
// device layer.

#include "iframegatenotify.h"

#include <QObject>
#include <QList>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class FramegateDevice;

class FramegatePresenter
{
public:
    FramegatePresenter() = default;
    FramegatePresenter(const FramegatePresenter&) = delete;
    FramegatePresenter& operator=(const FramegatePresenter&) = delete;

    std::recursive_mutex& GetLock() { return m_deviceLock; }
    std::shared_ptr<FramegateDevice> GetCurrentDevice();

    void AddNotify(IFramegateNotify* pNotify);
    void RemoveNotify(IFramegateNotify* pNotify);

    // Open dialogs (GUI thread only). Only message boxes and dialogs of the
    // program's own dialog base are kept.
    void AddDialog(QObject* pDialog);
    void RemoveDialog(QObject* pDialog);
    bool HasOpenDialog() const;

    // (true, n): changes are unsaved, the level rises to the highest of the kept
    // level and n. (false, n): nothing is unsaved, the level becomes n.
    void NotifySettingChanged(bool bModified, int nLevel);
    bool HasUnsavedChanges() const { return m_bUnsaved.load(); }
    int GetChangeLevel() const { return m_nChangeLevel.load(); }
    void SetChangeLevel(int nLevel) { m_nChangeLevel.store(nLevel); }

    bool IsUpgrading() const { return m_bUpgrading.load(); }

    double GetScaleFactor() const { return m_dScaleFactor.load(); }
    void SetScaleFactor(double dScale) { m_dScaleFactor.store(dScale); }
    bool IsTabBarFocused() const { return m_bTabBarFocused.load(); }
    void SetTabBarFocused(bool bFocused) { m_bTabBarFocused.store(bFocused); }

protected:
    // Calls op on every listener in registration order, under the registry lock.
    template <typename Op> void ForEachNotify(Op op)
    {
        std::lock_guard<std::mutex> guard(m_registryLock);
        for (IFramegateNotify* pNotify : m_notifies)
            op(pNotify);
    }

    std::recursive_mutex m_deviceLock;
    std::mutex m_registryLock;
    std::vector<IFramegateNotify*> m_notifies;
    QList<QObject*> m_dialogs;
    std::atomic<bool> m_bUnsaved{false};
    std::atomic<int> m_nChangeLevel{0};
    std::atomic<bool> m_bUpgrading{false};
    std::atomic<double> m_dScaleFactor{1.0};
    std::atomic<bool> m_bTabBarFocused{false};
};

extern FramegatePresenter g_presenter;
