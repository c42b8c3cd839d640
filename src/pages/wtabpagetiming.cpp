/*
 * Runs the page for an analog input's sampling phase and alignment, with three timing editors on
 * sub-tabs below. Values travel from the device to the controls through InitPage and the editors'
 * Reload, while a user's change travels back as a write step given to m_writer, whose outcome
 * handler may have the page read again. Device notices hop to the GUI thread and refresh the same
 * controls, but a full reload waits while an aspect ratio spin box is held down. On a digital
 * input the controls are disabled and the phase is not written from the spin box. The HTML report
 * reads the device afresh, under the presenter's lock.
 */
#include "pages/wtabpagetiming.h"

#include "core/ccurrentdevice.h"
#include "core/cktautolock.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "editors/qadjusttimingwidget.h"
#include "editors/qcustomresolutionswidget.h"
#include "editors/qcustomtimingwidget.h"
#include "editors/timingtext.h"
#include "editors/writeoutcome.h"
#include "pages/guithreadhop.h"
#include "pages/pagefocus.h"
#include "pages/reporthtml.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_timing.h"
#include "widgets/fgpalette.h"
#include "widgets/focusitem.h"
#include "widgets/qcolorpiecewidget.h"
#include "widgets/qcustomslider.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrapperslider.h"
#include "widgets/qwrapperspinbox.h"
#include "widgets/qwrapperstack.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wcheckbox.h"
#include "widgets/wpushbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace
{
// Used by the report only: a line break goes before entries 5, 10, 15 and so on, counted from 0.
constexpr int kResolutionsPerLine = 5;

// What the page reads for its controls and its report; a failed read leaves the zeroed
// report: no analog input, automatic modes off, phase 0.
struct TimingReadings
{
    // Decides analog or digital for the page, and its analog part holds the timing figures that
    // the report prints.
    InputSpecificStatus status;
    AutoHAlign hAlign;
    // Nonzero means the device picks the phase itself, so the phase spin box is locked.
    AutoSamplingPhase autoPhase;
    SamplingPhase phase;
};

// Shared by InitPage and GetReportHtml, so the page and the report judge the same four reads
// alike. Failures are not passed on to the caller, who sees them only as a digital input or as
// modes that are off.
TimingReadings ReadTiming(FramegateDevice& device)
{
    TimingReadings r;
    if (!device.ReadForDisplay(KTCAP_HID_INPUT_SPECIFIC_STATUS, r.status))
        r.status = InputSpecificStatus();
    // The results of these three reads are not tested: a mode that cannot be read counts as off
    // and the phase as 0.
    device.ReadForDisplay(KTCAP_HID_AUTO_H_ALIGN, r.hAlign);
    device.ReadForDisplay(KTCAP_HID_AUTO_SAMPLING_PHASE, r.autoPhase);
    device.ReadForDisplay(KTCAP_HID_SAMPLING_PHASE, r.phase);
    return r;
}

// One AUTO byte; a refused write is logged with its report id.
bool WriteByte(FramegateDevice& device, uint8_t u8Id, uint8_t u8Value)
{
    KtByteReport<1> report;
    report.u8Value = u8Value;
    return device.WriteReport(u8Id, report);
}

// A free function has no tr() of its own, so the page's is used, which keeps these two words in
// the page's translation context.
QString TrueFalse(bool b)
{
    return b ? WTabPageTiming::tr("True") : WTabPageTiming::tr("False");
}
} // namespace

