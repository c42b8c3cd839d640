#pragma once
// The Input page: the choice of video and audio input, automatic input scan and the
// audio input following the video input, and three status tables (video signal, audio
// signal, input-specific) on sub-tabs. It follows the device's input notices and tells
// the HDMI page whether the selected video input is an HDMI input.

#include "core/cdevicewriter.h"
#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"
#include "widgets/wpagebase.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class FramegateDevice;
class QWrapperCheckBox;
class QTableScrollArea;
class QWrapperStack;
class QWrapperTableWidget;
class WComboBox;

class WTabPageInput : public QWidget, public WPageBase, public IFramegateNotify
{
    Q_OBJECT
public:
    explicit WTabPageInput(QWidget* pParent = nullptr);
    ~WTabPageInput() override;

    // Rebuilds the source lists and refreshes the tables. It only reads the device.
    virtual void ReloadPage(int nMask, bool bDefault);
    QString GetReportHtml() override;
    void OnInputStatusChanged(uint64_t ullStatusBits) override;
    void OnInputSourceChanged(uint64_t ullStatusBits) override;

    void UpdateInputSourceList();
    void UpdateInputSourceState();
    void UpdateVideoSignalStatus();
    void UpdateAudioSignalStatus();
    void UpdateInputSpecificStatus();

    WComboBox* GetVideoCombo() const { return m_pVideoCombo; }
    WComboBox* GetAudioCombo() const { return m_pAudioCombo; }
    QWrapperCheckBox* GetAutoScanBox() const { return m_pAutoScan; }
    QWrapperCheckBox* GetLinkBox() const { return m_pLink; }
    QWrapperStack* GetStack() const { return m_pStack; }
    QWrapperTableWidget* GetSpecificTable() const { return m_pSpecificTable; }

signals:
    void inputVideoChanged(bool bHDMI);

private slots:
    void OnTabPageChanged(int nIndex);

private:
    // The parts of the page, made in this order.
    QWidget* CreateInputsPanel();
    void CreateStatusTabs();
    void BuildFocusRing();
    // The auto scan box (bScan) or the link box, each connected with which it is.
    void OnStateBoxClicked(bool bScan);
    // The video (bVideo) or audio source list's choice.
    void OnSourceIndexChanged(bool bVideo, int nIndex);
    // The boxes and lists read again from the device (queued to its request thread).
    void ReadSourceStateAgain();
    // The notices on the GUI thread.
    void OnInputStatusChanged2(qulonglong ullStatusBits);
    void OnInputSourceChanged2(qulonglong ullStatusBits);
    // One source combo and what its items stand for.
    struct SourceEntry
    {
        uint32_t u32Value;
        uint32_t u32Type;
    };
    void RefreshTable(int nIndex);
    // Puts "Scanning" at the top of a combo and selects it (bOn), or takes it away.
    static void ShowScanning(WComboBox* pCombo, bool bOn);
    static bool IsScanningItem(const WComboBox* pCombo, int nIndex);
    // Selects the entry equal to the device's selection, or the first entry; the type of
    // the chosen entry, 0 when there is none.
    static uint32_t SelectEntry(WComboBox* pCombo, const std::vector<SourceEntry>& entries,
                                uint32_t u32Selected);

    WComboBox* m_pVideoCombo = nullptr;
    WComboBox* m_pAudioCombo = nullptr;
    QWrapperCheckBox* m_pAutoScan = nullptr;
    QWrapperCheckBox* m_pLink = nullptr;
    QWrapperStack* m_pStack = nullptr;
    QWrapperTableWidget* m_pVideoTable = nullptr;
    QWrapperTableWidget* m_pAudioTable = nullptr;
    QWrapperTableWidget* m_pSpecificTable = nullptr;
    QTableScrollArea* m_pSpecificArea = nullptr;
    std::vector<SourceEntry> m_videoEntries;
    std::vector<SourceEntry> m_audioEntries;
    CDeviceWriter m_writer;
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};
