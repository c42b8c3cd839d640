#pragma once
// Base of every secondary dialog: frameless and application modal, with a logo
// header or a compact title bar it is dragged by, a flat dark body, centring on
// the main window, Esc to cancel, and a slot that runs when the current device
// goes away. Registered with the presenter for its whole life.

#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"

#include <QDialog>

class CSystemButton;
class QLabel;

class QCustomDialog : public QDialog, public IFramegateNotify
{
    Q_OBJECT
public:
    explicit QCustomDialog(QWidget* pParent = nullptr, bool bCompactTitle = false,
                           bool bMinimizeButton = false);
    ~QCustomDialog() override;

    void SetContent(QWidget* pContent, const QString& strTitle);
    void SetCloseButtonEnabled(bool bEnabled);

    QLabel* GetTitleLabel() const { return m_pTitleLabel; }
    CSystemButton* GetCloseButton() const { return m_pCloseButton; }
    QWidget* GetHeader() const { return m_pHeader; }
    QWidget* GetContentHolder() const { return m_pContentHolder; }
    bool IsDragging() const { return m_bDragging; }

    // Listener operations, called on the presenter's threads: they only emit.
    void OnDeviceComeOrLost(bool bUIChanged) override;
    void OnInputSourceChanged(uint64_t ullStatusBits) override;

signals:
    void currentDeviceLost();
    void inputSourceChanged();
    void sigMinimum();

public slots:
    virtual void OnCurrentDeviceLost2();
    void OnDpiChanged(int nDPI);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void CentreOnMainWindow();

    QLabel* m_pTitleLabel = nullptr;
    CSystemButton* m_pCloseButton = nullptr;
    QWidget* m_pHeader = nullptr;
    QWidget* m_pContentHolder = nullptr;
    bool m_bDragging = false;
    int m_nDragX = 0;
    int m_nDragY = 0;
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};

// Moves a dialog of the given size so it sits centred on the main window; does
// nothing while there is no main window.
void CentreDialogOnMainWindow(QWidget* pDialog);
