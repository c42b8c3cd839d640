/*
 * Offers frame intervals in two tables: the left one holds those in the device's list, the right
 * one the rest. m_vecOptions merges the standard intervals, the device's and those the user added,
 * and ShowIntervals splits it anew each time it fills the tables. The table and button slots pass
 * what the user does to m_chooser, whose hooks change the device's list through WriteIntervals;
 * the list read afterwards comes back to ShowIntervals. So a move shows up as the device reports
 * it, not as it was asked for.
 */
#include "editors/qframeratewidget.h"

#include "core/ccurrentdevice.h"
#include "core/framegatedevice.h"
#include "core/changelevel.h"
#include "core/framegatepresenter.h"
#include "editors/coutputlistedits.h"
#include "editors/qcustomfpsdialog.h"
#include "editors/outputlistwrite.h"
#include "editors/writeoutcome.h"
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
#include <memory>
#include <string>

namespace
{
constexpr int kFrameRateRows = 8;
constexpr int kFrameRateCellHeight = 26;
// Intervals the program adds from a device's list: 120 down to 5 frames per second.
constexpr uint32_t kShortestInterval = 83333;
// Both limits are themselves allowed. A longer interval is a lower rate, so the shortest one is
// the fastest.
constexpr uint32_t kLongestInterval = 2000000;
} // namespace

QFrameRateWidget::QFrameRateWidget(QWidget* pParent)
    : QWidget(pParent),
      m_chooser(KTCAP_VIDEO_OUTPUT_FRAME_INTERVAL_MAX, m_vecOptions, m_nLeftRow, m_nRightRow)
{
    m_pLeftTable = CreateOptionTable(true);
    m_pRightTable = CreateOptionTable(false);
    m_pMoveLeftBtn = COptionChooser::CreateMoveButton(QStringLiteral("btn_move_left"));
    m_pMoveRightBtn = COptionChooser::CreateMoveButton(QStringLiteral("btn_move_right"));
    for (WPushButton* pButton : {m_pMoveLeftBtn, m_pMoveRightBtn})
        connect(pButton, &QPushButton::clicked, this, &QFrameRateWidget::OnButtonClicked);
    // The tables and buttons have to exist by now, as the chooser is given the pointers
    // themselves.
    m_chooser.SetParts(m_pLeftTable, m_pRightTable, m_pMoveLeftBtn, m_pMoveRightBtn);

    // The hooks in order: move a value into or out of the device's list, make a value the default,
    // and show the device's list again without a rebuild. The first two pass "then" on, to be run
    // once the write has been dealt with.
    m_chooser.SetHooks(
        {[this](uint32_t u32Value, bool bToLeft, COptionChooser::Then then)
         {
             WriteIntervals([u32Value, bToLeft](FramegateDevice& device, bool* pNothingToDo)
                            { return MoveFrameInterval(device, u32Value, bToLeft, pNothingToDo); },
                            std::move(then));
         },
         [this](uint32_t u32Value, COptionChooser::Then then)
         {
             WriteIntervals([u32Value](FramegateDevice& device, bool* pNothingToDo)
                            { return SetDefaultFrameInterval(device, u32Value, pNothingToDo); },
                            std::move(then));
         },
         [this] { Reload(false, false); }});

    m_pCustomBtn = new WPushButton(tr("Custom..."));
    connect(m_pCustomBtn, &QPushButton::clicked, this, &QFrameRateWidget::OnInsertCustomValue);
    m_chooser.BuildPanel(
        this, tr("Options in the left list (%1 options at most) will take effect.").arg(kFrameRateRows),
        m_pCustomBtn, 16);
}

QFrameRateWidget::~QFrameRateWidget() = default;

const QVector<uint32_t>& QFrameRateWidget::StandardFrameIntervals()
{
    static const QVector<uint32_t> intervals{
        166667, KTCAP_FRAME_INTERVAL_59_94, 200000, 333333, 333667, 400000, 666667};
    return intervals;
}

// An interval of 0 has no rate and would divide by zero. Otherwise 166667 gives "60.00" and 333667
// gives "29.97".
QString QFrameRateWidget::RateText(uint32_t u32Interval)
{
    if (u32Interval == 0)
        return QStringLiteral("N/A");
    return QString::number(double(KTCAP_FRAME_INTERVAL_UNITS_PER_SECOND) / u32Interval, 'f', 2);
}

// Both tables share the same slots, which tell them apart by sender().
QTableWidgetWrapper* QFrameRateWidget::CreateOptionTable(bool bLeft)
{
    QTableWidgetWrapper* pTable =
        COptionChooser::CreateTable(bLeft, kFrameRateRows, 188, 212, kFrameRateCellHeight, this);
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
    if (!device.GetDataForDisplay(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, abyData, sizeof(abyData)))
        return false;
    // Works on the raw report bytes, so it has to come before Decode; afterwards it would no
    // longer reach the list.
    FixFrameIntervals(abyData);
    return list.Decode(abyData, sizeof(abyData));
}

