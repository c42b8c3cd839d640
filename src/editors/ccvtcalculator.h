#pragma once
// The VESA Coordinated Video Timings (CVT, and its first reduced-blanking formula)
// for a size and a refresh rate: a plain value, made on the stack for one computation.
// No Qt, so the fuzz build reaches it.

#include <cstdint>

struct CVTInput
{
    int nHActive = 0;        // pixels
    int nVActive = 0;        // lines
    double dRefreshRate = 0; // Hz, the frame rate
    uint8_t u8Margins = 0;   // non-zero: with margins
    uint8_t u8Interlaced = 0;
    uint8_t u8ReducedBlanking = 0;
};

struct CVTTiming
{
    double dHPeriod = 0;    // µs, the estimate of the computation
    double dHFrequency = 0; // kHz
    double dVFieldRate = 0; // Hz
    double dVFrameRate = 0; // Hz
    double dPixelClock = 0; // MHz
    int nHTotal = 0;
    int nHBlank = 0;
    int nHFrontPorch = 0;
    int nHSync = 0;
    int nHBackPorch = 0;
    int nVTotal = 0;
    int nVBlank = 0;
    int nVFrontPorch = 0;
    int nVSync = 0;
    int nVBackPorch = 0;
    // False when the input cannot give a timing (a size below 1 or beyond the
    // calculator's range, a rate that is not a positive number, a horizontal period of
    // zero or less); every other field is then 0.
    bool bValid = false;
};

class CCVTCalculator
{
public:
    static constexpr int MAX_SIZE = 16384; // pixels or lines; larger sizes give an invalid result

    CCVTCalculator();

    CVTTiming Calculate(const CVTInput& input);
    const CVTTiming& GetLastTiming() const { return m_timing; }

private:
    // Constants, in the order of the published computation.
    double m_dMargin;          // % of the active size
    double m_dCellGranularity; // pixels
    int m_nVSyncWidth;         // set by each calculation from the aspect ratio
    double m_dHSyncWidth;      // % of the H total
    int m_nMinVSyncBackPorch;  // µs
    int m_nMinVBackPorch;      // lines
    double m_dMinVFrontPorch;  // lines
    int m_nM;                  // blanking gradient, %/kHz
    int m_nC;                  // blanking offset, %
    int m_nK;                  // blanking scaling factor
    int m_nJ;                  // scaling factor weighting, %
    int m_nMPrime;
    int m_nCPrime;
    int m_nRbHBlank;          // pixels
    int m_nRbHSyncWidth;      // pixels
    int m_nRbMinVBlank;       // µs
    int m_nRbVFrontPorch;     // lines
    double m_dPixelClockStep; // MHz

    CVTTiming m_timing;
    // Intermediate values of the last calculation.
    double m_dFieldRateRequired = 0;
    int m_nHPixelsRounded = 0;
    int m_nLeftMargin = 0;
    int m_nRightMargin = 0;
    int m_nTotalActivePixels = 0;
    int m_nVLinesRounded = 0;
    int m_nTopMargin = 0;
    int m_nBottomMargin = 0;
    double m_dInterlace = 0;
};
