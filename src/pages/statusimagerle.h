#pragma once
// The run-length code of the no-signal picture, as the device reads it: one 5-byte run
// record (StatusImageRun) per stretch of equal pixels, at most 65535 pixels a record.
// Qt-free, so the fuzz build reaches it.

#include "protocol/kt_report_flash.h"

// The picture before encoding: 720 x 576 pixels of red, green, blue bytes.
constexpr int STATUS_IMAGE_RGB_SIZE = static_cast<int>(KTCAP_STATUS_IMAGE_PIXELS * 3);
// The largest encoding the device takes (368 KB); whole records only fit 376 830 bytes.
constexpr int MAX_RLE_SIZE = 0x5C000;

// Encodes the length bytes of pixels (3 bytes each; one or two bytes left over are
// ignored) into out, which has room for length bytes. *size, set to 0 by the caller,
// grows by every byte of the encoding. False when the encoding does not fit: records
// are stored only while they fit, nothing past the room, but counted to the end, so
// *size is then the whole encoding's size, which tells how far over the room it is.
bool EncodeStatusImageRle(const unsigned char* data, int length, unsigned char* out, int* size);
// The same into out of capacity bytes.
bool EncodeStatusImageRle(const unsigned char* data, int length, unsigned char* out, int capacity, int* size);
