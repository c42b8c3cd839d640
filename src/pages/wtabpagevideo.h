#pragma once
// The Video page of the property pages. Until its controls arrive it shows
// nothing, writes no report section and takes no keyboard focus.

#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"

#include "widgets/wpagebase.h"

#include <QString>
#include <QWidget>

class WTabPageVideo : public QWidget, public WPageBase, public IFramegateNotify
{
    Q_OBJECT
public:
    explicit WTabPageVideo(QWidget* pParent = nullptr);

    // Reloads the controls from the current device.
    void ReloadPage(int nMask, bool bDefault);
    // The page's section of the HTML report (empty: nothing to report yet).
    QString GetReportHtml() override;

private:
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};
