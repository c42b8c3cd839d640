#include "widgets/readpixmap.h"

#include <QImage>
#include <QImageReader>
#include <QPixmapCache>

QPixmap ReadPixmap(const QString& strPath)
{
    const QString strKey = QStringLiteral("fg_picture_") + strPath;
    QPixmap pixmap;
    if (QPixmapCache::find(strKey, &pixmap))
        return pixmap;
    QImage image = QImageReader(strPath).read();
    if (image.format() == QImage::Format_ARGB32 &&
        image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied))
    {
        const int nWidth = image.width();
        const int nHeight = image.height();
        for (int y = 0; y < nHeight; ++y)
        {
            auto* pLine = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < nWidth; ++x)
            {
                // An opaque pixel stays as it is, and so does a transparent one that is
                // zero already (most of a device's picture).
                const QRgb pixel = pLine[x];
                if (pixel != 0 && qAlpha(pixel) != 255)
                    pLine[x] = qPremultiply(pixel);
            }
        }
    }
    pixmap = QPixmap::fromImage(std::move(image));
    if (!pixmap.isNull())
        QPixmapCache::insert(strKey, pixmap);
    return pixmap;
}
