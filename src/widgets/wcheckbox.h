#pragma once
// Check box tied to its page's focus ring; the box part of QWrapperCheckBox.

#include "widgets/focusitem.h"
#include "widgets/ifocuscontrol.h"

#include <QCheckBox>

class WCheckBox : public QCheckBox, public IFocusControl
{
    Q_OBJECT
public:
    explicit WCheckBox(QWidget* pParent = nullptr);

    FocusItem* GetFocusItem() override { return &m_focusItem; }
    void SetFocusItem(const FocusItem* pItem);

protected:
    void focusInEvent(QFocusEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    FocusItem m_focusItem;
};
