/*
 * Shows the device's custom resolutions in a table and lets the user add, modify or delete them. A
 * button press gathers its input, then WriteList hands the writer an edit that changes the list on
 * the device and reads it back; the outcome callback redraws the table from that reading and sets
 * the selection. The table's labels serve as the widget's own record of the list: row tests, the
 * modify dialog and the duplicate list all read them. Rows and list indexes are the same numbers,
 * and m_nSelected is -1 while nothing is selected.
 */
#include "editors/qcustomresolutionswidget.h"

#include "core/ccurrentdevice.h"
#include "core/changelevel.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "editors/editorlisttable.h"
#include "editors/qresolutiondialog.h"
#include "editors/writeoutcome.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_timing.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/wpushbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>
#include <string>

namespace
{
// The table never has fewer rows than this; rows beyond the list stay blank, which is why the
// click handlers must cope with rows without an entry.
constexpr int kShownRows = 7;

// Reads the list, lets edit change it and writes it back; nothing is written when
// the read failed or edit declines.
template <typename Edit> bool EditResolutions(FramegateDevice& device, Edit edit)
{
    return device.UpdateReport<CustomResolutions>(KTCAP_HID_CUSTOM_RESOLUTIONS, edit);
}
} // namespace

QCustomResolutionsWidget::QCustomResolutionsWidget(QWidget* pParent) : QWidget(pParent)
{
    m_pTable = new QTableWidgetWrapper(kShownRows, 2, this);
    SetupEditorListTable(m_pTable, {tr("    Resolutions"), QString()});
    m_pTable->setColumnWidth(0, 200);
    m_pDeleteButton = new WPushButton(tr("Delete"), this);
    m_pAddButton = new WPushButton(tr("Add..."), this);
    m_pModifyButton = new WPushButton(tr("Modify..."), this);
    for (WPushButton* pButton : {m_pDeleteButton, m_pAddButton, m_pModifyButton})
    {
        pButton->setObjectName(QStringLiteral("btn_pane"));
        pButton->setFixedSize(76, 24);
        connect(pButton, &QPushButton::clicked, this, &QCustomResolutionsWidget::OnButtonClicked);
    }
    // Delete and Modify need a selected entry, and none is selected yet. Add stays enabled
    // throughout.
    EnableEditButtons(false);
    // For a mouse click Qt sends cellPressed first and cellClicked on release, so OnCellClicked
    // works on the selection that OnCellPressed left. Moving by key goes straight to
    // OnCellClicked.
    connect(m_pTable, &QTableWidget::cellPressed, this, &QCustomResolutionsWidget::OnCellPressed);
    connect(m_pTable, &QTableWidget::cellClicked, this, &QCustomResolutionsWidget::OnCellClicked);
    connect(m_pTable, &QTableWidgetWrapper::sigKeyNextCell, this, &QCustomResolutionsWidget::OnCellClicked);
    connect(m_pTable, &QTableWidget::cellDoubleClicked, this, &QCustomResolutionsWidget::OnCellDoubleClicked);

    auto* pButtons = new QHBoxLayout();
    pButtons->setSpacing(12);
    pButtons->addStretch();
    pButtons->addWidget(m_pAddButton);
    pButtons->addWidget(m_pModifyButton);
    pButtons->addWidget(m_pDeleteButton);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(10, 0, 10, 16);
    pLayout->addWidget(m_pTable);
    pLayout->addStretch();
    pLayout->addLayout(pButtons);
}

bool QCustomResolutionsWidget::HasEntry(int nRow) const
{
    return EditorListRowHasEntry(m_pTable, nRow);
}

void QCustomResolutionsWidget::EnableEditButtons(bool bEnable)
{
    m_pDeleteButton->setEnabled(bEnable);
    m_pModifyButton->setEnabled(bEnable);
}

