#pragma once
// Tick scale beside a fader: labels every ten display units and jumps the
// slider to the tick or the end that is clicked.

#include <QWidget>

class QCustomSlider;

class QScaleLine : public QWidget
{
public:
    QScaleLine(QCustomSlider* pSlider, int nTop, int nBottom, QWidget* pParent = nullptr);

    void SetScaleEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    // Values that get a label, top first.
    QList<int> LabelledValues() const;

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QCustomSlider* m_pSlider;
    int m_nTop;
    int m_nBottom;
    bool m_bEnabled = true;
};
