/*
 * Shows a column for each usable audio node, with a level slider and a mute button, grouped into
 * playback and record. A full reload rebuilds the columns; other reloads refresh the nodes named
 * in a mask. User changes read the node's whole record, modify it and write it back through the
 * device writer, and a failed or unconfirmed change makes the node show the device's state again.
 * Device notices hop to the GUI thread and are collected while a slider is held. Code that moves a
 * slider just for display blocks its signals, since valueChanged starts a write.
 */
#include "pages/wtabpagevolume.h"

#include "core/ccurrentdevice.h"
#include "core/log/applogger.h"
#include "core/cktautolock.h"
#include "core/const_value.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "core/productfirmware.h"
#include "pages/guithreadhop.h"
#include "pages/pagefocus.h"
#include "pages/reporthtml.h"
#include "protocol/kt_report_audio.h"
#include "protocol/kt_report_identity.h"
#include "widgets/fgpalette.h"
#include "widgets/qcustomslider.h"
#include "widgets/qfitlabel.h"
#include "widgets/qwrapperslider.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Column order within the groups.
constexpr int kPlaybackNodes[] = {1, 5, 7, 3};
constexpr int kRecordNodes[] = {0, 2, 4, 6};
// Bit n stands for node n: 0xAA has bits 1, 3, 5 and 7 set, the playback nodes, and 0x55 has bits
// 0, 2, 4 and 6.
constexpr uint32_t kPlaybackMask = 0xAA;
constexpr uint32_t kRecordMask = 0x55;
// The order in which a reload refreshes the nodes; node 3 comes last, always when the
// device has it.
constexpr int kRefreshOrder[] = {0, 1, 4, 5, 6, 7, 2};
constexpr int kGroupNodes = 4;

// The title over a node's column; the device's own input nodes take the name of its
// input family.
QString NodeTitle(int nNode, const QString& strFamily)
{
    switch (nNode)
    {
    case 0:
        return g_strMic;
    case 1:
        return g_strHeadphones;
    case 2:
        return g_strLineIn;
    case 3:
        return g_strLineOut;
    case 4:
        // A product of neither family still names the column, as its report row does.
        return strFamily.isEmpty() ? QStringLiteral("HDMI / SDI") : strFamily;
    case 5:
        return strFamily;
    default:
        return g_strComputer;
    }
}

// Default levels in 0.01 dB: any other product, then 0x204, then 0x209.
const double kDefaultLevels[3][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {3750, -2000, 0, 0, 0, -1000, 0, -1000},
    {3750, -2000, 0, 0, 0, -1000, 0, -1000},
};

[[nodiscard]] bool ReadNode(FramegateDevice& device, int nNode, AudioVolumeRecord& record)
{
    return device.ReadReport(KtcapHidAudioVolumeId(static_cast<uint32_t>(nNode)), record);
}

// A read only shown: a failed one leaves the record empty ("Not detected").
void ReadNodeForDisplay(FramegateDevice& device, int nNode, AudioVolumeRecord& record)
{
    device.ReadForDisplay(KtcapHidAudioVolumeId(static_cast<uint32_t>(nNode)), record);
}

// The node's record read again for a change; a failed read is logged with the report id.
[[nodiscard]] bool ReadNodeForChange(FramegateDevice& device, int nNode, AudioVolumeRecord& record)
{
    if (ReadNode(device, nNode, record))
        return true;
    device.NoteWriteSkipped(KtcapHidAudioVolumeId(static_cast<uint32_t>(nNode)));
    return false;
}

[[nodiscard]] bool WriteNode(FramegateDevice& device, int nNode, const AudioVolumeRecord& record)
{
    uint8_t abyRecord[AudioVolumeRecord::LENGTH] = {};
    return record.Encode(abyRecord, sizeof(abyRecord)) && device.SetAudioVolume(nNode, abyRecord);
}

