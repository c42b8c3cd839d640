#pragma once
// "Adjust Timing" of the Timing page: the analog (VGA or component) timing the device
// measured, six sliders and two aspect-ratio boxes that move the sampled window, the
// preferred timings the device proposes, a reset, and storing the current timing as a
// custom timing. Adjustments apply at once and are not settings to save.

#include "core/cdevicewriter.h"
#include "core/framegatepresenter.h"
#include "protocol/kt_report_identity.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_report_timing.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

class FramegateDevice;
class QAction;
class QLabel;
class QMenu;
class QWrapperSlider;
class QWrapperSpinBox;
class WPushButton;

class QAdjustTimingWidget : public QWidget
{
    Q_OBJECT
public:
    enum Slider
    {
        SLIDER_H_ACTIVE = 0,
        SLIDER_H_TOTAL,
        SLIDER_H_OFFSET,
        SLIDER_V_ACTIVE,
        SLIDER_V_OFFSET,
        SLIDER_CLAMP,
        SLIDER_COUNT
    };

    explicit QAdjustTimingWidget(QWidget* pParent = nullptr);

    void Reload(bool bDefault);
    // Stores the record in the device's custom timings: reads them, asks before
    // overwriting a matching one, then writes them (each on the device's request thread).
    void SaveAsCustomTiming(const CustomTimingRecord& record);
    static QString GetTimingTypeName(uint32_t u32Type);

    QLabel* GetTitleLabel() const { return m_pTitle; }
    WPushButton* GetPreferredButton() const { return m_pPreferredButton; }
    QMenu* GetPreferredMenu() const { return m_pMenu; }
    QWrapperSlider* GetSlider(int nSlider) const { return m_apSliders[size_t(nSlider)]; }
    QLabel* GetValueLabel(int nSlider) const { return m_apValueLabels[size_t(nSlider)]; }
    QWrapperSpinBox* GetAspectXSpinBox() const { return m_pAspectX; }
    QWrapperSpinBox* GetAspectYSpinBox() const { return m_pAspectY; }
    WPushButton* GetResetButton() const { return m_pResetButton; }
    WPushButton* GetSaveButton() const { return m_pSaveButton; }
    // Fills the preferred-timings menu from the device without opening it; false when
    // there is no device.
    bool FillPreferredMenu();

signals:
    // A timing was stored in the device's custom timings.
    void customTimingStored();

public slots:
    void OnSliderValueChanged(int nValue);
    void OnSpinBoxValueChanged(int nValue);
    void OnButtonClicked();
    void OnPreferredTimingSelected(QAction* pAction);

private:
    void ConnectValueSignals(bool bConnect);
    void ShowNotAvailable();
    // What the panel shows: the input's status and, for an analog signal, the capture limits.
    struct Readings
    {
        bool bStatusRead = false;
        InputSpecificStatus status;
        bool bCaps = false;
        VideoCaps caps;
    };
    // On the device's request thread.
    static void ReadForShow(FramegateDevice& device, Readings& shown);
    void Show(const Readings& shown);
    // The adjustment of slider nSlider to nValue made on the analog timing a; nNew is
    // the value written (moved back to fit). False when there is nothing to write.
    static bool FitAdjustment(const InputSpecificAnalog& a, int nSlider, int nValue, TimingAdjust& adjust,
                              int& nNew);
    // Sends the adjustment fit makes of the status read now; written(nNew) runs once the
    // device took it, and the panel shows the device again when it did not.
    void WriteAdjustment(const std::string& strField,
                         std::function<bool(const InputSpecificAnalog&, TimingAdjust&, int&)> fit,
                         std::function<void(int nWritten)> written);
    void StoreCustomTiming(const CustomTimingRecord& record);
    QString ValueText(int nSlider, int nValue) const;

    QLabel* m_pTitle = nullptr;
    WPushButton* m_pPreferredButton = nullptr;
    QMenu* m_pMenu = nullptr;
    std::array<QWrapperSlider*, SLIDER_COUNT> m_apSliders{};
    std::array<QLabel*, SLIDER_COUNT> m_apValueLabels{};
    QWrapperSpinBox* m_pAspectX = nullptr;
    QWrapperSpinBox* m_pAspectY = nullptr;
    WPushButton* m_pResetButton = nullptr;
    WPushButton* m_pSaveButton = nullptr;
    CDeviceWriter m_writer{g_presenter}; // last: outcomes reach the panel while it lives
};