// The order matters: the controls are made, then filled from the device, then opened to notices,
// and only then connected. A value set during the first load therefore cannot reach a handler that
// would write it back.
WTabPageTiming::WTabPageTiming(QWidget* pParent)
    : QWidget(pParent), m_writer(g_presenter), m_notify(g_presenter, this)
{
    QHBoxLayout* pContent = CreateAutoControls();
    CreateTimingTabs();
    m_pAutoPanel = new QColorPieceWidget(tr("AUTO"), pContent, this);

    InitPage();
    ReloadEditors(false);
    // Attached once the widgets that a notice refreshes exist and hold their first values.
    m_notify.Attach();

    connect(m_pAutoPhaseBox, &QWrapperCheckBox::clicked, this, &WTabPageTiming::OnAutoPhaseClicked);
    connect(m_pAutoHAlignBox, &QWrapperCheckBox::clicked, this, &WTabPageTiming::OnAutoHAlignClicked);
    connect(m_pPhaseSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &WTabPageTiming::OnSpinBoxValueChanged);
    connect(m_pAutoAdjustButton, &QPushButton::clicked, this, &WTabPageTiming::OnButtonClicked);
    connect(m_pTimingStack, &QWrapperStack::sigIndexChanged, this, &WTabPageTiming::OnTabPageChanged);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(16, 16, 16, 16);
    pLayout->addWidget(m_pAutoPanel);
    pLayout->addSpacing(16);
    pLayout->addWidget(m_pTimingStack);
    pLayout->addStretch();

    BuildFocusRing();
}

// Makes the AUTO controls as children of the page but returns their layout without an owner; the
// caller has to hand it to a widget, here the coloured panel.
QHBoxLayout* WTabPageTiming::CreateAutoControls()
{
    m_pAutoPhaseBox = new QWrapperCheckBox(tr("Auto sampling phase"), true, FgPalette::kTextGrey,
                                           FgPalette::kPanel, 0, this);
    m_pAutoPhaseBox->setFixedHeight(24);
    m_pAutoHAlignBox = new QWrapperCheckBox(tr("Auto horizontal alignment"), true, FgPalette::kTextGrey,
                                            FgPalette::kPanel, 0, this);
    m_pAutoHAlignBox->setFixedHeight(24);
    auto* pSeparator = new QWidget(this);
    pSeparator->setFixedSize(2, 60);
    pSeparator->setStyleSheet(QStringLiteral("QWidget{background-color: rgb(15, 15, 15);}"));
    auto* pPhaseLabel = new QLabel(tr("Phase : "), this);
    SetLabelStyle(pPhaseLabel, FgPalette::kTextGrey, FgPalette::kPanel, 0, FgPalette::kEdge, 0, 0);
    m_pPhaseSpin = new QWrapperSpinBox(this);
    m_pPhaseSpin->setFixedSize(88, 24);
    // The phases offered are the phases the device takes.
    m_pPhaseSpin->setRange(0, KTCAP_SAMPLING_PHASE_MAX);
    // Only a starting value: InitPage puts in the device's phase when there is a device.
    m_pPhaseSpin->setValue(0);
    SetSpinBoxStyle(m_pPhaseSpin);
    m_pAutoAdjustButton = new WPushButton(tr("Auto phase adjust"), this);
    m_pAutoAdjustButton->setObjectName(QStringLiteral("btn_pane"));
    m_pAutoAdjustButton->setFixedSize(160, 24);

    auto* pBoxes = new QVBoxLayout;
    pBoxes->setSpacing(10);
    pBoxes->setContentsMargins(20, 0, 0, 0);
    pBoxes->addWidget(m_pAutoPhaseBox, 0, Qt::AlignLeft);
    pBoxes->addWidget(m_pAutoHAlignBox, 0, Qt::AlignLeft);
    auto* pPhaseRow = new QHBoxLayout;
    pPhaseRow->setSpacing(20);
    pPhaseRow->setContentsMargins(0, 0, 0, 0);
    pPhaseRow->addWidget(pPhaseLabel);
    pPhaseRow->addWidget(m_pPhaseSpin);
    auto* pPhaseColumn = new QVBoxLayout;
    pPhaseColumn->setSpacing(10);
    pPhaseColumn->setContentsMargins(0, 0, 0, 0);
    pPhaseColumn->addLayout(pPhaseRow);
    pPhaseColumn->addWidget(m_pAutoAdjustButton);
    auto* pContent = new QHBoxLayout;
    pContent->setSpacing(0);
    pContent->setContentsMargins(10, 16, 10, 16);
    pContent->addLayout(pBoxes, 1);
    pContent->addWidget(pSeparator, 1, Qt::AlignCenter);
    pContent->addLayout(pPhaseColumn, 1);
    pContent->addSpacing(50);
    return pContent;
}

