/*
 * Keeps one vector of known image sizes and shows it as two tables: what the device lists on the
 * left, what else may be added on the right. A click goes through the chooser, which calls back
 * into the hooks set in the constructor. These send an edit to the device through the writer, read
 * the report again and redraw from what was read, so the tables follow the device and not the
 * click. Reload takes the same path to ShowSizes without an edit. Typed sizes live in the vector
 * alone until they are moved left.
 */
#include "editors/qimagesizewidget.h"

#include "core/ccurrentdevice.h"
#include "core/changelevel.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "editors/coutputlistedits.h"
#include "editors/qcustomsizedialog.h"
#include "editors/outputlistwrite.h"
#include "editors/writeoutcome.h"
#include "protocol/kt_report_formats.h"
#include "protocol/kt_report_identity.h"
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
constexpr int kImageSizeRows = 7;
constexpr int kImageSizeCellHeight = 30;

uint16_t Width(uint32_t u32Value)
{
    // The low half of a packed size is the width and the high half the height: 1920 x 1080 is
    // 0x04380780, with 0x0780 = 1920 and 0x0438 = 1080. PackSize has to use the same layout.
    return static_cast<uint16_t>(u32Value & 0xFFFF);
}
uint16_t Height(uint32_t u32Value)
{
    return static_cast<uint16_t>(u32Value >> 16);
}
uint32_t Size(uint16_t w, uint16_t h)
{
    return COutputListEdits::PackSize(VideoOutputSize{w, h});
}

// Sizes that cannot be removed once a device listed them, besides the standard ones.
bool IsFixedLargeSize(uint32_t u32Value)
{
    // ShowSizes marks these as standard once the device has listed them. They are not in
    // StandardImageSizes, so a device that never lists them does not get them offered.
    return u32Value == Size(4096, 2160) || u32Value == Size(3840, 2160) || u32Value == Size(2560, 1440);
}
} // namespace

// The vector and the two row members are declared ahead of m_chooser in the class, so they are
// already initialized when they are passed to it here. Keep that order.
QImageSizeWidget::QImageSizeWidget(QWidget* pParent)
    : QWidget(pParent), m_chooser(KTCAP_VIDEO_OUTPUT_FRAME_SIZE_MAX, m_vecOptions, m_nLeftRow, m_nRightRow)
{
    // The standard sizes start out as not listed by the device and not the default; ShowSizes sets
    // both marks from the report.
    for (uint32_t u32Size : StandardImageSizes())
        m_vecOptions.push_back(ListOption{0, false, 1, u32Size});
    m_pLeftTable = CreateOptionTable(true);
    m_pRightTable = CreateOptionTable(false);
    m_pMoveLeftBtn = COptionChooser::CreateMoveButton(QStringLiteral("btn_move_left"));
    m_pMoveRightBtn = COptionChooser::CreateMoveButton(QStringLiteral("btn_move_right"));
    for (WPushButton* pButton : {m_pMoveLeftBtn, m_pMoveRightBtn})
        connect(pButton, &QPushButton::clicked, this, &QImageSizeWidget::OnButtonClicked);
    m_chooser.SetParts(m_pLeftTable, m_pRightTable, m_pMoveLeftBtn, m_pMoveRightBtn);
    // Without a device read, nothing beyond the largest standard size is known.
    m_chooser.SetOffered([](const ListOption&) { return false; });

    // The three hooks are move, make default and redraw. The first two capture the packed size by
    // value, because the edit runs later on the device's request thread, when the arguments of the
    // hook call are gone.
    m_chooser.SetHooks(
        {[this](uint32_t u32Value, bool bToLeft, COptionChooser::Then then)
         {
             WriteSizes(
                 [u32Value, bToLeft](FramegateDevice& device, bool* pNothingToDo)
                 { return MoveImageSize(device, Width(u32Value), Height(u32Value), bToLeft, pNothingToDo); },
                 std::move(then));
         },
         [this](uint32_t u32Value, COptionChooser::Then then)
         {
             WriteSizes(
                 [u32Value](FramegateDevice& device, bool* pNothingToDo)
                 { return SetDefaultImageSize(device, Width(u32Value), Height(u32Value), pNothingToDo); },
                 std::move(then));
         },
         [this] { Reload(false, false); }});

    m_pCustomBtn = new WPushButton(tr("Custom..."));
    connect(m_pCustomBtn, &QPushButton::clicked, this, &QImageSizeWidget::OnInsertCustomValue);
    m_chooser.BuildPanel(this,
                         tr("Options in the left list (%1 options at most) will take effect.")
                             .arg(KTCAP_VIDEO_OUTPUT_FRAME_SIZE_MAX),
                         m_pCustomBtn, 16);
}

