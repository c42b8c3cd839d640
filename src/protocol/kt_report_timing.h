#pragma once
// Layouts of the input-specific status (report 16) and of the analog timing reports
// (144 to 151): automatic alignment and sampling phase, the preferred timings the
// device proposes and the one chosen, the timing adjustment, the stored custom timings
// and custom resolutions. Also the codes these reports carry and the untranslated
// names of the timing types.

#include "protocol/kt_byte_report.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_wire.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// ---- input type of the input-specific status (the video input type codes) ----
constexpr uint32_t KTCAP_INPUT_SPECIFIC_TYPE_NONE = 0;
constexpr uint32_t KTCAP_INPUT_SPECIFIC_TYPE_HDMI = 1;
constexpr uint32_t KTCAP_INPUT_SPECIFIC_TYPE_VGA = 2;
constexpr uint32_t KTCAP_INPUT_SPECIFIC_TYPE_SDI = 4;
constexpr uint32_t KTCAP_INPUT_SPECIFIC_TYPE_COMPONENT = 8;
constexpr uint32_t KTCAP_INPUT_SPECIFIC_TYPE_COMPOSITE = 16;
constexpr uint32_t KTCAP_INPUT_SPECIFIC_TYPE_YC = 32;

// ---- analog timing types (report 16 and the preferred timings) ----
constexpr uint32_t KTCAP_TIMING_TYPE_CUSTOM = 0; // no standard timing: named "None", shown as custom
constexpr uint32_t KTCAP_TIMING_TYPE_LEGACY = 1;
constexpr uint32_t KTCAP_TIMING_TYPE_DMT = 2;
constexpr uint32_t KTCAP_TIMING_TYPE_CEA = 4;
constexpr uint32_t KTCAP_TIMING_TYPE_GTF = 8;
constexpr uint32_t KTCAP_TIMING_TYPE_CVT = 16;
constexpr uint32_t KTCAP_TIMING_TYPE_CVT_RB = 32; // CVT with reduced blanking
constexpr uint32_t KTCAP_TIMING_TYPE_FAILSAFE = 0x2000;

// The untranslated name of a timing type; an empty text for a value that is no type.
constexpr const char* KtTimingTypeName(uint32_t u32Type)
{
    switch (u32Type)
    {
    case KTCAP_TIMING_TYPE_CUSTOM:
        return "None";
    case KTCAP_TIMING_TYPE_LEGACY:
        return "LEGACY";
    case KTCAP_TIMING_TYPE_DMT:
        return "DMT";
    case KTCAP_TIMING_TYPE_CEA:
        return "CEA";
    case KTCAP_TIMING_TYPE_GTF:
        return "GTF";
    case KTCAP_TIMING_TYPE_CVT:
        return "CVT";
    case KTCAP_TIMING_TYPE_CVT_RB:
        return "CVT_RB";
    case KTCAP_TIMING_TYPE_FAILSAFE:
        return "FAILSAFE";
    default:
        return "";
    }
}

// ---- analog sync type, bit flags ----
constexpr uint8_t KTCAP_SYNC_TYPE_SEPARATE = 0x1;  // separate H and V sync
constexpr uint8_t KTCAP_SYNC_TYPE_COMPOSITE = 0x2; // composite sync
constexpr uint8_t KTCAP_SYNC_TYPE_EMBEDDED = 0x4;  // sync embedded in the video

