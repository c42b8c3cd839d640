#pragma once
// Slider of the volume faders and the timing panel: arrow keys move it in
// coarse steps as one press-release gesture, and a click jumps to the value
// under the cursor.

#include "widgets/focusitem.h"
#include "widgets/ifocuscontrol.h"

#include <QSlider>

class QTimer;

class QCustomSlider : public QSlider, public IFocusControl
{
    Q_OBJECT
public:
    explicit QCustomSlider(Qt::Orientation orientation, QWidget* pParent = nullptr);

    void InitFocusItem(FocusItem* pItem);
    void SetFocusItem(const FocusItem* pItem);
    FocusItem* GetFocusItem() override { return &m_focusItem; }
    bool IsKeyAdjusting() const { return m_bKeyPressed; }

    // The value a click at the given position sets (no clamping to a tick
    // when within one display unit of an end).
    int ValueForPress(const QPoint& pos) const;

public slots:
    void OnTimer();

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QTimer* m_pReleaseTimer;
    bool m_bKeyPressed = false;
    FocusItem m_focusItem;
};

// Rounds a display value to the nearest multiple of ten, halves away from zero
// as the faders' ticks expect.
int RoundToTick(double a);
