#pragma once
// The Video page's CAPTURE panel: the capture connection's format and the processing of
// the captured picture (report 23): aspect ratio, crop, colour format, quantization,
// saturation, deinterlacing, aspect-ratio conversion, flip and mirror. An unchecked
// override is automatic and shows, disabled, what applies.

#include "core/cdevicewriter.h"
#include "protocol/kt_report_input.h"
#include "widgets/qcolorpiecewidget.h"

#include <QList>

#include <cstdint>

class QGridLayout;
class QLabel;
class QWrapperCheckBox;
class QWrapperSpinBox;
class WComboBox;
struct VideoReadings;

class WVideoCapturePanel : public QColorPieceWidget
{
    Q_OBJECT
public:
    explicit WVideoCapturePanel(QWidget* pParent = nullptr);

    struct Controls
    {
        QLabel* pCaptureFormat;
        QWrapperCheckBox* pCapAspect;
        QWrapperSpinBox* pCapAspectX;
        QWrapperSpinBox* pCapAspectY;
        QWrapperCheckBox* pCrop;
        QWrapperSpinBox* pCropLeft;
        QWrapperSpinBox* pCropTop;
        QWrapperSpinBox* pCropRight;
        QWrapperSpinBox* pCropBottom;
        QWrapperCheckBox* pCapColor;
        WComboBox* pCapColorList;
        QWrapperCheckBox* pCapQuant;
        WComboBox* pCapQuantList;
        QWrapperCheckBox* pCapSat;
        WComboBox* pCapSatList;
        WComboBox* pDeinterlace;
        WComboBox* pArConversion;
        QWrapperCheckBox* pFlip;
        QWrapperCheckBox* pMirror;
    };
    const Controls& GetControls() const { return m_c; }
    // The controls in the order of the page's focus ring.
    QList<QWidget*> FocusOrder() const;

    // Shows what the device holds; reads only.
    void Reload();
    // The capture connection changed: its format, and the automatic rows that follow it.
    void ShowConnection();

    // The panel's rows of the HTML report, from what the report read.
    static QString ReportRows(const VideoSignalStatus& signal, const ConnectionFormat& connection,
                              const VideoProcessSettings& p);

signals:
    void sigSpinMousePress();
    void sigSpinMouseRelease();

private:
    // One colour row (colour format, quantization, saturation): its controls, its field of
    // the processing settings, of the connection and of the signal, its list index of a
    // code and its last code.
    struct ColourRow
    {
        QWrapperCheckBox* pBox;
        WComboBox* pList;
        int32_t VideoProcessSettings::*pField;
        int32_t ConnectionFormat::*pConnection;
        int32_t VideoSignalStatus::*pSignal;
        int (*index)(int32_t);
        int32_t nLastCode;
        const char* pszWhat; // names the row's box among the panel's writes
    };
    // One list of the processing settings: its field, its last index, and whether its
    // codes start at 1 (index 0 is a code of its own for the others).
    struct ListField
    {
        WComboBox* pList;
        int32_t VideoProcessSettings::*pField;
        int nLast;
        int nFirstCode;
        const char* pszWhat; // names the list among the panel's writes
    };
    // What a spin box's write found at the device: whether it wrote, and the corner the
    // crop rule kept (-1: none).
    struct SpinResult
    {
        bool bWritten = false;
        int nDeviceValue = -1;
    };

    WVideoCapturePanel(QGridLayout* pGrid, QWidget* pParent);
    void MakeControls();
    void Build(QGridLayout* pGrid);
    void Connect();
    void ShowAspect(const VideoReadings& r);
    void ShowCrop(const VideoReadings& r);
    void OnAspectClicked();
    void OnCropClicked();
    void OnColourClicked(const ColourRow& row);
    // u32Bit: KTCAP_VIDEO_PROCESS_FLIP or KTCAP_VIDEO_PROCESS_MIRROR.
    void OnEffectClicked(QWrapperCheckBox* pBox, uint32_t u32Bit, const char* pszWhat);
    void OnAspectSpinChanged(bool bX, int nValue);
    // nCorner: 0 left, 1 top, 2 right, 3 bottom.
    void OnCropSpinChanged(int nCorner, int nValue);
    void OnListChanged(const ListField& field, int nIndex);
    // A box's write the device did not take, or may not have: the box goes back and the
    // panel reads the device again.
    void TakeBack(QWrapperCheckBox* pBox, bool bChecked);
    // A spin box's outcome: marked when it wrote, the panel read again when it failed.
    void TakeSpinOutcome(CDeviceWriter::Outcome outcome, const SpinResult& result, const char* pszWhat);
    // The panel reads the device again (queued to its request thread) and shows it.
    void ReadAgain();

    Controls m_c{};
    ColourRow m_colourRows[3]{};
    ListField m_listFields[5]{};
    CDeviceWriter m_writer;
};
