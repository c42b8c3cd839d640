#pragma once
// Keyboard focus as a user sees it: a control's picture without and with the
// focus, and how many pixels of the focus colour the focus added. A style-sheet
// focus border that is never painted adds none.

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace focusborder
{
// Pixels within a small distance of the colour (anti-aliased edges blend).
inline int CountColour(const QImage& image, const QColor& colour, int nTolerance = 24)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb px = image.pixel(x, y);
            if (qAbs(qRed(px) - colour.red()) <= nTolerance &&
                qAbs(qGreen(px) - colour.green()) <= nTolerance &&
                qAbs(qBlue(px) - colour.blue()) <= nTolerance)
                ++n;
        }
    return n;
}

inline QImage Grab(QWidget* pWidget)
{
    QCoreApplication::processEvents();
    return pWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of the colour the keyboard focus adds to pControl, which lives in the
// shown, active window pWindow. The focus leaves through pOther.
inline int FocusPixels(QWidget* pWindow, QWidget* pControl, QWidget* pOther, const QColor& colour)
{
    pWindow->show();
    if (!QTest::qWaitForWindowExposed(pWindow))
        return -1;
    QApplication::setActiveWindow(pWindow);
    if (!QTest::qWaitFor([&] { return pWindow->isActiveWindow(); }))
        return -1;
    pOther->setFocus(Qt::TabFocusReason);
    const int nWithout = CountColour(Grab(pControl), colour);
    pControl->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([&] { return pControl->hasFocus(); }))
        return -1;
    return CountColour(Grab(pControl), colour) - nWithout;
}
} // namespace focusborder