void WTabPageTiming::CreateTimingTabs()
{
    // The editors are made inside the stack that shows them: moving a finished editor
    // there would work the looks of all its widgets out again.
    m_pTimingStack = new QWrapperStack(this);
    m_pTimingStack->setFixedHeight(396);
    m_pAdjust = new QAdjustTimingWidget(m_pTimingStack);
    m_pCustomTimings = new QCustomTimingWidget(m_pTimingStack);
    m_pCustomResolutions = new QCustomResolutionsWidget(m_pTimingStack);
    m_pTimingStack->AddTab(m_pAdjust, tr("Adjust Timing"), 140, true, false);
    m_pTimingStack->AddTab(m_pCustomTimings, tr("Custom Timings"), 140, false, false);
    m_pTimingStack->AddTab(m_pCustomResolutions, tr("Custom GTF/CVT Resolutions"), 212, false, true);
    m_pTimingStack->BuildLayout();
    // A timing stored from the adjustment shows in the list, read again once it is in.
    connect(m_pAdjust, &QAdjustTimingWidget::customTimingStored, this,
            [this] { ReadForPage(this, [this] { m_pCustomTimings->Reload(false); }); });
    // Only the aspect ratio boxes report press and release. These set the flags that keep a notice
    // from reloading the editors while the mouse button is down on one of them.
    for (QWrapperSpinBox* pSpin : {m_pAdjust->GetAspectXSpinBox(), m_pAdjust->GetAspectYSpinBox()})
    {
        connect(pSpin, &QWrapperSpinBox::sigSpinMousePress, this, &WTabPageTiming::OnSpinMousePress);
        connect(pSpin, &QWrapperSpinBox::sigSpinMouseRelease, this, &WTabPageTiming::OnSpinMouseRelease);
    }
}

// Notices are ended before the focus items are dropped, so that none reaches a page half taken
// down.
WTabPageTiming::~WTabPageTiming()
{
    m_notify.Detach();
    ClearFocusItems();
}

// Registers the keyboard focus items in two groups: the AUTO controls, which belong to no stack,
// and then the tabs with their contents. It needs all the widgets to exist, so the constructor
// calls it last.
void WTabPageTiming::BuildFocusRing()
{
    AddPageFocus(this, m_pAutoPhaseBox->GetCheckBox(), FOCUS_TYPE_FIRST);
    AddPageFocus(this, m_pPhaseSpin, FOCUS_TYPE_MIDDLE);
    AddPageFocus(this, m_pAutoHAlignBox->GetCheckBox(), FOCUS_TYPE_MIDDLE);
    AddPageFocus(this, m_pAutoAdjustButton, FOCUS_TYPE_LAST);
    // Each tab button is registered just ahead of the controls on its own tab. The button passes
    // false as the last argument and the controls pass true, so a control added to a tab belongs
    // after that tab's button and before the next one.
    QWrapperStack* s = m_pTimingStack;
    AddPageFocus(this, s->GetTabButton(0), FOCUS_TYPE_FIRST, FOCUS_KIND_TAB, s, false);
    AddPageFocus(this, m_pAdjust->GetPreferredButton(), FOCUS_TYPE_NONE, 0, s, true);
    for (int i = 0; i < QAdjustTimingWidget::SLIDER_COUNT; ++i)
        AddPageFocus(this, m_pAdjust->GetSlider(i)->GetSlider(), FOCUS_TYPE_NONE, 0, s, true);
    AddPageFocus(this, m_pAdjust->GetAspectXSpinBox(), FOCUS_TYPE_NONE, 0, s, true);
    AddPageFocus(this, m_pAdjust->GetAspectYSpinBox(), FOCUS_TYPE_NONE, 0, s, true);
    AddPageFocus(this, m_pAdjust->GetResetButton(), FOCUS_TYPE_FIRST, 0, s, true);
    AddPageFocus(this, m_pAdjust->GetSaveButton(), FOCUS_TYPE_LAST, 0, s, true);
    AddPageFocus(this, s->GetTabButton(1), FOCUS_TYPE_MIDDLE, FOCUS_KIND_TAB, s, false);
    AddPageFocus(this, m_pCustomTimings->GetTable(), FOCUS_TYPE_NONE, 0, s, true);
    AddPageFocus(this, m_pCustomTimings->GetDeleteButton(), FOCUS_TYPE_NONE, 0, s, true);
    AddPageFocus(this, s->GetTabButton(2), FOCUS_TYPE_LAST, FOCUS_KIND_TAB, s, false);
    AddPageFocus(this, m_pCustomResolutions->GetTable(), FOCUS_TYPE_NONE, 0, s, true);
    AddPageFocus(this, m_pCustomResolutions->GetAddButton(), FOCUS_TYPE_FIRST, 0, s, true);
    AddPageFocus(this, m_pCustomResolutions->GetModifyButton(), FOCUS_TYPE_MIDDLE, 0, s, true);
    AddPageFocus(this, m_pCustomResolutions->GetDeleteButton(), FOCUS_TYPE_LAST, 0, s, true);
}

