#pragma once
// The value cell of one row of the detailed timing editor: a read-only label, a spin
// box or a decimal line edit, followed by the unit. It keeps the value, its range and
// whether the shown value is acceptable, and tells its owner about every change.

#include <QVariant>
#include <QWidget>

class QLabel;
class QLineEdit;
class QSpinBox;

class QTimingCellWidget : public QWidget
{
    Q_OBJECT
public:
    enum Kind
    {
        KIND_LABEL = 0,
        KIND_SPIN_BOX = 1,
        KIND_LINE_EDIT = 2,
    };

    QTimingCellWidget(int nKind, QWidget* pParent = nullptr);

    void Setup(const QVariant& value, const QString& strUnit, int nMin, int nMax);
    void SetValue(const QVariant& value);
    QVariant GetValue() const { return m_value; }
    bool IsValid() const { return m_bValid; }
    int GetKind() const { return m_nKind; }
    // The spin box or line edit that takes the input; null for a label cell.
    QWidget* GetEditor() const;
    QLabel* GetValueLabel() const { return m_pValueLabel; }

signals:
    void itemFocused();
    void valueChanged(QVariant qValue);

public slots:
    void onSpinValueChanged(int nValue);
    void onEditTextChanged(QString strText);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    const int m_nKind;
    bool m_bValid = false;
    int m_nMax = 0;
    int m_nMin = 0;
    QVariant m_value;
    QString m_strLastText;
    QSpinBox* m_pSpinBox = nullptr;
    QLineEdit* m_pLineEdit = nullptr;
    QLabel* m_pValueLabel = nullptr;
    QLabel* m_pUnitLabel = nullptr;
};
