#pragma once
// The Advanced page of the property pages. Until its controls arrive it shows
// nothing, writes no report section and takes no keyboard focus.

#include "widgets/wpagebase.h"

#include <QString>
#include <QWidget>

class WTabPageAdvanced : public QWidget, public WPageBase
{
    Q_OBJECT
public:
    explicit WTabPageAdvanced(QWidget* pParent = nullptr);
    ~WTabPageAdvanced() override;

    // Reloads the controls from the current device.
    void ReloadPage(int nMask, bool bDefault);
    // The page's section of the HTML report (empty: nothing to report yet).
    QString GetReportHtml() override;

public:
    // Adapts the product-dependent parts to the device that just became current.
    void UpdateUI_ByProduct();
};
