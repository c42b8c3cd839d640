/*
 * Shows three rows that override how the device reads its input signal, and writes the user's
 * changes to the device. A click or a changed value goes to m_writer as two callables: the first
 * gets the device and writes, the second gets the outcome and brings the widgets in line. What the
 * first one learns reaches the second through a shared_ptr. Reload fills the widgets from the
 * device's reports, and a write that was not taken leads back to it through ReadAgain. ReportRows
 * builds the same rows as HTML from readings handed to it and touches no widget.
 */
#include "pages/wvideoinputpanel.h"

#include "core/ccurrentdevice.h"
#include "core/changelevel.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "editors/writeoutcome.h"
#include "pages/guithreadhop.h"
#include "pages/reporthtml.h"
#include "pages/videopanelcontrols.h"
#include "pages/videoreadings.h"
#include "pages/videosettingnames.h"
#include "protocol/kt_report_identity.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_signal_status.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrapperspinbox.h"
#include "widgets/wcheckbox.h"
#include "widgets/wcombobox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <memory>

namespace
{
// What an automatic input aspect ratio shows: the signal's while it is locked, else 16:9.
KtAspectRatio ShownInputAspect(const VideoSignalStatus& signal)
{
    return signal.IsLocked() ? signal.aspect : KtAspectRatio{16, 9};
}
} // namespace

// The grid is created in the delegating call because the base class constructor and Build both
// need the same pointer.
WVideoInputPanel::WVideoInputPanel(QWidget* pParent) : WVideoInputPanel(new QGridLayout, pParent) {}

WVideoInputPanel::WVideoInputPanel(QGridLayout* pGrid, QWidget* pParent)
    : QColorPieceWidget(QCoreApplication::translate("WTabPageVideo", "INPUT"), pGrid, pParent),
      m_writer(g_presenter)
{
    Build(pGrid);
}

void WVideoInputPanel::Build(QGridLayout* pGrid)
{
    Controls& c = m_c;
    c.pInAspect = MakeVideoOverrideBox(QCoreApplication::translate("WTabPageVideo", "Aspect ratio : "), this);
    // The 16 here and the 9 below repeat the pair that ShownInputAspect gives without a locked
    // signal.
    c.pInAspectX = MakeVideoSpin(100, 1, 2048, 16, this);
    c.pInAspectY = MakeVideoSpin(100, 1, 2048, 9, this);
    c.pInColor = MakeVideoOverrideBox(QCoreApplication::translate("WTabPageVideo", "Color format : "), this);
    c.pInColorList = MakeVideoList(VideoSettingNames::ColorFormatItems(), this);
    c.pInQuant = MakeVideoOverrideBox(QCoreApplication::translate("WTabPageVideo", "Quantization : "), this);
    c.pInQuantList = MakeVideoList(VideoSettingNames::QuantizationItems(), this);
    pGrid->addWidget(c.pInAspect, 0, 0);
    pGrid->addLayout(
        MakeVideoRow({c.pInAspectX, MakeVideoSeparator(QStringLiteral(":"), 20, this), c.pInAspectY}), 0, 1);
    pGrid->addWidget(c.pInColor, 1, 0);
    pGrid->addLayout(MakeVideoRow({c.pInColorList}), 1, 1);
    pGrid->addWidget(c.pInQuant, 2, 0);
    pGrid->addLayout(MakeVideoRow({c.pInQuantList}), 2, 1);
    SetVideoGridSpacing(pGrid);

    // Connected only after the widgets have their first items and values, so filling them above
    // reaches no slot that writes to the device.
    connect(c.pInAspect, &QWrapperCheckBox::clicked, this, &WVideoInputPanel::OnAspectClicked);
    connect(c.pInColor, &QWrapperCheckBox::clicked, this, [this] { OnListOverrideClicked(true); });
    connect(c.pInQuant, &QWrapperCheckBox::clicked, this, [this] { OnListOverrideClicked(false); });
    // The lambda below takes bX by value, since the loop variable is gone by the time a signal
    // arrives.
    for (const bool bX : {true, false})
    {
        QWrapperSpinBox* pSpin = bX ? c.pInAspectX : c.pInAspectY;
        // QOverload picks the int signal; in Qt 5 valueChanged and currentIndexChanged also have a
        // QString overload, which makes the bare name ambiguous.
        connect(pSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
                [this, bX](int nValue) { OnAspectSpinChanged(bX, nValue); });
        connect(pSpin, &QWrapperSpinBox::sigSpinMousePress, this, &WVideoInputPanel::sigSpinMousePress);
        connect(pSpin, &QWrapperSpinBox::sigSpinMouseRelease, this, &WVideoInputPanel::sigSpinMouseRelease);
    }
    connect(c.pInColorList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WVideoInputPanel::OnColourListChanged);
    connect(c.pInQuantList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WVideoInputPanel::OnQuantListChanged);
}

