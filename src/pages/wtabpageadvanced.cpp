#include "pages/wtabpageadvanced.h"

#include "core/ccurrentdevice.h"
#include "core/log/applogger.h"
#include "core/logtext.h"
#include "core/cktautolock.h"
#include "core/const_value.h"
#include "core/displaysnapshot.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "core/productfirmware.h"
#include "editors/editormessage.h"
#include "editors/qaudiocontrolwidget.h"
#include "editors/qcolorspacewidget.h"
#include "editors/qframeratewidget.h"
#include "editors/qimagesizewidget.h"
#include "editors/writeoutcome.h"
#include "pages/cstatuspicture.h"
#include "pages/cstatuspictureloader.h"
#include "pages/guithreadhop.h"
#include "pages/pagefocus.h"
#include "pages/reporthtml.h"
#include "pages/statusimagerle.h"
#include "pages/statusimageupload.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_formats.h"
#include "protocol/kt_report_options.h"
#include "widgets/fgpalette.h"
#include "widgets/focusitem.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/qwrapperstack.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wcombobox.h"
#include "widgets/wpushbutton.h"
#include "widgets/imageformatplugins.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QRegExpValidator>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace
{
// Both widths fill the same bar: 3 x 152 and 4 x 114 are each 456 pixels.
constexpr int kTabWidthThree = 152;
constexpr int kTabWidthFour = 114;
constexpr int kListWidth = 338;
constexpr int kRowHeight = 24;
// A custom name the device takes: 2 to 16 letters, digits, underscores and hyphens.
constexpr int kCustomNameMin = 2;
constexpr int kCustomNameMax = 16;
// Status image list entries.
constexpr int kStatusImageCustom = 3;
// USB speed list entries, fastest first, and the mode character of each.
constexpr uint8_t kUsbSpeedModes[] = {KTCAP_USB_SPEED_MODE_USB32_20G, KTCAP_USB_SPEED_MODE_USB31_10G,
                                      KTCAP_USB_SPEED_MODE_USB30_5G};
constexpr int kUsbSpeedEntries = 3;
// The number of mode characters SelectUsbSpeedFromDevice has room for when it asks the device for
// its menu.
constexpr int kUsbSpeedMenuRoom = 8;
constexpr int kSizesPerLine = 5;

QLabel* CreateRowLabel(const QString& strText, Qt::Alignment align, QWidget* pParent)
{
    auto* pLabel = new QLabel(strText, pParent);
    pLabel->setFixedHeight(kRowHeight);
    pLabel->setAlignment(align | Qt::AlignVCenter);
    SetLabelStyle(pLabel, FgPalette::kTextGrey, FgPalette::kPanelRaised, 0, FgPalette::kEdge, 0, 0);
    return pLabel;
}

WComboBox* CreateList(QWidget* pParent)
{
    auto* pCombo = new WComboBox(pParent);
    pCombo->setFixedSize(kListWidth, kRowHeight);
    pCombo->setFocusPolicy(Qt::StrongFocus);
    pCombo->setView(new QListView(pCombo));
    SetComboBoxStyle(pCombo);
    return pCombo;
}

// Gives "#rrggbb" in lower case for the style sheets; a colour's alpha is dropped.
QString Hex6(QColor color)
{
    return color.name(QColor::HexRgb).toLower();
}

// Worked out again at each call, never kept, so the answer goes with the presenter's state at that
// moment. The audio tab and the custom name depend on it.
bool IsNewProduct()
{
    return ProductFirmware(g_presenter).IsNewProduct();
}

// Decides whether the USB speed row and the custom no-signal picture are offered.
bool IsRev3Product()
{
    return ProductFirmware(g_presenter).IsRev3Product();
}

// The report's lists, each read from a zeroed payload (a failed read shows as empty).
QString ColorFormatList(FramegateDevice& device)
{
    VideoOutputFourcc formats;
    device.ReadForDisplay(KTCAP_HID_VIDEO_OUTPUT_FOURCC, formats);
    QStringList names;
    for (size_t i = 0; i < formats.u8Count; ++i)
    {
        const char* pszName = FindColorFormatName(formats.au32Fourcc[i]);
        // A code without a name keeps its place in the list, so the report shows as many formats
        // as the device counts.
        names << (pszName ? QString::fromLatin1(pszName) : QStringLiteral("UNKNOWN"));
    }
    return names.join(QStringLiteral(", ")).toHtmlEscaped();
}

// Reads the raw payload instead of using ReadForDisplay, because FixFrameIntervals works on the
// bytes and has to run before they are decoded. strDefault is appended to the one entry whose
// index the device gives as the default.
QString FrameRateList(FramegateDevice& device, const QString& strDefault)
{
    uint8_t abyList[KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL] = {};
    device.GetDataForDisplay(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, abyList, sizeof(abyList));
    FixFrameIntervals(abyList);
    VideoOutputFrameIntervals list;
    list.Decode(abyList, sizeof(abyList));
    QStringList entries;
    for (size_t i = 0; i < list.u8Count; ++i)
        entries << QFrameRateWidget::RateText(list.au32Intervals[i]) +
                       (i == list.u8DefaultIndex ? strDefault : QString());
    return entries.join(QStringLiteral(", ")).toHtmlEscaped();
}

// Returns markup, not plain text: each entry is escaped by itself, since escaping the joined
// string would turn the line breaks into visible text.
QString ImageSizeList(FramegateDevice& device, const QString& strDefault)
{
    VideoOutputFrameSizes list;
    device.ReadForDisplay(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE, list);
    QString strHtml;
    for (size_t i = 0; i < list.u8Count; ++i)
    {
        // The comma stays at the end of the old line and the break follows it. Seven sizes give a
        // line of five and a line of two, with the break before index 5.
        if (i > 0)
            strHtml += QStringLiteral(", ") + (i % kSizesPerLine == 0 ? QStringLiteral("<br>") : QString());
        const QString strEntry =
            QStringLiteral("%1 x %2").arg(list.arSizes[i].u16Width).arg(list.arSizes[i].u16Height) +
            (i == list.u8DefaultIndex ? strDefault : QString());
        strHtml += strEntry.toHtmlEscaped();
    }
    return strHtml;
}
} // namespace

