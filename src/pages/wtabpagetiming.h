#pragma once
// The Timing page, for the analog inputs (VGA, component): automatic sampling phase and
// horizontal alignment, the manual phase and a one-time automatic phase adjustment, and
// the timing adjustment, custom timings and custom resolutions on a sub-tab container.
// Everything is enabled only while the input-specific status describes an analog input.

#include "core/cdevicewriter.h"
#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"
#include "widgets/wpagebase.h"

#include <QString>
#include <QWidget>

class QAdjustTimingWidget;
class QColorPieceWidget;
class QCustomResolutionsWidget;
class QCustomTimingWidget;
class QHBoxLayout;
class QWrapperCheckBox;
class QWrapperSpinBox;
class QWrapperStack;
class WPushButton;

class WTabPageTiming : public QWidget, public WPageBase, public IFramegateNotify
{
    Q_OBJECT
public:
    explicit WTabPageTiming(QWidget* pParent = nullptr);
    ~WTabPageTiming() override;

    // Reloads the controls and the editors from the current device; only reads.
    virtual void ReloadPage(int nMask, bool bDefault);
    QString GetReportHtml() override;

    // Notification thread: only hands the notice to the GUI thread.
    void OnTimingStatusChanged(uint64_t ullStatusBits) override;

    QWrapperCheckBox* GetAutoPhaseBox() const { return m_pAutoPhaseBox; }
    QWrapperCheckBox* GetAutoHAlignBox() const { return m_pAutoHAlignBox; }
    QWrapperSpinBox* GetPhaseSpinBox() const { return m_pPhaseSpin; }
    WPushButton* GetAutoAdjustButton() const { return m_pAutoAdjustButton; }
    QWrapperStack* GetTimingStack() const { return m_pTimingStack; }
    QAdjustTimingWidget* GetAdjustWidget() const { return m_pAdjust; }
    QColorPieceWidget* GetAutoPanel() const { return m_pAutoPanel; }

signals:
    // The page disabled its controls while one of them had the keyboard focus.
    void signal_resetFocus();

private slots:
    void OnAutoPhaseClicked();
    void OnAutoHAlignClicked();
    void OnSpinBoxValueChanged(int nValue);
    void OnButtonClicked();
    void OnTabPageChanged(int nIndex);
    void OnSpinMousePress();
    void OnSpinMouseRelease();

private:
    // The notice on the GUI thread.
    void OnTimingStatusChanged2(qulonglong ullStatusBits);
    // The parts of the page, made in this order.
    QHBoxLayout* CreateAutoControls();
    void CreateTimingTabs();
    // What an AUTO box counts and shows once its writes are taken or refused; bChanged:
    // the device took at least the first of them.
    void FinishAutoWrite(CDeviceWriter::Outcome outcome, bool bChanged, QWrapperCheckBox* pBox, bool bChecked,
                         const char* pszWhat);
    // The AUTO controls read again from the device (queued to its request thread).
    void ReadAgain();
    void InitPage();
    void ReloadEditors(bool bDefault);
    void SetPhaseQuietly(int nPhase);
    void BuildFocusRing();
    bool HasFocusedItem();

    QWrapperCheckBox* m_pAutoPhaseBox = nullptr;
    QWrapperCheckBox* m_pAutoHAlignBox = nullptr;
    QWrapperSpinBox* m_pPhaseSpin = nullptr;
    WPushButton* m_pAutoAdjustButton = nullptr;
    QWrapperStack* m_pTimingStack = nullptr;
    QAdjustTimingWidget* m_pAdjust = nullptr;
    QCustomTimingWidget* m_pCustomTimings = nullptr;
    QCustomResolutionsWidget* m_pCustomResolutions = nullptr;
    QColorPieceWidget* m_pAutoPanel = nullptr;
    bool m_bSpinPressed = false;
    bool m_bReloadPending = false;
    CDeviceWriter m_writer;
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};
