/*
 * Shows the timing of an analog input signal and sends the user's adjustments to the device.
 * Readings go through Show, which fills the controls with their signals disconnected, so that
 * displaying a value is not taken for an edit. An edit goes the other way: the slot hands a
 * fitting function to WriteAdjustment, which applies it on the device's request thread to the
 * timing read at that moment, then corrects the control or shows the device's state again. Saving
 * puts the signal's timing into the device's custom list, after a question if it matches a stored
 * one.
 */
#include "editors/qadjusttimingwidget.h"

#include "core/ccurrentdevice.h"
#include "core/changelevel.h"
#include "core/framegatedevice.h"
#include "core/log/applogger.h"
#include "core/framegatepresenter.h"
#include "editors/editormessage.h"
#include "editors/timingtext.h"
#include "editors/writeoutcome.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_identity.h"
#include "protocol/kt_report_input.h"
#include "widgets/fgpalette.h"
#include "widgets/mainwindowpointer.h"
#include "widgets/qwrapperslider.h"
#include "widgets/qwrapperspinbox.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Upper limit of both aspect spin boxes when the video capabilities could not be read.
constexpr int kAspectLimitWithoutCaps = 4096;
constexpr uint64_t kMaxPixelClockMHz = 165; // the adjusted timing stays at or below it

void StylePanelLabel(QLabel* pLabel)
{
    SetLabelStyle(pLabel, FgPalette::kTextGrey, FgPalette::kPanel, 0, FgPalette::kEdge, 0, 0);
}

// The analog status, when the read succeeded and it describes a VGA or component signal.
bool ReadAnalogStatus(FramegateDevice& device, InputSpecificStatus& status, bool* pRead = nullptr)
{
    const bool bRead = device.ReadForDisplay(KTCAP_HID_INPUT_SPECIFIC_STATUS, status);
    // False is returned both for a failed read and for a signal that is not analog; pRead lets the
    // caller tell them apart, since Show treats them differently.
    if (pRead)
        *pRead = bRead;
    return bRead && status.IsAnalogTiming();
}
} // namespace