// ---- HDMI part codes ----
constexpr uint32_t KTCAP_HDMI_PIXEL_ENCODING_RGB444 = 0;
constexpr uint32_t KTCAP_HDMI_PIXEL_ENCODING_YUV422 = 1;
constexpr uint32_t KTCAP_HDMI_PIXEL_ENCODING_YUV444 = 2;
constexpr uint32_t KTCAP_HDMI_PIXEL_ENCODING_YUV420 = 3;
// 3D structure, as in the HDMI vendor-specific InfoFrame.
constexpr uint8_t KTCAP_HDMI_3D_FRAME_PACKING = 0;
constexpr uint8_t KTCAP_HDMI_3D_FIELD_ALTERNATIVE = 1;
constexpr uint8_t KTCAP_HDMI_3D_LINE_ALTERNATIVE = 2;
constexpr uint8_t KTCAP_HDMI_3D_SIDE_BY_SIDE_FULL = 3;
constexpr uint8_t KTCAP_HDMI_3D_TOP_AND_BOTTOM = 6;
constexpr uint8_t KTCAP_HDMI_3D_SIDE_BY_SIDE_HALF = 8;
// 3D extension (sub-sampling of side by side, half): 0 to 3 horizontal, then quincunx.
constexpr uint8_t KTCAP_HDMI_3D_EXT_HORIZONTAL_LAST = 3;
constexpr uint8_t KTCAP_HDMI_3D_EXT_QUINCUNX_ODD_ODD = 4;
constexpr uint8_t KTCAP_HDMI_3D_EXT_QUINCUNX_ODD_EVEN = 5;
constexpr uint8_t KTCAP_HDMI_3D_EXT_QUINCUNX_EVEN_ODD = 6;
constexpr uint8_t KTCAP_HDMI_3D_EXT_QUINCUNX_EVEN_EVEN = 7;

// ---- SDI part codes ----
constexpr uint32_t KTCAP_SDI_TYPE_SD = 0;
constexpr uint32_t KTCAP_SDI_TYPE_HD = 1;
constexpr uint32_t KTCAP_SDI_TYPE_3GA = 2;
constexpr uint32_t KTCAP_SDI_TYPE_3GB_DL = 3;
constexpr uint32_t KTCAP_SDI_TYPE_3GB_DS = 4;
constexpr uint32_t KTCAP_SDI_TYPE_DL_CH1 = 5;
constexpr uint32_t KTCAP_SDI_TYPE_DL_CH2 = 6;
constexpr uint32_t KTCAP_SDI_TYPE_6G_MODE1 = 7;
constexpr uint32_t KTCAP_SDI_TYPE_6G_MODE2 = 8;
constexpr uint32_t KTCAP_SDI_SCANNING_INTERLACED = 0;
constexpr uint32_t KTCAP_SDI_SCANNING_SEGMENTED_FRAME = 1;
constexpr uint32_t KTCAP_SDI_SCANNING_PROGRESSIVE = 3;
constexpr uint32_t KTCAP_SDI_BIT_DEPTH_8 = 0;
constexpr uint32_t KTCAP_SDI_BIT_DEPTH_10 = 1;
constexpr uint32_t KTCAP_SDI_BIT_DEPTH_12 = 2;
constexpr uint32_t KTCAP_SDI_SAMPLING_YCBCR_422 = 0;
constexpr uint32_t KTCAP_SDI_SAMPLING_YCBCR_444 = 1;
constexpr uint32_t KTCAP_SDI_SAMPLING_RGB_444 = 2;
constexpr uint32_t KTCAP_SDI_SAMPLING_420 = 3;
constexpr uint32_t KTCAP_SDI_SAMPLING_YCBCRA_4224 = 4;
constexpr uint32_t KTCAP_SDI_SAMPLING_YCBCRA_4444 = 5;
constexpr uint32_t KTCAP_SDI_SAMPLING_RGBA_4444 = 6;
constexpr uint32_t KTCAP_SDI_SAMPLING_YCBCRD_4224 = 8;
constexpr uint32_t KTCAP_SDI_SAMPLING_YCBCRA_4444_ALT = 9; // shown as code 5
constexpr uint32_t KTCAP_SDI_SAMPLING_RGBD_4444 = 10;
constexpr uint32_t KTCAP_SDI_SAMPLING_XYZ_444 = 14;

