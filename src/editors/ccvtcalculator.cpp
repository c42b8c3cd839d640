/*
 * Computes a CVT timing from a size, a refresh rate and three flags. Calculate checks the input,
 * rounds the active area to whole cells, estimates the horizontal period and derives blanking,
 * totals and pixel clock in a normal or a reduced-blanking branch. The actual rates are then
 * worked back from the stepped clock, so they can differ a little from the request. Intermediate
 * values live in members, so one object must not run two calculations at once.
 */
#include "editors/ccvtcalculator.h"

#include "editors/timingmath.h"

#include <cmath>

// The two primes use gradient, offset, scale and weighting, which must stay declared before them
// because members are initialised in declaration order. They come to 600 * 128 / 256 = 300 and (40
// - 20) * 128 / 256 + 20 = 30.
CCVTCalculator::CCVTCalculator()
    : m_dMargin(1.8), m_dCellGranularity(8), m_nVSyncWidth(4), m_dHSyncWidth(8), m_nMinVSyncBackPorch(550),
      m_nMinVBackPorch(6), m_dMinVFrontPorch(3), m_nM(600), m_nC(40), m_nK(128), m_nJ(20),
      m_nMPrime(m_nM * m_nK / 256), m_nCPrime((m_nC - m_nJ) * m_nK / 256 + m_nJ), m_nRbHBlank(160),
      m_nRbHSyncWidth(32), m_nRbMinVBlank(460), m_nRbVFrontPorch(3), m_dPixelClockStep(0.25)
{
}

