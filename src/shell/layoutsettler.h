#pragma once
// Lays a window just shown out whole before it first paints. Showing it asks its
// layouts to run from the event loop, and each layout that changes its widget's size
// asks its parent's in turn, one pass of the loop later; the window's first paint
// comes between those passes, and what the later ones move is painted a second time.

#include <QObject>

class LayoutSettler : public QObject
{
public:
    // Delivers the layout requests pending now and those they post in turn, up to a
    // bound: layouts that keep asking are left to the event loop.
    static void Settle();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    int m_nDelivered = 0;
};
