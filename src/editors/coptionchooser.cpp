/*
 * Runs a pair of option tables: entries with inDeviceList set stand on the left, the others that
 * pass the filter on the right. A table row is not an index into the options; LeftEntry and
 * RightEntry count through the list at each request, so tables and options must be in step when a
 * handler runs. Button, double-click and activation handlers end in MoveEntry, which hands the
 * change to the owner's hook together with Reselect as the step to run afterwards. Reselect goes
 * through Click and Press, which hold the rules for rows and buttons. SetParts and SetHooks must
 * come before any handler, as neither tables nor hooks are tested there.
 */
#include "editors/coptionchooser.h"

#include "widgets/fgpalette.h"
#include "widgets/focusitem.h"
#include "widgets/qcellwidget.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpagebase.h"
#include "widgets/wpushbutton.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

// The list and both rows are held by reference: they must outlive the chooser, and what the owner
// changes in them counts from the next call on.
COptionChooser::COptionChooser(int nMaxCount, QVector<ListOption>& options, int& nLeftRow, int& nRightRow)
    : m_nMaxCount(nMaxCount), m_options(options), m_nLeftRow(nLeftRow), m_nRightRow(nRightRow)
{
}

void COptionChooser::SetParts(QTableWidgetWrapper* pLeft, QTableWidgetWrapper* pRight, WPushButton* pMoveLeft,
                              WPushButton* pMoveRight)
{
    m_pLeft = pLeft;
    m_pRight = pRight;
    m_pMoveLeft = pMoveLeft;
    m_pMoveRight = pMoveRight;
}

// An empty function brings back the default, where everything outside the device's list is
// offered.
void COptionChooser::SetOffered(std::function<bool(const ListOption&)> isOffered)
{
    m_isOffered = std::move(isOffered);
}

bool COptionChooser::IsOffered(const ListOption& option) const
{
    return !m_isOffered || m_isOffered(option);
}

int COptionChooser::GetLeftCount(const QVector<ListOption>& options)
{
    return static_cast<int>(std::count_if(options.begin(), options.end(),
                                          [](const ListOption& o) { return o.inDeviceList != 0; }));
}

int COptionChooser::LeftEntry(const QVector<ListOption>& options, int nRow)
{
    if (nRow < 0)
        return -1;
    // The row counter stands behind the flag test, so it advances on listed entries alone. With
    // flags 1, 0, 1 and row 1, entry 0 raises r to 1, entry 1 is passed over and entry 2 is
    // returned.
    for (int i = 0, r = 0; i < options.size(); ++i)
        if (options[i].inDeviceList && r++ == nRow)
            return i;
    return -1;
}

int COptionChooser::RightEntry(const QVector<ListOption>& options, int nRow) const
{
    if (nRow < 0)
        return -1;
    // The filter is asked before r moves on: an entry that is not offered takes no row, and
    // counting it would shift the rows below it.
    for (int i = 0, r = 0; i < options.size(); ++i)
        if (!options[i].inDeviceList && IsOffered(options[i]) && r++ == nRow)
            return i;
    return -1;
}

int COptionChooser::OutsideCount(const QVector<ListOption>& options)
{
    return options.size() - GetLeftCount(options);
}

int COptionChooser::OfferedCount(const QVector<ListOption>& options) const
{
    return static_cast<int>(std::count_if(options.begin(), options.end(),
                                          [this](const ListOption& o)
                                          { return !o.inDeviceList && IsOffered(o); }));
}

// A row past the end has no cell widget, and qobject_cast turns that null into null again, so
// callers may pass rows that have just disappeared.
bool COptionChooser::RowHasValue(QTableWidgetWrapper* pTable, int nRow)
{
    auto* pCell = pTable && nRow >= 0 ? qobject_cast<QCellWidget*>(pTable->cellWidget(nRow, 0)) : nullptr;
    return pCell && pCell->IsValid();
}

