#pragma once
// Spin box whose number cannot be typed: it changes only through the arrow
// keys, the arrow buttons and the wheel.

#include "widgets/focusitem.h"
#include "widgets/ifocuscontrol.h"

#include <QSpinBox>

class QWrapperSpinBox : public QSpinBox, public IFocusControl
{
    Q_OBJECT
public:
    explicit QWrapperSpinBox(QWidget* pParent = nullptr);

    FocusItem* GetFocusItem() override { return &m_focusItem; }
    void SetFocusItem(const FocusItem* pItem);

signals:
    void sigSpinMousePress();
    void sigSpinMouseRelease();

public slots:
    void OnSelectionChanged();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;

private:
    FocusItem m_focusItem;
};
