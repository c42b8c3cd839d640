#include "shell/cnotansweringnotice.h"

#include "core/log/applogger.h"
#include "core/cktautolock.h"
#include "core/framegatepresenter.h"
#include "widgets/qwrappermsgbox.h"
#include "widgets/richtext.h"

namespace
{
constexpr int kBoxWidth = 420;
constexpr int kBoxHeight = 240;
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
        if (m_pBox)
            m_pBox->deleteLater();
        m_pBox = nullptr;
        emit deviceAnswersAgain();
        return;
    }
    if (m_pBox)
        return;
    QString strDevice;
    {
        CKTAutoLock lock(g_presenter.GetLock());
        const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
        if (!pEntry)
            return;
        strDevice = QString::fromLatin1(pEntry->channelInfo.strProductName.c_str()) + QStringLiteral(" (") +
                    QString::fromLatin1(pEntry->channelInfo.strSerialNumber.c_str()) + QLatin1Char(')');
    }
    APP_LOG(LogLevel_Error, "CNotAnsweringNotice::OnAnsweringChanged",
            "the Framegate device " << strDevice << " does not answer");
    m_pBox =
        new QWrapperMsgBox(QWrapperMsgBox::TYPE_NOTICE,
                           tr("The device %1 does not answer. Its settings cannot be read or "
                              "changed until it answers again. If it stays silent, unplug it and plug it "
                              "in again.")
                               .arg(EscapeRichText(strDevice)),
                           tr("OK"), kBoxWidth, kBoxHeight, m_pWindow);
    m_pBox->setObjectName(QStringLiteral("msgbox_not_answering"));
    // Not modal: Quit, the tray menu and the other devices stay at hand meanwhile.
    m_pBox->setWindowModality(Qt::NonModal);
    connect(m_pBox, &QDialog::finished, m_pBox, &QObject::deleteLater);
    m_pBox->show();
}
