/*
 * Shows and edits a capture device's HDMI input state: four option boxes stored as bits of one
 * mode report, two EDID editors and nine InfoFrame dumps. Loads go from the current device through
 * InitPage and UpdateAllInfoFrames into the widgets, and a box click goes the other way through
 * the device writer, whose outcome settles the boxes. Box handlers are disconnected while a load
 * sets the boxes, so the two directions do not mix. Device notices arrive on another thread and
 * are passed to the GUI thread before a widget is touched. The report reads the InfoFrames afresh
 * through the same helpers as the views.
 */
#include "pages/wtabpagehdmi.h"

#include "core/ccurrentdevice.h"
#include "core/cktautolock.h"
#include "core/const_value.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "editors/qedidinputwidget.h"
#include "editors/qedidloopthroughwidget.h"
#include "editors/qinfoframewidget.h"
#include "editors/writeoutcome.h"
#include "pages/guithreadhop.h"
#include "pages/pagefocus.h"
#include "pages/reporthtml.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_edid.h"
#include "protocol/kt_report_identity.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_wire.h"
#include "widgets/fgpalette.h"
#include "widgets/focusitem.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrapperstack.h"
#include "widgets/wcheckbox.h"
#include "widgets/wpushbutton.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QStringList>
#include <QVBoxLayout>

#include <memory>
#include <string>

namespace
{
// Indexed by InfoFrame number, the index also used for the device's presence bits, the report ids
// and the tabs. The order must match the captions in the constructor, which are the translated
// counterparts of these names.
const char* const kInfoFrameNames[WTabPageHdmi::INFOFRAME_COUNT] = {"AVI", "Audio", "SPD",   "MS",   "VS",
                                                                    "ACP", "ISRC1", "ISRC2", "Gamut"};
constexpr int kEdidTabWidth = 188;
constexpr int kInfoFrameTabWidth = 52;
constexpr int kBytesPerLine = 8;

// The product id from report 1; 0 when the read fails.
uint16_t ReadProductId(FramegateDevice& device)
{
    uint8_t abyInfo[KTCAP_LEN_CHANNEL_INFO] = {};
    ChannelInfo info;
    if (!device.GetDataForDisplay(KTCAP_HID_CHANNEL_INFO, abyInfo, sizeof(abyInfo)) ||
        !info.Decode(abyInfo, sizeof(abyInfo)))
        return 0;
    return info.u16ProductId;
}

// A failed status read counts as not locked, so the InfoFrames then show as absent.
bool IsLocked(FramegateDevice& device)
{
    VideoSignalStatus video;
    return device.ReadForDisplay(KTCAP_HID_VIDEO_SIGNAL_STATUS, video) && video.IsLocked();
}

// InfoFrame nIndex when the signal is locked, the device marks it present, its read
// succeeds and its length fits the packet; false otherwise (shown as "N/A").
bool ReadInfoFrame(FramegateDevice& device, int nIndex, InfoFramePacket& packet)
{
    // The checks run from general to specific and stop at the first failure. With no lock, one
    // read settles the matter; a frame that is shown costs three reads: signal status, presence
    // bits and the frame itself.
    if (!IsLocked(device))
        return false;
    InfoFrameValid valid;
    if (!device.ReadForDisplay(KTCAP_HID_INFOFRAME_VALID, valid) || !valid.Has(static_cast<uint32_t>(nIndex)))
        return false;
    // Read into a local first, so the caller's packet is written only after the length has been
    // accepted. The formatting code later walks the payload by that length.
    InfoFrameReport report;
    if (!device.ReadForDisplay(KtcapHidInfoFrameId(static_cast<uint32_t>(nIndex)), report) ||
        !report.IsLengthValid())
        return false;
    packet = report;
    return true;
}

// Two lower-case digits with a leading zero: 10 gives "0a". The payload dump does its own
// formatting because it uses upper case.
QString Hex2(uint8_t u8Value)
{
    return QStringLiteral("%1").arg(u8Value, 2, 16, QLatin1Char('0'));
}

QString ChecksumText(const InfoFramePacket& packet)
{
    // The suffix appears only when the checksum holds, for example "0x3f (OK)"; otherwise the bare
    // value is shown.
    return QStringLiteral("0x%1%2").arg(
        Hex2(packet.u8Checksum), IsInfoFrameChecksumValid(packet) ? WTabPageHdmi::tr(" (OK)") : QString());
}

QWrapperCheckBox* CreateBox(const QString& strText, int nWidth, QWidget* pParent)
{
    auto* pBox =
        new QWrapperCheckBox(strText, true, FgPalette::kTextGrey, FgPalette::kPanelRaised, 0, pParent);
    pBox->setFixedWidth(nWidth);
    return pBox;
}
} // namespace

