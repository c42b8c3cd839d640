#include "pages/wtabwidget.h"

#include "pages/wtabbar.h"

#include <QApplication>
#include <QKeyEvent>

WTabWidget::WTabWidget(QWidget* pParent) : QTabWidget(pParent), m_pTabBar(new WTabBar(this))
{
    setTabBar(m_pTabBar);
}

void WTabWidget::keyPressEvent(QKeyEvent* pEvent)
{
    QWidget* pFocus = QApplication::focusWidget();
    const bool bOnTabs = pFocus && (pFocus->inherits("QTabWidget") || pFocus->inherits("QTabBar"));
    if (bOnTabs && pEvent->key() == Qt::Key_Tab && pEvent->modifiers() == Qt::ControlModifier && count() > 0)
        setCurrentIndex((currentIndex() + 1) % count());
    // Every key that reaches the tab widget ends here: the main window's filter has
    // already had its chance, and the default handling would move the tabs twice.
    pEvent->accept();
}
