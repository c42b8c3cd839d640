#pragma once
// The "Color Format" panel: which colour formats the device offers on its capture
// output, at most three, in priority order. Left: the enabled formats; right: the
// formats the product can still offer. Each change is written at once and takes
// effect after the device is reconnected.

#include "core/cdevicewriter.h"
#include "core/framegatepresenter.h"
#include "editors/fourcctable.h"

#include <QVector>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

class FramegateDevice;
struct VideoCaps;
struct VideoOutputFourcc;

class QTableWidgetWrapper;
class QTimer;
class WPushButton;

class QColorSpaceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QColorSpaceWidget(QWidget* pParent = nullptr);

    void Reload(bool bReset1, bool bReset2);

    // The list edits, made on the device's request thread on the list just read: enables
    // (bAdd) or disables a format, or swaps an enabled one (row nRow) with the one above
    // (bUp) or below it. True when the device took a changed list; *pNothingToDo, when
    // given, tells a good read that found nothing to change.
    [[nodiscard]] static bool EnableFormat(FramegateDevice& device, uint32_t u32Code, bool bAdd,
                                           bool* pNothingToDo = nullptr);
    [[nodiscard]] static bool SwapFormat(FramegateDevice& device, int nRow, bool bUp,
                                         bool* pNothingToDo = nullptr);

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
    void ApplyCapabilityFilter(const VideoCaps& caps);
    void ShowFormats(const VideoCaps& caps, const VideoOutputFourcc& fourcc);
    // Sends a change of the list; the lists then show what the device holds and the rows
    // a and b of the list bFromLeft are selected again.
    void SetColorSpace_ByMove(const std::string& strName, bool bAdd, bool bFromLeft, int a, int b);
    void MoveColorSpace(bool bUp, int a, int b);
    void WriteFormats(std::function<bool(FramegateDevice&, bool*)> edit, bool bFromLeft, int a, int b);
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
    CDeviceWriter m_writer{g_presenter}; // last: outcomes reach the lists while they live
};