QAdjustTimingWidget::QAdjustTimingWidget(QWidget* pParent) : QWidget(pParent)
{
    m_pTitle = new QLabel(QStringLiteral("N/A"), this);
    m_pTitle->setFixedSize(320, 24);
    StylePanelLabel(m_pTitle);
    m_pPreferredButton = new WPushButton(tr("Preferred timings >"), this);
    m_pMenu = new QMenu(this);
    // The array index is the slider index used throughout, so the order has to match the SLIDER_
    // constants and the two tables in Show. QT_TR_NOOP only marks the texts; tr() translates them
    // in the loop.
    const char* const apszNames[SLIDER_COUNT] = {QT_TR_NOOP("H active : "), QT_TR_NOOP("H total : "),
                                                 QT_TR_NOOP("H offset : "), QT_TR_NOOP("V active : "),
                                                 QT_TR_NOOP("V offset : "), QT_TR_NOOP("Clamp position : ")};
    auto* pGrid = new QGridLayout();
    pGrid->setHorizontalSpacing(20);
    pGrid->setVerticalSpacing(8);
    pGrid->setColumnStretch(1, 1);
    for (int i = 0; i < SLIDER_COUNT; ++i)
    {
        auto* pName = new QLabel(tr(apszNames[i]), this);
        pName->setFixedWidth(108);
        pName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        StylePanelLabel(pName);
        m_apSliders[size_t(i)] = new QWrapperSlider(Qt::Horizontal);
        m_apSliders[size_t(i)]->setParent(this);
        m_apSliders[size_t(i)]->setFixedHeight(28);
        m_apSliders[size_t(i)]->SetRange(0, 100);
        m_apSliders[size_t(i)]->SetValue(0);
        m_apValueLabels[size_t(i)] = new QLabel(QStringLiteral("N/A"), this);
        m_apValueLabels[size_t(i)]->setFixedSize(80, 24);
        m_apValueLabels[size_t(i)]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        StylePanelLabel(m_apValueLabels[size_t(i)]);
        pGrid->addWidget(pName, i, 0);
        pGrid->addWidget(m_apSliders[size_t(i)], i, 1);
        pGrid->addWidget(m_apValueLabels[size_t(i)], i, 2);
    }
    auto* pAspectName = new QLabel(tr("Aspect ratio : "), this);
    pAspectName->setFixedWidth(108);
    pAspectName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StylePanelLabel(pAspectName);
    m_pAspectX = new QWrapperSpinBox(this);
    m_pAspectY = new QWrapperSpinBox(this);
    for (QWrapperSpinBox* pSpin : {m_pAspectX, m_pAspectY})
    {
        pSpin->setFixedSize(80, 24);
        SetSpinBoxStyle(pSpin);
        pSpin->setRange(1, 2048);
    }
    m_pAspectX->setValue(16);
    m_pAspectY->setValue(9);
    auto* pAspectRow = new QHBoxLayout();
    pAspectRow->addWidget(m_pAspectX);
    pAspectRow->addSpacing(20);
    pAspectRow->addWidget(m_pAspectY);
    pAspectRow->addSpacing(20);
    pAspectRow->addStretch();
    pGrid->addWidget(pAspectName, SLIDER_COUNT, 0);
    pGrid->addLayout(pAspectRow, SLIDER_COUNT, 1);

    m_pResetButton = new WPushButton(tr("Reset timing"), this);
    m_pSaveButton = new WPushButton(tr("Save as custom timing"), this);
    for (WPushButton* pButton : {m_pPreferredButton, m_pResetButton, m_pSaveButton})
    {
        pButton->setObjectName(QStringLiteral("btn_pane"));
        pButton->setFixedSize(160, 24);
        // The three buttons share one slot, which tells them apart by sender().
        connect(pButton, &QPushButton::clicked, this, &QAdjustTimingWidget::OnButtonClicked);
    }
    connect(m_pMenu, &QMenu::triggered, this, &QAdjustTimingWidget::OnPreferredTimingSelected);
    // Connected only after the start values are set, so building the panel sends nothing to the
    // device.
    ConnectValueSignals(true);

    auto* pTop = new QHBoxLayout();
    pTop->setContentsMargins(10, 0, 0, 0);
    pTop->addWidget(m_pTitle, 0, Qt::AlignLeft);
    pTop->addStretch();
    pTop->addWidget(m_pPreferredButton, 0, Qt::AlignRight);
    auto* pBottom = new QHBoxLayout();
    pBottom->setSpacing(10);
    pBottom->addStretch();
    pBottom->addWidget(m_pResetButton);
    pBottom->addWidget(m_pSaveButton);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(8);
    pLayout->setContentsMargins(0, 0, 0, 16);
    pLayout->addLayout(pTop);
    pLayout->addLayout(pGrid, 1);
    pLayout->addStretch();
    pLayout->addLayout(pBottom);
    pLayout->addSpacing(4);
}

QString QAdjustTimingWidget::GetTimingTypeName(uint32_t u32Type)
{
    return QString::fromLatin1(KtTimingTypeName(u32Type));
}

// Calls come in pairs, false before the controls are filled by code and true after. Connecting
// twice without a disconnect between would run the slots twice for one change, and so write twice.
void QAdjustTimingWidget::ConnectValueSignals(bool bConnect)
{
    for (QWrapperSlider* pSlider : m_apSliders)
    {
        if (bConnect)
            connect(pSlider, &QWrapperSlider::valueChanged, this, &QAdjustTimingWidget::OnSliderValueChanged);
        else
            disconnect(pSlider, &QWrapperSlider::valueChanged, this,
                       &QAdjustTimingWidget::OnSliderValueChanged);
    }
    for (QWrapperSpinBox* pSpin : {m_pAspectX, m_pAspectY})
    {
        if (bConnect)
            connect(pSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
                    &QAdjustTimingWidget::OnSpinBoxValueChanged);
        else
            disconnect(pSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
                       &QAdjustTimingWidget::OnSpinBoxValueChanged);
    }
}

