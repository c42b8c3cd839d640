#pragma once
// The firmware update dialog: warning, version comparison, progress ring, the three
// step rows, the result pages and the page shown while the image is checked. It holds no update logic; the
// Info page moves its pages and feeds it the write's progress.

#include "widgets/qcustomdialog.h"

#include <QColor>

class QLabel;
class QStackedLayout;
class QTimer;
class WPushButton;
class WProgressBar;
class WProgressCircular;

class WFirmwareUpgradeDlg : public QCustomDialog
{
    Q_OBJECT
public:
    enum Page
    {
        PAGE_CONFIRM = 0,
        PAGE_WRITING = 1,
        PAGE_SUCCESS = 2,
        PAGE_FAILED = 3,
        PAGE_NO_FILE = 4,
        PAGE_DEVICE_LOST = 5,
        PAGE_DAMAGED = 6,      // the image failed its checks before anything was erased
        PAGE_OTHER_DEVICE = 7, // the image is meant for another device
        PAGE_CHECKING = 8,     // the image is read and checked before anything is erased
    };

    WFirmwareUpgradeDlg(const QString& strCurrentVersion, const QString& strNewVersion,
                        QWidget* pParent = nullptr);

    void SetPage(int nPage);
    // Shows nPage after nMs, unless another page is set first.
    void SetPageLater(int nPage, int nMs);
    int GetPage() const;
    void SetArrowVisible(bool bVisible);
    void SetStepText(int nStep, const QString& strText, const QColor& colour);
    void SetStepProgress(int nStep, int nValue);

    WProgressCircular* GetCircle() const { return m_pCircle; }
    WProgressBar* GetStep(int nStep) const;
    WPushButton* GetPageButton(int nPage) const;

signals:
    void updateDlgUpdateButtonClickSignal();
    void sigRetry();
    void sigDevLost();

public slots:
    void OnOKClicked();
    void OnHelpClicked();
    void OnCurrentDeviceLost2() override;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    QLabel* MakePageLabel(const QString& strText);
    WPushButton* MakeButton(const QString& strText, const QString& strObjectName);
    void ResetSteps();
    void AddMessagePage(const QString& strText);

    QLabel* m_pCurrentVersion = nullptr;
    QLabel* m_pNewVersion = nullptr;
    QStackedLayout* m_pProgressStack = nullptr;
    QStackedLayout* m_pButtonStack = nullptr;
    WProgressCircular* m_pCircle = nullptr;
    WPushButton* m_pUpdateButton = nullptr;
    WProgressBar* m_pSteps[3] = {};
    WPushButton* m_pOkButton = nullptr;
    WPushButton* m_pRetryButton = nullptr;
    WPushButton* m_pHelpButton = nullptr;
    WPushButton* m_pLostHelpButton = nullptr;
    QTimer* m_pPageTimer = nullptr;
    int m_nLaterPage = -1;
};
