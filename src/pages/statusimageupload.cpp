/*
 * Cuts the encoded picture into pieces of at most KTCAP_STATUS_IMAGE_CHUNK_MAX bytes and hands
 * each to the device with its byte offset.
 */
#include "pages/statusimageupload.h"

#include "core/framegatedevice.h"
#include "pages/statusimagerle.h"
#include "protocol/kt_hid_reports.h"

#include <algorithm>

bool UploadStatusImage(FramegateDevice& device, const uint8_t* pEncoded, size_t cbEncoded)
{
    if (!pEncoded || cbEncoded == 0 || cbEncoded > static_cast<size_t>(MAX_RLE_SIZE))
        return false;
    for (size_t off = 0; off < cbEncoded; off += KTCAP_STATUS_IMAGE_CHUNK_MAX)
    {
        // Whole pieces until the end, then whatever is left over.
        const size_t n = std::min<size_t>(KTCAP_STATUS_IMAGE_CHUNK_MAX, cbEncoded - off);
        if (!device.SetStatusImage(static_cast<uint32_t>(off), pEncoded + off, static_cast<uint32_t>(n)))
            return false;
    }
    return true;
}
