/*
 * Builds the tree of audio-node check boxes and keeps it in step with the device's enabled mask.
 * InitTree must run first, since it fills m_pNodeItems, the table indexed by node number through
 * which the other methods reach the boxes. Reading goes from ReadEnabledMask to ShowEnabledMask,
 * where bit n of the mask ticks the box of node n. A click goes the other way: OnButtonClicked
 * turns the boxes into masks, merges them into the report the device holds, and then shows the
 * mask read back.
 */
#include "editors/qaudiocontrolwidget.h"

#include "core/ccurrentdevice.h"
#include "core/changelevel.h"
#include "core/log/applogger.h"
#include "core/const_value.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "core/productfirmware.h"
#include "editors/writeoutcome.h"
#include "protocol/kt_report_audio.h"
#include "widgets/fgpalette.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/stylesheetbuilder.h"

#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>
#include <string>

namespace
{
// Eight binary digits padded with zeros, node 0 rightmost, so mask 5 is logged as 00000101.
QString MaskText(uint8_t u8Mask)
{
    return QStringLiteral("%1").arg(u8Mask, 8, 2, QLatin1Char('0'));
}
} // namespace

QAudioControlWidget::QAudioControlWidget(QWidget* pParent) : QWidget(pParent)
{
    m_pTree = new QTreeWidget(this);
    // Set once, before the tree is first polished: setting it again at each product
    // change worked out the looks of the tree and its parts anew every time.
    m_pTree->setStyleSheet(AudioTreeStyleText());
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pTree);
}

QWrapperCheckBox* QAudioControlWidget::GetNodeBox(int nNode) const
{
    // Null before InitTree has run, for a number outside the table and for a node without a row,
    // so callers can loop over the whole table and skip the nulls.
    if (nNode < 0 || nNode >= static_cast<int>(m_pNodeItems.size()) || !m_pNodeItems[nNode])
        return nullptr;
    return qobject_cast<QWrapperCheckBox*>(m_pTree->itemWidget(m_pNodeItems[nNode], 0));
}

// nNode indexes m_pNodeItems unchecked, so it must be 0 to 7. pGroup must already be in the tree,
// because setItemWidget places a box only on an item that belongs to it. The tree then owns the
// box.
void QAudioControlWidget::AddNodeRow(const QString& strCaption, QTreeWidgetItem* pGroup, int nNode)
{
    pGroup->setExpanded(true);
    auto* pItem = new QTreeWidgetItem(pGroup);
    auto* pBox = new QWrapperCheckBox(strCaption, true, FgPalette::kTextGrey, FgPalette::kPanel, 0);
    connect(pBox, &QWrapperCheckBox::clicked, this, &QAudioControlWidget::OnButtonClicked);
    pBox->setFixedWidth(200);
    m_pTree->setItemWidget(pItem, 0, pBox);
    m_pNodeItems[nNode] = pItem;
}