// Only the adjust panel is told about bDefault; the two lists are reloaded with true whatever the
// caller passes.
void WTabPageTiming::ReloadEditors(bool bDefault)
{
    m_pAdjust->Reload(bDefault);
    m_pCustomTimings->Reload(true);
    m_pCustomResolutions->Reload(true);
}

// Refills everything from the device and then shows the first tab, whichever tab was open before.
void WTabPageTiming::ReloadPage(int nMask, bool bDefault)
{
    (void)nMask;
    // Loading only reads, after "Reset to Defaults" too: the device's reset already
    // brought its timing back, so the adjust panel is not asked to select one.
    (void)bDefault;
    InitPage();
    ReloadEditors(false);
    m_pTimingStack->SetCurrentIndex(0);
}

// Shows a phase without writing it. Setting the range or the value can make the spin box emit
// valueChanged, which leads to OnSpinBoxValueChanged and a device write, so signals stay blocked
// over both calls.
void WTabPageTiming::SetPhaseQuietly(int nPhase)
{
    const QSignalBlocker block(m_pPhaseSpin);
    // A phase beyond the manual ones is shown as the device holds it, not clipped; the
    // handler writes only the manual phases.
    m_pPhaseSpin->setRange(0, std::max<int>(KTCAP_SAMPLING_PHASE_MAX, nPhase));
    // The range has to be widened first, because a spin box clips a value to its range. A phase
    // two above the manual maximum widens the range by two, and the next phase within the manual
    // range brings the limit back to the maximum.
    m_pPhaseSpin->setValue(nPhase);
}

// Brings the AUTO controls and the enabled state of the tabs in line with the device; the editors'
// contents are left to ReloadEditors. With no device the page stays exactly as it was.
void WTabPageTiming::InitPage()
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    const TimingReadings r = ReadTiming(*pDevice);
    const bool bAnalog = r.status.IsAnalogTiming();
    // The focus is handed on before the page's controls go disabled under it: left to
    // Qt, it would jump to whatever comes next in the window (the title bar).
    if (!bAnalog && PageHoldsFocus(this))
        emit signal_resetFocus();
    m_pAutoPhaseBox->setEnabled(bAnalog);
    m_pAutoHAlignBox->setEnabled(bAnalog);
    m_pTimingStack->setEnabled(bAnalog);
    SetEnabledKeepFocus(m_pAutoAdjustButton, bAnalog);
    // The disabled stack goes back to its first tab and stays there when the input turns analog
    // again, since this function changes the tab only for a digital input.
    if (!bAnalog)
        m_pTimingStack->SetCurrentIndex(0);
    m_pAutoPanel->SetTitleColor(bAnalog ? FgPalette::kTextBright : FgPalette::kTextDimmed, bAnalog);
    m_pAutoHAlignBox->SetChecked(r.hAlign.u8Value != 0);
    m_pAutoPhaseBox->SetChecked(r.autoPhase.u8Value != 0);
    // The phase can be set by hand only when both conditions hold: with automatic phase on, or on
    // a digital input, the box still shows the phase but is locked.
    m_pPhaseSpin->setEnabled(r.autoPhase.u8Value == 0 && bAnalog);
    SetPhaseQuietly(r.phase.u8Value);
}

