#pragma once
// The table of the detailed timing editor: two columns, the row names and the value
// cells; only its look is its own.

#include <QTableWidget>

class QTimingsDetailList : public QTableWidget
{
    Q_OBJECT
public:
    explicit QTimingsDetailList(QWidget* pParent = nullptr);
};
