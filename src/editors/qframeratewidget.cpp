#include "editors/qframeratewidget.h"

#include "core/cktautolock.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "editors/coutputlistedits.h"
#include "editors/qcustomfpsdialog.h"
#include "protocol/kt_report_formats.h"
#include "widgets/qcellwidget.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace
{
constexpr int kRows = 8;
constexpr int kCellHeight = 26;
// Intervals the program adds from a device's list: 120 down to 5 frames per second.
constexpr uint32_t kShortestInterval = 83333;
constexpr uint32_t kLongestInterval = 2000000;
} // namespace

QFrameRateWidget::QFrameRateWidget(QWidget* pParent)
    : QWidget(pParent), m_chooser(KTCAP_VIDEO_OUTPUT_FRAME_INTERVAL_MAX)
{
    m_pLeftTable = CreateOptionTable(true);
    m_pRightTable = CreateOptionTable(false);
    m_pMoveLeftBtn = COptionChooser::CreateMoveButton(QStringLiteral("btn_move_left"));
    m_pMoveRightBtn = COptionChooser::CreateMoveButton(QStringLiteral("btn_move_right"));
    for (WPushButton* pButton : {m_pMoveLeftBtn, m_pMoveRightBtn})
        connect(pButton, &QPushButton::clicked, this, &QFrameRateWidget::OnButtonClicked);
    m_chooser.SetParts(m_pLeftTable, m_pRightTable, m_pMoveLeftBtn, m_pMoveRightBtn);

    auto* pCaption =
        new QLabel(tr("Options in the left list (%1 options at most) will take effect.").arg(kRows));
    pCaption->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    pCaption->setFixedHeight(24);
    SetLabelStyle(pCaption, QColor("#A0A0A0"), QColor("#2B2B2B"), 0, QColor(39, 39, 39), 0, 0);

    m_pCustomBtn = new WPushButton(tr("Custom..."));
    m_pCustomBtn->setObjectName(QStringLiteral("btn_pane"));
    m_pCustomBtn->setFixedSize(76, 24);
    connect(m_pCustomBtn, &QPushButton::clicked, this, &QFrameRateWidget::OnInsertCustomValue);

    auto* pMiddle = new QVBoxLayout;
    pMiddle->setSpacing(52);
    pMiddle->setContentsMargins(0, 0, 0, 0);
    pMiddle->addStretch();
    pMiddle->addWidget(m_pMoveLeftBtn);
    pMiddle->addWidget(m_pMoveRightBtn);
    pMiddle->addStretch();
    auto* pLists = new QHBoxLayout;
    pLists->setSpacing(24);
    pLists->setContentsMargins(0, 0, 0, 0);
    pLists->addWidget(m_pLeftTable);
    pLists->addStretch();
    pLists->addLayout(pMiddle);
    pLists->addStretch();
    pLists->addWidget(m_pRightTable);
    auto* pCaptionRow = new QHBoxLayout;
    pCaptionRow->setSpacing(0);
    pCaptionRow->setContentsMargins(0, 0, 0, 0);
    pCaptionRow->addWidget(pCaption);
    pCaptionRow->addStretch(0);
    pCaptionRow->addWidget(m_pCustomBtn);
    auto* pPanel = new QVBoxLayout(this);
    pPanel->setSpacing(16);
    pPanel->setContentsMargins(0, 0, 0, 0);
    pPanel->addLayout(pLists);
    pPanel->addLayout(pCaptionRow);
    pPanel->addStretch();
}

QFrameRateWidget::~QFrameRateWidget() = default;

const QVector<uint32_t>& QFrameRateWidget::StandardFrameIntervals()
{
    static const QVector<uint32_t> intervals{
        166667, KTCAP_FRAME_INTERVAL_59_94, 200000, 333333, 333667, 400000, 666667};
    return intervals;
}