QString QAdjustTimingWidget::ValueText(int nSlider, int nValue) const
{
    if (nSlider == SLIDER_V_ACTIVE || nSlider == SLIDER_V_OFFSET)
        return tr("%1 Lines").arg(nValue);
    return tr("%1 Pixels").arg(nValue);
}

// Used when the signal read is not analog. The sliders keep their last ranges and go to the
// minimum of each; with the signals off, none of these placeholder values is written as an
// adjustment.
void QAdjustTimingWidget::ShowNotAvailable()
{
    ConnectValueSignals(false);
    m_pTitle->setText(QStringLiteral("N/A"));
    for (int i = 0; i < SLIDER_COUNT; ++i)
    {
        m_apSliders[size_t(i)]->SetValue(m_apSliders[size_t(i)]->GetMinimum());
        m_apValueLabels[size_t(i)]->setText(QStringLiteral("N/A"));
    }
    m_pAspectX->setValue(4);
    m_pAspectY->setValue(3);
    ConnectValueSignals(true);
}

// Shows the current state at once. With bDefault it also queues the selection of the first
// preferred timing, whose completion refreshes the panel a second time with the readings taken
// after it. Without a current device nothing happens.
void QAdjustTimingWidget::Reload(bool bDefault)
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    if (bDefault)
    {
        // The first preferred timing is selected on the device's request thread; the panel
        // then shows the status read after it.
        auto pShown = std::make_shared<Readings>();
        m_writer.Write(
            "adjust.preferred",
            [pShown](FramegateDevice& device)
            {
                PreferredTimings preferred;
                if (!device.ReadReport(KTCAP_HID_PREFERRED_TIMINGS, preferred) || preferred.u8Count < 1)
                    return true; // nothing to select
                TimingSelect select;
                select.record = preferred.arRecords[0];
                // The result is kept while the status is read back, so the panel follows the
                // device after a refused selection too.
                const bool bSelected =
                    device.WriteReport(KTCAP_HID_TIMING_SELECT, select); // a refusal is logged
                ReadForShow(device, *pShown);
                return bSelected;
            },
            [this, pShown](CDeviceWriter::Outcome outcome)
            {
                if (outcome != CDeviceWriter::Outcome::Dropped)
                    Show(*pShown);
            });
    }
    Readings shown;
    // The capabilities only set the aspect limits of an analog signal, so they are read only once
    // the status has proved analog.
    if (ReadAnalogStatus(*pDevice, shown.status, &shown.bStatusRead))
        shown.bCaps = pDevice->ReadReport(KTCAP_HID_VIDEO_CAPS, shown.caps);
    Show(shown);
}

// The request-thread counterpart of the reads at the end of Reload. It only fills the structure;
// the widgets are touched later, when the completion callback passes it to Show.
void QAdjustTimingWidget::ReadForShow(FramegateDevice& device, Readings& shown)
{
    shown.bStatusRead = device.ReadReport(KTCAP_HID_INPUT_SPECIFIC_STATUS, shown.status);
    if (shown.bStatusRead && shown.status.IsAnalogTiming())
        shown.bCaps = device.ReadReport(KTCAP_HID_VIDEO_CAPS, shown.caps);
}