// ---- analog TV part codes ----
constexpr uint32_t KTCAP_TV_STANDARD_NONE = 0;
constexpr uint32_t KTCAP_TV_STANDARD_NTSC_M = 1;
constexpr uint32_t KTCAP_TV_STANDARD_NTSC_433 = 2;
constexpr uint32_t KTCAP_TV_STANDARD_PAL_M = 3;
constexpr uint32_t KTCAP_TV_STANDARD_PAL_60 = 4;
constexpr uint32_t KTCAP_TV_STANDARD_PAL_COMBN = 5; // "PAL-C/O/M/B/N"
constexpr uint32_t KTCAP_TV_STANDARD_PAL = 6;       // "PAL-B/G/H/I/D"
constexpr uint32_t KTCAP_TV_STANDARD_SECAM = 7;
constexpr uint32_t KTCAP_TV_STANDARD_SECAM_60 = 8;

// ---- sampling phase (report 145) ----
constexpr uint8_t KTCAP_SAMPLING_PHASE_AUTO_ADJUST = 255; // written: run the automatic adjustment once
constexpr uint8_t KTCAP_SAMPLING_PHASE_MAX = 31;          // the manual phases are 0 to 31

// The part of the input-specific status an HDMI input fills (offsets in the payload).
struct InputSpecificHdmi
{
    static constexpr size_t FIELD_COUNT = 2;

    struct VerticalField
    {
        static constexpr size_t SIZE = 10;

        uint16_t u16SyncWidth = 0; // lines
        uint16_t u16FrontPorch = 0;
        uint16_t u16BackPorch = 0;
        uint16_t u16Active = 0;
        uint16_t u16Total = 0;

        static constexpr auto Fields()
        {
            return std::tuple{
                KtFieldAt(&VerticalField::u16SyncWidth, 0), KtFieldAt(&VerticalField::u16FrontPorch, 2),
                KtFieldAt(&VerticalField::u16BackPorch, 4), KtFieldAt(&VerticalField::u16Active, 6),
                KtFieldAt(&VerticalField::u16Total, 8),
            };
        }
    };

    uint8_t u8Mode = 0;            // 0 DVI, any other value HDMI
    uint8_t u8Hdcp = 0;            // non-zero when encrypted
    uint8_t u8ColorDepth = 0;      // bits per component
    uint32_t u32PixelEncoding = 0; // KTCAP_HDMI_PIXEL_ENCODING_*
    uint8_t u8Vic = 0;
    uint8_t u8ItContent = 0;
    uint8_t u8Is3D = 0;
    uint8_t u8Structure3D = 0; // KTCAP_HDMI_3D_*
    uint8_t u8Extension3D = 0; // KTCAP_HDMI_3D_EXT_*
    uint8_t u8Interlaced = 0;
    uint32_t u32FrameDuration = 0; // 100 ns units
    uint16_t u16HSyncWidth = 0;    // pixels
    uint16_t u16HFrontPorch = 0;
    uint16_t u16HBackPorch = 0;
    uint16_t u16HActive = 0;
    uint16_t u16HTotal = 0;
    std::array<VerticalField, FIELD_COUNT> arFields{}; // field 0 is the frame when progressive

    // Offsets in the whole input-specific payload.
    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&InputSpecificHdmi::u8Mode, 5),
            KtFieldAt(&InputSpecificHdmi::u8Hdcp, 6),
            KtFieldAt(&InputSpecificHdmi::u8ColorDepth, 7),
            KtFieldAt(&InputSpecificHdmi::u32PixelEncoding, 8),
            KtFieldAt(&InputSpecificHdmi::u8Vic, 12),
            KtFieldAt(&InputSpecificHdmi::u8ItContent, 13),
            KtFieldAt(&InputSpecificHdmi::u8Is3D, 14),
            KtFieldAt(&InputSpecificHdmi::u8Structure3D, 15),
            KtFieldAt(&InputSpecificHdmi::u8Extension3D, 16),
            KtFieldAt(&InputSpecificHdmi::u8Interlaced, 17),
            KtFieldAt(&InputSpecificHdmi::u32FrameDuration, 18),
            KtFieldAt(&InputSpecificHdmi::u16HSyncWidth, 22),
            KtFieldAt(&InputSpecificHdmi::u16HFrontPorch, 24),
            KtFieldAt(&InputSpecificHdmi::u16HBackPorch, 26),
            KtFieldAt(&InputSpecificHdmi::u16HActive, 28),
            KtFieldAt(&InputSpecificHdmi::u16HTotal, 30),
            KtFieldAt(&InputSpecificHdmi::arFields, 32),
        };
    }
};