// Takes any index: the range check comes before the table access, and an index outside it gives an
// empty string.
QString GetInfoFrameName(int nIndex)
{
    if (nIndex < 0 || nIndex >= WTabPageHdmi::INFOFRAME_COUNT)
        return QString();
    return QString::fromLatin1(kInfoFrameNames[nIndex]);
}

QString FormatInfoFrameData(const InfoFramePacket& packet, bool bHtml)
{
    const size_t nLength = packet.PayloadLength();
    QString strText;
    // The outer loop makes one line per eight bytes, headed by the offset in hex. A payload of 13
    // bytes gives two lines: offset 00 with bytes 0 to 7, and offset 08 with bytes 8 to 12. An
    // empty payload gives an empty string.
    for (size_t o = 0; o < nLength; o += kBytesPerLine)
    {
        strText += QStringLiteral("  Data  ") +
                   QStringLiteral("%1").arg(o, 2, 16, QLatin1Char('0')).toUpper() + QStringLiteral(" :   ");
        for (size_t i = o; i < nLength && i < o + kBytesPerLine; ++i)
        {
            strText += QStringLiteral("%1").arg(packet.arPayload[i], 2, 16, QLatin1Char('0')).toUpper();
            // Only the eighth byte of a line goes without a following space. In a short last line,
            // such as bytes 8 to 12 of 13, the test compares with 15, so the line ends in a space.
            if (i != o + kBytesPerLine - 1)
                strText += QLatin1Char(' ');
        }
        strText += bHtml ? QStringLiteral("<br>") : QStringLiteral("\r\n");
    }
    return strText;
}

bool IsInfoFrameChecksumValid(const InfoFramePacket& packet)
{
    return packet.IsChecksumValid();
}

