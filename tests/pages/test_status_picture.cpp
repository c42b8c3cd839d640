// The no-signal picture path without the page: the run-length encoder on exact byte
// vectors and at its room, picture files turned into the device's RGB picture (formats
// by content, sizes checked before decoding), and the upload in pieces as the simulated
// device receives and keeps them.
#include "tests/support/pagerig.h"

#include "core/framegatedevice.h"
#include "pages/cstatuspicture.h"
#include "pages/statusimagerle.h"
#include "pages/statusimageupload.h"
#include "protocol/kt_report_flash.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

#include <cstring>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes Hex(const char* psz)
{
    const QByteArray bytes = QByteArray::fromHex(psz);
    return Bytes(bytes.begin(), bytes.end());
}

Bytes Repeat(const Bytes& pixel, size_t count)
{
    Bytes out;
    out.reserve(pixel.size() * count);
    for (size_t i = 0; i < count; ++i)
        out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

// k single-pixel runs of alternating colours, then the rest of the picture in a third
// colour: k + ceil(rest / 65535) records.
Bytes RunsPicture(size_t nSingles)
{
    Bytes rgb;
    rgb.reserve(static_cast<size_t>(STATUS_IMAGE_RGB_SIZE));
    for (size_t i = 0; i < nSingles; ++i)
        rgb.insert(rgb.end(), {uint8_t(i % 2 ? 200 : 100), 0, 0});
    while (rgb.size() < static_cast<size_t>(STATUS_IMAGE_RGB_SIZE))
        rgb.insert(rgb.end(), {0, 0, 255});
    return rgb;
}

// Encodes into a room of the input's size, or of nCapacity bytes when given.
Bytes Encode(const Bytes& rgb, bool* pOk = nullptr, int* pSize = nullptr, int nCapacity = -1)
{
    const size_t cbRoom = nCapacity < 0 ? rgb.size() : static_cast<size_t>(nCapacity);
    Bytes out(cbRoom + 8, 0xEE); // 8 guard bytes past the room
    int nSize = 0;
    const int nLength = static_cast<int>(rgb.size());
    const bool bOk = nCapacity < 0 ? EncodeStatusImageRle(rgb.data(), nLength, out.data(), &nSize)
                                   : EncodeStatusImageRle(rgb.data(), nLength, out.data(), nCapacity, &nSize);
    if (pOk)
        *pOk = bOk;
    if (pSize)
        *pSize = nSize;
    for (size_t i = cbRoom; i < out.size(); ++i)
        if (out[i] != 0xEE)
            qFatal("the encoder wrote past its room");
    out.resize(bOk ? static_cast<size_t>(nSize) : 0);
    return out;
}

// The rig's first device made current and the picture encoded for it.
bool StartWithPicture(PageRig& rig, const Bytes& rgb, std::vector<uint8_t>& encoded)
{
    if (!rig.Start())
        return false;
    rig.MakeCurrent(0);
    int nSize = 0;
    return CStatusPicture::Encode(rgb, encoded, nSize) == CStatusPicture::Result::Ok;
}

QImage ImageOf(const Bytes& rgb)
{
    QImage image(static_cast<int>(KTCAP_STATUS_IMAGE_WIDTH), static_cast<int>(KTCAP_STATUS_IMAGE_HEIGHT),
                 QImage::Format_RGB888);
    const size_t cbRow = KTCAP_STATUS_IMAGE_WIDTH * 3;
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(rgb.begin() + static_cast<std::ptrdiff_t>(cbRow * y), cbRow, image.scanLine(y));
    return image;
}

QByteArray FileBytes(const QImage& image, const char* pszFormat)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, pszFormat);
    return bytes;
}

// A BMP file header and info header claiming a size, with no pixels behind it.
QByteArray BmpHeader(int32_t nWidth, int32_t nHeight)
{
    QByteArray b(54, 0);
    auto put32 = [&b](int off, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[off + i] = char(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(nWidth));
    put32(22, static_cast<uint32_t>(nHeight));
    b[26] = 1;
    b[28] = 24;
    return b;
}
QByteArray BigEndian32(uint32_t v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (24 - 8 * i));
    return b;
}