// The one place where device readings reach the controls. There are three cases: a failed read
// changes nothing, a signal that is not analog shows N/A, and an analog one sets title, ranges and
// values.
void QAdjustTimingWidget::Show(const Readings& shown)
{
    // A failed read says nothing about the signal: the panel stays as it was.
    if (!shown.bStatusRead)
        return;
    if (!shown.status.IsAnalogTiming())
    {
        ShowNotAvailable();
        return;
    }
    const InputSpecificAnalog& a = shown.status.analog;
    const QString strType =
        a.u32TimingType == KTCAP_TIMING_TYPE_CUSTOM ? tr("Custom") : GetTimingTypeName(a.u32TimingType);
    m_pTitle->setText(strType + QStringLiteral(", ") +
                      TimingModeText(a.u16HActive, a.u16VActive, a.u8Interlaced != 0, a.u32FrameDuration));

    const bool bCaps = shown.bCaps;
    const VideoCaps& caps = shown.caps;
    // From here to the reconnect the values come from the device. With the slots connected, each
    // SetValue that changes a control would start a write of its own.
    ConnectValueSignals(false);
    // Minimum and maximum by slider index. The vertical limits follow the signal: a total of 1125
    // lines gives 1 to 1125 for the active lines and 0 to 1124 for the offset.
    const int anRanges[SLIDER_COUNT][2] = {{512, 2048},      {512, 4095},          {0, 2048},
                                           {1, a.u16VTotal}, {0, a.u16VTotal - 1}, {0, 255}};
    const int anValues[SLIDER_COUNT] = {a.u16HActive, a.u16HTotal,  a.u16HOffset,
                                        a.u16VActive, a.u16VOffset, a.u8ClampPosition};
    for (int i = 0; i < SLIDER_COUNT; ++i)
    {
        QWrapperSlider* pSlider = m_apSliders[size_t(i)];
        // The maximum is kept from falling below the minimum. With a total of 0 lines the table
        // holds 1 to 0 and 0 to -1, which become 1 to 1 and 0 to 0.
        pSlider->SetRange(anRanges[i][0], std::max(anRanges[i][0], anRanges[i][1]));
        pSlider->SetPageStep(1);
        pSlider->SetValue(anValues[i]);
        m_apValueLabels[size_t(i)]->setText(ValueText(i, anValues[i]));
    }
    // The ranges come before the values because a spin box clamps a value to the range it has at
    // that time. A reported maximum of 0 is raised to 1 so that the range stays valid.
    m_pAspectX->setRange(1, bCaps ? std::max<int>(1, caps.u16MaxInputWidth) : kAspectLimitWithoutCaps);
    m_pAspectY->setRange(1, bCaps ? std::max<int>(1, caps.u16MaxInputHeight) : kAspectLimitWithoutCaps);
    m_pAspectX->setValue(a.u16AspectX);
    m_pAspectY->setValue(a.u16AspectY);
    ConnectValueSignals(true);
}

