#pragma once
// One row of the tray menu: its own check mark, text and optional update mark.

#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;

class CustomActionWidget : public QWidget
{
    Q_OBJECT
public:
    CustomActionWidget(const QString& strText, QWidget* pParent, const QString& strIconPath);

    // Redraws the check mark and the text colour from checkable and checked,
    // and gives the row's action the same check state.
    void UpdateCheckMark();
    // The menu action this row is drawn for. It carries the row's text and
    // check state too: StatusNotifierItem trays (KDE Plasma, GNOME with
    // AppIndicator) get the menu over D-Bus and show actions, not row widgets.
    void SetAction(QAction* pAction);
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
    QPointer<QAction> m_pAction;
};
