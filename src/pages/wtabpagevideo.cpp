#include "pages/wtabpagevideo.h"

#include "core/framegatepresenter.h"

WTabPageVideo::WTabPageVideo(QWidget* pParent) : QWidget(pParent), m_notify(g_presenter, this)
{
    m_notify.Attach();
}

void WTabPageVideo::ReloadPage(int nMask, bool bDefault)
{
    (void)nMask;
    (void)bDefault;
}

QString WTabPageVideo::GetReportHtml()
{
    return QString();
}
