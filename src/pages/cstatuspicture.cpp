#include "pages/cstatuspicture.h"

#include "pages/statusimagerle.h"
#include "platform/cuserfile.h"
#include "widgets/imageformatplugins.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace
{
bool IsAcceptedFormat(const QByteArray& format)
{
    return format == "png" || format == "bmp" || format == "jpeg";
}

// A JPEG is decoded straight at the device's size (the decoder scales while it reads),
// so a phone's photo costs a fraction of its full decoding; other formats decode whole.
bool ScalesWhileReading(const QByteArray& format)
{
    return format == "jpeg";
}
} // namespace

qint64 CStatusPicture::DecodedBytes(const QSize& size, QImage::Format format)
{
    if (format == QImage::Format_Invalid || format >= QImage::NImageFormats)
        return -1;
    const int nBits = QImage::toPixelFormat(format).bitsPerPixel();
    if (nBits <= 0)
        return -1;
    const qint64 llWidth = qAbs(static_cast<qint64>(size.width()));
    const qint64 llHeight = qAbs(static_cast<qint64>(size.height()));
    const qint64 llBytesPerLine = (llWidth * nBits + 31) / 32 * 4;
    return llBytesPerLine * llHeight;
}

bool CStatusPicture::FitsLimits(const QSize& size, QImage::Format format)
{
    // A BMP stored top-down gives its height negative; the picture is as high either way.
    const qint64 llWidth = size.width();
    const qint64 llHeight = qAbs(static_cast<qint64>(size.height()));
    if (llWidth <= 0 || llHeight <= 0 || llWidth > MAX_SIDE || llHeight > MAX_SIDE)
        return false;
    if (llWidth * llHeight > MAX_PIXELS)
        return false;
    const qint64 llBytes = DecodedBytes(size, format);
    return llBytes > 0 && llBytes <= MAX_DECODED_BYTES;
}

CStatusPicture::Result CStatusPicture::LoadFile(const QString& strPath, std::vector<uint8_t>& rgb)
{
    rgb.clear();
    QFile file;
    if (!CUserFile::OpenForReading(strPath, file))
        return Result::InvalidFormat;
    // One byte more than allowed tells a file that is too large, whatever its size claims.
    const QByteArray bytes = file.read(MAX_FILE_BYTES + 1);
    if (bytes.size() > MAX_FILE_BYTES)
        return Result::InvalidFormat;
    return LoadBytes(bytes, rgb);
}

CStatusPicture::Result CStatusPicture::LoadBytes(const QByteArray& bytes, std::vector<uint8_t>& rgb)
{
    rgb.clear();
    if (bytes.isEmpty() || bytes.size() > MAX_FILE_BYTES)
        return Result::InvalidFormat;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return Result::InvalidFormat;
    // The picture may be in any format Qt reads; its content tells which.
    ImageFormatPlugins::Allow();
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The header tells the size and the format the reader will decode into: a picture whose
    // decoding would pass the limits is refused before any of it is decoded.
    if (!IsAcceptedFormat(reader.format()) || !FitsLimits(reader.size(), reader.imageFormat()))
        return Result::InvalidFormat;
    if (ScalesWhileReading(reader.format()))
        reader.setScaledSize(
            QSize(static_cast<int>(KTCAP_STATUS_IMAGE_WIDTH), static_cast<int>(KTCAP_STATUS_IMAGE_HEIGHT)));
    QImage image;
    if (!reader.read(&image) || image.isNull() || !FitsLimits(image.size(), image.format()))
        return Result::InvalidFormat;
    const QImage scaled =
        image
            .scaled(static_cast<int>(KTCAP_STATUS_IMAGE_WIDTH), static_cast<int>(KTCAP_STATUS_IMAGE_HEIGHT),
                    Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .convertToFormat(QImage::Format_RGB888);
    if (scaled.isNull() || scaled.width() != static_cast<int>(KTCAP_STATUS_IMAGE_WIDTH) ||
        scaled.height() != static_cast<int>(KTCAP_STATUS_IMAGE_HEIGHT))
        return Result::InvalidFormat;
    const size_t cbRow = KTCAP_STATUS_IMAGE_WIDTH * 3;
    rgb.resize(static_cast<size_t>(STATUS_IMAGE_RGB_SIZE));
    // Rows one after the other: QImage may pad its lines, the device's picture has no padding.
    for (int y = 0; y < scaled.height(); ++y)
        std::copy_n(scaled.constScanLine(y), cbRow, rgb.begin() + static_cast<std::ptrdiff_t>(cbRow * y));
    return Result::Ok;
}

CStatusPicture::Result CStatusPicture::Encode(const std::vector<uint8_t>& rgb, std::vector<uint8_t>& encoded,
                                              int& nSize)
{
    // The room is what the device takes: a picture too complex for it is stored no
    // further than that, and only counted on, so the refusal names its real size.
    encoded.assign(static_cast<size_t>(MAX_RLE_SIZE), 0);
    nSize = 0;
    const bool bOk =
        EncodeStatusImageRle(rgb.data(), static_cast<int>(rgb.size()), encoded.data(), MAX_RLE_SIZE, &nSize);
    if (!bOk || nSize > MAX_RLE_SIZE)
    {
        encoded.clear();
        return Result::TooComplex;
    }
    encoded.resize(static_cast<size_t>(nSize));
    return Result::Ok;
}
