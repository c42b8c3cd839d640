/*
 * Ties a device's display snapshot to an object's lifetime, ending only a snapshot that it began
 * itself.
 */
#include "core/displaysnapshot.h"

#include "core/framegatedevice.h"

DisplaySnapshot::DisplaySnapshot(std::shared_ptr<FramegateDevice> pDevice)
{
    if (pDevice && pDevice->BeginDisplaySnapshot())
        m_pDevice = std::move(pDevice);
}

DisplaySnapshot::~DisplaySnapshot()
{
    if (m_pDevice)
        m_pDevice->EndDisplaySnapshot();
}
