#include "shell/displayscale.h"

namespace
{
constexpr int kFitWidth = 608;
constexpr int kFitHeight = 736;
} // namespace

double ScaleFromDpi(int nDpi)
{
    if (nDpi < 120 || nDpi > 384 || (nDpi - 96) % 24 != 0)
        return 1.0;
    return 1.0 + 0.25 * ((nDpi - 96) / 24);
}

void FitScaleToScreen(double* pScale, int nWidth, int nHeight)
{
    if (!pScale)
        return;
    while (*pScale > 1.0)
    {
        if (*pScale * kFitHeight > nHeight || *pScale * kFitWidth > nWidth)
        {
            *pScale -= 0.25;
            if (*pScale <= 1.0)
            {
                *pScale = 1.0;
                return;
            }
        }
        else
        {
            return;
        }
    }
}
