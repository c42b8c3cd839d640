/*
 * Fills a table and picks a picture for the current device, and writes the same facts as an HTML
 * report section. InitPage_Base is the central fill: it looks the device up, reads it, sets the
 * layout for a product with or without sensors and decides whether the sensor timer runs. Input
 * status notices lead back to that fill, while timer ticks rewrite the two sensor rows through
 * ShowSensors. The report reads the device itself under the presenter's lock and takes nothing
 * from the table. Values meet rows by position, so RowNames, Row and the value list must share one
 * order.
 */
#include "pages/wtabpageinfo.h"

#include "core/ccurrentdevice.h"
#include "core/log/applogger.h"
#include "core/cktautolock.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "core/productfirmware.h"
#include "core/productmodel.h"
#include "pages/pagefocus.h"
#include "widgets/fgpalette.h"
#include "widgets/wpushbutton.h"
#include "pages/guithreadhop.h"
#include "pages/reporthtml.h"
#include "pages/signalstatusnames.h"
#include "protocol/kt_report_identity.h"
#include "protocol/kt_report_input.h"
#include "update/cfirmwareupdaterow.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/qwrappertablewidgetforpageinfo.h"
#include "widgets/picturelabel.h"

#include <QDateTime>
#include <QLabel>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// What the page reads for the table and the report, each from a zeroed buffer: a failed
// read shows as the zeroed report.
struct InfoReadings
{
    UsbInfo usb;
    VideoCaps caps;
    VideoSignalStatus video;
    AudioSignalStatus audio;
};

// The results of the four reads are not checked, as the reports are independent: one that fails
// leaves its own part zeroed and the others still show.
InfoReadings ReadInfo(FramegateDevice& device)
{
    InfoReadings r;
    device.ReadForDisplay(KTCAP_HID_USB_INFO, r.usb);
    device.ReadForDisplay(KTCAP_HID_VIDEO_CAPS, r.caps);
    device.ReadForDisplay(KTCAP_HID_VIDEO_SIGNAL_STATUS, r.video);
    device.ReadForDisplay(KTCAP_HID_AUDIO_SIGNAL_STATUS, r.audio);
    return r;
}

// An empty string means that there is no picture for the product, and SetDeviceImage then keeps
// the one on show. A new product id therefore needs its own case.
QString PictureOf(uint16_t u16ProductId)
{
    switch (u16ProductId)
    {
    case KTCAP_PRODUCT_ID_FRAMEGATE_H0:
        return QStringLiteral(":/Widget/framegate_h0");
    case KTCAP_PRODUCT_ID_FRAMEGATE_H2:
        return QStringLiteral(":/Widget/framegate_h2");
    case KTCAP_PRODUCT_ID_FRAMEGATE_S2:
        return QStringLiteral(":/Widget/framegate_s2");
    case KTCAP_PRODUCT_ID_FRAMEGATE_H1:
        return QStringLiteral(":/Widget/framegate_h1");
    case KTCAP_PRODUCT_ID_FRAMEGATE_S1:
        return QStringLiteral(":/Widget/framegate_s1");
    case KTCAP_PRODUCT_ID_FRAMEGATE_D2:
        return QStringLiteral(":/Widget/framegate_d2");
    case KTCAP_PRODUCT_ID_FRAMEGATE_H3:
        return QStringLiteral(":/Widget/framegate_h3");
    case KTCAP_PRODUCT_ID_FRAMEGATE_S3:
        return QStringLiteral(":/Widget/framegate_s3");
    case KTCAP_PRODUCT_ID_FRAMEGATE_M1:
        return QStringLiteral(":/Widget/framegate_m1");
    // The M3 has a picture of its own: the M1's would show it the other model's name.
    case KTCAP_PRODUCT_ID_FRAMEGATE_M3:
        return QStringLiteral(":/Widget/framegate_m3");
    case KTCAP_PRODUCT_ID_FRAMEGATE_H4:
        return QStringLiteral(":/Widget/framegate_h4");
    case KTCAP_PRODUCT_ID_FRAMEGATE_S4:
        return QStringLiteral(":/Widget/framegate_s4");
    default:
        return QString();
    }
}

