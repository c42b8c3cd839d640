#include "pages/wtabpagevideo.h"

#include "core/framegatepresenter.h"

WTabPageVideo::WTabPageVideo(QWidget* pParent) : QWidget(pParent)
{
    g_presenter.AddNotify(this);
}

WTabPageVideo::~WTabPageVideo()
{
    // A page that goes away must not stay in the listener registry.
    g_presenter.RemoveNotify(this);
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