// The sum of the levels and the mean over the node's channels (the record already
// holds at most the record's room).
int MeanLevel(const AudioVolumeRecord& record)
{
    const int nCount = record.u8ChannelCount;
    if (nCount == 0)
        return 0;
    int32_t nSum = 0;
    for (int c = 0; c < nCount; ++c)
        nSum += record.as16Level[c];
    // Integer division drops the fraction toward zero: levels of -1000 and -1501 sum to -2501 and
    // give -1250.
    return nSum / nCount;
}

// One muted channel is enough: the page has a single mute button per node and treats the node as
// muted as a whole.
bool AnyMuted(const AudioVolumeRecord& record)
{
    for (int c = 0; c < record.u8ChannelCount; ++c)
        if (record.au8Mute[c] == KTCAP_AUDIO_VOLUME_MUTED)
            return true;
    return false;
}
} // namespace

// Whether a node's read and its write went through, and the record as written (or as
// read).
struct WTabPageVolume::NodeWrite
{
    // Shared by the two callbacks of one write: the device step fills it, the outcome step reads
    // it. bRead true with bWritten false means either a write that failed or a record without
    // channels.
    bool bRead = false;
    bool bWritten = false;
    AudioVolumeRecord record;
};

WTabPageVolume::WTabPageVolume(QWidget* pParent)
    : QWidget(pParent), m_writer(g_presenter), m_notify(g_presenter, this)
{
    setStyleSheet(QStringLiteral("QWidget{outline: none;}"));
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    ReloadPage(-1, false);
    m_notify.Attach();
}

WTabPageVolume::~WTabPageVolume()
{
    m_notify.Detach();
    ClearFocusItems();
}

QWrapperSlider* WTabPageVolume::GetSlider(int nNode) const
{
    // Null both for a number out of range and for a node without a column, so callers test the
    // pointer first.
    return nNode >= 0 && nNode < NODE_COUNT ? m_sliders[static_cast<size_t>(nNode)] : nullptr;
}

WPushButton* WTabPageVolume::GetMuteButton(int nNode) const
{
    return nNode >= 0 && nNode < NODE_COUNT ? m_buttons[static_cast<size_t>(nNode)] : nullptr;
}

QLabel* WTabPageVolume::GetNodeTitle(int nNode) const
{
    return nNode >= 0 && nNode < NODE_COUNT ? m_titles[static_cast<size_t>(nNode)] : nullptr;
}

void WTabPageVolume::SetSliderQuiet(int nNode, int nValue)
{
    QWrapperSlider* pSlider = GetSlider(nNode);
    if (!pSlider)
        return;
    // Without the blocker the new value would come back through OnVolumeValueChangedFromSlider and
    // be written to the device.
    const QSignalBlocker block(pSlider);
    pSlider->SetValue(nValue);
}

// Gives the limits the slider is constructed with, in whole dB: a record with -6000 and 1200
// yields -60 and 12. Without a device, a readable record or channels, 0 to 100 stands. UpdateNode
// later sets the working range in the record's own units of 0.01 dB.
void WTabPageVolume::GetNodeScale(int nNode, int& nMin, int& nMax)
{
    nMin = 0;
    nMax = 100;
    std::shared_ptr<FramegateDevice> pDevice = g_presenter.GetCurrentDevice();
    AudioVolumeRecord record;
    if (!pDevice || !pDevice->ReadForDisplay(KtcapHidAudioVolumeId(static_cast<uint32_t>(nNode)), record) ||
        record.u8ChannelCount == 0)
        return;
    nMin = record.s16MinLevel / 100;
    nMax = record.s16MaxLevel / 100;
}

