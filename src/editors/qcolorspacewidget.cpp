/*
 * Shows the enabled video formats in a left table and those still available in a right one, and
 * turns clicks, double-clicks and buttons into edits of the device's format list. ShowFormats
 * rebuilds both lists from the reports and refills the tables, whose label texts RowName reads
 * back as the names to move. LeftRule and RightRule keep the chosen rows and decide which buttons
 * are on. A move goes through WriteFormats, which edits the list the device holds, shows the
 * result and has Reselect restore the rows chosen before.
 */
#include "editors/qcolorspacewidget.h"

#include "core/ccurrentdevice.h"
#include "core/log/applogger.h"
#include "core/changelevel.h"
#include "core/const_value.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "core/productfirmware.h"
#include "editors/coptionchooser.h"
#include "editors/outputlistwrite.h"
#include "editors/writeoutcome.h"
#include "protocol/kt_report_formats.h"
#include "protocol/kt_report_identity.h"
#include "widgets/fgpalette.h"
#include "widgets/focusitem.h"
#include "widgets/qcelllabel.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/sharedlook.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace
{
constexpr int kColorSpaceRows = 8;
constexpr int kMaxEnabled = KTCAP_VIDEO_OUTPUT_FOURCC_MAX;

void RemoveName(QVector<std::string>& names, const char* pszName)
{
    names.removeAll(std::string(pszName));
}
} // namespace

QColorSpaceWidget::QColorSpaceWidget(QWidget* pParent) : QWidget(pParent)
{
    m_vecAvailable = m_fourccTable.GetNames();
    // Everything is made inside the panel, in the order it stands in the layout: a
    // finished table moved in by the layout would work the looks of all its cells out
    // again.
    m_pLeftTable = CreateTable();
    const char* names[] = {"btn_move_left", "btn_move_right", "btn_move_up", "btn_move_down"};
    // The two arrays run in parallel: names[i] belongs to the button stored through buttons[i], so
    // both must keep the same order, and their length must match the loop.
    WPushButton** buttons[] = {&m_pMoveLeftBtn, &m_pMoveRightBtn, &m_pMoveUpBtn, &m_pMoveDownBtn};
    for (int i = 0; i < 4; ++i)
    {
        *buttons[i] = COptionChooser::CreateMoveButton(QLatin1String(names[i]), this);
        connect(*buttons[i], &QPushButton::clicked, this, &QColorSpaceWidget::OnButtonClicked);
    }
    m_pRightTable = CreateTable();

    auto* pHint = new QLabel(
        tr("Options in the left list (%1 options at most) will take effect.").arg(kMaxEnabled), this);
    pHint->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    pHint->setFixedHeight(24);
    SetLabelStyle(pHint, FgPalette::kTextGrey, FgPalette::kPanel, 0, FgPalette::kEdge, 0, 0);

    auto* pMiddle = new QVBoxLayout;
    pMiddle->setContentsMargins(0, 0, 0, 0);
    pMiddle->addStretch();
    pMiddle->addWidget(m_pMoveLeftBtn);
    pMiddle->addSpacing(16);
    pMiddle->addWidget(m_pMoveRightBtn);
    pMiddle->addSpacing(52);
    pMiddle->addWidget(m_pMoveUpBtn);
    pMiddle->addSpacing(16);
    pMiddle->addWidget(m_pMoveDownBtn);
    pMiddle->addStretch();
    auto* pRow = new QHBoxLayout;
    pRow->setContentsMargins(0, 0, 0, 0);
    pRow->addWidget(m_pLeftTable);
    pRow->addStretch();
    pRow->addLayout(pMiddle);
    pRow->addStretch();
    pRow->addWidget(m_pRightTable);
    auto* pPanel = new QVBoxLayout(this);
    pPanel->setSpacing(16);
    pPanel->setContentsMargins(0, 0, 0, 0);
    pPanel->addLayout(pRow);
    pPanel->addWidget(pHint);
    pPanel->addStretch();
}