// Builds one style sheet from a rule per state, so the border and background change with focus,
// hover and disabling without further code. A null widget is ignored.
void SetLineEditStyle(QWidget* pWidget)
{
    if (!pWidget)
        return;
    const QString strBorder = Hex6(FgPalette::kControlBorder);
    const QString strFocus = Hex6(FgPalette::kAccent);
    const QString strBack = Hex6(FgPalette::kControlBack);
    // The number fills %1 in a call of its own; the three strings then fill %2 to %4 together, as
    // the form of arg with several arguments takes only strings.
    pWidget->setStyleSheet(
        QStringLiteral("QLineEdit{height: %1px; padding-left: 0px; color: %2; border-radius: 4px; "
                       "border: 1px solid %3; background-color: %4;}")
            .arg(kRowHeight)
            .arg(Hex6(FgPalette::kTextCool), strBorder, strBack) +
        QStringLiteral("QLineEdit::focus{border: 1px solid %1; border-radius: 4px;}").arg(strFocus) +
        QStringLiteral("QLineEdit:hover{border: 1px solid %1; background: %2; border-radius: 4px;}")
            .arg(strFocus, Hex6(FgPalette::kControlHover)) +
        QStringLiteral("QLineEdit:on{border: 1px solid %1; background: %2; border-bottom-left-radius: 0px; "
                       "border-bottom-right-radius: 0px;}")
            .arg(strFocus, strBack) +
        QStringLiteral("QLineEdit:off{border-radius: 4px; border: 1px solid %1; background-color: %2;}")
            .arg(strBorder, strBack) +
        QStringLiteral(
            "QLineEdit::disabled{color: %1; border: 1px solid rgb(52,52,52); background-color: %2; "
            "border-radius: 4px;}")
            .arg(Hex6(FgPalette::kControlTextDisabled), Hex6(FgPalette::kControlDisabledBack)));
}

// The order matters. The lists are filled before ConnectControls, so filling them writes nothing
// to the device. The focus ring needs the tab buttons and lists to exist, and the reload comes
// last because it touches every control.
WTabPageAdvanced::WTabPageAdvanced(QWidget* pParent) : QWidget(pParent), m_writer(g_presenter)
{
    QHBoxLayout* pWarningRow = CreateWarningRow();
    CreateEditorTabs();
    QWidget* pGridWidget = CreateSettingsGrid();
    ConnectControls();

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(16, 16, 16, 16);
    pLayout->setSpacing(0);
    pLayout->addLayout(pWarningRow);
    pLayout->addSpacing(12);
    pLayout->addWidget(m_pTabStack);
    pLayout->addSpacing(20);
    pLayout->addWidget(pGridWidget);
    pLayout->addStretch(1);

    BuildFocusRing();
    ReloadPage(0, false);
}

QHBoxLayout* WTabPageAdvanced::CreateWarningRow()
{
    auto* pWarningRow = new QHBoxLayout;
    pWarningRow->setSpacing(0);
    pWarningRow->setContentsMargins(0, 0, 0, 0);
    auto* pWarningIcon = new QLabel(this);
    pWarningIcon->setFixedSize(16, 16);
    pWarningIcon->setPixmap(QPixmap(QStringLiteral(":/Widget/msg_warning")));
    pWarningIcon->setScaledContents(true);
    pWarningIcon->setStyleSheet(QStringLiteral("QLabel{\t\t\tbackground: transparent;\t\t}"));
    m_pWarningLabel = new QLabel(tr("For non-specialist users, please set these options carefully."), this);
    m_pWarningLabel->setStyleSheet(QStringLiteral("QLabel{\t\t\tcolor: ") + Hex6(FgPalette::kTextBright) +
                                   QStringLiteral(";\t\t\tpadding-left: 6px;\t\t\t\t\t}"));
    pWarningRow->addWidget(pWarningIcon);
    pWarningRow->addWidget(m_pWarningLabel);
    return pWarningRow;
}

// Starts with the three tabs that each product has; UpdateUI_Tabs adds the audio tab once the
// product is known to have one.
void WTabPageAdvanced::CreateEditorTabs()
{
    // Only the first inner tab's editor is made with the page; styling the tables of the
    // others is much of the cost of a first showing, so each is made when its tab is
    // first shown or something asks for it.
    m_pTabStack = new QWrapperStack(this);
    m_pTabStack->setFixedHeight(320);
    m_pColorSpaceWidget = new QColorSpaceWidget(m_pTabStack);
    AddTabs(false);
    m_pTabStack->BuildLayout();
}

// Null means that the editor is not made yet or that nTab is no tab number. It never makes one, so
// it can be used to ask.
QWidget* WTabPageAdvanced::FindEditor(int nTab) const
{
    switch (nTab)
    {
    case kColorTab:
        return m_pColorSpaceWidget;
    case kFrameRateTab:
        return m_pFrameRateWidget;
    case kImageSizeTab:
        return m_pImageSizeWidget;
    case kAudioTab:
        return m_pAudioWidget;
    default:
        return nullptr;
    }
}

QWidget* WTabPageAdvanced::TabContent(int nTab)
{
    if (QWidget* pEditor = FindEditor(nTab))
        return pEditor;
    if (!m_apStandIns[nTab])
    {
        m_apStandIns[nTab] = new QWidget(m_pTabStack);
        m_apStandIns[nTab]->hide();
    }
    return m_apStandIns[nTab];
}

QWidget* WTabPageAdvanced::MakeEditor(int nTab)
{
    // Made inside the tab container, which also frees the audio editor while it is
    // off the tabs; loaded as the last reload would have left it.
    switch (nTab)
    {
    case kFrameRateTab:
        m_pFrameRateWidget = new QFrameRateWidget(m_pTabStack);
        m_pFrameRateWidget->Reload(true, false);
        return m_pFrameRateWidget;
    case kImageSizeTab:
        m_pImageSizeWidget = new QImageSizeWidget(m_pTabStack);
        m_pImageSizeWidget->Reload(true, false);
        return m_pImageSizeWidget;
    case kAudioTab:
        m_pAudioWidget = new QAudioControlWidget(m_pTabStack);
        // UpdateUI_Tabs and ReloadPage could not reach an editor that did not exist, so they left
        // a flag and a mask behind. Both are applied here in the order they would have had: first
        // the rows, then their ticks.
        if (m_bAudioRows)
            m_pAudioWidget->InitTree();
        if (m_audioMask)
            m_pAudioWidget->ShowEnabledMask(*m_audioMask);
        return m_pAudioWidget;
    default:
        return nullptr;
    }
}

