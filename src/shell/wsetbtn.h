#pragma once
// One of the three buttons of the settings bar: its size and its keyboard or mouse
// focus picture. The bar moves the keyboard focus along its buttons.

#include <QPushButton>

class WSetBtn : public QPushButton
{
    Q_OBJECT
public:
    WSetBtn(const QString& strText, QWidget* pParent);

protected:
    void focusInEvent(QFocusEvent* pEvent) override;
};
