/*
 * Declares a combo box that stores its own FocusItem and hands it out through IFocusControl, with
 * its own handling of focus entry, key presses and popup closing.
 */
#pragma once
// Combo box tied to its page's focus ring.

#include "widgets/focusitem.h"
#include "widgets/ifocuscontrol.h"

#include <QComboBox>

class WComboBox : public QComboBox, public IFocusControl
{
    Q_OBJECT
public:
    explicit WComboBox(QWidget* pParent = nullptr);

    FocusItem* GetFocusItem() override { return &m_focusItem; }
    void SetFocusItem(const FocusItem* pItem);
    void hidePopup() override;

protected:
    void focusInEvent(QFocusEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    FocusItem m_focusItem;
};
