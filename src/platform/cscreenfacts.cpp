#include "platform/cscreenfacts.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

CScreenFacts::CScreenFacts(QObject* pParent) : QObject(pParent)
{
    m_nDpi = PrimaryDpi();
    if (auto* pApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        connect(pApp, &QGuiApplication::primaryScreenChanged, this,
                [this](QScreen* pScreen)
                {
                    Follow(pScreen);
                    Check();
                });
        Follow(QGuiApplication::primaryScreen());
    }
}

int CScreenFacts::RoundDpi(double dLogicalDpi, double dDevicePixelRatio)
{
    const double dDpi = dLogicalDpi * dDevicePixelRatio;
    if (!std::isfinite(dDpi) || dDpi <= 0.0 || dDpi > 10000.0)
        return 96;
    return static_cast<int>(std::lround(dDpi));
}

int CScreenFacts::PrimaryDpi()
{
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    if (!pScreen)
        return 96;
    return RoundDpi(pScreen->logicalDotsPerInch(), pScreen->devicePixelRatio());
}

QRect CScreenFacts::PrimaryAvailableGeometry()
{
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    return pScreen ? pScreen->availableGeometry() : QRect();
}

void CScreenFacts::Follow(QScreen* pScreen)
{
    if (m_pScreen)
        disconnect(m_pScreen, nullptr, this, nullptr);
    m_pScreen = pScreen;
    if (!m_pScreen)
        return;
    connect(m_pScreen, &QScreen::logicalDotsPerInchChanged, this, &CScreenFacts::Check);
    connect(m_pScreen, &QScreen::physicalDotsPerInchChanged, this, &CScreenFacts::Check);
}

void CScreenFacts::Check()
{
    const int nDpi = PrimaryDpi();
    if (nDpi == m_nDpi)
        return;
    m_nDpi = nDpi;
    emit dpiChanged(nDpi);
}