QTableWidgetWrapper* COptionChooser::CreateTable(bool bLeft, int nRows, int nWidth, int nHeight,
                                                 int nCellHeight, QWidget* pParent)
{
    auto* pTable = new QTableWidgetWrapper(nRows, 1, pParent);
    // Named before its cells come: it has asked the style for its metrics already, and
    // takes its name's look only when polished again.
    pTable->setObjectName(QStringLiteral("tablewidget_pane"));
    pTable->style()->unpolish(pTable);
    pTable->style()->polish(pTable);
    pTable->setFixedSize(nWidth, nHeight);
    pTable->setFocusPolicy(Qt::StrongFocus);
    pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pTable->setShowGrid(false);
    pTable->horizontalHeader()->hide();
    pTable->verticalHeader()->hide();
    pTable->horizontalHeader()->setStretchLastSection(true);
    pTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pTable->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    // The header is never shown, so it takes no look of its own: a sheet set on it would
    // only work out the looks of the header and its parts for nothing.
    SetScrollBarStyle(pTable->verticalScrollBar(), 0);
    for (int r = 0; r < nRows; ++r)
    {
        pTable->setCellWidget(r, 0, new QCellWidget(bLeft, r == nRows - 1, nCellHeight));
        pTable->setRowHeight(r, nCellHeight);
    }
    return pTable;
}

WPushButton* COptionChooser::CreateMoveButton(const QString& strObjectName, QWidget* pParent)
{
    auto* pButton = new WPushButton(pParent);
    pButton->setObjectName(strObjectName);
    pButton->setFixedSize(80, 24);
    // Disabled until a selected row gives it something to move.
    pButton->setEnabled(false);
    return pButton;
}

void COptionChooser::FillTable(QTableWidgetWrapper* pTable, bool bLeft, int nRows, int nCellHeight,
                               const QVector<CellValue>& values, QObject* pReceiver, const char* pMember)
{
    const int nOld = pTable->rowCount();
    // Grows first and shrinks later, so that old and new rows alike pass through the clearing
    // loop. From 3 rows to 5, rows 3 and 4 get new cells; from 5 to 3, all five are cleared and
    // the last two then dropped.
    pTable->setRowCount(std::max(nOld, nRows));
    for (int r = 0; r < pTable->rowCount(); ++r)
    {
        auto* pCell = qobject_cast<QCellWidget*>(pTable->cellWidget(r, 0));
        if (!pCell)
        {
            pCell = new QCellWidget(bLeft, false, nCellHeight);
            pTable->setCellWidget(r, 0, pCell);
            pTable->setRowHeight(r, nCellHeight);
        }
        pCell->Clear();
    }
    pTable->setRowCount(nRows);
    for (int r = 0; r < nRows; ++r)
    {
        auto* pCell = qobject_cast<QCellWidget*>(pTable->cellWidget(r, 0));
        // The last row may be another one than at the previous fill, and cells made above start
        // with false, so the mark is set again on every row.
        pCell->SetFlag2(r == nRows - 1);
        if (r >= values.size())
            continue;
        pCell->SetValue(values[r].strText, values[r].bChecked, values[r].bEnabled);
        // Cells are reused from fill to fill. Without UniqueConnection a second fill would connect
        // the same cell again and the slot would run twice for one signal; pMember is therefore a
        // SLOT() string.
        if (bLeft)
            QObject::connect(pCell, SIGNAL(toggled()), pReceiver, pMember, Qt::UniqueConnection);
        else
            QObject::connect(pCell, SIGNAL(removed()), pReceiver, pMember, Qt::UniqueConnection);
    }
}

// Records the row and sets the button, but calls selectRow only to bring back the earlier row
// after a press on a blank cell. For a cell with a value, Click adds the selectRow.
void COptionChooser::Press(bool bLeft, int nRow, int L, int& nLeftRow, int& nRightRow)
{
    if (bLeft)
    {
        if (RowHasValue(m_pLeft, nRow))
        {
            // The device's list keeps its last entry: with L at 1 the row is 0 and the button
            // stays off.
            nLeftRow = L > 1 ? nRow : 0;
            SetEnabledKeepFocus(m_pMoveRight, L > 1);
            return;
        }
        if (nLeftRow < 0)
            nLeftRow = 0;
        m_pLeft->selectRow(nLeftRow);
        SetEnabledKeepFocus(m_pMoveRight, L >= 2);
        return;
    }
    if (RowHasValue(m_pRight, nRow))
    {
        nRightRow = nRow;
        // Moving left needs room. With a maximum of 10, L = 9 enables the button and L = 10
        // disables it.
        SetEnabledKeepFocus(m_pMoveLeft, L < m_nMaxCount);
    }
    else if (RowHasValue(m_pRight, 0))
    {
        if (nRightRow < 0)
            nRightRow = 0;
        m_pRight->selectRow(nRightRow);
        SetEnabledKeepFocus(m_pMoveLeft, L < m_nMaxCount);
    }
    else
    {
        // Row 0 is blank, so the right list is empty. The row number and the button are not
        // touched here; Click resets both in the same case.
        m_pRight->clearSelection();
        m_pRight->setCurrentCell(-1, -1);
    }
}

