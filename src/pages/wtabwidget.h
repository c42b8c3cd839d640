#pragma once
// The tab widget of the property pages: its bar is a WTabBar, and Ctrl+Tab on the bar
// moves to the next tab, the last wrapping to the first. Other keys stop here.

#include <QTabWidget>

class WTabBar;

class WTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit WTabWidget(QWidget* pParent = nullptr);

    WTabBar* GetTabBar() const { return m_pTabBar; }

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    WTabBar* m_pTabBar;
};