QList<QWidget*> WVideoInputPanel::FocusOrder() const
{
    // An override box is a wrapper, so its inner check box goes into the list; the spin boxes and
    // lists go in themselves.
    return {m_c.pInAspect->GetCheckBox(),
            m_c.pInAspectX,
            m_c.pInAspectY,
            m_c.pInColor->GetCheckBox(),
            m_c.pInColorList,
            m_c.pInQuant->GetCheckBox(),
            m_c.pInQuantList};
}

void WVideoInputPanel::Reload()
{
    // Without a current device the widgets keep what they show.
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    VideoSignalStatus signal;
    InputColorFormat colour;
    InputQuantization quant;
    InputAspectRatio aspect;
    VideoCaps caps;
    // The signal is read first because all three rows fall back on it when their override is
    // automatic.
    pDevice->ReadForDisplay(KTCAP_HID_VIDEO_SIGNAL_STATUS, signal);
    pDevice->ReadForDisplay(KTCAP_HID_INPUT_COLOR_FORMAT, colour);
    const bool bLocked = signal.IsLocked();
    // An automatic row takes its item from the signal while that is locked, else item 0. A set
    // override shows its own code whether or not there is a signal.
    if (colour.nColorFormat == KTCAP_COLOR_FORMAT_AUTO)
        ShowVideoOverride(m_c.pInColor, m_c.pInColorList, false,
                          bLocked ? VideoSettingNames::ColorFormatIndex(signal.nColorFormat) : 0);
    else
        ShowVideoOverride(m_c.pInColor, m_c.pInColorList, true,
                          VideoSettingNames::ColorFormatIndex(colour.nColorFormat));

    pDevice->ReadForDisplay(KTCAP_HID_INPUT_QUANTIZATION, quant);
    if (quant.nQuantization == KTCAP_QUANTIZATION_AUTO)
        ShowVideoOverride(m_c.pInQuant, m_c.pInQuantList, false,
                          bLocked ? VideoSettingNames::QuantizationIndex(signal.nQuantization) : 0);
    else
        ShowVideoOverride(m_c.pInQuant, m_c.pInQuantList, true,
                          VideoSettingNames::QuantizationIndex(quant.nQuantization));

    pDevice->ReadForDisplay(KTCAP_HID_INPUT_ASPECT_RATIO, aspect);
    // The override counts as on when the stored ratio is not the automatic one; a stored 4:3 is
    // shown as it is, an automatic one is replaced by the signal's ratio or 16:9.
    const bool bOn = !aspect.aspect.IsAutomatic();
    const KtAspectRatio shown = bOn ? aspect.aspect : ShownInputAspect(signal);
    m_c.pInAspect->setEnabled(true);
    ShowVideoBox(m_c.pInAspect, bOn);
    const bool bCaps = pDevice->ReadForDisplay(KTCAP_HID_VIDEO_CAPS, caps);
    ShowVideoSpin(m_c.pInAspectX, 1, VideoCapOr(bCaps, caps.u16MaxInputWidth), bOn, shown.nX);
    ShowVideoSpin(m_c.pInAspectY, 1, VideoCapOr(bCaps, caps.u16MaxInputHeight), bOn, shown.nY);
}

void WVideoInputPanel::ReadAgain()
{
    ReadForPage(this, [this] { Reload(); });
}

void WVideoInputPanel::TakeOutcome(CDeviceWriter::Outcome outcome, const char* pszWhat)
{
    // True means the widgets may no longer match the device. The check box handlers test the same
    // result themselves, because they also have to put their box back.
    if (TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, pszWhat))
        ReadAgain();
}

