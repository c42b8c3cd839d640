#pragma once
// The program update dialog's circular download progress: the ring fills clockwise
// with the angle its download page keeps, the percentage in the middle.

#include <QProgressBar>

class QLabel;

class ProgressCircle : public QProgressBar
{
    Q_OBJECT
public:
    ProgressCircle(const int* pAngle, QWidget* pParent = nullptr);
    // Shows the download icon instead of the percentage.
    void SetIconShown(bool bShown);
    QString GetPercentText() const { return m_strPercent; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    bool m_bIcon = true;
    const int* m_pAngle = nullptr;
    QString m_strPercent;
    QLabel* m_pIcon = nullptr;
};
