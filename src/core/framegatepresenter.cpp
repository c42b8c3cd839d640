#include "core/framegatepresenter.h"

#include "core/log/applogger.h"
#include "core/logtext.h"
#include "core/cexchangethread.h"
#include "core/cflashroutine.h"
#include "core/cktautolock.h"
#include "core/log/consoleline.h"
#include "core/devicediscovery.h"
#include "core/framegatedevice.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_options.h"

#include <QDebug>
#include <algorithm>

FramegatePresenter g_presenter;

namespace
{
bool IsTrackedDialog(const QObject* pDialog)
{
    return pDialog && (pDialog->inherits("QWrapperMsgBox") || pDialog->inherits("QCustomDialog"));
}

// The device names itself: its name and serial go into the log escaped, so a device can never
// start a log line of its own or steer the terminal that shows the log.
QString DeviceText(const DeviceEntry& entry)
{
    return LogText(QString::fromLatin1(entry.channelInfo.strProductName.c_str())) + QLatin1Char(' ') +
           LogText(QString::fromLatin1(entry.channelInfo.strSerialNumber.c_str()));
}

constexpr uint64_t HDMI_INFO_ALL = 0xFFFF;
} // namespace

FramegatePresenter::~FramegatePresenter()
{
    StopThreadsQuietly();
}

void FramegatePresenter::SetPlatform(const PlatformServices& services)
{
    // The threads read the services on every pass and poll: a hand-over while
    // they run would pull the backend from under them. They end here, and Init
    // starts them again on the new services.
    StopThreadsQuietly();
    m_platform = services;
}

bool FramegatePresenter::Init()
{
    StopThreadsQuietly();
    m_nCurrentIndex.store(-1);
    qDebug().noquote() << "ready to enum devices.";
    if (!m_platform.pHidBackend)
        return false;
    std::vector<HidDeviceRecord> records;
    std::vector<HidDeviceInfo> refused;
    {
        // The first pass of the thread then opens only what changed since.
        std::lock_guard<std::mutex> passGuard(m_passLock);
        m_probeCache.Clear();
        if (!EnumHidDevices(*m_platform.pHidBackend, records, m_probeCache, &refused))
            return false;
    }
    // Listeners made later read the list themselves.
    if (KeepRefused(std::move(refused)))
        ForEachNotify([](IFramegateNotify* pNotify) { pNotify->OnDeviceAccessDenied(); });
    qDebug().noquote() << QStringLiteral("enumed %1 divices.").arg(records.size());

    // The devices are opened one after the other on one exchange thread: one started
    // for each would cost more than all their reads. One that stops answering leaves
    // the thread marked (and perhaps held by its stuck exchange), so the next gets a
    // new one. Before the list is handed over each device takes its own, and with it
    // loses the marks of the others; the first, which the window shows first, keeps
    // the one it was opened on when nothing marked it since.
    std::vector<DeviceEntry> devices;
    auto pOpening = std::make_shared<CExchangeThread>();
    for (const HidDeviceRecord& record : records)
    {
        DeviceEntry entry;
        if (!CreateDeviceEntry(*m_platform.pHidBackend, record.strDevicePath, record.strParentInstanceId,
                               entry, m_platform.pAudioEndpoints, pOpening))
        {
            if (pOpening->IsNotAnswering())
                pOpening = std::make_shared<CExchangeThread>();
            continue;
        }
        entry.record = record;
        devices.push_back(entry);
    }
    // (The thread in hand is never marked here: a mark comes with a failed opening, and
    // that replaced it. A device found lost leaves a trace on it, though.)
    const bool bFirstKeeps =
        !devices.empty() && devices.front().pDevice->UsesExchange(pOpening) && !pOpening->SawDeviceLost();
    for (size_t i = bFirstKeeps ? 1 : 0; i < devices.size(); ++i)
        devices[i].pDevice->UseOwnExchange();
    pOpening.reset();
    bool bAny = false;
    {
        CKTAutoLock lock(m_deviceLock);
        m_devices.swap(devices);
        bAny = !m_devices.empty();
    }
    StartEnumDeviceThread();
    return bAny;
}