void QAudioControlWidget::InitTree()
{
    m_pTree->clear();
    // clear() has deleted the items, so the pointers kept here would dangle; null also marks the
    // nodes the new product has no row for.
    m_pNodeItems.fill(nullptr);
    m_pTree->setRootIsDecorated(false);
    m_pTree->setHeaderHidden(true);
    m_pTree->setColumnCount(2);
    m_pTree->setColumnWidth(0, 200);
    m_pTree->setExpandsOnDoubleClick(false);

    auto* pRecord = new QTreeWidgetItem(m_pTree, QStringList(tr("Record device:")));
    new QTreeWidgetItem(m_pTree, QStringList(QString()));
    const QString strFamily = g_productFirmware.GetInputFamilyName();
    bool bPlayback = true;
    QString strPlayback = g_strHeadphones;
    int nPlaybackNode = KTCAP_AUDIO_NODE_HEADPHONE;
    if (g_productFirmware.IsProductH1() || g_productFirmware.IsProductS1())
    {
        AddNodeRow(strFamily, pRecord, KTCAP_AUDIO_NODE_EMBEDDED_CAPTURE);
        bPlayback = false;
    }
    else if (g_productFirmware.IsProductS2() || g_productFirmware.IsProductS3() ||
             g_productFirmware.IsProductD2())
    {
        AddNodeRow(g_strLineIn, pRecord, KTCAP_AUDIO_NODE_LINE_IN);
        AddNodeRow(strFamily, pRecord, KTCAP_AUDIO_NODE_EMBEDDED_CAPTURE);
        strPlayback = g_strLineOut;
        nPlaybackNode = KTCAP_AUDIO_NODE_LINE_OUT;
    }
    else if (g_productFirmware.IsProductM1())
    {
        AddNodeRow(g_strLineIn, pRecord, KTCAP_AUDIO_NODE_LINE_IN);
        AddNodeRow(strFamily, pRecord, KTCAP_AUDIO_NODE_EMBEDDED_CAPTURE);
        bPlayback = false;
    }
    else
    {
        // A product not named above gets three recording rows and keeps the headphone defaults set
        // before the chain.
        AddNodeRow(g_strMic, pRecord, KTCAP_AUDIO_NODE_MICROPHONE);
        AddNodeRow(strFamily, pRecord, KTCAP_AUDIO_NODE_EMBEDDED_CAPTURE);
        AddNodeRow(g_strComputer, pRecord, KTCAP_AUDIO_NODE_USB_RECORD);
    }
    if (bPlayback)
    {
        auto* pPlayback = new QTreeWidgetItem(m_pTree, QStringList(tr("Playback device:")));
        AddNodeRow(strPlayback, pPlayback, nPlaybackNode);
    }
}

void QAudioControlWidget::Reload(bool, bool)
{
    uint8_t u8Mask = 0;
    // A failed read leaves the ticks as they are.
    if (ReadEnabledMask(u8Mask))
        ShowEnabledMask(u8Mask);
}

bool QAudioControlWidget::ReadEnabledMask(uint8_t& u8Mask)
{
    CCurrentDevice pDevice;
    AudioDeviceDisable masks;
    if (!pDevice || !pDevice->ReadForDisplay(KTCAP_HID_AUDIO_DEVICE_DISABLE, masks))
        return false;
    u8Mask = masks.u8EnabledMask;
    return true;
}

void QAudioControlWidget::ShowEnabledMask(uint8_t u8Mask)
{
    for (int n = 0; n < static_cast<int>(m_pNodeItems.size()); ++n)
    {
        QWrapperCheckBox* pBox = GetNodeBox(n);
        if (!pBox)
            continue;
        // With its signals held back, a box ticked here cannot pass for a user's click, which
        // would start a write. The earlier blocked state is put back afterwards.
        const bool bBlocked = pBox->blockSignals(true);
        pBox->SetChecked((u8Mask >> n) & 1);
        pBox->blockSignals(bBlocked);
    }
}

// Each node with a box lands in exactly one of the two masks, and a node without one in neither.
// With boxes for nodes 0, 1 and 2 and only 1 unticked, enabled is 00000101 and disabled is
// 00000010.
std::array<uint8_t, 2> QAudioControlWidget::ModelToBit() const
{
    uint8_t u8Enabled = 0;
    uint8_t u8Disabled = 0;
    for (int n = 0; n < static_cast<int>(m_pNodeItems.size()); ++n)
    {
        QWrapperCheckBox* pBox = GetNodeBox(n);
        if (!pBox)
            continue;
        if (pBox->IsChecked())
            u8Enabled |= uint8_t(1u << n);
        else
            u8Disabled |= uint8_t(1u << n);
    }
    APP_LOG(
        LogLevel_Debug, "QAudioControlWidget::ModelToBit",
        QStringLiteral("ModelToBit: enbale=%1, disable=%2").arg(MaskText(u8Enabled), MaskText(u8Disabled)));
    return {u8Enabled, u8Disabled};
}

