#pragma once
// Which HID layer the program's devices come through: the simulated devices
// FRAMEGATE_SIMULATE names, else the computer's hidraw devices.

#include "ihidbackend.h"

#include <QByteArray>
#include <QString>
#include <memory>

// simulate: the value of FRAMEGATE_SIMULATE ("1", or model names such as
// "H4,S2"); empty means the real devices. Null, with the reason, for a value
// that names an unknown model.
std::shared_ptr<IHidBackend> CreateHidBackend(const QByteArray& simulate, QString* pStrError = nullptr);