void COptionChooser::Click(bool bLeft, int nRow, int L, int& nLeftRow, int& nRightRow)
{
    if (bLeft)
    {
        if (RowHasValue(m_pLeft, nRow))
        {
            Press(true, nRow, L, nLeftRow, nRightRow);
            // Selects nLeftRow and not nRow, because Press may have put 0 in its place.
            m_pLeft->selectRow(nLeftRow);
        }
        else if (nLeftRow <= 0)
        {
            nLeftRow = 0;
            SetEnabledKeepFocus(m_pMoveRight, L > 1);
        }
        else
        {
            // Press stores a left row above 0 only when L is above 1, so the count is not tested
            // again.
            SetEnabledKeepFocus(m_pMoveRight, true);
        }
        return;
    }
    if (RowHasValue(m_pRight, nRow))
    {
        Press(false, nRow, L, nLeftRow, nRightRow);
        m_pRight->selectRow(nRightRow);
    }
    else if (RowHasValue(m_pRight, 0))
    {
        if (nRightRow < 0)
            nRightRow = 0;
        SetEnabledKeepFocus(m_pMoveLeft, L < m_nMaxCount);
    }
    else
    {
        SetEnabledKeepFocus(m_pMoveLeft, false);
        nRightRow = -1;
    }
}

// Rows are kept by number, not by entry. One move takes one entry from a list, so a single step
// back is enough: with 4 rows on the left and a = 3, row 3 is blank after the move and row 2 is
// selected. The cells must already show the new lists, since RowHasValue reads them.
void COptionChooser::Reselect(bool bFromLeft, int a, int b, int L, int& nLeftRow, int& nRightRow)
{
    if (bFromLeft)
    {
        if (a >= 0 && !RowHasValue(m_pLeft, a))
            --a;
        if (a < 0)
            a = 0;
        if (L == 1 && b >= 0)
            b = 0;
        nLeftRow = a;
        Click(true, a, L, nLeftRow, nRightRow);
        if (b >= 0)
        {
            if (!RowHasValue(m_pRight, b))
                --b;
            // The step back from row 0 gives -1: the right list has become empty.
            if (b < 0)
                ClearRight(nRightRow);
            else
                Click(false, b, L, nLeftRow, nRightRow);
        }
        return;
    }
    if (b >= 0 && !RowHasValue(m_pRight, b))
        --b;
    if (b < 0)
    {
        ClearRight(nRightRow);
        return;
    }
    if (a >= 0)
        Click(true, a, L, nLeftRow, nRightRow);
    Click(false, b, L, nLeftRow, nRightRow);
}

// The present state is part of both conditions, so this can disable a button but never enable one;
// enabling depends on a selected row and is left to Press and Click.
void COptionChooser::KeepButtons(int L, int nOutside)
{
    SetEnabledKeepFocus(m_pMoveLeft, L < m_nMaxCount && nOutside > 0 && m_pMoveLeft->isEnabled());
    SetEnabledKeepFocus(m_pMoveRight, L >= 2 && m_pMoveRight->isEnabled());
}

void COptionChooser::ResetSelection(int& nLeftRow, int& nRightRow)
{
    for (QTableWidgetWrapper* pTable : {m_pLeft, m_pRight})
    {
        pTable->clearSelection();
        // clearSelection leaves the current cell where it is, so that is dropped separately.
        pTable->setCurrentCell(-1, -1);
    }
    nLeftRow = -1;
    nRightRow = -1;
    SetEnabledKeepFocus(m_pMoveLeft, false);
    SetEnabledKeepFocus(m_pMoveRight, false);
}