// Builds the record to send from the timing just read, with one field replaced by the slider's
// value. nNew returns the value after fitting, which the slider is then moved to. False means that
// there is nothing to write.
bool QAdjustTimingWidget::FitAdjustment(const InputSpecificAnalog& a, int nSlider, int nValue,
                                        TimingAdjust& adjust, int& nNew)
{
    adjust.record = CustomTimingRecord::FromStatus(a);
    CustomTimingRecord& r = adjust.record;
    // A part of the window may not reach past the total: the value moves back to fit.
    auto fitted = [](int nPart, int nOther, int nTotal)
    { return nTotal < nPart + nOther ? nTotal - nOther : nPart; };
    nNew = nValue;
    uint16_t* pField = nullptr;
    int nRead = 0;
    switch (nSlider)
    {
    case SLIDER_H_ACTIVE:
        pField = &r.u16HActive;
        nRead = a.u16HActive;
        // For example, with a total of 2200 and an offset of 192, a request for 2048 active pixels
        // would need 2240, so it becomes 2200 - 192 = 2008.
        nNew = fitted(nValue, a.u16HOffset, a.u16HTotal);
        break;
    case SLIDER_H_TOTAL:
        pField = &r.u16HTotal;
        nRead = a.u16HTotal;
        // The total may not be set below the active part plus the offset: with 1920 active and an
        // offset of 192, a request for 2000 becomes 2112.
        if (nValue < a.u16HActive + a.u16HOffset)
            nNew = a.u16HActive + a.u16HOffset;
        else if (a.u32FrameDuration != 0 && a.u16VTotal != 0)
        {
            // Without a frame duration or a line count the clock cannot be told, and
            // the limit is left out rather than computed from a zero.
            const uint64_t nLimit =
                uint64_t(a.u32FrameDuration) * kMaxPixelClockMHz / (10 * uint64_t(a.u16VTotal));
            // The limit is the longest line that keeps the clock at 165 MHz with the frame
            // duration in units of 100 ns. A duration of 166667 and 1125 lines give 166667 * 165 /
            // 11250 = 2444 pixels, rounded down. The product is taken in 64 bits because it can
            // exceed 32.
            if (uint64_t(nValue) > nLimit)
                nNew = int(nLimit);
        }
        break;
    case SLIDER_H_OFFSET:
        pField = &r.u16HOffset;
        nRead = a.u16HOffset;
        nNew = fitted(nValue, a.u16HActive, a.u16HTotal);
        break;
    case SLIDER_V_ACTIVE:
        pField = &r.u16VActive;
        nRead = a.u16VActive;
        nNew = fitted(nValue, a.u16VOffset, a.u16VTotal);
        break;
    case SLIDER_V_OFFSET:
        pField = &r.u16VOffset;
        nRead = a.u16VOffset;
        nNew = fitted(nValue, a.u16VActive, a.u16VTotal);
        break;
    default:
        // pField stays null here, which skips the comparison with the device's value below. The
        // slider's range of 0 to 255 fits the byte.
        r.u8ClampPosition = uint8_t(nValue); // always written
        break;
    }
    if (pField)
    {
        // The requested value is compared, not the fitted one. Setting nNew back to the request
        // tells the caller that the slider already stands where it belongs.
        if (nValue == nRead)
        {
            nNew = nValue;
            return false; // back where the device is: nothing to write
        }
        *pField = uint16_t(std::max(0, nNew));
    }
    // A fitted value is negative when the other part alone exceeds the total, as with a total of
    // 100 and an offset of 192. The field and nNew are both raised to 0, so the slider shows what
    // was written.
    nNew = std::max(0, nNew);
    return true;
}

// Common path of all slider and spin box edits. The fit function runs on the request thread with
// the fresh status and therefore must not touch widgets; the written function runs in the
// completion callback, where it may. It is also called when fit found nothing to write, but not
// after a failure, where the panel is reloaded instead.
void QAdjustTimingWidget::WriteAdjustment(
    const std::string& strField, std::function<bool(const InputSpecificAnalog&, TimingAdjust&, int&)> fit,
    std::function<void(int nWritten)> written)
{
    // Shared by the two callbacks, which run one after the other: the first fills it, the second
    // reads it. nWritten counts only while bShowAgain is false.
    struct Result
    {
        bool bShowAgain = false;
        int nWritten = 0;
        Readings shown;
    };
    auto pResult = std::make_shared<Result>();
    m_writer.Write(
        strField,
        [pResult, fit](FramegateDevice& device)
        {
            // The adjustment is made on the signal's timing as read now: without it, no
            // write, and the panel shows the device again.
            InputSpecificStatus status;
            const bool bRead = device.ReadReport(KTCAP_HID_INPUT_SPECIFIC_STATUS, status);
            if (!bRead || !status.IsAnalogTiming())
            {
                // Only a failed read is noted as a skipped write and returned as a failure. A
                // signal that is no longer analog returns true, yet still has the panel shown
                // again.
                if (!bRead)
                    device.NoteWriteSkipped(KTCAP_HID_INPUT_SPECIFIC_STATUS);
                pResult->bShowAgain = true;
                ReadForShow(device, pResult->shown);
                return bRead;
            }
            TimingAdjust adjust;
            // The device already has this value, which is a success without a write; nWritten has
            // been set by fit all the same.
            if (!fit(status.analog, adjust, pResult->nWritten))
                return true;
            if (device.WriteReport(KTCAP_HID_TIMING_ADJUST, adjust))
                return true;
            // The controls still show the refused value, so the device is read again to put them
            // back to what it really uses.
            pResult->bShowAgain = true;
            ReadForShow(device, pResult->shown);
            return false;
        },
        [this, pResult, written](CDeviceWriter::Outcome outcome)
        {
            // The adjustment is no setting to save: nothing is marked, whatever the outcome.
            if (outcome == CDeviceWriter::Outcome::Dropped)
                return;
            if (pResult->bShowAgain)
            {
                APP_LOG(LogLevel_Error, "QAdjustTimingWidget", "the timing adjustment was not taken");
                Show(pResult->shown);
                return;
            }
            written(pResult->nWritten);
        });
}

