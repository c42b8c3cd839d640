#include "pages/wtabpagetiming.h"

#include "core/framegatepresenter.h"

WTabPageTiming::WTabPageTiming(QWidget* pParent) : QWidget(pParent), m_notify(g_presenter, this)
{
    m_notify.Attach();
}

void WTabPageTiming::ReloadPage(int nMask, bool bDefault)
{
    (void)nMask;
    (void)bDefault;
}

QString WTabPageTiming::GetReportHtml()
{
    return QString();
}
