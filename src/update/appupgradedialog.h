#pragma once
// The program's own update: a software check, then the new version's notes, the
// download of its installer into the private download folder, and acceptance once
// the installer is complete and its digest matched. The main window starts it.

#include "update/packageinfo.h"
#include "widgets/qcustomdialog.h"

class QStackedLayout;
class CheckWindow;
class DownloadWindow;

class AppUpgradeDialog : public QCustomDialog
{
    Q_OBJECT
public:
    explicit AppUpgradeDialog(QWidget* pParent = nullptr);

    QString GetInstallerPath() const { return m_strInstallerPath; }
    // The installer file still has the digest the update document gave: checked
    // again right before it is started, so a file changed after the download never runs.
    bool IsInstallerIntact() const;
    // The outcome of the same check made off the GUI thread when the download finished,
    // while the dialog said "Checking the package…"; the dialog is accepted after it.
    bool WasInstallerIntact() const { return m_bIntact; }

    CheckWindow* GetCheckWindow() const { return m_pCheckWindow; }
    DownloadWindow* GetDownloadWindow() const { return m_pDownloadWindow; }

public slots:
    void onCheckNeedUpdate(PackageInfo* pInfo);
    void onDownloadFinished();

private:
    QString m_strInstallerPath;
    QStackedLayout* m_pStack = nullptr;
    CheckWindow* m_pCheckWindow = nullptr;
    DownloadWindow* m_pDownloadWindow = nullptr;
    QString m_strMd5;
    bool m_bChecking = false;
    bool m_bIntact = false;
};

// True when the file's MD5 equals the digest text (white space around it and
// letter case do not count); false for an empty digest or an unreadable file.
bool FileHasMd5(const QString& strPath, const QString& strMd5);