// The part an SDI input fills.
struct InputSpecificSdi
{
    uint32_t u32SdiType = 0;           // KTCAP_SDI_TYPE_*
    uint32_t u32ScanningFormat = 0;    // KTCAP_SDI_SCANNING_*
    uint32_t u32BitDepth = 0;          // KTCAP_SDI_BIT_DEPTH_*
    uint32_t u32SamplingStructure = 0; // KTCAP_SDI_SAMPLING_*

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&InputSpecificSdi::u32SdiType, 5),
            KtFieldAt(&InputSpecificSdi::u32ScanningFormat, 9),
            KtFieldAt(&InputSpecificSdi::u32BitDepth, 13),
            KtFieldAt(&InputSpecificSdi::u32SamplingStructure, 17),
        };
    }
};

// The part an analog TV input (composite or Y/C) fills.
struct InputSpecificTv
{
    uint32_t u32TvStandard = 0;  // KTCAP_TV_STANDARD_*
    uint8_t u8FieldRate50Hz = 0; // non-zero when the field rate is 50 Hz

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&InputSpecificTv::u32TvStandard, 5),
            KtFieldAt(&InputSpecificTv::u8FieldRate50Hz, 9),
        };
    }
};

// The analog timing fields that the timing adjustment edits and the custom timings
// store: shared by the analog part of the input-specific status and the 27-byte record.
struct AnalogTimingFields
{
    static constexpr size_t CARRIED_LEN = 2;

    uint8_t u8SyncType = 0;                       // KTCAP_SYNC_TYPE_* flags
    std::array<uint8_t, CARRIED_LEN> arCarried{}; // two bytes passed on unchanged
    uint8_t u8Interlaced = 0;
    uint32_t u32FrameDuration = 0; // 100 ns units
    uint16_t u16VSyncWidth = 0;    // lines
    uint16_t u16VTotal = 0;        // lines
    uint16_t u16AspectX = 0;
    uint16_t u16AspectY = 0;
    uint16_t u16HOffset = 0; // pixels
    uint16_t u16VOffset = 0; // lines
    uint16_t u16HActive = 0; // pixels
    uint16_t u16VActive = 0; // lines
    uint16_t u16HTotal = 0;  // pixels
    uint8_t u8ClampPosition = 0;
};

