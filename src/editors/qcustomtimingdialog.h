#pragma once
// "EDID Detailed Timing": edits the first detailed timing descriptor of the device's
// input EDID in one of four modes (CVT, CVT reduced blanking, GTF, custom). The dialog
// reads the device once when it is made and writes nothing itself: OK puts the timing
// and a new checksum into its copy of the EDID, which the caller writes.

#include "editors/detailedtiming.h"
#include "widgets/qcustomdialog.h"

#include <QVariant>
#include <array>
#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QTimingCellWidget;
class QTimingsDetailList;
class QWarningWidget;
class WPushButton;

class QCustomTimingDialog : public QCustomDialog
{
    Q_OBJECT
public:
    static constexpr int ROW_COUNT = 13;

    explicit QCustomTimingDialog(QWidget* pParent = nullptr);
    ~QCustomTimingDialog() override;

    // The 256 EDID bytes; after acceptance they hold the new descriptor and checksum.
    const std::array<uint8_t, CDetailedTimingCodec::EDID_SIZE>& GetEdid() const { return m_arEdid; }
    // The 256 EDID bytes as they were read from the device.
    const std::array<uint8_t, CDetailedTimingCodec::EDID_SIZE>& GetReadEdid() const { return m_arReadEdid; }
    // False when the device's EDID could not be read or its base block is not valid:
    // such an EDID is not edited (GetRefusal says why) and the dialog is not shown.
    bool IsEditable() const { return m_bEditable; }
    QString GetRefusal() const { return m_strRefusal; }

    int GetMode() const { return m_nMode; }
    double GetMaxPixelClock() const { return m_dMaxPixelClock; }
    int GetMaxHActive() const { return m_nMaxHActive; }
    int GetMaxVActive() const { return m_nMaxVActive; }
    const DetailedTiming& GetTiming() const { return m_timing; }
    QComboBox* GetModeComboBox() const { return m_pModeCombo; }
    QTimingsDetailList* GetTable() const { return m_pTable; }
    QTimingCellWidget* GetCell(int nRow) const;
    QWarningWidget* GetClockLine() const { return m_pClockLine; }
    // Shown for an interlaced timing: why no formula is applied to it.
    QLabel* GetInterlaceNote() const { return m_pInterlaceNote; }
    WPushButton* GetOkButton() const { return m_pOkButton; }
    WPushButton* GetCancelButton() const { return m_pCancelButton; }

public slots:
    void OnOKBtnClicked();
    void OnCancelBtnClicked();
    void OnTimingModeChanged(int nIndex);
    void OnTimingChanged(int nItem, QVariant qValue);
    void OnVideoSignalChanged(bool bHMID);
    void OnCurrentDeviceLost2() override;

private:
    void CreateContent();
    QComboBox* CreateModeComboBox();
    QTimingsDetailList* CreateTimingTable();
    void ParseDetailedTiming();
    int DetectTimingMode() const;
    void CalculateTiming(int nMode);
    void BuildTimingRows();
    void ReadCellsIntoTiming();
    void RefreshCells(bool bAll);
    bool WriteDetailedTiming();
    // The mode and the timing are those the dialog opened with.
    bool IsUnchanged() const;
    std::vector<double> RowValues() const;

    int m_nMode = TIMING_MODE_CUSTOM;
    int m_nMaxHActive = 4095;
    int m_nMaxVActive = 4095;
    double m_dMaxPixelClock = 0;
    std::array<uint8_t, CDetailedTimingCodec::EDID_SIZE> m_arEdid{};
    std::array<uint8_t, CDetailedTimingCodec::EDID_SIZE> m_arReadEdid{};
    TimingFormulaInput m_input;
    DetailedTiming m_timing;
    DetailedTiming m_original; // as read from the device
    int m_nOriginalMode = TIMING_MODE_CUSTOM;
    bool m_bEditable = false;
    QString m_strRefusal;

    QComboBox* m_pModeCombo = nullptr;
    QTimingsDetailList* m_pTable = nullptr;
    QWarningWidget* m_pClockLine = nullptr;
    QLabel* m_pInterlaceNote = nullptr;
    WPushButton* m_pOkButton = nullptr;
    WPushButton* m_pCancelButton = nullptr;
};