// The order matters: the widgets come first, then the signal connections, then the listener
// registration, and the loads from the device last, since these use all of the parts before them.
WTabPageHdmi::WTabPageHdmi(QWidget* pParent)
    : QWidget(pParent), m_writer(g_presenter), m_notify(g_presenter, this)
{
    m_pAutoEdidBox = CreateBox(QStringLiteral("AutoEDID \u2122 : "), 132, this);
    m_pKeepLastBox = CreateBox(tr("Keep last"), 80, this);
    m_pAddAudioBox = CreateBox(tr("Add audio"), 88, this);
    m_pLimitedPixelClockBox = CreateBox(tr("Limited pixel clock"), 140, this);
    auto* pOptions = new QHBoxLayout;
    pOptions->setSpacing(0);
    pOptions->setContentsMargins(8, 0, 10, 8);
    pOptions->addWidget(m_pAutoEdidBox);
    pOptions->addSpacing(12);
    pOptions->addWidget(m_pKeepLastBox);
    pOptions->addSpacing(24);
    pOptions->addWidget(m_pAddAudioBox);
    pOptions->addSpacing(24);
    pOptions->addWidget(m_pLimitedPixelClockBox);
    pOptions->addStretch();

    // Each editor and InfoFrame view is made inside the stack that shows it: moving a
    // finished one there would work the looks of all its widgets out again.
    m_pEdidStack = new QWrapperStack(this);
    m_pEdidStack->setFixedHeight(266);
    m_pEdidInput = new QEDIDInputWidget(m_pEdidStack);
    m_pLoopThrough = new QEDIDLoopThroughWidget(m_pEdidStack);
    // Both tabs are added here so that the stack is complete even without a device; InitPage
    // rebuilds the row to suit the device it finds. The two flags at the end mark the first and
    // the last tab of the row.
    m_pEdidStack->AddTab(m_pEdidInput, tr("Capture Device EDID"), kEdidTabWidth, true, false);
    m_pEdidStack->AddTab(m_pLoopThrough, tr("Loop Through Device EDID"), kEdidTabWidth, false, true);
    m_pEdidStack->BuildLayout();

    m_pInfoFrameStack = new QWrapperStack(this);
    m_pInfoFrameStack->setFixedHeight(218);
    const QString astrCaptions[INFOFRAME_COUNT] = {tr("AVI"), tr("Audio"), tr("SPD"),   tr("MS"),   tr("VS"),
                                                   tr("ACP"), tr("ISRC1"), tr("ISRC2"), tr("Gamut")};
    for (int i = 0; i < INFOFRAME_COUNT; ++i)
    {
        m_infoFrames[static_cast<size_t>(i)] = new QInfoFrameWidget(m_pInfoFrameStack);
        m_pInfoFrameStack->AddTab(m_infoFrames[static_cast<size_t>(i)], astrCaptions[i], kInfoFrameTabWidth,
                                  i == 0, i == INFOFRAME_COUNT - 1);
    }
    m_pInfoFrameStack->BuildLayout();

    connect(m_pEdidStack, &QWrapperStack::sigIndexChanged, this, &WTabPageHdmi::OnEdidTabChanged);
    connect(m_pInfoFrameStack, &QWrapperStack::sigIndexChanged, this, &WTabPageHdmi::OnInfoFrameTabChanged);
    connect(this, &WTabPageHdmi::videoSignalChanged, m_pEdidInput, &QEDIDInputWidget::videoSignalChanged);
    ConnectBoxes(true);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(16, 16, 16, 16);
    pLayout->addLayout(pOptions);
    pLayout->addWidget(m_pEdidStack);
    pLayout->addSpacing(16);
    pLayout->addWidget(m_pInfoFrameStack);
    pLayout->addStretch();

    // Registered before the first load, so that a change the device reports while the page is
    // loading is not missed.
    m_notify.Attach();
    // InitPage returns early when there is no device, so the ring is built here for the two tabs
    // just added. With a device, InitPage builds it again for the tabs that device has.
    BuildFocusRing(true);
    InitPage();
    m_pInfoFrameStack->SetCurrentIndex(0);
    UpdateAllInfoFrames();
}

// Both steps run while the child widgets still exist, as QWidget's destructor deletes them only
// later: first the notices stop, then the focus entries that refer to those widgets are dropped.
WTabPageHdmi::~WTabPageHdmi()
{
    m_notify.Detach();
    ClearFocusItems();
}

// Returns null for an index outside 0 to 8; UpdateInfoFrame relies on this and does nothing for
// such an index.
QInfoFrameWidget* WTabPageHdmi::GetInfoFrameWidget(int nIndex) const
{
    return nIndex >= 0 && nIndex < INFOFRAME_COUNT ? m_infoFrames[static_cast<size_t>(nIndex)] : nullptr;
}

void WTabPageHdmi::SetListening(bool bListen)
{
    if (bListen)
        m_notify.Attach();
    else
        m_notify.Detach();
}

void WTabPageHdmi::ConnectBoxes(bool bConnect)
{
    // Each box writes its own bit of the mode; the automatic-EDID box sets the "off"
    // bit when it is cleared.
    const EdidModeBox boxes[kEdidModeBoxes] = {
        {m_pAutoEdidBox, KTCAP_EDID_MODE_AUTO_OFF, false},
        {m_pKeepLastBox, KTCAP_EDID_MODE_KEEP_LAST, true},
        {m_pAddAudioBox, KTCAP_EDID_MODE_ADD_AUDIO, true},
        {m_pLimitedPixelClockBox, KTCAP_EDID_MODE_LIMITED_PIXEL_CLOCK, true}};
    for (size_t i = 0; i < kEdidModeBoxes; ++i)
    {
        // The old connection goes first in either case, so calling this twice with true still
        // leaves one handler per box. Disconnecting a default-made connection, as on the first
        // call, does nothing.
        disconnect(m_boxConnections[i]);
        if (bConnect)
        {
            // Copied so that the handler can capture it by value: the array is local and is gone
            // when the box is clicked.
            const EdidModeBox box = boxes[i];
            m_boxConnections[i] =
                connect(box.pBox, &QWrapperCheckBox::clicked, this, [this, box] { OnEdidBoxClicked(box); });
        }
    }
}

