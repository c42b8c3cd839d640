/*
 * Takes the device lock before reading the presenter's current device.
 */
#include "core/ccurrentdevice.h"

CCurrentDevice::CCurrentDevice(FramegatePresenter& presenter)
    : m_lock(presenter.GetLock()), m_pDevice(presenter.GetCurrentDevice())
{
}
