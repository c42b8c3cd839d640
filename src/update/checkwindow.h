/*
 * Declares a page driven by one stored state, which statuses and button presses change, and whose
 * outcome leaves through checkNeedUpdate.
 */
#pragma once
// First page of the program update dialog: checking, failed (Retry, Help) or up to date (OK).

#include "update/packageinfo.h"

#include <QWidget>

class QLabel;
class QMovie;
class WPushButton;

class CheckWindow : public QWidget
{
    Q_OBJECT
public:
    enum State
    {
        STATE_CHECKING = 0,
        STATE_FAILED = 1,
        STATE_LATEST = 2,
    };

    explicit CheckWindow(QWidget* pParent = nullptr);
    ~CheckWindow() override;

    void SetCheckState(int nState);
    int GetCheckState() const { return m_nState; }
    QLabel* GetTextLabel() const { return m_pText; }
    WPushButton* GetFirstButton() const { return m_pFirst; }
    WPushButton* GetSecondButton() const { return m_pSecond; }

signals:
    // Null when the user confirms that the program is up to date. Otherwise it points to
    // m_packageInfo, which belongs to this window and is overwritten by the next newer answer, so
    // a receiver must not delete it.
    void checkNeedUpdate(PackageInfo* pInfo);

public slots:
    void onBtnClickedNext();
    void onBtnClickedHelp();
    void onStatusChanged(int nCheckStatus);

private:
    int m_nState = -1;
    PackageInfo m_packageInfo;
    QMovie* m_pMovie = nullptr;
    QLabel* m_pIcon = nullptr;
    QLabel* m_pText = nullptr;
    WPushButton* m_pFirst = nullptr;
    WPushButton* m_pSecond = nullptr;
};
