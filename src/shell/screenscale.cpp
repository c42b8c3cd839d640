#include "shell/screenscale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/private/qhighdpiscaling_p.h>

void ApplyPrimaryScreenScale(double dScale)
{
    QScreen* pScreen = QGuiApplication::primaryScreen();
    if (!pScreen)
        return;
    QHighDpiScaling::setGlobalFactor(1.0);
    // Qt ignores a factor equal to the one it has: set another one first.
    QHighDpiScaling::setScreenFactor(pScreen, dScale == 1.0 ? 2.0 : 1.0);
    QHighDpiScaling::updateHighDpiScaling();
    QHighDpiScaling::setScreenFactor(pScreen, dScale);
    QHighDpiScaling::updateHighDpiScaling();
}
