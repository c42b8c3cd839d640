#include "pages/wtabpagevolume.h"

#include "core/framegatepresenter.h"

WTabPageVolume::WTabPageVolume(QWidget* pParent) : QWidget(pParent), m_notify(g_presenter, this)
{
    m_notify.Attach();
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