void QCustomResolutionsWidget::Reload(bool bResetSelection)
{
    CustomResolutions list;
    bool bRead = false;
    {
        // The braces limit the device object to the read; it is gone before ShowList works on the
        // table. Without a device the labels are cleared and bRead stays false, so nothing is
        // drawn afterwards.
        CCurrentDevice pDevice;
        if (pDevice)
            bRead = pDevice->ReadReport(KTCAP_HID_CUSTOM_RESOLUTIONS, list);
        else
            ClearEditorListLabels(m_pTable);
    }
    // A failed read leaves the list as it was.
    if (bRead)
        ShowList(list);
    // Done after the redraw and whether or not the read worked. Without the reset, m_nSelected and
    // the buttons keep their state even if the list has become shorter.
    if (bResetSelection)
    {
        m_nSelected = -1;
        m_pTable->clearSelection();
        EnableEditButtons(false);
    }
}

void QCustomResolutionsWidget::ShowList(const CustomResolutions& list)
{
    // Three entries still give seven rows, four of them blank; a list longer than seven gets one
    // row for each entry.
    const int nRows = std::max<int>(kShownRows, list.u8Count);
    m_pTable->setRowCount(nRows);
    m_pTable->setFixedHeight(nRows == kShownRows ? 250 : 246);
    for (int nRow = 0; nRow < nRows; ++nRow)
    {
        // Both columns are emptied before any text is set, so a row that lost its entry can't keep
        // the old one and pass for filled in HasEntry.
        for (int nColumn = 0; nColumn < m_pTable->columnCount(); ++nColumn)
            EditorListLabel(m_pTable, nRow, nColumn)->clear();
        if (nRow < list.u8Count)
            EditorListLabel(m_pTable, nRow, 0)
                ->setText(QStringLiteral("%1x%2")
                              .arg(list.arEntries[size_t(nRow)].u16Width)
                              .arg(list.arEntries[size_t(nRow)].u16Height));
    }
    RestyleEditorListLabels(m_pTable);
}

QVector<QSize> QCustomResolutionsWidget::ShownResolutions() const
{
    QVector<QSize> shown;
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow)
    {
        auto* pLabel = qobject_cast<QLabel*>(m_pTable->cellWidget(nRow, 0));
        // "1920x1080" splits into two parts and becomes QSize(1920, 1080). A blank label gives a
        // single empty part and a missing label none, so both are skipped. The separator must
        // match the one ShowList writes.
        const QStringList parts = pLabel ? pLabel->text().split(QLatin1Char('x')) : QStringList();
        if (parts.size() == 2)
            shown << QSize(parts.at(0).toInt(), parts.at(1).toInt());
    }
    return shown;
}

namespace
{
// The list holds the resolution already, at another place than nIndex.
bool HeldElsewhere(const CustomResolutions& list, int nIndex, int nWidth, int nHeight)
{
    // Only the first u8Count entries count; what lies behind them in the array is ignored. An
    // nIndex of -1 matches no entry, so the whole list is searched.
    for (int i = 0; i < list.u8Count; ++i)
        if (i != nIndex && list.arEntries[size_t(i)].u16Width == nWidth &&
            list.arEntries[size_t(i)].u16Height == nHeight)
            return true;
    return false;
}
} // namespace

bool QCustomResolutionsWidget::AddResolution(FramegateDevice& device, int nWidth, int nHeight)
{
    return EditResolutions(device,
                           [&](CustomResolutions& list)
                           {
                               // One the device holds already is not added twice.
                               if (HeldElsewhere(list, -1, nWidth, nHeight))
                                   return false;
                               // A full list gives up its first entry.
                               const size_t i =
                                   list.u8Count < CustomResolutions::MAX_ENTRIES ? list.u8Count : 0;
                               // The report stores 16-bit sizes, so width and height must not
                               // exceed 65535.
                               list.arEntries[i].u16Width = uint16_t(nWidth);
                               list.arEntries[i].u16Height = uint16_t(nHeight);
                               // The index was taken before the count grows: with three entries
                               // held, the new one goes to index 3 and the count becomes 4. In a
                               // full list entry 0 was overwritten and the count must stay at its
                               // maximum.
                               if (list.u8Count < CustomResolutions::MAX_ENTRIES)
                                   ++list.u8Count;
                               return true;
                           });
}

