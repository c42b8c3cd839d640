/*
 * Lets the user choose the video and audio source and shows the signal reports in three tabs. A
 * choice or a box click goes to the device through m_writer, and the source state is read back
 * after failures and box changes; notices from the device are posted to the GUI thread and cause
 * re-reads. m_videoEntries and m_audioEntries run parallel to the items of their lists, except
 * that a leading Scanning item shifts the list by one. Code that changes a list blocks its
 * signals, or the change would be written to the device as the user's choice.
 */
#include "pages/wtabpageinput.h"

#include "core/ccurrentdevice.h"
#include "core/log/applogger.h"
#include "core/cktautolock.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "editors/writeoutcome.h"
#include "pages/guithreadhop.h"
#include "pages/inputstatusrows.h"
#include "pages/pagefocus.h"
#include "pages/reporthtml.h"
#include "pages/signalstatusnames.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_report_timing.h"
#include "protocol/kt_signal_status.h"
#include "widgets/fgpalette.h"
#include "widgets/focusitem.h"
#include "widgets/qcolorpiecewidget.h"
#include "widgets/qtablescrollarea.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrapperstack.h"
#include "widgets/qwrappertablewidget.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wcheckbox.h"
#include "widgets/wcombobox.h"
#include "widgets/wpushbutton.h"

#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{
// Tab indexes. They must follow the order of the AddTab calls in CreateStatusTabs and of the
// tables in BuildFocusRing, since RefreshTable picks the report to read by them.
constexpr int kTabVideo = 0;
constexpr int kTabAudio = 1;
constexpr int kTabSpecific = 2;

// The height follows from the initial names: 30 pixels for each and 90 on top, so 26 names give
// 870.
QWrapperTableWidget* MakeTable(const QStringList& names, QWidget* pParent)
{
    return new QWrapperTableWidget(true, 36, 30 * names.size() + 90, 36, names, 0, pParent);
}

// The number of rows can vary with the signal, so it is set first, and the names and values then
// find their rows in place.
void FillTable(QWrapperTableWidget* pTable, const InputStatusRows::Table& rows)
{
    pTable->SetRowCount(rows.nRowCount);
    pTable->SetNames(rows.names);
    pTable->SetValues(rows.values);
}

// The byte of a one-byte report, 0 when the read fails.
template <typename Layout, typename Field>
bool ReadByte(FramegateDevice& device, uint8_t u8Id, Field Layout::*field, uint8_t& u8Value)
{
    // Layout is deduced from the member pointer, so a call names just the report id and the field,
    // and the two must belong together. The byte is copied out even when the read fails; the
    // returned flag tells the caller which case it is.
    Layout layout;
    const bool bOk = device.ReadReport(u8Id, layout);
    u8Value = layout.*field;
    return bOk;
}

template <typename Layout, typename Field>
bool WriteStateByte(FramegateDevice& device, uint8_t u8Id, Field Layout::*field, uint8_t u8Value)
{
    // The report is built from scratch and not read first, so the device gets the given byte and,
    // for anything else in it, what a new Layout holds.
    Layout layout;
    layout.*field = u8Value;
    return device.WriteReport(u8Id, layout);
}
} // namespace

// The panel and the tabs come first because the connections need their widgets. Adding the first
// item to a list changes its index, which has no effect while nothing is connected; the reload at
// the end runs connected and relies on signal blockers.
WTabPageInput::WTabPageInput(QWidget* pParent)
    : QWidget(pParent), m_writer(g_presenter), m_notify(g_presenter, this)
{
    QWidget* pPanel = CreateInputsPanel();
    CreateStatusTabs();

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pPanel);
    pLayout->addSpacing(16);
    pLayout->addWidget(m_pStack);
    pLayout->addStretch();
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(16, 16, 16, 16);

    connect(m_pStack, &QWrapperStack::sigIndexChanged, this, &WTabPageInput::OnTabPageChanged);
    connect(m_pVideoCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int nIndex) { OnSourceIndexChanged(true, nIndex); });
    connect(m_pAudioCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int nIndex) { OnSourceIndexChanged(false, nIndex); });
    connect(m_pAutoScan, &QWrapperCheckBox::clicked, this, [this] { OnStateBoxClicked(true); });
    connect(m_pLink, &QWrapperCheckBox::clicked, this, [this] { OnStateBoxClicked(false); });

    BuildFocusRing();
    m_notify.Attach();
    ReloadPage(0, false);
}

