#pragma once
// "Adjust Timing" of the Timing page: the analog (VGA or component) timing the device
// measured, six sliders and two aspect-ratio boxes that move the sampled window, the
// preferred timings the device proposes, a reset, and storing the current timing as a
// custom timing. Adjustments apply at once and are not settings to save.

#include "protocol/kt_report_timing.h"

#include <QString>
#include <QWidget>
#include <array>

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
    // Stores the record in the device's custom timings; true when it was written.
    bool SaveAsCustomTiming(const CustomTimingRecord& record);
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

public slots:
    void OnSliderValueChanged(int nValue);
    void OnSpinBoxValueChanged(int nValue);
    void OnButtonClicked();
    void OnPreferredTimingSelected(QAction* pAction);

private:
    void ConnectValueSignals(bool bConnect);
    void ShowNotAvailable();
    // Reads the analog status an adjustment is based on; on failure logs, reloads the
    // panel from the device and returns false.
    bool ReadStatusForAdjustment(FramegateDevice& device, InputSpecificStatus& status);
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
};