void QAdjustTimingWidget::OnSliderValueChanged(int nValue)
{
    // The slot serves all the sliders, so the index is found from sender(); it then selects the
    // label, the unit and the field to adjust. A call from anything else is ignored.
    int nSlider = -1;
    for (int i = 0; i < SLIDER_COUNT; ++i)
        if (sender() == m_apSliders[size_t(i)])
            nSlider = i;
    if (nSlider < 0)
        return;
    // The label follows the slider at once with the requested value. If fitting changes that
    // value, the callback below corrects the label as well.
    m_apValueLabels[size_t(nSlider)]->setText(ValueText(nSlider, nValue));
    WriteAdjustment(
        "adjust.slider" + std::to_string(nSlider),
        [nSlider, nValue](const InputSpecificAnalog& a, TimingAdjust& adjust, int& nNew)
        { return FitAdjustment(a, nSlider, nValue, adjust, nNew); },
        [this, nSlider, nValue](int nNew)
        {
            QWrapperSlider* pSlider = m_apSliders[size_t(nSlider)];
            // The slider goes to the value that was written, without a second
            // write, unless the user moved it on since.
            if (nNew == nValue || pSlider->GetValue() != nValue)
                return;
            // Blocking the slider's signals prevents the second write, but also keeps
            // OnSliderValueChanged from updating the label, so that is done by hand below.
            const QSignalBlocker block(pSlider);
            pSlider->SetValue(nNew);
            m_apValueLabels[size_t(nSlider)]->setText(ValueText(nSlider, nNew));
        });
}

// Aspect values are not fitted against the timing as the slider values are. What is written is
// what the spin box already shows, which is why the written callback is empty.
void QAdjustTimingWidget::OnSpinBoxValueChanged(int nValue)
{
    const bool bX = sender() == m_pAspectX;
    if (!bX && sender() != m_pAspectY)
        return;
    WriteAdjustment(
        bX ? "adjust.aspectX" : "adjust.aspectY",
        [bX, nValue](const InputSpecificAnalog& a, TimingAdjust& adjust, int& nNew)
        {
            nNew = nValue;
            adjust.record = CustomTimingRecord::FromStatus(a);
            // Compared with the aspect just read from the device; when equal, nothing is sent.
            if (nValue == (bX ? a.u16AspectX : a.u16AspectY))
                return false;
            (bX ? adjust.record.u16AspectX : adjust.record.u16AspectY) = uint16_t(nValue);
            return true;
        },
        [](int) {});
}

