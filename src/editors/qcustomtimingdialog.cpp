/*
 * Edits one EDID timing in a table of thirteen rows and keeps the OK button in step with what may
 * be written. CreateContent reads the limits and the EDID, parses the timing and finds its mode,
 * then builds the widgets; BuildTimingRows fills the table for that mode. From then on a changed
 * cell runs OnTimingChanged, which reads the cells into m_input and m_timing, applies the formula
 * unless the mode is custom, and refreshes the labels, the clock line and the OK button. OK writes
 * the timing into m_arEdid, while m_arReadEdid keeps the bytes as read.
 */
#include "editors/qcustomtimingdialog.h"

#include "core/ccurrentdevice.h"
#include "core/framegatepresenter.h"
#include "editors/editormessage.h"
#include "editors/qtimingcellwidget.h"
#include "editors/qtimingsdetaillist.h"
#include "editors/qwarningwidget.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_edid.h"
#include "protocol/kt_report_identity.h"
#include "protocol/kt_wire.h"
#include "widgets/focusitem.h"
#include "widgets/qcelllabel.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
constexpr int kLargestActive = 4095; // the descriptor's 12-bit field

// Describes one table row: its texts, its range and the kind of cell it gets in a formula mode and
// in custom mode.
struct RowSpec
{
    const char* pszName;
    const char* pszUnit;
    int nMin;
    int nMax; // -1: the largest H active, -2: the largest V active
    bool bEditableInFormula;
    int nFormulaKind;
    int nCustomKind;
};

// The row order is shared with RowValues and with the row numbers in ReadCellsIntoTiming, so a row
// can't be moved here alone. The largest porches and sync widths add up to the largest blanking:
// 1023 + 1023 + 2049 = 4095 horizontally and 63 + 63 + 3969 = 4095 vertically. The largest total
// is 4095 active plus 4095 blanking, 8190.
const RowSpec kRows[QCustomTimingDialog::ROW_COUNT] = {
    {QT_TRANSLATE_NOOP("QCustomTimingDialog", "Horizontal active"),
     QT_TRANSLATE_NOOP("QCustomTimingDialog", "pixels"), 64, -1, true, QTimingCellWidget::KIND_SPIN_BOX,
     QTimingCellWidget::KIND_SPIN_BOX},
    {QT_TRANSLATE_NOOP("QCustomTimingDialog", "Vertical active"),
     QT_TRANSLATE_NOOP("QCustomTimingDialog", "lines"), 64, -2, true, QTimingCellWidget::KIND_SPIN_BOX,
     QTimingCellWidget::KIND_SPIN_BOX},
    {QT_TRANSLATE_NOOP("QCustomTimingDialog", "Vertical scan frame rate"),
     QT_TRANSLATE_NOOP("QCustomTimingDialog", "Hz"), 1, 256, true, QTimingCellWidget::KIND_LINE_EDIT,
     QTimingCellWidget::KIND_LINE_EDIT},
    {QT_TRANSLATE_NOOP("QCustomTimingDialog", "Horizontal total"),
     QT_TRANSLATE_NOOP("QCustomTimingDialog", "pixels"), 0, 8190, false, QTimingCellWidget::KIND_LABEL,
     QTimingCellWidget::KIND_LABEL},
    {QT_TRANSLATE_NOOP("QCustomTimingDialog", "Horizontal blanking"),
     QT_TRANSLATE_NOOP("QCustomTimingDialog", "pixels"), 0, 4095, false, QTimingCellWidget::KIND_LABEL,
     QTimingCellWidget::KIND_LABEL},
    {QT_TRANSLATE_NOOP("QCustomTimingDialog", "Horizontal front porch"),
     QT_TRANSLATE_NOOP("QCustomTimingDialog", "pixels"), 0, 1023, false, QTimingCellWidget::KIND_LABEL,
     QTimingCellWidget::KIND_SPIN_BOX},
    {QT_TRANSLATE_NOOP("QCustomTimingDialog", "Horizontal sync pulse width"),
     QT_TRANSLATE_NOOP("QCustomTimingDialog", "pixels"), 0, 1023, false, QTimingCellWidget::KIND_LABEL,
     QTimingCellWidget::KIND_SPIN_BOX},
    {QT_TRANSLATE_NOOP("QCustomTimingDialog", "Horizontal back porch"),
     QT_TRANSLATE_NOOP("QCustomTimingDialog", "pixels"), 0, 2049, false, QTimingCellWidget::KIND_LABEL,
     QTimingCellWidget::KIND_SPIN_BOX},
    {QT_TRANSLATE_NOOP("QCustomTimingDialog", "Vertical total"),
     QT_TRANSLATE_NOOP("QCustomTimingDialog", "lines"), 0, 8190, false, QTimingCellWidget::KIND_LABEL,
     QTimingCellWidget::KIND_LABEL},
    {QT_TRANSLATE_NOOP("QCustomTimingDialog", "Vertical blanking"),
     QT_TRANSLATE_NOOP("QCustomTimingDialog", "lines"), 0, 4095, false, QTimingCellWidget::KIND_LABEL,
     QTimingCellWidget::KIND_LABEL},
    {QT_TRANSLATE_NOOP("QCustomTimingDialog", "Vertical front porch"),
     QT_TRANSLATE_NOOP("QCustomTimingDialog", "lines"), 0, 63, false, QTimingCellWidget::KIND_LABEL,
     QTimingCellWidget::KIND_SPIN_BOX},
    {QT_TRANSLATE_NOOP("QCustomTimingDialog", "Vertical sync pulse width"),
     QT_TRANSLATE_NOOP("QCustomTimingDialog", "lines"), 0, 63, false, QTimingCellWidget::KIND_LABEL,
     QTimingCellWidget::KIND_SPIN_BOX},
    {QT_TRANSLATE_NOOP("QCustomTimingDialog", "Vertical back porch"),
     QT_TRANSLATE_NOOP("QCustomTimingDialog", "lines"), 0, 3969, false, QTimingCellWidget::KIND_LABEL,
     QTimingCellWidget::KIND_SPIN_BOX},
};

