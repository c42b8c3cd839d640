#pragma once
// The tab bar of the property pages: no base line, a focus picture on the focused tab,
// and the presenter's tab-bar flag kept while the bar has the keyboard focus.

#include <QTabBar>

class WTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit WTabBar(QWidget* pParent = nullptr);

protected:
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
};
