#pragma once
// Label cell of the tables: paints its own grid lines. Its text is plain:
// cells show names and values that come from the device.

#include <QLabel>

class QCellLabel : public QLabel
{
public:
    QCellLabel(const QString& strText, QWidget* pParent, bool bLeftLine);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    bool m_bLeftLine;
};
