#include "pages/statusimagerle.h"

#include "protocol/kt_report_flash.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace
{
// The encoder's output: records are stored while they fit the room, and counted to the
// end of the picture either way, so a refusal can tell how large the picture really is.
struct RunWriter
{
    unsigned char* out;
    int64_t nCapacity;
    int64_t nSize;
    bool bFits;

    void Write(uint32_t u32Value, uint32_t u32RunLength)
    {
        if (bFits && nSize + static_cast<int64_t>(StatusImageRun::SIZE) <= nCapacity)
        {
            StatusImageRun run;
            run.u16RunLength = static_cast<uint16_t>(u32RunLength);
            run.u8Blue = static_cast<uint8_t>(u32Value);
            run.u8Green = static_cast<uint8_t>(u32Value >> 8);
            run.u8Red = static_cast<uint8_t>(u32Value >> 16);
            bFits = run.Encode(out + nSize, StatusImageRun::SIZE);
        }
        else
            bFits = false;
        nSize += static_cast<int64_t>(StatusImageRun::SIZE);
    }
};
} // namespace

bool EncodeStatusImageRle(const unsigned char* data, int length, unsigned char* out, int* size)
{
    return EncodeStatusImageRle(data, length, out, length, size);
}

bool EncodeStatusImageRle(const unsigned char* data, int length, unsigned char* out, int capacity, int* size)
{
    if (!size || length < 0 || capacity < 0 || (length > 0 && !data) || (capacity > 0 && !out))
        return false;
    RunWriter writer{out, capacity, *size, true};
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
            writer.Write(u32RunValue, u32RunLength);
            u32RunLength = 1;
            u32RunValue = v;
        }
    }
    if (u32RunLength != 0)
        writer.Write(u32RunValue, u32RunLength);
    // A picture of a gigabyte of distinct pixels would pass what an int counts.
    *size = writer.nSize > INT_MAX ? INT_MAX : static_cast<int>(writer.nSize);
    return writer.bFits;
}
