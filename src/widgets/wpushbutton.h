#pragma once
// Push button of the pages, editors and dialogs: tied to its page's focus ring,
// it handles the arrow keys within its group and shows the keyboard or mouse
// focus picture through the "mouse" property.

#include "widgets/focusitem.h"
#include "widgets/ifocuscontrol.h"

#include <QPushButton>

class WPushButton : public QPushButton, public IFocusControl
{
    Q_OBJECT
public:
    WPushButton(const QString& strText, QWidget* pParent = nullptr);
    explicit WPushButton(QWidget* pParent = nullptr);

    FocusItem* GetFocusItem() override { return &m_focusItem; }
    void SetFocusItem(const FocusItem* pItem);
    void SetTabButton(bool bTab) { m_bTabButton = bTab; }
    bool IsTabButton() const { return m_bTabButton; }

protected:
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    FocusItem m_focusItem;
    bool m_bTabButton = false;
};
