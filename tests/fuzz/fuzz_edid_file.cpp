// EDID files and their first detailed timing descriptor as outside input: the import
// check, the descriptor decode, the formula recognition, every mode's computation and
// the encode back, and both calculators fed with sizes and rates taken from the bytes.
// Nothing may crash, read out of bounds, or give a number that is not finite.
#include "editors/ccvtcalculator.h"
#include "editors/cedidfilecheck.h"
#include "editors/cgtfcalculator.h"
#include "editors/detailedtiming.h"
#include "protocol/kt_edid.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// Aborting makes a failed condition count as a crash for the fuzzer, and unlike assert it still
// fires when NDEBUG is defined.
void Check(bool bOk)
{
    if (!bOk)
        std::abort();
}

bool Finite(const DetailedTiming& t)
{
    return std::isfinite(t.PixelClockMHz());
}

// Copies the next sizeof(T) bytes and moves p and n past them. When fewer remain, the rest of the
// value stays zero, and once n reaches 0 each further call gives zero. A double can come out as
// any bit pattern, NaN and infinity included.
template <typename T> T Take(const uint8_t*& p, size_t& n)
{
    T value{};
    const size_t k = n < sizeof(T) ? n : sizeof(T);
    std::memcpy(&value, p, k);
    p += k;
    n -= k;
    return value;
}

// The order of the Take calls is the input layout: width 2 bytes, height 2, rate 8, flags 1, GTF
// value 4, so 17 bytes fill everything. Reordering them changes what saved inputs mean.
void Calculators(const uint8_t* p, size_t n)
{
    CVTInput cvt;
    cvt.nHActive = Take<int16_t>(p, n);
    cvt.nVActive = Take<int16_t>(p, n);
    cvt.dRefreshRate = Take<double>(p, n);
    const uint8_t flags = Take<uint8_t>(p, n);
    // The masked bits are not shifted down, so a set option may hold 1, 2 or 4. Flags of 0x1D give
    // margins 1, interlaced 0, reduced blanking 4, and an input kind of 3 below.
    cvt.u8Margins = flags & 1;
    cvt.u8Interlaced = flags & 2;
    cvt.u8ReducedBlanking = flags & 4;
    CCVTCalculator c;
    const CVTTiming t = c.Calculate(cvt);
    // A refused input is a fine outcome; only a result marked valid has to be finite and positive.
    if (t.bValid)
        Check(std::isfinite(t.dPixelClock) && std::isfinite(t.dHFrequency) && std::isfinite(t.dVFieldRate) &&
              std::isfinite(t.dHPeriod) && t.dHPeriod > 0 && t.nHTotal > 0 && t.nVTotal > 0);

    GTFInput gtf;
    gtf.nHPixels = cvt.nHActive;
    gtf.nVLines = cvt.nVActive;
    gtf.u8Margins = cvt.u8Margins;
    gtf.u8Interlaced = cvt.u8Interlaced;
    gtf.nInputKind = (flags >> 3) & 3;
    gtf.nInputValue = Take<int32_t>(p, n);
    CGTFCalculator g;
    const GTFTiming r = g.Calculate(gtf);
    if (r.bValid)
        Check(std::isfinite(r.dPixelClock) && std::isfinite(r.dHFrequency) && std::isfinite(r.dVFieldRate) &&
              std::isfinite(r.dHPeriod) && r.dHPeriod > 0 && r.nVTotal > 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::array<uint8_t, CEdidFileCheck::EDID_SIZE> edid{};
    // An accepted file may declare one extension at most, and the second block's checksum matters
    // only when it does.
    if (CEdidFileCheck::Check(data, size, edid) == EdidFileResult::Ok)
        Check(KtEdidHeaderOk(edid.data(), edid.size()) && KtEdidBlockChecksumOk(edid.data(), 128) &&
              edid[KtFieldOffset<&EdidBaseBlock::u8ExtensionCount>()] <= 1 &&
              (edid[KtFieldOffset<&EdidBaseBlock::u8ExtensionCount>()] == 0 ||
               KtEdidBlockChecksumOk(edid.data() + 128, 128)));

    // Whatever the file holds, as the device would hand it back: 0xFF beyond its end.
    std::array<uint8_t, CDetailedTimingCodec::EDID_SIZE> bytes;
    bytes.fill(0xFF);
    std::memcpy(bytes.data(), data, size < bytes.size() ? size : bytes.size());
    DetailedTiming timing;
    TimingFormulaInput input;
    Check(CDetailedTimingCodec::ParseDetailedTiming(bytes.data(), bytes.size(), timing, input));
    Check(Finite(timing) && std::isfinite(input.dRefreshRate) && input.dRefreshRate >= 0);
    const int nMode = CDetailedTimingCodec::DetectTimingMode(timing, input);
    Check(nMode >= TIMING_MODE_CVT && nMode <= TIMING_MODE_CUSTOM);
    // Every mode runs, not just the detected one, each on a fresh copy so that no result feeds the
    // next.
    for (int mode = TIMING_MODE_CVT; mode <= TIMING_MODE_CUSTOM; ++mode)
    {
        DetailedTiming t = timing;
        CDetailedTimingCodec::CalculateTiming(mode, input, t);
        Check(Finite(t));
        auto written = bytes;
        if (CDetailedTimingCodec::WriteDetailedTiming(t, mode, written.data(), written.size()))
        {
            Check(KtEdidBlockChecksumOk(written.data(), 128));
            // The write may change the first block only.
            Check(std::memcmp(written.data() + 128, bytes.data() + 128, 128) == 0);
            DetailedTiming back;
            TimingFormulaInput backInput;
            Check(CDetailedTimingCodec::ParseDetailedTiming(written.data(), written.size(), back, backInput));
            Check(back.nHActive == t.nHActive && back.nVBlank == t.nVBlank &&
                  back.nHFrontPorch == t.nHFrontPorch);
        }
    }
    // Takes the raw input, not the padded copy, so missing bytes read as zero here rather than
    // 0xFF.
    Calculators(data, size);
    return 0;
}