// The part a VGA or component input fills: the measured analog timing and the
// adjustment group that the timing adjustment edits.
struct InputSpecificAnalog : AnalogTimingFields
{
    uint8_t u8TriLevelSync = 0; // non-zero when embedded sync is tri-level, else bi-level
    uint32_t u32TimingType = 0; // KTCAP_TIMING_TYPE_*
    uint32_t u32PixelClock = 0; // Hz
    uint16_t u16MeasuredHActive = 0;
    uint16_t u16MeasuredHFrontPorch = 0;
    uint16_t u16MeasuredHSyncWidth = 0;
    uint16_t u16MeasuredHBackPorch = 0;
    uint16_t u16MeasuredVActive = 0;
    uint16_t u16MeasuredVFrontPorch = 0;
    uint16_t u16MeasuredVSyncWidth = 0;
    uint16_t u16MeasuredVBackPorch = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&InputSpecificAnalog::u8SyncType, 5),
            KtFieldAt(&InputSpecificAnalog::arCarried, 6),
            KtFieldAt(&InputSpecificAnalog::u8Interlaced, 8),
            KtFieldAt(&InputSpecificAnalog::u32FrameDuration, 9),
            KtFieldAt(&InputSpecificAnalog::u16VSyncWidth, 13),
            KtFieldAt(&InputSpecificAnalog::u16VTotal, 15),
            KtFieldAt(&InputSpecificAnalog::u8TriLevelSync, 17),
            KtFieldAt(&InputSpecificAnalog::u32TimingType, 18),
            KtFieldAt(&InputSpecificAnalog::u32PixelClock, 22),
            KtFieldAt(&InputSpecificAnalog::u16MeasuredHActive, 30),
            KtFieldAt(&InputSpecificAnalog::u16MeasuredHFrontPorch, 32),
            KtFieldAt(&InputSpecificAnalog::u16MeasuredHSyncWidth, 34),
            KtFieldAt(&InputSpecificAnalog::u16MeasuredHBackPorch, 36),
            KtFieldAt(&InputSpecificAnalog::u16MeasuredVActive, 38),
            KtFieldAt(&InputSpecificAnalog::u16MeasuredVFrontPorch, 40),
            KtFieldAt(&InputSpecificAnalog::u16MeasuredVSyncWidth, 42),
            KtFieldAt(&InputSpecificAnalog::u16MeasuredVBackPorch, 44),
            KtFieldAt(&InputSpecificAnalog::u16AspectX, 46),
            KtFieldAt(&InputSpecificAnalog::u16AspectY, 48),
            KtFieldAt(&InputSpecificAnalog::u16HOffset, 50),
            KtFieldAt(&InputSpecificAnalog::u16VOffset, 52),
            KtFieldAt(&InputSpecificAnalog::u16HActive, 54),
            KtFieldAt(&InputSpecificAnalog::u16VActive, 56),
            KtFieldAt(&InputSpecificAnalog::u16HTotal, 58),
            KtFieldAt(&InputSpecificAnalog::u8ClampPosition, 60),
        };
    }
};

// KTCAP_HID_INPUT_SPECIFIC_STATUS (report 16): a header, then the part of the input
// type. Irregular: the parts are readings of the same bytes after the header, so Decode
// fills every part from them (only the part of the input type means anything) and
// Encode writes only that one. Each reading is checked with the header as one table.
struct InputSpecificStatus : KtReportLayout<InputSpecificStatus, KTCAP_LEN_INPUT_SPECIFIC_STATUS>
{
    uint8_t u8Valid = 0;       // 0: no status
    uint32_t u32InputType = 0; // KTCAP_INPUT_SPECIFIC_TYPE_*
    InputSpecificHdmi hdmi;
    InputSpecificSdi sdi;
    InputSpecificTv tv;
    InputSpecificAnalog analog;

    // True when the status describes a VGA or component signal, the inputs whose
    // timing the analog timing reports adjust.
    bool IsAnalogTiming() const
    {
        return u8Valid != 0 && (u32InputType == KTCAP_INPUT_SPECIFIC_TYPE_VGA ||
                                u32InputType == KTCAP_INPUT_SPECIFIC_TYPE_COMPONENT);
    }

    // The header.
    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&InputSpecificStatus::u8Valid, 0),
            KtFieldAt(&InputSpecificStatus::u32InputType, 1),
        };
    }

    void DecodeFields(const uint8_t* p, size_t n)
    {
        KtDecodeTable(*this, p, n);
        KtDecodeTable(hdmi, p, n);
        KtDecodeTable(sdi, p, n);
        KtDecodeTable(tv, p, n);
        KtDecodeTable(analog, p, n);
    }

    void EncodeFields(uint8_t* p, size_t n) const
    {
        KtEncodeTable(*this, p, n);
        switch (u32InputType)
        {
        case KTCAP_INPUT_SPECIFIC_TYPE_HDMI:
            KtEncodeTable(hdmi, p, n);
            break;
        case KTCAP_INPUT_SPECIFIC_TYPE_SDI:
            KtEncodeTable(sdi, p, n);
            break;
        case KTCAP_INPUT_SPECIFIC_TYPE_VGA:
        case KTCAP_INPUT_SPECIFIC_TYPE_COMPONENT:
            KtEncodeTable(analog, p, n);
            break;
        case KTCAP_INPUT_SPECIFIC_TYPE_COMPOSITE:
        case KTCAP_INPUT_SPECIFIC_TYPE_YC:
            KtEncodeTable(tv, p, n);
            break;
        default:
            break;
        }
    }
};

