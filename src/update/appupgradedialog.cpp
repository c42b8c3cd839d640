#include "update/appupgradedialog.h"

#include "update/cdownloadfolder.h"
#include "update/checkwindow.h"
#include "update/cupdatemanager.h"
#include "update/downloadwindow.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QStackedLayout>

bool FileHasMd5(const QString& strPath, const QString& strMd5)
{
    const QString strExpected = strMd5.trimmed().toLower();
    if (strExpected.isEmpty())
        return false;
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return false;
    return QString::fromLatin1(hash.result().toHex()) == strExpected;
}

AppUpgradeDialog::AppUpgradeDialog(QWidget* pParent) : QCustomDialog(pParent, true, false)
{
    setFixedSize(380, 448);
    auto* pContent = new QWidget(this);
    pContent->setFixedSize(380, 400);
    m_pStack = new QStackedLayout(pContent);
    m_pStack->setContentsMargins(0, 0, 0, 0);
    m_pStack->setSpacing(0);
    m_pCheckWindow = new CheckWindow(pContent);
    m_pStack->addWidget(m_pCheckWindow);
    connect(m_pCheckWindow, &CheckWindow::checkNeedUpdate, this, &AppUpgradeDialog::onCheckNeedUpdate);
    SetContent(pContent, tr("Framegate Utility"));

    m_pCheckWindow->SetCheckState(CheckWindow::STATE_CHECKING);
    g_updateManager.StartCheckSoftware();
}

void AppUpgradeDialog::onCheckNeedUpdate(PackageInfo* pInfo)
{
    if (!pInfo)
    {
        reject();
        return;
    }
    if (m_pDownloadWindow)
        return;
    m_strMd5 = PackageInfo::Text(pInfo->MD5);
    // The installer goes into the private download folder under the program's own name
    // for this package; what other packages left there goes, and a complete file is
    // fetched again, while a partial one of this package is continued.
    m_strInstallerPath = CDownloadFolder::InstallerPath(*pInfo);
    if (!m_strInstallerPath.isEmpty())
    {
        CDownloadFolder::RemoveOtherPackages(m_strInstallerPath);
        QFile::remove(m_strInstallerPath);
    }
    m_pDownloadWindow = new DownloadWindow(pInfo, m_strInstallerPath, this);
    m_pStack->addWidget(m_pDownloadWindow);
    connect(m_pDownloadWindow, &DownloadWindow::downloadFinished, this,
            &AppUpgradeDialog::onDownloadFinished);
    m_pStack->setCurrentWidget(m_pDownloadWindow);
}

void AppUpgradeDialog::onDownloadFinished()
{
    if (m_bChecking)
        return;
    m_bChecking = true;
    // The installer's digest is read again (some hundred MiB take a second) on a thread of
    // the pool, while the dialog says so; the dialog ends once it is known.
    if (m_pDownloadWindow)
        m_pDownloadWindow->ShowChecking();
    auto* pWatcher = new QFutureWatcher<bool>(this);
    connect(pWatcher, &QFutureWatcher<bool>::finished, this,
            [this, pWatcher]
            {
                m_bIntact = pWatcher->result();
                pWatcher->deleteLater();
                accept();
            });
    const QString strPath = m_strInstallerPath;
    const QString strMd5 = m_strMd5;
    pWatcher->setFuture(
        QtConcurrent::run([strPath, strMd5] { return !strPath.isEmpty() && FileHasMd5(strPath, strMd5); }));
}

bool AppUpgradeDialog::IsInstallerIntact() const
{
    return !m_strInstallerPath.isEmpty() && FileHasMd5(m_strInstallerPath, m_strMd5);
}
