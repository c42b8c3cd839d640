#pragma once
// The middle of the title bar: the device label and the drop-down button. It
// carries the title bar's keyboard focus; Return opens the device menu.

#include <QWidget>

class QPushButton;

class WCenterWid : public QWidget
{
    Q_OBJECT
public:
    explicit WCenterWid(QWidget* pParent = nullptr);
    void SetReturnButton(QPushButton* pButton) { m_pReturnButton = pButton; }

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    QPushButton* m_pReturnButton = nullptr;
};