// Both tables share the same slots, which tell them apart by sender(). The cells get blank labels
// once, and later only the text of these changes.
QTableWidgetWrapper* QColorSpaceWidget::CreateTable()
{
    auto* pTable = new QTableWidgetWrapper(kColorSpaceRows, 1, this);
    // Eight rows of 30 need 240 pixels, more than the height of 214, so the last rows are reached
    // with the vertical scroll bar.
    pTable->setFixedSize(188, 214);
    pTable->setColumnWidth(0, 184);
    pTable->horizontalHeader()->hide();
    pTable->verticalHeader()->hide();
    pTable->setShowGrid(false);
    pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pTable->setFocusPolicy(Qt::StrongFocus);
    pTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pTable->setObjectName(QStringLiteral("tablewidget_pane"));
    SetScrollBarStyle(pTable->verticalScrollBar(), 0);
    for (int r = 0; r < kColorSpaceRows; ++r)
    {
        auto* pLabel = new QCellLabel(QString(), nullptr, false);
        // From the application's sheet: the table moves each cell into its viewport,
        // which would work a sheet of the cell's own out again.
        sharedlook::ApplyLook(pLabel, QStringLiteral("colourspacecell"), ColourSpaceCellStyleText());
        pTable->setCellWidget(r, 0, pLabel);
        pTable->setRowHeight(r, 30);
    }
    connect(pTable, &QTableWidget::cellPressed, this, &QColorSpaceWidget::OnCellPressed);
    connect(pTable, &QTableWidget::cellClicked, this, &QColorSpaceWidget::OnCellClicked);
    connect(pTable, &QTableWidgetWrapper::sigKeyNextCell, this, &QColorSpaceWidget::OnCellClicked);
    connect(pTable, &QTableWidget::cellDoubleClicked, this, &QColorSpaceWidget::OnCellDoubleClicked);
    connect(pTable, &QTableWidget::cellActivated, this, &QColorSpaceWidget::OnCellActived);
    return pTable;
}

// Gives an empty string for row -1, a missing label and a blank row alike, so callers use it to
// ask whether a row holds a format.
std::string QColorSpaceWidget::RowName(QTableWidgetWrapper* pTable, int nRow)
{
    auto* pLabel = nRow >= 0 ? qobject_cast<QLabel*>(pTable->cellWidget(nRow, 0)) : nullptr;
    return pLabel ? pLabel->text().toStdString() : std::string();
}

void QColorSpaceWidget::ResetLists()
{
    m_vecEnabled.clear();
    m_vecAvailable = m_fourccTable.GetNames();
}

// The two checks overlap on P010, which stays only on a Rev3 product whose capabilities offer NV12
// and I420; Y210 depends on the product alone. Only the available list is filtered, so a format
// the device has enabled still shows on the left.
void QColorSpaceWidget::ApplyCapabilityFilter(const VideoCaps& caps)
{
    if (!g_productFirmware.IsRev3Product())
    {
        RemoveName(m_vecAvailable, g_szColorFormatP010);
        RemoveName(m_vecAvailable, g_szColorFormatY210);
    }
    if (!caps.OffersNv12I420())
    {
        RemoveName(m_vecAvailable, g_szColorFormatNV12);
        RemoveName(m_vecAvailable, g_szColorFormatI420);
        RemoveName(m_vecAvailable, g_szColorFormatP010);
    }
}

void QColorSpaceWidget::ClearTables()
{
    for (QTableWidgetWrapper* pTable : {m_pLeftTable, m_pRightTable})
        for (int r = 0; r < pTable->rowCount(); ++r)
            if (auto* pLabel = qobject_cast<QLabel*>(pTable->cellWidget(r, 0)))
                pLabel->clear();
}

void QColorSpaceWidget::FillTables()
{
    const QVector<std::string>* lists[] = {&m_vecEnabled, &m_vecAvailable};
    QTableWidgetWrapper* tables[] = {m_pLeftTable, m_pRightTable};
    for (int t = 0; t < 2; ++t)
        for (int r = 0; r < lists[t]->size() && r < kColorSpaceRows; ++r)
            if (auto* pLabel = qobject_cast<QLabel*>(tables[t]->cellWidget(r, 0)))
                pLabel->setText(QString::fromStdString(lists[t]->at(r)));
}

void QColorSpaceWidget::Reload(bool bReset1, bool bReset2)
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    // A failed read offers no NV12 or I420 and shows no enabled format.
    VideoCaps caps;
    pDevice->ReadForDisplay(KTCAP_HID_VIDEO_CAPS, caps);
    VideoOutputFourcc fourcc;
    pDevice->ReadForDisplay(KTCAP_HID_VIDEO_OUTPUT_FOURCC, fourcc);
    ShowFormats(caps, fourcc);
    if (bReset1 || bReset2)
    {
        for (QTableWidgetWrapper* pTable : {m_pLeftTable, m_pRightTable})
        {
            pTable->clearSelection();
            pTable->setCurrentCell(-1, -1);
        }
        // -1 stands for no chosen row: OnButtonClicked and OnCellActived move nothing from a table
        // without one, and Reselect leaves that table alone. With no row chosen there is nothing
        // to move, so all four buttons go off.
        m_nLeftRow = -1;
        m_nRightRow = -1;
        for (WPushButton* pButton : {m_pMoveUpBtn, m_pMoveDownBtn, m_pMoveLeftBtn, m_pMoveRightBtn})
            SetEnabledKeepFocus(pButton, false);
    }
}

