#pragma once
// The HDMI page of the property pages. Until its controls arrive it shows
// nothing, writes no report section and takes no keyboard focus.

#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"

#include "widgets/wpagebase.h"

#include <QString>
#include <QWidget>

class WTabPageHdmi : public QWidget, public WPageBase, public IFramegateNotify
{
    Q_OBJECT
public:
    explicit WTabPageHdmi(QWidget* pParent = nullptr);

    // Reloads the controls from the current device.
    void ReloadPage(int nMask, bool bDefault);
    // The page's section of the HTML report (empty: nothing to report yet).
    QString GetReportHtml() override;
    // The container keeps the page off the listeners for a device without an HDMI page.
    void SetListening(bool bListen);

signals:
    void videoSignalChanged(bool bHDMI);
    // The page disabled its controls while one of them had the keyboard focus.
    void signal_resetFocus();

private:
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};