// The answer depends on the firmware version as well as the product, so it is worked out from the
// current entry at each use instead of being remembered.
bool HasSensors(const DeviceEntry& entry)
{
    return ProductModel(entry.channelInfo.u16ProductId, entry.channelInfo.u32FirmwareVersion)
        .IsRev3OrProductH3New();
}
} // namespace

// The order matters: the update row is connected to the table before the first fill, because that
// fill resets the row and its state reaches the table through those connections.
WTabPageInfo::WTabPageInfo(QWidget* pParent) : QWidget(pParent), m_notify(g_presenter, this)
{
    m_pRefreshTimer = new QTimer(this);
    m_pFpsTimer = new QTimer(this);

    m_pImage = new PictureLabel(this);
    m_pImage->setFocusPolicy(Qt::NoFocus);
    m_pImage->setFixedSize(536, 180);
    m_pImage->setAlignment(Qt::AlignCenter);
    m_pImage->setStyleSheet(QStringLiteral("QLabel{\t\t\tbackground: ") + FgPalette::kPanel.name() +
                            QStringLiteral(";\t\t\tborder: 1px solid ") + FgPalette::kPictureFrame.name() +
                            QStringLiteral(";\t\t\tborder-radius: 4px;\t\t}"));

    // These sizes are only a start: a fill that finds a device sets the table height and the row
    // heights again to suit the product.
    m_pTable = new QWrapperTableWidgetForPageInfo(false, 30, m_nTableHeightPlain, m_nRowHeightSensors,
                                                  RowNames(), 0, this);
    // The firmware update row: the table shows its states and hands its presses on. Its
    // first state comes with the page's first fill below (none without a device).
    m_pUpdateRow = new CFirmwareUpdateRow(this);
    connect(m_pTable, &QWrapperTableWidget::sigUpgradeOpt, m_pUpdateRow,
            &CFirmwareUpdateRow::onClickFirmwareOption);
    connect(m_pTable, &QWrapperTableWidget::sigUpgradeInfo, m_pUpdateRow,
            &CFirmwareUpdateRow::onClickFirmwareInfo);
    connect(m_pUpdateRow, &CFirmwareUpdateRow::stateChanged, m_pTable,
            [this](int nState, const QString& strVersion)
            { m_pTable->SetOptState(nState, strVersion, QString(), false); });
    connect(m_pUpdateRow, &CFirmwareUpdateRow::downloadProgress, m_pTable,
            &QWrapperTableWidget::SetDownloadProgress);
    connect(m_pUpdateRow, &CFirmwareUpdateRow::sigUpgradeStatus, this, &WTabPageInfo::sigUpgradeStatus);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pImage);
    pLayout->addWidget(m_pTable);
    pLayout->addStretch(1);
    pLayout->setSpacing(11);
    pLayout->setContentsMargins(16, 16, 16, 16);

    AddPageFocus(this, m_pTable->GetTable());
    AddPageFocus(this, m_pTable->GetInfoButton());
    AddPageFocus(this, m_pTable->GetOptButton());

    m_notify.Attach();

    InitPage_Base(true, true);

    // The first fill may have started this timer already. Setting the interval of a running QTimer
    // starts it afresh with the new period, so the 5000 ms hold in both cases.
    m_pRefreshTimer->setInterval(5000);
    connect(this, &WTabPageInfo::inputStatusChanged, this, &WTabPageInfo::OnInputStatusChanged2);
    connect(m_pRefreshTimer, &QTimer::timeout, this, &WTabPageInfo::OnTimeoutUpdate);
    m_pFpsTimer->setInterval(30000);
    connect(m_pFpsTimer, &QTimer::timeout, this, &WTabPageInfo::OnTimeoutFps);
    m_pFpsTimer->start();
}

