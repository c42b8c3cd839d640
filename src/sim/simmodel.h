#pragma once
// One preset of a simulated Framegate device: identity, capabilities, features,
// firmware version and flash geometry, chosen by a model name such as "H4" or "S2-old".

#include <cstdint>
#include <string>
#include <vector>

struct SimModel
{
    std::string strName;          // preset name, e.g. "H4", "S2-old"
    uint16_t u16UsbVendorId = 0;  // KT_USB_FAMILY_VID unless a test changes it
    uint16_t u16UsbProductId = 0; // low byte of the product id (accepted USB product ids)
    int nInterfaceNumber = 4;     // USB interface number of the vendor HID interface

    // Channel information
    uint16_t u16FamilyId = 0x0002;
    uint16_t u16ProductId = 0;
    char chHardwareVersion = 'A';
    uint8_t u8FirmwareId = 1;
    uint32_t u32FirmwareVersion = 0;
    std::string strFamilyName = "Framegate";
    std::string strProductName;
    std::string strFirmwareName;

    // Capabilities
    bool bDeviceNameText = false; // the device-name report has its 32-byte form
    bool bRev3 = false;
    uint32_t u32Features = 0;       // KTCAP_FEATURE_* bits
    uint32_t u32VideoCapsFlags = 0; // KTCAP_VIDEO_CAPS_* bits
    uint16_t u16MaxInputWidth = 1920;
    uint16_t u16MaxInputHeight = 1200;
    uint16_t u16MaxCaptureWidth = 1920;
    uint16_t u16MaxCaptureHeight = 1080;
    uint32_t u32AudioNodeMask = 0;     // bit n: audio node n exists
    uint8_t u8UsbInfoVersion = 0x03;   // bits 0-3 major, 4-7 minor
    std::vector<uint32_t> videoInputs; // input source values (type code << 8 | index)
    std::vector<uint32_t> audioInputs;
    std::vector<uint8_t> usbSpeedModes; // offered '0', '1', '2'
    uint8_t u8UsbSpeedDefault = '0';
    bool bSensors = false;      // core temperature and fan
    int16_t s16Temperature = 0; // 0.1 degree Celsius
    uint16_t u16FanRpm = 0;

    // Flash
    uint32_t u32FlashSize = 2u * 1024 * 1024;
    uint32_t u32EraseBlockSize = 4096;
    uint32_t u32HeaderAddress = 0x1F0000;
    uint16_t u16LayoutId = 3; // layout id of the firmware header the factory wrote

    // The preset of a name ("H4", "s2", "H3-old"; case-insensitive). False for an unknown name.
    static bool FromName(const std::string& name, SimModel& out);
    // The names of every preset, one per product id first (new firmware where the product
    // has it), then the "-old" presets.
    static std::vector<std::string> Names();
    // One preset per product id.
    static std::vector<std::string> OnePerProduct();
};