// The spin box is locked or freed at once, ahead of the device's answer. If the write fails and
// the page is read again, InitPage puts the spin box back to match the device.
void WTabPageTiming::OnAutoPhaseClicked()
{
    const bool bChecked = m_pAutoPhaseBox->IsChecked();
    m_pPhaseSpin->setEnabled(!bChecked);
    // Carries the result of the first write from the write step to the outcome handler. It is
    // shared because both lambdas can run after this function has returned, when a local variable
    // would be gone.
    auto pChanged = std::make_shared<bool>(false);
    m_writer.Write(
        "timing.autophase",
        [bChecked, pChanged](FramegateDevice& device)
        {
            *pChanged = WriteByte(device, KTCAP_HID_AUTO_SAMPLING_PHASE, bChecked ? 1 : 0);
            // Switched on, the device adjusts the phase once at once.
            if (!*pChanged || !bChecked)
                return *pChanged;
            // The step now succeeds or fails with this second write. If the mode was taken but the
            // adjustment is refused, the step returns false while *pChanged stays true, and
            // FinishAutoWrite relies on that difference.
            return WriteByte(device, KTCAP_HID_SAMPLING_PHASE, KTCAP_SAMPLING_PHASE_AUTO_ADJUST);
        },
        [this, pChanged, bChecked](CDeviceWriter::Outcome outcome)
        { FinishAutoWrite(outcome, *pChanged, m_pAutoPhaseBox, bChecked, "auto sampling phase"); });
}

// Works like OnAutoPhaseClicked but with a single write, so the step's result and *pChanged are
// the same value.
void WTabPageTiming::OnAutoHAlignClicked()
{
    const bool bChecked = m_pAutoHAlignBox->IsChecked();
    auto pChanged = std::make_shared<bool>(false);
    m_writer.Write(
        "timing.autohalign",
        [bChecked, pChanged](FramegateDevice& device)
        {
            *pChanged = WriteByte(device, KTCAP_HID_AUTO_H_ALIGN, bChecked ? 1 : 0);
            return *pChanged;
        },
        [this, pChanged, bChecked](CDeviceWriter::Outcome outcome)
        { FinishAutoWrite(outcome, *pChanged, m_pAutoHAlignBox, bChecked, "auto horizontal alignment"); });
}

// Common end of both check box writes. bChanged tells whether the mode byte itself reached the
// device, which the outcome alone cannot tell for a sequence of two writes. Example: the user
// ticks automatic phase, the mode is taken and the adjustment fails; the change is reported as
// unsaved, the box stays ticked and the page is read again. Had the mode write failed, the box
// would be unticked straight away.
void WTabPageTiming::FinishAutoWrite(CDeviceWriter::Outcome outcome, bool bChanged, QWrapperCheckBox* pBox,
                                     bool bChecked, const char* pszWhat)
{
    // Must come first, as its answer decides whether the controls are corrected at all; when it is
    // false they stay as the user left them.
    const bool bReadAgain = TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, pszWhat);
    // A sequence that changed the device and then failed still changed it: that
    // counts as unsaved.
    if (outcome == CDeviceWriter::Outcome::Failed && bChanged)
        g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);
    if (!bReadAgain)
        return;
    // The controls go back to what the device has: at once the box, when the device
    // did not take it, then everything once the page has read it again.
    if (!bChanged)
        pBox->SetChecked(!bChecked);
    ReadAgain();
}

// Reads only what InitPage shows. The editors on the tabs keep their contents, apart from being
// enabled or disabled.
void WTabPageTiming::ReadAgain()
{
    ReadForPage(this, [this] { InitPage(); });
}