// Builds one column and stores its widgets under the node number in the three arrays, which is how
// the refresh, mute and default code finds them. The signal handlers capture the number, so a
// column's place in the row does not matter to them. pRow must be a box layout, because the column
// is added through a cast to that type.
void WTabPageVolume::CreateNodeColumn(int nNode, const QString& strTitle, QLayout* pRow)
{
    int nMin = 0;
    int nMax = 100;
    GetNodeScale(nNode, nMin, nMax);
    auto* pColumn = new QVBoxLayout;
    pColumn->setSpacing(16);
    pColumn->setContentsMargins(0, 0, 0, 0);
    // Eight columns leave a title about 70 pixels: a longer one ("Headphones") gets a
    // smaller font rather than losing letters.
    auto* pTitle = new QFitLabel(strTitle, m_pBody);
    pTitle->setFixedHeight(16);
    pTitle->setStyleSheet(QStringLiteral("QLabel{color: ") + FgPalette::kTextGrey.name() +
                          QStringLiteral(";}"));
    auto* pSlider = new QWrapperSlider(nMin, nMax, Qt::Vertical, m_pBody);
    pSlider->setFixedWidth(72);
    auto* pButton = new WPushButton(m_pBody);
    pButton->setObjectName(QStringLiteral("btn_mute"));
    const QPixmap mute(QStringLiteral(":/MuteButton/btn_mute"));
    pButton->setFixedSize(mute.isNull() ? QSize(28, 28) : mute.size());
    pButton->setCheckable(true);
    pButton->setChecked(false);
    pColumn->addWidget(pTitle);
    pColumn->addWidget(pSlider, 1, Qt::AlignHCenter);
    pColumn->addWidget(pButton, 0, Qt::AlignHCenter);
    static_cast<QBoxLayout*>(pRow)->addLayout(pColumn);
    connect(pSlider, &QWrapperSlider::valueChanged, this,
            [this, nNode](int nValue) { OnVolumeValueChangedFromSlider(nNode, nValue); });
    connect(pSlider, &QWrapperSlider::sliderPressed, this, [this, nNode] { OnSliderPressed(nNode); });
    connect(pSlider, &QWrapperSlider::sliderMoved, this, &WTabPageVolume::OnSliderMoved);
    connect(pSlider, &QWrapperSlider::sliderReleased, this, &WTabPageVolume::OnSliderReleased);
    connect(pButton, &QPushButton::clicked, this, [this, nNode] { OnButtonClicked(nNode); });
    AddPageFocus(this, pSlider->GetSlider());
    AddPageFocus(this, pButton);
    m_sliders[static_cast<size_t>(nNode)] = pSlider;
    m_buttons[static_cast<size_t>(nNode)] = pButton;
    m_titles[static_cast<size_t>(nNode)] = pTitle;
    if (nNode == static_cast<int>(KTCAP_AUDIO_NODE_EMBEDDED_CAPTURE))
        m_pNode4Title = pTitle;
}

// Throws the columns away and builds them again for the current device. The widget pointers, the
// drag state and the focus items are cleared before the old container is deleted. m_states is left
// alone, so the mute and restore levels survive a rebuild.
void WTabPageVolume::RebuildNodes()
{
    // The old columns go with their container; nothing refers to them afterwards.
    std::unique_ptr<QWidget> pOld(m_pBody);
    m_pBody = nullptr;
    m_sliders.fill(nullptr);
    m_buttons.fill(nullptr);
    m_titles.fill(nullptr);
    m_pNode4Title = nullptr;
    // A slider deleted during a drag will not report its release, so the drag and the notices
    // collected for it end here.
    m_bSliderPressed = false;
    m_nDraggedNode = -1;
    m_u32PendingNodes = 0;
    ClearFocusItems();
    pOld.reset();

    CCurrentDevice pDevice;
    m_pBody = new QWidget(this);
    m_pLayout->addWidget(m_pBody);
    if (!pDevice)
        return;
    uint32_t u32Caps = 0;
    DisplayOnly(pDevice->GetAudioNodeCaps(&u32Caps));
    // For the developer, in the log at the debug level: the page's standard output
    // stays quiet.
    APP_LOG(LogLevel_Debug, "WTabPageVolume::RebuildNodes",
            QStringLiteral("audio caps=") + QStringLiteral("%1").arg(u32Caps, 32, 2, QChar('0')));
    auto* pGroups = new QHBoxLayout(m_pBody);
    pGroups->setSpacing(0);
    pGroups->setContentsMargins(16, 16, 16, 16);
    AddNodeGroup(*pDevice, kPlaybackNodes, u32Caps, kPlaybackMask, tr("PLAYBACK"), pGroups);
    AddNodeGroup(*pDevice, kRecordNodes, u32Caps, kRecordMask, tr("RECORD"), pGroups);
}