// The largest pixel clock and, for some products, the largest H active.
void ApplyProductLimits(uint16_t u16ProductId, double& dMaxClock, int& nMaxHActive)
{
    // Clocks are in MHz. Two products replace the H active limit taken from the capture size; the
    // others leave the caller's value alone. An id not listed here gets the lowest clock limit,
    // 165.
    switch (u16ProductId)
    {
    case KTCAP_PRODUCT_ID_FRAMEGATE_H2:
        dMaxClock = 297.0;
        nMaxHActive = kLargestActive;
        break;
    case KTCAP_PRODUCT_ID_FRAMEGATE_H3:
        dMaxClock = 600.0;
        break;
    case KTCAP_PRODUCT_ID_FRAMEGATE_H4:
        dMaxClock = 594.0;
        nMaxHActive = kLargestActive;
        break;
    default:
        dMaxClock = 165.0;
        break;
    }
}
} // namespace

// The cells go with the dialog's base part, after this part is gone; an editor losing its
// focus then still reports a value, which must no longer reach this dialog.
QCustomTimingDialog::~QCustomTimingDialog()
{
    if (m_pTable)
    {
        for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow)
        {
            // The lambdas in BuildTimingRows are connected with this dialog as their context, so
            // disconnecting by receiver removes them too. Only column 1 holds cells with such
            // connections.
            if (QWidget* pCell = m_pTable->cellWidget(nRow, 1))
                pCell->disconnect(this);
        }
    }
}