QByteArray PngChunk(const char* pszType, const QByteArray& data)
{
    const QByteArray typed = QByteArray(pszType) + data;
    return BigEndian32(static_cast<uint32_t>(data.size())) + typed +
           BigEndian32(static_cast<uint32_t>(
               crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), static_cast<uInt>(typed.size()))));
}

// A valid PNG of one colour, 16 bits per channel with alpha (RGBA 16), of any size, made
// without holding its pixels: every row is the same (the first pixel, then "same as the
// left neighbour"), so one row is compressed, ended with a full flush so that it decodes
// wherever it stands, and repeated. Qt decodes it into 8 bytes per pixel.
QByteArray Png16(uint32_t nWidth, uint32_t nHeight)
{
    QByteArray row(static_cast<int>(1 + nWidth * 8), 0);
    row[0] = 1; // filter "Sub"
    const char pixel[8] = {0x0a, 0x0a, 0x14, 0x14, 0x1e, 0x1e, char(0xff), char(0xff)};
    std::memcpy(row.data() + 1, pixel, sizeof(pixel));
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray packed(static_cast<int>(deflateBound(&z, static_cast<uLong>(row.size()))) + 64, 0);
    z.next_in = reinterpret_cast<Bytef*>(row.data());
    z.avail_in = static_cast<uInt>(row.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    const int rc = deflate(&z, Z_FULL_FLUSH);
    packed.resize(static_cast<int>(z.total_out));
    deflateEnd(&z);
    if (rc != Z_OK || z.avail_in != 0)
        return QByteArray();
    const uLong rowSum = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(row.constData()),
                                 static_cast<uInt>(row.size()));
    uLong sum = rowSum;
    QByteArray stream("\x78\xda", 2); // zlib, deflate with a 32 KiB window
    stream.reserve(2 + packed.size() * static_cast<int>(nHeight) + 6);
    stream += packed;
    for (uint32_t y = 1; y < nHeight; ++y)
    {
        stream += packed;
        sum = adler32_combine(sum, rowSum, static_cast<z_off_t>(row.size()));
    }
    stream += QByteArray("\x03\x00", 2); // an empty last block
    stream += BigEndian32(static_cast<uint32_t>(sum));
    QByteArray header = BigEndian32(nWidth) + BigEndian32(nHeight);
    header += QByteArray("\x10\x06\x00\x00\x00", 5); // 16 bits, RGBA, not interlaced
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", stream) +
           PngChunk("IEND", QByteArray());
}

// A 24-bit BMP stored top-down (negative height in its header): the first row in the file
// is the picture's top. The upper half is top, the lower half bottom (red, green, blue).
QByteArray TopDownBmp(int nWidth, int nHeight, const QColor& top, const QColor& bottom)
{
    const int cbRow = (nWidth * 3 + 3) / 4 * 4;
    QByteArray b = BmpHeader(nWidth, -nHeight);
    auto put32 = [&b](int off, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[off + i] = char(v >> (8 * i));
    };
    put32(2, static_cast<uint32_t>(54 + cbRow * nHeight));
    put32(34, static_cast<uint32_t>(cbRow * nHeight));
    for (int y = 0; y < nHeight; ++y)
    {
        const QColor& c = y < nHeight / 2 ? top : bottom;
        QByteArray line(cbRow, 0);
        for (int x = 0; x < nWidth; ++x)
        {
            line[3 * x] = char(c.blue());
            line[3 * x + 1] = char(c.green());
            line[3 * x + 2] = char(c.red());
        }
        b += line;
    }
    return b;
}

QSize HeaderSize(const QByteArray& bytes, QImage::Format* pFormat)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    *pFormat = reader.imageFormat();
    return reader.size();
}
} // namespace

