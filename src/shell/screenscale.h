#pragma once
// Gives the primary screen the program's display scale while Qt's global
// factor stays 1.0.

void ApplyPrimaryScreenScale(double dScale);
