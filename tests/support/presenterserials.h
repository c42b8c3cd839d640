#pragma once
// The serial numbers of a presenter's device list, in its order, read under its lock.

#include "core/cktautolock.h"
#include "core/framegatepresenter.h"

#include <QString>
#include <QStringList>

inline QStringList PresenterSerials(FramegatePresenter& presenter)
{
    CKTAutoLock lock(presenter.GetLock());
    QStringList out;
    for (int i = 0; i < presenter.GetDeviceCount(); ++i)
        out.append(QString::fromStdString(presenter.GetDeviceEntry(i)->channelInfo.strSerialNumber));
    return out;
}
