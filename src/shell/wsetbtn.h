#pragma once
// One of the three buttons of the settings bar; it moves the keyboard focus
// along the bar and shows its keyboard or mouse focus picture.

#include <QPushButton>

class SettingsBar;

class WSetBtn : public QPushButton
{
    Q_OBJECT
public:
    WSetBtn(const QString& strText, SettingsBar* pOwner);

    // Disabling the focused first button first hands the focus on.
    void SetButtonEnabled(bool bEnable);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;

private:
    SettingsBar* m_pOwner = nullptr;
};
