/*
 * Styles the tab bar once and passes each gain or loss of keyboard focus on to the presenter
 * before asking for a repaint.
 */
#include "pages/wtabbar.h"

#include "core/framegatepresenter.h"

WTabBar::WTabBar(QWidget* pParent) : QTabBar(pParent)
{
    setDrawBase(false);
    setStyleSheet(
        QStringLiteral("QTabBar{\t\toutline: none;\t\t}QTabBar::tab:focus{\t\tbackground-image: "
                       "url(:/Widget/tab_focus);\t\tbackground-position: center;\t\tbackground-repeat: "
                       "none;\t\t}"));
}

void WTabBar::focusInEvent(QFocusEvent* pEvent)
{
    (void)pEvent;
    g_presenter.SetTabBarFocused(true);
    // QWidget's own handler, which would ask for this repaint, is not called.
    update();
}

void WTabBar::focusOutEvent(QFocusEvent* pEvent)
{
    (void)pEvent;
    g_presenter.SetTabBarFocused(false);
    update();
}
