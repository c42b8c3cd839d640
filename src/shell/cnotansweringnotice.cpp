#include "shell/cnotansweringnotice.h"

#include "core/log/applogger.h"
#include "core/logtext.h"
#include "core/cktautolock.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "widgets/qwrappermsgbox.h"
#include "widgets/richtext.h"

namespace
{
constexpr int kNoticeBoxWidth = 420;
constexpr int kNoticeBoxHeight = 240;
} // namespace

CNotAnsweringNotice::CNotAnsweringNotice(QWidget* pWindow)
    : QObject(pWindow), m_pWindow(pWindow), m_notify(g_presenter, this)
{
    connect(this, &CNotAnsweringNotice::answeringChanged, this, &CNotAnsweringNotice::OnAnsweringChanged,
            Qt::QueuedConnection);
    m_notify.Attach();
}

CNotAnsweringNotice::~CNotAnsweringNotice()
{
    m_notify.Detach();
    delete m_pBox.data();
}

void CNotAnsweringNotice::OnDeviceAnswering(bool bAnswering)
{
    emit answeringChanged(bAnswering);
}

void CNotAnsweringNotice::OnAnsweringChanged(bool bAnswering)
{
    if (bAnswering)
    {
        Close();
        emit deviceAnswersAgain();
        return;
    }
    Tell();
}

void CNotAnsweringNotice::OnCurrentDeviceChanged()
{
    if (!m_pBox)
        return; // a silent new device is told of by the presenter
    Tell();
}

void CNotAnsweringNotice::Close()
{
    if (m_pBox)
        m_pBox->deleteLater();
    m_pBox = nullptr;
    m_pTold.reset();
}

void CNotAnsweringNotice::Tell()
{
    QString strDevice;
    std::shared_ptr<FramegateDevice> pDevice;
    {
        CKTAutoLock lock(g_presenter.GetLock());
        const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
        if (pEntry && pEntry->pDevice && pEntry->pDevice->IsNotAnswering())
        {
            pDevice = pEntry->pDevice;
            strDevice = QString::fromLatin1(pEntry->channelInfo.strProductName.c_str()) +
                        QStringLiteral(" (") +
                        QString::fromLatin1(pEntry->channelInfo.strSerialNumber.c_str()) + QLatin1Char(')');
        }
    }
    if (m_pBox && pDevice && m_pTold.lock() == pDevice)
        return; // told already
    Close();
    if (!pDevice)
        return;
    m_pTold = pDevice;
    g_presenter.NoteToldNotAnswering(pDevice);
    APP_LOG(LogLevel_Error, "CNotAnsweringNotice::OnAnsweringChanged",
            "the Framegate device " << LogText(strDevice) << " does not answer");
    m_pBox =
        new QWrapperMsgBox(QWrapperMsgBox::TYPE_NOTICE,
                           tr("The device %1 does not answer. Its settings cannot be read or "
                              "changed until it answers again. If it stays silent, unplug it and plug it "
                              "in again.")
                               .arg(EscapeRichText(strDevice)),
                           tr("OK"), kNoticeBoxWidth, kNoticeBoxHeight, m_pWindow);
    m_pBox->setObjectName(QStringLiteral("msgbox_not_answering"));
    // Not modal: Quit, the tray menu and the other devices stay at hand meanwhile.
    m_pBox->setWindowModality(Qt::NonModal);
    connect(m_pBox, &QDialog::finished, m_pBox, &QObject::deleteLater);
    m_pBox->show();
}