// Reached for changes made by the user, since SetPhaseQuietly blocks the signal for values coming
// from the device.
void WTabPageTiming::OnSpinBoxValueChanged(int nValue)
{
    // SetPhaseQuietly can widen the range beyond the manual phases, so stepping can land on a
    // value that is not a manual phase. Such a value is not written, and the page shows the
    // device's phase again.
    if (nValue < 0 || nValue > KTCAP_SAMPLING_PHASE_MAX)
    {
        ReadAgain();
        return;
    }
    // The input is tested inside the write step, right before the write, and not from the page's
    // enabled state, which can be older than the device's present input.
    m_writer.Write(
        "timing.phase",
        [nValue](FramegateDevice& device)
        {
            // The phase is the analog sampling phase: while the input is digital (or its
            // kind cannot be read) a value reaching the spin box is not written, and the
            // page shows the device's state again.
            InputSpecificStatus status;
            if (!device.ReadReport(KTCAP_HID_INPUT_SPECIFIC_STATUS, status))
            {
                // Records which report stopped the write, because the false returned here looks
                // the same to the outcome handler as the one for a digital input.
                device.NoteWriteSkipped(KTCAP_HID_INPUT_SPECIFIC_STATUS);
                return false;
            }
            // The test comes first so that on a digital input WriteByte is not called; the step
            // then returns false and counts as not done.
            return status.IsAnalogTiming() &&
                   WriteByte(device, KTCAP_HID_SAMPLING_PHASE, static_cast<uint8_t>(nValue));
        },
        [this](CDeviceWriter::Outcome outcome)
        {
            if (TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, "the sampling phase"))
                ReadAgain();
        });
}

// The adjustment goes out under the same report id as a manual phase, told apart only by its
// value. The new phase is not known here; it shows once the page is read again or a notice
// arrives.
void WTabPageTiming::OnButtonClicked()
{
    // Every press asks the device for one more adjustment.
    m_writer.Write(
        std::string(),
        [](FramegateDevice& device)
        { return WriteByte(device, KTCAP_HID_SAMPLING_PHASE, KTCAP_SAMPLING_PHASE_AUTO_ADJUST); },
        [this](CDeviceWriter::Outcome outcome)
        {
            if (TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, "the automatic phase adjustment"))
                ReadAgain();
        });
}

// Refreshes only the editor that has come into view. The index is copied into the lambda, so a
// read that runs later still reloads the tab it was asked for; an index outside 0 to 2 reloads
// nothing.
void WTabPageTiming::OnTabPageChanged(int nIndex)
{
    ReadForPage(this,
                [this, nIndex]
                {
                    switch (nIndex)
                    {
                    case 0:
                        m_pAdjust->Reload(false);
                        break;
                    case 1:
                        m_pCustomTimings->Reload(true);
                        break;
                    case 2:
                        m_pCustomResolutions->Reload(true);
                        break;
                    default:
                        break;
                    }
                });
}

// From here until the release, a notice must not reload the editors, as that would replace the
// value the user is changing.
void WTabPageTiming::OnSpinMousePress()
{
    m_bSpinPressed = true;
    // The notice handler sets this flag even when no button is down, so it may be left over from
    // an earlier notice that was already dealt with. Clearing it makes the release act only on
    // notices that arrived during this press.
    m_bReloadPending = false;
}

// Catches up on a reload held back during the press. Example: press, input notice, release: the
// notice sets m_bReloadPending and skips its own reload, and the release does it here. Without
// such a notice nothing is read.
void WTabPageTiming::OnSpinMouseRelease()
{
    if (m_bReloadPending)
    {
        InitPage();
        ReloadEditors(false);
    }
    m_bSpinPressed = false;
    m_bReloadPending = false;
}

// Only passes the bits on: widgets may be touched on the GUI thread alone, so the work is done
// there by OnTimingStatusChanged2.
void WTabPageTiming::OnTimingStatusChanged(uint64_t ullStatusBits)
{
    PostToGuiThread(this, ullStatusBits, [this](quint64 ullBits) { OnTimingStatusChanged2(ullBits); });
}

// True only when the page's current focus item has a widget and that widget holds the keyboard
// focus; a missing item or widget gives false.
bool WTabPageTiming::HasFocusedItem()
{
    const FocusItem* pItem = GetCurrentFocusItem();
    return pItem && pItem->widget && pItem->widget->hasFocus();
}

