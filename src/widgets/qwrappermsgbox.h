#pragma once
// The program's only message box: a frameless box of the caller's size with a
// title bar, a warning icon, a rich-text message and one or two centred
// buttons; it reports which button closed it. Its object name decides what it
// does when the current device is lost. Callers escape device or network text
// (EscapeRichText) before it joins the message.

#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"

#include <QDialog>

class QLabel;
class WPushButton;

class QWrapperMsgBox : public QDialog, public IFramegateNotify
{
    Q_OBJECT
public:
    // The type a caller gives is kept with the box (GetType) and changes nothing in its look
    // or behaviour: a question about changes that would be lost is TYPE_CHANGES_LOST, every
    // other notice and question TYPE_NOTICE.
    enum
    {
        TYPE_NOTICE = 3,
        TYPE_CHANGES_LOST = 4
    };
    enum
    {
        RESULT_NONE = 0,
        RESULT_OK = 1,
        RESULT_CANCEL = 2
    };

    QWrapperMsgBox(int nType, const QString& strText, const QString& strOkText, const QString& strCancelText,
                   int nWidth, int nHeight, QWidget* pParent = nullptr);
    QWrapperMsgBox(int nType, const QString& strText, const QString& strOkText, int nWidth, int nHeight,
                   QWidget* pParent = nullptr);
    ~QWrapperMsgBox() override;

    int GetResult() const { return m_nResult; }
    int GetType() const { return m_nType; }
    QString GetText() const { return m_strText; }
    QLabel* GetMessageLabel() const { return m_pMessage; }
    WPushButton* GetOkButton() const { return m_pOkButton; }
    WPushButton* GetCancelButton() const { return m_pCancelButton; }
    QWidget* GetTitleBar() const { return m_pTitleBar; }
    QWidget* GetFooter() const { return m_pFooter; }

    // Listener operation, called on the device-list thread: it only emits.
    void OnDeviceComeOrLost(bool bUIChanged) override;

signals:
    void signal_currentDeviceLost();

public slots:
    void OnOKClicked();
    void OnCancelClicked();
    void OnCurrentDeviceLost2();
    void OnDpiChanged(int nDPI);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    QWidget* m_pTitleBar = nullptr;
    QWidget* m_pBody = nullptr;
    QWidget* m_pFooter = nullptr;
    bool m_bDragging = false;
    int m_nDragX = 0;
    int m_nDragY = 0;
    int m_nResult = RESULT_NONE;
    int m_nType;
    QString m_strText;
    int m_nWidth;
    int m_nHeight;
    QLabel* m_pMessage = nullptr;
    WPushButton* m_pOkButton = nullptr;
    WPushButton* m_pCancelButton = nullptr;
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};