QImageSizeWidget::~QImageSizeWidget() = default;

const QVector<uint32_t>& QImageSizeWidget::StandardImageSizes()
{
    // Built once, on the first call, and shared by every widget. The entries already stand in the
    // order of ImageSizeLessThan, though ShowSizes sorts again after adding others.
    static const QVector<uint32_t> sizes{
        Size(2048, 1080), Size(1920, 1200), Size(1920, 1080), Size(1680, 1050), Size(1600, 1200),
        Size(1440, 900),  Size(1368, 768),  Size(1280, 1024), Size(1280, 960),  Size(1280, 800),
        Size(1280, 720),  Size(1024, 768),  Size(1024, 576),  Size(960, 540),   Size(856, 480),
        Size(800, 600),   Size(768, 576),   Size(720, 576),   Size(720, 480),   Size(640, 480),
        Size(640, 360)};
    return sizes;
}

QString QImageSizeWidget::SizeText(uint32_t u32Value)
{
    return QStringLiteral("%1 x %2").arg(Width(u32Value)).arg(Height(u32Value));
}

bool QImageSizeWidget::ImageSizeLessThan(const ListOption& a, const ListOption& b)
{
    // Despite its name it is true when a is the larger size, so std::sort puts the largest first:
    // 1920 x 1200 comes before 1920 x 1080, and both before 1680 x 1050. Equal sizes give false
    // both ways, as std::sort requires.
    if (Width(a.value) != Width(b.value))
        return Width(a.value) > Width(b.value);
    return Height(a.value) > Height(b.value);
}

QTableWidgetWrapper* QImageSizeWidget::CreateOptionTable(bool bLeft)
{
    QTableWidgetWrapper* pTable =
        COptionChooser::CreateTable(bLeft, kImageSizeRows, 188, 214, kImageSizeCellHeight, this);
    connect(pTable, &QTableWidget::cellPressed, this, &QImageSizeWidget::OnCellPressed);
    connect(pTable, &QTableWidget::cellClicked, this, &QImageSizeWidget::OnCellClicked);
    // Moving to the next cell by key selects just as a click does, so both signals share one slot.
    connect(pTable, &QTableWidgetWrapper::sigKeyNextCell, this, &QImageSizeWidget::OnCellClicked);
    connect(pTable, &QTableWidget::cellDoubleClicked, this, &QImageSizeWidget::OnCellDoubleClicked);
    connect(pTable, &QTableWidget::cellActivated, this, &QImageSizeWidget::OnCellActived);
    return pTable;
}

int QImageSizeWidget::GetLeftCount() const
{
    return COptionChooser::GetLeftCount(m_vecOptions);
}

void QImageSizeWidget::ApplyCaptureLimits(const VideoCaps& caps)
{
    const uint16_t w = caps.u16MaxCaptureWidth;
    const uint16_t h = caps.u16MaxCaptureHeight;
    // The limits are copied into the lambda because it outlives caps. Both sides must fit: with
    // limits of 1920 x 1080, 1920 x 1200 is not offered, since 1200 is above 1080.
    m_chooser.SetOffered([w, h](const ListOption& o) { return Width(o.value) <= w && Height(o.value) <= h; });
}

void QImageSizeWidget::Reload(bool bRebuild, bool bResetSelection)
{
    // Without a current device the tables keep what they last showed.
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    // A failed read of the capture limits offers nothing beyond the device's list.
    VideoCaps caps;
    pDevice->ReadForDisplay(KTCAP_HID_VIDEO_CAPS, caps);
    VideoOutputFrameSizes list;
    pDevice->ReadForDisplay(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE, list);
    ShowSizes(caps, list, bRebuild, bResetSelection);
}