bool QCustomResolutionsWidget::ModifyResolution(FramegateDevice& device, int nIndex, int nWidth, int nHeight)
{
    return EditResolutions(device,
                           [&](CustomResolutions& list)
                           {
                               // The index comes from a row on screen, while the list was just
                               // read from the device and may be shorter by now, hence the range
                               // check. The entry's own place is left out of the duplicate search,
                               // so confirming an unchanged size is still written.
                               if (nIndex < 0 || nIndex >= list.u8Count ||
                                   HeldElsewhere(list, nIndex, nWidth, nHeight))
                                   return false;
                               list.arEntries[size_t(nIndex)].u16Width = uint16_t(nWidth);
                               list.arEntries[size_t(nIndex)].u16Height = uint16_t(nHeight);
                               return true;
                           });
}

bool QCustomResolutionsWidget::DeleteResolution(FramegateDevice& device, int nIndex)
{
    return EditResolutions(device,
                           [&](CustomResolutions& list)
                           {
                               // Also declines the -1 of an empty selection, so nothing is written
                               // then.
                               if (nIndex < 0 || nIndex >= list.u8Count)
                                   return false;
                               // Closes the gap by moving each later entry down one place:
                               // deleting index 1 of A, B, C, D leaves A, C, D with a count of 3.
                               // The condition i + 1 < size keeps the copy from reading past the
                               // array; the last slot keeps its old value.
                               for (size_t i = size_t(nIndex); i + 1 < list.arEntries.size(); ++i)
                                   list.arEntries[i] = list.arEntries[i + 1];
                               --list.u8Count;
                               return true;
                           });
}

void QCustomResolutionsWidget::SelectAfterChange()
{
    // Relies on the labels being redrawn first. After deleting the last of three entries, row 2 is
    // blank and the selection moves up to row 1; after deleting one further up, the same row now
    // shows the entry that followed it.
    if (m_nSelected > 0 && !HasEntry(m_nSelected))
        --m_nSelected;
    // Entries fill the rows from the top, so a blank row 0 means that the list is empty.
    if (!HasEntry(0))
    {
        m_nSelected = -1;
        m_pTable->clearSelection();
        EnableEditButtons(false);
        return;
    }
    if (m_nSelected < 0)
        m_nSelected = 0;
    m_pTable->selectRow(m_nSelected);
    EnableEditButtons(true);
}

void QCustomResolutionsWidget::OnButtonClicked()
{
    QObject* pSender = sender();
    if (pSender == m_pAddButton)
    {
        QResolutionDialog dialog(this);
        dialog.SetHeld(ShownResolutions());
        dialog.GetWidthEdit()->setFocus();
        if (dialog.exec() != QDialog::Accepted)
            return;
        int nWidth = 0;
        int nHeight = 0;
        dialog.GetResolution(nWidth, nHeight);
        WriteList([nWidth, nHeight](FramegateDevice& device)
                  { return AddResolution(device, nWidth, nHeight); },
                  [this]
                  {
                      // The selection is dropped, not moved to the new entry, whose row can be the
                      // end of the list or, for a full list, row 0.
                      m_nSelected = -1;
                      m_pTable->clearSelection();
                      EnableEditButtons(false);
                  });
    }
    else if (pSender == m_pModifyButton)
    {
        auto* pLabel = qobject_cast<QLabel*>(m_pTable->cellWidget(m_nSelected, 0));
        const QStringList parts = pLabel ? pLabel->text().split(QLatin1Char('x')) : QStringList();
        // Stops here when the selected row is blank or m_nSelected is -1, for which cellWidget
        // returns null.
        if (parts.size() < 2)
            return;
        // Kept before exec() runs its own event loop: m_nSelected may change while the dialog is
        // open, and the edit must still go to the entry whose size the dialog was opened with.
        const int nIndex = m_nSelected;
        QResolutionDialog dialog(parts.at(0).toInt(), parts.at(1).toInt(), this);
        dialog.SetHeld(ShownResolutions());
        dialog.GetWidthEdit()->setFocus();
        if (dialog.exec() != QDialog::Accepted)
            return;
        int nWidth = 0;
        int nHeight = 0;
        dialog.GetResolution(nWidth, nHeight);
        WriteList([nIndex, nWidth, nHeight](FramegateDevice& device)
                  { return ModifyResolution(device, nIndex, nWidth, nHeight); },
                  [this, nIndex]
                  {
                      m_nSelected = nIndex;
                      m_pTable->selectRow(nIndex);
                      EnableEditButtons(true);
                  });
    }
    else if (pSender == m_pDeleteButton)
    {
        const int nIndex = m_nSelected;
        // The index is captured by value, so a later click on another row does not change which
        // entry is deleted. SelectAfterChange then works from the selection as it is when the
        // outcome arrives.
        WriteList([nIndex](FramegateDevice& device) { return DeleteResolution(device, nIndex); },
                  [this] { SelectAfterChange(); });
    }
}

