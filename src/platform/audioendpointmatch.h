#pragma once
// Decides from sysfs paths whether a sound device sits below one USB interface
// of a USB device: the only link between a HID interface and its audio endpoints.

#include <string>

namespace audiomatch
{
// The path below the sysfs mount ("/devices/..."): drops a leading "/sys",
// repeated and trailing slashes. Empty when the text is not an absolute path.
std::string NormaliseSysfsPath(const std::string& strPath);

// True when strEndpointPath lies inside the folder of USB interface nInterface
// (any configuration) of the USB device at strUsbDevicePath.
bool IsBelowUsbInterface(const std::string& strEndpointPath, const std::string& strUsbDevicePath,
                         int nInterface);
} // namespace audiomatch
