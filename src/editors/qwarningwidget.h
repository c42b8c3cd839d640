#pragma once
// The pixel-clock line of the detailed timing editor: the current clock against the
// product's largest, with a warning icon while the clock is too high.

#include <QWidget>

class QLabel;

class QWarningWidget : public QWidget
{
    Q_OBJECT
public:
    QWarningWidget(double dClock, double dMaxClock, QWidget* pParent = nullptr);

    // True when the clock is at most the largest.
    bool SetPixelClock(double dClock);
    QLabel* GetIconLabel() const { return m_pIcon; }
    QLabel* GetTextLabel() const { return m_pText; }

private:
    double m_dClock;
    double m_dMaxClock;
    QLabel* m_pIcon = nullptr;
    QLabel* m_pText = nullptr;
};
