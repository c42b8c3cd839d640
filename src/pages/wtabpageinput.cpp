#include "pages/wtabpageinput.h"

#include "core/framegatepresenter.h"

WTabPageInput::WTabPageInput(QWidget* pParent) : QWidget(pParent)
{
    g_presenter.AddNotify(this);
}

WTabPageInput::~WTabPageInput()
{
    // A page that goes away must not stay in the listener registry.
    g_presenter.RemoveNotify(this);
}

void WTabPageInput::ReloadPage(int nMask, bool bDefault)
{
    (void)nMask;
    (void)bDefault;
}

QString WTabPageInput::GetReportHtml()
{
    return QString();
}
