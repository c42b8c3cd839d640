#pragma once
// List cell with a text and a 16 x 16 button: a checkable "default" toggle or a
// "remove" button.

#include <QWidget>

class QLabel;
class QPushButton;

class QCellWidget : public QWidget
{
    Q_OBJECT
public:
    QCellWidget(bool bDefaultKind, bool bFlag2, int nHeight, QWidget* pParent = nullptr);

    void SetValue(const QString& strText, bool bChecked, bool bEnabled);
    void Clear();
    void SetChecked(bool bChecked);
    void SetFlag2(bool bFlag2);
    bool GetFlag2() const { return m_bFlag2; }
    bool IsValid() const { return m_bValid; }
    bool IsDefaultKind() const { return m_bDefaultKind; }
    bool IsButtonEnabled() const;
    QString GetText() const;
    QLabel* GetLabel() const { return m_pLabel; }
    QPushButton* GetButton() const { return m_pButton; }

    // The cell's own look and its button's.
    static QString CellStyleText();
    static QString ButtonStyleText(bool bDefaultKind);

signals:
    void toggled();
    void removed();

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QLabel* m_pLabel;
    QPushButton* m_pButton;
    bool m_bDefaultKind;
    bool m_bValid = false;
    bool m_bFlag2;
};