void QColorSpaceWidget::ShowFormats(const VideoCaps& caps, const VideoOutputFourcc& fourcc)
{
    ResetLists();
    ApplyCapabilityFilter(caps);
    m_nEnabledCount = fourcc.u8Count;
    for (int i = 0; i < fourcc.u8Count; ++i)
    {
        const std::string strName = m_fourccTable.GetName(fourcc.au32Fourcc[i]);
        m_vecEnabled.push_back(strName);
        // Taking the name out keeps a format from standing in both tables. One the filter already
        // removed is not found, and nothing more needs removing.
        const int nAt = m_vecAvailable.indexOf(strName);
        if (nAt >= 0)
            m_vecAvailable.removeAt(nAt);
    }
    // FillTables writes only as many rows as a list has names, so without clearing first, a list
    // that shrank from 4 to 3 would still show the old name in row 3.
    ClearTables();
    FillTables();
}

// Adds the code at the end of the list or takes it out. pNothingToDo, which may be null, is set
// when the edit runs and tells a change these rules refused from one that could not be made.
bool QColorSpaceWidget::EnableFormat(FramegateDevice& device, uint32_t u32Code, bool bAdd, bool* pNothingToDo)
{
    // The change is made on what the device holds now; without that, nothing is written.
    return device.UpdateReport<VideoOutputFourcc>(KTCAP_HID_VIDEO_OUTPUT_FOURCC,
                                                  [&](VideoOutputFourcc& fourcc)
                                                  {
                                                      const auto pEnd = fourcc.au32Fourcc + fourcc.u8Count;
                                                      const auto pFound =
                                                          std::find(fourcc.au32Fourcc, pEnd, u32Code);
                                                      bool bWanted = false;
                                                      if (bAdd)
                                                      {
                                                          bWanted =
                                                              fourcc.u8Count < kMaxEnabled && pFound == pEnd;
                                                          if (bWanted)
                                                              fourcc.au32Fourcc[fourcc.u8Count++] = u32Code;
                                                      }
                                                      else
                                                      {
                                                          // A format that is not enabled, or the last
                                                          // enabled one, stays.
                                                          bWanted = pFound != pEnd && fourcc.u8Count > 1;
                                                          if (bWanted)
                                                          {
                                                              // Closes the gap and keeps the order: removing B
                                                              // from A, B, C copies C over B and lowers the count
                                                              // to 2, so the old third entry no longer counts.
                                                              std::copy(pFound + 1, pEnd, pFound);
                                                              --fourcc.u8Count;
                                                          }
                                                      }
                                                      if (pNothingToDo)
                                                          *pNothingToDo = !bWanted;
                                                      return bWanted;
                                                  });
}

bool QColorSpaceWidget::SwapFormat(FramegateDevice& device, int nRow, bool bUp, bool* pNothingToDo)
{
    const int r = nRow;
    // Written back only when the read succeeded and the row has a neighbour to swap with.
    return device.UpdateReport<VideoOutputFourcc>(KTCAP_HID_VIDEO_OUTPUT_FOURCC,
                                                  [r, bUp, pNothingToDo](VideoOutputFourcc& fourcc)
                                                  {
                                                      const int n = fourcc.u8Count;
                                                      // -1 remains when there is no neighbour: row 0 going
                                                      // up, the last row going down, or a row outside the
                                                      // list. With n = 3, row 2 going up swaps with row 1,
                                                      // while going down is refused because 2 + 1 is not
                                                      // below 3.
                                                      int nOther = -1;
                                                      if (bUp && r >= 1 && r < n)
                                                          nOther = r - 1;
                                                      else if (!bUp && r >= 0 && r + 1 < n)
                                                          nOther = r + 1;
                                                      if (pNothingToDo)
                                                          *pNothingToDo = nOther < 0;
                                                      if (nOther < 0)
                                                          return false;
                                                      std::swap(fourcc.au32Fourcc[r],
                                                                fourcc.au32Fourcc[nOther]);
                                                      return true;
                                                  });
}

