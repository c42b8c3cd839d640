/*
 * Carries the first detailed timing of an EDID base block into editable numbers and back, and
 * fills those numbers from the CVT or GTF formula. Parsing also derives the refresh rate, which
 * feeds CalculateTiming; DetectTimingMode runs the same calculation for each formula and compares
 * the results with the current timing. Writing decodes the block again, replaces the timing
 * fields, renews the checksum and encodes it, so what the editor does not hold is carried over
 * from the block.
 */
#include "editors/detailedtiming.h"

#include "editors/ccvtcalculator.h"
#include "editors/cgtfcalculator.h"
#include "editors/timingmath.h"
#include "protocol/kt_edid.h"

#include <cmath>

namespace
{
// Flags byte of a detailed timing: interlaced, digital separate sync and its polarities.
constexpr uint8_t DTD_FLAG_INTERLACED = 0x80;
// The union of the three values below: 0x18 | 0x04 | 0x02.
constexpr uint8_t DTD_FLAG_SYNC_MASK = 0x1E; // sync type and polarity bits
constexpr uint8_t DTD_FLAG_DIGITAL_SEPARATE = 0x18;
constexpr uint8_t DTD_FLAG_V_POSITIVE = 0x04;
constexpr uint8_t DTD_FLAG_H_POSITIVE = 0x02;

// Refuses a value out of range instead of clamping it, and leaves the output alone then.
bool ToField(int nValue, int nMax, uint16_t& u16Out)
{
    if (nValue < 0 || nValue > nMax)
        return false;
    u16Out = uint16_t(nValue);
    return true;
}

// The formulas give MHz; the descriptor holds 10 kHz, the rest of a step dropped.
bool FormulaClock(double dMHz, int& nClock)
{
    // 25.175 MHz becomes 2517 steps of 10 kHz.
    return TimingTrunc(dMHz * 100, nClock);
}

bool DecodeFirst(const uint8_t* pEdid, size_t nSize, DetailedTimingDescriptor& d)
{
    EdidBaseBlock block;
    return pEdid && nSize >= CDetailedTimingCodec::EDID_SIZE && block.Decode(pEdid, nSize) &&
           block.GetDetailedTiming(0, d);
}
} // namespace

bool DetailedTiming::SetClockFromRate(double dRate)
{
    int nClock = 0;
    // Pixels per frame times frames per second gives Hz, and 10000 Hz make one step: totals of
    // 2200 x 1125 at 60 Hz give 14850. The product is formed in double, so it cannot overflow an
    // int. On failure the old clock stays.
    if (!TimingRound(double(HTotal()) * VTotal() * dRate / 10000, nClock))
        return false;
    nPixelClock = nClock;
    return true;
}

bool DetailedTiming::SameAs(const DetailedTiming& o) const
{
    return nPixelClock == o.nPixelClock && nHActive == o.nHActive && nHBlank == o.nHBlank &&
           nHFrontPorch == o.nHFrontPorch && nHSyncWidth == o.nHSyncWidth && nVActive == o.nVActive &&
           nVBlank == o.nVBlank && nVFrontPorch == o.nVFrontPorch && nVSyncWidth == o.nVSyncWidth &&
           bInterlaced == o.bInterlaced;
}

bool CDetailedTimingCodec::ParseDetailedTiming(const uint8_t* pEdid, size_t nSize, DetailedTiming& t,
                                               TimingFormulaInput& input)
{
    DetailedTimingDescriptor d;
    if (!DecodeFirst(pEdid, nSize, d))
        return false;
    // A display descriptor's bytes are no timing, so a default descriptor is read in its place and
    // the call still succeeds; IsDisplayDescriptor tells the two cases apart.
    if (!d.IsTiming())
        d = DetailedTimingDescriptor();
    t.nPixelClock = d.u16PixelClock;
    t.nHActive = d.u16HActive;
    t.nHBlank = d.u16HBlank;
    t.nHFrontPorch = d.u16HFrontPorch;
    t.nHSyncWidth = d.u16HSyncWidth;
    t.nVActive = d.u16VActive;
    t.nVBlank = d.u16VBlank;
    t.nVFrontPorch = d.u8VFrontPorch;
    t.nVSyncWidth = d.u8VSyncWidth;
    t.bInterlaced = (d.u8Flags & DTD_FLAG_INTERLACED) != 0;
    input.nHActive = t.nHActive;
    input.nVActive = t.nVActive;
    const double dTotals = double(t.HTotal()) * t.VTotal();
    // The reverse of SetClockFromRate: 148.5 MHz over 2200 x 1125 gives 60 Hz. Totals of zero give
    // rate 0, which FormulaRate refuses.
    input.dRefreshRate = dTotals > 0 ? t.PixelClockMHz() * 1000000 / dTotals : 0;
    return true;
}