namespace kttiming_detail
{
// True when a reading, with the header, keeps its fields in order, apart and inside the
// report.
template <typename Part> constexpr bool ReadingFits()
{
    return KtCheckFields(std::tuple_cat(InputSpecificStatus::Fields(), Part::Fields()),
                         InputSpecificStatus::LENGTH) == KtFieldCheck::Ok;
}
} // namespace kttiming_detail
static_assert(kttiming_detail::ReadingFits<InputSpecificHdmi>() &&
                  kttiming_detail::ReadingFits<InputSpecificSdi>() &&
                  kttiming_detail::ReadingFits<InputSpecificTv>() &&
                  kttiming_detail::ReadingFits<InputSpecificAnalog>(),
              "every part lies after the header and inside the report");

namespace kttiming_detail
{
// The record's first slice is status bytes 5 to 16, its second status bytes 46 to 60.
constexpr size_t RECORD_STATUS_SLICE1 = 5;
constexpr size_t RECORD_SLICE1_LEN = 12;
constexpr size_t RECORD_STATUS_SLICE2 = 46;
constexpr size_t RECORD_SLICE2_LEN = 15;

// The status offset of a record offset.
constexpr size_t StatusOffsetOfRecord(size_t off)
{
    return off < RECORD_SLICE1_LEN ? RECORD_STATUS_SLICE1 + off
                                   : RECORD_STATUS_SLICE2 + (off - RECORD_SLICE1_LEN);
}
} // namespace kttiming_detail

// The 27-byte analog timing record of the timing adjustment (report 149) and of the
// custom timings (report 150): report 16's bytes 5 to 16 followed by its bytes 46 to 60.
// Its table is checked against the analog part's, field by field, through the slices.
struct CustomTimingRecord : AnalogTimingFields, KtReportLayout<CustomTimingRecord, 27>
{
    static constexpr size_t SIZE = LENGTH;
    static constexpr size_t STATUS_SLICE1 = kttiming_detail::RECORD_STATUS_SLICE1;
    static constexpr size_t SLICE1_LEN = kttiming_detail::RECORD_SLICE1_LEN;
    static constexpr size_t STATUS_SLICE2 = kttiming_detail::RECORD_STATUS_SLICE2;
    static constexpr size_t SLICE2_LEN = kttiming_detail::RECORD_SLICE2_LEN;
    static_assert(SLICE1_LEN + SLICE2_LEN == SIZE, "the two slices make the record");
    static_assert(STATUS_SLICE2 + SLICE2_LEN == KTCAP_LEN_INPUT_SPECIFIC_STATUS,
                  "the second slice ends the report");

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&CustomTimingRecord::u8SyncType, 0),
            KtFieldAt(&CustomTimingRecord::arCarried, 1),
            KtFieldAt(&CustomTimingRecord::u8Interlaced, 3),
            KtFieldAt(&CustomTimingRecord::u32FrameDuration, 4),
            KtFieldAt(&CustomTimingRecord::u16VSyncWidth, 8),
            KtFieldAt(&CustomTimingRecord::u16VTotal, 10),
            KtFieldAt(&CustomTimingRecord::u16AspectX, 12),
            KtFieldAt(&CustomTimingRecord::u16AspectY, 14),
            KtFieldAt(&CustomTimingRecord::u16HOffset, 16),
            KtFieldAt(&CustomTimingRecord::u16VOffset, 18),
            KtFieldAt(&CustomTimingRecord::u16HActive, 20),
            KtFieldAt(&CustomTimingRecord::u16VActive, 22),
            KtFieldAt(&CustomTimingRecord::u16HTotal, 24),
            KtFieldAt(&CustomTimingRecord::u8ClampPosition, 26),
        };
    }

    // True when every field of the record lies in the analog part where the slices put it.
    static constexpr bool IsTwoSlicesOfTheStatus()
    {
        return std::apply(
            [](const auto&... field)
            {
                return ((KtOffsetOfMember(InputSpecificAnalog::Fields(), field.pMember) ==
                         kttiming_detail::StatusOffsetOfRecord(field.nOffset)) &&
                        ...);
            },
            Fields());
    }

    // The record of the timing an analog status describes.
    static CustomTimingRecord FromStatus(const InputSpecificAnalog& a)
    {
        CustomTimingRecord r;
        static_cast<AnalogTimingFields&>(r) = a;
        return r;
    }

    // Puts the record's fields back into the places of an analog status.
    void ApplyTo(InputSpecificAnalog& a) const { static_cast<AnalogTimingFields&>(a) = *this; }

    // An all-zero record: as a timing adjustment it drops the adjustment.
    bool IsZero() const
    {
        uint8_t raw[SIZE];
        Encode(raw, SIZE);
        for (uint8_t b : raw)
            if (b != 0)
                return false;
        return true;
    }
};
static_assert(CustomTimingRecord::IsTwoSlicesOfTheStatus(), "the record is two slices of report 16");
static_assert(CustomTimingRecord::SIZE == KTCAP_LEN_TIMING_ADJUST, "one record is the timing adjustment");