QWidget* WTabPageInput::CreateInputsPanel()
{
    auto makeLabel = [this](const QString& strText)
    {
        auto* pLabel = new QLabel(strText, this);
        pLabel->setFixedHeight(24);
        SetLabelStyle(pLabel, FgPalette::kTextGrey, FgPalette::kPanel, 0, FgPalette::kEdge, 0, 0);
        return pLabel;
    };
    auto makeCombo = [this]()
    {
        auto* pCombo = new WComboBox(this);
        pCombo->setFocusPolicy(Qt::StrongFocus);
        pCombo->setFixedSize(180, 24);
        pCombo->setView(new QListView(pCombo));
        // A placeholder with no entry behind it: until the device's list is read the entries are
        // empty, and OnSourceIndexChanged finds nothing to write.
        pCombo->addItem(QStringLiteral("HDMI input 0"));
        SetComboBoxStyle(pCombo);
        return pCombo;
    };
    auto makeBox = [this](const QString& strText)
    {
        auto* pBox = new QWrapperCheckBox(strText, true, FgPalette::kTextGrey, FgPalette::kPanel, 0, this);
        pBox->setFixedWidth(160);
        return pBox;
    };
    m_pVideoCombo = makeCombo();
    m_pAudioCombo = makeCombo();
    m_pAutoScan = makeBox(tr("Auto scan"));
    m_pLink = makeBox(tr("Link with video"));

    auto* pGrid = new QGridLayout;
    auto* pGap = new QLabel(this);
    pGap->setFixedWidth(10);
    pGrid->addWidget(makeLabel(tr("Video input : ")), 0, 0);
    pGrid->addWidget(m_pVideoCombo, 0, 1);
    pGrid->addWidget(pGap, 0, 2);
    pGrid->addWidget(m_pAutoScan, 0, 3);
    pGrid->addWidget(makeLabel(tr("Audio input : ")), 1, 0);
    pGrid->addWidget(m_pAudioCombo, 1, 1);
    pGrid->addWidget(m_pLink, 1, 3);
    pGrid->setColumnStretch(1, 1);
    pGrid->setHorizontalSpacing(20);
    pGrid->setVerticalSpacing(8);
    pGrid->setContentsMargins(32, 16, 8, 16);
    auto* pPanel = new QColorPieceWidget(tr("VIDEO & AUDIO INPUTS"), pGrid, this);
    pPanel->setFixedHeight(124);
    return pPanel;
}

void WTabPageInput::CreateStatusTabs()
{
    // The sub-tab pages are made inside the stack, so adding them does not move them
    // (a move polishes every cell of a table again).
    m_pStack = new QWrapperStack(this);
    m_pStack->setFixedHeight(400);
    m_pVideoTable = MakeTable(InputStatusRows::InitialVideoNames(), m_pStack);
    m_pAudioTable = MakeTable(InputStatusRows::InitialAudioNames(), m_pStack);
    m_pStack->AddTab(m_pVideoTable, tr("Video Signal Status"), 152, true, false);
    m_pStack->AddTab(m_pAudioTable, tr("Audio Signal Status"), 152, false, false);
    // Its 870 pixels of rows outgrow the sub-tab page: an area scrolls them, and the
    // table is made inside it, so that it is not moved there.
    m_pSpecificArea = new QTableScrollArea(m_pStack);
    m_pSpecificTable = MakeTable(InputStatusRows::InitialInputSpecificNames(), m_pSpecificArea->viewport());
    m_pSpecificArea->SetTable(m_pSpecificTable);
    m_pStack->AddTab(m_pSpecificArea, tr("Input Specific Status"), 152, false, true);
    m_pStack->BuildLayout();
}

