/*
 * Stacks the input and capture panels on one page and keeps both in step with the device. Notices
 * arrive through the presenter's registration and hop to the GUI thread before a widget is
 * touched. An input source notice that comes while a spin box is held only marks a reload as
 * pending, and the release carries it out, so the value under the user's hand is not replaced. The
 * report reads the device afresh instead of copying what the panels show.
 */
#include "pages/wtabpagevideo.h"

#include "core/ccurrentdevice.h"
#include "core/cktautolock.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "pages/guithreadhop.h"
#include "pages/pagefocus.h"
#include "pages/reporthtml.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_signal_status.h"

#include <QVBoxLayout>

WTabPageVideo::WTabPageVideo(QWidget* pParent) : QWidget(pParent), m_notify(g_presenter, this)
{
    BuildPanels();
    // Attached only after the panels exist, because a notice leads to calls through m_pInput and
    // m_pCapture.
    m_notify.Attach();
    m_bSpinPressed = false;
    m_bReloadPending = false;
    UpdateUI_Input();
    UpdateUI_Capture();
}

WTabPageVideo::~WTabPageVideo()
{
    // Notices must end before the focus items and panels are taken down.
    m_notify.Detach();
    ClearFocusItems();
}

void WTabPageVideo::BuildPanels()
{
    m_pInput = new WVideoInputPanel(this);
    m_pCapture = new WVideoCapturePanel(this);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pInput);
    pLayout->addSpacing(16);
    pLayout->addWidget(m_pCapture);
    pLayout->addStretch();
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(16, 16, 16, 16);

    // A notice during a press of any spin box waits for its release.
    connect(m_pInput, &WVideoInputPanel::sigSpinMousePress, this, &WTabPageVideo::OnSpinMousePress);
    connect(m_pInput, &WVideoInputPanel::sigSpinMouseRelease, this, &WTabPageVideo::OnSpinMouseRelease);
    connect(m_pCapture, &WVideoCapturePanel::sigSpinMousePress, this, &WTabPageVideo::OnSpinMousePress);
    connect(m_pCapture, &WVideoCapturePanel::sigSpinMouseRelease, this, &WTabPageVideo::OnSpinMouseRelease);

    for (QWidget* pControl : m_pInput->FocusOrder() + m_pCapture->FocusOrder())
        AddPageFocus(this, pControl);
    // One brace per base of Controls, in the order the bases are declared.
    m_c = {{m_pInput->GetControls()}, {m_pCapture->GetControls()}};
}

void WTabPageVideo::ReloadPage(int nMask, bool bDefault)
{
    (void)nMask;
    (void)bDefault;
    UpdateUI_Input();
    UpdateUI_Capture();
}

void WTabPageVideo::UpdateUI_Input()
{
    m_pInput->Reload();
}

void WTabPageVideo::UpdateUI_Capture()
{
    m_pCapture->Reload();
}

void WTabPageVideo::OnSpinMousePress()
{
    m_bSpinPressed = true;
    // Forgets a mark left by an earlier notice, so the release reloads only for one that came
    // during the press.
    m_bReloadPending = false;
}

void WTabPageVideo::OnSpinMouseRelease()
{
    if (m_bReloadPending)
    {
        UpdateUI_Input();
        UpdateUI_Capture();
    }
    m_bSpinPressed = false;
    m_bReloadPending = false;
}

void WTabPageVideo::OnConnectionFormatChanged()
{
    // Only the connection display changes, so this does not wait for a held spin box; the 0 fills
    // the place of status bits, which this notice does not carry.
    PostToGuiThread(this, 0, [this](quint64) { m_pCapture->ShowConnection(); });
}

void WTabPageVideo::OnInputSourceChanged(uint64_t ullStatusBits)
{
    PostToGuiThread(this, ullStatusBits, [this](quint64 ullBits) { ShowInputSourceChange(ullBits); });
}

void WTabPageVideo::ShowInputSourceChange(quint64 ullStatusBits)
{
    // Set before the bits are tested: during a press, a notice with other bits also leads to a
    // reload on release.
    m_bReloadPending = true;
    if (!m_bSpinPressed &&
        (ullStatusBits & (KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE | KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE)))
    {
        UpdateUI_Input();
        UpdateUI_Capture();
    }
}

QString WTabPageVideo::GetReportHtml()
{
    // Held until the section is complete, since the device is used through a plain pointer.
    CKTAutoLock lock(g_presenter.GetLock());
    FramegateDevice* pReportDevice = ReportDevice();
    if (!pReportDevice)
        return QString();
    FramegateDevice& device = *pReportDevice;
    VideoSignalStatus signal;
    InputAspectRatio aspect;
    InputColorFormat colour;
    InputQuantization quant;
    ConnectionFormat connection;
    VideoProcessSettings p;
    device.ReadForDisplay(KTCAP_HID_VIDEO_SIGNAL_STATUS, signal);
    device.ReadForDisplay(KTCAP_HID_INPUT_ASPECT_RATIO, aspect);
    device.ReadForDisplay(KTCAP_HID_INPUT_COLOR_FORMAT, colour);
    device.ReadForDisplay(KTCAP_HID_INPUT_QUANTIZATION, quant);
    device.ReadForDisplay(KTCAP_HID_CONNECTION_FORMAT, connection);
    device.ReadForDisplay(KTCAP_HID_VIDEO_PROCESS_SETTINGS, p);
    QString strHtml = ReportSectionBegin(tr("Video"));
    strHtml += WVideoInputPanel::ReportRows(signal, aspect, colour, quant);
    strHtml += WVideoCapturePanel::ReportRows(signal, connection, p);
    strHtml += ReportSectionEnd();
    return strHtml;
}
