/*
 * The base constructor has to create the table first; this one then gives each cell present at
 * that moment an item, which the click handler looks up and makes current.
 */
#include "widgets/qwrappertablewidgetforpageinfo.h"

#include "widgets/qtablewidgetwrapper.h"

QWrapperTableWidgetForPageInfo::QWrapperTableWidgetForPageInfo(bool bNoOptRow, int nHeaderHeight,
                                                               int nTableHeight, int nRowHeight,
                                                               QStringList names, int nMargin,
                                                               QWidget* pParent)
    : QWrapperTableWidget(bNoOptRow, nHeaderHeight, nTableHeight, nRowHeight, names, nMargin, pParent)
{
    QTableWidgetWrapper* pTable = GetTable();
    // setItem hands ownership to the table.
    for (int r = 0; r < pTable->rowCount(); ++r)
        for (int k = 0; k < pTable->columnCount(); ++k)
            pTable->setItem(r, k, new QTableWidgetItem(0));
}

void QWrapperTableWidgetForPageInfo::OnCellClicked(int nRow, int nColumn)
{
    // A cell without an item gives null, and the current cell then stays.
    if (QTableWidgetItem* pItem = GetTable()->item(nRow, nColumn))
        GetTable()->setCurrentItem(pItem);
}