// One timing the device proposes for the current analog signal (28 bytes). The program
// reads four fields and hands the whole record back unchanged to select it, so the
// bytes it does not interpret are kept as they came.
struct PreferredTimingRecord : KtReportLayout<PreferredTimingRecord, 28>
{
    static constexpr size_t SIZE = LENGTH;

    uint32_t u32TimingType = 0; // KTCAP_TIMING_TYPE_*
    std::array<uint8_t, 4> arReserved4{};
    uint8_t u8Interlaced = 0;
    std::array<uint8_t, 3> arReserved9{};
    uint16_t u16ActiveWidth = 0; // pixels
    std::array<uint8_t, 6> arReserved14{};
    uint16_t u16ActiveHeight = 0; // lines, per field when interlaced
    std::array<uint8_t, 6> arReserved22{};

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&PreferredTimingRecord::u32TimingType, 0),
            KtFieldAt(&PreferredTimingRecord::arReserved4, 4),
            KtFieldAt(&PreferredTimingRecord::u8Interlaced, 8),
            KtFieldAt(&PreferredTimingRecord::arReserved9, 9),
            KtFieldAt(&PreferredTimingRecord::u16ActiveWidth, 12),
            KtFieldAt(&PreferredTimingRecord::arReserved14, 14),
            KtFieldAt(&PreferredTimingRecord::u16ActiveHeight, 20),
            KtFieldAt(&PreferredTimingRecord::arReserved22, 22),
        };
    }
};
static_assert(PreferredTimingRecord::SIZE == KTCAP_LEN_TIMING_SELECT, "one record is the timing selection");

// KTCAP_HID_TIMING_SELECT (report 147): selects one preferred timing for the current signal.
struct TimingSelect : KtReportLayout<TimingSelect, KTCAP_LEN_TIMING_SELECT>
{
    PreferredTimingRecord record;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&TimingSelect::record, 0),
        };
    }
};

// KTCAP_HID_TIMING_ADJUST (report 149): the adjusted timing, applied at once; an
// all-zero record resets the adjustment.
struct TimingAdjust : KtReportLayout<TimingAdjust, KTCAP_LEN_TIMING_ADJUST>
{
    CustomTimingRecord record;

    bool IsReset() const { return record.IsZero(); }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&TimingAdjust::record, 0),
        };
    }
};

namespace kttiming_detail
{
// A count byte followed by up to N records of Record::SIZE bytes: the shape of the
// preferred-timings and custom-timings reports. Irregular on the count: a device may
// answer a count beyond the list's room, and the program never reads more records than
// the report holds; the count written never claims more records than there are. Every
// record slot travels: the device's list keeps the ones beyond the count in place.
template <typename Record, size_t N, uint32_t Length>
struct RecordList : KtReportLayout<RecordList<Record, N, Length>, Length>
{
    static constexpr size_t MAX_RECORDS = N;

