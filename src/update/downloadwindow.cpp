#include "update/downloadwindow.h"

#include "core/fgversion.h"
#include "update/cupdatedownloader.h"
#include "update/cupdatemanager.h"
#include "update/progresscircle.h"
#include "update/releasenotes.h"
#include "widgets/fgpalette.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace
{
QString LabelStyle(const QColor& colour)
{
    return QStringLiteral("QLabel{\t\t\tcolor: ") + colour.name() +
           QStringLiteral(";\t\t\tbackground: transparent;}");
}

QLabel* PlainLabel(const QString& strText, const QColor& colour = FgPalette::kTextLight)
{
    auto* pLabel = new QLabel(strText);
    pLabel->setTextFormat(Qt::PlainText);
    pLabel->setStyleSheet(LabelStyle(colour));
    return pLabel;
}

QWidget* WarningBar()
{
    auto* pBar = new QWidget;
    pBar->setFixedHeight(50);
    pBar->setStyleSheet(WarningBarStyleText());
    auto* pLayout = new QHBoxLayout(pBar);
    pLayout->setContentsMargins(20, 8, 20, 8);
    pLayout->setSpacing(0);
    auto* pIcon = new QLabel(pBar);
    pIcon->setPixmap(QPixmap(QStringLiteral(":/app_upgrade/warning")));
    pIcon->setFixedSize(16, 16);
    pLayout->addWidget(pIcon, 0, Qt::AlignVCenter);
    pLayout->addSpacing(5);
    auto* pText = new QLabel(DownloadWindow::tr("DO NOT shut down the computer during update."), pBar);
    pText->setStyleSheet(QStringLiteral("color: ") + FgPalette::kTextNote.name() + QStringLiteral(";"));
    // The bar has one line for the warning, beside its icon.
    QFont font = pText->font();
    font.setPixelSize(12);
    pText->setFont(font);
    pLayout->addWidget(pText);
    pLayout->addStretch();
    return pBar;
}

WPushButton* PageButton(const QString& strText, const QString& strObjectName)
{
    auto* pButton = new WPushButton(strText);
    pButton->setObjectName(strObjectName);
    pButton->setFixedSize(122, 32);
    QFont font = pButton->font();
    font.setPixelSize(14);
    font.setBold(false);
    pButton->setFont(font);
    return pButton;
}

// Ends a page: a stretch, the row of its buttons, 12 px.
void EndPage(QVBoxLayout* pLayout, std::initializer_list<QWidget*> buttons)
{
    pLayout->addStretch(1);
    auto* pRow = new QHBoxLayout();
    // A spacing of its own: the page's layout has none, and a row would take that.
    pRow->setSpacing(20);
    pRow->setAlignment(Qt::AlignHCenter);
    for (QWidget* pButton : buttons)
        pRow->addWidget(pButton);
    pLayout->addLayout(pRow);
    pLayout->addSpacing(12);
}

QVBoxLayout* PageLayout(QWidget* pPage)
{
    auto* pLayout = new QVBoxLayout(pPage);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    return pLayout;
}
} // namespace