QWidget* WTabPageAdvanced::EnsureEditor(int nTab)
{
    if (QWidget* pEditor = FindEditor(nTab))
        return pEditor;
    QWidget* pEditor = nullptr;
    {
        // The lock and the snapshot cover only the making and loading of the editor. The snapshot
        // is declared second, so it is gone before the lock is released.
        CKTAutoLock lock(g_presenter.GetLock());
        const DisplaySnapshot snapshot(g_presenter.GetCurrentDevice());
        pEditor = MakeEditor(nTab);
    }
    if (!pEditor)
        return nullptr;
    QWidget* pStandIn = m_apStandIns[nTab];
    m_apStandIns[nTab] = nullptr;
    if (!pStandIn || !m_pTabStack->ReplacePage(pStandIn, pEditor))
        pEditor->hide(); // not on the tabs of this product
    // Deleted from the event loop rather than at once, because this call can run inside an event
    // of the tabs.
    if (pStandIn)
        pStandIn->deleteLater();
    // The ring gains the editor's entries after its tab button; its other nodes stay, as
    // a tab button's arrow key may be what made the editor.
    if (nTab != kAudioTab)
        for (FocusItem* p = GetFirstFocusItem(); p; p = p->next)
        {
            if (p->widget == m_pTabStack->GetTabButton(nTab))
            {
                AddEditorFocus(nTab, p);
                break;
            }
            // The items form a ring, so next alone would not end the search; it stops after the
            // last item when the tab button is not found.
            if (p == GetLastFocusItem())
                break;
        }
    return pEditor;
}

// Asking for an editor makes it. Code that should act only on an existing editor, such as
// ReloadPage, tests the member pointer instead.
QAudioControlWidget* WTabPageAdvanced::GetAudioWidget()
{
    EnsureEditor(kAudioTab);
    return m_pAudioWidget;
}

QFrameRateWidget* WTabPageAdvanced::GetFrameRateWidget()
{
    EnsureEditor(kFrameRateTab);
    return m_pFrameRateWidget;
}

QImageSizeWidget* WTabPageAdvanced::GetImageSizeWidget()
{
    EnsureEditor(kImageSizeTab);
    return m_pImageSizeWidget;
}

// Makes the rows below the tabs. The custom name, its hint and the picture hint have grid rows of
// their own, and stay hidden or empty until the chosen mode needs them. No signal is connected
// yet.
QWidget* WTabPageAdvanced::CreateSettingsGrid()
{
    auto* pDeviceNameLabel = CreateRowLabel(tr("Device name : "), Qt::AlignRight, this);
    auto* pStatusImageLabel = CreateRowLabel(tr("Status image : "), Qt::AlignRight, this);
    m_pUsbSpeedLabel = CreateRowLabel(tr("USB Speed : "), Qt::AlignRight, this);
    m_pCustomNameHint = CreateRowLabel(QString(), Qt::AlignLeft, this);
    m_pPictureHint = CreateRowLabel(QString(), Qt::AlignLeft, this);

    m_pDeviceNameCombo = CreateList(this);
    // The position in this list is the mode sent to the device, so new entries must keep the order
    // of the mode codes.
    m_pDeviceNameCombo->addItems({tr("Model name"), tr("Serial number")});
    m_pStatusImageCombo = CreateList(this);
    // Here too the position is the mode that OnStatusImageIndexChanged sends.
    m_pStatusImageCombo->addItems({tr("Default"), tr("Blue"), tr("Black")});
    m_pUsbSpeedCombo = CreateList(this);
    // Same order as kUsbSpeedModes, which translates the position into the device's mode
    // character.
    m_pUsbSpeedCombo->addItems({tr("USB3.2 20G"), tr("USB3.1 10G"), tr("USB3.0 5G")});

    m_pCustomNameEdit = new QLineEdit(this);
    // The validator refuses other characters and a 17th one, but has to let a single letter
    // through as the start of a name. That is why OnDeviceNameChanged and eventFilter check the
    // length again.
    m_pCustomNameEdit->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9a-zA-Z_\\-]{2,16}")), m_pCustomNameEdit));
    m_pCustomNameEdit->setFixedSize(kListWidth, kRowHeight);
    m_pCustomNameEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pCustomNameEdit->hide();
    SetLineEditStyle(m_pCustomNameEdit);

    m_pBrowseButton = new WPushButton(tr("Browse"), this);
    m_pBrowseButton->setObjectName(QStringLiteral("btn_pane"));
    m_pBrowseButton->setFixedSize(76, kRowHeight);
    m_pBrowseButton->setEnabled(false);

    auto* pGridWidget = new QWidget(this);
    auto* pGrid = new QGridLayout(pGridWidget);
    pGrid->setSpacing(12);
    pGrid->setContentsMargins(12, 0, 10, 0);
    pGrid->addWidget(pDeviceNameLabel, 0, 0);
    pGrid->addWidget(m_pDeviceNameCombo, 0, 1, 1, 2);
    pGrid->addWidget(m_pCustomNameEdit, 1, 1, 1, 2);
    pGrid->addWidget(m_pCustomNameHint, 2, 1, 1, 2);
    pGrid->addWidget(pStatusImageLabel, 3, 0);
    pGrid->addWidget(m_pStatusImageCombo, 3, 1);
    pGrid->addWidget(m_pBrowseButton, 3, 2);
    pGrid->addWidget(m_pPictureHint, 4, 1, 1, 2);
    pGrid->addWidget(m_pUsbSpeedLabel, 5, 0);
    pGrid->addWidget(m_pUsbSpeedCombo, 5, 1, 1, 2);
    return pGridWidget;
}

// From here on a changed list or name starts a write to the device. currentIndexChanged and
// textChanged also fire for changes made by code, so values that come from the device must go
// through SelectQuietly or SetCustomNameText.
void WTabPageAdvanced::ConnectControls()
{
    connect(m_pTabStack, &QWrapperStack::sigIndexChanged, this, &WTabPageAdvanced::OnTabPageChanged);
    connect(m_pDeviceNameCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WTabPageAdvanced::OnDeviceNameComboBoxIndexChanged);
    connect(m_pStatusImageCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WTabPageAdvanced::OnStatusImageIndexChanged);
    connect(m_pUsbSpeedCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WTabPageAdvanced::OnUsbSpeedIndexChanged);
    connect(m_pCustomNameEdit, &QLineEdit::textChanged, this, &WTabPageAdvanced::OnDeviceNameChanged);
    // Lets eventFilter see when the edit loses the focus.
    m_pCustomNameEdit->installEventFilter(this);
    connect(m_pBrowseButton, &QPushButton::clicked, this, &WTabPageAdvanced::OnChangeImageButton);
    m_pPictureLoader = new CStatusPictureLoader(this);
    connect(m_pPictureLoader, &CStatusPictureLoader::finished, this, &WTabPageAdvanced::OnPictureReady);
}

