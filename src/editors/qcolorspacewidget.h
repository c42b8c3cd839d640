#pragma once
// The "Color Format" panel: which colour formats the device offers on its capture
// output, at most three, in priority order. Left: the enabled formats; right: the
// formats the product can still offer. Each change is written at once and takes
// effect after the device is reconnected.

#include "editors/fourcctable.h"

#include <QVector>
#include <QWidget>
#include <string>

class QTableWidgetWrapper;
class QTimer;
class WPushButton;

class QColorSpaceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QColorSpaceWidget(QWidget* pParent = nullptr);

    void Reload(bool bReset1, bool bReset2);

    // Enables (bAdd) or disables one format; true when the device took a changed list.
    bool SetColorSpace_ByMove(const std::string& strName, bool bAdd);
    // Swaps the selected enabled format with the one above (bUp) or below it.
    bool MoveColorSpace(bool bUp);

    QTableWidgetWrapper* GetLeftTable() const { return m_pLeftTable; }
    QTableWidgetWrapper* GetRightTable() const { return m_pRightTable; }
    WPushButton* GetMoveUpButton() const { return m_pMoveUpBtn; }
    WPushButton* GetMoveDownButton() const { return m_pMoveDownBtn; }
    WPushButton* GetMoveLeftButton() const { return m_pMoveLeftBtn; }
    WPushButton* GetMoveRightButton() const { return m_pMoveRightBtn; }
    const QVector<std::string>& GetAvailableList() const { return m_vecAvailable; }

private slots:
    void OnButtonClicked();
    void OnCellClicked(int nRow, int nColumn);
    void OnCellDoubleClicked(int nRow, int nColumn);
    void OnCellPressed(int nRow, int nColumn);
    void OnCellActived(int nRow, int nColumn);
    void OnAfterTimer();

private:
    QTableWidgetWrapper* CreateTable();
    void ResetLists();
    void ApplyCapabilityFilter();
    void ClearTables();
    void FillTables();
    static std::string RowName(QTableWidgetWrapper* pTable, int nRow);
    // Selection and buttons of a press (bPressed) or a click on a row.
    void LeftRule(int nRow, bool bPressed);
    void RightRule(int nRow, bool bPressed);
    // After a change started from the left list (bFromLeft) or the right one.
    void Reselect(bool bFromLeft, int a, int b);

    QTableWidgetWrapper* m_pLeftTable = nullptr;
    QTableWidgetWrapper* m_pRightTable = nullptr;
    WPushButton* m_pMoveUpBtn = nullptr;
    WPushButton* m_pMoveDownBtn = nullptr;
    WPushButton* m_pMoveLeftBtn = nullptr;
    WPushButton* m_pMoveRightBtn = nullptr;
    FourccTable m_fourccTable;
    QVector<std::string> m_vecEnabled;
    QVector<std::string> m_vecAvailable;
    int m_nEnabledCount = 1;
    int m_nLeftRow = -1;
    int m_nRightRow = -1;
    QTimer* m_pAfterTimer = nullptr;
};