// A node gets a column only if its bit is in the device's mask and its record reports channels. A
// group left without columns adds nothing to the page, not even its header.
void WTabPageVolume::AddNodeGroup(FramegateDevice& device, const int* pNodes, uint32_t u32Caps,
                                  uint32_t u32GroupMask, const QString& strGroupTitle, QBoxLayout* pGroups)
{
    if (!(u32Caps & u32GroupMask))
        return;
    std::vector<int> columns;
    for (int i = 0; i < kGroupNodes; ++i)
    {
        const int nNode = pNodes[i];
        AudioVolumeRecord record;
        ReadNodeForDisplay(device, nNode, record);
        if (record.u8ChannelCount != 0 && (u32Caps & (1u << nNode)))
            columns.push_back(nNode);
    }
    if (columns.empty())
        return;
    const QString strFamily = ProductFirmware::GetInputFamilyName(device.GetProductId());
    auto* pRow = new QHBoxLayout;
    pRow->setSpacing(0);
    pRow->setContentsMargins(0, 0, 0, 0);
    pRow->addStretch();
    for (size_t i = 0; i < columns.size(); ++i)
    {
        if (i > 0)
            pRow->addStretch();
        CreateNodeColumn(columns[i], NodeTitle(columns[i], strFamily), pRow);
    }
    pRow->addStretch();
    const int nColumns = static_cast<int>(columns.size());
    auto* pGroup = new QVBoxLayout;
    pGroup->setSpacing(20);
    pGroup->setContentsMargins(0, 0, 0, 0);
    pGroup->addWidget(CreateGroupHeader(strGroupTitle));
    pGroup->addLayout(pRow, 1);
    // The stretch factor is the column count: a group of three columns gets three times the width
    // share of a group with one.
    pGroups->addLayout(pGroup, nColumns);
}

QWidget* WTabPageVolume::CreateGroupHeader(const QString& strGroupTitle)
{
    auto* pHeader = new QWidget(m_pBody);
    pHeader->setFixedHeight(32);
    auto* pHeaderLayout = new QVBoxLayout(pHeader);
    pHeaderLayout->setContentsMargins(16, 0, 16, 0);
    auto* pTitle = new QLabel(strGroupTitle, pHeader);
    pTitle->setFixedSize(120, 20);
    pTitle->setAlignment(Qt::AlignCenter);
    pTitle->setStyleSheet(QStringLiteral("QLabel{font: bold 12px; color: ") + FgPalette::kTextBright.name() +
                          QStringLiteral(";}"));
    auto* pLine = new QLabel(pHeader);
    pLine->setFixedHeight(1);
    SetLabelStyle(pLine, FgPalette::kEdge, FgPalette::kControlBorder, 0, FgPalette::kControlBorder, 0, 0);
    pHeaderLayout->addWidget(pTitle, 0, Qt::AlignHCenter);
    pHeaderLayout->addWidget(pLine);
    return pHeader;
}

