/*
 * Turns the listener callbacks it overrides into text entries, a short name with the arguments in
 * brackets, so a test can compare what arrived with plain strings. The overrides format their
 * entry and hand it to Add, which appends it to the listener's own list and then, if one is set,
 * to a journal shared with other listeners. The reading methods and Clear touch only the own list,
 * under the same lock, so a test can look while other threads still notify.
 */
#pragma once
// A listener that writes down every call it gets, in order, from any thread.

#include "core/iframegatenotify.h"

#include <QString>
#include <QStringList>
#include <mutex>

class RecordingNotify : public IFramegateNotify
{
public:
    explicit RecordingNotify(const QString& strName = QString()) : m_strName(strName) {}

    void OnDeviceComeOrLost(bool bUIChanged) override
    {
        // The bool is formatted as a number, so the entry reads ComeOrLost(1) or ComeOrLost(0).
        Add(QStringLiteral("ComeOrLost(%1)").arg(bUIChanged));
    }
    void OnOtherDeviceChanged(bool bLost, const QString& strProductName) override
    {
        // The name goes in last, so a percent marker inside a product name is left as it is.
        Add(QStringLiteral("Other(%1,%2)").arg(bLost).arg(strProductName));
    }
    void OnSettingsModified(bool bModified) override { Add(QStringLiteral("Modified(%1)").arg(bModified)); }
    void OnDeviceAccessDenied() override { Add(QStringLiteral("AccessDenied")); }
    void OnDeviceAnswering(bool bAnswering) override { Add(QStringLiteral("Answering(%1)").arg(bAnswering)); }
    void OnInputStatusChanged(uint64_t ullStatusBits) override { Add(Hex("InputStatus", ullStatusBits)); }
    void OnConnectionFormatChanged() override { Add(QStringLiteral("ConnectionFormat")); }
    void OnTimingStatusChanged(uint64_t ullStatusBits) override { Add(Hex("Timing", ullStatusBits)); }
    void OnHDMIInfoStatusChanged(uint64_t ullStatusBits) override { Add(Hex("HdmiInfo", ullStatusBits)); }
    void OnInputSourceChanged(uint64_t ullStatusBits) override { Add(Hex("InputSource", ullStatusBits)); }
    void OnAudioVolumeChanged(uint64_t ullStatusBits) override { Add(Hex("AudioVolume", ullStatusBits)); }
    void OnLoopThroughChanged(uint64_t ullStatusBits) override { Add(Hex("LoopThrough", ullStatusBits)); }

    QStringList Calls() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_calls;
    }
    int Count() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_calls.size();
    }
    // Compares whole entries: "Modified(1)" can match, "Modified" alone cannot.
    bool Has(const QString& strCall) const { return Calls().contains(strCall); }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.clear();
    }
    // Every listener of a test may share one journal to show the order across listeners.
    void SetJournal(QStringList* pJournal, std::mutex* pJournalLock)
    {
        // Add reads both pointers without a lock, so set them before calls can arrive, and keep
        // both objects alive as long as the listener is called.
        m_pJournal = pJournal;
        m_pJournalLock = pJournalLock;
    }

private:
    static QString Hex(const char* pszOp, uint64_t ull)
    {
        // Base 16 without padding: Hex("Timing", 26) gives Timing(0x1a).
        return QStringLiteral("%1(0x%2)").arg(QLatin1String(pszOp)).arg(ull, 0, 16);
    }
    void Add(const QString& strCall)
    {
        {
            // The inner block lets go of m_lock before the journal's lock is taken, so the two are
            // never held together.
            std::lock_guard<std::mutex> guard(m_lock);
            m_calls.append(strCall);
        }
        if (m_pJournal)
        {
            std::lock_guard<std::mutex> guard(*m_pJournalLock);
            m_pJournal->append(m_strName + QLatin1Char(':') + strCall);
        }
    }

    QString m_strName;
    mutable std::mutex m_lock;
    QStringList m_calls;
    QStringList* m_pJournal = nullptr;
    std::mutex* m_pJournalLock = nullptr;
};
