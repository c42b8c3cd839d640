#pragma once
// Sends an encoded no-signal picture to the device in pieces of one data report, in
// increasing offset order from 0 without gaps. Hundreds of exchanges: the caller is the
// device's request thread, never the window's.

#include <cstddef>
#include <cstdint>

class FramegateDevice;

// False for an empty picture, one larger than the device takes, or at the first piece
// the device refused; pieces already sent stay sent.
bool UploadStatusImage(FramegateDevice& device, const uint8_t* pEncoded, size_t cbEncoded);
