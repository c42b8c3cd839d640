#pragma once
// The timing of an EDID's first detailed timing descriptor as the detailed timing
// editor works on it, and the steps between it and the EDID bytes: decode, formula
// recognition (CVT, CVT reduced blanking, GTF), formula computation, encode with the
// checksum. No Qt, so the fuzz build reaches every step.

#include <cstddef>
#include <cstdint>

// The editor's modes; the index of each in its mode list.
constexpr int TIMING_MODE_CVT = 0;
constexpr int TIMING_MODE_CVT_RB = 1;
constexpr int TIMING_MODE_GTF = 2;
constexpr int TIMING_MODE_CUSTOM = 3;

struct DetailedTiming
{
    int nPixelClock = 0; // in 10 kHz, the descriptor's own unit, so a timing kept is kept exactly
    int nHActive = 0;
    int nHBlank = 0;
    int nHFrontPorch = 0;
    int nHSyncWidth = 0;
    int nVActive = 0;
    int nVBlank = 0;
    int nVFrontPorch = 0;
    int nVSyncWidth = 0;
    // The descriptor's interlace flag: the vertical values are those of one field. The
    // formulas make progressive timings only, so none is applied to such a timing.
    bool bInterlaced = false;

    double PixelClockMHz() const { return nPixelClock / 100.0; }
    // The clock of these totals at this frame rate, rounded to the nearest 10 kHz; false
    // when it does not fit an int.
    bool SetClockFromRate(double dRate);
    // Every value of the descriptor the editor shows is the same.
    bool SameAs(const DetailedTiming& other) const;

    int HBackPorch() const { return nHBlank - nHFrontPorch - nHSyncWidth; }
    int VBackPorch() const { return nVBlank - nVFrontPorch - nVSyncWidth; }
    int HTotal() const { return nHActive + nHBlank; }
    int VTotal() const { return nVActive + nVBlank; }
};

// What the formulas take: the size and the refresh rate in Hz.
struct TimingFormulaInput
{
    int nHActive = 0;
    int nVActive = 0;
    double dRefreshRate = 0;
};

class CDetailedTimingCodec
{
public:
    static constexpr size_t EDID_SIZE = 256;
    static constexpr double MAX_FORMULA_RATE = 100000; // Hz; above it no formula is consulted

    // Decodes the first descriptor of the 256 EDID bytes. The refresh rate is the clock
    // over the two totals, 0 when a total is 0 (no division by zero). False for a null
    // or short buffer; a display descriptor decodes as the all-zero timing it reads as.
    static bool ParseDetailedTiming(const uint8_t* pEdid, size_t nSize, DetailedTiming& timing,
                                    TimingFormulaInput& input);
    // True when the first descriptor is a display descriptor (a zero pixel clock).
    static bool IsDisplayDescriptor(const uint8_t* pEdid, size_t nSize);

    // The refresh rate rounded to whole Hz for the formulas; false for a rate that is
    // not a number, rounds below 1 Hz or is beyond any display's.
    static bool FormulaRate(double dRate, int& nRate);

    // The mode whose formula gives exactly this timing for its size and rate, else
    // TIMING_MODE_CUSTOM (always for an interlaced timing).
    static int DetectTimingMode(const DetailedTiming& current, const TimingFormulaInput& input);
    static bool IsSameTiming(const DetailedTiming& candidate, const DetailedTiming& current);
    // Fills the timing by the mode's formula (its clock truncated to 10 kHz). A rate the
    // formulas cannot take, a formula that finds no timing, or an interlaced timing
    // leaves it as it was. The custom mode only turns a negative porch or sync width
    // into 0 and widens the blanking by its magnitude.
    static void CalculateTiming(int nMode, const TimingFormulaInput& input, DetailedTiming& timing);

    // Encodes the timing into the first descriptor and sets the base block's checksum.
    // A formula mode over a progressive descriptor also sets digital separate sync with
    // the formula's polarities and clears the borders (the formulas make none, and kept
    // borders would eat into the porches); over an interlaced one it writes as the
    // custom mode, which keeps bytes 66 to 71. Over a display descriptor the whole
    // descriptor becomes the timing (no size, borders or flags of the old descriptor
    // left in it). False, with the bytes untouched, for a short buffer or a value that
    // is negative or too wide for its field.
    static bool WriteDetailedTiming(const DetailedTiming& timing, int nMode, uint8_t* pEdid, size_t nSize);
    // Byte 127 makes the base block sum to 0 modulo 256.
    static void UpdateChecksum(uint8_t* pEdid, size_t nSize);

    // True when the base block has the EDID header and a right checksum.
    static bool IsValidBaseBlock(const uint8_t* pEdid, size_t nSize);
};