// Both arguments are ignored and the reload is always a full one. It also returns the InfoFrame
// stack to its first tab.
void WTabPageHdmi::ReloadPage(int nMask, bool bDefault)
{
    (void)nMask;
    (void)bDefault;
    InitPage();
    m_pInfoFrameStack->SetCurrentIndex(0);
    UpdateAllInfoFrames();
}

// Without a current device the page keeps what it shows. Otherwise this sets the boxes, rebuilds
// the EDID tabs, reloads the editors and builds the focus ring, in that order, since the ring
// takes its tab buttons from the rebuilt stack.
void WTabPageHdmi::InitPage()
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    const uint16_t u16Product = ReadProductId(*pDevice);
    EdidMode mode;
    const bool bMode = pDevice->ReadReport(KTCAP_HID_EDID_MODE, mode);
    // The boxes are set from the device with the handler away, so loading writes nothing.
    ConnectBoxes(false);
    const bool bAuto = mode.IsAutoEdidOn();
    // Without the device's options, or on a product without automatic EDID options, the
    // boxes show nothing: never a state this device does not hold (nor the previous
    // device's).
    switch (bMode ? u16Product : 0)
    {
    case KTCAP_PRODUCT_ID_FRAMEGATE_H2:
    case KTCAP_PRODUCT_ID_FRAMEGATE_H4:
    case KTCAP_PRODUCT_ID_FRAMEGATE_H3:
    {
        // The H3 is handled as having no pixel clock limit: its box stays cleared and disabled
        // even when the mode report has that bit set.
        const bool bLimited = u16Product != KTCAP_PRODUCT_ID_FRAMEGATE_H3;
        m_pAutoEdidBox->setEnabled(true);
        m_pAutoEdidBox->SetChecked(bAuto);
        // The three dependent boxes can be used only while automatic EDID is on, but their marks
        // still show the bits the device holds when it is off.
        m_pKeepLastBox->setEnabled(bAuto);
        m_pKeepLastBox->SetChecked(mode.Has(KTCAP_EDID_MODE_KEEP_LAST));
        m_pAddAudioBox->setEnabled(bAuto);
        m_pAddAudioBox->SetChecked(mode.Has(KTCAP_EDID_MODE_ADD_AUDIO));
        m_pLimitedPixelClockBox->setEnabled(bLimited && bAuto);
        m_pLimitedPixelClockBox->SetChecked(bLimited && mode.Has(KTCAP_EDID_MODE_LIMITED_PIXEL_CLOCK));
        break;
    }
    default:
        for (QWrapperCheckBox* pBox :
             {m_pAutoEdidBox, m_pKeepLastBox, m_pAddAudioBox, m_pLimitedPixelClockBox})
        {
            pBox->SetChecked(false);
            pBox->setEnabled(false);
        }
        break;
    }
    ConnectBoxes(true);

    VideoCaps caps;
    pDevice->ReadForDisplay(KTCAP_HID_VIDEO_CAPS, caps);
    const bool bLoopThrough = caps.HasLoopThrough();
    // Only the tab row is rebuilt. The two editors live on as members and are added again, the
    // loop-through one only when the device has that output. A single tab is both first and last,
    // hence the negated flag.
    m_pEdidStack->ClearTabs();
    m_pEdidStack->AddTab(m_pEdidInput, tr("Capture Device EDID"), kEdidTabWidth, true, !bLoopThrough);
    if (bLoopThrough)
        m_pEdidStack->AddTab(m_pLoopThrough, tr("Loop Through Device EDID"), kEdidTabWidth, false, true);
    m_pEdidStack->BuildLayout();
    m_pEdidInput->Reload();
    if (bLoopThrough)
        m_pLoopThrough->Reload();
    BuildFocusRing(bLoopThrough);
    m_pEdidStack->SetCurrentIndex(0);
}

