#pragma once
// Picture button of the title bars (minimise, close): keeps the "hover"
// property that its image-button style sheet reads.

#include <QPushButton>

class CSystemButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CSystemButton(QWidget* pParent = nullptr);

protected:
    void enterEvent(QEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    void SetHover(bool bHover);

    bool m_bPressed = false;
};