// Rebuilds the menu from the device's current list, leaving out timings larger than its maximum
// input size. False means there was no device, and the caller then opens no menu.
bool QAdjustTimingWidget::FillPreferredMenu()
{
    VideoCaps caps;
    PreferredTimings preferred;
    VideoSignalStatus signal;
    {
        // The block ends the hold on the device before the menu is built; the copies read here are
        // all the rest of the function needs.
        CCurrentDevice pDevice;
        if (!pDevice)
            return false;
        pDevice->ReadForDisplay(KTCAP_HID_VIDEO_CAPS, caps); // unread: no timing fits
        pDevice->ReadForDisplay(KTCAP_HID_PREFERRED_TIMINGS, preferred);
        pDevice->ReadForDisplay(KTCAP_HID_VIDEO_SIGNAL_STATUS, signal);
    }
    m_pMenu->clear();
    SetMenuStyle(m_pMenu);
    for (size_t i = 0; i < preferred.u8Count; ++i)
    {
        const PreferredTimingRecord& r = preferred.arRecords[i];
        const bool bInterlaced = r.u8Interlaced != 0;
        // The record holds the lines of one field for an interlaced timing, so they are doubled
        // for the limit check and the text: 540 becomes 1080.
        const int nHeight = r.u16ActiveHeight * (bInterlaced ? 2 : 1);
        if (r.u16ActiveWidth > caps.u16MaxInputWidth || nHeight > caps.u16MaxInputHeight)
            continue;
        QAction* pAction = m_pMenu->addAction(
            GetTimingTypeName(r.u32TimingType) + QStringLiteral(", ") +
            TimingModeText(r.u16ActiveWidth, nHeight, bInterlaced, signal.u32FrameDuration));
        // The position in the device's list is stored, not the one in the menu, because skipped
        // timings make them differ. If record 0 is too large, the first menu entry carries 1.
        pAction->setData(int(i));
    }
    return true;
}

void QAdjustTimingWidget::OnButtonClicked()
{
    QObject* pSender = sender();
    if (pSender == m_pPreferredButton)
    {
        // The menu runs with the device lock released: choosing an entry takes it again.
        if (!FillPreferredMenu())
            return;
        // With the button fixed at 160 x 24 this is the point (0, 25), so the menu opens just
        // under the button's left edge. A chosen entry arrives in OnPreferredTimingSelected
        // through the menu's triggered signal.
        m_pMenu->exec(m_pPreferredButton->mapToGlobal(
            QPoint(m_pPreferredButton->width() - 160, m_pPreferredButton->height() + 1)));
    }
    else if (pSender == m_pResetButton)
    {
        // A refusal is logged by the write; the adjustment is no setting to save.
        m_writer.Write(
            std::string(),
            [](FramegateDevice& device)
            { return device.WriteReport(KTCAP_HID_TIMING_ADJUST, TimingAdjust()); },
            nullptr);
    }
    else if (pSender == m_pSaveButton)
    {
        // The timing stored is the signal's as read now.
        auto pStatus = std::make_shared<InputSpecificStatus>();
        m_writer.Write(
            std::string(),
            [pStatus](FramegateDevice& device) {
                // A signal that is not analog gives false as a failed read does, because its
                // status holds no analog timing to build a custom record from.
                return device.ReadReport(KTCAP_HID_INPUT_SPECIFIC_STATUS, *pStatus) &&
                       pStatus->IsAnalogTiming();
            },
            [this, pStatus](CDeviceWriter::Outcome outcome)
            {
                if (outcome == CDeviceWriter::Outcome::Done)
                    SaveAsCustomTiming(CustomTimingRecord::FromStatus(pStatus->analog));
            });
    }
}

void QAdjustTimingWidget::OnPreferredTimingSelected(QAction* pAction)
{
    if (!pAction)
        return;
    const int nIndex = pAction->data().toInt();
    m_writer.Write(
        "adjust.preferred",
        [nIndex](FramegateDevice& device)
        {
            // The entry is taken from the list as the device holds it now.
            PreferredTimings preferred;
            // The list may have changed since the menu was filled, so the index is checked against
            // the count read now; a shorter list ends the selection without a write.
            if (!device.ReadReport(KTCAP_HID_PREFERRED_TIMINGS, preferred) || nIndex < 0 ||
                nIndex >= preferred.u8Count)
                return false;
            TimingSelect select;
            select.record = preferred.arRecords[size_t(nIndex)];
            return device.WriteReport(KTCAP_HID_TIMING_SELECT, select); // a refusal is logged
        },
        nullptr);
}

