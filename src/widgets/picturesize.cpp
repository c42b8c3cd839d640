#include "widgets/picturesize.h"

#include <QImage>
#include <QImageReader>

QSize PictureSize(const QString& strPath)
{
    QImageReader reader(strPath);
    const QSize size = reader.size();
    // A format whose header does not tell its size is read whole.
    return size.isValid() ? size : reader.read().size();
}