// nMask holds one bit per node; -1 asks for a full rebuild and, converted to unsigned, also
// selects the whole set of nodes. bDefault is passed on as the from-notice flag of RefreshNodes,
// and notices set it to true. The rebuild has to come first, because the refresh skips nodes that
// have no slider.
void WTabPageVolume::ReloadPage(int nMask, bool bDefault)
{
    if (nMask == -1)
        RebuildNodes();
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    FeatureBits features;
    pDevice->ReadForDisplay(KTCAP_HID_FEATURES, features);
    if (!(features.u32Features & KTCAP_FEATURE_AUDIO))
    {
        for (QWrapperSlider* pSlider : m_sliders)
            if (pSlider)
            {
                const QSignalBlocker block(pSlider);
                pSlider->SetValue(pSlider->GetMinimum());
            }
        setEnabled(false);
        return;
    }
    setEnabled(true);
    uint32_t u32Caps = 0;
    DisplayOnly(pDevice->GetAudioNodeCaps(&u32Caps));
    uint32_t u32Mask = static_cast<uint32_t>(nMask);
    // Line out is refreshed along with whatever was asked for: a mask of 0x02 becomes 0x0A on a
    // device that has node 3.
    if (u32Caps & (1u << KTCAP_AUDIO_NODE_LINE_OUT))
        u32Mask |= 1u << KTCAP_AUDIO_NODE_LINE_OUT;
    RefreshNodes(u32Mask, bDefault, -1);
}

// nSkipNode leaves one node as it is on screen; -1 skips none. Line out is not in kRefreshOrder
// and is handled after the loop, so it is refreshed once and last.
void WTabPageVolume::RefreshNodes(uint32_t u32Mask, bool bFromNotice, int nSkipNode)
{
    for (int nNode : kRefreshOrder)
        if ((u32Mask & (1u << nNode)) && nNode != nSkipNode && GetSlider(nNode))
            UpdateNode(nNode, bFromNotice);
    const int nLineOut = static_cast<int>(KTCAP_AUDIO_NODE_LINE_OUT);
    if ((u32Mask & (1u << nLineOut)) && nLineOut != nSkipNode && GetSlider(nLineOut))
        UpdateNode(nLineOut, bFromNotice);
}

// Copies one node's record to its slider and button, choosing which level to show around a mute.
// While muted, the first notice keeps the slider's position as the restore level; later notices
// and plain reloads take the record's mean. When a notice reports the end of a mute, the slider
// keeps its position again; otherwise it takes the mean. With the slider at -1200, a first mute
// notice reporting -1500 stores and shows -1200, a second one -1500.
void WTabPageVolume::UpdateNode(int nNode, bool bFromNotice)
{
    QWrapperSlider* pSlider = GetSlider(nNode);
    WPushButton* pButton = GetMuteButton(nNode);
    std::shared_ptr<FramegateDevice> pDevice = g_presenter.GetCurrentDevice();
    if (!pSlider || !pButton || !pDevice)
        return;
    // Covers the whole function: SetRange and SetValue may both change the value, which would
    // otherwise be written back to the device.
    const QSignalBlocker block(pSlider);
    AudioVolumeRecord record;
    ReadNodeForDisplay(*pDevice, nNode, record);
    VolumeNodeState& state = m_states[static_cast<size_t>(nNode)];
    if (record.u8ChannelCount == 0)
    {
        pSlider->SetRange(0, 1);
        pSlider->SetValue(0);
        pSlider->setEnabled(false);
        pButton->setEnabled(false);
        return;
    }
    pButton->setEnabled(true);
    pSlider->SetRange(record.s16MinLevel, record.s16MaxLevel);
    pSlider->SetPageStep(record.s16Step);
    const bool bMuted = AnyMuted(record);
    const int nMean = MeanLevel(record);
    if (bMuted)
    {
        if (bFromNotice && state.nMutedRefreshes == 0)
            state.nRestoreLevel = pSlider->GetValue();
        else
            state.nRestoreLevel = nMean;
        // Counts notices only, so a plain reload between them does not use up the first-notice
        // case.
        if (bFromNotice)
            ++state.nMutedRefreshes;
        pSlider->SetValue(state.nRestoreLevel);
        state.bMuted = 1;
    }
    else
    {
        state.nMutedRefreshes = 0;
        // bMuted still holds the state from the last refresh here, which is how the notice that
        // ends a mute is recognized.
        const int nLevel = bFromNotice && state.bMuted ? pSlider->GetValue() : nMean;
        state.nRestoreLevel = nLevel;
        pSlider->SetValue(nLevel);
        state.bMuted = 0;
    }
    pSlider->setEnabled(!bMuted);
    pButton->setChecked(bMuted);
}

