#pragma once
// One step row of the firmware update dialog: the step's name above a thin bar.

#include <QColor>
#include <QWidget>

class QLabel;
class QProgressBar;

class WProgressBar : public QWidget
{
    Q_OBJECT
public:
    explicit WProgressBar(QWidget* pParent = nullptr);
    void SetText(const QString& strText, const QColor& colour);
    void SetValue(int nValue);
    QLabel* GetLabel() const { return m_pLabel; }
    QProgressBar* GetBar() const { return m_pBar; }

private:
    QLabel* m_pLabel = nullptr;
    QProgressBar* m_pBar = nullptr;
};
