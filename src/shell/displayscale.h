#pragma once
// The display scale of the user interface: chosen from the screen's DPI, then
// lowered until the window fits the screen.

// 1.0, or 1.25 to 4.0 for the exact values 120, 144, ... 384.
double ScaleFromDpi(int nDpi);
// Lowers *pScale in steps of 0.25, never below 1.0, while 608 x 736 times the
// scale does not fit nWidth x nHeight pixels. Never raises it.
void FitScaleToScreen(double* pScale, int nWidth, int nHeight);
