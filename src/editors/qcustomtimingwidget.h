#pragma once
// "Custom Timings" of the Timing page: the analog timings stored in the device (at
// most 8), each with its mode, total scan size and sync signal, and "Delete".

#include "core/cdevicewriter.h"
#include "core/framegatepresenter.h"

#include <QWidget>

struct CustomTimings;

class QTableWidgetWrapper;
class WPushButton;

class QCustomTimingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QCustomTimingWidget(QWidget* pParent = nullptr);

    void Reload(bool bResetSelection);
    QTableWidgetWrapper* GetTable() const { return m_pTable; }
    WPushButton* GetDeleteButton() const { return m_pDeleteButton; }
    int GetSelectedIndex() const { return m_nSelected; }

public slots:
    void OnDeleteCustomTiming();
    void OnCellPressed(int nRow, int nColumn);
    void OnCellClicked(int nRow, int nColumn);
    void OnCellDoubleClicked(int nRow, int nColumn);

private:
    bool HasRecord(int nRow) const;
    void ShowList(const CustomTimings& list);
    // The selection after a delete, on the list as shown.
    void SelectAfterDelete();

    QTableWidgetWrapper* m_pTable = nullptr;
    WPushButton* m_pDeleteButton = nullptr;
    int m_nSelected = -1;
    CDeviceWriter m_writer{g_presenter}; // last: outcomes reach the list while it lives
};