void COptionChooser::ClearRight(int& nRightRow)
{
    m_pRight->clearSelection();
    m_pRight->setCurrentCell(-1, -1);
    nRightRow = -1;
    // The right list has nothing to focus: the page's focus moves on from it.
    FocusItem* pItem = GetFocusItem(m_pMoveRight);
    // Focus is moved only when the page has a current item and that item is the right table; focus
    // elsewhere stays put.
    if (pItem && pItem->page && pItem->page->GetCurrentFocusItem() &&
        pItem->page->GetCurrentFocusItem()->widget == m_pRight)
        pItem->page->FocusNext();
    m_pMoveLeft->setEnabled(false);
}

// The timer is a child of pOwner and goes with it. The connection is made by name, so pMember must
// be a SLOT() string.
QTimer* COptionChooser::StartGuard(QWidget* pOwner, const char* pMember)
{
    auto* pTimer = new QTimer(pOwner);
    pTimer->setSingleShot(true);
    QObject::connect(pTimer, SIGNAL(timeout()), pOwner, pMember);
    pTimer->start(200);
    return pTimer;
}

void COptionChooser::EndGuard(QTimer*& pTimer)
{
    if (!pTimer)
        return;
    pTimer->stop();
    pTimer->disconnect();
    // deleteLater and not delete, because this may run inside the slot that the timer's own
    // timeout() has called. The caller's pointer is nulled, which makes a second call do nothing.
    pTimer->deleteLater();
    pTimer = nullptr;
}

// A single-shot timer stops being active once it fires, so the guard is over even if EndGuard has
// not run yet.
bool COptionChooser::IsGuardActive(const QTimer* pTimer)
{
    return pTimer && pTimer->isActive();
}

void COptionChooser::MoveEntry(bool bFromLeft, int nEntry)
{
    // The rows are copied now because a reload may change the members before the continuation
    // runs. The count, by contrast, is taken inside the lambda, to see the list after the move.
    // The lambda holds this, so the chooser must still exist when it is called.
    const int a = m_nLeftRow;
    const int b = m_nRightRow;
    auto reselect = [this, bFromLeft, a, b]
    { Reselect(bFromLeft, a, b, GetLeftCount(m_options), m_nLeftRow, m_nRightRow); };
    if (nEntry < 0)
    {
        reselect(); // nothing to move: the lists stay as they are
        return;
    }
    // The entry goes by value, as its index may differ in the list the owner reads. Leaving the
    // right list means moving to the left, hence the negation.
    m_hooks.move(m_options[nEntry].value, !bFromLeft, reselect);
}

void COptionChooser::ButtonClicked(QObject* pSender)
{
    const int L = GetLeftCount(m_options);
    if (pSender == m_pMoveLeft)
    {
        // A full list takes nothing: no entry is dropped to make room.
        if (m_nRightRow >= 0 && L < m_nMaxCount)
            MoveEntry(false, RightEntry(m_options, m_nRightRow));
    }
    else if (pSender == m_pMoveRight)
    {
        // With L at 1 nothing is sent, so the device's list is never emptied from here.
        if (m_nLeftRow >= 0 && L > 1)
            MoveEntry(true, LeftEntry(m_options, m_nLeftRow));
    }
}

void COptionChooser::DoubleClicked(QObject* pSender, int nRow)
{
    const int L = GetLeftCount(m_options);
    if (pSender == m_pLeft)
    {
        if (!RowHasValue(m_pLeft, nRow) || L <= 1)
            return;
        // Set before the move, because MoveEntry takes its starting rows from the members.
        m_nLeftRow = nRow;
        MoveEntry(true, LeftEntry(m_options, nRow));
    }
    else if (pSender == m_pRight)
    {
        if (!RowHasValue(m_pRight, nRow) || L >= m_nMaxCount)
            return;
        m_nRightRow = nRow;
        MoveEntry(false, RightEntry(m_options, nRow));
    }
}