void WTabPageInput::BuildFocusRing()
{
    AddPageFocus(this, m_pVideoCombo);
    AddPageFocus(this, m_pAutoScan->GetCheckBox());
    AddPageFocus(this, m_pAudioCombo);
    AddPageFocus(this, m_pLink->GetCheckBox());
    // In the order of the tabs. Each tab adds its button and then its table; button 0 is the first
    // of the group, 1 a middle one and 2 the last.
    QWrapperTableWidget* tables[] = {m_pVideoTable, m_pAudioTable, m_pSpecificTable};
    for (int i = 0; i < 3; ++i)
    {
        const int nType = i == 0 ? FOCUS_TYPE_FIRST : (i == 2 ? FOCUS_TYPE_LAST : FOCUS_TYPE_MIDDLE);
        AddPageFocus(this, m_pStack->GetTabButton(i), nType, FOCUS_KIND_TAB, m_pStack);
        AddPageFocus(this, tables[i]->GetTable(), FOCUS_TYPE_NONE, 0, m_pStack, true);
    }
}

WTabPageInput::~WTabPageInput()
{
    m_notify.Detach();
    ClearFocusItems();
}

// Both parameters are accepted and ignored, so a reload covers the whole page whatever is passed.
// Each update looks the device up by itself and does nothing without one; the tables then keep
// their contents, and the page just scrolls up and returns to the first tab.
void WTabPageInput::ReloadPage(int nMask, bool bDefault)
{
    (void)nMask;
    (void)bDefault;
    UpdateInputSourceList();
    UpdateVideoSignalStatus();
    UpdateAudioSignalStatus();
    UpdateInputSpecificStatus();
    m_pSpecificArea->ScrollToTop();
    m_pStack->SetCurrentIndex(kTabVideo);
}

// The translated text is the only mark of this item, so it must match what ShowScanning inserts.
// An index of -1 or past the end is no such item, which lets callers ask about an empty list.
bool WTabPageInput::IsScanningItem(const WComboBox* pCombo, int nIndex)
{
    return nIndex >= 0 && nIndex < pCombo->count() && pCombo->itemText(nIndex).contains(tr("Scanning"));
}

// Calling it again in the same state adds no second item and removes no real one. It can change
// the current index, so callers block the list's signals around it, and after a removal they
// select the real source.
void WTabPageInput::ShowScanning(WComboBox* pCombo, bool bOn)
{
    const bool bShown = IsScanningItem(pCombo, 0);
    if (bOn)
    {
        if (!bShown)
            pCombo->insertItem(0, tr("Scanning"));
        pCombo->setCurrentIndex(0);
    }
    else if (bShown)
    {
        pCombo->removeItem(0);
    }
}

// Returns the type of the entry it selects. With Scanning on top, entry 2 is list index 3. A value
// that is not among the entries selects the first one and returns that one's type; with no entries
// the list is left alone and the type is none.
uint32_t WTabPageInput::SelectEntry(WComboBox* pCombo, const std::vector<SourceEntry>& entries,
                                    uint32_t u32Selected)
{
    const int nOffset = IsScanningItem(pCombo, 0) ? 1 : 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].u32Value == u32Selected)
        {
            pCombo->setCurrentIndex(static_cast<int>(i) + nOffset);
            return entries[i].u32Type;
        }
    }
    if (entries.empty())
        return KTCAP_VIDEO_INPUT_TYPE_NONE;
    pCombo->setCurrentIndex(nOffset);
    return entries.front().u32Type;
}