bool FramegatePresenter::StartEnumDeviceThread()
{
    m_u32NotifyMaskLow.store(KTCAP_NOTIFY_ENABLE_MASK_LOW);
    m_u32NotifyMaskHigh.store(KTCAP_NOTIFY_ENABLE_MASK_HIGH);
    if (m_enumThread.joinable())
        return true; // there is one device-list thread at most
    {
        std::lock_guard<std::mutex> guard(m_enumWaitLock);
        m_bStopEnum = false;
        m_bEnumWakeRequested = false;
    }
    m_enumThread = std::thread(&FramegatePresenter::FramegateEnumInternalThreadFun, this);
    // A backend that hears of a device coming or going starts the next pass at
    // once, so a plugged device shows without waiting for the interval.
    if (m_platform.pHidBackend)
        m_platform.pHidBackend->SetChangeListener([this] { WakeDeviceListThread(); });
    return true;
}

void FramegatePresenter::WakeDeviceListThread()
{
    {
        std::lock_guard<std::mutex> guard(m_enumWaitLock);
        m_bEnumWakeRequested = true;
    }
    m_enumWake.notify_all();
}

void FramegatePresenter::EndDeviceListThread()
{
    if (!m_enumThread.joinable())
        return;
    if (m_platform.pHidBackend)
        m_platform.pHidBackend->SetChangeListener(nullptr);
    {
        std::lock_guard<std::mutex> guard(m_enumWaitLock);
        m_bStopEnum = true;
    }
    m_enumWake.notify_all();
    m_enumThread.join();
}

void FramegatePresenter::StopEnumDeviceThread()
{
    WriteConsoleLine(QStringLiteral("FramegatePresenter::StopEnumDeviceThread() begin"));
    EndDeviceListThread();
    WriteConsoleLine(QStringLiteral("FramegatePresenter::StopEnumDeviceThread() finished"));
    StopNotifyThread();

    std::vector<DeviceEntry> devices;
    {
        CKTAutoLock lock(m_deviceLock);
        for (DeviceEntry& entry : m_devices)
            if (entry.pDevice)
                entry.pDevice->Close();
        m_devices.swap(devices);
        m_nCurrentIndex.store(-1);
    }
    KeepRefused({});
}

void FramegatePresenter::StopThreadsQuietly()
{
    EndDeviceListThread();
    std::lock_guard<std::mutex> guard(m_notifyThreadLock);
    if (m_notifyThread.joinable())
    {
        {
            std::lock_guard<std::mutex> wait(m_notifyWaitLock);
            m_nExitNotifyThreadEvent = m_nNotifyThreadGeneration;
        }
        m_notifyWake.notify_all();
        if (m_notifyThread.get_id() == std::this_thread::get_id())
            m_notifyThread.detach();
        else
            m_notifyThread.join();
    }
    JoinRetiredNotifyThreads(true);
}

void FramegatePresenter::FramegateEnumInternalThreadFun()
{
    for (;;)
    {
        {
            std::lock_guard<std::mutex> guard(m_enumWaitLock);
            if (m_bStopEnum)
                break;
        }
        RunDeviceListPass();
        std::unique_lock<std::mutex> wait(m_enumWaitLock);
        if (m_enumWake.wait_for(wait, m_platform.deviceListInterval,
                                [this] { return m_bStopEnum || m_bEnumWakeRequested; }) &&
            m_bStopEnum)
            break;
        m_bEnumWakeRequested = false;
    }
}