void WVideoInputPanel::OnAspectClicked()
{
    // The click has already changed the box, so this is the wanted state and its opposite is the
    // state to go back to.
    const bool bChecked = m_c.pInAspect->IsChecked();
    InputAspectRatio aspect;
    // Checking the box turns the pair on show into the override, for example 16 and 9. Unchecking
    // sends the report as constructed, which stands for automatic.
    if (bChecked)
        aspect.aspect = {m_c.pInAspectX->value(), m_c.pInAspectY->value()};
    // Shared by both callables, so the readings outlive this function and last until the outcome
    // has been handled.
    auto pRead = std::make_shared<VideoReadings>();
    m_writer.Write(
        "video.input aspect",
        [aspect, pRead](FramegateDevice& device)
        {
            *pRead = ReadVideoReadings(device, false);
            // The readings are taken just before this write, so the outcome step knows the signal
            // without going to the device itself.
            return device.WriteReport(KTCAP_HID_INPUT_ASPECT_RATIO, aspect);
        },
        [this, bChecked, pRead](CDeviceWriter::Outcome outcome)
        {
            if (TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, "the input aspect ratio"))
                return TakeBack(m_c.pInAspect, bChecked);
            // An outcome that is neither Done nor a reason to read again leaves the spin boxes
            // alone.
            if (outcome != CDeviceWriter::Outcome::Done)
                return;
            if (!bChecked)
            {
                // Back to automatic: the spin boxes change from the user's pair to the signal's,
                // such as 4 and 3 for a locked 4:3 signal. Their upper limits stay as Reload set
                // them.
                const KtAspectRatio shown = ShownInputAspect(pRead->signal);
                ShowVideoSpin(m_c.pInAspectX, 1, m_c.pInAspectX->maximum(), false, shown.nX);
                ShowVideoSpin(m_c.pInAspectY, 1, m_c.pInAspectY->maximum(), false, shown.nY);
            }
            // Enabled only once the device has taken the override, so the pair cannot be edited
            // while the device is still on automatic.
            m_c.pInAspectX->setEnabled(bChecked);
            m_c.pInAspectY->setEnabled(bChecked);
        });
}

void WVideoInputPanel::OnListOverrideClicked(bool bColour)
{
    QWrapperCheckBox* pBox = bColour ? m_c.pInColor : m_c.pInQuant;
    WComboBox* pList = bColour ? m_c.pInColorList : m_c.pInQuantList;
    const bool bChecked = pBox->IsChecked();
    const int32_t nAuto = bColour ? KTCAP_COLOR_FORMAT_AUTO : KTCAP_QUANTIZATION_AUTO;
    // List items count from 0 and the device's codes from 1, so the item at index 2 is written as
    // code 3. Reload goes the other way through the index functions of VideoSettingNames.
    const int32_t nCode = bChecked ? pList->currentIndex() + 1 : nAuto;
    const char* pszWhat = bColour ? "the input colour format" : "the input quantization";
    auto pRead = std::make_shared<VideoReadings>();
    m_writer.Write(
        bColour ? "video.input colour box" : "video.input quantization box",
        [bColour, nCode, pRead](FramegateDevice& device)
        {
            *pRead = ReadVideoReadings(device, false);
            // The two rows use different report types and report ids, so the shared code has to
            // part here.
            if (bColour)
            {
                InputColorFormat colour;
                colour.nColorFormat = nCode;
                return device.WriteReport(KTCAP_HID_INPUT_COLOR_FORMAT, colour);
            }
            InputQuantization quant;
            quant.nQuantization = nCode;
            return device.WriteReport(KTCAP_HID_INPUT_QUANTIZATION, quant);
        },
        [this, bColour, pBox, pList, bChecked, pszWhat, pRead](CDeviceWriter::Outcome outcome)
        {
            if (TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, pszWhat))
                return TakeBack(pBox, bChecked);
            if (outcome != CDeviceWriter::Outcome::Done)
                return;
            // Only a row that went back to automatic needs a new item; a newly checked row already
            // shows the one it wrote.
            if (!bChecked)
            {
                const VideoSignalStatus& signal = pRead->signal;
                const int nShown = bColour ? VideoSettingNames::ColorFormatIndex(signal.nColorFormat)
                                           : VideoSettingNames::QuantizationIndex(signal.nQuantization);
                // The codes of an unlocked signal are not used; the list then shows its first
                // item, as in Reload.
                ShowVideoListIndex(pList, signal.IsLocked() ? nShown : 0);
            }
            pList->setEnabled(bChecked);
        });
}

void WVideoInputPanel::TakeBack(QWrapperCheckBox* pBox, bool bChecked)
{
    // Not taken, or not known to be: the box shows what the device said last until it
    // is read again.
    ShowVideoBox(pBox, !bChecked);
    // Reload then replaces the provisional state of the box, and the row's other widgets with it.
    ReadAgain();
}

