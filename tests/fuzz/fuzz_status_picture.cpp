// Picture files as outside input: the bytes go through the no-signal picture's load
// (format by content, header checks, decode), the stretch to 720 x 576 and the
// run-length encoding. Nothing may crash or read out of bounds; an accepted picture is
// always the device's whole picture, and what it encodes to expands back into it.
#include "pages/cstatuspicture.h"
#include "pages/statusimagerle.h"
#include "protocol/kt_report_flash.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void Check(bool bOk)
{
    if (!bOk)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    std::vector<uint8_t> rgb;
    if (CStatusPicture::LoadBytes(bytes, rgb) != CStatusPicture::Result::Ok)
    {
        Check(rgb.empty());
        return 0;
    }
    Check(rgb.size() == static_cast<size_t>(STATUS_IMAGE_RGB_SIZE));
    std::vector<uint8_t> encoded;
    int nSize = 0;
    if (CStatusPicture::Encode(rgb, encoded, nSize) != CStatusPicture::Result::Ok)
        return 0;
    Check(nSize > 0 && nSize <= MAX_RLE_SIZE && encoded.size() == static_cast<size_t>(nSize));
    std::vector<uint8_t> decoded;
    Check(KtDecodeStatusImage(encoded.data(), encoded.size(), decoded));
    Check(decoded == rgb);
    return 0;
}