bool FramegatePresenter::RunDeviceListPass()
{
    // The records and the backend's list keep their storage from pass to pass:
    // a pass in which nothing came or went allocates nothing of its own.
    std::lock_guard<std::mutex> passGuard(m_passLock);
    std::vector<HidDeviceRecord>& records = m_passRecords;
    std::vector<HidDeviceInfo> refused;
    std::vector<HidDeviceRecord>& held = m_passHeld;
    held.clear();
    std::shared_ptr<FramegateDevice> pCurrent;
    {
        // A device whose transfer found it gone is looked at again, whatever
        // the backend heard: it may be back, or another device on its path.
        // One that does not answer is still plugged: it keeps its record and is
        // asked, behind what it still works on, whether it answers again.
        CKTAutoLock lock(m_deviceLock);
        for (const DeviceEntry& entry : m_devices)
        {
            if (!entry.pDevice)
                continue;
            if (entry.pDevice->IsLost())
                m_probeCache.Forget(entry.record.strDevicePath);
            else if (entry.pDevice->IsNotAnswering())
            {
                held.push_back(entry.record);
                entry.pDevice->AskIfAnswering();
            }
        }
        const int nIndex = m_nCurrentIndex.load();
        if (nIndex >= 0 && nIndex < static_cast<int>(m_devices.size()))
            pCurrent = m_devices[static_cast<size_t>(nIndex)].pDevice;
    }
    TellAnswering(pCurrent);
    if (!m_platform.pHidBackend || !EnumHidDevices(*m_platform.pHidBackend, records, m_probeCache, &refused,
                                                   held.empty() ? nullptr : &held))
    {
        m_nPassCount.fetch_add(1);
        return false;
    }
    if (KeepRefused(std::move(refused)))
        ForEachNotify([](IFramegateNotify* pNotify) { pNotify->OnDeviceAccessDenied(); });

    bool bCurrentChanged = false;
    bool bOtherChanged = false;
    bool bUIChanged = false;
    // The device that restarts did not come back in time: the window is to say so and
    // show another device.
    const bool bRestartExpired = m_restarting.Expire();
    if (bRestartExpired)
    {
        APP_LOG(LogLevel_Error, "FramegatePresenter::FramegateEnumInternalThreadFun",
                "the current device did not come back after its restart");
        m_bRestartTimedOut.store(true);
        bCurrentChanged = true;
    }
    bool bLost = false;
    QString strProductName;
    std::vector<DeviceEntry> oldDevices; // released after the lock
    std::vector<uint8_t>& marks = m_passMarks;
    std::vector<uint8_t>& stays = m_passStays;
    {
        CKTAutoLock lock(m_deviceLock);
        marks.assign(records.size(), 0);
        stays.assign(m_devices.size(), 0);
        bool bChanged = false;
        for (size_t i = 0; i < m_devices.size(); ++i)
        {
            const DeviceEntry& entry = m_devices[i];
            // A device whose exchanges reported it lost is gone, whatever the
            // enumeration says: a quick re-plug must never keep a dead handle.
            const auto same = [&entry](const HidDeviceRecord& record)
            {
                return record.strDevicePath == entry.record.strDevicePath &&
                       record.strSerialNumber == entry.record.strSerialNumber;
            };
            if (entry.pDevice && !entry.pDevice->IsLost())
            {
                // The backend lists its interfaces in a steady order, so a device that
                // stays is mostly found at its own place; only the others are looked for.
                if (i < records.size() && same(records[i]))
                {
                    marks[i] = 1;
                    stays[i] = 1;
                }
                else
                    for (size_t r = 0; r < records.size(); ++r)
                        if (same(records[r]))
                        {
                            marks[r] = 1;
                            stays[i] = 1;
                        }
            }
            bChanged = bChanged || !stays[i];
        }
        bChanged = bChanged || std::find(marks.begin(), marks.end(), 0) != marks.end();
        if (!bChanged && !bRestartExpired)
        {
            m_nPassCount.fetch_add(1);
            return true;
        }
    }

    // A new device is opened and asked who it is with the device lock free, so the
    // window never waits for a device this pass talks to. Only this pass changes the
    // list, so what was matched above still holds below.
    std::vector<DeviceEntry> created(records.size());
    std::vector<uint8_t> made(records.size(), 0);
    for (size_t r = 0; r < records.size(); ++r)
        if (!marks[r])
            made[r] =
                CreateDeviceEntry(*m_platform.pHidBackend, records[r].strDevicePath,
                                  records[r].strParentInstanceId, created[r], m_platform.pAudioEndpoints)
                    ? 1
                    : 0;

    {
        CKTAutoLock lock(m_deviceLock);
        std::vector<DeviceEntry> newDevices;
        const int nOldCurrent = m_nCurrentIndex.load();
        int nCurrent = -1;
        for (size_t i = 0; i < m_devices.size(); ++i)
        {
            const DeviceEntry& entry = m_devices[i];
            const bool bWasCurrent = static_cast<int>(i) == nOldCurrent;
            if (stays[i])
            {
                if (bWasCurrent)
                    nCurrent = static_cast<int>(newDevices.size());
                newDevices.push_back(entry);
                continue;
            }
            if (bWasCurrent)
            {
                APP_LOG(LogLevel_Info, "FramegatePresenter::FramegateEnumInternalThreadFun",
                        "current device is lost. that is device :" << DeviceText(entry));
                // A device the program asked to restart is awaited, to be the current
                // device again when it is back; no other one is current meanwhile.
                if (m_restarting.Leave(entry.channelInfo.strSerialNumber, entry.channelInfo.u16ProductId))
                    APP_LOG(LogLevel_Info, "FramegatePresenter::FramegateEnumInternalThreadFun",
                            "the current device restarts. that is device :" << DeviceText(entry));
                bCurrentChanged = true;
                nCurrent = -1;
                bUIChanged = HasUnsavedChanges();
            }
            else
            {
                APP_LOG(LogLevel_Info, "FramegatePresenter::FramegateEnumInternalThreadFun",
                        "other device is lost. that is device :" << DeviceText(entry));
                bOtherChanged = true;
                bLost = true;
                strProductName = QString::fromLatin1(entry.channelInfo.strProductName.c_str());
            }
        }

        for (size_t r = 0; r < records.size(); ++r)
        {
            if (marks[r] || !made[r])
                continue; // one not made is tried again next pass
            DeviceEntry entry = std::move(created[r]);
            entry.record = records[r];
            newDevices.push_back(entry);
            // The restarted device is back, known by its serial and product: it is
            // current again, unless changes made meanwhile would be lost by a switch.
            const bool bRestarted =
                m_restarting.Claim(entry.channelInfo.strSerialNumber, entry.channelInfo.u16ProductId);
            if (bRestarted && !HasUnsavedChanges())
            {
                bCurrentChanged = true;
                bUIChanged = false;
                nCurrent = static_cast<int>(newDevices.size()) - 1;
                APP_LOG(LogLevel_Info, "FramegatePresenter::FramegateEnumInternalThreadFun",
                        "the device restarted is back. device is :" << DeviceText(entry));
            }
            // While a restarting device is awaited, one arriving is another device.
            else if (nCurrent == -1 && !m_restarting.IsAway())
            {
                bCurrentChanged = true;
                bUIChanged = HasUnsavedChanges();
                APP_LOG(LogLevel_Info, "FramegatePresenter::FramegateEnumInternalThreadFun",
                        "Utility showing nothing, and now a new device is inserted. device is :"
                            << DeviceText(entry));
            }
            else
            {
                bOtherChanged = true;
                bLost = false;
                strProductName = QString::fromLatin1(entry.channelInfo.strProductName.c_str());
                APP_LOG(
                    LogLevel_Info, "FramegatePresenter::FramegateEnumInternalThreadFun",
                    "originally, on Utility, there was one device at least. now new device come. device is :"
                        << DeviceText(entry));
            }
        }

        m_devices.swap(newDevices);
        oldDevices.swap(newDevices);
        m_nCurrentIndex.store(nCurrent);
    }

    if (bCurrentChanged)
        WriteConsoleLine(QStringLiteral("bCurrentLost and now there was no device , and now a new one come"));
    if (bCurrentChanged || bOtherChanged)
        ForEachNotify(
            [&](IFramegateNotify* pNotify)
            {
                if (bCurrentChanged)
                    pNotify->OnDeviceComeOrLost(bUIChanged);
                else
                    pNotify->OnOtherDeviceChanged(bLost, strProductName);
            });
    m_nPassCount.fetch_add(1);
    return true;
}