// Builds the ring anew in groups: the option boxes, the EDID tabs with the buttons of their
// editors, and the InfoFrame tabs. The last argument is false for a tab button and true for a
// control inside a tab's editor.
void WTabPageHdmi::BuildFocusRing(bool bLoopThrough)
{
    ClearFocusItems();
    AddPageFocus(this, m_pAutoEdidBox->GetCheckBox(), FOCUS_TYPE_FIRST);
    AddPageFocus(this, m_pKeepLastBox->GetCheckBox(), FOCUS_TYPE_MIDDLE);
    AddPageFocus(this, m_pAddAudioBox->GetCheckBox(), FOCUS_TYPE_MIDDLE);
    AddPageFocus(this, m_pLimitedPixelClockBox->GetCheckBox(), FOCUS_TYPE_LAST);
    QWrapperStack* e = m_pEdidStack;
    AddPageFocus(this, e->GetTabButton(0), bLoopThrough ? FOCUS_TYPE_FIRST : FOCUS_TYPE_ONLY_TAB,
                 FOCUS_KIND_TAB, e, false);
    AddPageFocus(this, m_pEdidInput->GetTimingButton(), FOCUS_TYPE_FIRST, 0, e, true);
    AddPageFocus(this, m_pEdidInput->GetDefaultButton(), FOCUS_TYPE_MIDDLE, 0, e, true);
    AddPageFocus(this, m_pEdidInput->GetImportButton(), FOCUS_TYPE_MIDDLE, 0, e, true);
    AddPageFocus(this, m_pEdidInput->GetExportButton(), FOCUS_TYPE_LAST, 0, e, true);
    // The second tab button exists only if InitPage or the constructor added the loop-through tab,
    // so bLoopThrough must match the stack's present tabs.
    if (bLoopThrough)
    {
        AddPageFocus(this, e->GetTabButton(1), FOCUS_TYPE_LAST, FOCUS_KIND_TAB, e, false);
        AddPageFocus(this, m_pLoopThrough->GetExportButton(), FOCUS_TYPE_NONE, 0, e, true);
    }
    QWrapperStack* f = m_pInfoFrameStack;
    for (int i = 0; i < INFOFRAME_COUNT; ++i)
        AddPageFocus(this, f->GetTabButton(i),
                     i == 0 ? FOCUS_TYPE_FIRST
                            : (i == INFOFRAME_COUNT - 1 ? FOCUS_TYPE_LAST : FOCUS_TYPE_MIDDLE),
                     FOCUS_KIND_TAB, f, false);
}

void WTabPageHdmi::UpdateInfoFrame(int nIndex)
{
    QInfoFrameWidget* pView = GetInfoFrameWidget(nIndex);
    if (!pView)
        return;
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    InfoFramePacket packet;
    if (!ReadInfoFrame(*pDevice, nIndex, packet))
    {
        // An unreadable or absent frame clears the view, so that data from an earlier signal does
        // not stay on screen.
        pView->ShowInfoFrame(false, QStringList());
        return;
    }
    // The view is a fixed-width dump whose labels stay in English, as in the report: a
    // translated unit would break its columns.
    pView->ShowInfoFrame(true, {QStringLiteral("0x%1").arg(Hex2(packet.u8Type)),
                                QStringLiteral("0x%1").arg(Hex2(packet.u8Version)),
                                QStringLiteral("%1 Bytes").arg(packet.u8Length), ChecksumText(packet),
                                FormatInfoFrameData(packet, false)});
}

// Each frame checks the lock and the presence bits for itself, so a full pass takes up to 27 reads
// (nine frames, three each), and nine when the signal is not locked.
void WTabPageHdmi::UpdateAllInfoFrames()
{
    for (int i = 0; i < INFOFRAME_COUNT; ++i)
        UpdateInfoFrame(i);
}