QCustomTimingDialog::QCustomTimingDialog(QWidget* pParent) : QCustomDialog(pParent, true, false)
{
    setFixedSize(444, 512);
    CreateContent();
    // A mode's number is also its index in the combo box. The box already stands on its first
    // entry, CVT, so only another mode has to be selected.
    if (m_nMode != TIMING_MODE_CVT)
    {
        // What a change of mode does, with the rows built once below instead of twice.
        const QSignalBlocker blocker(m_pModeCombo);
        m_pModeCombo->setCurrentIndex(m_nMode);
        CalculateTiming(m_nMode);
    }
    // Needs everything CreateContent made: the rows go into the table, the tab order ends at the
    // OK button, and the final refresh sets the clock line.
    BuildTimingRows();
    m_pOkButton->setFocus();
}

// Gives null for a row outside the table and for a cell of another type, so callers test the
// result.
QTimingCellWidget* QCustomTimingDialog::GetCell(int nRow) const
{
    if (nRow < 0 || nRow >= m_pTable->rowCount())
        return nullptr;
    return qobject_cast<QTimingCellWidget*>(m_pTable->cellWidget(nRow, 1));
}

void QCustomTimingDialog::CreateContent()
{
    {
        CCurrentDevice pDevice;
        if (pDevice)
        {
            VideoCaps caps;
            pDevice->ReadForDisplay(KTCAP_HID_VIDEO_CAPS, caps); // a failed read leaves limits of 0
            // Capped at what 12 bits can hold: a capture width of 4096 becomes 4095.
            m_nMaxHActive = std::min<int>(caps.u16MaxCaptureWidth, kLargestActive);
            m_nMaxVActive = std::min<int>(caps.u16MaxCaptureHeight, kLargestActive);

            uint8_t abyInfo[KTCAP_LEN_CHANNEL_INFO] = {};
            ChannelInfo info;
            // If the read or the decoding fails, info is set back to its defaults, so nothing a
            // failed decode left behind picks the product limits.
            if (!pDevice->GetData(KTCAP_HID_CHANNEL_INFO, abyInfo, sizeof(abyInfo)) ||
                !info.Decode(abyInfo, sizeof(abyInfo)))
                info = ChannelInfo();
            // Has to follow the capture limits above, because for some products it overrides the H
            // active limit.
            ApplyProductLimits(info.u16ProductId, m_dMaxPixelClock, m_nMaxHActive);

            // An EDID that can't be read or has an invalid base block leaves m_bEditable false,
            // which keeps OK disabled. The widgets are still built, from the default timing.
            InputEdid edid;
            if (!pDevice->ReadReport(KTCAP_HID_EDID, edid))
                m_strRefusal = tr("The device's EDID could not be read, so its timing cannot be edited.");
            else if (!CDetailedTimingCodec::IsValidBaseBlock(edid.arBytes.data(), edid.arBytes.size()))
                m_strRefusal = tr("The device's EDID is not valid, so its timing cannot be edited.");
            else
            {
                m_arEdid = edid.arBytes;
                m_arReadEdid = edid.arBytes;
                m_bEditable = true;
                // The order matters: parsing fills m_timing and m_input, and mode detection
                // compares the two. The originals are stored before the constructor calculates
                // anything or a cell changes, because IsUnchanged measures against them.
                ParseDetailedTiming();
                m_nMode = DetectTimingMode();
                m_original = m_timing;
                m_nOriginalMode = m_nMode;
            }
        }
        else
            m_strRefusal = tr("No device is connected.");
    }

    auto* pBody = new QWidget(this);
    auto* pModeLabel = new QLabel(tr("Mode:"), pBody);
    pModeLabel->setFixedSize(48, 26);
    pModeLabel->setStyleSheet(PlainCaptionStyleText());
    m_pModeCombo = CreateModeComboBox();
    m_pModeCombo->setParent(pBody);
    auto* pModeRow = new QHBoxLayout();
    pModeRow->setSpacing(0);
    pModeRow->setContentsMargins(0, 0, 0, 0);
    pModeRow->addWidget(pModeLabel);
    pModeRow->addWidget(m_pModeCombo);

    m_pTable = CreateTimingTable();
    m_pTable->setParent(pBody);
    // Takes the clock limit once, here, so the product must be known before this line.
    m_pClockLine = new QWarningWidget(0, m_dMaxPixelClock, pBody);
    m_pInterlaceNote = new QLabel(tr("Interlaced (lines per field): the formulas do not apply."), pBody);
    m_pInterlaceNote->setWordWrap(true);
    m_pInterlaceNote->setStyleSheet(TimingNoteStyleText());
    m_pInterlaceNote->setVisible(m_timing.bInterlaced);

    CreateDialogButtons(pBody, tr("OK"), tr("Cancel"), m_pOkButton, m_pCancelButton);
    connect(m_pOkButton, &QPushButton::clicked, this, &QCustomTimingDialog::OnOKBtnClicked);
    connect(m_pCancelButton, &QPushButton::clicked, this, &QCustomTimingDialog::OnCancelBtnClicked);
    auto* pButtonRow = new QHBoxLayout();
    pButtonRow->addStretch();
    pButtonRow->addWidget(m_pOkButton);
    pButtonRow->addSpacing(40);
    pButtonRow->addWidget(m_pCancelButton);
    pButtonRow->addStretch();

    auto* pLayout = new QVBoxLayout(pBody);
    pLayout->setContentsMargins(16, 20, 16, 20);
    pLayout->setSpacing(0);
    pLayout->addLayout(pModeRow);
    pLayout->addSpacing(20);
    pLayout->addWidget(m_pTable);
    pLayout->addSpacing(12);
    pLayout->addWidget(m_pClockLine);
    pLayout->addSpacing(4);
    pLayout->addWidget(m_pInterlaceNote);
    pLayout->addStretch(10);
    // The note takes its room from the space above the buttons.
    pLayout->addSpacing(m_timing.bInterlaced ? 12 : 32);
    pLayout->addLayout(pButtonRow);
    SetContent(pBody, tr("EDID Detailed Timing"));
}