// The full load: it replaces both lists and their entries, whereas UpdateInputSourceState keeps
// the entries and moves the selection.
void WTabPageInput::UpdateInputSourceList()
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    bool bVideoHdmi = false;
    {
        const QSignalBlocker blockVideo(m_pVideoCombo);
        const QSignalBlocker blockAudio(m_pAudioCombo);
        auto fill = [&pDevice](WComboBox* pCombo, std::vector<SourceEntry>& entries, uint8_t u8ListId,
                               uint8_t u8SelectedId, bool bVideo)
        {
            // Items and entries are cleared and filled in step, so the list index is also the
            // index of the entry. The Scanning item is put on top only after both lists are full.
            pCombo->clear();
            entries.clear();
            InputSourceList list;
            InputSource selected;
            pDevice->ReadForDisplay(u8ListId, list);
            pDevice->ReadForDisplay(u8SelectedId, selected);
            // Stays -1 when the device's source is not in its list: nothing is then selected and
            // the type is none. If a value occurs twice, the last one wins.
            int nSelected = -1;
            for (size_t i = 0; i < list.u8Count; ++i)
            {
                const uint32_t u32Value = list.ar32Entries[i];
                if (u32Value == selected.u32Value)
                    nSelected = static_cast<int>(i);
                const KtInputSource source =
                    bVideo ? KtDecodeVideoInputSource(u32Value) : KtDecodeAudioInputSource(u32Value);
                entries.push_back({u32Value, source.u32Type});
                pCombo->addItem(bVideo ? SignalStatusNames::VideoSourceItem(u32Value)
                                       : SignalStatusNames::AudioSourceItem(u32Value));
            }
            pCombo->setCurrentIndex(nSelected);
            return nSelected < 0 ? KTCAP_VIDEO_INPUT_TYPE_NONE
                                 : entries[static_cast<size_t>(nSelected)].u32Type;
        };
        bVideoHdmi = fill(m_pVideoCombo, m_videoEntries, KTCAP_HID_VIDEO_INPUT_SOURCES,
                          KTCAP_HID_VIDEO_INPUT_SOURCE, true) == KTCAP_VIDEO_INPUT_TYPE_HDMI;
        fill(m_pAudioCombo, m_audioEntries, KTCAP_HID_AUDIO_INPUT_SOURCES, KTCAP_HID_AUDIO_INPUT_SOURCE,
             false);

        // The boxes show the device's state without a click: a reload reads, it never
        // writes the states back.
        uint8_t u8Scan = 0;
        uint8_t u8Link = 0;
        ReadByte(*pDevice, KTCAP_HID_INPUT_SOURCE_SCAN, &InputSourceScan::u8Scan, u8Scan);
        ReadByte(*pDevice, KTCAP_HID_AV_INPUT_SOURCE_LINK, &AvInputSourceLink::u8Link, u8Link);
        m_pAutoScan->SetChecked(u8Scan != 0);
        m_pVideoCombo->setEnabled(u8Scan == 0);
        m_pLink->SetChecked(u8Link != 0);
        m_pAudioCombo->setEnabled(u8Link == 0);
        // Asked only while auto scan is on; a failed read leaves 0, and the list keeps its
        // selected source.
        uint8_t u8Scanning = 0;
        if (u8Scan)
            ReadByte(*pDevice, KTCAP_HID_INPUT_SOURCE_SCANNING, &InputSourceScanning::u8Scanning, u8Scanning);
        // The source is not settled during a scan, so it is not announced as HDMI, whatever the
        // list held. The audio list shows the scan only when it is linked with the video.
        if (u8Scanning)
        {
            ShowScanning(m_pVideoCombo, true);
            bVideoHdmi = false;
            if (u8Link)
                ShowScanning(m_pAudioCombo, true);
        }
    }
    emit inputVideoChanged(bVideoHdmi);
}

