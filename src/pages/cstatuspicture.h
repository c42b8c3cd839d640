#pragma once
// A picture file turned into the device's no-signal picture: a PNG, BMP or JPEG file
// (told by its content) of bounded size, checked from its header before anything is
// decoded, stretched to 720 x 576 (nearest-pixel; a JPEG by its decoder while it reads),
// as red, green, blue bytes, and encoded. Picture files are outside input: nothing here
// trusts what a file claims, and only a regular file is opened.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

class CStatusPicture
{
public:
    static constexpr qint64 MAX_FILE_BYTES = 32 * 1024 * 1024;
    static constexpr int MAX_SIDE = 8192;
    static constexpr qint64 MAX_PIXELS = 64 * 1000 * 1000;
    // What decoding may take: every 8-bit picture within the pixel limit fits (4 bytes per
    // pixel at most), a picture of 16 bits per channel only when it is half that size.
    static constexpr qint64 MAX_DECODED_BYTES = 256 * 1024 * 1024;

    enum class Result
    {
        Ok,
        InvalidFormat, // not a regular file, not a PNG, BMP or JPEG, too large, or it does not decode
        TooComplex     // the encoding needs more than the device takes
    };

    // Whether a picture of this size (as its header gives it: a BMP stored top-down has a
    // negative height) decoded into this format stays within the limits.
    static bool FitsLimits(const QSize& size, QImage::Format format);
    // The bytes a decoded picture of this size and format takes (rows padded to 32 bits);
    // -1 for a format of unknown depth.
    static qint64 DecodedBytes(const QSize& size, QImage::Format format);

    // Reads the file (a regular file, at most MAX_FILE_BYTES) and decodes it into RGB bytes.
    static Result LoadFile(const QString& strPath, std::vector<uint8_t>& rgb);
    // The same for bytes already read.
    static Result LoadBytes(const QByteArray& bytes, std::vector<uint8_t>& rgb);
    // Encodes the RGB bytes of LoadFile; encoded holds nSize bytes on success. The
    // encoding stops once it passes MAX_RLE_SIZE: nSize is then where it stopped (1 to 3
    // bytes past the limit), for the message that says so.
    static Result Encode(const std::vector<uint8_t>& rgb, std::vector<uint8_t>& encoded, int& nSize);
};
