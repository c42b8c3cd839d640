#pragma once
// Table whose every cell is a widget: its own arrow-key and Space handling,
// the signal that makes a cell current, and a place in its page's focus ring.

#include "widgets/focusitem.h"
#include "widgets/ifocuscontrol.h"

#include <QTableWidget>

class QTableWidgetWrapper : public QTableWidget, public IFocusControl
{
    Q_OBJECT
public:
    QTableWidgetWrapper(int nRows, int nColumns, QWidget* pParent = nullptr);

    void InitFocusItem(FocusItem* pItem);
    void SetFocusItem(const FocusItem* pItem);
    FocusItem* GetFocusItem() override { return &m_focusItem; }

signals:
    void sigKeyNextCell(int nRow, int nColumn);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;

private:
    FocusItem m_focusItem;
};