// Sends the slider's level to the node. The device step works on its captured values and the
// shared result alone; widgets are touched only in the outcome step.
void WTabPageVolume::OnVolumeValueChangedFromSlider(int nNode, int nValue)
{
    if (!GetSlider(nNode))
        return;
    auto pResult = std::make_shared<NodeWrite>();
    m_writer.Write(
        "volume.level " + std::to_string(nNode),
        [nNode, nValue, pResult](FramegateDevice& device)
        {
            AudioVolumeRecord& record = pResult->record;
            // The other fields of the record go back as the device holds them: without
            // them, no write, and the slider shows the device again.
            pResult->bRead = ReadNodeForChange(device, nNode, record);
            if (!pResult->bRead)
                return false;
            if (record.u8ChannelCount == 0)
                return true; // no channels: nothing to write
            // Each channel gets the same level, so a difference between the channels ends with the
            // first move of the slider.
            for (int c = 0; c < record.u8ChannelCount; ++c)
                record.as16Level[c] = static_cast<int16_t>(nValue);
            pResult->bWritten = WriteNode(device, nNode, record);
            return pResult->bWritten;
        },
        [this, nNode, pResult](CDeviceWriter::Outcome outcome)
        {
            // False also covers a record without channels, which keeps the mean below from
            // dividing by zero.
            if (!TakeNodeOutcome(nNode, outcome, *pResult, "setting the volume of"))
                return;
            const AudioVolumeRecord& record = pResult->record;
            int32_t nSum = 0;
            for (int c = 0; c < record.u8ChannelCount; ++c)
                nSum += record.as16Level[c];
            // The sum becomes a mean and then dB: two channels at -1250 give -2500, then -1250,
            // shown as -12.50.
            const double dDb = static_cast<double>(static_cast<float>(nSum) / record.u8ChannelCount) / 100.0;
            if (QWrapperSlider* pSlider = GetSlider(nNode))
                pSlider->SetValueText(QString::number(dDb, 'f', 2));
        });
}

// Mutes or unmutes a node. A mute remembers the slider's value and leaves the levels in the record
// as read; an unmute writes the remembered level to the channels together with the mute flags, so
// one write does both.
void WTabPageVolume::OnButtonClicked(int nNode)
{
    WPushButton* pButton = GetMuteButton(nNode);
    if (!pButton)
        return;
    const bool bMute = pButton->isChecked();
    QWrapperSlider* pSlider = GetSlider(nNode);
    if (!pSlider)
        return;
    pSlider->setEnabled(!bMute);
    // The slider shows the level an unmute restores at once; the device has it once
    // the write is answered.
    VolumeNodeState& state = m_states[static_cast<size_t>(nNode)];
    if (bMute)
        state.nRestoreLevel = pSlider->GetValue();
    else
        SetSliderQuiet(nNode, state.nRestoreLevel);
    const int nRestoreLevel = state.nRestoreLevel;
    auto pResult = std::make_shared<NodeWrite>();
    m_writer.Write(
        "volume.mute " + std::to_string(nNode),
        [nNode, bMute, nRestoreLevel, pResult](FramegateDevice& device)
        {
            AudioVolumeRecord& record = pResult->record;
            pResult->bRead = ReadNodeForChange(device, nNode, record);
            if (!pResult->bRead)
                return false;
            if (record.u8ChannelCount == 0)
                return true;
            for (int c = 0; c < record.u8ChannelCount; ++c)
            {
                record.au8Mute[c] = bMute ? KTCAP_AUDIO_VOLUME_MUTED : KTCAP_AUDIO_VOLUME_UNMUTED;
                if (!bMute)
                    record.as16Level[c] = static_cast<int16_t>(nRestoreLevel);
            }
            pResult->bWritten = WriteNode(device, nNode, record);
            return pResult->bWritten;
        },
        [this, nNode, bMute, pResult](CDeviceWriter::Outcome outcome)
        { (void)TakeNodeOutcome(nNode, outcome, *pResult, bMute ? "muting" : "unmuting"); });
}

