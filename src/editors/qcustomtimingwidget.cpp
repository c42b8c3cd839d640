/*
 * Shows the timings stored in the device as table rows and deletes the selected one. Reload reads
 * the list and hands it to ShowList, which writes it into the cell labels; after that HasRecord
 * asks the table, as no copy of the list is kept. A delete goes through m_writer: the list is
 * read, changed and written, read again, and shown before SelectAfterDelete picks the row.
 * m_nSelected is the row a delete acts on, -1 for none.
 */
#include "editors/qcustomtimingwidget.h"

#include "core/ccurrentdevice.h"
#include "core/changelevel.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "editors/editorlisttable.h"
#include "editors/timingtext.h"
#include "editors/writeoutcome.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_timing.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/wpushbutton.h"

#include <QLabel>
#include <QVBoxLayout>
#include <memory>
#include <string>

QCustomTimingWidget::QCustomTimingWidget(QWidget* pParent) : QWidget(pParent)
{
    m_pTable = new QTableWidgetWrapper(int(CustomTimings::MAX_RECORDS), 4, this);
    SetupEditorListTable(m_pTable, {tr("    Mode"), tr("    Total scan"), tr("    Sync signal"), QString()});
    m_pTable->setColumnWidth(0, 160);
    m_pTable->setColumnWidth(1, 100);
    m_pTable->setColumnWidth(2, 120);
    m_pDeleteButton = new WPushButton(tr("Delete"), this);
    m_pDeleteButton->setObjectName(QStringLiteral("btn_pane"));
    m_pDeleteButton->setFixedSize(76, 24);
    m_pDeleteButton->setEnabled(false);

    // The press comes before the click: OnCellPressed sets the highlight and the button, then
    // OnCellClicked records the row in m_nSelected. Moving by key takes the click's path.
    connect(m_pTable, &QTableWidget::cellPressed, this, &QCustomTimingWidget::OnCellPressed);
    connect(m_pTable, &QTableWidget::cellClicked, this, &QCustomTimingWidget::OnCellClicked);
    connect(m_pTable, &QTableWidgetWrapper::sigKeyNextCell, this, &QCustomTimingWidget::OnCellClicked);
    connect(m_pTable, &QTableWidget::cellDoubleClicked, this, &QCustomTimingWidget::OnCellDoubleClicked);
    connect(m_pDeleteButton, &QPushButton::clicked, this, &QCustomTimingWidget::OnDeleteCustomTiming);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(10);
    pLayout->setContentsMargins(10, 0, 10, 16);
    pLayout->addWidget(m_pTable);
    pLayout->addStretch();
    pLayout->addWidget(m_pDeleteButton, 0, Qt::AlignRight);
}

bool QCustomTimingWidget::HasRecord(int nRow) const
{
    return EditorListRowHasEntry(m_pTable, nRow);
}

void QCustomTimingWidget::Reload(bool bResetSelection)
{
    CustomTimings list;
    bool bRead = false;
    {
        // This block ends the use of the device before the table is filled. Without a device the
        // labels are cleared.
        CCurrentDevice pDevice;
        if (pDevice)
            bRead = pDevice->ReadReport(KTCAP_HID_CUSTOM_TIMINGS, list);
        else
            ClearEditorListLabels(m_pTable);
    }
    // A failed read leaves the list as it was.
    if (bRead)
        ShowList(list);
    if (bResetSelection)
    {
        m_nSelected = -1;
        m_pTable->clearSelection();
        m_pDeleteButton->setEnabled(false);
    }
}

void QCustomTimingWidget::ShowList(const CustomTimings& list)
{
    // Every cell is cleared first, so rows past the count end up blank: with u8Count 3, rows 0 to
    // 2 are filled and the rest stay empty.
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow)
    {
        for (int nColumn = 0; nColumn < m_pTable->columnCount(); ++nColumn)
            EditorListLabel(m_pTable, nRow, nColumn)->clear();
        if (nRow >= list.u8Count)
            continue;
        const CustomTimingRecord& r = list.arRecords[size_t(nRow)];
        EditorListLabel(m_pTable, nRow, 0)
            ->setText(TimingModeText(r.u16HActive, r.u16VActive, r.u8Interlaced != 0, r.u32FrameDuration));
        EditorListLabel(m_pTable, nRow, 1)
            ->setText(QStringLiteral("%1x%2").arg(r.u16HTotal).arg(r.u16VTotal));
        EditorListLabel(m_pTable, nRow, 2)->setText(QStringLiteral("ES"));
    }
}

