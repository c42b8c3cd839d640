/*
 * Computes a GTF timing from a size and one known value: the frame rate, the horizontal frequency
 * or the pixel clock. Each case of the switch works out the other values from the known one,
 * sharing the blank and vertical helpers, and a common last step splits the blanking into porches
 * and sync. The helpers write into the local timing and gather failures in ok, so the order of
 * their calls decides which values are ready.
 */
#include "editors/cgtfcalculator.h"

#include "editors/timingmath.h"

#include <cmath>

CGTFCalculator::CGTFCalculator()
    : m_dMargin(1.8), m_dCellGranularity(8), m_dMinPorch(1), m_nVSyncWidth(3), m_dHSyncWidth(8),
      m_nMinVSyncBackPorch(550), m_nM(600), m_nC(40), m_nK(128), m_nJ(20)
{
}

GTFTiming CGTFCalculator::Calculate(const GTFInput& in)
{
    // An early return hands back this cleared timing, while a failure gathered in ok still stores
    // the partly filled one.
    m_timing = GTFTiming();
    GTFTiming t;
    if (in.nHPixels < 1 || in.nVLines < 1 || in.nHPixels > MAX_SIZE || in.nVLines > MAX_SIZE)
        return m_timing;

    // With the fixed constants these are 300 and 30, the slope and offset of the duty cycle
    // formula.
    const int nMPrime = m_nM * m_nK / 256;
    const int nCPrime = (m_nC - m_nJ) * m_nK / 256 + m_nJ;
    const int nCell = int(m_dCellGranularity);
    const int nMinPorch = int(m_dMinPorch);
    const bool bInterlaced = in.u8Interlaced != 0;
    const bool bMargins = in.u8Margins != 0;
    bool ok = true;

    ok = ok && TimingRound(in.nHPixels / m_dCellGranularity, t.nHPixelsRounded);
    t.nHPixelsRounded *= nCell;
    t.nVLinesRounded = bInterlaced ? in.nVLines / 2 : in.nVLines;
    t.dInterlace = bInterlaced ? 0.5 : 0;
    if (bMargins)
    {
        ok = ok && TimingRound(m_dMargin / 100 * t.nVLinesRounded, t.nTopMargin);
        t.nBottomMargin = t.nTopMargin;
        ok = ok && TimingRound(t.nHPixelsRounded * m_dMargin / 100 / nCell, t.nLeftMargin);
        t.nLeftMargin *= nCell;
        t.nRightMargin = t.nLeftMargin;
    }
    t.nTotalActivePixels = t.nLeftMargin + t.nHPixelsRounded + t.nRightMargin;
    const int nInterlaceLines = int(t.dInterlace);
    const int nVTotalBase = nInterlaceLines + t.nBottomMargin + t.nTopMargin + t.nVLinesRounded + nMinPorch;

    // H blank from the ideal duty cycle, in whole cells of two character widths.
    auto blank = [&](double dDuty)
    {
        t.dIdealDutyCycle = dDuty;
        int nCells = 0;
        // The duty test stands before the division by 100 - dDuty, and the cell limit keeps the
        // products below within int.
        ok = ok && dDuty < 100 &&
             TimingRound(t.nTotalActivePixels * dDuty / (100 - dDuty) / (2 * nCell), nCells) &&
             std::abs(nCells) < MAX_SIZE;
        t.nHBlank = nCells * 2 * nCell;
        t.nHTotal = t.nTotalActivePixels + t.nHBlank;
    };
    // V sync plus back porch from the H frequency in kHz.
    auto vertical = [&](double dHFrequency)
    {
        // Microseconds times kHz over 1000 gives lines: 550 µs at 64 kHz is 35.2 lines before
        // rounding.
        ok = ok && TimingRound(m_nMinVSyncBackPorch * dHFrequency / 1000, t.nVSyncBackPorch) &&
             t.nVSyncBackPorch < MAX_SIZE;
        t.nVBackPorch = t.nVSyncBackPorch - m_nVSyncWidth;
        t.nVTotal = nVTotalBase + t.nVSyncBackPorch;
        t.dVFieldRate = dHFrequency / t.nVTotal * 1000;
    };

    const double dValue = in.nInputValue;
    switch (in.nInputKind)
    {
    case GTF_INPUT_V_FRAME_RATE:
    {
        if (in.nInputValue <= 0)
            return m_timing;
        t.dVFieldRateRequired = dValue * (bInterlaced ? 2 : 1);
        // A first estimate: 1080 progressive lines at 60 Hz without margins give 16116.67 / 1081,
        // about 14.91 µs.
        t.dHPeriodEstimate = (1 / t.dVFieldRateRequired - m_nMinVSyncBackPorch / 1000000.0) /
                             (t.nVLinesRounded + 2 * t.nTopMargin + nMinPorch + t.dInterlace) * 1000000;
        if (!std::isfinite(t.dHPeriodEstimate) || t.dHPeriodEstimate <= 0)
            return m_timing;
        ok = ok && TimingRound(m_nMinVSyncBackPorch / t.dHPeriodEstimate, t.nVSyncBackPorch) &&
             t.nVSyncBackPorch < MAX_SIZE;
        t.nVBackPorch = t.nVSyncBackPorch - m_nVSyncWidth;
        t.nVTotal = nVTotalBase + t.nVSyncBackPorch;
        t.dVFieldRateEstimate = 1 / t.dHPeriodEstimate / t.nVTotal * 1000000;
        // The whole-line total shifts the field rate, so the period is scaled until the requested
        // rate comes out again: 1118 lines at 60 Hz need about 14.908 µs.
        t.dHPeriod = t.dHPeriodEstimate / (t.dVFieldRateRequired / t.dVFieldRateEstimate);
        t.dVFieldRate = 1 / t.dHPeriod / t.nVTotal * 1000000;
        t.dHFrequency = 1000 / t.dHPeriod;
        blank(nCPrime - nMPrime * t.dHPeriod / 1000);
        t.dPixelClock = t.nHTotal / t.dHPeriod;
        break;
    }
    case GTF_INPUT_H_FREQUENCY:
        if (in.nInputValue <= 0)
            return m_timing;
        t.dHFrequency = dValue;
        // The frequency is known here, so the vertical part needs nothing from the horizontal
        // blanking.
        vertical(t.dHFrequency);
        t.dHPeriod = 1000 / t.dHFrequency;
        // The same duty formula with the period written as 1000 / frequency: 64 kHz gives 30 -
        // 4.69, about 25.31 %.
        blank(nCPrime - nMPrime / t.dHFrequency);
        t.dPixelClock = t.nHTotal * t.dHFrequency / 1000;
        break;
    case GTF_INPUT_PIXEL_CLOCK:
    {
        if (in.nInputValue <= 0)
            return m_timing;
        t.dPixelClock = dValue;
        // Period and blanking depend on each other when only the clock is given, so this takes the
        // positive root of the quadratic joining them. For 1920 pixels at 148 MHz without margins
        // it is about 17.26 µs, a duty of 24.8 %.
        t.dIdealHPeriod = ((nCPrime - 100) +
                           std::sqrt((100.0 - nCPrime) * (100.0 - nCPrime) +
                                     0.4 * nMPrime * (t.nTotalActivePixels + t.nLeftMargin + t.nRightMargin) /
                                         t.dPixelClock)) /
                          2 / nMPrime * 1000;
        blank(nCPrime - nMPrime * t.dIdealHPeriod / 1000);
        // A strongly negative duty can shrink the total to zero or less, and the next step divides
        // by it.
        if (t.nHTotal <= 0)
            return m_timing;
        t.dHFrequency = t.dPixelClock / t.nHTotal * 1000;
        t.dHPeriod = 1000 / t.dHFrequency;
        // Must follow blank: the frequency comes from the horizontal total.
        vertical(t.dHFrequency);
        break;
    }
    default:
        // Only the rounded sizes and the final step; no timing to use.
        ok = false;
        break;
    }
    t.dVFrameRate = bInterlaced ? t.dVFieldRate / 2 : t.dVFieldRate;

    // The final step, for every kind.
    int nSyncCells = 0;
    // The conversion stands left of ok so that it runs even after an earlier failure.
    ok = TimingRound(t.nHTotal * m_dHSyncWidth / 100 / nCell, nSyncCells) && ok;
    t.nHSync = nSyncCells * nCell;
    t.nHBackPorch = t.nHBlank / 2;
    // The sync is taken from the front half of the blanking: 656 blank pixels with a 208-pixel
    // sync leave 120 here and 328 behind.
    t.nHFrontPorch = t.nHBackPorch - t.nHSync;
    t.nVBlank = t.nVSyncBackPorch + nMinPorch;
    // Twice the half line makes interlaced blanking one line longer.
    t.nVBlankInterlace = t.nVBlank + int(2 * t.dInterlace);
    t.nVFrontPorch = int(nMinPorch + t.dInterlace);
    t.nVBackPorchInterlace = nInterlaceLines + t.nVBackPorch;

    t.bValid =
        ok && t.dHPeriod > 0 && std::isfinite(t.dHPeriod) && std::isfinite(t.dPixelClock) && t.nVTotal > 0;
    // Stored even when not valid, so a caller must test bValid before using the other fields.
    m_timing = t;
    return m_timing;
}