void FramegatePresenter::TellAnswering(const std::shared_ptr<FramegateDevice>& pCurrent)
{
    const bool bNotAnswering = pCurrent && pCurrent->IsNotAnswering();
    bool bAnswersAgain = false;
    {
        std::lock_guard<std::mutex> guard(m_toldLock);
        const std::shared_ptr<FramegateDevice> pTold = m_pToldNotAnswering.lock();
        if (bNotAnswering)
        {
            if (pTold == pCurrent)
                return;
            m_pToldNotAnswering = pCurrent;
        }
        else
        {
            m_pToldNotAnswering.reset();
            // Told, or marked and answering again since the last pass looked (a mark
            // shorter than a pass): either way its pages wait to be read again. Another
            // device that became current meanwhile had its pages read when it did.
            const uint64_t nMarks = pCurrent ? pCurrent->NotAnsweringCount() : 0;
            bAnswersAgain = pCurrent && (pTold == pCurrent ||
                                         (m_pSeenAnswering.lock() == pCurrent && nMarks > m_nSeenMarks));
            m_pSeenAnswering = pCurrent;
            m_nSeenMarks = nMarks;
        }
    }
    if (bNotAnswering)
    {
        APP_LOG(LogLevel_Error, "FramegatePresenter::FramegateEnumInternalThreadFun",
                "the current device does not answer");
        ForEachNotify([](IFramegateNotify* pNotify) { pNotify->OnDeviceAnswering(false); });
        return;
    }
    if (!bAnswersAgain)
        return;
    APP_LOG(LogLevel_Info, "FramegatePresenter::FramegateEnumInternalThreadFun",
            "the current device answers again");
    ForEachNotify([](IFramegateNotify* pNotify) { pNotify->OnDeviceAnswering(true); });
}