// Marks the options as in the device's list and not standard. The default is found by position, so
// an index past the count leaves no option marked as default.
QVector<ListOption> QFrameRateWidget::DeviceOptionsFromReport(const VideoOutputFrameIntervals& list)
{
    QVector<ListOption> options;
    for (int i = 0; i < list.u8Count; ++i)
        options.push_back(ListOption{1, i == list.u8DefaultIndex, 0, list.au32Intervals[i]});
    return options;
}

// The standard intervals go in first, so one that the device lists too keeps its standard mark.
// Intervals the user added but never moved to the device are lost here.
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
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    // A failed read shows an empty device list.
    VideoOutputFrameIntervals list;
    DisplayOnly(ReadFrameIntervals(*pDevice, list));
    ShowIntervals(list, bRebuild, bResetSelection);
}

// With bRebuild the options are put together from scratch; without it those already known stay,
// including the user's own, and only their marks are renewed.
void QFrameRateWidget::ShowIntervals(const VideoOutputFrameIntervals& list, bool bRebuild,
                                     bool bResetSelection)
{
    const QVector<ListOption> deviceOptions = DeviceOptionsFromReport(list);
    if (bRebuild)
        RebuildOptions(deviceOptions);
    // All marks are cleared before the device's list is applied, so an interval the device no
    // longer lists moves to the right table.
    for (ListOption& option : m_vecOptions)
    {
        option.inDeviceList = 0;
        option.isDefault = false;
    }
    for (const ListOption& listed : deviceOptions)
    {
        // For a list of 166667 and 333333 with default index 1, both options go left and 333333 is
        // marked as the default.
        const int nIndex = m_vecOptions.indexOf(listed);
        if (nIndex >= 0)
        {
            m_vecOptions[nIndex].inDeviceList = 1;
            m_vecOptions[nIndex].isDefault = listed.isDefault;
        }
        else if (listed.value >= kShortestInterval && listed.value <= kLongestInterval)
        {
            // An interval the options do not hold yet is added if it lies within the limits. After
            // a rebuild they already hold all the listed ones, so this is reached only without
            // one.
            m_vecOptions.push_back(listed);
        }
    }
    // Ascending intervals put the highest rate on top: 166667 (60.00) comes before 333333 (30.00).
    std::sort(m_vecOptions.begin(), m_vecOptions.end(),
              [](const ListOption& a, const ListOption& b) { return a.value < b.value; });

    QVector<COptionChooser::CellValue> left;
    QVector<COptionChooser::CellValue> right;
    for (const ListOption& option : m_vecOptions)
    {
        // The last flag is set just for intervals that are not standard, and only on the right,
        // the table whose cells are given the remove slot. A custom interval in use has to be
        // moved out of the left table first.
        if (option.inDeviceList)
            left.push_back({RateText(option.value), option.isDefault, false});
        else
            right.push_back({RateText(option.value), false, option.isStandard == 0});
    }
    left.resize(std::min(left.size(), kFrameRateRows));
    COptionChooser::FillTable(m_pLeftTable, true, kFrameRateRows, kFrameRateCellHeight, left, this,
                              SLOT(OnDefaultValueChanged()));
    // At least eight rows, more if there are more options; the fixed height below makes the rest
    // scroll.
    COptionChooser::FillTable(m_pRightTable, false, std::max(right.size(), kFrameRateRows),
                              kFrameRateCellHeight, right, this, SLOT(OnRemoveCustomValue()));
    m_pRightTable->setFixedHeight(212);
    // Goes back to the top and fills the tables once more. The inner call passes false for
    // bRebuild, so this goes one level deep.
    if (bRebuild)
    {
        m_pRightTable->verticalScrollBar()->setValue(m_pRightTable->verticalScrollBar()->minimum());
        ShowIntervals(list, false, false);
    }
    m_chooser.KeepButtons(GetLeftCount(), COptionChooser::OutsideCount(m_vecOptions));
    if (bRebuild || bResetSelection)
        m_chooser.ResetSelection(m_nLeftRow, m_nRightRow);
}

namespace
{
// The list as ReadFrameIntervals gives it: the device's 59.94 Hz entry made exact.
void FixIntervals(VideoOutputFrameIntervals& list)
{
    // FixFrameIntervals takes raw report bytes, so the list is encoded, fixed and decoded again.
    // If it cannot be encoded it stays as it was.
    uint8_t abyData[VideoOutputFrameIntervals::LENGTH] = {};
    if (list.Encode(abyData, sizeof(abyData)))
    {
        FixFrameIntervals(abyData);
        list.Decode(abyData, sizeof(abyData));
    }
}
} // namespace

