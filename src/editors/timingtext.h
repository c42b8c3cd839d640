#pragma once
// How the timing editors write an analog mode: "1920x1080p, 60.00 Hz". A frame
// duration of 0 has no rate and shows "N/A" in its place.

#include <QString>
#include <cstdint>

// The field rate of a frame duration in 100 ns units, two decimals, or "N/A".
QString FieldRateText(uint32_t u32FrameDuration, bool bInterlaced);
// "%1x%2%3, %4 Hz": width, height, "i" or "p", field rate ("..., N/A" without a rate).
QString TimingModeText(int nWidth, int nHeight, bool bInterlaced, uint32_t u32FrameDuration);