void WTabPageHdmi::OnEdidBoxClicked(const EdidModeBox& box)
{
    // The values are copied out of box because it belongs to the handler's connection, which a
    // reload drops through ConnectBoxes. The outcome callback must not depend on it.
    QWrapperCheckBox* pBox = box.pBox;
    const bool bChecked = pBox->IsChecked();
    const bool bAutoBox = pBox == m_pAutoEdidBox;
    const uint8_t u8Bit = box.u8Bit;
    // Turns the box state into the bit state. Checking "Keep last" gives true == true, so its bit
    // is set. Checking the automatic-EDID box gives true == false, so its "off" bit is cleared,
    // and clearing the box sets it.
    const bool bSet = bChecked == box.bSetWhenChecked;
    // What the device held before the click, and whether it is an H3, for the boxes
    // the automatic-EDID box governs.
    struct Result
    {
        EdidMode before;
        bool bH3 = false;
    };
    // Shared by both lambdas: the write fills it and the outcome callback reads it, and it stays
    // alive after this method has returned.
    auto pResult = std::make_shared<Result>();
    m_writer.Write(
        "hdmi.edidmode." + std::to_string(u8Bit),
        [u8Bit, bSet, bAutoBox, pResult](FramegateDevice& device)
        {
            // The click changes its own bit on the device's bits as read now; the others
            // go back as they are.
            return device.UpdateReport<EdidMode>(
                KTCAP_HID_EDID_MODE,
                [&](EdidMode& mode)
                {
                    // Must be taken before Set, because the callback needs the bits as they were
                    // before the click.
                    pResult->before = mode;
                    mode.Set(u8Bit, bSet);
                    ChannelInfo info;
                    // The product is read from the very device being written, and only for the
                    // automatic-EDID box, the one box whose outcome changes the others.
                    if (bAutoBox && device.ReadReport(KTCAP_HID_CHANNEL_INFO, info))
                        pResult->bH3 = info.u16ProductId == KTCAP_PRODUCT_ID_FRAMEGATE_H3;
                });
        },
        [this, pBox, bChecked, bAutoBox, pResult](CDeviceWriter::Outcome outcome)
        {
            if (TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, "the automatic EDID options"))
            {
                // Read failed, write refused or not confirmed: the box shows what the device
                // said last until the page has read it again.
                pBox->SetChecked(!bChecked);
                ReadAgain();
                return;
            }
            // For the other three boxes a finished write needs no further work: the click has
            // already put the box in its new state.
            if (outcome != CDeviceWriter::Outcome::Done || !bAutoBox)
                return;
            const EdidMode& before = pResult->before;
            for (QWrapperCheckBox* p : {m_pKeepLastBox, m_pAddAudioBox, m_pLimitedPixelClockBox})
                p->setEnabled(bChecked);
            // Switching automatic EDID off changed only its own bit, so the earlier bits are still
            // what the device holds, and the disabled boxes show them.
            if (!bChecked)
            {
                m_pKeepLastBox->SetChecked(before.Has(KTCAP_EDID_MODE_KEEP_LAST));
                m_pAddAudioBox->SetChecked(before.Has(KTCAP_EDID_MODE_ADD_AUDIO));
                m_pLimitedPixelClockBox->SetChecked(before.Has(KTCAP_EDID_MODE_LIMITED_PIXEL_CLOCK));
            }
            // Must follow the steps above, which treat all products alike. On an H3, switching
            // automatic EDID on enables all three boxes in the loop, and this takes the pixel
            // clock box out again.
            if (pResult->bH3)
            {
                m_pLimitedPixelClockBox->SetChecked(false);
                m_pLimitedPixelClockBox->setEnabled(false);
            }
        });
}

void WTabPageHdmi::ReadAgain()
{
    ReadForPage(this, [this] { InitPage(); });
}

void WTabPageHdmi::OnEdidTabChanged(int nIndex)
{
    ReadForPage(this,
                [this, nIndex]
                {
                    // Index 1 occurs only when the loop-through tab was added. Each editor is read
                    // again when its tab is shown, so it does not rely on what an earlier load
                    // left there.
                    if (nIndex == 0)
                        m_pEdidInput->Reload();
                    else if (nIndex == 1)
                        m_pLoopThrough->Reload();
                });
}

void WTabPageHdmi::OnInfoFrameTabChanged(int nIndex)
{
    (void)nIndex;
    // All nine views are refreshed, not just the one now shown, so the index is not needed.
    ReadForPage(this, [this] { UpdateAllInfoFrames(); });
}