WTabPageAdvanced::~WTabPageAdvanced()
{
    // A picture still being prepared is dropped with the page; so is its busy cursor.
    if (m_bBusyCursor)
        QApplication::restoreOverrideCursor();
    // The ring refers to this page's widgets, which QWidget's destructor deletes after this body,
    // so its items go first.
    ClearFocusItems();
}

// Adds the tabs in the order of their numbers, which GetTabButton and the focus ring rely on. The
// last two flags mark the first and the last tab: resolution is last only when no audio tab
// follows.
void WTabPageAdvanced::AddTabs(bool bWithAudio)
{
    const int nWidth = bWithAudio ? kTabWidthFour : kTabWidthThree;
    m_pTabStack->AddTab(TabContent(kColorTab), g_strColorFormat, nWidth, true, false);
    m_pTabStack->AddTab(TabContent(kFrameRateTab), g_strFrameRate, nWidth, false, false);
    m_pTabStack->AddTab(TabContent(kImageSizeTab), g_strResolution, nWidth, false, !bWithAudio);
    if (bWithAudio)
        m_pTabStack->AddTab(TabContent(kAudioTab), g_strAudioControl, nWidth, false, true);
}

// Loads the editors and the settings while holding the presenter's lock, then returns to the first
// tab. nMask has no effect. bDefault is passed to the editors that exist; one made later is loaded
// by MakeEditor without it.
void WTabPageAdvanced::ReloadPage(int nMask, bool bDefault)
{
    (void)nMask;
    CKTAutoLock lock(g_presenter.GetLock());
    // An editor not made yet is loaded when it is made. The audio editor shows only the
    // mask read here, so its tab shows it without asking the device again.
    uint8_t u8AudioMask = 0;
    if (IsNewProduct() && m_pAudioWidget)
        m_pAudioWidget->Reload(true, bDefault);
    else if (IsNewProduct() && QAudioControlWidget::ReadEnabledMask(u8AudioMask))
        m_audioMask = u8AudioMask;
    m_pColorSpaceWidget->Reload(true, bDefault);
    if (m_pFrameRateWidget)
        m_pFrameRateWidget->Reload(true, bDefault);
    if (m_pImageSizeWidget)
        m_pImageSizeWidget->Reload(true, bDefault);
    m_pTabStack->SetCurrentIndex(0);
    UpdateUI_FromDevice();
}

// Fits the page to the connected product: which tabs there are, which entries the lists offer and
// whether the USB speed row shows. The two list functions also select the device's current mode
// again, since refilling a list loses its selection.
void WTabPageAdvanced::UpdateUI_ByProduct()
{
    UpdateUI_Tabs();
    UpdateUI_DeviceNameItems();
    UpdateUI_StatusImageItems();
    const bool bRev3 = IsRev3Product();
    m_pUsbSpeedLabel->setVisible(bRev3);
    m_pUsbSpeedCombo->setVisible(bRev3);
}

void WTabPageAdvanced::UpdateUI_Tabs()
{
    m_pTabStack->ClearTabs();
    const bool bNew = IsNewProduct();
    AddTabs(bNew);
    if (bNew)
    {
        // New rows start unticked until the next reload ticks them.
        m_bAudioRows = true;
        m_audioMask.reset();
        if (m_pAudioWidget)
            m_pAudioWidget->InitTree();
    }
    m_pTabStack->BuildLayout();
    // The ring holds the tab buttons, so it is dropped and built again once the new tabs are laid
    // out.
    ClearFocusItems();
    BuildFocusRing();
}

void WTabPageAdvanced::UpdateUI_DeviceNameItems()
{
    {
        // Clearing moves the selection to -1 and adding the first item moves it to 0. Unblocked,
        // the second step would write the default name mode to the device.
        const QSignalBlocker block(m_pDeviceNameCombo);
        m_pDeviceNameCombo->clear();
        m_pDeviceNameCombo->addItems({tr("Model name"), tr("Serial number")});
        if (IsNewProduct())
            m_pDeviceNameCombo->addItem(tr("Custom"));
    }
    // Runs after the block has ended, as the selection it makes is blocked on its own.
    UpdateUI_DeviceName();
}

// Refills the picture list as above. "Custom" is added fourth, at position 3, which is
// kStatusImageCustom, and only for Rev3 products.
void WTabPageAdvanced::UpdateUI_StatusImageItems()
{
    {
        const QSignalBlocker block(m_pStatusImageCombo);
        m_pStatusImageCombo->clear();
        m_pStatusImageCombo->addItems({tr("Default"), tr("Blue"), tr("Black")});
        if (IsRev3Product())
            m_pStatusImageCombo->addItem(tr("Custom"));
    }
    UpdateUI_StatusImage();
}

// Reads mode and name together. Without a device, or when the read fails, the result is a default
// DeviceNameMode, so callers need no error path of their own.
DeviceNameMode WTabPageAdvanced::GetDeviceNameMode()
{
    DeviceNameMode name;
    CCurrentDevice pDevice;
    if (!pDevice || !pDevice->GetDeviceNameMode(&name.mode, &name.name))
    {
        APP_LOG(LogLevel_Error, "WTabPageAdvanced::GetDeviceNameMode", "GetDeviceNameMode return false.");
        // Drops whatever a failed read may have put into one of the two fields.
        name = DeviceNameMode();
    }
    APP_LOG(LogLevel_Info, "WTabPageAdvanced::GetDeviceNameMode",
            "device name mode=" << name.mode << ", name=" << LogText(QString::fromStdString(name.name)));
    return name;
}

// Shows the name mode the device holds. The edit and its hint are hidden first and come back only
// for the custom mode on a new product. It also serves to undo an unfinished name (eventFilter)
// and to show the real state after a write (ReadDeviceNameAgain).
void WTabPageAdvanced::UpdateUI_DeviceName()
{
    ShowCustomNameEdit(false);
    m_pCustomNameHint->clear();
    const DeviceNameMode name = GetDeviceNameMode();
    // A mode the list has no entry for shows as no selection: custom on a list of two gives -1.
    // UpdateUI_FromDevice picks the first entry in that case.
    SelectQuietly(m_pDeviceNameCombo, name.mode < m_pDeviceNameCombo->count() ? name.mode : -1);
    if (!IsNewProduct())
        return;
    m_pCustomNameEdit->setFixedWidth(m_pDeviceNameCombo->width());
    if (name.mode == KTCAP_DEVICE_NAME_CUSTOM)
    {
        ShowCustomNameEdit(true);
        SetCustomNameText(name.name);
        APP_LOG(LogLevel_Info, "WTabPageAdvanced::UpdateUI_DeviceName",
                "be show device name text ? yes."
                    << " device name " << LogText(QString::fromStdString(name.name)));
    }
}