CVTTiming CCVTCalculator::Calculate(const CVTInput& in)
{
    // Reset first, so that each early return hands back an invalid, zeroed timing instead of the
    // previous one.
    m_timing = CVTTiming();
    if (in.nHActive < 1 || in.nVActive < 1 || in.nHActive > MAX_SIZE || in.nVActive > MAX_SIZE ||
        !std::isfinite(in.dRefreshRate) || in.dRefreshRate <= 0)
        return m_timing;

    m_nMPrime = m_nM * m_nK / 256;
    m_nCPrime = (m_nC - m_nJ) * m_nK / 256 + m_nJ;

    // The V sync width tells the aspect ratio to the receiver.
    const int h = in.nHActive;
    const int v = in.nVActive;
    // Integer division makes these exact matches on the truncated width: 1080 * 16 / 9 is 1920 and
    // gives 5, but 768 * 16 / 9 is 1365, so 1366x768 falls through to 10.
    if (h == v * 4 / 3)
        m_nVSyncWidth = 4;
    else if (h == v * 16 / 9)
        m_nVSyncWidth = 5;
    else if (h == v * 16 / 10)
        m_nVSyncWidth = 6;
    else if (h == v * 5 / 4 || h == v * 15 / 9)
        m_nVSyncWidth = 7;
    else
        m_nVSyncWidth = 10;

    const bool bInterlaced = in.u8Interlaced != 0;
    const bool bMargins = in.u8Margins != 0;
    // An interlaced frame is two fields, so 30 frames per second need 60 fields.
    m_dFieldRateRequired = in.dRefreshRate * (bInterlaced ? 2 : 1);

    const int nCell = int(m_dCellGranularity);
    // Rounds down to whole cells: 1366 pixels become 170 cells, 1360 pixels.
    m_nHPixelsRounded = h / nCell * nCell;
    m_nLeftMargin = m_nRightMargin = bMargins ? int(m_nHPixelsRounded * m_dMargin / 100 / nCell) * nCell : 0;
    m_nTotalActivePixels = m_nLeftMargin + m_nHPixelsRounded + m_nRightMargin;
    m_nVLinesRounded = bInterlaced ? v / 2 : v;
    m_nTopMargin = m_nBottomMargin = bMargins ? int(m_dMargin / 100 * m_nVLinesRounded) : 0;
    m_dInterlace = bInterlaced ? 0.5 : 0;

    CVTTiming t;
    bool ok = true;
    const int nMinFrontPorch = int(m_dMinVFrontPorch);
    if (!in.u8ReducedBlanking)
    {
        // The field time less 550 µs, shared among the lines: 1080 lines at 60 Hz give 16116.67 /
        // 1083, about 14.88 µs. Rates above about 1818 Hz leave no time and are refused below.
        const double dHPeriod = (1 / m_dFieldRateRequired - m_nMinVSyncBackPorch / 1000000.0) /
                                (m_nVLinesRounded + 2 * m_nTopMargin + nMinFrontPorch + m_dInterlace) *
                                1000000;
        if (!std::isfinite(dHPeriod) || dHPeriod <= 0)
            return m_timing;
        t.dHPeriod = dHPeriod;
        const double dDuty = m_nCPrime - m_nMPrime * dHPeriod / 1000;
        // The blanking share has a floor of 20 % of the total line, hence 20 / 80 of the active
        // pixels. At 14.88 µs the duty is 30 - 4.46, about 25.5 %.
        const double dBlank = dDuty < 20 ? double(m_nTotalActivePixels * 20 / 80)
                                         : m_nTotalActivePixels * dDuty / (100 - dDuty);
        int nBlankCells = 0;
        ok = ok && TimingTrunc(dBlank / 16, nBlankCells);
        // Units of two cells, so that half the blanking, the back porch, is still a whole number
        // of cells.
        t.nHBlank = nBlankCells * 16;
        t.nHTotal = m_nTotalActivePixels + t.nHBlank;
        int nSteps = 0;
        ok = ok && TimingTrunc(t.nHTotal / dHPeriod / m_dPixelClockStep, nSteps);
        t.dPixelClock = nSteps * m_dPixelClockStep;
        t.dHFrequency = t.dPixelClock * 1000 / t.nHTotal;
        // Cut to whole cells: 8 % of 2576 is 206.08 pixels, which becomes 25 cells or 200 pixels.
        t.nHSync = int(m_dHSyncWidth / 100 * t.nHTotal / nCell) * nCell;
        t.nHBackPorch = t.nHBlank / 2;
        t.nHFrontPorch = t.nHBlank - t.nHSync - t.nHBackPorch;
        int nSyncBack = 0;
        ok = ok && TimingTrunc(m_nMinVSyncBackPorch / dHPeriod, nSyncBack) && nSyncBack < MAX_SIZE;
        nSyncBack += 1;
        // Keeps at least 6 lines of back porch once the sync width is taken off.
        if (nSyncBack < m_nVSyncWidth + m_nMinVBackPorch)
            nSyncBack = m_nVSyncWidth + m_nMinVBackPorch;
        ok = ok && TimingTrunc(m_nBottomMargin + nSyncBack + m_nTopMargin + m_nVLinesRounded + m_dInterlace +
                                   nMinFrontPorch,
                               t.nVTotal);
        t.nVBlank = nSyncBack + nMinFrontPorch;
        t.nVFrontPorch = nMinFrontPorch;
        t.nVBackPorch = t.nVBlank - m_nVSyncWidth - nMinFrontPorch;
    }
    else
    {
        // Here 460 µs are kept for the whole vertical blanking: 1080 lines at 60 Hz give about
        // 15.01 µs.
        const double dHPeriod = (1000000 / m_dFieldRateRequired - m_nRbMinVBlank) /
                                (m_nVLinesRounded + m_nTopMargin + m_nBottomMargin);
        if (!std::isfinite(dHPeriod) || dHPeriod <= 0)
            return m_timing;
        t.dHPeriod = dHPeriod;
        t.nHTotal = m_nRbHBlank + m_nTotalActivePixels;
        t.nHBlank = m_nRbHBlank;
        t.nHBackPorch = m_nRbHBlank / 2;
        t.nHSync = m_nRbHSyncWidth;
        // The fixed 160 pixels split into 48 front porch, 32 sync and 80 back porch.
        t.nHFrontPorch = m_nRbHBlank - m_nRbHSyncWidth - t.nHBackPorch;
        int nVBlank = 0;
        ok = ok && TimingTrunc(m_nRbMinVBlank / dHPeriod, nVBlank) && nVBlank < MAX_SIZE;
        nVBlank += 1;
        if (nVBlank < m_nRbVFrontPorch + m_nVSyncWidth + m_nMinVBackPorch)
            nVBlank = m_nRbVFrontPorch + m_nVSyncWidth + m_nMinVBackPorch;
        ok = ok && TimingTrunc(m_nBottomMargin + nVBlank + m_nTopMargin + m_nVLinesRounded + m_dInterlace,
                               t.nVTotal);
        int nSteps = 0;
        ok = ok &&
             TimingTrunc(double(t.nVTotal) * m_dFieldRateRequired * t.nHTotal / 1000000 / m_dPixelClockStep,
                         nSteps);
        t.dPixelClock = nSteps * m_dPixelClockStep;
        t.dHFrequency = t.dPixelClock * 1000 / t.nHTotal;
        t.nVBlank = nVBlank;
        t.nVFrontPorch = m_nRbVFrontPorch;
        t.nVBackPorch = t.nVBlank - m_nVSyncWidth - m_nRbVFrontPorch;
    }
    // Failed conversions are gathered in ok and judged once here, before the division by the
    // vertical total.
    if (!ok || t.nHTotal <= 0 || t.nVTotal <= 0)
        return m_timing;
    t.dVFieldRate = t.dHFrequency * 1000 / t.nVTotal;
    t.dVFrameRate = bInterlaced ? t.dVFieldRate / 2 : t.dVFieldRate;
    t.nVSync = m_nVSyncWidth;
    t.bValid = true;
    m_timing = t;
    return m_timing;
}