DownloadWindow::DownloadWindow(const PackageInfo* pInfo, const QString& strSavePath, QWidget* pParent)
    : QWidget(pParent), m_strSavePath(strSavePath)
{
    m_pStack = new QStackedLayout(this);

    // Page 3: what is new.
    auto* pInfoPage = new QWidget(this);
    auto* pInfoLayout = PageLayout(pInfoPage);
    pInfoLayout->addWidget(WarningBar());
    auto* pVersions = new QWidget(pInfoPage);
    pVersions->setFixedHeight(68);
    auto* pGrid = new QGridLayout(pVersions);
    pGrid->setContentsMargins(20, 8, 20, 14);
    pGrid->setSpacing(6);
    pGrid->addWidget(PlainLabel(tr("Current version:")), 0, 0);
    pGrid->addWidget(PlainLabel(QString::fromLatin1(FG_VERSION_STRING)), 0, 1, Qt::AlignRight);
    pGrid->addWidget(PlainLabel(tr("New version:")), 1, 0);
    pGrid->addWidget(PlainLabel(pInfo ? PackageInfo::Text(pInfo->version) : QString(), FgPalette::kAccent), 1,
                     1, Qt::AlignRight);
    pInfoLayout->addWidget(pVersions);
    m_pNotes = new QTextEdit(pInfoPage);
    m_pNotes->setReadOnly(true);
    m_pNotes->setFixedSize(350, 188);
    SetTextEditRoundStyle(m_pNotes);
    SetScrollBarStyle(m_pNotes->verticalScrollBar(), Qt::Vertical);
    m_pNotes->setHtml(UpgradeLogHtml(pInfo ? PackageInfo::Text(pInfo->ChangeLog) : QString()));
    pInfoLayout->addWidget(m_pNotes, 1, Qt::AlignCenter);
    m_pUpgrade = PageButton(tr("Upgrade"), QStringLiteral("btn_upgrade"));
    EndPage(pInfoLayout, {m_pUpgrade});
    m_pStack->addWidget(pInfoPage);

    // Page 4: downloading.
    auto* pDownPage = new QWidget(this);
    auto* pDownLayout = PageLayout(pDownPage);
    pDownLayout->addWidget(WarningBar());
    pDownLayout->addSpacing(68);
    m_pCircle = new ProgressCircle(&m_nAngle, pDownPage);
    m_pCircle->setFixedSize(110, 110);
    m_pCircle->SetIconShown(false);
    pDownLayout->addWidget(m_pCircle, 1, Qt::AlignCenter);
    m_pDownText = PlainLabel(tr("Downloading..."));
    auto* pDownText = m_pDownText;
    pDownText->setAlignment(Qt::AlignCenter);
    pDownLayout->addWidget(pDownText);
    m_pCancel = PageButton(tr("Cancel"), QStringLiteral("btn_dialog"));
    EndPage(pDownLayout, {m_pCancel});
    m_pStack->addWidget(pDownPage);

    // Page 6: failed.
    auto* pFailPage = new QWidget(this);
    auto* pFailLayout = PageLayout(pFailPage);
    pFailLayout->addSpacing(118);
    auto* pFailIcon = new QLabel(pFailPage);
    pFailIcon->setPixmap(QPixmap(QStringLiteral(":/app_upgrade/download_failed")));
    pFailIcon->setFixedSize(109, 109);
    pFailLayout->addWidget(pFailIcon, 1, Qt::AlignCenter);
    m_pFailText = PlainLabel(tr("Download failed. Please try again."));
    m_pFailText->setAlignment(Qt::AlignCenter);
    m_pFailText->setWordWrap(true);
    pFailLayout->addWidget(m_pFailText);
    m_pRetry = PageButton(tr("Retry"), QStringLiteral("btn_dialog"));
    m_pHelp = PageButton(tr("Help"), QStringLiteral("btn_dialog"));
    EndPage(pFailLayout, {m_pRetry, m_pHelp});
    m_pStack->addWidget(pFailPage);

    connect(m_pUpgrade, &QPushButton::clicked, this, &DownloadWindow::onBtnClickedUpgrade);
    connect(m_pCancel, &QPushButton::clicked, this, &DownloadWindow::onBtnClickedCancel);
    connect(m_pRetry, &QPushButton::clicked, this, &DownloadWindow::onBtnClickedUpgrade);
    connect(m_pHelp, &QPushButton::clicked, this, &DownloadWindow::onBtnClickedHelp);
    connect(&g_updateManager, &CUpdateManager::statusChangedDownloadSoftware, this,
            &DownloadWindow::onStatusChanged);
    ShowPage(PAGE_INFO);
}

DownloadWindow::~DownloadWindow()
{
    g_updateManager.StopDownload(1);
}

void DownloadWindow::ShowPage(int nPageId)
{
    m_nPageId = nPageId;
    m_pStack->setCurrentIndex(nPageId == PAGE_INFO ? 0 : nPageId == PAGE_DOWNLOADING ? 1 : 2);
}

void DownloadWindow::ShowChecking()
{
    if (m_nPageId != PAGE_DOWNLOADING)
        ShowPage(PAGE_DOWNLOADING);
    m_pDownText->setText(tr("Checking the package…"));
    m_pCancel->hide();
}

void DownloadWindow::onBtnClickedUpgrade()
{
    PackageInfo info;
    g_updateManager.GetSoftwarePackageInfo(&info);
    g_updateManager.StartDownloadSoftware(&info, m_strSavePath);
}

void DownloadWindow::onBtnClickedCancel()
{
    g_updateManager.StopDownload(1);
    if (m_nPageId != PAGE_INFO)
        ShowPage(PAGE_INFO);
}

void DownloadWindow::onBtnClickedHelp()
{
    QDesktopServices::openUrl(QUrl(g_updateManager.GetHelpURL()));
}

void DownloadWindow::onStatusChanged(int nDownloadStatus, int nPercent)
{
    switch (nDownloadStatus)
    {
    case DOWNLOAD_FAILED:
    {
        // A package refused for want of a digest stays refused: said so, and no Retry.
        const bool bRefused = nPercent == DOWNLOAD_REFUSED_NO_DIGEST;
        // clang-format off
        const QString strRefused = tr("The update server gave no valid digest for this package, so it cannot be checked and was not downloaded.");
        // clang-format on
        m_pFailText->setText(bRefused ? strRefused : tr("Download failed. Please try again."));
        m_pRetry->setVisible(!bRefused);
        if (m_nPageId != PAGE_FAILED)
            ShowPage(PAGE_FAILED);
        break;
    }
    case DOWNLOAD_RUNNING:
        if (m_nPageId != PAGE_DOWNLOADING)
            ShowPage(PAGE_DOWNLOADING);
        m_nAngle = qBound(0, nPercent, 100) * 360 / 100;
        m_pCircle->repaint();
        break;
    case DOWNLOAD_FINISHED:
        emit downloadFinished();
        break;
    default:
        break;
    }
}
