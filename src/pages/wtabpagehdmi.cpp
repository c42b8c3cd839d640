#include "pages/wtabpagehdmi.h"

#include "core/framegatepresenter.h"

WTabPageHdmi::WTabPageHdmi(QWidget* pParent) : QWidget(pParent), m_notify(g_presenter, this)
{
    m_notify.Attach();
}

void WTabPageHdmi::ReloadPage(int nMask, bool bDefault)
{
    (void)nMask;
    (void)bDefault;
}

QString WTabPageHdmi::GetReportHtml()
{
    return QString();
}

void WTabPageHdmi::SetListening(bool bListen)
{
    if (bListen)
        m_notify.Attach();
    else
        m_notify.Detach();
}