QString QFrameRateWidget::RateText(uint32_t u32Interval)
{
    if (u32Interval == 0)
        return QStringLiteral("N/A");
    return QString::number(double(KTCAP_FRAME_INTERVAL_UNITS_PER_SECOND) / u32Interval, 'f', 2);
}

QTableWidgetWrapper* QFrameRateWidget::CreateOptionTable(bool bLeft)
{
    QTableWidgetWrapper* pTable = COptionChooser::CreateTable(bLeft, kRows, 188, 212, kCellHeight);
    connect(pTable, &QTableWidget::cellPressed, this, &QFrameRateWidget::OnCellPressed);
    connect(pTable, &QTableWidget::cellClicked, this, &QFrameRateWidget::OnCellClicked);
    connect(pTable, &QTableWidgetWrapper::sigKeyNextCell, this, &QFrameRateWidget::OnCellClicked);
    connect(pTable, &QTableWidget::cellDoubleClicked, this, &QFrameRateWidget::OnCellDoubleClicked);
    connect(pTable, &QTableWidget::cellActivated, this, &QFrameRateWidget::OnCellActived);
    return pTable;
}

int QFrameRateWidget::GetLeftCount() const
{
    return COptionChooser::GetLeftCount(m_vecOptions);
}

bool QFrameRateWidget::ReadFrameIntervals(FramegateDevice& device, VideoOutputFrameIntervals& list)
{
    uint8_t abyData[VideoOutputFrameIntervals::LENGTH] = {};
    if (!device.GetData(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, abyData, sizeof(abyData)))
        return false;
    FixFrameIntervals(abyData);
    return list.Decode(abyData, sizeof(abyData));
}

QVector<ListOption> QFrameRateWidget::DeviceOptionsFromReport(const VideoOutputFrameIntervals& list)
{
    QVector<ListOption> options;
    for (int i = 0; i < list.u8Count; ++i)
        options.push_back(ListOption{1, i == list.u8DefaultIndex, 0, list.au32Intervals[i]});
    return options;
}

void QFrameRateWidget::RebuildOptions(const QVector<ListOption>& deviceOptions)
{
    m_vecOptions.clear();
    for (uint32_t u32Interval : StandardFrameIntervals())
        m_vecOptions.push_back(ListOption{0, false, 1, u32Interval});
    for (const ListOption& option : deviceOptions)
        if (!m_vecOptions.contains(option))
            m_vecOptions.push_back(option);
}

void QFrameRateWidget::Reload(bool bRebuild, bool bResetSelection)
{
    CKTAutoLock lock(g_presenter.GetLock());
    std::shared_ptr<FramegateDevice> pDevice = g_presenter.GetCurrentDevice();
    if (!pDevice)
        return;
    // A failed read shows an empty device list.
    VideoOutputFrameIntervals list;
    ReadFrameIntervals(*pDevice, list);
    const QVector<ListOption> deviceOptions = DeviceOptionsFromReport(list);
    if (bRebuild)
        RebuildOptions(deviceOptions);
    for (ListOption& option : m_vecOptions)
    {
        option.inDeviceList = 0;
        option.isDefault = false;
    }
    for (const ListOption& listed : deviceOptions)
    {
        const int nIndex = m_vecOptions.indexOf(listed);
        if (nIndex >= 0)
        {
            m_vecOptions[nIndex].inDeviceList = 1;
            m_vecOptions[nIndex].isDefault = listed.isDefault;
        }
        else if (listed.value >= kShortestInterval && listed.value <= kLongestInterval)
        {
            m_vecOptions.push_back(listed);
        }
    }
    std::sort(m_vecOptions.begin(), m_vecOptions.end(),
              [](const ListOption& a, const ListOption& b) { return a.value < b.value; });

    QVector<COptionChooser::CellValue> left;
    QVector<COptionChooser::CellValue> right;
    for (const ListOption& option : m_vecOptions)
    {
        if (option.inDeviceList)
            left.push_back({RateText(option.value), option.isDefault, false});
        else
            right.push_back({RateText(option.value), false, option.isStandard == 0});
    }
    left.resize(std::min(left.size(), kRows));
    COptionChooser::FillTable(m_pLeftTable, true, kRows, kCellHeight, left, this,
                              SLOT(OnDefaultValueChanged()));
    COptionChooser::FillTable(m_pRightTable, false, std::max(right.size(), kRows), kCellHeight, right, this,
                              SLOT(OnRemoveCustomValue()));
    m_pRightTable->setFixedHeight(212);
    if (bRebuild)
    {
        m_pRightTable->verticalScrollBar()->setValue(m_pRightTable->verticalScrollBar()->minimum());
        Reload(false, false);
    }
    m_chooser.KeepButtons(GetLeftCount(), COptionChooser::OutsideCount(m_vecOptions));
    if (bRebuild || bResetSelection)
        m_chooser.ResetSelection(m_nLeftRow, m_nRightRow);
}