void WVideoInputPanel::OnAspectSpinChanged(bool bX, int nValue)
{
    // Whether it wrote: the device may hold the value already.
    auto pWritten = std::make_shared<bool>(false);
    // Changes one side of the stored ratio and keeps the device's other side. From 16:9, setting X
    // to 4 writes 4:9, and setting Y to 3 afterwards writes 4:3.
    m_writer.Write(
        bX ? "video.input aspect x" : "video.input aspect y",
        [bX, nValue, pWritten](FramegateDevice& device)
        {
            // bWanted: the value differs from the device's and may be written. A failed
            // read leaves it false and no write happens; the panel then shows the device
            // again.
            bool bWanted = false;
            bool bRead = false;
            *pWritten = device.UpdateReport<InputAspectRatio>(KTCAP_HID_INPUT_ASPECT_RATIO,
                                                              [&](InputAspectRatio& aspect)
                                                              {
                                                                  // Set inside the callback, which runs only after a
                                                                  // successful read; this tells an unchanged value
                                                                  // from a failed read.
                                                                  bRead = true;
                                                                  int32_t& nField = bX ? aspect.aspect.nX
                                                                                       : aspect.aspect.nY;
                                                                  // Must come before the assignment below, after which
                                                                  // the two values would always be equal.
                                                                  bWanted = nField != nValue;
                                                                  nField = nValue;
                                                                  return bWanted;
                                                              });
            // Success is either a finished write or a value the device already had. If it holds 16
            // and 16 is asked for, bRead is true and bWanted false, so this gives true. A failed
            // read or a failed write gives false.
            return *pWritten || (bRead && !bWanted);
        },
        [this, pWritten](CDeviceWriter::Outcome outcome)
        {
            // Returning before TakeOutcome keeps an unchanged value from being treated as a
            // change.
            if (outcome == CDeviceWriter::Outcome::Done && !*pWritten)
                return; // nothing to write, nothing changed
            TakeOutcome(outcome, "the input aspect ratio");
        });
}

void WVideoInputPanel::OnColourListChanged(int nIndex)
{
    // Qt sends index -1 when a list loses its selection. Indexes 0 to 3 become codes 1 to 4.
    if (nIndex < 0 || nIndex > 3)
        return;
    InputColorFormat colour;
    colour.nColorFormat = nIndex + 1;
    m_writer.Write(
        "video.input colour list",
        [colour](FramegateDevice& device)
        { return device.WriteReport(KTCAP_HID_INPUT_COLOR_FORMAT, colour); },
        [this](CDeviceWriter::Outcome outcome) { TakeOutcome(outcome, "the input colour format"); });
}

void WVideoInputPanel::OnQuantListChanged(int nIndex)
{
    // Two items only: indexes 0 and 1 become codes 1 and 2, and -1 is dropped.
    if (nIndex < 0 || nIndex > 1)
        return;
    InputQuantization quant;
    quant.nQuantization = nIndex + 1;
    m_writer.Write(
        "video.input quantization list",
        [quant](FramegateDevice& device) { return device.WriteReport(KTCAP_HID_INPUT_QUANTIZATION, quant); },
        [this](CDeviceWriter::Outcome outcome) { TakeOutcome(outcome, "the input quantization"); });
}

QString WVideoInputPanel::ReportRows(const VideoSignalStatus& signal, const InputAspectRatio& aspect,
                                     const InputColorFormat& colour, const InputQuantization& quant)
{
    const QString strSetAs = QCoreApplication::translate("WTabPageVideo", "Set as ");
    // Marks a row whose value is an override: "Set as 4 : 3" against a plain "16 : 9" for an
    // automatic one.
    auto prefix = [&strSetAs](bool bSet) { return bSet ? strSetAs : QString(); };
    QString strHtml = ReportSubTitle(QCoreApplication::translate("WTabPageVideo", "Video - INPUT"));
    const bool bInAspect = !aspect.aspect.IsAutomatic();
    // The report says what the window shows.
    const KtAspectRatio a = bInAspect ? aspect.aspect : ShownInputAspect(signal);
    strHtml += ReportRow(QCoreApplication::translate("WTabPageVideo", "Aspect ratio:"),
                         QStringLiteral("%1%2 : %3").arg(prefix(bInAspect)).arg(a.nX).arg(a.nY));
    // With an override the name comes from its own code, otherwise from the signal's; the
    // quantization row below works the same way.
    const bool bInColour = colour.nColorFormat != KTCAP_COLOR_FORMAT_AUTO;
    strHtml += ReportRow(QCoreApplication::translate("WTabPageVideo", "Color format:"),
                         prefix(bInColour) + VideoSettingNames::ColorFormatName(
                                                 bInColour ? colour.nColorFormat : signal.nColorFormat));
    const bool bInQuant = quant.nQuantization != KTCAP_QUANTIZATION_AUTO;
    strHtml += ReportRow(QCoreApplication::translate("WTabPageVideo", "Quantization:"),
                         prefix(bInQuant) + VideoSettingNames::QuantizationName(
                                                bInQuant ? quant.nQuantization : signal.nQuantization));
    return strHtml;
}
