#pragma once
// The Video page: INPUT holds the overrides of how the device reads the input signal
// (aspect ratio, colour format, quantization); CAPTURE shows the capture connection's
// format and holds the processing of the captured picture (aspect ratio, crop, colour
// format, quantization, saturation, deinterlacing, aspect-ratio conversion, flip and
// mirror). An unchecked override is automatic and shows, disabled, what applies.

#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"
#include "widgets/wpagebase.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class QLabel;
class QWrapperCheckBox;
class QWrapperSpinBox;
class WComboBox;
struct ConnectionFormat;

class WTabPageVideo : public QWidget, public WPageBase, public IFramegateNotify
{
    Q_OBJECT
public:
    explicit WTabPageVideo(QWidget* pParent = nullptr);
    ~WTabPageVideo() override;

    virtual void ReloadPage(int nMask, bool bDefault);
    QString GetReportHtml() override;
    void UpdateUI_Input();
    void UpdateUI_Capture();
    void OnConnectionFormatChanged() override;
    void OnInputSourceChanged(uint64_t ullStatusBits) override;

    static QString GetConnectionFormatText(const ConnectionFormat& format);
    static QString GetFourccName(uint32_t u32Fourcc);
    static QString GetColorFormatName(int32_t nCode);
    static QString GetQuantizationName(int32_t nCode);
    static QString GetSaturationName(int32_t nCode);
    static QString GetDeinterlaceName(int32_t nCode);
    static QString GetArConversionName(int32_t nCode);

    // The controls, in the order of the focus ring.
    struct Controls
    {
        QWrapperCheckBox* pInAspect;
        QWrapperSpinBox* pInAspectX;
        QWrapperSpinBox* pInAspectY;
        QWrapperCheckBox* pInColor;
        WComboBox* pInColorList;
        QWrapperCheckBox* pInQuant;
        WComboBox* pInQuantList;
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

signals:
    void inputSourceChanged(quint64 ullStatusBits);
    void connectionFormatChanged();

private slots:
    void OnCheckBoxClicked();
    void OnComboBoxIndexChanged(int nIndex);
    void OnSpinBoxValueChanged(int nValue);
    void OnSpinMousePress();
    void OnSpinMouseRelease();
    void OnInputSourceChanged2(quint64 ullStatusBits);
    void OnConnectionFormatChanged2();

private:
    void BuildPanels();
    // A write the device refused: logged, and the panel shows again what the device holds.
    void WriteFailed(const char* pszWhat, bool bCapturePanel);

    Controls m_c{};
    bool m_bSpinPressed = false;
    bool m_bReloadPending = false;
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};
