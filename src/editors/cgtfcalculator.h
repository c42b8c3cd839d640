#pragma once
// The VESA Generalized Timing Formula (GTF) for a size and one of three inputs
// (vertical refresh rate, horizontal frequency or pixel clock): a plain value, made on
// the stack for one computation. No Qt, so the fuzz build reaches it.

#include <cstdint>

struct GTFInput
{
    int nHPixels = 0;
    int nVLines = 0;
    uint8_t u8Margins = 0;
    uint8_t u8Interlaced = 0;
    int nInputKind = 0;  // GTF_INPUT_* below
    int nInputValue = 0; // a whole number in the unit of the kind
};

constexpr int GTF_INPUT_V_FRAME_RATE = 0; // Hz
constexpr int GTF_INPUT_H_FREQUENCY = 1;  // kHz
constexpr int GTF_INPUT_PIXEL_CLOCK = 2;  // MHz

struct GTFTiming
{
    int nHPixelsRounded = 0;
    int nVLinesRounded = 0;
    double dVFieldRateRequired = 0; // kind 0
    int nTopMargin = 0;
    int nBottomMargin = 0;
    double dInterlace = 0;       // 0.5 interlaced, else 0
    double dHPeriodEstimate = 0; // µs, kind 0
    int nVSyncBackPorch = 0;     // lines
    int nVTotal = 0;
    double dVFieldRateEstimate = 0; // kind 0
    double dHPeriod = 0;            // µs
    double dVFieldRate = 0;         // Hz
    double dVFrameRate = 0;         // Hz
    int nLeftMargin = 0;
    int nRightMargin = 0;
    int nTotalActivePixels = 0;
    double dIdealDutyCycle = 0; // %
    int nHBlank = 0;
    int nHTotal = 0;
    double dPixelClock = 0; // MHz
    double dHFrequency = 0; // kHz
    int nVBackPorch = 0;
    double dIdealHPeriod = 0; // µs, kind 2
    int nHSync = 0;
    int nHFrontPorch = 0;
    int nHBackPorch = 0;
    int nVBlank = 0;
    int nVBlankInterlace = 0;
    int nVFrontPorch = 0;
    int nVBackPorchInterlace = 0;
    // False when the input cannot give a timing (a size below 1 or beyond the
    // calculator's range, an input value of zero or less, an unknown input kind, a
    // horizontal period of zero or less); the fields are then not to be used.
    bool bValid = false;
};

class CGTFCalculator
{
public:
    static constexpr int MAX_SIZE = 16384; // pixels or lines; larger sizes give an invalid result

    CGTFCalculator();

    GTFTiming Calculate(const GTFInput& input);
    const GTFTiming& GetLastTiming() const { return m_timing; }

private:
    double m_dMargin;          // %
    double m_dCellGranularity; // pixels
    double m_dMinPorch;        // lines
    int m_nVSyncWidth;         // lines
    double m_dHSyncWidth;      // % of the H total
    int m_nMinVSyncBackPorch;  // µs
    int m_nM;
    int m_nC;
    int m_nK;
    int m_nJ;

    GTFTiming m_timing;
};
