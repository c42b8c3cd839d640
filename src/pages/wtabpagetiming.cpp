#include "pages/wtabpagetiming.h"

#include "core/framegatepresenter.h"

WTabPageTiming::WTabPageTiming(QWidget* pParent) : QWidget(pParent)
{
    g_presenter.AddNotify(this);
}

WTabPageTiming::~WTabPageTiming()
{
    // A page that goes away must not stay in the listener registry.
    g_presenter.RemoveNotify(this);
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
