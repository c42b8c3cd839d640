#include "pages/wtabpageadvanced.h"

#include "core/framegatepresenter.h"

WTabPageAdvanced::WTabPageAdvanced(QWidget* pParent) : QWidget(pParent) {}

WTabPageAdvanced::~WTabPageAdvanced() {}

void WTabPageAdvanced::ReloadPage(int nMask, bool bDefault)
{
    (void)nMask;
    (void)bDefault;
}

QString WTabPageAdvanced::GetReportHtml()
{
    return QString();
}

void WTabPageAdvanced::UpdateUI_ByProduct()
{
    // No product-dependent controls yet.
}
