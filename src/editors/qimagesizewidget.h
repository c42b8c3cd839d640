#pragma once
// The "Resolution" chooser: which image sizes the device offers on its USB video
// output (up to 24, its report of frame sizes) and which is the default. The lists
// show the largest size first; the device keeps its list smallest first. Sizes above
// the device's largest capture size are not offered.

#include "core/cdevicewriter.h"
#include "core/framegatepresenter.h"
#include "editors/coptionchooser.h"
#include "editors/listoption.h"

#include <QVector>
#include <QWidget>
#include <cstdint>
#include <functional>

class QTableWidgetWrapper;
class QTimer;
class WPushButton;
struct VideoCaps;
struct VideoOutputFrameSizes;
class FramegateDevice;

class QImageSizeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QImageSizeWidget(QWidget* pParent = nullptr);
    ~QImageSizeWidget() override;

    void Reload(bool bRebuild, bool bResetSelection);

    QTableWidgetWrapper* GetLeftTable() const { return m_pLeftTable; }
    WPushButton* GetMoveLeftButton() const { return m_pMoveLeftBtn; }
    WPushButton* GetMoveRightButton() const { return m_pMoveRightBtn; }
    QTableWidgetWrapper* GetRightTable() const { return m_pRightTable; }
    WPushButton* GetCustomButton() const { return m_pCustomBtn; }
    const QVector<ListOption>& GetOptions() const { return m_vecOptions; }

    // The list edits, made on the device's request thread on the list just read. Moves
    // one size into (bToLeft) or out of the device's list, or makes a listed one the
    // default; true when the device took the changed list. *pNothingToDo, when given,
    // tells a good read that found nothing to change.
    [[nodiscard]] static bool MoveImageSize(FramegateDevice& device, uint16_t u16Width, uint16_t u16Height,
                                            bool bToLeft, bool* pNothingToDo = nullptr);
    [[nodiscard]] static bool SetDefaultImageSize(FramegateDevice& device, uint16_t u16Width,
                                                  uint16_t u16Height, bool* pNothingToDo = nullptr);
    int GetLeftCount() const;

    static QString SizeText(uint32_t u32Value);
    // Largest first: by width, then by height.
    static bool ImageSizeLessThan(const ListOption& a, const ListOption& b);
    static const QVector<uint32_t>& StandardImageSizes();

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
    QTableWidgetWrapper* CreateOptionTable(bool bLeft);
    // What the right list offers follows the largest capture size.
    void ApplyCaptureLimits(const VideoCaps& caps);
    void ShowSizes(const VideoCaps& caps, const VideoOutputFrameSizes& list, bool bRebuild,
                   bool bResetSelection);
    // Sends edit; the lists then show what the device holds, and then runs.
    void WriteSizes(std::function<bool(FramegateDevice&, bool*)> edit, std::function<void()> then);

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
