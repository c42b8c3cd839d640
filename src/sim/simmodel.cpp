/*
 * Turns a model name such as "H3-old" into a complete SimModel. FromName strips the suffix and
 * finds the preset row, then Fill derives the rest by rules on the product id, settling the
 * firmware version first because later capabilities depend on it. Names and OnePerProduct walk the
 * same table, so a new row shows up in both lists, but its inputs and limits still come from the
 * rules in Fill.
 */
#include "sim/simmodel.h"

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_usb_ids.h"

#include <algorithm>
#include <cctype>

namespace
{
enum Input : uint32_t
{
    HDMI = 1u << 8,
    VGA = 2u << 8,
    SDI = 4u << 8,
    COMPONENT = 8u << 8,
    COMPOSITE = 16u << 8,
    YC = 32u << 8,
};
// Numbered apart from the video inputs: SDI is 0x400 as a video source but 0x200 as an audio
// source, so a value of one list must not be used in the other.
enum AudioInput : uint32_t
{
    A_HDMI = 1u << 8,
    A_SDI = 2u << 8,
    A_LINE = 4u << 8,
    A_MIC = 8u << 8,
};

// The major number is in the top byte, the minor in the next and the build in the low 16 bits:
// 0x02051B58 is 2, 5 and 0x1B58 = 7000. Packed this way, a plain >= puts versions in order.
constexpr uint32_t FW_NEW = KTCAP_NEW_FIRMWARE_VERSION; // 2.6.10385
constexpr uint32_t FW_OLD = 0x02051B58;                 // 2.5.7000
constexpr uint32_t FW_REV3 = 0x030100C8;                // 3.1.200
constexpr uint32_t FW_REV3_OLD = 0x03000064;            // 3.0.100

struct Preset
{
    const char* name;
    uint16_t productId;
    bool hdmiFamily;         // HDMI input family, else SDI (or neither for H0/M3's mix)
    bool newFirmwareProduct; // the product knows the newer firmware generation
};

// Names must be in upper case here, because FromName compares them with an upper-cased input.
const Preset kPresets[] = {
    {"H0", KTCAP_PRODUCT_ID_FRAMEGATE_H0, true, false}, {"H2", KTCAP_PRODUCT_ID_FRAMEGATE_H2, true, true},
    {"S2", KTCAP_PRODUCT_ID_FRAMEGATE_S2, false, true}, {"H1", KTCAP_PRODUCT_ID_FRAMEGATE_H1, true, true},
    {"S1", KTCAP_PRODUCT_ID_FRAMEGATE_S1, false, true}, {"D2", KTCAP_PRODUCT_ID_FRAMEGATE_D2, true, true},
    {"H3", KTCAP_PRODUCT_ID_FRAMEGATE_H3, true, true},  {"S3", KTCAP_PRODUCT_ID_FRAMEGATE_S3, false, true},
    {"M1", KTCAP_PRODUCT_ID_FRAMEGATE_M1, true, true},  {"M3", KTCAP_PRODUCT_ID_FRAMEGATE_M3, true, false},
    {"H4", KTCAP_PRODUCT_ID_FRAMEGATE_H4, true, false}, {"S4", KTCAP_PRODUCT_ID_FRAMEGATE_S4, false, false},
};

std::string Upper(std::string s)
{
    // The unsigned char parameter matters: std::toupper is undefined for negative values other
    // than EOF, which a plain char above 127 can become.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

void Fill(const Preset& p, bool old, SimModel& m)
{
    // Starts from defaults so that nothing of the caller's old model survives; fields set only in
    // some branches below, such as the maximum sizes, rely on this.
    m = SimModel();
    m.strName = std::string(p.name) + (old ? "-old" : "");
    m.u16UsbVendorId = KT_USB_FAMILY_VID;
    // Only the low byte of the product id is kept: 0x1234 would give 0x34.
    m.u16UsbProductId = uint16_t(p.productId & 0xFF);
    m.u16ProductId = p.productId;
    m.strProductName = std::string("Framegate ") + p.name;
    m.bRev3 = p.productId == KTCAP_PRODUCT_ID_FRAMEGATE_H4 || p.productId == KTCAP_PRODUCT_ID_FRAMEGATE_S4;
    if (m.bRev3)
        m.u32FirmwareVersion = old ? FW_REV3_OLD : FW_REV3;
    else
        m.u32FirmwareVersion = old ? FW_OLD : FW_NEW;
    // Both conditions count. H2 qualifies, H2-old fails on its version 2.5.7000, and H0 fails on
    // its preset flag even with the new version. H4 fails on the flag too, but gets the device
    // name text through bRev3.
    const bool newFirmware = p.newFirmwareProduct && m.u32FirmwareVersion >= FW_NEW;
    m.bDeviceNameText = newFirmware || m.bRev3;
    m.strFirmwareName = std::string(p.name) + (m.bRev3 ? " Rev3" : "") + " firmware";
    m.u8FirmwareId = m.bRev3 ? 3 : 1;
    m.chHardwareVersion = m.bRev3 ? 'C' : 'B';

    m.u32Features = KTCAP_FEATURE_AUDIO;
    if (p.hdmiFamily)
        m.u32Features |= KTCAP_FEATURE_HDMI;
    m.u32VideoCapsFlags = KTCAP_VIDEO_CAPS_NV12_I420;
    const bool fourK = m.bRev3 || p.productId == KTCAP_PRODUCT_ID_FRAMEGATE_H3 ||
                       p.productId == KTCAP_PRODUCT_ID_FRAMEGATE_S3;
    if (fourK)
    {
        m.u16MaxInputWidth = 4096;
        m.u16MaxInputHeight = 2160;
        m.u16MaxCaptureWidth = 4096;
        m.u16MaxCaptureHeight = 2160;
    }
    if (m.bRev3 || p.productId == KTCAP_PRODUCT_ID_FRAMEGATE_H3)
        m.u32VideoCapsFlags |= KTCAP_VIDEO_CAPS_LOOP_THROUGH;

    switch (p.productId)
    {
    case KTCAP_PRODUCT_ID_FRAMEGATE_D2:
        // The order of the list matters, as SimInputArea takes the first entry as the factory
        // input.
        m.videoInputs = {HDMI, VGA, COMPONENT};
        m.audioInputs = {A_HDMI, A_LINE};
        m.u32Features |= KTCAP_FEATURE_TIMING;
        break;
    case KTCAP_PRODUCT_ID_FRAMEGATE_M1:
    case KTCAP_PRODUCT_ID_FRAMEGATE_M3:
        m.videoInputs = {HDMI, SDI, VGA, COMPONENT, COMPOSITE, YC};
        m.audioInputs = {A_HDMI, A_SDI, A_LINE, A_MIC};
        m.u32Features |= KTCAP_FEATURE_TIMING;
        break;
    default:
        if (p.hdmiFamily)
        {
            m.videoInputs = {HDMI};
            m.audioInputs = {A_HDMI, A_LINE};
        }
        else
        {
            m.videoInputs = {SDI};
            m.audioInputs = {A_SDI, A_LINE};
        }
        break;
    }

    m.u32AudioNodeMask = m.bRev3 ? 0xFF : 0x1D; // older products: mic, line in, line out, embedded capture
    m.u8UsbInfoVersion = m.bRev3 ? 0x23 : (fourK ? 0x13 : 0x03);
    m.usbSpeedModes =
        m.bRev3 ? std::vector<uint8_t>{KTCAP_USB_SPEED_MODE_USB30_5G, KTCAP_USB_SPEED_MODE_USB31_10G,
                                       KTCAP_USB_SPEED_MODE_USB32_20G}
                : std::vector<uint8_t>{KTCAP_USB_SPEED_MODE_USB30_5G};
    m.u8UsbSpeedDefault = m.bRev3 ? KTCAP_USB_SPEED_MODE_USB31_10G : KTCAP_USB_SPEED_MODE_USB30_5G;
    // H3 has sensors but H3-old does not, as its firmware is too old; H4 and S4 have them with
    // either version. Without sensors the readings keep the model's defaults.
    m.bSensors = m.bRev3 || (p.productId == KTCAP_PRODUCT_ID_FRAMEGATE_H3 && newFirmware);
    if (m.bSensors)
    {
        m.s16Temperature = 452;
        m.u16FanRpm = 3200;
    }
    m.u16LayoutId = m.bRev3 ? 5 : 3;
}
} // namespace

bool SimModel::FromName(const std::string& name, SimModel& out)
{
    std::string n = Upper(name);
    bool old = false;
    const std::string suffix = "-OLD";
    // The size test keeps the subtraction from wrapping and leaves a bare "-old" unstripped, which
    // then matches no preset. "h3-old" becomes "H3-OLD" and is cut to "H3" with old set.
    if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
    {
        old = true;
        n.resize(n.size() - suffix.size());
    }
    for (const Preset& p : kPresets)
    {
        if (n == p.name)
        {
            Fill(p, old, out);
            return true;
        }
    }
    // An unknown name leaves out untouched.
    return false;
}

// Lists the plain names first, then the same products with "-old". The lower-case suffix is fine
// for FromName, which ignores case.
std::vector<std::string> SimModel::Names()
{
    std::vector<std::string> names = OnePerProduct();
    for (const Preset& p : kPresets)
        names.push_back(std::string(p.name) + "-old");
    return names;
}

std::vector<std::string> SimModel::OnePerProduct()
{
    std::vector<std::string> names;
    for (const Preset& p : kPresets)
        names.push_back(p.name);
    return names;
}
