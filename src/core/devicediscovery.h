#pragma once
// Finds the Framegate devices among the present HID interfaces and turns one of
// them into a device entry: its identity, flash geometry and the firmware layout
// of its flash.

#include "core/deviceentry.h"
#include "platform/ihidbackend.h"
#include "protocol/kt_usb_ids.h"

#include <cstdint>
#include <string>
#include <vector>

class CExchangeThread;
class DeviceProbeCache;
class IAudioEndpoints;

// Appends one record per present interface of the family. False only when the
// list of present interfaces could not be had. pRefused, when given, receives
// the interfaces of the family that are present but may not be opened by this
// user (their node has no udev rule for the desktop user).
bool EnumHidDevices(IHidBackend& backend, std::vector<HidDeviceRecord>& records,
                    std::vector<HidDeviceInfo>* pRefused = nullptr);
// The same for a caller that looks again and again (the device-list thread):
// records is replaced by this pass's records. An interface is opened and asked
// again only when the backend's change count moved since the last pass (or the
// backend keeps none), when its listing changed, when its last probe failed or
// after cache.Forget; otherwise what was found stands. The storage of the
// records and of the cache lasts from pass to pass, so a pass whose devices
// did not change allocates no text.
// pHeld: the records of devices that do not answer at the moment; an interface on
// the path of one of them is not asked (the ask would wait for the kernel's
// time-out and fail), its record stands, since the device is still plugged.
bool EnumHidDevices(IHidBackend& backend, std::vector<HidDeviceRecord>& records, DeviceProbeCache& cache,
                    std::vector<HidDeviceInfo>* pRefused,
                    const std::vector<HidDeviceRecord>* pHeld = nullptr);

// Opens the device and reads its identity, flash information and stored firmware
// header. False, with nothing kept open, when any step fails. The caller copies
// the enumeration record into the entry. pOpening: the exchange thread the reads
// run on, shared with other devices the caller opens (see FramegateDevice); null
// gives the device its own.
bool CreateDeviceEntry(IHidBackend& backend, const std::string& strPath,
                       const std::string& strParentInstanceId, DeviceEntry& entry,
                       std::shared_ptr<IAudioEndpoints> pAudioEndpoints = nullptr,
                       std::shared_ptr<CExchangeThread> pOpening = nullptr);

// Reads u16Length bytes of flash at u32Address, 64 bytes per exchange pair.
bool ReadFlash(FramegateDevice& device, uint32_t u32Address, uint8_t* pBuffer, uint16_t u16Length);

// Layout id of the stored firmware header when its version is the running one, else 0.
uint16_t FirmwareLayoutId(const uint8_t* pHeader, size_t nSize, uint32_t u32RunningVersion);
