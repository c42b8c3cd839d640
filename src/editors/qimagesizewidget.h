#pragma once
// The "Resolution" chooser: which image sizes the device offers on its USB video
// output (up to 24, its report of frame sizes) and which is the default. The lists
// show the largest size first; the device keeps its list smallest first. Sizes above
// the device's largest capture size are not offered.

#include "editors/coptionchooser.h"
#include "editors/listoption.h"

#include <QVector>
#include <QWidget>
#include <cstdint>

class QTableWidgetWrapper;
class QTimer;
class WPushButton;
struct VideoCaps;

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

    bool MoveImageSize(uint16_t u16Width, uint16_t u16Height, bool bToLeft);
    bool SetDefaultImageSize(uint16_t u16Width, uint16_t u16Height);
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
    // Reads the largest capture size; what the right list offers follows it.
    VideoCaps ReadCaptureLimits();
    // With a current device, reads its capture limits and answers true; the caller
    // holds the device lock.
    bool ReadCurrentLimits();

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
