#pragma once
// Whole-number steps of the timing formulas: truncation towards zero and rounding of
// halves upward, refusing a value that is not a number or does not fit an int (a
// formula fed extreme input must not turn such a value into an undefined conversion).

#include <cmath>
#include <limits>

// truncate(x): drops the fraction. False for NaN, infinities and values beyond int.
inline bool TimingTrunc(double dValue, int& nOut)
{
    if (!std::isfinite(dValue) || dValue >= double(std::numeric_limits<int>::max()) ||
        dValue <= double(std::numeric_limits<int>::min()))
        return false;
    nOut = int(dValue);
    return true;
}

// round(x) = truncate(x + 0.5).
inline bool TimingRound(double dValue, int& nOut)
{
    return TimingTrunc(dValue + 0.5, nOut);
}