// A row with a record becomes the selection. A click on an empty row keeps the earlier one: with
// row 2 selected, a click on empty row 5 leaves m_nSelected at 2.
void QCustomTimingWidget::OnCellClicked(int nRow, int)
{
    if (HasRecord(nRow))
    {
        m_pDeleteButton->setEnabled(true);
        m_nSelected = nRow;
        m_pTable->setCurrentCell(nRow, 0);
        return;
    }
    // With nothing selected yet, an empty row falls back to row 0, or to -1 when row 0 has no
    // record either.
    if (m_nSelected == -1 || m_nSelected == 0)
    {
        m_nSelected = 0;
        if (!HasRecord(0))
        {
            m_pDeleteButton->setEnabled(false);
            m_nSelected = -1;
            return;
        }
    }
    m_pDeleteButton->setEnabled(true);
}

// Changes the highlight and the button but not m_nSelected, which is left to OnCellClicked.
void QCustomTimingWidget::OnCellPressed(int nRow, int nColumn)
{
    auto* pLabel = qobject_cast<QLabel*>(m_pTable->cellWidget(nRow, nColumn));
    if (pLabel && !pLabel->text().isEmpty())
    {
        m_pDeleteButton->setEnabled(true);
        return;
    }
    m_pTable->selectRow(m_nSelected < 0 ? 0 : m_nSelected);
    m_pDeleteButton->setEnabled(true);
    // An empty cell can belong to a filled row, since ShowList writes no text into the last
    // column; such a press still highlights its own row.
    if (HasRecord(nRow))
        m_pTable->selectRow(nRow);
    // ShowList fills from row 0 without gaps, so no record in row 0 means an empty list.
    if (!HasRecord(0))
    {
        m_pTable->clearSelection();
        m_pTable->setCurrentCell(-1, -1);
        m_pDeleteButton->setEnabled(false);
    }
}

void QCustomTimingWidget::OnCellDoubleClicked(int, int) {}

void QCustomTimingWidget::OnDeleteCustomTiming()
{
    struct Result
    {
        bool bListRead = false;
        CustomTimings list;
    };
    auto pResult = std::make_shared<Result>();
    // Copied at the press, so a later change of selection does not change which record this delete
    // removes.
    const int nSelected = m_nSelected;
    m_writer.Write(
        std::string(), // every press deletes one more
        [pResult, nSelected](FramegateDevice& device)
        {
            // Only a list read whole is changed and written back.
            const bool bDeleted = device.UpdateReport<CustomTimings>(
                KTCAP_HID_CUSTOM_TIMINGS,
                [nSelected](CustomTimings& list)
                {
                    // The row is checked against the list just read, which may be shorter than the
                    // one shown when the button was pressed.
                    if (nSelected < 0 || nSelected >= list.u8Count)
                        return false;
                    // Closes the gap: with three records and row 1 selected, record 2 moves to
                    // place 1 and the count becomes 2. The last slot of the array keeps its old
                    // content; the count is what ends the list.
                    for (size_t i = size_t(nSelected); i + 1 < list.arRecords.size(); ++i)
                        list.arRecords[i] = list.arRecords[i + 1];
                    list.u8Count = uint8_t(list.u8Count - 1);
                    return true;
                });
            // The list as the device holds it afterwards, whatever became of the write.
            pResult->bListRead = device.ReadReport(KTCAP_HID_CUSTOM_TIMINGS, pResult->list);
            return bDeleted;
        },
        [this, pResult](CDeviceWriter::Outcome outcome)
        {
            if (outcome == CDeviceWriter::Outcome::Dropped)
                return;
            (void)TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, "the custom timings");
            if (pResult->bListRead)
                ShowList(pResult->list);
            // Has to follow ShowList, because it asks the table which rows still hold a record.
            SelectAfterDelete();
        });
}

// One step back is enough after one delete: of three records with row 2 selected, row 1 is
// selected next. With row 1 selected the row stays and now shows the former record 2.
void QCustomTimingWidget::SelectAfterDelete()
{
    if (m_nSelected > 0 && !HasRecord(m_nSelected))
        --m_nSelected;
    if (!HasRecord(0))
    {
        m_nSelected = -1;
        m_pTable->clearSelection();
        m_pDeleteButton->setEnabled(false);
        return;
    }
    m_pTable->selectRow(m_nSelected);
    m_pDeleteButton->setEnabled(true);
}
