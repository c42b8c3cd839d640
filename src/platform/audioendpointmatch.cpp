/*
 * Compares two sysfs paths as text, without touching the file system. Both are first brought to
 * one form, then the folder directly below the USB device is taken apart to find its interface
 * number. Whatever does not fit the expected form counts as no match.
 */
#include "platform/audioendpointmatch.h"

#include <cctype>

namespace audiomatch
{
namespace
{
bool IsAllDigits(const std::string& strText)
{
    // Without this test the loop would accept an empty text as a number.
    if (strText.empty())
        return false;
    // The cast matters because isdigit is undefined for negative char values.
    for (char c : strText)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}
} // namespace

std::string NormaliseSysfsPath(const std::string& strPath)
{
    if (strPath.empty() || strPath[0] != '/')
        return std::string();
    std::string strOut;
    strOut.reserve(strPath.size());
    for (char c : strPath)
    {
        if (c == '/' && !strOut.empty() && strOut.back() == '/')
            continue;
        strOut.push_back(c);
    }
    while (strOut.size() > 1 && strOut.back() == '/')
        strOut.pop_back();
    // Paths from udev carry the mount point, paths from the sound server do not.
    if (strOut == "/sys")
        return std::string();
    // Erases four characters and keeps the slash: "/sys//devices/a/" is "/sys/devices/a" by now
    // and becomes "/devices/a".
    if (strOut.compare(0, 5, "/sys/") == 0)
        strOut.erase(0, 4);
    if (strOut == "/")
        return std::string();
    return strOut;
}

bool IsBelowUsbInterface(const std::string& strEndpointPath, const std::string& strUsbDevicePath,
                         int nInterface)
{
    if (nInterface < 0 || nInterface > 255)
        return false;
    const std::string strDevice = NormaliseSysfsPath(strUsbDevicePath);
    const std::string strEndpoint = NormaliseSysfsPath(strEndpointPath);
    if (strDevice.empty() || strEndpoint.empty())
        return false;
    // Requiring a slash right after the device path keeps a device "1-2" from matching a sibling
    // "1-21".
    if (strEndpoint.size() <= strDevice.size() + 1 ||
        strEndpoint.compare(0, strDevice.size(), strDevice) != 0 || strEndpoint[strDevice.size()] != '/')
        return false;

    // The kernel names an interface folder "<device>:<configuration>.<interface>",
    // both numbers in decimal, directly below its USB device's folder.
    const std::string strDeviceName = strDevice.substr(strDevice.rfind('/') + 1);
    const size_t nChildStart = strDevice.size() + 1;
    const size_t nChildEnd = strEndpoint.find('/', nChildStart);
    const std::string strChild = strEndpoint.substr(
        nChildStart, nChildEnd == std::string::npos ? std::string::npos : nChildEnd - nChildStart);
    const std::string strPrefix = strDeviceName + ":";
    if (strChild.compare(0, strPrefix.size(), strPrefix) != 0)
        return false;
    // For device "1-2" and folder "1-2:1.3" this leaves "1.3": configuration 1, interface 3.
    const std::string strNumbers = strChild.substr(strPrefix.size());
    const size_t nDot = strNumbers.find('.');
    if (nDot == std::string::npos)
        return false;
    const std::string strConfig = strNumbers.substr(0, nDot);
    const std::string strInterface = strNumbers.substr(nDot + 1);
    // At most three digits keeps stoi within range; "1.3.4" fails because "3.4" is not all digits.
    if (!IsAllDigits(strConfig) || !IsAllDigits(strInterface) || strInterface.size() > 3)
        return false;
    return std::stoi(strInterface) == nInterface;
}
} // namespace audiomatch