// Follows a change of scan, link or source without loading the lists again. The scan and link
// states are read before the first widget changes, so a failed read of one leaves the page as it
// was. UpdateInputSourceList counts such a failure as 0 instead.
void WTabPageInput::UpdateInputSourceState()
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    uint8_t u8Link = 0;
    uint8_t u8Scan = 0;
    uint8_t u8Scanning = 0;
    if (!ReadByte(*pDevice, KTCAP_HID_AV_INPUT_SOURCE_LINK, &AvInputSourceLink::u8Link, u8Link) ||
        !ReadByte(*pDevice, KTCAP_HID_INPUT_SOURCE_SCAN, &InputSourceScan::u8Scan, u8Scan))
        return;
    if (u8Scan &&
        !ReadByte(*pDevice, KTCAP_HID_INPUT_SOURCE_SCANNING, &InputSourceScanning::u8Scanning, u8Scanning))
        return;
    m_pAutoScan->SetChecked(u8Scan != 0);
    m_pVideoCombo->setEnabled(u8Scan == 0);
    m_pLink->SetChecked(u8Link != 0);
    m_pAudioCombo->setEnabled(u8Link == 0);

    bool bVideoHdmi = false;
    {
        // Without the blocker the new index would reach OnSourceIndexChanged, which would write
        // the device's own choice back to it.
        const QSignalBlocker block(m_pVideoCombo);
        if (u8Scanning)
        {
            ShowScanning(m_pVideoCombo, true);
        }
        else
        {
            ShowScanning(m_pVideoCombo, false);
            InputSource selected;
            pDevice->ReadForDisplay(KTCAP_HID_VIDEO_INPUT_SOURCE, selected);
            bVideoHdmi =
                SelectEntry(m_pVideoCombo, m_videoEntries, selected.u32Value) == KTCAP_VIDEO_INPUT_TYPE_HDMI;
        }
    }
    emit inputVideoChanged(bVideoHdmi);
    {
        const QSignalBlocker block(m_pAudioCombo);
        // An audio source that is not linked is chosen on its own, so a running video scan leaves
        // its list showing the selected entry.
        if (u8Scanning && u8Link)
        {
            ShowScanning(m_pAudioCombo, true);
        }
        else
        {
            ShowScanning(m_pAudioCombo, false);
            InputSource selected;
            pDevice->ReadForDisplay(KTCAP_HID_AUDIO_INPUT_SOURCE, selected);
            SelectEntry(m_pAudioCombo, m_audioEntries, selected.u32Value);
        }
    }
    // Just the tab on show is read again; the others are read when the user turns to them, in
    // OnTabPageChanged.
    RefreshTable(m_pStack->GetCurrentIndex());
}

void WTabPageInput::RefreshTable(int nIndex)
{
    switch (nIndex)
    {
    case kTabVideo:
        UpdateVideoSignalStatus();
        break;
    case kTabAudio:
        UpdateAudioSignalStatus();
        break;
    case kTabSpecific:
        UpdateInputSpecificStatus();
        break;
    default:
        break;
    }
}

void WTabPageInput::UpdateVideoSignalStatus()
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    VideoSignalStatus video;
    // When the report cannot be read, the table keeps the last status it showed.
    if (!pDevice->ReadForDisplay(KTCAP_HID_VIDEO_SIGNAL_STATUS, video))
        return;
    FillTable(m_pVideoTable, InputStatusRows::VideoTable(video));
}

void WTabPageInput::UpdateAudioSignalStatus()
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    AudioSignalStatus audio;
    pDevice->ReadForDisplay(KTCAP_HID_AUDIO_SIGNAL_STATUS, audio);
    FillTable(m_pAudioTable, InputStatusRows::AudioTable(audio));
}

void WTabPageInput::UpdateInputSpecificStatus()
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    // The specific report is read for a locked signal alone. Otherwise the rows are made from a
    // new structure along with the video status.
    VideoSignalStatus video;
    InputSpecificStatus specific;
    pDevice->ReadForDisplay(KTCAP_HID_VIDEO_SIGNAL_STATUS, video);
    if (video.IsLocked())
        pDevice->ReadForDisplay(KTCAP_HID_INPUT_SPECIFIC_STATUS, specific);
    FillTable(m_pSpecificTable, InputStatusRows::InputSpecificTable(video, specific));
}