// The mode starts at 0, so without a device the list shows "Default". The device handle is
// released before the controls are changed.
void WTabPageAdvanced::UpdateUI_StatusImage()
{
    uint32_t u32Mode = 0;
    {
        CCurrentDevice pDevice;
        if (pDevice)
            DisplayOnly(pDevice->GetStatusImageMode(&u32Mode));
    }
    ShowStatusImageMode(u32Mode);
}

// Shared by the reads and by the end of a mode write. Browse is hidden first and shown again only
// for the custom picture on a Rev3 product.
void WTabPageAdvanced::ShowStatusImageMode(uint32_t u32Mode)
{
    ShowImageBrowse(false);
    // With three entries, modes 0 to 2 select their entry and mode 3 clears the selection.
    SelectQuietly(m_pStatusImageCombo,
                  static_cast<int>(u32Mode) < m_pStatusImageCombo->count() ? static_cast<int>(u32Mode) : -1);
    if (IsRev3Product() && u32Mode == kStatusImageCustom)
        ShowImageBrowse(true);
}

// The last step of a reload. It shows the name mode, the picture mode and, on Rev3 products, the
// USB speed; without a device the controls stay as they are.
void WTabPageAdvanced::UpdateUI_FromDevice()
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    // Loading only reads: the name list is set quietly and the edit follows the device's
    // mode here, so no name is written back.
    int nMode = 0;
    std::string strName;
    if (!pDevice->GetDeviceNameMode(&nMode, &strName))
        nMode = KTCAP_DEVICE_NAME_DEFAULT;
    // Custom counts only if the list has that entry. A custom mode on a list of two, or an unknown
    // mode, selects entry 0 and leaves the edit hidden.
    const int nEntry =
        nMode == KTCAP_DEVICE_NAME_SERIAL_NUMBER ||
                (nMode == KTCAP_DEVICE_NAME_CUSTOM && m_pDeviceNameCombo->count() > KTCAP_DEVICE_NAME_CUSTOM)
            ? nMode
            : 0;
    SelectQuietly(m_pDeviceNameCombo, nEntry);
    const bool bCustom = nEntry == KTCAP_DEVICE_NAME_CUSTOM;
    ShowCustomNameEdit(bCustom);
    if (bCustom)
        SetCustomNameText(strName);

    uint32_t u32Mode = 0;
    // A failed read ends the load here, with the picture and speed lists left as they were.
    if (!pDevice->GetStatusImageMode(&u32Mode))
        return;
    const int nImage = u32Mode >= 1 && static_cast<int>(u32Mode) < m_pStatusImageCombo->count()
                           ? static_cast<int>(u32Mode)
                           : 0;
    SelectQuietly(m_pStatusImageCombo, nImage);
    if (IsRev3Product())
        SelectUsbSpeedFromDevice();
}

// Looks up the device's current mode character in kUsbSpeedModes and selects the entry at that
// position. A failed read or a character outside the table leaves the selection alone.
void WTabPageAdvanced::SelectUsbSpeedFromDevice()
{
    std::shared_ptr<FramegateDevice> pDevice = g_presenter.GetCurrentDevice();
    char cCurrent = 0;
    uint8_t abyModes[kUsbSpeedMenuRoom] = {};
    // Starts as the room in abyModes, so the call knows how much the array can hold.
    int nCount = kUsbSpeedMenuRoom;
    if (!pDevice || !pDevice->GetUSBMaxSpeedMenu(&cCurrent, abyModes, &nCount))
        return;
    for (int i = 0; i < kUsbSpeedEntries; ++i)
        if (static_cast<uint8_t>(cCurrent) == kUsbSpeedModes[i])
            SelectQuietly(m_pUsbSpeedCombo, i);
}

// Selects an entry without emitting currentIndexChanged, which would send the value just read back
// to the device as a write. An index of -1 clears the selection.
void WTabPageAdvanced::SelectQuietly(WComboBox* pCombo, int nIndex)
{
    const QSignalBlocker block(pCombo);
    pCombo->setCurrentIndex(nIndex);
}

void WTabPageAdvanced::ShowCustomNameEdit(bool bShow)
{
    m_pCustomNameEdit->setVisible(bShow);
    m_pCustomNameHint->setText(bShow ? tr("2 to 16 digits, letters, underlined, connecting lines.")
                                     : QString());
}

// Sets the text without textChanged, since OnDeviceNameChanged would write the name straight back.
void WTabPageAdvanced::SetCustomNameText(const std::string& strName)
{
    const QSignalBlocker block(m_pCustomNameEdit);
    m_pCustomNameEdit->setText(QString::fromStdString(strName));
}

void WTabPageAdvanced::ShowImageBrowse(bool bShow)
{
    // Kept apart from the button's state, so that EndPictureBusy knows whether to enable Browse
    // again if the mode changed while a picture was being prepared or sent.
    m_bBrowseShown = bShow;
    m_pBrowseButton->setEnabled(bShow && !IsPictureBusy());
    m_pBrowseButton->setVisible(bShow);
    m_pPictureHint->setText(bShow ? tr("No signal image up to %1x%2 (png/bmp).")
                                        .arg(KTCAP_STATUS_IMAGE_WIDTH)
                                        .arg(KTCAP_STATUS_IMAGE_HEIGHT)
                                  : QString());
}

// Loads the editor of the tab just shown. For the rate and resolution tabs the getter may first
// make the editor; its load and the Reload after it then share this snapshot.
void WTabPageAdvanced::OnTabPageChanged(int nIndex)
{
    // A tab shown for the first time makes its editor, which reads what it shows once.
    const DisplaySnapshot snapshot(g_presenter.GetCurrentDevice());
    switch (nIndex)
    {
    case kColorTab:
        m_pColorSpaceWidget->Reload(false, false);
        break;
    case kFrameRateTab:
        GetFrameRateWidget()->Reload(false, false);
        break;
    case kImageSizeTab:
        GetImageSizeWidget()->Reload(false, false);
        break;
    case kAudioTab:
        // Only made, not reloaded: the audio tab shows the mask that the last page reload read.
        EnsureEditor(kAudioTab);
        break;
    default:
        break;
    }
}

