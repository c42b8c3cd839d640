#pragma once
// Which platform the program's devices come through: the simulated devices
// FRAMEGATE_SIMULATE names, else the computer's hidraw devices with the sound
// server's audio endpoints.

#include "core/platformservices.h"

#include <QByteArray>
#include <QString>
#include <memory>

// simulate: the value of FRAMEGATE_SIMULATE ("1", or model names such as
// "H4,S2"); empty means the real devices. Null, with the reason, for a value
// that names an unknown model. bSimulateDemo (FRAMEGATE_SIMULATE_DEMO=1): the
// simulated devices play their demo script; tests and benchmarks leave it off
// and see still devices.
std::shared_ptr<IHidBackend> CreateHidBackend(const QByteArray& simulate, QString* pStrError = nullptr,
                                              bool bSimulateDemo = false);
// The whole set handed to the presenter; false, with the reason, when the
// simulated devices could not be made.
bool CreatePlatformServices(const QByteArray& simulate, PlatformServices& services,
                            QString* pStrError = nullptr, bool bSimulateDemo = false);