// a and b are the left and right rows to choose again afterwards, and bFromLeft names the table
// the move came from. The name becomes a code here, so the edit carries only plain values and does
// not touch the panel.
void QColorSpaceWidget::SetColorSpace_ByMove(const std::string& strName, bool bAdd, bool bFromLeft, int a,
                                             int b)
{
    const uint32_t u32Code = m_fourccTable.GetFourcc(strName);
    WriteFormats([u32Code, bAdd](FramegateDevice& device, bool* pNothingToDo)
                 { return EnableFormat(device, u32Code, bAdd, pNothingToDo); },
                 bFromLeft, a, b);
}

void QColorSpaceWidget::MoveColorSpace(bool bUp, int a, int b)
{
    // Copied now, because the edit may run after another row has been chosen.
    const int nRow = m_nLeftRow;
    WriteFormats([nRow, bUp](FramegateDevice& device, bool* pNothingToDo)
                 { return SwapFormat(device, nRow, bUp, pNothingToDo); },
                 true, a, b);
}

void QColorSpaceWidget::WriteFormats(std::function<bool(FramegateDevice&, bool*)> edit, bool bFromLeft, int a,
                                     int b)
{
    struct Shown
    {
        VideoCaps caps;
        VideoOutputFourcc fourcc;
    };
    WriteOutputList<Shown>(
        m_writer, this, "the colour formats", std::move(edit),
        [](FramegateDevice& device, Shown& shown)
        {
            // Both tables are built from the format list, so failing to read it fails the whole
            // reading, whereas missing capabilities only shorten the available list.
            if (!device.ReadReport(KTCAP_HID_VIDEO_OUTPUT_FOURCC, shown.fourcc))
                return false;
            (void)device.ReadReport(KTCAP_HID_VIDEO_CAPS, shown.caps); // unread: no NV12 or I420
            return true;
        },
        [this](const Shown& shown) { ShowFormats(shown.caps, shown.fourcc); },
        [this, bFromLeft, a, b]
        {
            Reselect(bFromLeft, a, b);
            update();
        });
}

// A press or click on a blank row falls back to the row chosen before, or to row 0. In that case
// only a press selects the row again, since pressing is what moved the selection to the blank one.
void QColorSpaceWidget::LeftRule(int nRow, bool bPressed)
{
    const int E = m_vecEnabled.size();
    // The first row cannot go up and the last cannot go down: with E = 3 and r = 2, r + 1 equals E
    // and the down button goes off.
    auto setRowButtons = [&](int r)
    {
        SetEnabledKeepFocus(m_pMoveRightBtn, true);
        SetEnabledKeepFocus(m_pMoveUpBtn, r != 0);
        SetEnabledKeepFocus(m_pMoveDownBtn, r + 1 != E);
        m_nLeftRow = r;
    };
    if (!RowName(m_pLeftTable, nRow).empty())
    {
        if (E > 1)
        {
            setRowButtons(nRow);
        }
        else
        {
            // The last enabled format cannot be removed.
            for (WPushButton* pButton : {m_pMoveRightBtn, m_pMoveUpBtn, m_pMoveDownBtn})
                SetEnabledKeepFocus(pButton, false);
            m_nLeftRow = 0;
        }
        m_pLeftTable->selectRow(m_nLeftRow);
        return;
    }
    if (bPressed)
    {
        if (m_nLeftRow < 0)
            m_nLeftRow = 0;
        m_pLeftTable->selectRow(m_nLeftRow);
        if (E > 1)
            setRowButtons(m_nLeftRow);
        return;
    }
    if (m_nLeftRow > 0)
    {
        setRowButtons(m_nLeftRow);
        return;
    }
    // Row 0 needs the E > 1 test, as a single enabled format can be neither removed nor moved
    // down.
    m_nLeftRow = 0;
    SetEnabledKeepFocus(m_pMoveUpBtn, false);
    SetEnabledKeepFocus(m_pMoveRightBtn, E > 1);
    SetEnabledKeepFocus(m_pMoveDownBtn, E > 1);
}

void QColorSpaceWidget::RightRule(int nRow, bool bPressed)
{
    const int E = m_vecEnabled.size();
    if (!RowName(m_pRightTable, nRow).empty())
    {
        m_nRightRow = nRow;
        m_pRightTable->selectRow(nRow);
    }
    else
    {
        if (m_nRightRow < 0)
            m_nRightRow = 0;
        if (bPressed)
            m_pRightTable->selectRow(m_nRightRow);
    }
    // Adding needs room in the enabled list and a named row. When no available format is left, the
    // fallback row 0 is blank and the button stays off.
    SetEnabledKeepFocus(m_pMoveLeftBtn, E < kMaxEnabled && !RowName(m_pRightTable, m_nRightRow).empty());
}