// Changes the name mode and keeps the stored name. The first callback runs with the device and
// touches no widget; it passes the stored name to the second one through pStored, and the second
// one updates the page.
void WTabPageAdvanced::OnDeviceNameComboBoxIndexChanged(int nIndex)
{
    static const char* const kEndings[] = {", it means change mode to KTCAP_DEVICE_NAME_DEFAULT",
                                           ", it means change mode to KTCAP_DEVICE_NAME_SERIAL_NUMBER",
                                           ", it means change mode to KTCAP_DEVICE_NAME_CUSTOM"};
    // Keeps out -1, the index of a cleared selection, and anything else that would read past
    // kEndings.
    if (nIndex < KTCAP_DEVICE_NAME_DEFAULT || nIndex > KTCAP_DEVICE_NAME_CUSTOM)
        return;
    APP_LOG(LogLevel_Info, "WTabPageAdvanced::OnDeviceNameComboBoxIndexChanged",
            "user want change device name combobox index to " << nIndex << kEndings[nIndex]);
    const bool bCustom = nIndex == KTCAP_DEVICE_NAME_CUSTOM;
    ShowCustomNameEdit(bCustom);
    // Noted before the write, so that the second callback can tell whether the user has typed
    // since.
    const QString strShown = m_pCustomNameEdit->text();
    auto pStored = std::make_shared<std::string>();
    m_writer.Write(
        "advanced.devicename",
        [nIndex, pStored](FramegateDevice& device)
        {
            int nOldMode = 0;
            // The name goes back with the new mode as the device holds it: without it,
            // no write.
            if (!device.GetDeviceNameMode(&nOldMode, pStored.get()))
            {
                // Tells the device object that this write was left out on purpose, before the
                // failure is returned.
                device.NoteWriteSkipped(KTCAP_HID_DEVICE_NAME);
                return false;
            }
            const QString strStored = LogText(QString::fromStdString(*pStored));
            APP_LOG(LogLevel_Info, "WTabPageAdvanced::OnDeviceNameComboBoxIndexChanged",
                    "modify device name mode now."
                        << " old mode is " << nOldMode << ", new mode is " << nIndex << ", old name is "
                        << strStored << ", new name is " << strStored);
            if (device.SetDeviceNameMode(nIndex, *pStored))
                return true;
            APP_LOG(LogLevel_Error, "WTabPageAdvanced::OnDeviceNameComboBoxIndexChanged",
                    "SetDeviceNameMode failed.");
            return false;
        },
        [this, bCustom, strShown, pStored](CDeviceWriter::Outcome outcome)
        {
            // When this returns true, the page cannot rely on what it shows and reads the name
            // again. Otherwise the stored name goes into the edit after a successful change to
            // custom.
            if (TakeWriteOutcome(this, outcome, ChangeLevel::Reinstall, "the device name mode"))
            {
                ReadDeviceNameAgain();
                return;
            }
            // The edit shows the name the device keeps, unless the user typed meanwhile.
            if (outcome == CDeviceWriter::Outcome::Done && bCustom && m_pCustomNameEdit->text() == strShown)
                SetCustomNameText(*pStored);
        });
}

