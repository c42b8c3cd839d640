#pragma once
// The look the custom timing and custom resolution lists share: fixed height 250, rows
// of 30, header of 36 with left-aligned texts, no grid, no editing, single whole-row
// selection, a label in every cell styled as a list cell.

class QLabel;
class QStringList;
class QTableWidgetWrapper;

void SetupEditorListTable(QTableWidgetWrapper* pTable, const QStringList& headers);
// The label of a cell, made and styled when the row is first needed.
QLabel* EditorListLabel(QTableWidgetWrapper* pTable, int nRow, int nColumn);
// Restyles every label for the current row count (the last row has no bottom line).
void RestyleEditorListLabels(QTableWidgetWrapper* pTable);
// Empties every cell label.
void ClearEditorListLabels(QTableWidgetWrapper* pTable);
// True when the column-0 label of the row holds text.
bool EditorListRowHasEntry(QTableWidgetWrapper* pTable, int nRow);