// Sorts the end of a node write and returns true only if a record was really written, so the
// caller may use it. Failed and unconfirmed writes go on to the re-read below the switch; a
// dropped one returns without touching the node.
bool WTabPageVolume::TakeNodeOutcome(int nNode, CDeviceWriter::Outcome outcome, const NodeWrite& result,
                                     const char* pszWhat)
{
    switch (outcome)
    {
    case CDeviceWriter::Outcome::Done:
        // Levels and mutes are the device's at once: nothing to save.
        return result.bWritten;
    case CDeviceWriter::Outcome::Failed:
        // A failed read was logged with its report id by the read itself.
        if (result.bRead)
            APP_LOG(LogLevel_Error, "WTabPageVolume", pszWhat << " node " << nNode << " failed");
        break;
    case CDeviceWriter::Outcome::Unconfirmed:
        APP_LOG(LogLevel_Error, "WTabPageVolume", pszWhat << " node " << nNode << " was not confirmed");
        break;
    case CDeviceWriter::Outcome::Dropped:
        return false;
    }
    // The node shows what the device holds, read again on the device's request thread.
    // The latest re-read stands for the ones not yet begun, so it takes their nodes too;
    // a fill may run again on a second round of answers, so it keeps its own.
    m_u32RereadNodes |= 1u << nNode;
    ReadForPage(this,
                [this, u32Nodes = m_u32RereadNodes]
                {
                    // Only the captured bits are cleared. After failures of node 1 and then node
                    // 5, the later fill holds 0x22 and serves both; a bit added after the capture
                    // waits for its own re-read.
                    m_u32RereadNodes &= ~u32Nodes;
                    RefreshNodes(u32Nodes, false, -1);
                });
    return false;
}

// Unmutes each node that has a column and sets its default level by driving the controls as a user
// would, so the writes take the usual path through the two handlers.
void WTabPageVolume::SetDefaultVolume()
{
    CKTAutoLock lock(g_presenter.GetLock());
    const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
    if (!pEntry || !pEntry->pDevice)
        return;
    const uint16_t u16Product = pEntry->channelInfo.u16ProductId;
    // Picks the row of kDefaultLevels: for H2, row 1 gives node 0 a level of 3750, that is 37.50
    // dB, and node 1 a level of -2000, or -20.00 dB.
    const int nRow = u16Product == KTCAP_PRODUCT_ID_FRAMEGATE_H2
                         ? 1
                         : (u16Product == KTCAP_PRODUCT_ID_FRAMEGATE_H3 ? 2 : 0);
    for (int n = 0; n < NODE_COUNT; ++n)
    {
        WPushButton* pButton = GetMuteButton(n);
        QWrapperSlider* pSlider = GetSlider(n);
        if (!pButton || !pSlider)
            continue;
        pButton->setChecked(false);
        // setChecked does not emit clicked, so the signal is sent by hand. The button must already
        // be unchecked, because OnButtonClicked reads its state.
        emit pButton->clicked(false);
        // Comes after the unmute, which puts the old restore level back on the slider.
        pSlider->SetValue(static_cast<int>(kDefaultLevels[nRow][n]));
    }
}

void WTabPageVolume::OnAudioVolumeChanged(uint64_t ullStatusBits)
{
    PostToGuiThread(this, ullStatusBits,
                    [this](quint64 ullBits) { OnAudioVolumeChanged2FromDeviceToUpdateUI(ullBits); });
}

void WTabPageVolume::OnAudioVolumeChanged2FromDeviceToUpdateUI(quint64 ullStatusBits)
{
    // The node mask sits in bits 48 to 55: a status of 0x0022000000000000 gives 0x22, nodes 1 and
    // 5.
    const uint32_t u32Nodes = static_cast<uint32_t>((ullStatusBits >> 48) & 0xFF);
    if (m_bSliderPressed)
    {
        m_u32PendingNodes |= u32Nodes;
        return;
    }
    // The mask is at most 0xFF and so never the -1 that would rebuild the columns.
    ReloadPage(static_cast<int>(u32Nodes), true);
    repaint();
}

