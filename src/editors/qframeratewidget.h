#pragma once
// The "Frame Rate" chooser: which capture frame rates the device offers on its USB
// video output (up to eight, its report of frame intervals) and which is the default.
// Left: the device's rates; right: standard, device-listed and typed rates to add.

#include "editors/coptionchooser.h"
#include "editors/listoption.h"

#include <QVector>
#include <QWidget>
#include <cstdint>

class FramegateDevice;
class QTableWidgetWrapper;
class QTimer;
class WPushButton;
struct VideoOutputFrameIntervals;

class QFrameRateWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QFrameRateWidget(QWidget* pParent = nullptr);
    ~QFrameRateWidget() override;

    void Reload(bool bRebuild, bool bResetSelection);

    QTableWidgetWrapper* GetLeftTable() const { return m_pLeftTable; }
    WPushButton* GetMoveLeftButton() const { return m_pMoveLeftBtn; }
    WPushButton* GetMoveRightButton() const { return m_pMoveRightBtn; }
    QTableWidgetWrapper* GetRightTable() const { return m_pRightTable; }
    WPushButton* GetCustomButton() const { return m_pCustomBtn; }
    const QVector<ListOption>& GetOptions() const { return m_vecOptions; }

    // Moves one interval into (bToLeft) or out of the device's list; true when the
    // device took the changed list.
    bool MoveFrameInterval(uint32_t u32Interval, bool bToLeft);
    // Makes the listed interval the device's default; true when the device took it.
    bool SetDefaultFrameInterval(uint32_t u32Interval);
    int GetLeftCount() const;

    // The standard rates, as intervals in 100 ns.
    static const QVector<uint32_t>& StandardFrameIntervals();
    // "59.94": a rate with two decimals.
    static QString RateText(uint32_t u32Interval);

private slots:
    void OnButtonClicked();
    void OnCellPressed(int nRow, int nColumn);
    void OnCellClicked(int nRow, int nColumn);
    void OnCellDoubleClicked(int nRow, int nColumn);
    void OnCellActived(int nRow, int nColumn);
    void OnAfterTimer();
    void OnDefaultValueChanged();
    void OnInsertCustomValue();
    void OnRemoveCustomValue();

private:
    // The device's list with 59.94 Hz as the program holds it; false when the read failed.
    [[nodiscard]] static bool ReadFrameIntervals(FramegateDevice& device, VideoOutputFrameIntervals& list);
    static QVector<ListOption> DeviceOptionsFromReport(const VideoOutputFrameIntervals& list);
    void RebuildOptions(const QVector<ListOption>& deviceOptions);
    QTableWidgetWrapper* CreateOptionTable(bool bLeft);

    QTableWidgetWrapper* m_pLeftTable = nullptr;
    QTableWidgetWrapper* m_pRightTable = nullptr;
    WPushButton* m_pMoveLeftBtn = nullptr;
    WPushButton* m_pMoveRightBtn = nullptr;
    WPushButton* m_pCustomBtn = nullptr;
    int m_nLeftRow = -1;
    int m_nRightRow = -1;
    QVector<ListOption> m_vecOptions;
    QTimer* m_pAfterTimer = nullptr;
    COptionChooser m_chooser;
};
