#pragma once
// The USB ids the program accepts: the family vendor id with its product ids,
// and a second vendor and product pair. The values come from the build's
// FRAMEGATE_FAMILY_VID, FRAMEGATE_ALT_VID and FRAMEGATE_ALT_PID settings, so
// the discovery, the simulator and the udev rule always agree on them.

#include <cstdint>

#if !defined(FRAMEGATE_FAMILY_VID) || !defined(FRAMEGATE_ALT_VID) || !defined(FRAMEGATE_ALT_PID)
#error "the build defines FRAMEGATE_FAMILY_VID, FRAMEGATE_ALT_VID and FRAMEGATE_ALT_PID"
#endif

constexpr uint16_t KT_USB_FAMILY_VID = FRAMEGATE_FAMILY_VID;
constexpr uint16_t KT_USB_ALT_VID = FRAMEGATE_ALT_VID;
constexpr uint16_t KT_USB_ALT_PID = FRAMEGATE_ALT_PID;

// True for the family vendor id with product id 1, 4 to 9 or 0x10 to 0x20, and
// for the second accepted vendor and product pair.
constexpr bool IsSupportedDevice(uint16_t u16VendorId, uint16_t u16ProductId)
{
    if (u16VendorId == KT_USB_FAMILY_VID)
        return u16ProductId == 1 || (u16ProductId >= 4 && u16ProductId <= 9) ||
               (u16ProductId >= 0x10 && u16ProductId <= 0x20);
    return u16VendorId == KT_USB_ALT_VID && u16ProductId == KT_USB_ALT_PID;
}
