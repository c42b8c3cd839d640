#pragma once
// The "Audio Control" panel: which of the device's audio nodes it presents to the
// computer as USB audio endpoints, one check box per node the product offers, in
// a "Record device:" and a "Playback device:" group. The device applies the choice
// at its next reconnection.

#include "core/cdevicewriter.h"
#include "core/framegatepresenter.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>

class QTreeWidget;
class QTreeWidgetItem;
class QWrapperCheckBox;

class QAudioControlWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QAudioControlWidget(QWidget* pParent = nullptr);

    // Rows for the current product; Reload then shows the device's state.
    void InitTree();
    // Ticks the boxes from the device's enabled-node mask (the arguments are not used).
    void Reload(bool bReset1 = false, bool bReset2 = false);
    // The current device's enabled-node mask; false when there is none to read.
    [[nodiscard]] static bool ReadEnabledMask(uint8_t& u8Mask);
    // Ticks the boxes from an enabled-node mask read before.
    void ShowEnabledMask(uint8_t u8Mask);
    // Captions of the ticked rows, in node order.
    QStringList GetEnabledDevices() const;
    // The enabled and disabled masks the boxes describe (enabled first).
    std::array<uint8_t, 2> ModelToBit() const;

    QTreeWidget* GetTree() const { return m_pTree; }
    // The box of node n, null when the product does not offer it.
    QWrapperCheckBox* GetNodeBox(int nNode) const;

private slots:
    void OnButtonClicked();

private:
    void AddNodeRow(const QString& strCaption, QTreeWidgetItem* pGroup, int nNode);

    QTreeWidget* m_pTree = nullptr;
    std::array<QTreeWidgetItem*, 8> m_pNodeItems{};
    CDeviceWriter m_writer{g_presenter}; // last: outcomes reach the boxes while they live
};
