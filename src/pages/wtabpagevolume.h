#pragma once
// The Volume page of the property pages. Until its controls arrive it shows
// nothing, writes no report section and takes no keyboard focus.

#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"

#include "widgets/wpagebase.h"

#include <QString>
#include <QWidget>

class WTabPageVolume : public QWidget, public WPageBase, public IFramegateNotify
{
    Q_OBJECT
public:
    explicit WTabPageVolume(QWidget* pParent = nullptr);

    // Reloads the controls from the current device.
    void ReloadPage(int nMask, bool bDefault);
    // The page's section of the HTML report (empty: nothing to report yet).
    QString GetReportHtml() override;

public:
    // Unmutes every volume control and sets it to the product's default level.
    void SetDefaultVolume();

private:
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};