void QImageSizeWidget::ShowSizes(const VideoCaps& caps, const VideoOutputFrameSizes& list, bool bRebuild,
                                 bool bResetSelection)
{
    ApplyCaptureLimits(caps);
    // Old marks are cleared first, so a size the device has dropped does not stay on the left. Its
    // entry remains in the vector and can be offered on the right.
    for (ListOption& option : m_vecOptions)
    {
        option.inDeviceList = 0;
        option.isDefault = false;
    }
    for (int i = 0; i < list.u8Count; ++i)
    {
        const VideoOutputSize& size = list.arSizes[i];
        const ListOption listed{1, i == list.u8DefaultIndex, 0, COutputListEdits::PackSize(size)};
        const int nIndex = m_vecOptions.indexOf(listed);
        // Entries are first built as not standard; the fixed large sizes get the mark here,
        // whether they are already known or new.
        const int nStandard = IsFixedLargeSize(listed.value) ? 1 : 0;
        if (nIndex >= 0)
        {
            ListOption& option = m_vecOptions[nIndex];
            option.inDeviceList = 1;
            option.isDefault = listed.isDefault;
            // The mark is only ever raised: a standard size stays standard when the device lists
            // it, and a typed one stays typed.
            option.isStandard = nStandard ? 1 : option.isStandard;
        }
        else if (size.u16Width >= 64 && size.u16Width <= caps.u16MaxCaptureWidth && size.u16Width % 4 == 0 &&
                 size.u16Height >= 64 && size.u16Height <= caps.u16MaxCaptureHeight &&
                 size.u16Height % 2 == 0)
        {
            // A listed size not yet known is taken in when both sides are from 64 up to the
            // capture limit, the width divides by 4 and the height by 2. For example, 1366 x 768
            // fails because 1366 % 4 is 2.
            m_vecOptions.push_back(ListOption{1, listed.isDefault, nStandard, listed.value});
        }
    }
    // Both tables are filled in this one order, so the n-th left value is the n-th entry with
    // inDeviceList set. Changing the vector without refilling the tables would break that match.
    std::sort(m_vecOptions.begin(), m_vecOptions.end(), &QImageSizeWidget::ImageSizeLessThan);

    QVector<COptionChooser::CellValue> left;
    QVector<COptionChooser::CellValue> right;
    for (const ListOption& option : m_vecOptions)
    {
        // A listed size goes left even when it is above the capture limits; the limits filter the
        // right side alone. The last value of a right cell is true for sizes that are not
        // standard.
        if (option.inDeviceList)
            left.push_back({SizeText(option.value), option.isDefault, false});
        else if (m_chooser.IsOffered(option))
            right.push_back({SizeText(option.value), false, option.isStandard == 0});
    }
    // The row count never drops below kImageSizeRows: three sizes give 7 rows, four of them empty,
    // while ten sizes give 10 rows.
    COptionChooser::FillTable(m_pLeftTable, true, std::max(left.size(), kImageSizeRows), kImageSizeCellHeight,
                              left, this, SLOT(OnDefaultValueChanged()));
    COptionChooser::FillTable(m_pRightTable, false, std::max(right.size(), kImageSizeRows),
                              kImageSizeCellHeight, right, this, SLOT(OnRemoveCustomValue()));
    if (bRebuild)
    {
        for (QTableWidgetWrapper* pTable : {m_pLeftTable, m_pRightTable})
            pTable->verticalScrollBar()->setValue(pTable->verticalScrollBar()->minimum());
        // Fills the tables once more after scrolling to the top. Both flags are false in this
        // call, so it cannot recurse further, and the selection is reset once, below.
        ShowSizes(caps, list, false, false);
    }
    m_chooser.KeepButtons(GetLeftCount(), COptionChooser::OutsideCount(m_vecOptions));
    // A plain redraw, as after a write, leaves the selected rows alone.
    if (bRebuild || bResetSelection)
        m_chooser.ResetSelection(m_nLeftRow, m_nRightRow);
}

bool QImageSizeWidget::MoveImageSize(FramegateDevice& device, uint16_t u16Width, uint16_t u16Height,
                                     bool bToLeft, bool* pNothingToDo)
{
    const VideoOutputSize size{u16Width, u16Height};
    // The change is made on what the device holds now; without that, nothing is written.
    return device.UpdateReport<VideoOutputFrameSizes>(
        KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE,
        [&size, bToLeft, pNothingToDo](VideoOutputFrameSizes& list)
        {
            // The result tells UpdateReport whether the list changed. *pNothingToDo is set inside
            // this edit, so the caller's own value stands if the edit does not run.
            const bool bChanged =
                bToLeft ? COutputListEdits::AddSize(list, size) : COutputListEdits::RemoveSize(list, size);
            if (pNothingToDo)
                *pNothingToDo = !bChanged;
            return bChanged;
        });
}