// Refreshes the phase controls on any timing notice and reloads the whole page only for an
// input-specific one. Unlike InitPage it uses reads whose failure ends the function, so a failed
// read leaves the shown values alone instead of replacing them with zeros.
void WTabPageTiming::OnTimingStatusChanged2(qulonglong ullStatusBits)
{
    const bool bInputSpecific = (ullStatusBits & KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE) != 0;
    // Set before the device is read, so that when a read below fails during a press, the release
    // still does the reload.
    if (bInputSpecific)
        m_bReloadPending = true;
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    InputSpecificStatus status;
    if (!pDevice->ReadReport(KTCAP_HID_INPUT_SPECIFIC_STATUS, status))
        return;
    const bool bAnalog = status.IsAnalogTiming();
    // Asked before any control is disabled, because Qt takes the focus away from a widget that
    // becomes disabled and the answer would then be false.
    const bool bHadFocus = !bAnalog && HasFocusedItem();
    AutoSamplingPhase autoPhase;
    SamplingPhase phase;
    if (!pDevice->ReadReport(KTCAP_HID_AUTO_SAMPLING_PHASE, autoPhase) ||
        !pDevice->ReadReport(KTCAP_HID_SAMPLING_PHASE, phase))
        return;
    SetPhaseQuietly(phase.u8Value);
    // The phase is set by hand only on an analog input: on a digital one a value typed
    // there would be written to the device.
    m_pPhaseSpin->setEnabled(autoPhase.u8Value == 0 && bAnalog);
    if (autoPhase.u8Value != 0)
        m_pAutoPhaseBox->SetChecked(true);
    // While an aspect ratio box is held down this is skipped; m_bReloadPending, set above, leaves
    // the reload to OnSpinMouseRelease.
    if (!m_bSpinPressed && bInputSpecific)
    {
        InitPage();
        ReloadEditors(false);
    }
    if ((ullStatusBits & KTCAP_NOTIFY_VIDEO_SAMPLING_PHASE_CHANGE) != 0)
        SetPhaseQuietly(phase.u8Value);
    if (!bAnalog && bHadFocus)
        emit signal_resetFocus();
}

