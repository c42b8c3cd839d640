#pragma once
// The one program-wide record of the main window and of whether the focus
// last moved by keyboard; wrapper controls read it at focus-in.

class QWidget;

class FocusState
{
public:
    static void SetMainWidget(QWidget* pWidget);
    static void FocusMainWidget();
    static void SetKeyboardFocus(bool bKeyboard);
    static bool IsKeyboardFocus();
};
