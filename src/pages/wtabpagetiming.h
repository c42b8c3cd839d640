#pragma once
// The Timing page of the property pages. Until its controls arrive it shows
// nothing, writes no report section and takes no keyboard focus.

#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"

#include "widgets/wpagebase.h"

#include <QString>
#include <QWidget>

class WTabPageTiming : public QWidget, public WPageBase, public IFramegateNotify
{
    Q_OBJECT
public:
    explicit WTabPageTiming(QWidget* pParent = nullptr);

    // Reloads the controls from the current device.
    void ReloadPage(int nMask, bool bDefault);
    // The page's section of the HTML report (empty: nothing to report yet).
    QString GetReportHtml() override;

signals:
    void signal_resetFocus();

private:
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};
