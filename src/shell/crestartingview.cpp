#include "shell/crestartingview.h"

#include "core/framegatepresenter.h"
#include "core/log/applogger.h"
#include "core/logtext.h"
#include "widgets/qwrappermsgbox.h"
#include "widgets/richtext.h"

#include <QWidget>

namespace
{
constexpr int kRestartBoxWidth = 420;
constexpr int kRestartBoxHeight = 240;
} // namespace

CRestartingView::CRestartingView(QWidget* pParent) : QObject(pParent), m_pParent(pParent) {}

bool CRestartingView::Follow(const QString& strShown)
{
    if (g_presenter.IsRestartAwaited())
    {
        if (!m_bAway)
        {
            m_bAway = true;
            m_strDevice = strShown;
            APP_LOG(LogLevel_Info, "CRestartingView::Follow",
                    "waiting for " << LogText(strShown) << " to restart");
            emit restarting(true);
        }
        return true;
    }
    if (m_bAway)
    {
        m_bAway = false;
        emit restarting(false);
    }
    if (!g_presenter.TakeRestartTimedOut())
        return false;
    APP_LOG(LogLevel_Error, "CRestartingView::Follow",
            LogText(m_strDevice) << " did not come back after restarting");
    delete m_pNotice.data();
    m_pNotice = new QWrapperMsgBox(
        QWrapperMsgBox::TYPE_NOTICE,
        tr("The device %1 did not come back after restarting. Please reconnect the device.")
            .arg(EscapeRichText(m_strDevice)),
        tr("OK"), kRestartBoxWidth, kRestartBoxHeight, m_pParent->window());
    m_pNotice->setObjectName(QStringLiteral("msgbox_restart_timed_out"));
    // Not modal: the window shows another device meanwhile and stays at hand.
    m_pNotice->setWindowModality(Qt::NonModal);
    connect(m_pNotice, &QDialog::finished, m_pNotice, &QObject::deleteLater);
    m_pNotice->show();
    return false;
}
