/*
 * Shows a software check as one page whose icon, text and two buttons are switched together by
 * SetCheckState. Statuses arrive through the update manager's signal in onStatusChanged, which
 * either changes the page or, for a newer version, passes the package data on with
 * checkNeedUpdate. The constructor picks no state and starts no check, so the owner has to call
 * SetCheckState before the page shows anything useful. What the first button does depends on the
 * stored state.
 */
#include "update/checkwindow.h"

#include "core/fgversion.h"
#include "update/cupdatechecker.h"
#include "update/cupdatemanager.h"
#include "widgets/fgpalette.h"
#include "widgets/wpushbutton.h"
#include "widgets/imageformatplugins.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QUrl>
#include <QVBoxLayout>

namespace
{
QString PlainLabelStyle(const QColor& colour)
{
    // name() gives the colour as #rrggbb, so pure red ends up as "color: #ff0000"; an alpha value
    // would be lost here.
    return QStringLiteral("QLabel{\t\t\tcolor: ") + colour.name() +
           QStringLiteral(";\t\t\tbackground: transparent;}");
}

void StyleButton(WPushButton* pButton)
{
    // Both buttons get the same object name, so one style sheet rule can reach them, but a search
    // by name cannot tell them apart.
    pButton->setObjectName(QStringLiteral("btn_dialog"));
    pButton->setFixedSize(124, 32);
    QFont font = pButton->font();
    font.setPixelSize(14);
    font.setBold(false);
    pButton->setFont(font);
}
} // namespace

CheckWindow::CheckWindow(QWidget* pParent) : QWidget(pParent)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addSpacing(60);
    m_pIcon = new QLabel(this);
    m_pIcon->setFixedSize(124, 124);
    m_pIcon->setAlignment(Qt::AlignCenter);
    pLayout->addWidget(m_pIcon, 1, Qt::AlignCenter);
    pLayout->addSpacing(20);
    m_pText = new QLabel(this);
    // As plain text the \n in the up-to-date message breaks the line, and markup in a text would
    // be shown as typed.
    m_pText->setTextFormat(Qt::PlainText);
    QFont font = m_pText->font();
    font.setPixelSize(16);
    font.setBold(false);
    m_pText->setFont(font);
    m_pText->setFixedWidth(300);
    m_pText->setAlignment(Qt::AlignCenter);
    m_pText->setStyleSheet(PlainLabelStyle(FgPalette::kTextGrey));
    pLayout->addWidget(m_pText, 1, Qt::AlignCenter);
    pLayout->addSpacing(100);
    auto* pRow = new QHBoxLayout();
    m_pFirst = new WPushButton(this);
    m_pSecond = new WPushButton(this);
    StyleButton(m_pFirst);
    StyleButton(m_pSecond);
    pRow->addWidget(m_pFirst);
    pRow->addWidget(m_pSecond);
    pLayout->addLayout(pRow, 1);
    pLayout->addStretch();
    m_pMovie = new QMovie(QStringLiteral(":/app_upgrade/checking"), "gif", this);

    connect(m_pFirst, &QPushButton::clicked, this, &CheckWindow::onBtnClickedNext);
    connect(m_pSecond, &QPushButton::clicked, this, &CheckWindow::onBtnClickedHelp);
    connect(&g_updateManager, &CUpdateManager::statusChangedCheckSoftware, this,
            &CheckWindow::onStatusChanged);
}

CheckWindow::~CheckWindow()
{
    g_updateManager.StopCheck(1);
}

void CheckWindow::SetCheckState(int nState)
{
    m_nState = nState;
    switch (nState)
    {
    case STATE_CHECKING:
        m_pIcon->setMovie(m_pMovie);
        ImageFormatPlugins::Allow(); // the animation is a GIF
        m_pMovie->start();
        m_pText->setText(tr("Checking for updates..."));
        m_pFirst->hide();
        m_pSecond->hide();
        break;
    case STATE_FAILED:
        // The label does not own the movie and setPixmap only takes it off the label, so it has to
        // be stopped here; it stays alive for the next retry.
        m_pMovie->stop();
        m_pIcon->setPixmap(QPixmap(QStringLiteral(":/app_upgrade/check_failed")));
        m_pText->setText(tr("Connect failed. Please try again."));
        m_pFirst->setText(tr("Retry"));
        m_pFirst->show();
        m_pSecond->setText(tr("Help"));
        m_pSecond->show();
        break;
    case STATE_LATEST:
        m_pMovie->stop();
        m_pIcon->setPixmap(QPixmap(QStringLiteral(":/app_upgrade/check_latest")));
        m_pText->setText(tr("Your software is up to date.\nCurrent version: %1").arg(FG_VERSION_STRING));
        m_pFirst->setText(tr("OK"));
        m_pFirst->show();
        m_pSecond->hide();
        break;
    default:
        break;
    }
}

void CheckWindow::onBtnClickedNext()
{
    if (m_nState == STATE_FAILED)
    {
        // The page changes before the check starts, so a status that arrives during the start is
        // not overwritten by the checking page.
        SetCheckState(STATE_CHECKING);
        g_updateManager.StartCheckSoftware();
    }
    else if (m_nState == STATE_LATEST)
    {
        emit checkNeedUpdate(nullptr);
    }
}

void CheckWindow::onBtnClickedHelp()
{
    QDesktopServices::openUrl(QUrl(g_updateManager.GetHelpURL()));
}

void CheckWindow::onStatusChanged(int nCheckStatus)
{
    switch (nCheckStatus)
    {
    case UPDATE_CHECK_FAILED:
        SetCheckState(STATE_FAILED);
        break;
    case UPDATE_CHECK_LATEST:
        // A repeated answer leaves the page as it is.
        if (m_nState != STATE_LATEST)
            SetCheckState(STATE_LATEST);
        break;
    case UPDATE_CHECK_NEWER:
        // The state stays unchanged here, so the page goes on showing what it did; the receiver of
        // the signal decides what follows.
        g_updateManager.GetSoftwarePackageInfo(&m_packageInfo);
        emit checkNeedUpdate(&m_packageInfo);
        break;
    default:
        break;
    }
}