WTabPageInfo::~WTabPageInfo()
{
    m_notify.Detach();
    m_pRefreshTimer->stop();
    ClearFocusItems();
}

// One name per Row value, in the same order. The last two belong to the sensors, which lets
// InitPage_Base leave out their values and hide their rows without moving the others.
QStringList WTabPageInfo::RowNames() const
{
    return {tr("Family name"),           tr("Product name"),     tr("Serial number"),
            tr("Firmware version"),      tr("Hardware version"), tr("Video signal format"),
            tr("Audio signal format"),   tr("USB speed"),        tr("Max input dimension"),
            tr("Max capture dimension"), tr("Core temperature"), tr("Fan speed")};
}

void WTabPageInfo::InitPage(bool bResetUpdateRow)
{
    InitPage_Base(bResetUpdateRow, true);
}

// The format fields are used in the locked state alone; in the other three known states a fixed
// text stands in for them. Any further state gives an empty cell.
QString WTabPageInfo::VideoText(const VideoSignalStatus& status)
{
    switch (status.nState)
    {
    case KTCAP_SIGNAL_STATE_NONE:
        return tr("Not present");
    case KTCAP_SIGNAL_STATE_UNSUPPORTED:
        return tr("Unsupported Signal");
    case KTCAP_SIGNAL_STATE_LOCKING:
        return tr("Locking Signal");
    case KTCAP_SIGNAL_STATE_LOCKED:
        return SignalStatusNames::Resolution(status, false);
    default:
        return QString();
    }
}

QString WTabPageInfo::AudioText(const AudioSignalStatus& status)
{
    if (!status.IsPresent())
        return tr("Not present");
    return SignalStatusNames::AudioFormat(status);
}

// Takes tenths of a degree: 453 splits into 45 and 3. The sign is written on its own because -5 /
// 10 is 0 in integer division, which would lose the minus.
QString WTabPageInfo::TemperatureText(int16_t s16Tenths)
{
    // Whole degrees and tenths from the magnitude, so -0.5 reads "-0.5" and -45.3 "-45.3".
    const int nTenths = s16Tenths;
    const int nMagnitude = nTenths < 0 ? -nTenths : nTenths;
    return QStringLiteral("%1%2.%3 %4")
        .arg(nTenths < 0 ? QStringLiteral("-") : QString())
        .arg(nMagnitude / 10)
        .arg(nMagnitude % 10)
        .arg(QChar(0x2103));
}

// With a device both texts are overwritten, by "N/A" when their read fails, while u16Rpm changes
// only on a successful fan read. Callers therefore set it to 0 first and take 0 as no speed to
// show. A null device leaves all three untouched.
void WTabPageInfo::GetFanSpeedAndCoreTemperature(FramegateDevice* pDevice, QString& strTemperature,
                                                 QString& strFan, uint16_t& u16Rpm)
{
    if (!pDevice)
        return;
    strTemperature = tr("N/A");
    int16_t s16Temperature = 0;
    if (pDevice->GetCoreTemperature(&s16Temperature))
        strTemperature = TemperatureText(s16Temperature);
    else
        APP_LOG(LogLevel_Error, "WTabPageInfo::GetFanSpeedAndCoreTemperature",
                "pDevice->GetCoreTemperature return false. coreTemperature is " << strTemperature);
    strFan = tr("N/A");
    uint16_t u16Speed = 0;
    if (pDevice->GetFanSpeed(&u16Speed))
    {
        u16Rpm = u16Speed;
        strFan = tr("%1 rpm").arg(u16Speed);
    }
}

QString WTabPageInfo::ImagePath() const
{
    return m_pImage->PicturePath();
}

void WTabPageInfo::SetImage(const QString& strPath)
{
    m_pImage->SetPicture(strPath);
}