// The box has already changed when this runs, so bChecked is the state the user wants and
// !bChecked the one to go back to. The lambdas hold a copy, so a later click on the box does not
// change what they write or restore.
void WTabPageInput::OnStateBoxClicked(bool bScan)
{
    QWrapperCheckBox* pBox = bScan ? m_pAutoScan : m_pLink;
    const bool bChecked = pBox->IsChecked();
    const uint8_t u8State = bChecked ? 1 : 0;
    m_writer.Write(
        bScan ? "input.scan" : "input.link",
        [bScan, u8State](FramegateDevice& device)
        {
            return bScan ? WriteStateByte(device, KTCAP_HID_INPUT_SOURCE_SCAN, &InputSourceScan::u8Scan,
                                          u8State)
                         : WriteStateByte(device, KTCAP_HID_AV_INPUT_SOURCE_LINK, &AvInputSourceLink::u8Link,
                                          u8State);
        },
        [this, pBox, bScan, bChecked](CDeviceWriter::Outcome outcome)
        {
            if (TakeWriteOutcome(this, outcome, ChangeLevel::Immediate,
                                 bScan ? "auto scan" : "link with video"))
            {
                // Not taken, or not known to be: the box shows what the device had until
                // the page has read it again.
                const QSignalBlocker block(pBox);
                pBox->SetChecked(!bChecked);
                ReadSourceStateAgain();
                return;
            }
            // An outcome that is neither claimed by TakeWriteOutcome nor Done changes nothing
            // here: the box and the list stay as they are.
            if (outcome != CDeviceWriter::Outcome::Done)
                return;
            // While a box is on, the device chooses the source of the list it governs.
            (bScan ? m_pVideoCombo : m_pAudioCombo)->setEnabled(!bChecked);
            ReadSourceStateAgain();
        });
}

void WTabPageInput::OnSourceIndexChanged(bool bVideo, int nIndex)
{
    WComboBox* pSource = bVideo ? m_pVideoCombo : m_pAudioCombo;
    const std::vector<SourceEntry>& entries = bVideo ? m_videoEntries : m_audioEntries;
    // With Scanning on top, index 2 stands for entry 1. Index 0 is then the Scanning item itself
    // and -1 means that nothing is selected; neither is written.
    const int nEntry = nIndex - (IsScanningItem(pSource, 0) ? 1 : 0);
    if (IsScanningItem(pSource, nIndex) || nEntry < 0 || nEntry >= static_cast<int>(entries.size()))
        return;
    InputSource source;
    source.u32Value = entries[static_cast<size_t>(nEntry)].u32Value;
    m_writer.Write(
        bVideo ? "input.videosource" : "input.audiosource",
        [bVideo, source](FramegateDevice& device) {
            return device.WriteReport(bVideo ? KTCAP_HID_VIDEO_INPUT_SOURCE : KTCAP_HID_AUDIO_INPUT_SOURCE,
                                      source);
        },
        [this, bVideo](CDeviceWriter::Outcome outcome)
        {
            // The list shows the device's choice again once it is read.
            if (TakeWriteOutcome(this, outcome, ChangeLevel::Immediate,
                                 bVideo ? "the video input source" : "the audio input source"))
                ReadSourceStateAgain();
        });
}

void WTabPageInput::ReadSourceStateAgain()
{
    ReadForPage(this, [this] { UpdateInputSourceState(); });
}

// Widgets may be used on the GUI thread only, so the work is handed over to it before anything is
// read or shown.
void WTabPageInput::OnInputStatusChanged(uint64_t ullStatusBits)
{
    PostToGuiThread(this, ullStatusBits, [this](quint64 ullBits) { OnInputStatusChanged2(ullBits); });
}

void WTabPageInput::OnInputSourceChanged(uint64_t ullStatusBits)
{
    PostToGuiThread(this, ullStatusBits, [this](quint64 ullBits) { OnInputSourceChanged2(ullBits); });
}

