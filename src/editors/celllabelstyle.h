#pragma once
// The look of a cell label in the custom timing and custom resolution lists: grey text
// on the table, a line on the left (not in the first column) and one at the bottom
// (not in the last row).

class QLabel;

void SetCellLabelStyle(QLabel* pLabel, bool bLastRow, bool bFirstColumn);
