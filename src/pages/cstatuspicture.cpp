#include "pages/cstatuspicture.h"

#include "pages/statusimagerle.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace
{
bool IsAcceptedFormat(const QByteArray& format)
{
    return format == "png" || format == "bmp";
}

bool IsAcceptedSize(const QSize& size)
{
    if (!size.isValid() || size.isEmpty())
        return false;
    if (size.width() > CStatusPicture::MAX_SIDE || size.height() > CStatusPicture::MAX_SIDE)
        return false;
    return static_cast<qint64>(size.width()) * size.height() <= CStatusPicture::MAX_PIXELS;
}
} // namespace

CStatusPicture::Result CStatusPicture::LoadFile(const QString& strPath, std::vector<uint8_t>& rgb)
{
    rgb.clear();
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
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
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!IsAcceptedFormat(reader.format()) || !IsAcceptedSize(reader.size()))
        return Result::InvalidFormat;
    QImage image;
    if (!reader.read(&image) || image.isNull() || !IsAcceptedSize(image.size()))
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
    encoded.assign(rgb.size(), 0);
    nSize = 0;
    const bool bOk = EncodeStatusImageRle(rgb.data(), static_cast<int>(rgb.size()), encoded.data(), &nSize);
    if (!bOk || nSize > MAX_RLE_SIZE)
    {
        encoded.clear();
        return Result::TooComplex;
    }
    encoded.resize(static_cast<size_t>(nSize));
    return Result::Ok;
}