bool QFrameRateWidget::MoveFrameInterval(FramegateDevice& device, uint32_t u32Interval, bool bToLeft,
                                         bool* pNothingToDo)
{
    // The change is made on what the device holds now; without that, nothing is written.
    return device.UpdateReport<VideoOutputFrameIntervals>(
        KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL,
        [u32Interval, bToLeft, pNothingToDo](VideoOutputFrameIntervals& list)
        {
            // The interval asked for comes from a list fixed in the same way, so the device's list
            // is fixed before the edit looks for it.
            FixIntervals(list);
            const bool bChanged = bToLeft ? COutputListEdits::AddInterval(list, u32Interval)
                                          : COutputListEdits::RemoveInterval(list, u32Interval);
            // Tells the caller that the edit found nothing to change, as opposed to a write that
            // failed. It is set only if the edit runs.
            if (pNothingToDo)
                *pNothingToDo = !bChanged;
            return bChanged;
        });
}

bool QFrameRateWidget::SetDefaultFrameInterval(FramegateDevice& device, uint32_t u32Interval,
                                               bool* pNothingToDo)
{
    // The index is the interval's place in the list just read, whatever the order the
    // device keeps it in.
    return device.UpdateReport<VideoOutputFrameIntervals>(
        KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL,
        [u32Interval, pNothingToDo](VideoOutputFrameIntervals& list)
        {
            FixIntervals(list);
            const bool bChanged = COutputListEdits::SetDefaultInterval(list, u32Interval);
            if (pNothingToDo)
                *pNothingToDo = !bChanged;
            return bChanged;
        });
}

// Hands over the edit, the read that follows it, the display of that list and the final step. No
// rebuild is asked for, so the user's own intervals survive a write.
void QFrameRateWidget::WriteIntervals(std::function<bool(FramegateDevice&, bool*)> edit,
                                      std::function<void()> then)
{
    WriteOutputList<VideoOutputFrameIntervals>(
        m_writer, this, "the frame rates", std::move(edit),
        [](FramegateDevice& device, VideoOutputFrameIntervals& list)
        {
            if (!device.ReadReport(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, list))
                return false;
            // Gives the list the same form as ReadFrameIntervals does, so Reload and a write show
            // the same values.
            FixIntervals(list);
            return true;
        },
        [this](const VideoOutputFrameIntervals& list) { ShowIntervals(list, false, false); },
        [this, then]
        {
            // "then" may be empty; the repaint follows either way.
            if (then)
                then();
            update();
        });
}

void QFrameRateWidget::OnButtonClicked()
{
    m_chooser.ButtonClicked(sender());
    update();
}

void QFrameRateWidget::OnCellPressed(int nRow, int)
{
    m_chooser.Press(sender() == m_pLeftTable, nRow, GetLeftCount(), m_nLeftRow, m_nRightRow);
    update();
}

void QFrameRateWidget::OnCellClicked(int nRow, int)
{
    // While the guard of a double click is active, clicks are ignored, so that one gesture is not
    // handled twice. OnCellActived does the same.
    if (COptionChooser::IsGuardActive(m_pAfterTimer))
        return;
    m_chooser.Click(sender() == m_pLeftTable, nRow, GetLeftCount(), m_nLeftRow, m_nRightRow);
    update();
}

void QFrameRateWidget::OnCellDoubleClicked(int nRow, int)
{
    // A second double click is ignored until OnAfterTimer has ended the guard.
    if (!qobject_cast<QTableWidgetWrapper*>(sender()) || m_pAfterTimer)
        return;
    // Started before the double click is acted on, so that the guard already holds for whatever
    // that sets off.
    m_pAfterTimer = COptionChooser::StartGuard(this, SLOT(OnAfterTimer()));
    m_chooser.DoubleClicked(sender(), nRow);
    update();
}

void QFrameRateWidget::OnCellActived(int, int)
{
    if (COptionChooser::IsGuardActive(m_pAfterTimer))
        return;
    m_chooser.Activated(sender());
    update();
}

void QFrameRateWidget::OnAfterTimer()
{
    COptionChooser::EndGuard(m_pAfterTimer);
}

// Named through SLOT() in ShowIntervals, as OnRemoveCustomValue is: after a rename here alone the
// code still compiles, but the connection fails at run time.
void QFrameRateWidget::OnDefaultValueChanged()
{
    m_chooser.DefaultToggled(sender());
}

void QFrameRateWidget::OnInsertCustomValue()
{
    QCustomFpsDialog dialog(m_vecOptions, this);
    dialog.GetEdit()->setFocus(Qt::OtherFocusReason);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const uint32_t u32Interval = static_cast<uint32_t>(dialog.GetFrameInterval());
    // An interval already among the options, standard or not, is not added again.
    if (m_vecOptions.contains(ListOption{0, false, 0, u32Interval}))
        return;
    // Added to the options alone and not written to the device, so it appears on the right until
    // the user moves it. The reload must not rebuild, since that would clear it again.
    m_vecOptions.push_back(ListOption{0, false, 0, u32Interval});
    Reload(false, false);
}

void QFrameRateWidget::OnRemoveCustomValue()
{
    m_chooser.RemoveClicked(sender());
    update();
}