void WTabPageInfo::SetDeviceImage(const ChannelInfo& info)
{
    const QString strPath = PictureOf(info.u16ProductId);
    if (!strPath.isEmpty())
        SetImage(strPath);
    if (EnableLogLevels[LogLevel_Info])
    {
        QString strName;
        QTextStream stream(&strName);
        WriteProductIdName(stream, info.u16ProductId);
        stream.flush();
        APP_LOG(LogLevel_Info, "WTabPageInfo::SetDeviceImage", "current device is " << strName);
    }
}

// Serves two kinds of fill. InitPage clears the selection and chooses whether the update row is
// reset; a status change passes false for both, so a running update check is not disturbed by a
// signal that comes or goes.
void WTabPageInfo::InitPage_Base(bool bResetUpdateRow, bool bClearSelection)
{
    // Stopped on entry and started again only for a product with sensors, so the ticks do not go
    // on for a device that has left. Each such fill also begins a new period.
    m_pRefreshTimer->stop();
    CCurrentDevice pDevice;
    const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
    if (!pDevice || !pEntry)
    {
        SetImage(QStringLiteral(":/Widget/framegate_no_device"));
        // No device: on a full refresh no row, and the check and download for the last
        // one end; a status refresh leaves the row and the prepared image alone.
        if (bResetUpdateRow)
            m_pUpdateRow->Reset();
        // ROW_COUNT values cover the two sensor rows as well, so a reading of the last device does
        // not stay behind.
        QStringList values;
        for (int i = 0; i < ROW_COUNT; ++i)
            values << QStringLiteral("N/A");
        m_pTable->SetValues(values, bClearSelection);
        return;
    }
    const ChannelInfo& info = pEntry->channelInfo;
    SetDeviceImage(info);
    const InfoReadings r = ReadInfo(*pDevice);
    m_strFirmwareVersion = VersionToString(info.u32FirmwareVersion);
    const QString strVideo = VideoText(r.video);
    // Ten values in row order up to ROW_MAX_CAPTURE; the two sensor texts follow at the end for a
    // product that has them. A value added or left out here shifts those after it into the wrong
    // rows.
    QStringList values;
    values << QString::fromStdString(info.strFamilyName) << QString::fromStdString(info.strProductName)
           << QString::fromStdString(info.strSerialNumber) << m_strFirmwareVersion
           << QString(QChar::fromLatin1(info.chHardwareVersion)) << strVideo << AudioText(r.audio)
           << QStringLiteral("USB %1.%2").arg(r.usb.Major()).arg(r.usb.Minor())
           << tr("%1x%2 Pixels").arg(r.caps.u16MaxInputWidth).arg(r.caps.u16MaxInputHeight)
           << tr("%1x%2 Pixels").arg(r.caps.u16MaxCaptureWidth).arg(r.caps.u16MaxCaptureHeight);
    APP_LOG(LogLevel_Info, "WTabPageInfo::InitPage_Base", "now video format is : " << strVideo);

    QString strTemperature = tr("N/A");
    QString strFan = tr("N/A");
    uint16_t u16Rpm = 0;
    const bool bSensors = HasSensors(*pEntry);
    if (bSensors)
    {
        m_pRefreshTimer->start();
        GetFanSpeedAndCoreTemperature(pDevice.Get(), strTemperature, strFan, u16Rpm);
    }
    QTableWidgetWrapper* pTable = m_pTable->GetTable();
    pTable->setRowHidden(ROW_TEMPERATURE, !bSensors);
    // A speed of 0 stands for a failed read as well as a fan at rest, and both hide the row. A
    // refresh that reads a speed above 0 brings it back.
    pTable->setRowHidden(ROW_FAN, !bSensors || u16Rpm == 0);
    // Twelve rows of 28 pixels take 336 and ten of 32 take 320, so the sensor layout has lower
    // rows in a slightly taller table, 370 against 355.
    pTable->setFixedHeight(bSensors ? m_nTableHeightSensors : m_nTableHeightPlain);
    m_pTable->SetRowHeights(bSensors ? m_nRowHeightSensors : m_nRowHeightPlain);
    if (bSensors)
        values << strTemperature << strFan;
    m_pTable->SetValues(values, bClearSelection);

    if (bResetUpdateRow)
        m_pUpdateRow->Reset();
}

