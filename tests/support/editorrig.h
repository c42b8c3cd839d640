#pragma once
// The editors' test peer: the program's presenter fed by simulated devices through
// SimHidBackend, one of them current, and a watcher that answers the editors' message
// boxes as a user would and remembers their texts.

#include "core/framegatepresenter.h"
#include "sim/simhidbackend.h"
#include "widgets/qwrappermsgbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <thread>

// True when another thread could take the presenter's device lock just now: no modal
// box or menu may run while the GUI thread holds it.
// Runs work on the first dialog of type T found under pParent once it is open, from
// inside its loop: a dialog made from the device's answers opens when they are in
// (checked every 5 ms, for at most 30 s).
template <typename T> void WhenDialogOpens(QObject* pParent, std::function<void(T*)> work)
{
    auto* pTimer = new QTimer(pParent);
    auto pStart = std::make_shared<QElapsedTimer>();
    pStart->start();
    QObject::connect(pTimer, &QTimer::timeout, pParent,
                     [pTimer, pParent, pStart, work]()
                     {
                         T* pDialog = pParent->findChild<T*>();
                         if (pDialog && pDialog->isVisible())
                         {
                             pTimer->deleteLater();
                             pTimer->stop();
                             work(pDialog);
                         }
                         else if (pStart->elapsed() > 30000)
                         {
                             pTimer->stop();
                             pTimer->deleteLater();
                         }
                     });
    pTimer->start(5);
}

inline bool DeviceLockIsFree()
{
    bool bFree = false;
    std::thread probe(
        [&bFree]()
        {
            std::recursive_mutex& lock = g_presenter.GetLock();
            bFree = lock.try_lock();
            if (bFree)
                lock.unlock();
        });
    probe.join();
    return bFree;
}

class BoxAnswerer : public QObject
{
public:
    BoxAnswerer()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::Tick);
        m_timer.start();
    }
    // true: OK ("Yes"); false: Cancel ("No"). Boxes without an answer get OK.
    void Queue(bool bOk) { m_answers << bOk; }
    QStringList m_seen;
    QList<bool> m_lockFree; // for each box seen: the device lock was free while it was open

private:
    void Tick()
    {
        auto* pBox = qobject_cast<QWrapperMsgBox*>(QApplication::activeModalWidget());
        if (!pBox || !pBox->isVisible() || pBox == m_pLast)
            return;
        m_pLast = pBox;
        m_seen << pBox->GetText();
        m_lockFree << DeviceLockIsFree();
        const bool bOk = m_answers.isEmpty() ? true : m_answers.takeFirst();
        QPointer<QWrapperMsgBox> pGuard(pBox);
        QTimer::singleShot(0, pBox,
                           [pGuard, bOk]()
                           {
                               if (!pGuard)
                                   return;
                               if (bOk)
                                   pGuard->OnOKClicked();
                               else
                                   pGuard->OnCancelClicked();
                           });
    }
    QTimer m_timer;
    QList<bool> m_answers;
    QPointer<QWrapperMsgBox> m_pLast;
};

class EditorRig
{
public:
    // Starts the presenter over devices of the given models; the first becomes current.
    explicit EditorRig(std::initializer_list<const char*> models)
    {
        m_pBackend = std::make_shared<SimHidBackend>();
        int n = 0;
        for (const char* pszModel : models)
            m_devices.push_back(m_pBackend->AddDevice(pszModel, std::string("SN-E") + std::to_string(n++)));
        PlatformServices services;
        services.pHidBackend = m_pBackend;
        services.deviceListInterval = std::chrono::milliseconds(50);
        services.notifyInterval = std::chrono::milliseconds(50);
        g_presenter.SetPlatform(services);
        m_bReady = g_presenter.Init() && g_presenter.GetDeviceCount() == int(m_devices.size());
        if (m_bReady)
            g_presenter.SetCurrentDevice(0, false);
    }
    ~EditorRig() { g_presenter.StopEnumDeviceThread(); }

    bool IsReady() const { return m_bReady && g_presenter.GetCurrentDevice(); }
    SimFramegateDevice& Device(size_t i = 0) { return *m_devices.at(i); }
    // The ids of the reports written since the last ClearTranscript, in order.
    std::vector<uint8_t> Writes(size_t i = 0)
    {
        std::vector<uint8_t> ids;
        for (const auto& frame : Device(i).Transcript())
            if (frame.direction == SimFrameDirection::Set && frame.result == HidError::None)
                ids.push_back(frame.id);
        return ids;
    }
    size_t WriteCount(uint8_t u8Id, size_t i = 0)
    {
        size_t n = 0;
        for (uint8_t id : Writes(i))
            n += id == u8Id ? 1 : 0;
        return n;
    }

private:
    std::shared_ptr<SimHidBackend> m_pBackend;
    std::vector<std::shared_ptr<SimFramegateDevice>> m_devices;
    bool m_bReady = false;
};