// Uses the enabled state of the buttons as the test of whether a move is possible, instead of
// counting again.
void COptionChooser::Activated(QObject* pSender)
{
    if (pSender == m_pRight && m_pMoveLeft->isEnabled() && m_nRightRow >= 0)
        MoveEntry(false, RightEntry(m_options, m_nRightRow));
    else if (pSender == m_pLeft && m_pMoveRight->isEnabled() && m_nLeftRow >= 0)
        MoveEntry(true, LeftEntry(m_options, m_nLeftRow));
}

void COptionChooser::DefaultToggled(QObject* pSender)
{
    auto* pSenderCell = qobject_cast<QCellWidget*>(pSender);
    if (!pSenderCell)
        return;
    for (int r = 0; r < m_pLeft->rowCount(); ++r)
    {
        auto* pCell = qobject_cast<QCellWidget*>(m_pLeft->cellWidget(r, 0));
        if (!pCell)
            continue;
        if (pCell != pSenderCell)
        {
            // The cells act as a radio group: every other cell is unchecked, and the sender is
            // checked even when the toggle had just turned it off.
            pCell->SetChecked(false);
            continue;
        }
        pCell->SetChecked(true);
        // The default goes by value: the owner finds its index in the list it reads.
        // The toggles then show what the device holds, also when it refused the change.
        const int nEntry = LeftEntry(m_options, r);
        if (nEntry >= 0)
            m_hooks.setDefault(m_options[nEntry].value, Then());
    }
}

void COptionChooser::RemoveClicked(QObject* pSender)
{
    int r = 0;
    while (r < m_pRight->rowCount() && m_pRight->cellWidget(r, 0) != pSender)
        ++r;
    const int nEntry = RightEntry(m_options, r);
    // Standard entries stay, and so does the list when the row maps to no entry.
    if (nEntry < 0 || m_options[nEntry].isStandard)
        return;
    m_options.removeAt(nEntry);
    // The reload must come between the removal and Reselect, which looks at the cells to learn
    // whether row r still holds a value.
    m_hooks.reload();
    Reselect(false, m_nLeftRow, r, GetLeftCount(m_options), m_nLeftRow, m_nRightRow);
}

// Needs SetParts first, as it places those tables and buttons.
void COptionChooser::BuildPanel(QWidget* pPanel, const QString& strCaption, WPushButton* pCustom,
                                int nCaptionGap)
{
    auto* pCaption = new QLabel(strCaption);
    pCaption->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    pCaption->setFixedHeight(24);
    SetLabelStyle(pCaption, FgPalette::kTextGrey, FgPalette::kPanel, 0, FgPalette::kEdge, 0, 0);
    pCustom->setObjectName(QStringLiteral("btn_pane"));
    pCustom->setFixedSize(76, 24);

    auto* pMiddle = new QVBoxLayout;
    pMiddle->setSpacing(52);
    pMiddle->setContentsMargins(0, 0, 0, 0);
    pMiddle->addStretch();
    pMiddle->addWidget(m_pMoveLeft);
    pMiddle->addWidget(m_pMoveRight);
    pMiddle->addStretch();
    auto* pLists = new QHBoxLayout;
    pLists->setSpacing(24);
    pLists->setContentsMargins(0, 0, 0, 0);
    pLists->addWidget(m_pLeft);
    pLists->addStretch();
    pLists->addLayout(pMiddle);
    pLists->addStretch();
    pLists->addWidget(m_pRight);
    auto* pCaptionRow = new QHBoxLayout;
    pCaptionRow->setSpacing(0);
    pCaptionRow->setContentsMargins(0, 0, 0, 0);
    pCaptionRow->addWidget(pCaption);
    pCaptionRow->addStretch(0);
    pCaptionRow->addWidget(pCustom);
    // This layout alone is given the panel. Adding the others to it makes the panel the parent of
    // their widgets, the caption among them, so the panel deletes them.
    auto* pLayout = new QVBoxLayout(pPanel);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addLayout(pLists);
    pLayout->addSpacing(nCaptionGap);
    pLayout->addLayout(pCaptionRow);
    // Takes the spare height, so the rows above keep to the top.
    pLayout->addStretch();
}