namespace
{
// The stored timing the record would overwrite: same sync type and scan, sync width,
// total lines and frame duration within their tolerances; -1 when none.
int MatchingTiming(const CustomTimings& list, const CustomTimingRecord& record)
{
    // The first match wins. Duration 166667 matches 166567 to 166767, and 1125 lines match 1124 to
    // 1126. The durations are widened to 64 signed bits before subtracting, as an unsigned
    // difference would wrap. The active size is not compared, so timings that differ only in it
    // count as the same.
    for (size_t i = 0; i < list.u8Count; ++i)
    {
        const CustomTimingRecord& s = list.arRecords[i];
        if (s.u8SyncType == record.u8SyncType && s.u8Interlaced == record.u8Interlaced &&
            std::abs(int(s.u16VSyncWidth) - int(record.u16VSyncWidth)) <= 1 &&
            std::abs(int(s.u16VTotal) - int(record.u16VTotal)) <= 1 &&
            std::llabs(int64_t(s.u32FrameDuration) - int64_t(record.u32FrameDuration)) <= 100)
            return int(i);
    }
    return -1;
}
} // namespace

// First half of saving: it reads the stored list, asks only if a stored timing matches, and passes
// the record on to StoreCustomTiming. Answering no ends the save with nothing written.
void QAdjustTimingWidget::SaveAsCustomTiming(const CustomTimingRecord& record)
{
    // Only a list read whole is changed: a failed read must not wipe the stored timings.
    auto pList = std::make_shared<CustomTimings>();
    m_writer.Write(
        std::string(),
        [pList](FramegateDevice& device) { return device.ReadReport(KTCAP_HID_CUSTOM_TIMINGS, *pList); },
        [this, pList, record](CDeviceWriter::Outcome outcome)
        {
            if (outcome != CDeviceWriter::Outcome::Done)
                return;
            // The question runs with nothing on its way to the device held for it.
            if (MatchingTiming(*pList, record) >= 0 &&
                !AskEditorQuestion(g_pMainWindow ? g_pMainWindow : this,
                                   tr("Already defined custom timing for current input signal, overwrite?")))
                return;
            StoreCustomTiming(record);
        });
}

// Second half of saving: one read, change and write of the whole list through UpdateReport, with
// the change made on the list as it is then.
void QAdjustTimingWidget::StoreCustomTiming(const CustomTimingRecord& record)
{
    m_writer.Write(
        std::string(),
        [record](FramegateDevice& device)
        {
            // The list is read again: it may have changed while the question was open.
            return device.UpdateReport<CustomTimings>(KTCAP_HID_CUSTOM_TIMINGS,
                                                      [&record](CustomTimings& now)
                                                      {
                                                          // The match is searched anew because the index found
                                                          // before the question may no longer be right. A
                                                          // match is replaced in place, otherwise the record
                                                          // is appended, and in a full list it takes the place
                                                          // of the first record.
                                                          const int nMatch = MatchingTiming(now, record);
                                                          if (nMatch >= 0)
                                                              now.arRecords[size_t(nMatch)] = record;
                                                          else if (now.u8Count < CustomTimings::MAX_RECORDS)
                                                              now.arRecords[now.u8Count++] = record;
                                                          else
                                                              now.arRecords[0] = record;
                                                      });
        },
        [this](CDeviceWriter::Outcome outcome)
        {
            (void)TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, "the custom timing");
            // Emitted after a failed write too, so a receiver should read the list again rather
            // than take the signal as proof that the timing was stored.
            if (outcome != CDeviceWriter::Outcome::Dropped)
                emit customTimingStored();
        });
}