bool QFrameRateWidget::MoveFrameInterval(uint32_t u32Interval, bool bToLeft)
{
    CKTAutoLock lock(g_presenter.GetLock());
    std::shared_ptr<FramegateDevice> pDevice = g_presenter.GetCurrentDevice();
    VideoOutputFrameIntervals list;
    // The change is made on what the device holds now; without that, nothing is written.
    if (!pDevice || !ReadFrameIntervals(*pDevice, list))
        return false;
    const bool bChanged = bToLeft ? COutputListEdits::AddInterval(list, u32Interval)
                                  : COutputListEdits::RemoveInterval(list, u32Interval);
    return bChanged && pDevice->WriteReport(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, list);
}

bool QFrameRateWidget::SetDefaultFrameInterval(uint32_t u32Interval)
{
    CKTAutoLock lock(g_presenter.GetLock());
    std::shared_ptr<FramegateDevice> pDevice = g_presenter.GetCurrentDevice();
    VideoOutputFrameIntervals list;
    if (!pDevice || !ReadFrameIntervals(*pDevice, list))
        return false;
    // The index is the interval's place in the list just read, whatever the order the
    // device keeps it in.
    return COutputListEdits::SetDefaultInterval(list, u32Interval) &&
           pDevice->WriteReport(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, list);
}

void QFrameRateWidget::MoveAndReselect(bool bFromLeft, int nEntry)
{
    const int a = m_nLeftRow;
    const int b = m_nRightRow;
    const bool bChanged = nEntry >= 0 && MoveFrameInterval(m_vecOptions[nEntry].value, !bFromLeft);
    Reload(false, false);
    if (bChanged)
        g_presenter.NotifySettingChanged(true, 1);
    m_chooser.Reselect(bFromLeft, a, b, GetLeftCount(), m_nLeftRow, m_nRightRow);
    update();
}

void QFrameRateWidget::OnButtonClicked()
{
    auto* pButton = qobject_cast<WPushButton*>(sender());
    if (pButton == m_pMoveLeftBtn)
    {
        if (m_nRightRow < 0 || GetLeftCount() >= m_chooser.GetMaxCount())
            return;
        MoveAndReselect(false, m_chooser.RightEntry(m_vecOptions, m_nRightRow));
    }
    else if (pButton == m_pMoveRightBtn)
    {
        if (m_nLeftRow < 0 || GetLeftCount() <= 1)
            return;
        MoveAndReselect(true, COptionChooser::LeftEntry(m_vecOptions, m_nLeftRow));
    }
}

void QFrameRateWidget::OnCellPressed(int nRow, int)
{
    m_chooser.Press(sender() == m_pLeftTable, nRow, GetLeftCount(), m_nLeftRow, m_nRightRow);
    update();
}