QComboBox* QCustomTimingDialog::CreateModeComboBox()
{
    auto* pCombo = new QComboBox();
    pCombo->setFocusPolicy(Qt::WheelFocus);
    pCombo->setView(new QListView(pCombo));
    pCombo->addItems({tr("Coordinated Video Timing (CVT)"),
                      tr("Coordinated Video Timing - Reduced Blanking (CVT-RB)"),
                      tr("General Timing Formula (GTF)"), tr("Custom Timing")});
    SetComboBoxStyle(pCombo);
    // Connected after the entries are added: the first one added becomes current, and that signal
    // would reach OnTimingModeChanged before the table exists.
    connect(pCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QCustomTimingDialog::OnTimingModeChanged);
    return pCombo;
}

QTimingsDetailList* QCustomTimingDialog::CreateTimingTable()
{
    return new QTimingsDetailList();
}

void QCustomTimingDialog::ParseDetailedTiming()
{
    CDetailedTimingCodec::ParseDetailedTiming(m_arEdid.data(), m_arEdid.size(), m_timing, m_input);
}

int QCustomTimingDialog::DetectTimingMode() const
{
    return CDetailedTimingCodec::DetectTimingMode(m_timing, m_input);
}

// Overwrites m_timing from the active size and rate in m_input. OnTimingChanged leaves this out in
// custom mode, so that typed porches and sync widths stand.
void QCustomTimingDialog::CalculateTiming(int nMode)
{
    CDetailedTimingCodec::CalculateTiming(nMode, m_input, m_timing);
}

void QCustomTimingDialog::OnTimingModeChanged(int nIndex)
{
    // A combo box reports -1 when nothing is selected; such an index leaves the mode as it is.
    if (nIndex < TIMING_MODE_CVT || nIndex > TIMING_MODE_CUSTOM)
        return;
    m_nMode = nIndex;
    CalculateTiming(m_nMode);
    // The rows are rebuilt, not just refreshed, because the mode decides which of them are labels
    // and which are editors. m_input is kept, so the active size and the rate carry over to the
    // new mode.
    BuildTimingRows();
}