// Passes the notice on as a Qt signal. A queued connection can carry qulonglong without
// registering a type, so the slot runs in the page's thread even when the notice comes from
// another.
void WTabPageInfo::OnInputStatusChanged(uint64_t ullStatusBits)
{
    emit inputStatusChanged(ullStatusBits);
}

void WTabPageInfo::OnInputStatusChanged2(qulonglong ullStatusBits)
{
    // Read with the other pages' re-reads of the same notice.
    PostToGuiThread(this, ullStatusBits, [this](quint64) { ShowInputStatusChange(); });
}

// The status bits are not looked at, so a notice leads to a full re-read. The fill keeps the
// selection, which is then taken off the two signal rows alone; cells without an item are passed
// over.
void WTabPageInfo::ShowInputStatusChange()
{
    InitPage_Base(false, false);
    QTableWidgetWrapper* pTable = m_pTable->GetTable();
    for (int nRow : {static_cast<int>(ROW_VIDEO), static_cast<int>(ROW_AUDIO)})
        for (int k = 0; k < pTable->columnCount(); ++k)
            if (QTableWidgetItem* pItem = pTable->item(nRow, k))
                pItem->setSelected(false);
}

void WTabPageInfo::OnTimeoutUpdate()
{
    // A refresh still on its way when the next one is due is not asked twice.
    if (!m_sensorReads.IsBusy())
        m_sensorReads.Start([this] { ShowSensors(); });
}

// Looks the device up again, since it can go or be replaced between the tick and this call.
// Without a device that has sensors the rows stay as they are.
void WTabPageInfo::ShowSensors()
{
    CCurrentDevice pDevice;
    const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
    if (!pDevice || !pEntry || !HasSensors(*pEntry))
        return;
    QString strTemperature = tr("N/A");
    QString strFan = tr("N/A");
    uint16_t u16Rpm = 0;
    GetFanSpeedAndCoreTemperature(pDevice.Get(), strTemperature, strFan, u16Rpm);
    m_pTable->SetRowValue(ROW_TEMPERATURE, strTemperature);
    m_pTable->SetRowValue(ROW_FAN, strFan);
    m_pTable->GetTable()->setRowHidden(ROW_FAN, u16Rpm == 0);
    m_pTable->FitOptRow();
}

void WTabPageInfo::OnTimeoutFps()
{
    if (!m_fpsReads.IsBusy())
        m_fpsReads.Start([this] { LogFps(); });
}

void WTabPageInfo::LogFps()
{
    CCurrentDevice pDevice;
    const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
    if (!pDevice || !pEntry ||
        !ProductModel(pEntry->channelInfo.u16ProductId, pEntry->channelInfo.u32FirmwareVersion)
             .IsRev3Product())
        return;
    int nFps = 0;
    if (!pDevice->GetCurrentFps(&nFps))
        nFps = 0;
    // The statics start at the first logged read, not at program start, and are shared by all
    // instances of the page. Minutes are cut, not rounded: 90000 ms give 1.
    static qint64 s_nStartMs = QDateTime::currentMSecsSinceEpoch();
    static quint64 s_nCount = 0;
    ++s_nCount;
    const qint64 nMinutes = (QDateTime::currentMSecsSinceEpoch() - s_nStartMs) / 60000;
    APP_LOG(LogLevel_Debug, "WTabPageInfo::OnTimeoutFps",
            s_nCount << ", elapsed " << nMinutes << " minutes, current fps = " << nFps);
}