class TestStatusPicture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void encodes_data()
    {
        QTest::addColumn<Bytes>("input");
        QTest::addColumn<int>("capacity"); // -1: the input's size
        QTest::addColumn<Bytes>("expected");
        const Bytes a = {1, 2, 3};
        const Bytes b = {1, 2, 4};
        Bytes aab = Repeat(a, 2);
        aab.insert(aab.end(), b.begin(), b.end());
        Bytes oneColour;
        for (int i = 0; i < 6; ++i)
            oneColour.insert(oneColour.end(), {0xFF, 0xFF, 0x30, 0x20, 0x10});
        oneColour.insert(oneColour.end(), {0x06, 0x54, 0x30, 0x20, 0x10});
        QTest::newRow("one colour picture")
            << Repeat({16, 32, 48}, KTCAP_STATUS_IMAGE_PIXELS) << -1 << oneColour;
        QTest::newRow("A A B with room for its records") << aab << 10 << Hex("02000302010100040201");
        Bytes aabStray = aab;
        aabStray.insert(aabStray.end(), {9, 9});
        QTest::newRow("two stray bytes ignored") << aabStray << -1 << Hex("02000302010100040201");
        aabStray.pop_back();
        QTest::newRow("one stray byte ignored") << aabStray << -1 << Hex("02000302010100040201");
        QTest::newRow("65536 equal pixels") << Repeat({7, 8, 9}, 65536) << -1 << Hex("ffff0908070100090807");
        QTest::newRow("65535 equal pixels") << Repeat({7, 8, 9}, 65535) << -1 << Hex("ffff090807");
        QTest::newRow("two bytes") << Bytes{1, 2} << -1 << Bytes{};
        QTest::newRow("nothing") << Bytes{} << -1 << Bytes{};
    }
    void encodes()
    {
        QFETCH(Bytes, input);
        QFETCH(int, capacity);
        QFETCH(Bytes, expected);
        bool bOk = false;
        int nSize = -1;
        const Bytes out = Encode(input, &bOk, &nSize, capacity);
        QVERIFY(bOk);
        QCOMPARE(nSize, static_cast<int>(expected.size()));
        QCOMPARE(out, expected);
    }

    // An encoding that does not fit its room fails without writing past it; the size
    // is then the whole encoding's, counted to the end of the picture.
    void refusesWhatDoesNotFit_data()
    {
        QTest::addColumn<Bytes>("input");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("size");
        QTest::newRow("three distinct pixels") << Bytes{1, 1, 1, 2, 2, 2, 3, 3, 3} << -1 << 15;
        QTest::newRow("A A B in the room of its pixels") << Bytes{1, 2, 3, 1, 2, 3, 1, 2, 4} << -1 << 10;
        QTest::newRow("A A B without room for a run length") << Bytes{1, 2, 3, 1, 2, 3, 1, 2, 4} << 6 << 10;
        Bytes alternating;
        for (uint32_t i = 0; i < KTCAP_STATUS_IMAGE_PIXELS; ++i)
            alternating.insert(alternating.end(), {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16)});
        QTest::newRow("every pixel distinct")
            << alternating << -1 << static_cast<int>(KTCAP_STATUS_IMAGE_PIXELS * StatusImageRun::SIZE);
    }
    void refusesWhatDoesNotFit()
    {
        QFETCH(Bytes, input);
        QFETCH(int, capacity);
        QFETCH(int, size);
        bool bOk = true;
        int nSize = 0;
        Encode(input, &bOk, &nSize, capacity);
        QVERIFY(!bOk);
        QCOMPARE(nSize, size);
    }

    void decodesBackToThePicture()
    {
        Bytes rgb;
        for (uint32_t y = 0; y < KTCAP_STATUS_IMAGE_HEIGHT; ++y)
            for (uint32_t x = 0; x < KTCAP_STATUS_IMAGE_WIDTH; ++x)
                rgb.insert(rgb.end(), {uint8_t(x / 16), uint8_t(y / 16), uint8_t((x + y) / 32)});
        const Bytes encoded = Encode(rgb);
        QVERIFY(!encoded.empty());
        Bytes decoded;
        QVERIFY(KtDecodeStatusImage(encoded.data(), encoded.size(), decoded));
        QCOMPARE(decoded, rgb);
    }

    // The largest encoding the device takes is 75 366 records; one more is too complex,
    // and a picture far too complex is stored no further, but its size is the whole
    // encoding's, five bytes for each pixel.
    void deviceLimit_data()
    {
        QTest::addColumn<int>("singles");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("size");
        QTest::newRow("75366 records") << 75360 << true << 376830;
        QTest::newRow("75367 records") << 75361 << false << 376835;
        QTest::newRow("every pixel a run of its own")
            << static_cast<int>(KTCAP_STATUS_IMAGE_PIXELS) << false
            << static_cast<int>(KTCAP_STATUS_IMAGE_PIXELS * StatusImageRun::SIZE);
    }
    void deviceLimit()
    {
        QFETCH(int, singles);
        QFETCH(bool, accepted);
        QFETCH(int, size);
        std::vector<uint8_t> encoded;
        int nSize = 0;
        const auto result = CStatusPicture::Encode(RunsPicture(static_cast<size_t>(singles)), encoded, nSize);
        QCOMPARE(result == CStatusPicture::Result::Ok, accepted);
        QCOMPARE(nSize, size);
        QCOMPARE(encoded.size(), accepted ? static_cast<size_t>(size) : size_t(0));
    }

    void loadsPictureFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(10, 20, 30));
        const QByteArray png = FileBytes(image, "PNG");
        QTest::newRow("PNG") << png << true;
        QTest::newRow("BMP") << FileBytes(image, "BMP") << true;
        QImage alpha(40, 30, QImage::Format_ARGB32);
        alpha.fill(QColor(10, 20, 30, 128));
        QTest::newRow("PNG with alpha") << FileBytes(alpha, "PNG") << true;
        const QByteArray ppm = FileBytes(image, "PPM");
        QVERIFY(!ppm.isEmpty());
        QTest::newRow("PPM, a format Qt reads") << ppm << false;
        QTest::newRow("text") << QByteArray("not a picture at all") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("PNG cut short") << png.left(png.size() / 2) << false;
        QTest::newRow("BMP claiming 9000 x 10") << BmpHeader(9000, 10) << false;
        QTest::newRow("BMP claiming 10 x 9000") << BmpHeader(10, 9000) << false;
        QTest::newRow("BMP claiming 8192 x 8000") << BmpHeader(8192, 8000) << false;
        QTest::newRow("BMP header without pixels") << BmpHeader(64, 64) << false;
        QByteArray big = png;
        big.append(QByteArray(static_cast<int>(CStatusPicture::MAX_FILE_BYTES) - png.size(), '\0'));
        QTest::newRow("32 MiB PNG") << big << true;
        big.append('\0');
        QTest::newRow("one byte over 32 MiB") << big << false;
    }
    void loadsPictureFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        // Through a file whose name says nothing: the content decides.
        const QString strPath = m_dir.filePath(QStringLiteral("picture.bin"));
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), static_cast<qint64>(bytes.size()));
        file.close();
        std::vector<uint8_t> rgb = {1};
        const auto result = CStatusPicture::LoadFile(strPath, rgb);
        QCOMPARE(result == CStatusPicture::Result::Ok, accepted);
        QCOMPARE(rgb.size(), accepted ? static_cast<size_t>(STATUS_IMAGE_RGB_SIZE) : size_t(0));
        if (accepted)
            QCOMPARE((Bytes{rgb[0], rgb[1], rgb[2]}), (Bytes{10, 20, 30}));
    }

    // What a decoded picture may take: 256 MiB, so every 8-bit picture within the pixel
    // limit passes whatever format it decodes into, and 16 bits per channel only at half
    // the pixels. A top-down BMP counts by its height without the sign.
    void decodeLimits_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("fits");
        const QSize largest(8192, 7812); // 63 995 904 pixels
        QTest::newRow("8-bit RGBA, largest") << largest << int(QImage::Format_ARGB32) << true;
        QTest::newRow("8-bit RGB, largest") << largest << int(QImage::Format_RGB32) << true;
        QTest::newRow("palette, largest") << largest << int(QImage::Format_Indexed8) << true;
        QTest::newRow("grey, largest") << largest << int(QImage::Format_Grayscale8) << true;
        QTest::newRow("one bit, largest") << largest << int(QImage::Format_Mono) << true;
        QTest::newRow("8-bit RGBA, 8000 x 8000") << QSize(8000, 8000) << int(QImage::Format_ARGB32) << true;
        QTest::newRow("16-bit grey, largest") << largest << int(QImage::Format_Grayscale16) << true;
        QTest::newRow("16-bit RGBA, largest") << largest << int(QImage::Format_RGBA64) << false;
        QTest::newRow("16-bit RGBA, 256 MiB") << QSize(8192, 4096) << int(QImage::Format_RGBA64) << true;
        QTest::newRow("16-bit RGBA, one row more")
            << QSize(8192, 4097) << int(QImage::Format_RGBA64) << false;
        QTest::newRow("top-down") << QSize(720, -576) << int(QImage::Format_RGB32) << true;
        QTest::newRow("top-down, too high") << QSize(10, -8193) << int(QImage::Format_RGB32) << false;
        QTest::newRow("top-down, lowest height") << QSize(10, INT_MIN) << int(QImage::Format_RGB32) << false;
        QTest::newRow("pixels over the limit") << QSize(8192, 7813) << int(QImage::Format_Mono) << false;
        QTest::newRow("no height") << QSize(720, 0) << int(QImage::Format_RGB32) << false;
        QTest::newRow("negative width") << QSize(-720, 576) << int(QImage::Format_RGB32) << false;
        QTest::newRow("format unknown") << QSize(720, 576) << int(QImage::Format_Invalid) << false;
    }
    void decodeLimits()
    {
        QFETCH(QSize, size);
        QFETCH(int, format);
        QFETCH(bool, fits);
        QCOMPARE(CStatusPicture::FitsLimits(size, static_cast<QImage::Format>(format)), fits);
    }

    // A PNG of 16 bits per channel at 8192 x 7812 would decode into 512 MB: refused from its
    // header, though it is a whole, valid file. A small one of the same kind is taken.
    void sixteenBitPng()
    {
        const QByteArray big = Png16(8192, 7812);
        QImage::Format format = QImage::Format_Invalid;
        QCOMPARE(HeaderSize(big, &format), QSize(8192, 7812));
        QCOMPARE(format, QImage::Format_RGBA64);
        QVERIFY(big.size() < 1024 * 1024);
        std::vector<uint8_t> rgb = {1};
        QVERIFY(CStatusPicture::LoadBytes(big, rgb) == CStatusPicture::Result::InvalidFormat);
        QVERIFY(rgb.empty());

        const QByteArray small = Png16(640, 480);
        QImage decoded;
        QVERIFY(decoded.loadFromData(small, "PNG"));
        QCOMPARE(decoded.format(), QImage::Format_RGBA64);
        QCOMPARE(decoded.pixelColor(639, 479), QColor(10, 20, 30));
        QVERIFY(CStatusPicture::LoadBytes(small, rgb) == CStatusPicture::Result::Ok);
        QCOMPARE((Bytes{rgb[0], rgb[1], rgb[2]}), (Bytes{10, 20, 30}));
    }

    // A BMP stored top-down (720 x -576 in its header) is a picture of 720 x 576, the
    // right way up.
    void topDownBmp()
    {
        const QByteArray bmp = TopDownBmp(720, 576, Qt::red, Qt::blue);
        QImage::Format format = QImage::Format_Invalid;
        QCOMPARE(HeaderSize(bmp, &format), QSize(720, -576));
        std::vector<uint8_t> rgb;
        QVERIFY(CStatusPicture::LoadBytes(bmp, rgb) == CStatusPicture::Result::Ok);
        const QImage back = ImageOf(rgb);
        QCOMPARE(back.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(back.pixelColor(719, 287), QColor(Qt::red));
        QCOMPARE(back.pixelColor(0, 288), QColor(Qt::blue));
        QCOMPARE(back.pixelColor(719, 575), QColor(Qt::blue));
        // Its height without the sign still counts against the limits.
        QVERIFY(CStatusPicture::LoadBytes(BmpHeader(10, -9000), rgb) ==
                CStatusPicture::Result::InvalidFormat);
    }

    void missingFileIsInvalid()
    {
        std::vector<uint8_t> rgb;
        QVERIFY(CStatusPicture::LoadFile(m_dir.filePath(QStringLiteral("none.png")), rgb) ==
                CStatusPicture::Result::InvalidFormat);
    }

    // A 1920 x 1080 picture fills 720 x 576 whatever its aspect ratio.
    void stretchesToThePicture()
    {
        QImage image(1920, 1080, QImage::Format_RGB32);
        image.fill(Qt::red);
        for (int y = 540; y < 1080; ++y)
            for (int x = 960; x < 1920; ++x)
                image.setPixelColor(x, y, Qt::blue);
        std::vector<uint8_t> rgb;
        QVERIFY(CStatusPicture::LoadBytes(FileBytes(image, "BMP"), rgb) == CStatusPicture::Result::Ok);
        const QImage back = ImageOf(rgb);
        QCOMPARE(back.pixelColor(359, 287), QColor(Qt::red));
        QCOMPARE(back.pixelColor(360, 288), QColor(Qt::blue));
        QCOMPARE(back.pixelColor(719, 575), QColor(Qt::blue));
        QCOMPARE(back.pixelColor(0, 575), QColor(Qt::red));
    }

    // The pieces the device receives: address then data, 512 bytes each from offset 0,
    // the last holding the rest; the device keeps the picture it was sent.
    void uploadsInPieces_data()
    {
        QTest::addColumn<Bytes>("rgb");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<int>("lastLength");
        QTest::newRow("one colour") << Repeat({16, 32, 48}, KTCAP_STATUS_IMAGE_PIXELS) << 1 << 35;
        QTest::newRow("largest the device takes") << RunsPicture(75360) << 736 << 510;
        QTest::newRow("whole pieces only") << RunsPicture(505) << 5 << 512;
    }
    void uploadsInPieces()
    {
        QFETCH(Bytes, rgb);
        QFETCH(int, pieces);
        QFETCH(int, lastLength);
        PageRig rig;
        auto pSim = rig.Add("S2", "SN-PIC");
        std::vector<uint8_t> encoded;
        QVERIFY(StartWithPicture(rig, rgb, encoded));
        pSim->ClearTranscript();
        {
            CKTAutoLock lock(g_presenter.GetLock());
            QVERIFY(UploadStatusImage(*g_presenter.GetCurrentDevice(), encoded.data(), encoded.size()));
        }
        const auto writes = Writes(*pSim);
        QCOMPARE(static_cast<int>(writes.size()), 2 * pieces);
        for (int i = 0; i < pieces; ++i)
        {
            const SimFrameRecord& addr = writes[static_cast<size_t>(2 * i)];
            QCOMPARE(static_cast<int>(addr.id), static_cast<int>(KTCAP_HID_STATUS_IMAGE_ADDR));
            QCOMPARE(static_cast<int>(writes[static_cast<size_t>(2 * i + 1)].id),
                     static_cast<int>(KTCAP_HID_STATUS_IMAGE_DATA));
            StatusImageAddr a;
            QVERIFY(a.Decode(addr.bytes.data() + 1, addr.bytes.size() - 1));
            QCOMPARE(a.u32Offset, static_cast<uint32_t>(512 * i));
            QCOMPARE(a.u32Length, static_cast<uint32_t>(i + 1 == pieces ? lastLength : 512));
        }
        Bytes kept = pSim->StatusImage();
        QCOMPARE(kept, encoded);
        Bytes decoded;
        QVERIFY(KtDecodeStatusImage(kept.data(), kept.size(), decoded));
        QCOMPARE(decoded, rgb);
    }

    // A refused piece ends the upload there; nothing is sent for an empty picture.
    void uploadStopsAtARefusedPiece()
    {
        PageRig rig;
        auto pSim = rig.Add("S2", "SN-PIC");
        std::vector<uint8_t> encoded;
        QVERIFY(StartWithPicture(rig, RunsPicture(1000), encoded));
        CKTAutoLock lock(g_presenter.GetLock());
        FramegateDevice& device = *g_presenter.GetCurrentDevice();
        pSim->ClearTranscript();
        QVERIFY(!UploadStatusImage(device, encoded.data(), 0));
        QVERIFY(Writes(*pSim).empty());
        pSim->FailNextSet(KTCAP_HID_STATUS_IMAGE_DATA, 1, HidError::GeneralFailure);
        QVERIFY(!UploadStatusImage(device, encoded.data(), encoded.size()));
        QCOMPARE(WriteIds(*pSim), (QList<int>{KTCAP_HID_STATUS_IMAGE_ADDR, KTCAP_HID_STATUS_IMAGE_DATA}));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestStatusPicture)
#include "test_status_picture.moc"
