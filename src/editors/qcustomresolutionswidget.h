#pragma once
// "Custom GTF/CVT Resolutions" of the Timing page: the width and height pairs stored
// in the device (at most 16), with "Add...", "Modify..." and "Delete".

#include <QWidget>

class QTableWidgetWrapper;
class WPushButton;

class QCustomResolutionsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QCustomResolutionsWidget(QWidget* pParent = nullptr);

    void Reload(bool bResetSelection);
    // The report edits; each reads the list first and writes only after that read.
    // True when the device took the changed list.
    bool AddResolution(int nWidth, int nHeight);
    bool ModifyResolution(int nIndex, int nWidth, int nHeight);
    bool DeleteResolution(int nIndex);

    QTableWidgetWrapper* GetTable() const { return m_pTable; }
    WPushButton* GetDeleteButton() const { return m_pDeleteButton; }
    WPushButton* GetAddButton() const { return m_pAddButton; }
    WPushButton* GetModifyButton() const { return m_pModifyButton; }
    int GetSelectedIndex() const { return m_nSelected; }

public slots:
    void OnCellPressed(int nRow, int nColumn);
    void OnCellClicked(int nRow, int nColumn);
    void OnCellDoubleClicked(int nRow, int nColumn);
    void OnButtonClicked();

private:
    bool HasEntry(int nRow) const;
    void EnableEditButtons(bool bEnable);
    void SelectAfterChange();

    QTableWidgetWrapper* m_pTable = nullptr;
    WPushButton* m_pDeleteButton = nullptr;
    WPushButton* m_pAddButton = nullptr;
    WPushButton* m_pModifyButton = nullptr;
    int m_nSelected = -1;
};