void WTabPageHdmi::OnVideoChanged(bool bHDMI)
{
    // The focus is handed on before the page goes disabled under it: left to Qt, it would
    // jump to whatever comes next in the window (the title bar).
    if (!bHDMI && PageHoldsFocus(this))
        emit signal_resetFocus();
    setEnabled(bHDMI);
    // Only a switch to HDMI reloads. When the input leaves HDMI the page is just disabled and
    // nothing is read.
    if (bHDMI)
        ReloadPage(0, false);
}

void WTabPageHdmi::OnHDMIInfoStatusChanged(uint64_t ullStatusBits)
{
    // Runs on the notification thread, so it must not touch a widget. The bits travel along, but
    // the GUI-side method ignores them and reads all frames again.
    PostToGuiThread(this, ullStatusBits, [this](quint64 ullBits) { OnHDMIInfoStatusChanged2(ullBits); });
}

void WTabPageHdmi::OnLoopThroughChanged(uint64_t ullStatusBits)
{
    qDebug() << "WTabPageHdmi::OnLoopThroughChanged() ";
    PostToGuiThread(this, ullStatusBits, [this](quint64 ullBits) { OnLoopThroughChanged2(ullBits); });
}

void WTabPageHdmi::OnHDMIInfoStatusChanged2(qulonglong ullStatusBits)
{
    (void)ullStatusBits;
    UpdateAllInfoFrames();
}

void WTabPageHdmi::OnLoopThroughChanged2(qulonglong ullStatusBits)
{
    (void)ullStatusBits;
    qDebug() << "WTabPageHdmi::OnLoopThroughChanged2()";
    // Refreshes the editor's contents only; the tab row and the focus ring stay as the last
    // InitPage made them.
    m_pLoopThrough->Reload();
}

QString WTabPageHdmi::GetReportHtml()
{
    // Held until the method returns, because pDevice is used up to the last InfoFrame row.
    CKTAutoLock lock(g_presenter.GetLock());
    FramegateDevice* pDevice = ReportDevice();
    if (!pDevice)
        return QString();
    const uint16_t u16Product = ReadProductId(*pDevice);
    QString strHtml = ReportSectionBegin(g_strHDMI);
    strHtml += ReportSubTitle(QStringLiteral("HDMI - EDID"));
    strHtml += m_pEdidInput->GetReportRows();
    // The product id decides here, whereas InitPage goes by the video capabilities, so a product
    // covered by one test is not thereby covered by the other. A failed id read gives 0.
    if (u16Product == KTCAP_PRODUCT_ID_FRAMEGATE_H2 || u16Product == KTCAP_PRODUCT_ID_FRAMEGATE_H3 ||
        u16Product == KTCAP_PRODUCT_ID_FRAMEGATE_H4)
        strHtml += m_pLoopThrough->GetReportRows();
    strHtml += ReportSubTitle(tr("HDMI - INFO FRAME"));
    for (int i = 0; i < INFOFRAME_COUNT; ++i)
    {
        InfoFramePacket packet;
        QString strCell = QStringLiteral("N/A");
        // Only the checksum text is escaped, since it holds a translated part. The payload dump
        // must stay unescaped because its line breaks are "<br>" tags.
        if (ReadInfoFrame(*pDevice, i, packet))
            strCell = QStringLiteral("Type     : 0x%1 <br>").arg(Hex2(packet.u8Type)) +
                      QStringLiteral("Version  : 0x%1 <br>").arg(Hex2(packet.u8Version)) +
                      QStringLiteral("Length   : %1 Bytes <br>").arg(packet.u8Length) +
                      QStringLiteral("Checksum : %1 <br>").arg(ChecksumText(packet).toHtmlEscaped()) +
                      FormatInfoFrameData(packet, true);
        // The row label uses the untranslated name, unlike the tab captions, so it reads the same
        // in every interface language.
        strHtml += ReportRowHtml(GetInfoFrameName(i) + QStringLiteral(":"), strCell);
    }
    strHtml += ReportSectionEnd();
    return strHtml;
}