// Builds the page's report section from fresh reads, not from the texts of the widgets. Without a
// device it returns an empty string.
QString WTabPageTiming::GetReportHtml()
{
    // Held until the function returns, so the device pointer and the several reads below are used
    // under one lock.
    CKTAutoLock lock(g_presenter.GetLock());
    FramegateDevice* pDevice = ReportDevice();
    if (!pDevice)
        return QString();
    const TimingReadings r = ReadTiming(*pDevice);
    const bool bAnalog = r.status.IsAnalogTiming();
    // The report shows the box as the device has it.
    m_pAutoPhaseBox->SetChecked(r.autoPhase.u8Value != 0);
    const QString strDisable = tr("Disable");
    // On a digital input each value passed through here is replaced by "Disable", while the row
    // titles stay. A status that could not be read counts as digital and gives the same result.
    auto value = [&](const QString& strValue) { return bAnalog ? strValue : strDisable; };
    const AnalogTimingFields& a = r.status.analog;

    QString strHtml = ReportSectionBegin(tr("Timing"));
    strHtml += ReportSubTitle(tr("Timing - AUTO"));
    strHtml += ReportRow(tr("Auto sampling phase:"), value(TrueFalse(r.autoPhase.u8Value != 0)));
    // A manual phase of 12 prints as "Set as 12"; with automatic phase on, the same phase prints
    // as "12".
    strHtml += ReportRow(tr("Phase:"), value(r.autoPhase.u8Value == 0 ? tr("Set as %1").arg(r.phase.u8Value)
                                                                      : QString::number(r.phase.u8Value)));
    strHtml += ReportRow(tr("Auto horizontal alignment:"), value(TrueFalse(r.hAlign.u8Value != 0)));

    strHtml += ReportSubTitle(tr("Timing - Adjust Timing"));
    // Type 0 is handled here, and only the other types are looked up by name in the adjust editor.
    const QString strType = r.status.analog.u32TimingType == 0
                                ? tr("Custom")
                                : QAdjustTimingWidget::GetTimingTypeName(r.status.analog.u32TimingType);
    strHtml +=
        ReportRow(tr("Current Timing:"),
                  value(strType + QStringLiteral(", ") +
                        TimingModeText(a.u16HActive, a.u16VActive, a.u8Interlaced != 0, a.u32FrameDuration)));
    const QString strPixels = tr("%1 Pixels");
    const QString strLines = tr("%1 Lines");
    strHtml += ReportRow(tr("H Active:"), value(strPixels.arg(a.u16HActive)));
    strHtml += ReportRow(tr("H Total:"), value(strPixels.arg(a.u16HTotal)));
    strHtml += ReportRow(tr("H Offset:"), value(strPixels.arg(a.u16HOffset)));
    strHtml += ReportRow(tr("V Active:"), value(strLines.arg(a.u16VActive)));
    strHtml += ReportRow(tr("V Offset:"), value(strLines.arg(a.u16VOffset)));
    strHtml += ReportRow(tr("Clamp Position:"), value(strPixels.arg(a.u8ClampPosition)));
    strHtml +=
        ReportRow(tr("Aspect ratio:"), value(QStringLiteral("%1 : %2").arg(a.u16AspectX).arg(a.u16AspectY)));

    strHtml += ReportSubTitle(tr("Timing - Custom Timings"));
    CustomTimings timings;
    // A failed read gives an empty list, which prints as "N/A" on an analog input, just as a
    // device with no custom timings does.
    if (!pDevice->ReadReport(KTCAP_HID_CUSTOM_TIMINGS, timings))
        timings = CustomTimings();
    QStringList entries;
    for (size_t i = 0; i < timings.u8Count; ++i)
    {
        const CustomTimingRecord& t = timings.arRecords[i];
        // Appends the totals to the mode text, for example " 2200x1125 ES". Each entry is escaped
        // on its own, before the join, because the <br> between entries has to stay markup.
        entries << (TimingModeText(t.u16HActive, t.u16VActive, t.u8Interlaced != 0, t.u32FrameDuration) +
                    QStringLiteral(" %1x%2").arg(t.u16HTotal).arg(t.u16VTotal) + QStringLiteral(" ES"))
                       .toHtmlEscaped();
    }
    // This row takes finished HTML, so even the translated "Disable" has to be escaped by hand
    // here.
    strHtml += ReportRowHtml(
        tr("Custom Timings:"),
        bAnalog ? (entries.isEmpty() ? QStringLiteral("N/A") : entries.join(QStringLiteral(",<br>")))
                : strDisable.toHtmlEscaped());

    strHtml += ReportSubTitle(tr("Timing - Custom GTF/CVT Resolutions"));
    CustomResolutions resolutions;
    if (!pDevice->ReadReport(KTCAP_HID_CUSTOM_RESOLUTIONS, resolutions))
        resolutions = CustomResolutions();
    QString strResolutions;
    for (size_t i = 0; i < resolutions.u8Count; ++i)
    {
        // The separator goes before each entry but the first, so none is left at the end. For i =
        // 4 it is a comma and a space; for i = 5, where 5 % 5 is 0, a <br> follows and the sixth
        // resolution starts a new line.
        if (i > 0)
            strResolutions +=
                QStringLiteral(", ") + (i % kResolutionsPerLine == 0 ? QStringLiteral("<br>") : QString());
        // Only numbers and an "x" go in, so this text needs no escaping before it is used as HTML.
        strResolutions += QStringLiteral("%1x%2")
                              .arg(resolutions.arEntries[i].u16Width)
                              .arg(resolutions.arEntries[i].u16Height);
    }
    strHtml += ReportRowHtml(tr("Custom GTV/CVT Resolutions:"),
                             bAnalog ? (strResolutions.isEmpty() ? QStringLiteral("N/A") : strResolutions)
                                     : strDisable.toHtmlEscaped());
    strHtml += ReportSectionEnd();
    return strHtml;
}