// One value per row, in the order of kRows. The first three come from m_input, what the user asked
// for; the rest come from m_timing, what was calculated or typed.
std::vector<double> QCustomTimingDialog::RowValues() const
{
    const DetailedTiming& t = m_timing;
    return {double(m_input.nHActive), double(m_input.nVActive), m_input.dRefreshRate,
            double(t.HTotal()),       double(t.nHBlank),        double(t.nHFrontPorch),
            double(t.nHSyncWidth),    double(t.HBackPorch()),   double(t.VTotal()),
            double(t.nVBlank),        double(t.nVFrontPorch),   double(t.nVSyncWidth),
            double(t.VBackPorch())};
}

void QCustomTimingDialog::BuildTimingRows()
{
    m_pTable->clearContents();
    m_pTable->setRowCount(ROW_COUNT);
    const std::vector<double> values = RowValues();
    QWidget* pPrevious = m_pModeCombo;
    for (int nRow = 0; nRow < ROW_COUNT; ++nRow)
    {
        const RowSpec& spec = kRows[nRow];
        auto* pName = new QCellLabel(tr(spec.pszName), m_pTable, false);
        pName->setStyleSheet(TimingRowNameStyleText());
        m_pTable->setCellWidget(nRow, 0, pName);
        // The horizontal front porch, for example, is a label under a formula and a spin box in
        // custom mode.
        const int nKind = m_nMode == TIMING_MODE_CUSTOM ? spec.nCustomKind : spec.nFormulaKind;
        auto* pCell = new QTimingCellWidget(nKind, m_pTable);
        // The markers -1 and -2 stand for limits known only after the device was read; other rows
        // use their fixed maximum.
        const int nMax = spec.nMax == -1 ? m_nMaxHActive : spec.nMax == -2 ? m_nMaxVActive : spec.nMax;
        pCell->Setup(values[size_t(nRow)], tr(spec.pszUnit), spec.nMin, nMax);
        m_pTable->setCellWidget(nRow, 1, pCell);
        // A cell without an editor is passed over, so Tab runs from the mode box through the
        // editable rows to OK.
        if (QWidget* pEditor = pCell->GetEditor())
        {
            setTabOrder(pPrevious, pEditor);
            pPrevious = pEditor;
        }
        // Connected after Setup, so a value reported during setup can't start ReadCellsIntoTiming,
        // which would take 0 for rows not built yet. The row number is captured by value because
        // the loop variable changes.
        connect(pCell, &QTimingCellWidget::valueChanged, this,
                [this, nRow](QVariant qValue) { OnTimingChanged(nRow, qValue); });
        connect(pCell, &QTimingCellWidget::itemFocused, this, [this, nRow]() { m_pTable->selectRow(nRow); });
        m_pTable->setRowHeight(nRow, 36);
    }
    setTabOrder(pPrevious, m_pOkButton);
    // Also sets the clock line and the OK button for the first time after a rebuild.
    RefreshCells(true);
}

// Which cell changed does not matter: all inputs are read again, since one value can move several
// others. The formula has to run after the reading, because it replaces the porches and sync
// widths just taken from the labels.
void QCustomTimingDialog::OnTimingChanged(int, QVariant)
{
    ReadCellsIntoTiming();
    if (m_nMode != TIMING_MODE_CUSTOM)
        CalculateTiming(m_nMode);
    // With false, only labels get new text, so the field being typed in is not overwritten.
    RefreshCells(false);
}