bool CDetailedTimingCodec::IsDisplayDescriptor(const uint8_t* pEdid, size_t nSize)
{
    DetailedTimingDescriptor d;
    return DecodeFirst(pEdid, nSize, d) && !d.IsTiming();
}

bool CDetailedTimingCodec::FormulaRate(double dRate, int& nRate)
{
    // NaN would pass the comparison with the maximum, hence the isfinite test. Rates round to the
    // nearest whole number: 59.94 becomes 60, while 0.4 becomes 0 and is refused.
    if (!std::isfinite(dRate) || dRate > MAX_FORMULA_RATE || !TimingTrunc(dRate + 0.5, nRate))
        return false;
    return nRate >= 1;
}

// Unlike SameAs it leaves out the interlace flag, as DetectTimingMode has already turned
// interlaced timings away.
bool CDetailedTimingCodec::IsSameTiming(const DetailedTiming& c, const DetailedTiming& t)
{
    return c.nPixelClock == t.nPixelClock && c.nHActive == t.nHActive && c.nHBlank == t.nHBlank &&
           c.nHFrontPorch == t.nHFrontPorch && c.nHSyncWidth == t.nHSyncWidth && c.nVActive == t.nVActive &&
           c.nVBlank == t.nVBlank && c.nVFrontPorch == t.nVFrontPorch && c.nVSyncWidth == t.nVSyncWidth;
}

int CDetailedTimingCodec::DetectTimingMode(const DetailedTiming& current, const TimingFormulaInput& input)
{
    int nRate = 0;
    if (current.bInterlaced || !FormulaRate(input.dRefreshRate, nRate))
        return TIMING_MODE_CUSTOM;
    // The order decides: when two formulas give the same numbers, the earlier mode is reported.
    for (int nMode : {TIMING_MODE_CVT, TIMING_MODE_CVT_RB, TIMING_MODE_GTF})
    {
        // A candidate starts from values no formula gives, so a formula that finds no
        // timing never matches.
        DetailedTiming candidate;
        candidate.nHActive = -1;
        CalculateTiming(nMode, input, candidate);
        if (candidate.nHActive >= 0 && IsSameTiming(candidate, current))
            return nMode;
    }
    return TIMING_MODE_CUSTOM;
}

// For a formula mode, t is filled completely or not at all: every check comes before the first
// assignment, and DetectTimingMode relies on this.
void CDetailedTimingCodec::CalculateTiming(int nMode, const TimingFormulaInput& in, DetailedTiming& t)
{
    if (nMode == TIMING_MODE_CUSTOM)
    {
        auto widen = [](int& nPart, int& nBlank)
        {
            // A negative part is moved into the blanking: porch -4 with blanking 100 becomes porch
            // 0 with blanking 104. Blanking less porch is 104 both times, so what is left for the
            // other parts does not change.
            if (nPart < 0)
            {
                nBlank -= nPart;
                nPart = 0;
            }
        };
        widen(t.nHFrontPorch, t.nHBlank);
        widen(t.nHSyncWidth, t.nHBlank);
        widen(t.nVFrontPorch, t.nVBlank);
        widen(t.nVSyncWidth, t.nVBlank);
        return;
    }
    int nRate = 0;
    if (t.bInterlaced || !FormulaRate(in.dRefreshRate, nRate))
        return;
    if (nMode == TIMING_MODE_CVT || nMode == TIMING_MODE_CVT_RB)
    {
        CVTInput cvt;
        cvt.nHActive = in.nHActive;
        cvt.nVActive = in.nVActive;
        cvt.dRefreshRate = nRate;
        cvt.u8ReducedBlanking = nMode == TIMING_MODE_CVT_RB ? 1 : 0;
        CCVTCalculator calculator;
        const CVTTiming r = calculator.Calculate(cvt);
        int nClock = 0;
        if (!r.bValid || !FormulaClock(r.dPixelClock, nClock))
            return;
        t.nPixelClock = nClock;
        t.nHActive = in.nHActive;
        t.nVActive = in.nVActive;
        t.nHBlank = r.nHBlank;
        t.nHFrontPorch = r.nHFrontPorch;
        t.nHSyncWidth = r.nHSync;
        t.nVBlank = r.nVBlank;
        t.nVFrontPorch = r.nVFrontPorch;
        t.nVSyncWidth = r.nVSync;
    }
    else if (nMode == TIMING_MODE_GTF)
    {
        GTFInput gtf;
        gtf.nHPixels = in.nHActive;
        gtf.nVLines = in.nVActive;
        gtf.nInputKind = GTF_INPUT_V_FRAME_RATE;
        // This input is a whole number, so both formulas get the rounded rate.
        gtf.nInputValue = nRate;
        CGTFCalculator calculator;
        const GTFTiming r = calculator.Calculate(gtf);
        int nClock = 0;
        if (!r.bValid || !FormulaClock(r.dPixelClock, nClock))
            return;
        t.nPixelClock = nClock;
        t.nHActive = in.nHActive;
        t.nVActive = in.nVActive;
        t.nHBlank = r.nHBlank;
        t.nHFrontPorch = r.nHFrontPorch;
        t.nHSyncWidth = r.nHSync;
        t.nVBlank = r.nVBlankInterlace;
        t.nVFrontPorch = r.nVFrontPorch;
        t.nVSyncWidth = 3; // the GTF V sync width
    }
}