void FramegatePresenter::NoteToldNotAnswering(const std::shared_ptr<FramegateDevice>& pDevice)
{
    std::lock_guard<std::mutex> guard(m_toldLock);
    m_pToldNotAnswering = pDevice;
}

bool FramegatePresenter::KeepRefused(std::vector<HidDeviceInfo> refused)
{
    std::lock_guard<std::mutex> guard(m_refusedLock);
    bool bNew = false;
    for (const HidDeviceInfo& info : refused)
        if (std::none_of(m_refused.begin(), m_refused.end(),
                         [&](const HidDeviceInfo& kept) { return kept.devicePath == info.devicePath; }))
            bNew = true;
    m_refused.swap(refused);
    return bNew;
}

std::vector<HidDeviceInfo> FramegatePresenter::GetRefusedDevices() const
{
    std::lock_guard<std::mutex> guard(m_refusedLock);
    return m_refused;
}

void FramegatePresenter::SetCurrentDevice(int nIndex, bool bRestartNotify)
{
    {
        CKTAutoLock lock(m_deviceLock);
        const bool bValid = nIndex >= 0 && nIndex < static_cast<int>(m_devices.size());
        m_nCurrentIndex.store(bValid ? nIndex : -1);
        // A device chosen now ends the wait for one that restarts.
        if (bValid)
            m_restarting.Forget();
    }
    if (bRestartNotify)
    {
        StopNotifyThread();
        // The new device's notices are enabled (a write) on its request thread, so that
        // the window that switched never waits for the device; it starts the thread for
        // whichever device is current by then.
        if (std::shared_ptr<FramegateDevice> pDevice = GetCurrentDevice())
            pDevice->PostRequest([this] { (void)StartNotifyThread(); });
    }
}

void FramegatePresenter::ExpectRestart(const DeviceEntry& entry)
{
    m_bRestartTimedOut.store(false);
    m_restarting.Expect(entry.channelInfo.strSerialNumber, entry.channelInfo.u16ProductId,
                        m_platform.restartWait);
}

std::shared_ptr<FramegateDevice> FramegatePresenter::GetCurrentDevice()
{
    CKTAutoLock lock(m_deviceLock);
    const int nIndex = m_nCurrentIndex.load();
    if (nIndex < 0 || nIndex >= static_cast<int>(m_devices.size()))
        return nullptr;
    return m_devices[static_cast<size_t>(nIndex)].pDevice;
}

DeviceEntry* FramegatePresenter::GetCurrentDeviceEntry()
{
    CKTAutoLock lock(m_deviceLock);
    return GetDeviceEntry(m_nCurrentIndex.load());
}

DeviceEntry* FramegatePresenter::GetDeviceEntry(int nIndex)
{
    CKTAutoLock lock(m_deviceLock);
    if (nIndex < 0 || nIndex >= static_cast<int>(m_devices.size()))
        return nullptr;
    return &m_devices[static_cast<size_t>(nIndex)];
}

int FramegatePresenter::GetDeviceCount()
{
    CKTAutoLock lock(m_deviceLock);
    return static_cast<int>(m_devices.size());
}