void QFrameRateWidget::OnCellClicked(int nRow, int)
{
    if (COptionChooser::IsGuardActive(m_pAfterTimer))
        return;
    m_chooser.Click(sender() == m_pLeftTable, nRow, GetLeftCount(), m_nLeftRow, m_nRightRow);
    update();
}

void QFrameRateWidget::OnCellDoubleClicked(int nRow, int)
{
    auto* pTable = qobject_cast<QTableWidgetWrapper*>(sender());
    if (!pTable || m_pAfterTimer)
        return;
    m_pAfterTimer = COptionChooser::StartGuard(this, SLOT(OnAfterTimer()));
    const int L = GetLeftCount();
    if (pTable == m_pLeftTable)
    {
        if (!COptionChooser::RowHasValue(pTable, nRow) || L <= 1)
            return;
        m_nLeftRow = nRow;
        MoveAndReselect(true, COptionChooser::LeftEntry(m_vecOptions, nRow));
    }
    else
    {
        if (!COptionChooser::RowHasValue(pTable, nRow) || L >= m_chooser.GetMaxCount())
            return;
        m_nRightRow = nRow;
        MoveAndReselect(false, m_chooser.RightEntry(m_vecOptions, nRow));
    }
}

void QFrameRateWidget::OnCellActived(int, int)
{
    if (COptionChooser::IsGuardActive(m_pAfterTimer))
        return;
    if (sender() == m_pRightTable && m_pMoveLeftBtn->isEnabled() && m_nRightRow >= 0)
        MoveAndReselect(false, m_chooser.RightEntry(m_vecOptions, m_nRightRow));
    else if (sender() == m_pLeftTable && m_pMoveRightBtn->isEnabled() && m_nLeftRow >= 0)
        MoveAndReselect(true, COptionChooser::LeftEntry(m_vecOptions, m_nLeftRow));
}

void QFrameRateWidget::OnAfterTimer()
{
    COptionChooser::EndGuard(m_pAfterTimer);
}

void QFrameRateWidget::OnDefaultValueChanged()
{
    auto* pSender = qobject_cast<QCellWidget*>(sender());
    if (!pSender)
        return;
    for (int r = 0; r < m_pLeftTable->rowCount(); ++r)
    {
        auto* pCell = qobject_cast<QCellWidget*>(m_pLeftTable->cellWidget(r, 0));
        if (!pCell)
            continue;
        if (pCell != pSender)
        {
            pCell->SetChecked(false);
            continue;
        }
        pCell->SetChecked(true);
        const int nEntry = COptionChooser::LeftEntry(m_vecOptions, r);
        CKTAutoLock lock(g_presenter.GetLock());
        if (nEntry >= 0 && SetDefaultFrameInterval(m_vecOptions[nEntry].value))
            g_presenter.NotifySettingChanged(true, 1);
    }
    // The toggles show what the device holds, also when it refused the change.
    Reload(false, false);
}

void QFrameRateWidget::OnInsertCustomValue()
{
    QCustomFpsDialog dialog(m_vecOptions, this);
    dialog.GetEdit()->setFocus(Qt::OtherFocusReason);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const uint32_t u32Interval = static_cast<uint32_t>(dialog.GetFrameInterval());
    if (m_vecOptions.contains(ListOption{0, false, 0, u32Interval}))
        return;
    m_vecOptions.push_back(ListOption{0, false, 0, u32Interval});
    Reload(false, false);
}

void QFrameRateWidget::OnRemoveCustomValue()
{
    int r = 0;
    for (; r < m_pRightTable->rowCount(); ++r)
        if (m_pRightTable->cellWidget(r, 0) == sender())
            break;
    const int nEntry = m_chooser.RightEntry(m_vecOptions, r);
    if (nEntry < 0 || m_vecOptions[nEntry].isStandard)
        return;
    m_vecOptions.removeAt(nEntry);
    Reload(false, false);
    m_chooser.Reselect(false, m_nLeftRow, r, GetLeftCount(), m_nLeftRow, m_nRightRow);
    update();
}
