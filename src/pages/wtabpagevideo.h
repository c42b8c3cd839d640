#pragma once
// The Video page: the INPUT panel (`WVideoInputPanel`) with the overrides of how the
// device reads the input signal, and the CAPTURE panel (`WVideoCapturePanel`) with the
// processing of the captured picture. The page reloads its panels on the device's
// notices and writes the page's section of the HTML report.

#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"
#include "pages/wvideocapturepanel.h"
#include "pages/wvideoinputpanel.h"
#include "widgets/wpagebase.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class WTabPageVideo : public QWidget, public WPageBase, public IFramegateNotify
{
    Q_OBJECT
public:
    explicit WTabPageVideo(QWidget* pParent = nullptr);
    ~WTabPageVideo() override;

    virtual void ReloadPage(int nMask, bool bDefault);
    QString GetReportHtml() override;
    void UpdateUI_Input();
    void UpdateUI_Capture();
    void OnConnectionFormatChanged() override;
    void OnInputSourceChanged(uint64_t ullStatusBits) override;

    // The controls of both panels, in the order of the focus ring.
    struct Controls : WVideoInputPanel::Controls, WVideoCapturePanel::Controls
    {
    };
    const Controls& GetControls() const { return m_c; }

private:
    void BuildPanels();
    void OnSpinMousePress();
    void OnSpinMouseRelease();
    void ShowInputSourceChange(quint64 ullStatusBits);

    WVideoInputPanel* m_pInput = nullptr;
    WVideoCapturePanel* m_pCapture = nullptr;
    Controls m_c{};
    bool m_bSpinPressed = false;
    bool m_bReloadPending = false;
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};