bool FramegatePresenter::StartNotifyThread()
{
    // The device is taken under the device lock before the thread lock, never
    // the other way round: StopNotifyThread runs with the device lock held.
    std::shared_ptr<FramegateDevice> pDevice = GetCurrentDevice();
    if (!pDevice)
        return false;

    std::lock_guard<std::mutex> guard(m_notifyThreadLock);
    if (m_notifyThread.joinable())
        return false; // one notification thread at most; stop the old one first

    NotifyEnable enable;
    enable.u32MaskLow = m_u32NotifyMaskLow.load();
    enable.u32MaskHigh = m_u32NotifyMaskHigh.load();
    if (!pDevice->WriteReport(KTCAP_HID_NOTIFY_ENABLE, enable))
        return false;

    uint64_t nGeneration = 0;
    {
        std::lock_guard<std::mutex> wait(m_notifyWaitLock);
        nGeneration = ++m_nNotifyThreadGeneration;
    }
    JoinRetiredNotifyThreads(false);
    auto pEnded = std::make_shared<std::atomic<bool>>(false);
    m_pNotifyThreadEnded = pEnded;
    m_notifyThread = std::thread(
        [this, pDevice = std::move(pDevice), nGeneration, pEnded]() mutable
        {
            FramegateNotifyInternalThreadFun(std::move(pDevice), nGeneration);
            pEnded->store(true);
        });
    return true;
}

void FramegatePresenter::JoinRetiredNotifyThreads(bool bAll)
{
    auto it = m_retiredNotifyThreads.begin();
    while (it != m_retiredNotifyThreads.end())
    {
        if (bAll || it->pEnded->load())
        {
            it->thread.join();
            it = m_retiredNotifyThreads.erase(it);
        }
        else
            ++it;
    }
}

void FramegatePresenter::StopNotifyThread()
{
    std::lock_guard<std::mutex> guard(m_notifyThreadLock);
    if (!m_notifyThread.joinable())
        return;
    WriteConsoleLine(QStringLiteral(" SetEvent(m_hExitNotifyThreadEvent)"));
    bool bAtDevice = false;
    {
        std::lock_guard<std::mutex> wait(m_notifyWaitLock);
        m_nExitNotifyThreadEvent = m_nNotifyThreadGeneration;
        bAtDevice = m_nPollingGeneration == m_nNotifyThreadGeneration;
    }
    m_notifyWake.notify_all();
    if (m_notifyThread.get_id() == std::this_thread::get_id())
        m_notifyThread.detach(); // a listener on this very thread asked: it ends after this poll
    else if (bAtDevice)
        m_retiredNotifyThreads.push_back({std::move(m_notifyThread), m_pNotifyThreadEnded});
    else
        m_notifyThread.join();
    JoinRetiredNotifyThreads(false);
}

void FramegatePresenter::FramegateNotifyInternalThreadFun(std::shared_ptr<FramegateDevice> pDevice,
                                                          uint64_t nGeneration)
{
    // Each thread waits for the end of its own generation: a thread that was let
    // go from within its own poll (and replaced there) must still end, even when
    // its successor has started before it looks again.
    const auto exitRequested = [this, nGeneration] { return m_nExitNotifyThreadEvent >= nGeneration; };
    bool bFailureReported = false;
    for (;;)
    {
        {
            std::unique_lock<std::mutex> wait(m_notifyWaitLock);
            if (m_notifyWake.wait_for(wait, m_platform.notifyInterval, exitRequested))
                break;
        }
        // A device that reported itself lost is gone for good; the device-list
        // thread drops it. One that does not answer is not asked until it does. Any other failed read is
        // tried again at the next tick, so a passing fault does not end the notices of a present device.
        if (m_nCurrentIndex.load() < 0 || pDevice->IsLost() || pDevice->IsNotAnswering())
            continue;
        NotifyStatus status;
        bool bRead = false;
        {
            std::lock_guard<std::mutex> wait(m_notifyWaitLock);
            if (exitRequested())
                break;
            m_nPollingGeneration = nGeneration;
        }
        {
            // The poll takes the device on this thread: it holds no lock the window
            // waits for, and a poll stuck at a silent device marks it for every other
            // caller. What the listeners do with the answer goes the usual way.
            const CExchangeThread::OwnThreadScope ownThread;
            bRead = pDevice->ReadReport(KTCAP_HID_NOTIFY_STATUS, status);
        }
        {
            // Asked to end while at the device: what it read is no longer wanted.
            std::lock_guard<std::mutex> wait(m_notifyWaitLock);
            if (m_nPollingGeneration == nGeneration)
                m_nPollingGeneration = 0;
            if (exitRequested())
                break;
        }
        if (!bRead)
        {
            if (!bFailureReported)
                qDebug().noquote() << "pDevice->GetNotifyStatus return false.";
            bFailureReported = true;
            continue;
        }
        bFailureReported = false;
        DispatchNotifyStatus(status.u64Pending);
        m_nNotifyPolls.fetch_add(1);
    }
    // The loop ends only when the thread is asked to, whether it was waiting then or at the
    // device: said the same either way.
    WriteConsoleLine(QStringLiteral("exit notify thread now."));
    WriteConsoleLine(QStringLiteral("FramegateNotifyInternalThreadFun exited."));
}