// One state read serves all three causes, as scan, link and both sources are shown together. Other
// bits are ignored.
void WTabPageInput::OnInputSourceChanged2(qulonglong ullStatusBits)
{
    if (ullStatusBits & (KTCAP_NOTIFY_INPUT_SORUCE_SCAN_CHANGE | KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE |
                         KTCAP_NOTIFY_AUDIO_INPUT_SOURCE_CHANGE))
        UpdateInputSourceState();
}

void WTabPageInput::OnInputStatusChanged2(qulonglong ullStatusBits)
{
    // Several bits can come in one notice, so the tests do not exclude each other. Unlike
    // RefreshTable, this also refills tables whose tab is not on show.
    if (ullStatusBits & KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE)
        UpdateInputSpecificStatus();
    if (ullStatusBits & (KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE | KTCAP_NOTIFY_AUDIO_SIGNAL_CHANGE))
    {
        UpdateVideoSignalStatus();
        UpdateAudioSignalStatus();
    }
}

void WTabPageInput::OnTabPageChanged(int nIndex)
{
    ReadForPage(this, [this, nIndex] { RefreshTable(nIndex); });
}

QString WTabPageInput::GetReportHtml()
{
    // The lock is held until the text is complete, so the device stays the same for all the reads.
    // The values come from the device and not from the widgets, so the report does not depend on
    // the tab on show or on a Scanning item.
    CKTAutoLock lock(g_presenter.GetLock());
    FramegateDevice* pReportDevice = ReportDevice();
    if (!pReportDevice)
        return QString();
    FramegateDevice& device = *pReportDevice;
    InputSource video;
    InputSource audio;
    uint8_t u8Scan = 0;
    uint8_t u8Link = 0;
    device.ReadForDisplay(KTCAP_HID_VIDEO_INPUT_SOURCE, video);
    ReadByte(device, KTCAP_HID_INPUT_SOURCE_SCAN, &InputSourceScan::u8Scan, u8Scan);
    device.ReadForDisplay(KTCAP_HID_AUDIO_INPUT_SOURCE, audio);
    ReadByte(device, KTCAP_HID_AV_INPUT_SOURCE_LINK, &AvInputSourceLink::u8Link, u8Link);
    VideoSignalStatus videoStatus;
    AudioSignalStatus audioStatus;
    InputSpecificStatus specific;
    device.ReadForDisplay(KTCAP_HID_VIDEO_SIGNAL_STATUS, videoStatus);
    device.ReadForDisplay(KTCAP_HID_AUDIO_SIGNAL_STATUS, audioStatus);
    device.ReadForDisplay(KTCAP_HID_INPUT_SPECIFIC_STATUS, specific);

    QString strHtml = ReportSectionBegin(tr("Input"));
    strHtml += ReportSubTitle(tr("Input - VIDEO & AUDIO INPUTS"));
    // The two-argument arg replaces both markers in one pass, so a percent sign in a source name
    // is not taken for a marker.
    strHtml += ReportRow(tr("Video input:"),
                         QStringLiteral("%1 %2").arg(SignalStatusNames::SelectedVideoSource(video.u32Value),
                                                     u8Scan ? tr(", Auto scan") : QString()));
    strHtml += ReportRow(tr("Audio input:"),
                         QStringLiteral("%1 %2").arg(SignalStatusNames::SelectedAudioSource(audio.u32Value),
                                                     u8Link ? tr(", Link with video") : QString()));
    strHtml += ReportSubTitle(tr("Input - Video Signal Status"));
    strHtml += InputStatusRows::VideoReportRows(videoStatus);
    strHtml += ReportSubTitle(tr("Input - Audio Signal Status"));
    strHtml += InputStatusRows::AudioReportRows(videoStatus, audioStatus);
    strHtml += ReportSubTitle(tr("Input - Input Specific Status"));
    strHtml += InputStatusRows::InputSpecificReportRows(videoStatus, specific);
    strHtml += ReportSectionEnd();
    return strHtml;
}