// Acts when the custom name loses the focus. A single letter left in the edit is replaced by the
// device's name; 2 to 16 characters stay, as OnDeviceNameChanged has already asked to write them.
// The event is passed on in either case, so the edit handles its focus loss normally.
bool WTabPageAdvanced::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pCustomNameEdit && pEvent->type() == QEvent::FocusOut)
    {
        const int nLength = m_pCustomNameEdit->text().size();
        // A name typed only part of the way was never written: the edit shows the
        // name the device holds, not one it does not have.
        if (nLength < kCustomNameMin || nLength > kCustomNameMax)
            UpdateUI_DeviceName();
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

// Runs at each change of the text and asks for a write whenever the length fits. Typing "cam1"
// asks for nothing at "c", then for "ca", "cam" and "cam1".
void WTabPageAdvanced::OnDeviceNameChanged()
{
    const QString strText = m_pCustomNameEdit->text();
    // The device takes only a whole name; the texts typed on the way to one stay here.
    if (strText.size() < kCustomNameMin || strText.size() > kCustomNameMax)
    {
        qDebug() << "invalid custom name : " << strText;
        return;
    }
    // What the device answers after the write, for the debug output.
    struct ReadBack
    {
        bool bRead = false;
        DeviceNameMode name;
    };
    // Shared by both callbacks: the first fills it after the write, the second logs it.
    auto pBack = std::make_shared<ReadBack>();
    m_writer.Write(
        "advanced.customname",
        [nMode = m_pDeviceNameCombo->currentIndex(), strName = strText.toStdString(),
         pBack](FramegateDevice& device)
        {
            if (!device.SetDeviceNameMode(nMode, strName))
                return false;
            // A failed read back does not turn the write into a failure; it only shows in the
            // debug output.
            pBack->bRead = device.GetDeviceNameMode(&pBack->name.mode, &pBack->name.name);
            return true;
        },
        [this, pBack](CDeviceWriter::Outcome outcome)
        {
            if (outcome == CDeviceWriter::Outcome::Done)
            {
                if (!pBack->bRead)
                    qDebug() << "ERROR GetDeviceNameMode return false";
                qDebug() << "GetDeviceNameMode mode=" << pBack->name.mode
                         << ", name=" << QString::fromStdString(pBack->name.name);
            }
            else if (outcome == CDeviceWriter::Outcome::Failed)
            {
                qDebug() << "ERROR SetDeviceNameMode return false";
            }
            // The edit goes back to the name the device kept.
            if (TakeWriteOutcome(this, outcome, ChangeLevel::Reinstall, "the custom device name"))
                ReadDeviceNameAgain();
        });
}

// Both lists log under the one name the program has always used for them.
void WTabPageAdvanced::OnStatusImageIndexChanged(int nIndex)
{
    // Carries the mode the device reports after the write to the second callback. The page shows
    // this mode and not the chosen index, so list and Browse button follow what the device took.
    auto pMode = std::make_shared<uint32_t>(0);
    m_writer.Write(
        "advanced.statusimage",
        [nIndex, pMode](FramegateDevice& device)
        {
            StatusImageMode mode;
            mode.u8Mode = static_cast<uint8_t>(nIndex);
            if (!device.WriteReport(KTCAP_HID_STATUS_IMAGE_MODE, mode))
            {
                APP_LOG(LogLevel_Error, "WTabPageAdvanced::OnComboBoxIndexChanged",
                        "SetData(KTCAP_HID_STATUS_IMAGE_MODE) failed.");
                return false;
            }
            // Browse shows once the device reports the custom picture.
            DisplayOnly(device.GetStatusImageMode(pMode.get()));
            return true;
        },
        [this, pMode](CDeviceWriter::Outcome outcome)
        {
            // Either the mode is read again from the device, or, after a successful write, the
            // mode already read back is shown without another exchange.
            if (TakeWriteOutcome(this, outcome, ChangeLevel::Reconnect, "the no-signal picture mode"))
                ReadStatusImageAgain();
            else if (outcome == CDeviceWriter::Outcome::Done)
                ShowStatusImageMode(*pMode);
        });
}

void WTabPageAdvanced::OnUsbSpeedIndexChanged(int nIndex)
{
    // Keeps a cleared selection (-1) and positions past the table away from the lookup.
    if (nIndex < 0 || nIndex >= kUsbSpeedEntries)
        return;
    const uint8_t u8Mode = kUsbSpeedModes[nIndex];
    m_writer.Write(
        "advanced.usbspeed",
        [u8Mode](FramegateDevice& device)
        {
            if (device.SetUSBMaxSpeed(u8Mode))
                return true;
            APP_LOG(LogLevel_Error, "WTabPageAdvanced::OnComboBoxIndexChanged", "SetUSBMaxSpeed failed.");
            return false;
        },
        [this](CDeviceWriter::Outcome outcome)
        {
            if (TakeWriteOutcome(this, outcome, ChangeLevel::Reconnect, "the USB speed"))
                ReadUsbSpeedAgain();
        });
}

// This and the two functions below show the device's values again after a write whose outcome asks
// for it. They go through ReadForPage and the functions used for loading, which set the controls
// quietly, so the repeated read does not lead to another write.
void WTabPageAdvanced::ReadDeviceNameAgain()
{
    ReadForPage(this, [this] { UpdateUI_DeviceName(); });
}

void WTabPageAdvanced::ReadStatusImageAgain()
{
    ReadForPage(this, [this] { UpdateUI_StatusImage(); });
}

void WTabPageAdvanced::ReadUsbSpeedAgain()
{
    ReadForPage(this, [this] { SelectUsbSpeedFromDevice(); });
}

// Asks for a picture, starting in the documents folder, and passes it to ChangeImageFile. A
// cancelled dialog gives an empty name and changes nothing.
void WTabPageAdvanced::OnChangeImageButton()
{
    ImageFormatPlugins::Allow(); // the dialog's themed icons
    const QString strFile = QFileDialog::getOpenFileName(
        this, QString(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("Image (*.png *.bmp)"));
    qDebug() << " WTabPageAdvanced::OnChangeImageButton(void) selected file : " << strFile;
    if (strFile.isEmpty())
        return;
    ChangeImageFile(strFile);
}

void WTabPageAdvanced::ShowNotice(const QString& strText)
{
    ShowEditorNotice(this, strText);
}

bool WTabPageAdvanced::IsPictureBusy() const
{
    return m_bPictureBusy;
}

// Starts preparing the picture and returns at once; OnPictureReady goes on when the loader has
// finished. A second picture is refused while one is under way, and nothing is marked busy unless
// the loader really started.
void WTabPageAdvanced::ChangeImageFile(const QString& strFile)
{
    if (m_bPictureBusy || !m_pPictureLoader->Start(strFile))
        return; // the Browse button is off while a picture is prepared
    m_bPictureBusy = true;
    m_pBrowseButton->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Separate from m_bPictureBusy because the two end at different times: the cursor when the
    // picture is prepared, the busy state only after it is sent or its message is closed.
    m_bBusyCursor = true;
}

// Each path out of OnPictureReady must reach this once, or no further picture could be chosen.
void WTabPageAdvanced::EndPictureBusy()
{
    m_bPictureBusy = false;
    m_pBrowseButton->setEnabled(m_bBrowseShown);
}

// Takes the loader's result and ends in one of three ways: a file that is no usable picture, a
// picture whose encoding is too large, or an upload through m_writer. The first two show a message
// and end the busy state here; the upload ends it in its second callback.
void WTabPageAdvanced::OnPictureReady()
{
    // Override cursors are stacked for the whole application, so each one set needs exactly one
    // restore. The flag keeps the destructor from restoring a second time.
    if (m_bBusyCursor)
        QApplication::restoreOverrideCursor();
    m_bBusyCursor = false;
    CStatusPictureLoader::Outcome outcome = m_pPictureLoader->GetOutcome();
    // Busy until the picture is sent or its message is closed; then Browse works again.
    const QString& strFile = outcome.strFile;
    if (outcome.load != CStatusPicture::Result::Ok)
    {
        ShowNotice(tr("Invalid file format."));
        APP_LOG(LogLevel_Error, "WTabPageAdvanced::OnChangeImageButton",
                "QImage load [" << strFile << "] failed! load_result=" << 0 << ", image is null ? " << 1);
        EndPictureBusy();
        return;
    }
    qDebug() << "QImage load [" + strFile + "] success.";
    const int nSize = outcome.nSize;
    const bool bEncoded = outcome.encode == CStatusPicture::Result::Ok;
    APP_LOG(LogLevel_Info, "WTabPageAdvanced::OnChangeImageButton",
            strFile << " convert success ? " << (bEncoded ? 1 : 0) << ", from rgb size="
                    << STATUS_IMAGE_RGB_SIZE << " = " << STATUS_IMAGE_RGB_SIZE / 1024 << "KB"
                    << ", rle size=" << nSize << " = " << nSize / 1024.0 << "KB"
                    << ", MAX_RLE_SIZE=" << MAX_RLE_SIZE);
    if (!bEncoded)
    {
        // The sizes are whole KB, rounded down: an encoding of 400000 bytes is shown as 390KB
        // against the limit of 368KB.
        ShowNotice(tr("The picture is too complex to compress. Current size %1KB, Max size %2KB.")
                       .arg(nSize / 1024)
                       .arg(MAX_RLE_SIZE / 1024));
        EndPictureBusy();
        return;
    }
    // Hundreds of pieces: they go from the device's request thread, and the page hears
    // how it ended.
    auto pEncoded = std::make_shared<const std::vector<uint8_t>>(std::move(outcome.encoded));
    m_writer.Write(
        std::string(),
        [pEncoded](FramegateDevice& device)
        { return UploadStatusImage(device, pEncoded->data(), pEncoded->size()); },
        [this](CDeviceWriter::Outcome sent)
        {
            // A failed upload gets its message here, while the other outcomes go through
            // TakeWriteOutcome.
            if (sent == CDeviceWriter::Outcome::Failed)
            {
                // The picture mode stays as the device has it.
                ShowNotice(tr("Set picture failed."));
                APP_LOG(LogLevel_Error, "WTabPageAdvanced::OnChangeImageButton", "SetStatusImage failed.");
            }
            else
            {
                // Nothing is read again: the page shows no part of the picture.
                (void)TakeWriteOutcome(this, sent, ChangeLevel::Reinstall, "the no-signal picture");
            }
            // Reached for each outcome, after any failure message has been shown.
            EndPictureBusy();
        });
}

// Builds this page's section of the HTML report; without a device it is empty. The three format
// lists and the picture mode are read from the device under the lock, while the device name mode
// and USB speed are the texts the page's lists show at that moment.
QString WTabPageAdvanced::GetReportHtml()
{
    CKTAutoLock lock(g_presenter.GetLock());
    FramegateDevice* pDevice = ReportDevice();
    if (!pDevice)
        return QString();
    const QString strDefault = tr(" (default)");
    QString strHtml = ReportSectionBegin(tr("Advanced"));
    strHtml += ReportRowHtml(tr("Color format:"), ColorFormatList(*pDevice));
    strHtml += ReportRowHtml(tr("Frame rate:"), FrameRateList(*pDevice, strDefault));
    strHtml += ReportRowHtml(tr("Resolution:"), ImageSizeList(*pDevice, strDefault));
    strHtml += ReportRow(tr("Device name:"), m_pDeviceNameCombo->currentText());
    uint32_t u32Mode = 0;
    DisplayOnly(pDevice->GetStatusImageMode(&u32Mode));
    const QString astrModes[] = {tr("Default"), tr("Blue"), tr("Black"), tr("Custom")};
    // Modes 0 to 3 have their names, and a mode above 3 is reported as "Default". This goes by the
    // mode itself, so "Custom" can appear even when the page's list has no such entry.
    strHtml +=
        ReportRow(tr("Status image:"), u32Mode <= kStatusImageCustom ? astrModes[u32Mode] : astrModes[0]);
    if (IsRev3Product())
        strHtml += ReportRow(tr("USB Speed:"), m_pUsbSpeedCombo->currentText());
    // Makes the audio editor if its tab was never shown, because the enabled devices are taken
    // from the editor.
    if (IsNewProduct())
        strHtml += ReportRow(g_strAudioControl + QStringLiteral(":"),
                             GetAudioWidget()->GetEnabledDevices().join(QStringLiteral(", ")));
    strHtml += ReportSectionEnd();
    return strHtml;
}

// Sets the keyboard order: each tab button, then the controls of its editor, and after the tabs
// the name and picture lists. An editor not made yet adds nothing here; EnsureEditor puts its
// controls in later.
void WTabPageAdvanced::BuildFocusRing()
{
    QWrapperStack* s = m_pTabStack;
    // The audio tab is not on the ring.
    const int anTabTypes[] = {FOCUS_TYPE_FIRST, FOCUS_TYPE_MIDDLE, FOCUS_TYPE_LAST};
    for (int nTab = kColorTab; nTab <= kImageSizeTab; ++nTab)
    {
        AddPageFocus(this, s->GetTabButton(nTab), anTabTypes[nTab], FOCUS_KIND_TAB, s, false);
        // The last item is the tab button just added, so the editor's controls come right after
        // it.
        AddEditorFocus(nTab, GetLastFocusItem());
    }
    AddPageFocus(this, m_pDeviceNameCombo);
    AddPageFocus(this, m_pStatusImageCombo);
}

// Inserts an editor's controls behind pAfter. It is used both while the ring is built, when pAfter
// is its last item, and later by EnsureEditor, when it is a tab button in the middle. A rate or
// resolution editor that does not exist adds nothing.
void WTabPageAdvanced::AddEditorFocus(int nTab, FocusItem* pAfter)
{
    // pAfter is captured by reference and moves on to the item just inserted. Without that step
    // each control would land directly behind the tab button, and the order would come out
    // reversed.
    auto add = [this, &pAfter](QWidget* pControl, int nType)
    { pAfter = InsertPageFocus(this, pAfter, pControl, nType, 0, m_pTabStack, true); };
    if (nTab == kColorTab)
    {
        // The move buttons form a group from FIRST to LAST, while the tables stand alone with
        // NONE. This editor has four buttons in its group; the other two have just left and right,
        // so their right button is the last.
        add(m_pColorSpaceWidget->GetLeftTable(), FOCUS_TYPE_NONE);
        add(m_pColorSpaceWidget->GetMoveLeftButton(), FOCUS_TYPE_FIRST);
        add(m_pColorSpaceWidget->GetMoveRightButton(), FOCUS_TYPE_MIDDLE);
        add(m_pColorSpaceWidget->GetMoveUpButton(), FOCUS_TYPE_MIDDLE);
        add(m_pColorSpaceWidget->GetMoveDownButton(), FOCUS_TYPE_LAST);
        add(m_pColorSpaceWidget->GetRightTable(), FOCUS_TYPE_NONE);
    }
    else if (nTab == kFrameRateTab && m_pFrameRateWidget)
    {
        add(m_pFrameRateWidget->GetLeftTable(), FOCUS_TYPE_NONE);
        add(m_pFrameRateWidget->GetMoveLeftButton(), FOCUS_TYPE_FIRST);
        add(m_pFrameRateWidget->GetMoveRightButton(), FOCUS_TYPE_LAST);
        add(m_pFrameRateWidget->GetRightTable(), FOCUS_TYPE_NONE);
        add(m_pFrameRateWidget->GetCustomButton(), FOCUS_TYPE_NONE);
    }
    else if (nTab == kImageSizeTab && m_pImageSizeWidget)
    {
        add(m_pImageSizeWidget->GetLeftTable(), FOCUS_TYPE_NONE);
        add(m_pImageSizeWidget->GetMoveLeftButton(), FOCUS_TYPE_FIRST);
        add(m_pImageSizeWidget->GetMoveRightButton(), FOCUS_TYPE_LAST);
        add(m_pImageSizeWidget->GetRightTable(), FOCUS_TYPE_NONE);
        add(m_pImageSizeWidget->GetCustomButton(), FOCUS_TYPE_NONE);
    }
}