void QColorSpaceWidget::OnCellPressed(int nRow, int)
{
    if (sender() == m_pLeftTable)
        LeftRule(nRow, true);
    else
        RightRule(nRow, true);
    update();
}

void QColorSpaceWidget::OnCellClicked(int nRow, int)
{
    // While the guard of a double-click runs, clicks are ignored, so they do not replace the row
    // it chose. Presses are not held back.
    if (COptionChooser::IsGuardActive(m_pAfterTimer))
        return;
    if (sender() == m_pLeftTable)
        LeftRule(nRow, false);
    else
        RightRule(nRow, false);
    update();
}

void QColorSpaceWidget::Reselect(bool bFromLeft, int a, int b)
{
    if (bFromLeft)
    {
        // Removing the last row leaves it blank: with 3 enabled and a = 2, row 2 is now empty and
        // the choice moves to row 1.
        if (a > 0 && RowName(m_pLeftTable, a).empty())
            --a;
        if (b >= 0 && m_vecEnabled.size() == 1)
            b = 0;
        if (a >= 0)
            LeftRule(a, false);
        if (b >= 0)
            RightRule(RowName(m_pRightTable, b).empty() && b > 0 ? b - 1 : b, false);
        return;
    }
    if (b > 0 && RowName(m_pRightTable, b).empty())
        --b;
    // Needed even though the left row is the same, because the count may not be: when E goes from
    // 2 to 3, row 1 is no longer the last and its down button comes on.
    if (a >= 0)
        LeftRule(a, false);
    if (b >= 0)
        RightRule(b, false);
}

void QColorSpaceWidget::OnButtonClicked()
{
    auto* pButton = qobject_cast<WPushButton*>(sender());
    if (!pButton)
        return;
    const int a = m_nLeftRow;
    const int b = m_nRightRow;
    if (pButton == m_pMoveUpBtn || pButton == m_pMoveDownBtn)
    {
        if (a >= 0)
            MoveColorSpace(pButton == m_pMoveUpBtn, a, b);
    }
    else if (pButton == m_pMoveLeftBtn)
    {
        if (b >= 0)
            SetColorSpace_ByMove(RowName(m_pRightTable, b), true, false, a, b);
    }
    else if (pButton == m_pMoveRightBtn)
    {
        if (a >= 0)
            SetColorSpace_ByMove(RowName(m_pLeftTable, a), false, true, a, b);
    }
}

void QColorSpaceWidget::OnCellDoubleClicked(int nRow, int)
{
    if (m_pAfterTimer)
        return;
    // The guard starts before the checks, so a refused double-click is covered too. Qt can follow
    // a double-click with cellActivated, and without the guard OnCellActived could then move a
    // second format. SLOT() is looked up by name at run time, so OnAfterTimer must keep its name
    // and stay a slot.
    m_pAfterTimer = COptionChooser::StartGuard(this, SLOT(OnAfterTimer()));
    const int E = m_vecEnabled.size();
    const bool bLeft = sender() == m_pLeftTable;
    QTableWidgetWrapper* pTable = bLeft ? m_pLeftTable : m_pRightTable;
    const std::string strName = RowName(pTable, nRow);
    // The same limits as in EnableFormat, tested here on the shown list: the last enabled format
    // stays, and a full list takes no more.
    if (strName.empty() || (bLeft ? E <= 1 : E >= kMaxEnabled))
        return;
    if (bLeft)
        m_nLeftRow = nRow;
    else
        m_nRightRow = nRow;
    SetColorSpace_ByMove(strName, !bLeft, bLeft, m_nLeftRow, m_nRightRow);
}

// Works on the stored rows, not on the cell the signal names, and takes the state LeftRule and
// RightRule gave the buttons as its test of whether the move is allowed.
void QColorSpaceWidget::OnCellActived(int, int)
{
    if (COptionChooser::IsGuardActive(m_pAfterTimer))
        return;
    const int a = m_nLeftRow;
    const int b = m_nRightRow;
    const bool bLeft = sender() == m_pLeftTable;
    if (!bLeft && m_pMoveLeftBtn->isEnabled() && b >= 0)
        SetColorSpace_ByMove(RowName(m_pRightTable, b), true, false, a, b);
    else if (bLeft && m_pMoveRightBtn->isEnabled() && a >= 0)
        SetColorSpace_ByMove(RowName(m_pLeftTable, a), false, true, a, b);
}

// Double-clicks are refused while m_pAfterTimer is set, so they depend on this slot to end the
// guard.
void QColorSpaceWidget::OnAfterTimer()
{
    COptionChooser::EndGuard(m_pAfterTimer);
}