void FramegatePresenter::DispatchNotifyStatus(uint64_t ullStatus)
{
    const uint32_t u32Low = static_cast<uint32_t>(ullStatus);
    const uint32_t u32High = static_cast<uint32_t>(ullStatus >> 32);

    if (u32Low & 0x4010)
        ForEachNotify([&](IFramegateNotify* p) { p->OnTimingStatusChanged(ullStatus); });
    if (u32High & 0x1FF)
        ForEachNotify(
            [&](IFramegateNotify* p)
            {
                p->OnInputStatusChanged(ullStatus);
                p->OnHDMIInfoStatusChanged(HDMI_INFO_ALL);
            });
    if (u32Low & 0x70)
        ForEachNotify(
            [&](IFramegateNotify* p)
            {
                p->OnInputStatusChanged(ullStatus);
                p->OnHDMIInfoStatusChanged(HDMI_INFO_ALL);
            });
    if (u32Low & 0x2F)
        ForEachNotify(
            [&](IFramegateNotify* p)
            {
                p->OnInputSourceChanged(ullStatus);
                p->OnHDMIInfoStatusChanged(HDMI_INFO_ALL);
            });
    if (u32High & 0x00FF0000)
    {
        APP_LOG(LogLevel_Info, "FramegatePresenter::FramegateNotifyInternalThreadFun",
                "signal 5 OnAudioVolumeChanged come.");
        ForEachNotify([&](IFramegateNotify* p) { p->OnAudioVolumeChanged(ullStatus); });
    }
    if (u32Low & 0x18000)
    {
        APP_LOG(LogLevel_Info, "FramegatePresenter::FramegateNotifyInternalThreadFun",
                "signal 6 OnLoopThroughChanged come.");
        ForEachNotify([&](IFramegateNotify* p) { p->OnLoopThroughChanged(ullStatus); });
    }
    if (u32Low & 0x20000)
    {
        APP_LOG(LogLevel_Info, "FramegatePresenter::FramegateNotifyInternalThreadFun",
                "signal 7 OnConnectionFormatChanged come.");
        ForEachNotify([](IFramegateNotify* p) { p->OnConnectionFormatChanged(); });
    }
}

int FramegatePresenter::Upgrade(const DeviceEntry& entry, const std::vector<uint8_t>& header,
                                const std::vector<SectionBytes>& sectionData, std::atomic<int>& nResult,
                                std::atomic<int>& nPercent, bool bFactory)
{
    CFlashRoutine routine(m_bUpgrading);
    return routine.Upgrade(entry, header, sectionData, nResult, nPercent, bFactory) == RESULT_VERIFY_END ? 1
                                                                                                         : 0;
}

void FramegatePresenter::AddNotify(IFramegateNotify* pNotify)
{
    m_pNotifyRegistry->Add(pNotify);
}

void FramegatePresenter::RemoveNotify(IFramegateNotify* pNotify)
{
    m_pNotifyRegistry->Remove(pNotify);
}

void FramegatePresenter::AddDialog(QObject* pDialog)
{
    if (IsTrackedDialog(pDialog))
        m_dialogs.append(pDialog);
}

void FramegatePresenter::RemoveDialog(QObject* pDialog)
{
    m_dialogs.removeOne(pDialog);
}

bool FramegatePresenter::HasOpenDialog() const
{
    return std::any_of(m_dialogs.begin(), m_dialogs.end(), IsTrackedDialog);
}

void FramegatePresenter::NotifySettingChanged(bool bModified, ChangeLevel level)
{
    const int nLevel = static_cast<int>(level);
    if (bModified)
    {
        int nKept = m_nChangeLevel.load();
        while (nLevel > nKept && !m_nChangeLevel.compare_exchange_weak(nKept, nLevel))
        {
        }
    }
    else
    {
        m_nChangeLevel.store(nLevel);
    }
    m_bUnsaved.store(bModified);
    ForEachNotify([bModified](IFramegateNotify* pNotify) { pNotify->OnSettingsModified(bModified); });
}
