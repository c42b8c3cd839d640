#pragma once
// The "Frame Rate" chooser: which capture frame rates the device offers on its USB
// video output (up to eight, its report of frame intervals) and which is the default.
// Left: the device's rates; right: standard, device-listed and typed rates to add.

#include "core/cdevicewriter.h"
#include "core/framegatepresenter.h"
#include "editors/coptionchooser.h"
#include "editors/listoption.h"

#include <QVector>
#include <QWidget>
#include <cstdint>
#include <functional>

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

    // The list edits, made on the device's request thread on the list just read. Moves
    // one interval into (bToLeft) or out of the device's list, or makes a listed one the
    // default; true when the device took the changed list. *pNothingToDo, when given,
    // tells a good read that found nothing to change.
    [[nodiscard]] static bool MoveFrameInterval(FramegateDevice& device, uint32_t u32Interval, bool bToLeft,
                                                bool* pNothingToDo = nullptr);
    [[nodiscard]] static bool SetDefaultFrameInterval(FramegateDevice& device, uint32_t u32Interval,
                                                      bool* pNothingToDo = nullptr);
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
    void ShowIntervals(const VideoOutputFrameIntervals& list, bool bRebuild, bool bResetSelection);
    // Sends edit; the lists then show what the device holds, and then runs.
    void WriteIntervals(std::function<bool(FramegateDevice&, bool*)> edit, std::function<void()> then);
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
    CDeviceWriter m_writer{g_presenter}; // last: outcomes reach the lists while they live
};