void QAudioControlWidget::OnButtonClicked()
{
    auto* pBox = qobject_cast<QWrapperCheckBox*>(sender());
    if (!pBox)
        return;
    int nNode = -1;
    for (int n = 0; n < static_cast<int>(m_pNodeItems.size()); ++n)
        if (GetNodeBox(n) == pBox)
            nNode = n;
    if (nNode < 0)
        return;
    // The masks the boxes describe, for the nodes this panel shows; the nodes it does
    // not show keep what the device holds, read again at this click.
    const std::array<uint8_t, 2> shown = ModelToBit();
    uint8_t u8ShownNodes = 0;
    for (int n = 0; n < static_cast<int>(m_pNodeItems.size()); ++n)
        if (GetNodeBox(n))
            u8ShownNodes |= uint8_t(1u << n);
    // What the device held before the click, as the boxes showed it, for a write not taken.
    uint8_t u8Shown = shown[0];
    // The box has already changed when the click arrives, so flipping its bit gives the mask
    // before it: if ticking node 1 makes the boxes read 00000011, this restores 00000001.
    u8Shown = uint8_t(pBox->IsChecked() ? (u8Shown & ~(1u << nNode)) : (u8Shown | (1u << nNode)));
    struct Result
    {
        bool bChanged = false;
        bool bMaskRead = false;
        uint8_t u8Mask = 0;
    };
    // Shared, because it carries what the write found to the outcome function, which can run after
    // OnButtonClicked has returned. The write function captures no widget; only the outcome
    // function touches the boxes.
    auto pResult = std::make_shared<Result>();
    m_writer.Write(
        "audio.node" + std::to_string(nNode),
        [pResult, shown, u8ShownNodes](FramegateDevice& device)
        {
            bool bRead = false;
            const bool bWritten = device.UpdateReport<AudioDeviceDisable>(
                KTCAP_HID_AUDIO_DEVICE_DISABLE,
                [&](AudioDeviceDisable& masks)
                {
                    bRead = true;
                    const AudioDeviceDisable was = masks;
                    // Only the bits of shown nodes are replaced: with 10000001 held, nodes 0 to 2
                    // shown and 1 and 2 ticked, the result is 10000110 and bit 7 survives.
                    masks.u8EnabledMask = uint8_t((masks.u8EnabledMask & ~u8ShownNodes) | shown[0]);
                    masks.u8DisabledMask = uint8_t((masks.u8DisabledMask & ~u8ShownNodes) | shown[1]);
                    return masks.u8EnabledMask != was.u8EnabledMask ||
                           masks.u8DisabledMask != was.u8DisabledMask;
                });
            pResult->bChanged = bWritten;
            // The boxes show what the device holds afterwards, whatever became of the write.
            AudioDeviceDisable now;
            pResult->bMaskRead = device.ReadReport(KTCAP_HID_AUDIO_DEVICE_DISABLE, now);
            pResult->u8Mask = now.u8EnabledMask;
            // Nothing to change is no failure.
            return bWritten || bRead;
        },
        [this, pResult, u8Shown](CDeviceWriter::Outcome outcome)
        {
            if (outcome == CDeviceWriter::Outcome::Dropped)
                return;
            // A write that found the device holding the boxes' masks marks nothing.
            if (outcome != CDeviceWriter::Outcome::Done || pResult->bChanged)
                (void)TakeWriteOutcome(this, outcome, ChangeLevel::Reconnect, "the audio endpoints");
            // The mask read back wins; without one, the ticks return to their state before the
            // click.
            ShowEnabledMask(pResult->bMaskRead ? pResult->u8Mask : u8Shown);
        });
}

QStringList QAudioControlWidget::GetEnabledDevices() const
{
    QStringList names;
    for (int n = 0; n < static_cast<int>(m_pNodeItems.size()); ++n)
        if (QWrapperCheckBox* pBox = GetNodeBox(n); pBox && pBox->IsChecked())
            names << pBox->GetText();
    return names;
}