bool CDetailedTimingCodec::WriteDetailedTiming(const DetailedTiming& t, int nMode, uint8_t* pEdid,
                                               size_t nSize)
{
    EdidBaseBlock block;
    DetailedTimingDescriptor d;
    // The present descriptor is the starting point, so fields that DetailedTiming lacks keep their
    // values. Work is done on local copies: a refused value leaves the caller's bytes as they
    // were.
    if (!pEdid || nSize < EDID_SIZE || !block.Decode(pEdid, nSize) || !block.GetDetailedTiming(0, d))
        return false;
    if (!d.IsTiming())
        d = DetailedTimingDescriptor(); // a display descriptor gives way to a whole timing
    const int nClock = t.nPixelClock;
    // ToField writes 16 bits while these two descriptor fields have 8, so they pass through
    // temporaries; the 6-bit limit makes the later casts lossless.
    uint16_t u16VFront = 0;
    uint16_t u16VSync = 0;
    // A clock of 0 is how EDID marks a display descriptor, so the smallest timing clock is 1.
    if (nClock < 1 || nClock > 0xFFFF ||
        !ToField(t.nHActive, DetailedTimingDescriptor::MAX_12BIT, d.u16HActive) ||
        !ToField(t.nHBlank, DetailedTimingDescriptor::MAX_12BIT, d.u16HBlank) ||
        !ToField(t.nHFrontPorch, DetailedTimingDescriptor::MAX_10BIT, d.u16HFrontPorch) ||
        !ToField(t.nHSyncWidth, DetailedTimingDescriptor::MAX_10BIT, d.u16HSyncWidth) ||
        !ToField(t.nVActive, DetailedTimingDescriptor::MAX_12BIT, d.u16VActive) ||
        !ToField(t.nVBlank, DetailedTimingDescriptor::MAX_12BIT, d.u16VBlank) ||
        !ToField(t.nVFrontPorch, DetailedTimingDescriptor::MAX_6BIT, u16VFront) ||
        !ToField(t.nVSyncWidth, DetailedTimingDescriptor::MAX_6BIT, u16VSync) || t.HBackPorch() < 0 ||
        t.VBackPorch() < 0)
        return false;
    d.u16PixelClock = uint16_t(nClock);
    d.u8VFrontPorch = uint8_t(u16VFront);
    d.u8VSyncWidth = uint8_t(u16VSync);
    // No formula is applied to an interlaced descriptor: it is written as a custom one.
    if (nMode != TIMING_MODE_CUSTOM && !(d.u8Flags & DTD_FLAG_INTERLACED))
    {
        // CVT and GTF: negative H and positive V sync; reduced blanking the other way.
        const uint8_t u8Polarity = nMode == TIMING_MODE_CVT_RB ? DTD_FLAG_H_POSITIVE : DTD_FLAG_V_POSITIVE;
        // Bits outside the mask survive. Flags of 0x1E become 0x1C for CVT and GTF, and 0x1A for
        // reduced blanking.
        d.u8Flags = uint8_t((d.u8Flags & ~DTD_FLAG_SYNC_MASK) | DTD_FLAG_DIGITAL_SEPARATE | u8Polarity);
        // The formula's blanking has no room for borders: kept, they would come out of
        // its porches.
        d.u8HBorder = 0;
        d.u8VBorder = 0;
    }
    if (!block.SetDetailedTiming(0, d))
        return false;
    // Must follow the last change to the block and precede Encode, or the bytes would carry the
    // old sum.
    block.UpdateChecksum();
    return block.Encode(pEdid, nSize);
}

// Works on the raw bytes, for changes made without WriteDetailedTiming.
void CDetailedTimingCodec::UpdateChecksum(uint8_t* pEdid, size_t nSize)
{
    KtEdidSetBlockChecksum(pEdid, nSize);
}

bool CDetailedTimingCodec::IsValidBaseBlock(const uint8_t* pEdid, size_t nSize)
{
    return KtEdidHeaderOk(pEdid, nSize) && KtEdidBlockChecksumOk(pEdid, nSize);
}
