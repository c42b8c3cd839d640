#include "pages/wtabpagevolume.h"

#include "core/framegatepresenter.h"

WTabPageVolume::WTabPageVolume(QWidget* pParent) : QWidget(pParent)
{
    g_presenter.AddNotify(this);
}

WTabPageVolume::~WTabPageVolume()
{
    // A page that goes away must not stay in the listener registry.
    g_presenter.RemoveNotify(this);
}

void WTabPageVolume::ReloadPage(int nMask, bool bDefault)
{
    (void)nMask;
    (void)bDefault;
}

QString WTabPageVolume::GetReportHtml()
{
    return QString();
}

void WTabPageVolume::SetDefaultVolume()
{
    // No volume controls yet: nothing to reset.
}
