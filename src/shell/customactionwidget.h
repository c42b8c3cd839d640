#pragma once
// One row of the tray menu: its own check mark, text and optional update mark.

#include <QWidget>

class QLabel;

class CustomActionWidget : public QWidget
{
    Q_OBJECT
public:
    CustomActionWidget(const QString& strText, QWidget* pParent, const QString& strIconPath);

    // Redraws the check mark and the text colour from checkable and checked.
    void UpdateCheckMark();
    QLabel* GetIconLabel() const { return m_pIconLabel; }
    QString GetText() const;

    bool m_bCheckable = false;
    bool m_bChecked = false;

protected:
    void enterEvent(QEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;

private:
    void SetBackground(const QColor& colour);

    QLabel* m_pCheckLabel = nullptr;
    QLabel* m_pTextLabel = nullptr;
    QLabel* m_pIconLabel = nullptr;
};
