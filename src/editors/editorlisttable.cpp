/*
 * Gives a table the shared list look and keeps a text label in its cells. SetupEditorListTable
 * fills the rows that exist at the time; cells of rows added later get their label when
 * EditorListLabel first asks for it. A label's style depends on whether its row is the last, so a
 * change of the row count needs RestyleEditorListLabels afterwards.
 */
#include "editors/editorlisttable.h"

#include "editors/celllabelstyle.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/stylesheetbuilder.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStringList>

void SetupEditorListTable(QTableWidgetWrapper* pTable, const QStringList& headers)
{
    pTable->setObjectName(QStringLiteral("tablewidget_pane"));
    pTable->horizontalHeader()->setObjectName(QStringLiteral("headerview_table"));
    pTable->setHorizontalHeaderLabels(headers);
    pTable->setFixedHeight(250);
    pTable->horizontalHeader()->setFixedHeight(36);
    pTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pTable->horizontalHeader()->setStretchLastSection(true);
    pTable->verticalHeader()->hide();
    pTable->setShowGrid(false);
    pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pTable->setFocusPolicy(Qt::StrongFocus);
    pTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetScrollBarStyle(pTable->horizontalScrollBar(), Qt::Horizontal);
    SetScrollBarStyle(pTable->verticalScrollBar(), Qt::Vertical);
    // With no rows yet this loop does nothing, and row heights and labels come later from
    // EditorListLabel.
    for (int nRow = 0; nRow < pTable->rowCount(); ++nRow)
    {
        pTable->setRowHeight(nRow, 30);
        for (int nColumn = 0; nColumn < pTable->columnCount(); ++nColumn)
            EditorListLabel(pTable, nRow, nColumn);
    }
    RestyleEditorListLabels(pTable);
}

QLabel* EditorListLabel(QTableWidgetWrapper* pTable, int nRow, int nColumn)
{
    auto* pLabel = qobject_cast<QLabel*>(pTable->cellWidget(nRow, nColumn));
    // Height and style are set only when the label is made. A later call returns the label as it
    // is, even if its row has stopped being the last.
    if (!pLabel)
    {
        pLabel = new QLabel(pTable);
        pLabel->setTextFormat(Qt::PlainText);
        pTable->setCellWidget(nRow, nColumn, pLabel);
        pTable->setRowHeight(nRow, 30);
        SetCellLabelStyle(pLabel, nRow == pTable->rowCount() - 1, nColumn == 0);
    }
    return pLabel;
}

void RestyleEditorListLabels(QTableWidgetWrapper* pTable)
{
    for (int nRow = 0; nRow < pTable->rowCount(); ++nRow)
        for (int nColumn = 0; nColumn < pTable->columnCount(); ++nColumn)
            SetCellLabelStyle(qobject_cast<QLabel*>(pTable->cellWidget(nRow, nColumn)),
                              nRow == pTable->rowCount() - 1, nColumn == 0);
}

// A row out of range or without a label in column 0 counts as having no entry; the test itself
// makes no label.
bool EditorListRowHasEntry(QTableWidgetWrapper* pTable, int nRow)
{
    if (nRow < 0 || nRow >= pTable->rowCount())
        return false;
    auto* pLabel = qobject_cast<QLabel*>(pTable->cellWidget(nRow, 0));
    return pLabel && !pLabel->text().isEmpty();
}

void ClearEditorListLabels(QTableWidgetWrapper* pTable)
{
    // Going through EditorListLabel also makes any label still missing, so every cell has one
    // afterwards.
    for (int nRow = 0; nRow < pTable->rowCount(); ++nRow)
        for (int nColumn = 0; nColumn < pTable->columnCount(); ++nColumn)
            EditorListLabel(pTable, nRow, nColumn)->clear();
}
