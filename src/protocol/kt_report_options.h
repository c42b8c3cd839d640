#pragma once
// Commands on the device's stored settings and the settings that change how the device
// presents itself: the options command (254), the post-reconfiguration request (6),
// notification enable and status (7, 8), the USB speed (93), the no-signal picture mode
// (252) and the device name (253, in the two forms the products use).

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_layout.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

// KTCAP_HID_OPTIONS: one KTCAP_OPTIONS_* command.
struct OptionsCommand : KtReportLayout<OptionsCommand, KTCAP_LEN_OPTIONS>
{
    uint8_t u8Option = KTCAP_OPTIONS_RELOAD;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&OptionsCommand::u8Option, 0),
        };
    }
};

// KTCAP_HID_POST_RECONFIG: what the device does once a save has been applied, and after
// how long (KTCAP_POST_RECONFIG_MODE_*).
struct PostReconfig : KtReportLayout<PostReconfig, KTCAP_LEN_POST_RECONFIG>
{
    uint16_t u16DelayMs = 0;
    uint8_t u8Mode = KTCAP_POST_RECONFIG_MODE_REBOOT;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&PostReconfig::u16DelayMs, 0),
            KtFieldAt(&PostReconfig::u8Mode, 3),
        };
    }
};

// KTCAP_HID_NOTIFY_ENABLE: which of the 64 notification bits the device raises.
struct NotifyEnable : KtReportLayout<NotifyEnable, KTCAP_LEN_NOTIFY_ENABLE>
{
    uint32_t u32MaskLow = 0;
    uint32_t u32MaskHigh = 0;

    uint64_t Mask() const { return static_cast<uint64_t>(u32MaskHigh) << 32 | u32MaskLow; }
    void SetMask(uint64_t u64Mask)
    {
        u32MaskLow = static_cast<uint32_t>(u64Mask);
        u32MaskHigh = static_cast<uint32_t>(u64Mask >> 32);
    }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&NotifyEnable::u32MaskLow, 1),
            KtFieldAt(&NotifyEnable::u32MaskHigh, 5),
        };
    }
};

// KTCAP_HID_NOTIFY_STATUS: the pending notification bits (KTCAP_NOTIFY_*); the device
// clears them when it answers this report.
struct NotifyStatus : KtReportLayout<NotifyStatus, KTCAP_LEN_NOTIFY_STATUS>
{
    uint64_t u64Pending = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&NotifyStatus::u64Pending, 0),
        };
    }
};

// KTCAP_HID_USB_MAX_SPEED: read, the current mode and the offered modes
// (KTCAP_USB_SPEED_MODE_* characters, the non-zero bytes from byte 1); written, the
// mode alone with the mode bytes zero.
struct UsbMaxSpeed : KtReportLayout<UsbMaxSpeed, KTCAP_LEN_USB_MAX_SPEED>
{
    static constexpr size_t MODES_LEN = KTCAP_LEN_USB_MAX_SPEED - 1; // every byte after the current mode

    uint8_t u8Current = 0;
    uint8_t ar8Modes[MODES_LEN] = {};

    // The number of offered modes: the non-zero mode bytes, never more than the field
    // holds. The program takes that many bytes from the start of the field.
    uint32_t OfferedCount() const
    {
        uint32_t nCount = 0;
        for (uint8_t u8Mode : ar8Modes)
            if (u8Mode != 0)
                ++nCount;
        return nCount;
    }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&UsbMaxSpeed::u8Current, 0),
            KtFieldAt(&UsbMaxSpeed::ar8Modes, 1),
        };
    }
};

// KTCAP_HID_STATUS_IMAGE_MODE: the picture the device shows without an input signal
// (KTCAP_STATUS_IMAGE_MODE_*).
struct StatusImageMode : KtReportLayout<StatusImageMode, KTCAP_LEN_STATUS_IMAGE_MODE>
{
    uint8_t u8Mode = KTCAP_STATUS_IMAGE_MODE_DEFAULT;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&StatusImageMode::u8Mode, 0),
        };
    }
};

// KTCAP_HID_DEVICE_NAME in either form: on the products that keep a name text, 32 bytes
// (the mode, then at most 30 name characters, zero-terminated); on the others the mode
// byte alone. A device answers only its own form, so the form travels with the value:
// irregular, its length is the form's, and the one table serves both forms (the mode
// form's single byte holds no name).
struct DeviceName
{
    static constexpr size_t NAME_FIELD_LEN = KTCAP_LEN_DEVICE_NAME - 1; // with the terminator

    bool bNameText = true;                      // the 32-byte form
    uint8_t u8Mode = KTCAP_DEVICE_NAME_DEFAULT; // KTCAP_DEVICE_NAME_*
    std::string strName;                        // at most KTCAP_DEVICE_NAME_MAX_CHARS characters

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&DeviceName::u8Mode, 0),
            KtTextAt(&DeviceName::strName, 1, NAME_FIELD_LEN),
        };
    }

    // The payload length of a form.
    static constexpr uint32_t FormLength(bool bText)
    {
        return bText ? KTCAP_LEN_DEVICE_NAME : KTCAP_LEN_DEVICE_NAME_MODE;
    }
    uint32_t Length() const { return FormLength(bNameText); }

    // Takes the form from the payload size: at least 32 bytes, the name form (a name
    // that fills its field without a terminator is cut at 30 characters); exactly one
    // byte, the mode form with an empty name. Any other size is refused, the fields
    // untouched.
    bool Decode(const uint8_t* payload, size_t size)
    {
        if (!payload || (size != KTCAP_LEN_DEVICE_NAME_MODE && size < KTCAP_LEN_DEVICE_NAME))
            return false;
        DeviceName d;
        d.bNameText = size >= KTCAP_LEN_DEVICE_NAME;
        KtDecodeTable(d, payload, d.Length());
        if (d.strName.size() > KTCAP_DEVICE_NAME_MAX_CHARS)
            d.strName.resize(KTCAP_DEVICE_NAME_MAX_CHARS);
        *this = d;
        return true;
    }

    // Writes exactly Length() bytes: the mode and, in the name form, the name cut to 30
    // characters and zero-filled to the end. False, with the payload untouched, when it
    // is shorter than the form.
    bool Encode(uint8_t* payload, size_t size) const
    {
        if (!payload || size < Length())
            return false;
        std::memset(payload, 0, Length());
        KtEncodeTable(*this, payload, Length());
        return true;
    }

    // The encoded payload of the value's form as a byte vector.
    std::vector<uint8_t> ToBytes() const
    {
        std::vector<uint8_t> bytes(Length(), 0);
        Encode(bytes.data(), bytes.size());
        return bytes;
    }
};
static_assert(KtCheckFields(DeviceName::Fields(), KTCAP_LEN_DEVICE_NAME) == KtFieldCheck::Ok,
              "the device name's fields come in order, apart, and inside its length");
