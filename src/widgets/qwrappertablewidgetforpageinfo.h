#pragma once
// The Info page's information table: every cell also holds an empty item, so
// a click selects the cell.

#include "widgets/qwrappertablewidget.h"

class QWrapperTableWidgetForPageInfo : public QWrapperTableWidget
{
    Q_OBJECT
public:
    QWrapperTableWidgetForPageInfo(bool bNoOptRow, int nHeaderHeight, int nTableHeight, int nRowHeight,
                                   QStringList names, int nMargin, QWidget* pParent = nullptr);

public slots:
    void OnCellClicked(int nRow, int nColumn) override;
};
