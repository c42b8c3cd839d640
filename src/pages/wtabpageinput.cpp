#include "pages/wtabpageinput.h"

#include "core/framegatepresenter.h"

WTabPageInput::WTabPageInput(QWidget* pParent) : QWidget(pParent), m_notify(g_presenter, this)
{
    m_notify.Attach();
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
