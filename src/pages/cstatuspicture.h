#pragma once
// A picture file turned into the device's no-signal picture: a PNG or BMP file (told by
// its content) of bounded size, checked from its header before anything is decoded,
// stretched to 720 x 576 with nearest-pixel scaling, as red, green, blue bytes, and
// encoded. Picture files are outside input: nothing here trusts what a file claims.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class CStatusPicture
{
public:
    static constexpr qint64 MAX_FILE_BYTES = 32 * 1024 * 1024;
    static constexpr int MAX_SIDE = 8192;
    static constexpr qint64 MAX_PIXELS = 64 * 1000 * 1000;

    enum class Result
    {
        Ok,
        InvalidFormat, // not a PNG or BMP, too large, or it does not decode
        TooComplex     // the encoding needs more than the device takes
    };

    // Reads the file (at most MAX_FILE_BYTES) and decodes it into RGB bytes.
    static Result LoadFile(const QString& strPath, std::vector<uint8_t>& rgb);
    // The same for bytes already read.
    static Result LoadBytes(const QByteArray& bytes, std::vector<uint8_t>& rgb);
    // Encodes the RGB bytes of LoadFile; encoded holds nSize bytes on success. nSize is
    // also set when the encoding does not fit, for the message that says so.
    static Result Encode(const std::vector<uint8_t>& rgb, std::vector<uint8_t>& encoded, int& nSize);
};