void QCustomResolutionsWidget::WriteList(std::function<bool(FramegateDevice&)> edit,
                                         std::function<void()> then)
{
    struct Result
    {
        bool bListRead = false;
        CustomResolutions list;
    };
    // Shared by the two callbacks below: the first fills it next to the device, the second reads
    // it for the table. Shared ownership keeps it alive after WriteList has returned.
    auto pResult = std::make_shared<Result>();
    m_writer.Write(
        std::string(), // every add, change and delete is sent
        [pResult, edit](FramegateDevice& device)
        {
            const bool bWritten = edit(device);
            // The list as the device holds it afterwards, whatever became of the write.
            pResult->bListRead = device.ReadReport(KTCAP_HID_CUSTOM_RESOLUTIONS, pResult->list);
            // The result reports the edit alone; a failed read-back does not turn a completed
            // write into a failure.
            return bWritten;
        },
        [this, pResult, then](CDeviceWriter::Outcome outcome)
        {
            // A dropped request leaves table and selection untouched and skips then().
            if (outcome == CDeviceWriter::Outcome::Dropped)
                return;
            (void)TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, "the custom resolutions");
            // If the read-back failed, the table keeps its old rows.
            if (pResult->bListRead)
                ShowList(pResult->list);
            // Runs after failed writes too, and must follow ShowList because SelectAfterChange
            // judges rows by their labels.
            then();
        });
}

void QCustomResolutionsWidget::OnCellClicked(int nRow, int)
{
    if (HasEntry(nRow))
    {
        EnableEditButtons(true);
        m_nSelected = nRow;
        m_pTable->setCurrentCell(nRow, 0);
        return;
    }
    // A blank row was clicked. A selection further down stays as it is; with none, or with row 0,
    // the choice falls to row 0, provided it has an entry.
    if (m_nSelected == -1 || m_nSelected == 0)
    {
        m_nSelected = 0;
        if (!HasEntry(0))
        {
            EnableEditButtons(false);
            m_nSelected = -1;
            return;
        }
    }
    EnableEditButtons(true);
}

void QCustomResolutionsWidget::OnCellPressed(int nRow, int nColumn)
{
    // Looks at the pressed column, not the row: resolutions stand in column 0, so a press on
    // column 1 of a filled row gets past this test and is dealt with further down.
    auto* pLabel = qobject_cast<QLabel*>(m_pTable->cellWidget(nRow, nColumn));
    if (pLabel && !pLabel->text().isEmpty())
    {
        m_nSelected = nRow;
        EnableEditButtons(true);
        return;
    }
    // Qt has already highlighted the pressed row, so the highlight first goes back to the selected
    // row, or to row 0 if there is none. It moves on to nRow only if that row has an entry.
    m_pTable->selectRow(m_nSelected < 0 ? 0 : m_nSelected);
    EnableEditButtons(true);
    if (HasEntry(nRow))
    {
        m_pTable->selectRow(nRow);
        m_nSelected = nRow;
    }
    // With an empty list there is nothing to fall back to, so this undoes the row selected and the
    // buttons enabled above. Clearing the current cell as well leaves no blank row as the current
    // one.
    if (!HasEntry(0))
    {
        m_pTable->clearSelection();
        m_pTable->setCurrentCell(-1, -1);
        EnableEditButtons(false);
    }
}

void QCustomResolutionsWidget::OnCellDoubleClicked(int, int) {}