QString WTabPageInfo::GetReportHtml()
{
    // The lock spans the whole method because pEntry, device and info refer to the presenter's
    // current entry and are not copies.
    CKTAutoLock lock(g_presenter.GetLock());
    const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
    if (!pEntry || !pEntry->pDevice)
        return QString();
    FramegateDevice& device = *pEntry->pDevice;
    const ChannelInfo& info = pEntry->channelInfo;
    const InfoReadings r = ReadInfo(device);
    // A product without sensors answers the sensor report too, with nothing measured:
    // its report says "N/A", not a temperature of 0.0 degrees.
    QString strTemperature = tr("N/A");
    QString strFan = tr("-");
    uint16_t u16Rpm = 0;
    if (HasSensors(*pEntry))
        GetFanSpeedAndCoreTemperature(&device, strTemperature, strFan, u16Rpm);
    // A stopped fan ("0 rpm"), a failed read ("N/A") and a product without sensors all end as the
    // same dash.
    if (u16Rpm == 0)
        strFan = QStringLiteral("-");
    QString strHtml = ReportSectionBegin(tr("Info"));
    strHtml += ReportRow(tr("Family name:"), QString::fromStdString(info.strFamilyName));
    strHtml += ReportRow(tr("Product name:"), QString::fromStdString(info.strProductName));
    strHtml += ReportRow(tr("Serial number:"), QString::fromStdString(info.strSerialNumber));
    strHtml += ReportRow(tr("Firmware version:"), VersionToString(info.u32FirmwareVersion));
    strHtml += ReportRow(tr("Hardware version:"), QString(QChar::fromLatin1(info.chHardwareVersion)));
    strHtml += ReportRow(tr("Video signal format:"), VideoText(r.video));
    strHtml += ReportRow(tr("Audio signal format:"), AudioText(r.audio));
    strHtml += ReportRow(tr("Core temperature:"), strTemperature);
    strHtml += ReportRow(tr("Fan speed:"), strFan);
    strHtml += ReportRow(tr("USB speed:"), QStringLiteral("USB %1.%2").arg(r.usb.Major()).arg(r.usb.Minor()));
    strHtml += ReportRow(tr("Max input dimension:"),
                         tr("%1x%2 Pixels").arg(r.caps.u16MaxInputWidth).arg(r.caps.u16MaxInputHeight));
    strHtml += ReportRow(tr("Max capture dimension:"),
                         tr("%1x%2 Pixels").arg(r.caps.u16MaxCaptureWidth).arg(r.caps.u16MaxCaptureHeight));
    strHtml += ReportSectionEnd();
    return strHtml;
}

void WTabPageInfo::StartTimers()
{
    m_pRefreshTimer->start();
    m_pFpsTimer->start();
}

// InitPage_Base starts the refresh timer by itself, so a later fill can make it run again after
// this call.
void WTabPageInfo::StopTimers()
{
    m_pRefreshTimer->stop();
    m_pFpsTimer->stop();
}

bool WTabPageInfo::AreTimersActive() const
{
    return m_pRefreshTimer->isActive() || m_pFpsTimer->isActive();
}

bool WTabPageInfo::IsRefreshTimerActive() const
{
    return m_pRefreshTimer->isActive();
}

// The firmware row can keep its text in a label of its own; the other rows are read from a QLabel
// in column 1. A missing cell or another kind of widget gives an empty string, since qobject_cast
// turns both into null.
QString WTabPageInfo::ValueText(int nRow) const
{
    if (nRow == ROW_FIRMWARE && m_pTable->GetValueText())
        return m_pTable->GetValueText()->text();
    auto* pLabel = qobject_cast<QLabel*>(m_pTable->GetTable()->cellWidget(nRow, 1));
    return pLabel ? pLabel->text() : QString();
}

bool WTabPageInfo::IsRowShown(int nRow) const
{
    return !m_pTable->GetTable()->isRowHidden(nRow);
}

int WTabPageInfo::TableHeight() const
{
    return m_pTable->GetTable()->height();
}
