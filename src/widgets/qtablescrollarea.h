#pragma once
// A scroll area around a NAME/VALUE table that is taller than the room it is given:
// the table keeps its own height, the area scrolls it (scroll bar and wheel), and the
// table's current cell is brought into view as the keyboard moves it.

#include <QScrollArea>

class QWrapperTableWidget;

class QTableScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit QTableScrollArea(QWidget* pParent = nullptr);

    // The area adopts the table. A table made inside viewport() stays where it is;
    // one made elsewhere is moved there, which works the looks of every cell out anew.
    void SetTable(QWrapperTableWidget* pTable);

    QWrapperTableWidget* GetTable() const { return m_pTable; }
    // Back to the first row, in the table and in the area.
    void ScrollToTop();

protected:
    // The table is taller than the area: moving the focus on (also when the area is
    // hidden with the focus inside) must not scroll to the table's far end; the current
    // cell decides what is shown.
    bool focusNextPrevChild(bool bNext) override;

private:
    void ShowCell(int nRow, int nColumn);

    QWrapperTableWidget* m_pTable = nullptr;
};
