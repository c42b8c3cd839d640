#pragma once
// "Custom GTF/CVT Resolutions" of the Timing page: the width and height pairs stored
// in the device (at most 16), with "Add...", "Modify..." and "Delete".

#include "core/cdevicewriter.h"
#include "core/framegatepresenter.h"

#include <QSize>
#include <QVector>
#include <QWidget>
#include <functional>

struct CustomResolutions;
class FramegateDevice;

class QTableWidgetWrapper;
class WPushButton;

class QCustomResolutionsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QCustomResolutionsWidget(QWidget* pParent = nullptr);

    void Reload(bool bResetSelection);
    // The report edits, made on the device's request thread; each reads the list first
    // and writes only after that read, and none makes a resolution the list holds twice.
    // True when the device took the changed list.
    [[nodiscard]] static bool AddResolution(FramegateDevice& device, int nWidth, int nHeight);
    [[nodiscard]] static bool ModifyResolution(FramegateDevice& device, int nIndex, int nWidth, int nHeight);
    [[nodiscard]] static bool DeleteResolution(FramegateDevice& device, int nIndex);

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
    void ShowList(const CustomResolutions& list);
    // The resolutions the list shows, as the device gave them last.
    QVector<QSize> ShownResolutions() const;
    // Sends edit and shows the list the device holds afterwards; then runs once it is shown.
    void WriteList(std::function<bool(FramegateDevice&)> edit, std::function<void()> then);

    QTableWidgetWrapper* m_pTable = nullptr;
    WPushButton* m_pDeleteButton = nullptr;
    WPushButton* m_pAddButton = nullptr;
    WPushButton* m_pModifyButton = nullptr;
    int m_nSelected = -1;
    CDeviceWriter m_writer{g_presenter}; // last: outcomes reach the list while it lives
};
