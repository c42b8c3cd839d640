#pragma once
// Layouts of the EDID reports (152 to 155) and the InfoFrame reports (160 to 169): the
// EDID the capture input presents and the one read from the loop-through display, the
// automatic-EDID option bits, the loop-through presence flag, the InfoFrame presence
// mask and the nine InfoFrame packets.

#include "protocol/kt_byte_report.h"
#include "protocol/kt_edid.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_infoframe.h"
#include "protocol/kt_report_layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

// ---- automatic-EDID option bits (KTCAP_HID_EDID_MODE) ----
constexpr uint8_t KTCAP_EDID_MODE_AUTO_OFF = 0x01; // automatic EDID off; clear means on
constexpr uint8_t KTCAP_EDID_MODE_KEEP_LAST = 0x02;
constexpr uint8_t KTCAP_EDID_MODE_ADD_AUDIO = 0x04;
constexpr uint8_t KTCAP_EDID_MODE_LIMITED_PIXEL_CLOCK = 0x08;

// ---- InfoFrame index i: report 0xA1 + i, mask bit i, notification bit 32 + i ----
constexpr uint32_t KTCAP_INFOFRAME_AVI = 0;
constexpr uint32_t KTCAP_INFOFRAME_AUDIO = 1;
constexpr uint32_t KTCAP_INFOFRAME_SPD = 2;
constexpr uint32_t KTCAP_INFOFRAME_MS = 3;
constexpr uint32_t KTCAP_INFOFRAME_VS = 4;
constexpr uint32_t KTCAP_INFOFRAME_ACP = 5;
constexpr uint32_t KTCAP_INFOFRAME_ISRC1 = 6;
constexpr uint32_t KTCAP_INFOFRAME_ISRC2 = 7;
constexpr uint32_t KTCAP_INFOFRAME_GAMUT = 8;
static_assert(KTCAP_INFOFRAME_GAMUT + 1 == KTCAP_INFOFRAME_COUNT, "nine InfoFrames");

// The packet type the device reports at InfoFrame index i; 0 outside 0 to 8.
constexpr uint8_t KtInfoFrameIndexType(uint32_t i)
{
    constexpr uint8_t types[KTCAP_INFOFRAME_COUNT] = {KTCAP_INFOFRAME_TYPE_AVI,
                                                      KTCAP_INFOFRAME_TYPE_AUDIO,
                                                      KTCAP_INFOFRAME_TYPE_SPD,
                                                      KTCAP_INFOFRAME_TYPE_MPEG_SOURCE,
                                                      KTCAP_INFOFRAME_TYPE_VENDOR_SPECIFIC,
                                                      KTCAP_INFOFRAME_TYPE_ACP,
                                                      KTCAP_INFOFRAME_TYPE_ISRC1,
                                                      KTCAP_INFOFRAME_TYPE_ISRC2,
                                                      KTCAP_INFOFRAME_TYPE_GAMUT_METADATA};
    return i < KTCAP_INFOFRAME_COUNT ? types[i] : 0;
}

namespace ktedid_detail
{
// The 256 EDID bytes of the EDID reports, moved as they are: the base block, then
// one extension block.
template <uint32_t Length> struct EdidBytes : KtReportLayout<EdidBytes<Length>, Length>
{
    static_assert(Length == 2 * KTCAP_EDID_BLOCK_SIZE, "a base block and one extension");

    std::array<uint8_t, Length> arBytes{};

    // The base block, then the extension block after it.
    const uint8_t* BaseBlock() const { return arBytes.data(); }
    const uint8_t* ExtensionBlock() const { return arBytes.data() + KTCAP_EDID_BLOCK_SIZE; }
    uint8_t* ExtensionBlock() { return arBytes.data() + KTCAP_EDID_BLOCK_SIZE; }
    bool DecodeBaseBlock(EdidBaseBlock& block) const
    {
        return block.Decode(BaseBlock(), KTCAP_EDID_BLOCK_SIZE);
    }
    bool EncodeBaseBlock(const EdidBaseBlock& block)
    {
        return block.Encode(arBytes.data(), KTCAP_EDID_BLOCK_SIZE);
    }
    bool IsAllZero() const
    {
        return std::all_of(arBytes.begin(), arBytes.end(), [](uint8_t b) { return b == 0; });
    }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&EdidBytes::arBytes, 0),
        };
    }
};

} // namespace ktedid_detail

// KTCAP_HID_EDID (report 152): the EDID the capture input presents. Writing 256 zero
// bytes asks the device for its default EDID; the next read returns that one.
struct InputEdid : ktedid_detail::EdidBytes<KTCAP_LEN_EDID>
{
    bool IsDefaultRequest() const { return IsAllZero(); }
};

// KTCAP_HID_LOOP_THROUGH_EDID (report 153): the EDID of the display on the loop-through output.
struct LoopThroughEdid : ktedid_detail::EdidBytes<KTCAP_LEN_LOOP_THROUGH_EDID>
{
};

// KTCAP_HID_EDID_MODE (report 154): the automatic-EDID option bits (KTCAP_EDID_MODE_*);
// bits 4 to 7 are not interpreted and go back as read.
struct EdidMode : KtByteReport<KTCAP_LEN_EDID_MODE>
{
    bool IsAutoEdidOn() const { return (u8Value & KTCAP_EDID_MODE_AUTO_OFF) == 0; }
    bool Has(uint8_t u8Bit) const { return (u8Value & u8Bit) != 0; }
    void Set(uint8_t u8Bit, bool bOn) { u8Value = uint8_t(bOn ? (u8Value | u8Bit) : (u8Value & ~u8Bit)); }
};

// KTCAP_HID_LOOP_THROUGH_EDID_VALID (report 155): non-zero while a loop-through EDID is present.
struct LoopThroughEdidValid : KtByteReport<KTCAP_LEN_LOOP_THROUGH_EDID_VALID>
{
    bool IsPresent() const { return u8Value != 0; }
};

// KTCAP_HID_INFOFRAME_VALID (report 160): bit i set while InfoFrame i is present; the
// bits above 8 are not interpreted.
struct InfoFrameValid : KtReportLayout<InfoFrameValid, KTCAP_LEN_INFOFRAME_VALID>
{
    uint32_t u32Mask = 0;

    bool Has(uint32_t nIndex) const
    {
        return nIndex < KTCAP_INFOFRAME_COUNT && (u32Mask >> nIndex & 1u) != 0;
    }
    void Set(uint32_t nIndex, bool bPresent)
    {
        if (nIndex >= KTCAP_INFOFRAME_COUNT)
            return;
        u32Mask = bPresent ? (u32Mask | 1u << nIndex) : (u32Mask & ~(1u << nIndex));
    }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&InfoFrameValid::u32Mask, 0),
        };
    }
};

// KTCAP_HID_INFOFRAME + i (reports 161 to 169): InfoFrame i as the device received it.
struct InfoFrameReport : InfoFramePacket
{
    static constexpr uint32_t LENGTH = KTCAP_LEN_INFOFRAME;
    static_assert(KTCAP_INFOFRAME_PACKET_SIZE == KTCAP_LEN_INFOFRAME, "the report is one whole packet");
};
