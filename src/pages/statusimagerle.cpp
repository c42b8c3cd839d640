#include "pages/statusimagerle.h"

#include "protocol/kt_report_flash.h"

#include <cstring>

namespace
{
// Appends one run record. The run length goes first and the colour after it, each
// only when it still fits, so a failure never writes past the room.
bool WriteRun(uint32_t u32Value, uint32_t u32RunLength, unsigned char* out, int nCapacity, int* size)
{
    StatusImageRun run;
    run.u16RunLength = static_cast<uint16_t>(u32RunLength);
    run.u8Blue = static_cast<uint8_t>(u32Value);
    run.u8Green = static_cast<uint8_t>(u32Value >> 8);
    run.u8Red = static_cast<uint8_t>(u32Value >> 16);
    uint8_t abyRecord[StatusImageRun::SIZE] = {};
    run.Encode(abyRecord, sizeof(abyRecord));

    const int nStart = *size;
    *size += static_cast<int>(KtFieldOffset<&StatusImageRun::u8Blue>());
    if (*size > nCapacity)
        return false;
    std::memcpy(out + nStart, abyRecord, KtFieldOffset<&StatusImageRun::u8Blue>());
    *size += static_cast<int>(StatusImageRun::SIZE - KtFieldOffset<&StatusImageRun::u8Blue>());
    if (*size > nCapacity)
        return false;
    std::memcpy(out + nStart + KtFieldOffset<&StatusImageRun::u8Blue>(),
                abyRecord + KtFieldOffset<&StatusImageRun::u8Blue>(),
                StatusImageRun::SIZE - KtFieldOffset<&StatusImageRun::u8Blue>());
    return true;
}
} // namespace

bool EncodeStatusImageRle(const unsigned char* data, int length, unsigned char* out, int* size)
{
    return EncodeStatusImageRle(data, length, out, length, size);
}

bool EncodeStatusImageRle(const unsigned char* data, int length, unsigned char* out, int capacity, int* size)
{
    if (!size || length < 0 || capacity < 0 || (length > 0 && !data) || (capacity > 0 && !out))
        return false;
    uint32_t u32RunLength = 0;
    uint32_t u32RunValue = 0;
    for (int nOffset = 0; nOffset + 3 <= length; nOffset += 3)
    {
        const uint32_t v = static_cast<uint32_t>(data[nOffset]) << 16 |
                           static_cast<uint32_t>(data[nOffset + 1]) << 8 | data[nOffset + 2];
        if (u32RunLength == 0)
        {
            u32RunLength = 1;
            u32RunValue = v;
        }
        else if (v == u32RunValue && u32RunLength != KTCAP_STATUS_IMAGE_RUN_MAX)
        {
            ++u32RunLength;
        }
        else
        {
            if (!WriteRun(u32RunValue, u32RunLength, out, capacity, size))
                return false;
            u32RunLength = 1;
            u32RunValue = v;
        }
    }
    if (u32RunLength == 0)
        return true;
    return WriteRun(u32RunValue, u32RunLength, out, capacity, size);
}
