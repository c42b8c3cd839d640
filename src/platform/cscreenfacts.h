#pragma once
// What the program needs to know of the primary screen: its DPI as a whole
// number, its usable area, and when its DPI changes.

#include <QObject>
#include <QRect>

class QScreen;

class CScreenFacts : public QObject
{
    Q_OBJECT
public:
    explicit CScreenFacts(QObject* pParent = nullptr);

    // X servers report 119.87 for a 120-DPI screen: the DPI is rounded to the
    // nearest whole number, never cut, before it chooses a scale.
    static int RoundDpi(double dLogicalDpi, double dDevicePixelRatio);
    // Rounded DPI of the primary screen (96 when there is no screen).
    static int PrimaryDpi();
    // Usable area of the primary screen (empty when there is no screen).
    static QRect PrimaryAvailableGeometry();

signals:
    // The primary screen's rounded DPI changed, or another screen became primary.
    void dpiChanged(int nDpi);

private:
    void Follow(QScreen* pScreen);
    void Check();

    QScreen* m_pScreen = nullptr;
    int m_nDpi = 0;
};
