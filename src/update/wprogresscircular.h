#pragma once
// The firmware update dialog's progress ring: the done part runs clockwise from
// 12 o'clock in a gradient with rounded ends, the overall percentage in the middle.

#include <QWidget>

class QLabel;

class WProgressCircular : public QWidget
{
    Q_OBJECT
public:
    explicit WProgressCircular(QWidget* pParent = nullptr);
    void SetText(const QString& strText);
    void SetAngle(int nAngle);
    int GetAngle() const { return m_nAngle; }
    QString GetText() const { return m_strText; }
    void SetArrowVisible(bool bVisible);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QLabel* m_pRightArrow = nullptr;
    QLabel* m_pUpArrow = nullptr;
    int m_nAngle = 0;
    QString m_strText;
};

// The ring's head colour at an angle: from the start colour to the middle one over
// the first half turn, and back over the second.
QColor ProgressHeadColour(int nAngle);