bool QImageSizeWidget::SetDefaultImageSize(FramegateDevice& device, uint16_t u16Width, uint16_t u16Height,
                                           bool* pNothingToDo)
{
    // The index is the size's place in the list just read: the lists show the largest
    // first, and a device need not keep its own list in order.
    return device.UpdateReport<VideoOutputFrameSizes>(
        KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE,
        [u16Width, u16Height, pNothingToDo](VideoOutputFrameSizes& list)
        {
            // The size is passed by value and not by shown row: in a device list of 640 x 480,
            // 1280 x 720, 1920 x 1080 the last has index 2, yet it is in row 0 of the left table.
            const bool bChanged =
                COutputListEdits::SetDefaultSize(list, VideoOutputSize{u16Width, u16Height});
            if (pNothingToDo)
                *pNothingToDo = !bChanged;
            return bChanged;
        });
}

void QImageSizeWidget::WriteSizes(std::function<bool(FramegateDevice&, bool*)> edit,
                                  std::function<void()> then)
{
    // Carries both reports together from the read step to the redraw, so ShowSizes gets limits and
    // list from the same pass.
    struct Shown
    {
        VideoCaps caps;
        VideoOutputFrameSizes list;
    };
    WriteOutputList<Shown>(
        m_writer, this, "the image sizes", std::move(edit),
        [](FramegateDevice& device, Shown& shown)
        {
            // The list is required: without it the read step fails, and the limits are not asked
            // for.
            if (!device.ReadReport(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE, shown.list))
                return false;
            (void)device.ReadReport(KTCAP_HID_VIDEO_CAPS, shown.caps); // unread: nothing more offered
            return true;
        },
        [this](const Shown& shown) { ShowSizes(shown.caps, shown.list, false, false); },
        [this, then]
        {
            // The caller may pass no follow-up, and calling an empty std::function would throw.
            if (then)
                then();
            update();
        });
}

void QImageSizeWidget::OnButtonClicked()
{
    // A right row stands for the entry it shows: the limits of the last read.
    m_chooser.ButtonClicked(sender());
    update();
}

void QImageSizeWidget::OnCellPressed(int nRow, int)
{
    // Both tables share these slots; the sender tells which side was pressed.
    m_chooser.Press(sender() == m_pLeftTable, nRow, GetLeftCount(), m_nLeftRow, m_nRightRow);
    update();
}

void QImageSizeWidget::OnCellClicked(int nRow, int)
{
    // Clicks are dropped while the guard started by a double click is active, so they do not
    // change the selection it acted on.
    if (COptionChooser::IsGuardActive(m_pAfterTimer))
        return;
    m_chooser.Click(sender() == m_pLeftTable, nRow, GetLeftCount(), m_nLeftRow, m_nRightRow);
    update();
}

void QImageSizeWidget::OnCellDoubleClicked(int nRow, int)
{
    // One double click is handled per guard period: as long as m_pAfterTimer is set, another is
    // ignored.
    if (!qobject_cast<QTableWidgetWrapper*>(sender()) || m_pAfterTimer)
        return;
    // The guard must start before the move. Qt can also emit cellActivated for a double click,
    // depending on the platform, and OnCellActived would then act a second time.
    m_pAfterTimer = COptionChooser::StartGuard(this, SLOT(OnAfterTimer()));
    // A right row stands for the entry it shows: the limits of the last read.
    m_chooser.DoubleClicked(sender(), nRow);
    update();
}

void QImageSizeWidget::OnCellActived(int, int)
{
    if (COptionChooser::IsGuardActive(m_pAfterTimer))
        return;
    // A right row stands for the entry it shows: the limits of the last read.
    m_chooser.Activated(sender());
    update();
}

void QImageSizeWidget::OnAfterTimer()
{
    COptionChooser::EndGuard(m_pAfterTimer);
}

void QImageSizeWidget::OnDefaultValueChanged()
{
    m_chooser.DefaultToggled(sender());
}

void QImageSizeWidget::OnInsertCustomValue()
{
    QCustomSizeDialog dialog(m_vecOptions, this);
    dialog.GetWidthEdit()->setFocus(Qt::OtherFocusReason);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int nWidth = 0;
    int nHeight = 0;
    dialog.GetSize(&nWidth, &nHeight);
    const ListOption typed{0, false, 0, Size(static_cast<uint16_t>(nWidth), static_cast<uint16_t>(nHeight))};
    // A size already known, whether standard, listed or typed earlier, adds no second entry.
    if (m_vecOptions.contains(typed))
        return;
    // Nothing is sent to the device here. The redraw sorts the new entry in and shows it on the
    // right if it fits the capture limits.
    m_vecOptions.push_back(typed);
    Reload(false, false);
}

void QImageSizeWidget::OnRemoveCustomValue()
{
    // A right row stands for the entry it shows: the limits of the last read.
    m_chooser.RemoveClicked(sender());
    update();
}
