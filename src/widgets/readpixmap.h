#pragma once
// A picture of the resources as a pixmap, read on the calling thread and kept in
// Qt's pixmap cache as QPixmap(path) keeps it. Qt turns a picture with an alpha
// channel into the premultiplied form it paints; for one of 128 KiB and more (a
// device's picture on the Info page) it does that on its thread pool, which it
// starts for it: the picture is premultiplied here instead, to the same pixels.

#include <QPixmap>
#include <QString>

QPixmap ReadPixmap(const QString& strPath);