    uint8_t u8Count = 0; // records in use, at most MAX_RECORDS
    std::array<Record, N> arRecords{};

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&RecordList::u8Count, 0),
            KtFieldAt(&RecordList::arRecords, 1),
        };
    }
    static_assert(1 + N * Record::SIZE == Length, "the records fill the report");

    void DecodeFields(const uint8_t* p, size_t n)
    {
        KtDecodeTable(*this, p, n);
        if (u8Count > N)
            u8Count = uint8_t(N);
    }
    void EncodeFields(uint8_t* p, size_t n) const
    {
        RecordList bounded = *this;
        if (bounded.u8Count > N)
            bounded.u8Count = uint8_t(N);
        KtEncodeTable(bounded, p, n);
    }
};
} // namespace kttiming_detail

// KTCAP_HID_PREFERRED_TIMINGS (report 148): a count, then eight preferred timings.
struct PreferredTimings : kttiming_detail::RecordList<PreferredTimingRecord, 8, KTCAP_LEN_PREFERRED_TIMINGS>
{
};

// KTCAP_HID_CUSTOM_TIMINGS (report 150): a count, then eight stored custom timings in
// the device's order.
struct CustomTimings : kttiming_detail::RecordList<CustomTimingRecord, 8, KTCAP_LEN_CUSTOM_TIMINGS>
{
};

// KTCAP_HID_CUSTOM_RESOLUTIONS (report 151): a count, then sixteen width and height
// pairs. Irregular on the count, as the timing lists are.
struct CustomResolutions : KtReportLayout<CustomResolutions, KTCAP_LEN_CUSTOM_RESOLUTIONS>
{
    static constexpr size_t MAX_ENTRIES = 16;

    struct Entry
    {
        static constexpr size_t SIZE = 4;

        uint16_t u16Width = 0;
        uint16_t u16Height = 0;

        static constexpr auto Fields()
        {
            return std::tuple{
                KtFieldAt(&Entry::u16Width, 0),
                KtFieldAt(&Entry::u16Height, 2),
            };
        }
    };

    uint8_t u8Count = 0; // entries in use, at most MAX_ENTRIES
    std::array<Entry, MAX_ENTRIES> arEntries{};

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&CustomResolutions::u8Count, 0),
            KtFieldAt(&CustomResolutions::arEntries, 1),
        };
    }

    void DecodeFields(const uint8_t* p, size_t n)
    {
        KtDecodeTable(*this, p, n);
        if (u8Count > MAX_ENTRIES)
            u8Count = uint8_t(MAX_ENTRIES);
    }
    void EncodeFields(uint8_t* p, size_t n) const
    {
        CustomResolutions bounded = *this;
        if (bounded.u8Count > MAX_ENTRIES)
            bounded.u8Count = uint8_t(MAX_ENTRIES);
        KtEncodeTable(bounded, p, n);
    }
};
static_assert(1 + CustomResolutions::MAX_ENTRIES * CustomResolutions::Entry::SIZE ==
                  KTCAP_LEN_CUSTOM_RESOLUTIONS,
              "the entries fill the report");

// KTCAP_HID_AUTO_H_ALIGN (report 144): automatic horizontal alignment, 0 off, else on.
struct AutoHAlign : KtByteReport<KTCAP_LEN_AUTO_H_ALIGN>
{
};

// KTCAP_HID_SAMPLING_PHASE (report 145): read, the current sampling phase; written, a
// phase to use or KTCAP_SAMPLING_PHASE_AUTO_ADJUST.
struct SamplingPhase : KtByteReport<KTCAP_LEN_SAMPLING_PHASE>
{
};

// KTCAP_HID_AUTO_SAMPLING_PHASE (report 146): automatic sampling phase, 0 off, else on.
struct AutoSamplingPhase : KtByteReport<KTCAP_LEN_AUTO_SAMPLING_PHASE>
{
};
