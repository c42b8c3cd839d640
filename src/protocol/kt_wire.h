#pragma once
// The bounded access to report payloads (kt_wire_access.h), and the identity layout read at
// enumeration (channel information).

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_layout.h"
#include "protocol/kt_wire_access.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

// Identity of a device: the payload of KTCAP_HID_CHANNEL_INFO.
struct ChannelInfo : KtReportLayout<ChannelInfo, KTCAP_LEN_CHANNEL_INFO>
{
    static constexpr size_t NAME_LEN = 64;
    static constexpr size_t SERIAL_LEN = 16;

    uint16_t u16FamilyId = 0;  // low byte 2 for every accepted device
    uint16_t u16ProductId = 0; // KTCAP_PRODUCT_ID_FRAMEGATE_*
    char chHardwareVersion = 0;
    uint8_t u8FirmwareId = 0;
    uint32_t u32Reserved6 = 0;
    uint32_t u32FirmwareVersion = 0; // major << 24, minor << 16, build
    std::string strFamilyName;       // at most 64 characters (the field may be unterminated)
    std::string strProductName;
    std::string strFirmwareName;
    std::string strSerialNumber; // at most 16 characters
    uint8_t u8Reserved222 = 0;
    uint8_t u8Reserved223 = 0;

    // Texts are written cut to fit and terminated.
    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&ChannelInfo::u16FamilyId, 0),
            KtFieldAt(&ChannelInfo::u16ProductId, 2),
            KtFieldAt(&ChannelInfo::chHardwareVersion, 4),
            KtFieldAt(&ChannelInfo::u8FirmwareId, 5),
            KtFieldAt(&ChannelInfo::u32Reserved6, 6),
            KtFieldAt(&ChannelInfo::u32FirmwareVersion, 10),
            KtTextAt(&ChannelInfo::strFamilyName, 14, NAME_LEN),
            KtTextAt(&ChannelInfo::strProductName, 78, NAME_LEN),
            KtTextAt(&ChannelInfo::strFirmwareName, 142, NAME_LEN),
            KtTextAt(&ChannelInfo::strSerialNumber, 206, SERIAL_LEN),
            KtFieldAt(&ChannelInfo::u8Reserved222, 222),
            KtFieldAt(&ChannelInfo::u8Reserved223, 223),
        };
    }

    uint32_t FirmwareMajor() const { return u32FirmwareVersion >> 24; }
    uint32_t FirmwareMinor() const { return (u32FirmwareVersion >> 16) & 0xFF; }
    uint32_t FirmwareBuild() const { return u32FirmwareVersion & 0xFFFF; }
};
