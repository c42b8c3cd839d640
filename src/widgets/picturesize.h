#pragma once
// The size of a picture of the resources, read from its header, so a control can
// be sized by its picture without the picture being decoded for it.

#include <QSize>
#include <QString>

QSize PictureSize(const QString& strPath);
