#include "core/cscopednotify.h"

#include "core/cnotifyregistry.h"
#include "core/framegatepresenter.h"

CScopedNotify::CScopedNotify(FramegatePresenter& presenter, IFramegateNotify* pNotify)
    : m_pRegistry(presenter.GetNotifyRegistry()), m_pNotify(pNotify)
{
}

CScopedNotify::~CScopedNotify()
{
    Detach();
}

void CScopedNotify::Attach()
{
    if (m_bAttached || !m_pNotify)
        return;
    m_pRegistry->Add(m_pNotify);
    m_bAttached = true;
}

void CScopedNotify::Detach()
{
    if (!m_bAttached)
        return;
    m_pRegistry->Remove(m_pNotify);
    m_bAttached = false;
}
