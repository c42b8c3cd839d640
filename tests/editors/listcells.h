#pragma once
// What the choosers' lists show, read from their cells.

#include "widgets/qcellwidget.h"
#include "widgets/qtablewidgetwrapper.h"

#include <QPushButton>
#include <QStringList>

inline QCellWidget* Cell(QTableWidgetWrapper* pTable, int nRow)
{
    return qobject_cast<QCellWidget*>(pTable->cellWidget(nRow, 0));
}

// The texts of the rows that hold a value, top to bottom.
inline QStringList Texts(QTableWidgetWrapper* pTable)
{
    QStringList texts;
    for (int r = 0; r < pTable->rowCount(); ++r)
        if (QCellWidget* pCell = Cell(pTable, r); pCell && pCell->IsValid())
            texts << pCell->GetText();
    return texts;
}

// The text of the checked (default) row, empty when none.
inline QString Checked(QTableWidgetWrapper* pTable)
{
    for (int r = 0; r < pTable->rowCount(); ++r)
        if (QCellWidget* pCell = Cell(pTable, r);
            pCell && pCell->IsValid() && pCell->GetButton()->isChecked())
            return pCell->GetText();
    return QString();
}

inline int RowOf(QTableWidgetWrapper* pTable, const QString& strText)
{
    for (int r = 0; r < pTable->rowCount(); ++r)
        if (QCellWidget* pCell = Cell(pTable, r); pCell && pCell->IsValid() && pCell->GetText() == strText)
            return r;
    return -1;
}
