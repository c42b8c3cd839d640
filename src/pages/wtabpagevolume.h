#pragma once
// The Volume page: one column per audio node the device offers (a level slider in dB and
// a mute button), grouped PLAYBACK and RECORD. Levels and mutes apply at once and never
// count as unsaved changes. The page follows the device's volume notices; one that comes
// while the user drags a slider is kept and applied to the other nodes on release.

#include "core/cdevicewriter.h"
#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"
#include "protocol/kt_hid_reports.h"
#include "widgets/wpagebase.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class FramegateDevice;
class QBoxLayout;
class QLabel;
class QVBoxLayout;
class QWrapperSlider;
class WPushButton;
struct AudioVolumeRecord;

class WTabPageVolume : public QWidget, public WPageBase, public IFramegateNotify
{
    Q_OBJECT
public:
    explicit WTabPageVolume(QWidget* pParent = nullptr);
    ~WTabPageVolume() override;

    // Mask -1 rebuilds the columns first; then the nodes of the mask are refreshed.
    // bDefault: the refresh comes from a device notice.
    virtual void ReloadPage(int nMask, bool bDefault);
    QString GetReportHtml() override;
    void OnAudioVolumeChanged(uint64_t ullStatusBits) override;
    // Unmutes every node and sets it to the product's default level.
    void SetDefaultVolume();

    // "-10.00 dB", "Muted" or "Not detected".
    static QString GetVolumeText(const AudioVolumeRecord& record);

    QWrapperSlider* GetSlider(int nNode) const;
    WPushButton* GetMuteButton(int nNode) const;
    QLabel* GetNodeTitle(int nNode) const;

private slots:
    void OnSliderMoved(int nValue);
    void OnSliderReleased();

private:
    // The notice on the GUI thread.
    void OnAudioVolumeChanged2FromDeviceToUpdateUI(quint64 ullStatusBits);
    // Each node's slider and mute button are connected with the node they belong to.
    void OnVolumeValueChangedFromSlider(int nNode, int nValue);
    void OnButtonClicked(int nNode);
    void OnSliderPressed(int nNode);
    // What a notice refresh needs to remember of a node between refreshes.
    struct VolumeNodeState
    {
        int nRestoreLevel = 0; // 0.01 dB: what an unmute restores
        int bMuted = 0;
        int nMutedRefreshes = 0;
    };
    static constexpr int NODE_COUNT = static_cast<int>(KTCAP_AUDIO_NODE_COUNT);

    void RebuildNodes();
    // One group (PLAYBACK or RECORD) of the nodes the device has, each a column.
    void AddNodeGroup(FramegateDevice& device, const int* pNodes, uint32_t u32Caps, uint32_t u32GroupMask,
                      const QString& strGroupTitle, QBoxLayout* pGroups);
    QWidget* CreateGroupHeader(const QString& strGroupTitle);
    void CreateNodeColumn(int nNode, const QString& strTitle, QLayout* pRow);
    void UpdateNode(int nNode, bool bFromNotice);
    // The scale of a node's slider in whole dB: 0 to 100 when the record is unusable.
    void GetNodeScale(int nNode, int& nMin, int& nMax);
    // Refreshes the nodes of a mask (bit n for node n) in the page's order.
    void RefreshNodes(uint32_t u32Mask, bool bFromNotice, int nSkipNode);
    void SetSliderQuiet(int nNode, int nValue);
    // What a node's write found at the device.
    struct NodeWrite;
    // A node's write outcome: true when it wrote (the caller shows the level); a write
    // not taken, or not known to be, is logged and the node read again.
    bool TakeNodeOutcome(int nNode, CDeviceWriter::Outcome outcome, const NodeWrite& result,
                         const char* pszWhat);

    std::array<QWrapperSlider*, NODE_COUNT> m_sliders{};
    std::array<WPushButton*, NODE_COUNT> m_buttons{};
    QLabel* m_pNode4Title = nullptr;
    std::array<QLabel*, NODE_COUNT> m_titles{};
    bool m_bSliderPressed = false;
    int m_nDraggedNode = -1;
    // Nodes a notice named while a slider was held: refreshed when it is let go.
    uint32_t m_u32PendingNodes = 0;
    std::array<VolumeNodeState, NODE_COUNT> m_states{};
    QWidget* m_pBody = nullptr;
    QVBoxLayout* m_pLayout = nullptr;
    // Nodes whose write was not taken: read again on the device's request thread.
    uint32_t m_u32RereadNodes = 0;
    CDeviceWriter m_writer;
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};