void QCustomTimingDialog::ReadCellsIntoTiming()
{
    // A missing cell, or a value that is not a number, counts as 0.
    auto value = [this](int nRow) { return GetCell(nRow) ? GetCell(nRow)->GetValue().toDouble() : 0.0; };
    m_input.nHActive = int(value(0));
    m_input.nVActive = int(value(1));
    m_input.dRefreshRate = value(2);
    m_timing.nHActive = m_input.nHActive;
    m_timing.nVActive = m_input.nVActive;
    m_timing.nHFrontPorch = int(value(5));
    m_timing.nHSyncWidth = int(value(6));
    // The blanking is the sum of its three parts; the blanking and total rows are not read back.
    // For porches of 88 and 148 with a sync width of 44 it is 280.
    m_timing.nHBlank = int(value(5) + value(6) + value(7));
    m_timing.nVFrontPorch = int(value(10));
    m_timing.nVSyncWidth = int(value(11));
    // The blanking has to be complete before the clock is set below, since the clock for a given
    // rate depends on the whole frame. With 2200 pixels by 1125 lines at 60 Hz it is 148.5 MHz.
    m_timing.nVBlank = int(value(10) + value(11) + value(12));
    // An emptied rate field leaves the clock as it was; the cell itself is not valid. The
    // clock is rounded to the descriptor's 10 kHz, so a rate read back from a clock gives
    // that clock again.
    if (m_input.dRefreshRate >= 1)
        m_timing.SetClockFromRate(m_input.dRefreshRate);
}

// With bAll, editors get the current values too, as needed after a rebuild; otherwise only labels
// do. Both ways decide anew whether OK is enabled.
void QCustomTimingDialog::RefreshCells(bool bAll)
{
    const std::vector<double> values = RowValues();
    bool bAllValid = true;
    for (int nRow = 0; nRow < ROW_COUNT; ++nRow)
    {
        QTimingCellWidget* pCell = GetCell(nRow);
        if (!pCell)
            continue;
        if (pCell->GetKind() == QTimingCellWidget::KIND_LABEL || bAll)
            pCell->SetValue(values[size_t(nRow)]);
        // Once one cell is invalid, IsValid is no longer asked for the rows after it, but their
        // labels are still updated.
        bAllValid = bAllValid && pCell->IsValid();
    }
    // Shows the clock and also tells whether it is within the limit given to the line when it was
    // made.
    const bool bClockOk = m_pClockLine->SetPixelClock(m_timing.PixelClockMHz());
    // Only a timing that the descriptor can hold is offered for writing.
    std::array<uint8_t, CDetailedTimingCodec::EDID_SIZE> arTrial = m_arEdid;
    // The trial write goes into a local copy, so GetEdid keeps returning the previous bytes until
    // OK is pressed.
    const bool bFits =
        CDetailedTimingCodec::WriteDetailedTiming(m_timing, m_nMode, arTrial.data(), arTrial.size());
    SetEnabledKeepFocus(m_pOkButton, m_bEditable && bAllValid && bClockOk && bFits);
}

// Unlike the trial in RefreshCells, this changes m_arEdid itself. False means the timing could not
// be written.
bool QCustomTimingDialog::WriteDetailedTiming()
{
    return CDetailedTimingCodec::WriteDetailedTiming(m_timing, m_nMode, m_arEdid.data(), m_arEdid.size());
}

// Values changed and then put back count as unchanged. Another mode counts as a change even with
// equal numbers, because the mode is passed to the codec when writing.
bool QCustomTimingDialog::IsUnchanged() const
{
    return m_nMode == m_nOriginalMode && m_timing.SameAs(m_original);
}

void QCustomTimingDialog::OnOKBtnClicked()
{
    // This is a public slot, so it can be called without a click; the button's state is checked
    // again here to hold back a timing that RefreshCells refused.
    if (!m_bEditable || !m_pOkButton->isEnabled())
        return;
    // A timing the user left as it was keeps its bytes: its sync type, polarities,
    // interlace flag and borders are not the formula's to set.
    if (!IsUnchanged() && !WriteDetailedTiming())
        return;
    accept();
}

void QCustomTimingDialog::OnCancelBtnClicked()
{
    reject();
}

// Only false closes the dialog, as Cancel does; true leaves the edits alone.
void QCustomTimingDialog::OnVideoSignalChanged(bool bHMID)
{
    if (!bHMID)
        reject();
}

// Ends in a rejection, so an EDID read from the lost device is not handed on as accepted.
void QCustomTimingDialog::OnCurrentDeviceLost2()
{
    reject();
}
