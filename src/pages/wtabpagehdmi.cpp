#include "pages/wtabpagehdmi.h"

#include "core/framegatepresenter.h"

WTabPageHdmi::WTabPageHdmi(QWidget* pParent) : QWidget(pParent)
{
    g_presenter.AddNotify(this);
}

WTabPageHdmi::~WTabPageHdmi()
{
    // A page that goes away must not stay in the listener registry.
    g_presenter.RemoveNotify(this);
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