void WTabPageVolume::OnSliderPressed(int nNode)
{
    m_bSliderPressed = true;
    m_nDraggedNode = nNode;
}

void WTabPageVolume::OnSliderMoved(int nValue)
{
    (void)nValue;
}

void WTabPageVolume::OnSliderReleased()
{
    m_bSliderPressed = false;
    const uint32_t u32Pending = m_u32PendingNodes;
    const int nDragged = m_nDraggedNode;
    m_u32PendingNodes = 0;
    m_nDraggedNode = -1;
    if (u32Pending)
    {
        // The dragged node keeps the level the user chose; the others show what the
        // device reported while the slider was held.
        CKTAutoLock lock(g_presenter.GetLock());
        RefreshNodes(u32Pending, true, nDragged);
    }
    repaint();
}

// Averages the unmuted channels alone: one at -1000 beside a muted one at -3000 gives -10.00 dB.
// The text says muted only when no channel is unmuted, whereas the page's button shows a mute as
// soon as one channel is muted.
QString WTabPageVolume::GetVolumeText(const AudioVolumeRecord& record)
{
    if (record.u8ChannelCount == 0)
        return QStringLiteral("Not detected");
    int nUnmuted = 0;
    int32_t nSum = 0;
    for (int c = 0; c < record.u8ChannelCount; ++c)
    {
        if (record.au8Mute[c] != KTCAP_AUDIO_VOLUME_UNMUTED)
            continue;
        ++nUnmuted;
        nSum += record.as16Level[c];
    }
    if (nUnmuted == 0)
        return tr("Muted");
    const float fDb = static_cast<float>(nSum) / static_cast<float>(nUnmuted * 100);
    return QString::asprintf("%.2f dB", static_cast<double>(fDb));
}

QString WTabPageVolume::GetReportHtml()
{
    CKTAutoLock lock(g_presenter.GetLock());
    FramegateDevice* pReportDevice = ReportDevice();
    if (!pReportDevice)
        return QString();
    FramegateDevice& device = *pReportDevice;
    uint32_t u32Caps = 0;
    DisplayOnly(device.GetAudioNodeCaps(&u32Caps));
    const QString strColon = QStringLiteral(":");
    auto label = [&](int nNode)
    {
        switch (nNode)
        {
        case 0:
            return tr("Microphone:");
        case 1:
            return g_strHeadphones + strColon;
        case 2:
            return g_strLineIn + strColon;
        case 3:
            return g_strLineOut + strColon;
        case 4:
            // The report repeats the column's own title; without a column or a text it falls back
            // to the fixed name.
            if (!m_pNode4Title || m_pNode4Title->text().isEmpty())
                return QStringLiteral("HDMI / SDI:");
            return m_pNode4Title->text() + strColon;
        case 5:
            return g_strHDMI + strColon;
        default:
            return g_strComputer + strColon;
        }
    };
    auto rows = [&](std::initializer_list<int> nodes)
    {
        QString strRows;
        for (int nNode : nodes)
        {
            // Unlike a column on the page, a row needs only the mask bit: a node without channels
            // is listed as not detected.
            if (!(u32Caps & (1u << nNode)))
                continue;
            AudioVolumeRecord record;
            ReadNodeForDisplay(device, nNode, record);
            strRows += ReportRow(label(nNode), GetVolumeText(record));
        }
        return strRows;
    };
    QString strHtml = ReportSectionBegin(tr("Volume"));
    if (u32Caps & kPlaybackMask)
    {
        strHtml += ReportSubTitle(tr("Volume - PLAYBACK"));
        strHtml += rows({1, 5, 7, 3});
    }
    if (u32Caps & kRecordMask)
    {
        strHtml += ReportSubTitle(tr("Volume - RECORD"));
        strHtml += rows({0, 2, 4});
    }
    strHtml += ReportSectionEnd();
    return strHtml;
}
