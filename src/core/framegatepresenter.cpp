#include "framegatepresenter.h"

#include <algorithm>

FramegatePresenter g_presenter;

namespace
{
bool IsTrackedDialog(const QObject* pDialog)
{
    return pDialog && (pDialog->inherits("QWrapperMsgBox") || pDialog->inherits("QCustomDialog"));
}
} // namespace

std::shared_ptr<FramegateDevice> FramegatePresenter::GetCurrentDevice()
{
    return nullptr;
}

void FramegatePresenter::AddNotify(IFramegateNotify* pNotify)
{
    std::lock_guard<std::mutex> guard(m_registryLock);
    m_notifies.push_back(pNotify);
}

void FramegatePresenter::RemoveNotify(IFramegateNotify* pNotify)
{
    std::lock_guard<std::mutex> guard(m_registryLock);
    auto it = std::find(m_notifies.begin(), m_notifies.end(), pNotify);
    if (it != m_notifies.end())
        m_notifies.erase(it);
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

void FramegatePresenter::NotifySettingChanged(bool bModified, int nLevel)
{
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
