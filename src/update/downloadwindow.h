#pragma once
// The program update dialog's download pages: the new version and its notes with
// Upgrade, the download with its circle and Cancel, and the failure with Retry and Help.

#include "update/packageinfo.h"

#include <QWidget>

class QLabel;
class QStackedLayout;
class QTextEdit;
class WPushButton;
class ProgressCircle;

class DownloadWindow : public QWidget
{
    Q_OBJECT
public:
    enum PageId
    {
        PAGE_INFO = 3,
        PAGE_DOWNLOADING = 4,
        PAGE_FAILED = 6,
    };

    DownloadWindow(const PackageInfo* pInfo, const QString& strSavePath, QWidget* pParent = nullptr);
    ~DownloadWindow() override;

    int GetPageId() const { return m_nPageId; }
    // The download is complete and its installer's digest is being checked again.
    void ShowChecking();
    QLabel* GetDownloadText() const { return m_pDownText; }
    int GetAngle() const { return m_nAngle; }
    ProgressCircle* GetCircle() const { return m_pCircle; }
    QTextEdit* GetNotesView() const { return m_pNotes; }
    WPushButton* GetUpgradeButton() const { return m_pUpgrade; }
    WPushButton* GetCancelButton() const { return m_pCancel; }
    WPushButton* GetRetryButton() const { return m_pRetry; }
    WPushButton* GetHelpButton() const { return m_pHelp; }

signals:
    void downloadFinished();

public slots:
    void onBtnClickedUpgrade();
    void onBtnClickedCancel();
    void onBtnClickedHelp();
    void onStatusChanged(int nDownloadStatus, int nPercent);

private:
    void ShowPage(int nPageId);

    int m_nAngle = 0;
    QString m_strSavePath;
    int m_nPageId = PAGE_INFO;
    QStackedLayout* m_pStack = nullptr;
    WPushButton* m_pUpgrade = nullptr;
    WPushButton* m_pCancel = nullptr;
    WPushButton* m_pRetry = nullptr;
    WPushButton* m_pHelp = nullptr;
    QLabel* m_pFailText = nullptr;
    QLabel* m_pDownText = nullptr;
    ProgressCircle* m_pCircle = nullptr;
    QTextEdit* m_pNotes = nullptr;
};
