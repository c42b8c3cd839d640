#include "pages/wtabpageinfo.h"

#include "core/cktautolock.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"

#include <QFormLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
QLabel* MakeValueLabel(QWidget* pParent)
{
    auto* pLabel = new QLabel(pParent);
    // Device strings are shown as they are, never interpreted as markup.
    pLabel->setTextFormat(Qt::PlainText);
    pLabel->setStyleSheet(QStringLiteral("QLabel{color: #ececec;}"));
    return pLabel;
}

QString RowHtml(const QString& strName, const QString& strValue)
{
    return QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\r\n")
        .arg(strName.toHtmlEscaped(), strValue.toHtmlEscaped());
}
} // namespace

WTabPageInfo::WTabPageInfo(QWidget* pParent) : QWidget(pParent), m_notify(g_presenter, this)
{
    // The page paints its own dark ground, whatever the application style sheet says.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(QStringLiteral("#2b2b2b")));
    setPalette(pal);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(24, 24, 24, 24);
    m_pNoDevice = new QLabel(tr("No device found. Please connect a Framegate device."), this);
    m_pNoDevice->setAlignment(Qt::AlignCenter);
    m_pNoDevice->setStyleSheet(QStringLiteral("QLabel{color: #9da1a6;}"));
    m_pIdentity = new QWidget(this);
    auto* pForm = new QFormLayout(m_pIdentity);
    m_pProduct = MakeValueLabel(m_pIdentity);
    m_pSerial = MakeValueLabel(m_pIdentity);
    m_pFirmware = MakeValueLabel(m_pIdentity);
    auto caption = [this](const QString& strText)
    {
        auto* pLabel = new QLabel(strText, m_pIdentity);
        pLabel->setStyleSheet(QStringLiteral("QLabel{color: #777777;}"));
        return pLabel;
    };
    pForm->addRow(caption(tr("Product Name")), m_pProduct);
    pForm->addRow(caption(tr("Serial Number")), m_pSerial);
    pForm->addRow(caption(tr("Firmware Version")), m_pFirmware);
    pLayout->addWidget(m_pNoDevice);
    pLayout->addWidget(m_pIdentity);
    pLayout->addStretch(1);

    m_pStatusTimer = new QTimer(this);
    m_pStatusTimer->setInterval(5000);
    m_pFpsTimer = new QTimer(this);
    m_pFpsTimer->setInterval(30000);
    SetNoDevice();
    m_notify.Attach();
}

void WTabPageInfo::SetNoDevice()
{
    StopTimers();
    m_pProduct->clear();
    m_pSerial->clear();
    m_pFirmware->clear();
    m_pIdentity->hide();
    m_pNoDevice->show();
}

void WTabPageInfo::ReloadBaseInfo()
{
    CKTAutoLock lock(g_presenter.GetLock());
    const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
    if (!pEntry)
    {
        SetNoDevice();
        return;
    }
    const ChannelInfo& info = pEntry->channelInfo;
    m_pProduct->setText(QString::fromStdString(info.strProductName));
    m_pSerial->setText(QString::fromStdString(info.strSerialNumber));
    m_pFirmware->setText(VersionToString(info.u32FirmwareVersion));
    m_pNoDevice->hide();
    m_pIdentity->show();
    StartTimers();
}

void WTabPageInfo::ReloadPage(int nMask, bool bDefault)
{
    (void)nMask;
    (void)bDefault;
}

QString WTabPageInfo::GetReportHtml()
{
    if (m_pIdentity->isHidden())
        return QString();
    const QString strCaption = tr("Info");
    QString strHtml = QStringLiteral("<div class=\"mod\">\r\n<h2 id=\"%1\">%1</h2>\r\n<table>\r\n")
                          .arg(strCaption.toHtmlEscaped());
    strHtml += RowHtml(tr("Product Name"), m_pProduct->text());
    strHtml += RowHtml(tr("Serial Number"), m_pSerial->text());
    strHtml += RowHtml(tr("Firmware Version"), m_pFirmware->text());
    strHtml += QStringLiteral("</table>\r\n</div>\r\n");
    return strHtml;
}

void WTabPageInfo::StartTimers()
{
    m_pStatusTimer->start();
    m_pFpsTimer->start();
}

void WTabPageInfo::StopTimers()
{
    m_pStatusTimer->stop();
    m_pFpsTimer->stop();
}

bool WTabPageInfo::AreTimersActive() const
{
    return m_pStatusTimer->isActive() || m_pFpsTimer->isActive();
}

QString WTabPageInfo::ProductText() const
{
    return m_pProduct->text();
}

QString WTabPageInfo::SerialText() const
{
    return m_pSerial->text();
}

QString WTabPageInfo::FirmwareText() const
{
    return m_pFirmware->text();
}
