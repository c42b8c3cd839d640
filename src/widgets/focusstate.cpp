#include "widgets/focusstate.h"

#include <QPointer>
#include <QWidget>

namespace
{
// A guarded pointer: the state outlives the main window at shutdown.
QPointer<QWidget>& MainWidget()
{
    static QPointer<QWidget> s_mainWidget;
    return s_mainWidget;
}
bool s_bKeyboardFocus = false;
} // namespace

void FocusState::SetMainWidget(QWidget* pWidget)
{
    MainWidget() = pWidget;
}

void FocusState::FocusMainWidget()
{
    if (QWidget* pWidget = MainWidget().data())
        pWidget->setFocus(Qt::OtherFocusReason);
}

void FocusState::SetKeyboardFocus(bool bKeyboard)
{
    s_bKeyboardFocus = bKeyboard;
}

bool FocusState::IsKeyboardFocus()
{
    return s_bKeyboardFocus;
}
