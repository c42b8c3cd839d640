#pragma once
// The Advanced page: the capture output's colour formats, frame rates and image sizes
// and the enabled audio endpoints on inner tabs, the name the device reports, its
// no-signal picture (and the upload of a custom one) and the highest USB speed it offers.
// Not a listener: the container's reloads and the title bar's device switch refresh it.

#include "core/cdevicewriter.h"
#include "widgets/wpagebase.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

class QAudioControlWidget;
class QColorSpaceWidget;
class QFrameRateWidget;
class QHBoxLayout;
class QImageSizeWidget;
class QLabel;
class QLineEdit;
class QWrapperStack;
class WComboBox;
class WPushButton;
struct FocusItem;

// The device's name mode and its stored custom name.
struct DeviceNameMode
{
    int mode = 0;
    std::string name;
};

class CStatusPictureLoader;

class WTabPageAdvanced : public QWidget, public WPageBase
{
    Q_OBJECT
public:
    // The inner tabs, in their order.
    enum EditorTab
    {
        kColorTab,
        kFrameRateTab,
        kImageSizeTab,
        kAudioTab,
        kEditorTabs
    };

    explicit WTabPageAdvanced(QWidget* pParent = nullptr);
    ~WTabPageAdvanced() override;

    // Reloads the editors and the lists from the current device; only reads.
    virtual void ReloadPage(int nMask, bool bDefault);
    QString GetReportHtml() override;
    // Adapts the product-dependent parts to the device that just became current.
    void UpdateUI_ByProduct();
    // Turns a picture file into the device's no-signal picture and sends it; what the
    // Browse button does once a file is chosen. The picture is prepared off the GUI
    // thread under a busy cursor, and sent when it is ready.
    void ChangeImageFile(const QString& strFile);
    // A chosen picture is still being prepared, sent or refused.
    bool IsPictureBusy() const;

    QWrapperStack* GetTabStack() const { return m_pTabStack; }
    QColorSpaceWidget* GetColorSpaceWidget() const { return m_pColorSpaceWidget; }
    // The editors of the other inner tabs are made when their tab is first shown; these
    // make one that is not made yet, loaded from the current device.
    QAudioControlWidget* GetAudioWidget();
    QFrameRateWidget* GetFrameRateWidget();
    QImageSizeWidget* GetImageSizeWidget();
    // The editor of an inner tab, null while it is not made.
    QWidget* FindEditor(int nTab) const;
    WComboBox* GetDeviceNameCombo() const { return m_pDeviceNameCombo; }
    QLineEdit* GetCustomNameEdit() const { return m_pCustomNameEdit; }
    QLabel* GetCustomNameHint() const { return m_pCustomNameHint; }
    WComboBox* GetStatusImageCombo() const { return m_pStatusImageCombo; }
    WPushButton* GetBrowseButton() const { return m_pBrowseButton; }
    QLabel* GetPictureHint() const { return m_pPictureHint; }
    QLabel* GetUsbSpeedLabel() const { return m_pUsbSpeedLabel; }
    WComboBox* GetUsbSpeedCombo() const { return m_pUsbSpeedCombo; }

protected:
    // The custom-name edit losing the focus with a name the device cannot take shows
    // the device's name again.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private slots:
    void OnTabPageChanged(int nIndex);
    void OnStatusImageIndexChanged(int nIndex);
    void OnUsbSpeedIndexChanged(int nIndex);
    void OnDeviceNameComboBoxIndexChanged(int nIndex);
    void OnDeviceNameChanged();
    void OnChangeImageButton();
    void OnPictureReady();

private:
    // The parts of the page, made in this order.
    QHBoxLayout* CreateWarningRow();
    void CreateEditorTabs();
    QWidget* CreateSettingsGrid();
    void ConnectControls();
    DeviceNameMode GetDeviceNameMode();
    void UpdateUI_FromDevice();
    void UpdateUI_DeviceName();
    void UpdateUI_Tabs();
    void UpdateUI_DeviceNameItems();
    void UpdateUI_StatusImageItems();
    void UpdateUI_StatusImage();
    // Selects the no-signal picture mode the device reports, with Browse for "Custom".
    void ShowStatusImageMode(uint32_t u32Mode);
    // The name list, the picture mode or the USB speed read again from the device
    // (queued to its request thread), after a write it did not take.
    void ReadDeviceNameAgain();
    void ReadStatusImageAgain();
    void ReadUsbSpeedAgain();
    // The picture is sent or refused (its message closed): Browse works again.
    void EndPictureBusy();
    void ShowCustomNameEdit(bool bShow);
    void SetCustomNameText(const std::string& strName);
    void ShowImageBrowse(bool bShow);
    void BuildFocusRing();
    // Puts the ring entries of an inner tab's editor, when it is made, after pAfter.
    void AddEditorFocus(int nTab, FocusItem* pAfter);
    void AddTabs(bool bWithAudio);
    // What an inner tab shows: its editor, or an empty stand-in until the editor is made.
    QWidget* TabContent(int nTab);
    QWidget* EnsureEditor(int nTab);
    QWidget* MakeEditor(int nTab);
    // Selects the entry of a list with its signals blocked.
    static void SelectQuietly(WComboBox* pCombo, int nIndex);
    void SelectUsbSpeedFromDevice();
    void ShowNotice(const QString& strText);

    QLabel* m_pWarningLabel = nullptr;
    QWrapperStack* m_pTabStack = nullptr;
    QAudioControlWidget* m_pAudioWidget = nullptr;
    QColorSpaceWidget* m_pColorSpaceWidget = nullptr;
    QFrameRateWidget* m_pFrameRateWidget = nullptr;
    QImageSizeWidget* m_pImageSizeWidget = nullptr;
    QWidget* m_apStandIns[kEditorTabs] = {};
    // The audio editor's rows belong to the product shown (a new product), and the
    // enabled-node mask the last reload read, for an audio editor made later.
    bool m_bAudioRows = false;
    std::optional<uint8_t> m_audioMask;
    WComboBox* m_pDeviceNameCombo = nullptr;
    QLineEdit* m_pCustomNameEdit = nullptr;
    QLabel* m_pCustomNameHint = nullptr;
    WComboBox* m_pStatusImageCombo = nullptr;
    WPushButton* m_pBrowseButton = nullptr;
    QLabel* m_pPictureHint = nullptr;
    CStatusPictureLoader* m_pPictureLoader = nullptr;
    bool m_bBrowseShown = false;
    bool m_bPictureBusy = false; // from the choice until it is sent or refused
    bool m_bBusyCursor = false;  // while the picture is prepared
    QLabel* m_pUsbSpeedLabel = nullptr;
    WComboBox* m_pUsbSpeedCombo = nullptr;
    CDeviceWriter m_writer;
};

// The style of the custom-name edit.
void SetLineEditStyle(QWidget* pWidget);
