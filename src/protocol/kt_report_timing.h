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
    static constexpr size_t OFF_MODE = 5;
    static constexpr size_t OFF_HDCP = 6;
    static constexpr size_t OFF_COLOR_DEPTH = 7;
    static constexpr size_t OFF_PIXEL_ENCODING = 8;
    static constexpr size_t OFF_VIC = 12;
    static constexpr size_t OFF_IT_CONTENT = 13;
    static constexpr size_t OFF_IS_3D = 14;
    static constexpr size_t OFF_3D_STRUCTURE = 15;
    static constexpr size_t OFF_3D_EXTENSION = 16;
    static constexpr size_t OFF_INTERLACED = 17;
    static constexpr size_t OFF_FRAME_DURATION = 18;
    static constexpr size_t OFF_H_SYNC_WIDTH = 22;
    static constexpr size_t OFF_H_FRONT_PORCH = 24;
    static constexpr size_t OFF_H_BACK_PORCH = 26;
    static constexpr size_t OFF_H_ACTIVE = 28;
    static constexpr size_t OFF_H_TOTAL = 30;
    static constexpr size_t OFF_FIELDS = 32; // field 0, then field 1 (interlaced only)
    static constexpr size_t FIELD_SIZE = 10;
    static constexpr size_t FIELD_COUNT = 2;
    // Within one field's vertical timing.
    static constexpr size_t FIELD_OFF_SYNC_WIDTH = 0;
    static constexpr size_t FIELD_OFF_FRONT_PORCH = 2;
    static constexpr size_t FIELD_OFF_BACK_PORCH = 4;
    static constexpr size_t FIELD_OFF_ACTIVE = 6;
    static constexpr size_t FIELD_OFF_TOTAL = 8;

    struct VerticalField
    {
        uint16_t u16SyncWidth = 0; // lines
        uint16_t u16FrontPorch = 0;
        uint16_t u16BackPorch = 0;
        uint16_t u16Active = 0;
        uint16_t u16Total = 0;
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

    // Both take a whole input-specific payload (the caller checked its length).
    void DecodePart(const uint8_t* p, size_t size)
    {
        u8Mode = p[OFF_MODE];
        u8Hdcp = p[OFF_HDCP];
        u8ColorDepth = p[OFF_COLOR_DEPTH];
        GetLE32(p, size, OFF_PIXEL_ENCODING, u32PixelEncoding);
        u8Vic = p[OFF_VIC];
        u8ItContent = p[OFF_IT_CONTENT];
        u8Is3D = p[OFF_IS_3D];
        u8Structure3D = p[OFF_3D_STRUCTURE];
        u8Extension3D = p[OFF_3D_EXTENSION];
        u8Interlaced = p[OFF_INTERLACED];
        GetLE32(p, size, OFF_FRAME_DURATION, u32FrameDuration);
        GetLE16(p, size, OFF_H_SYNC_WIDTH, u16HSyncWidth);
        GetLE16(p, size, OFF_H_FRONT_PORCH, u16HFrontPorch);
        GetLE16(p, size, OFF_H_BACK_PORCH, u16HBackPorch);
        GetLE16(p, size, OFF_H_ACTIVE, u16HActive);
        GetLE16(p, size, OFF_H_TOTAL, u16HTotal);
        for (size_t i = 0; i < FIELD_COUNT; ++i)
        {
            const size_t base = OFF_FIELDS + i * FIELD_SIZE;
            VerticalField& f = arFields[i];
            GetLE16(p, size, base + FIELD_OFF_SYNC_WIDTH, f.u16SyncWidth);
            GetLE16(p, size, base + FIELD_OFF_FRONT_PORCH, f.u16FrontPorch);
            GetLE16(p, size, base + FIELD_OFF_BACK_PORCH, f.u16BackPorch);
            GetLE16(p, size, base + FIELD_OFF_ACTIVE, f.u16Active);
            GetLE16(p, size, base + FIELD_OFF_TOTAL, f.u16Total);
        }
    }

    void EncodePart(uint8_t* p, size_t size) const
    {
        p[OFF_MODE] = u8Mode;
        p[OFF_HDCP] = u8Hdcp;
        p[OFF_COLOR_DEPTH] = u8ColorDepth;
        PutLE32(p, size, OFF_PIXEL_ENCODING, u32PixelEncoding);
        p[OFF_VIC] = u8Vic;
        p[OFF_IT_CONTENT] = u8ItContent;
        p[OFF_IS_3D] = u8Is3D;
        p[OFF_3D_STRUCTURE] = u8Structure3D;
        p[OFF_3D_EXTENSION] = u8Extension3D;
        p[OFF_INTERLACED] = u8Interlaced;
        PutLE32(p, size, OFF_FRAME_DURATION, u32FrameDuration);
        PutLE16(p, size, OFF_H_SYNC_WIDTH, u16HSyncWidth);
        PutLE16(p, size, OFF_H_FRONT_PORCH, u16HFrontPorch);
        PutLE16(p, size, OFF_H_BACK_PORCH, u16HBackPorch);
        PutLE16(p, size, OFF_H_ACTIVE, u16HActive);
        PutLE16(p, size, OFF_H_TOTAL, u16HTotal);
        for (size_t i = 0; i < FIELD_COUNT; ++i)
        {
            const size_t base = OFF_FIELDS + i * FIELD_SIZE;
            const VerticalField& f = arFields[i];
            PutLE16(p, size, base + FIELD_OFF_SYNC_WIDTH, f.u16SyncWidth);
            PutLE16(p, size, base + FIELD_OFF_FRONT_PORCH, f.u16FrontPorch);
            PutLE16(p, size, base + FIELD_OFF_BACK_PORCH, f.u16BackPorch);
            PutLE16(p, size, base + FIELD_OFF_ACTIVE, f.u16Active);
            PutLE16(p, size, base + FIELD_OFF_TOTAL, f.u16Total);
        }
    }
};

// The part an SDI input fills.
struct InputSpecificSdi
{
    static constexpr size_t OFF_SDI_TYPE = 5;
    static constexpr size_t OFF_SCANNING_FORMAT = 9;
    static constexpr size_t OFF_BIT_DEPTH = 13;
    static constexpr size_t OFF_SAMPLING_STRUCTURE = 17;

    uint32_t u32SdiType = 0;           // KTCAP_SDI_TYPE_*
    uint32_t u32ScanningFormat = 0;    // KTCAP_SDI_SCANNING_*
    uint32_t u32BitDepth = 0;          // KTCAP_SDI_BIT_DEPTH_*
    uint32_t u32SamplingStructure = 0; // KTCAP_SDI_SAMPLING_*

    void DecodePart(const uint8_t* p, size_t size)
    {
        GetLE32(p, size, OFF_SDI_TYPE, u32SdiType);
        GetLE32(p, size, OFF_SCANNING_FORMAT, u32ScanningFormat);
        GetLE32(p, size, OFF_BIT_DEPTH, u32BitDepth);
        GetLE32(p, size, OFF_SAMPLING_STRUCTURE, u32SamplingStructure);
    }

    void EncodePart(uint8_t* p, size_t size) const
    {
        PutLE32(p, size, OFF_SDI_TYPE, u32SdiType);
        PutLE32(p, size, OFF_SCANNING_FORMAT, u32ScanningFormat);
        PutLE32(p, size, OFF_BIT_DEPTH, u32BitDepth);
        PutLE32(p, size, OFF_SAMPLING_STRUCTURE, u32SamplingStructure);
    }
};

// The part an analog TV input (composite or Y/C) fills.
struct InputSpecificTv
{
    static constexpr size_t OFF_TV_STANDARD = 5;
    static constexpr size_t OFF_FIELD_RATE_50HZ = 9;

    uint32_t u32TvStandard = 0;  // KTCAP_TV_STANDARD_*
    uint8_t u8FieldRate50Hz = 0; // non-zero when the field rate is 50 Hz

    void DecodePart(const uint8_t* p, size_t size)
    {
        GetLE32(p, size, OFF_TV_STANDARD, u32TvStandard);
        u8FieldRate50Hz = p[OFF_FIELD_RATE_50HZ];
    }

    void EncodePart(uint8_t* p, size_t size) const
    {
        PutLE32(p, size, OFF_TV_STANDARD, u32TvStandard);
        p[OFF_FIELD_RATE_50HZ] = u8FieldRate50Hz;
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
    static constexpr size_t OFF_SYNC_TYPE = 5;
    static constexpr size_t OFF_CARRIED = 6;
    static constexpr size_t OFF_INTERLACED = 8;
    static constexpr size_t OFF_FRAME_DURATION = 9;
    static constexpr size_t OFF_V_SYNC_WIDTH = 13;
    static constexpr size_t OFF_V_TOTAL = 15;
    static constexpr size_t OFF_TRI_LEVEL_SYNC = 17;
    static constexpr size_t OFF_TIMING_TYPE = 18;
    static constexpr size_t OFF_PIXEL_CLOCK = 22;
    static constexpr size_t OFF_MEASURED_H_ACTIVE = 30;
    static constexpr size_t OFF_MEASURED_H_FRONT_PORCH = 32;
    static constexpr size_t OFF_MEASURED_H_SYNC_WIDTH = 34;
    static constexpr size_t OFF_MEASURED_H_BACK_PORCH = 36;
    static constexpr size_t OFF_MEASURED_V_ACTIVE = 38;
    static constexpr size_t OFF_MEASURED_V_FRONT_PORCH = 40;
    static constexpr size_t OFF_MEASURED_V_SYNC_WIDTH = 42;
    static constexpr size_t OFF_MEASURED_V_BACK_PORCH = 44;
    static constexpr size_t OFF_ASPECT_X = 46;
    static constexpr size_t OFF_ASPECT_Y = 48;
    static constexpr size_t OFF_H_OFFSET = 50;
    static constexpr size_t OFF_V_OFFSET = 52;
    static constexpr size_t OFF_H_ACTIVE = 54;
    static constexpr size_t OFF_V_ACTIVE = 56;
    static constexpr size_t OFF_H_TOTAL = 58;
    static constexpr size_t OFF_CLAMP_POSITION = 60;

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

    void DecodePart(const uint8_t* p, size_t size)
    {
        u8SyncType = p[OFF_SYNC_TYPE];
        std::memcpy(arCarried.data(), p + OFF_CARRIED, CARRIED_LEN);
        u8Interlaced = p[OFF_INTERLACED];
        GetLE32(p, size, OFF_FRAME_DURATION, u32FrameDuration);
        GetLE16(p, size, OFF_V_SYNC_WIDTH, u16VSyncWidth);
        GetLE16(p, size, OFF_V_TOTAL, u16VTotal);
        u8TriLevelSync = p[OFF_TRI_LEVEL_SYNC];
        GetLE32(p, size, OFF_TIMING_TYPE, u32TimingType);
        GetLE32(p, size, OFF_PIXEL_CLOCK, u32PixelClock);
        GetLE16(p, size, OFF_MEASURED_H_ACTIVE, u16MeasuredHActive);
        GetLE16(p, size, OFF_MEASURED_H_FRONT_PORCH, u16MeasuredHFrontPorch);
        GetLE16(p, size, OFF_MEASURED_H_SYNC_WIDTH, u16MeasuredHSyncWidth);
        GetLE16(p, size, OFF_MEASURED_H_BACK_PORCH, u16MeasuredHBackPorch);
        GetLE16(p, size, OFF_MEASURED_V_ACTIVE, u16MeasuredVActive);
        GetLE16(p, size, OFF_MEASURED_V_FRONT_PORCH, u16MeasuredVFrontPorch);
        GetLE16(p, size, OFF_MEASURED_V_SYNC_WIDTH, u16MeasuredVSyncWidth);
        GetLE16(p, size, OFF_MEASURED_V_BACK_PORCH, u16MeasuredVBackPorch);
        GetLE16(p, size, OFF_ASPECT_X, u16AspectX);
        GetLE16(p, size, OFF_ASPECT_Y, u16AspectY);
        GetLE16(p, size, OFF_H_OFFSET, u16HOffset);
        GetLE16(p, size, OFF_V_OFFSET, u16VOffset);
        GetLE16(p, size, OFF_H_ACTIVE, u16HActive);
        GetLE16(p, size, OFF_V_ACTIVE, u16VActive);
        GetLE16(p, size, OFF_H_TOTAL, u16HTotal);
        u8ClampPosition = p[OFF_CLAMP_POSITION];
    }

    void EncodePart(uint8_t* p, size_t size) const
    {
        p[OFF_SYNC_TYPE] = u8SyncType;
        std::memcpy(p + OFF_CARRIED, arCarried.data(), CARRIED_LEN);
        p[OFF_INTERLACED] = u8Interlaced;
        PutLE32(p, size, OFF_FRAME_DURATION, u32FrameDuration);
        PutLE16(p, size, OFF_V_SYNC_WIDTH, u16VSyncWidth);
        PutLE16(p, size, OFF_V_TOTAL, u16VTotal);
        p[OFF_TRI_LEVEL_SYNC] = u8TriLevelSync;
        PutLE32(p, size, OFF_TIMING_TYPE, u32TimingType);
        PutLE32(p, size, OFF_PIXEL_CLOCK, u32PixelClock);
        PutLE16(p, size, OFF_MEASURED_H_ACTIVE, u16MeasuredHActive);
        PutLE16(p, size, OFF_MEASURED_H_FRONT_PORCH, u16MeasuredHFrontPorch);
        PutLE16(p, size, OFF_MEASURED_H_SYNC_WIDTH, u16MeasuredHSyncWidth);
        PutLE16(p, size, OFF_MEASURED_H_BACK_PORCH, u16MeasuredHBackPorch);
        PutLE16(p, size, OFF_MEASURED_V_ACTIVE, u16MeasuredVActive);
        PutLE16(p, size, OFF_MEASURED_V_FRONT_PORCH, u16MeasuredVFrontPorch);
        PutLE16(p, size, OFF_MEASURED_V_SYNC_WIDTH, u16MeasuredVSyncWidth);
        PutLE16(p, size, OFF_MEASURED_V_BACK_PORCH, u16MeasuredVBackPorch);
        PutLE16(p, size, OFF_ASPECT_X, u16AspectX);
        PutLE16(p, size, OFF_ASPECT_Y, u16AspectY);
        PutLE16(p, size, OFF_H_OFFSET, u16HOffset);
        PutLE16(p, size, OFF_V_OFFSET, u16VOffset);
        PutLE16(p, size, OFF_H_ACTIVE, u16HActive);
        PutLE16(p, size, OFF_V_ACTIVE, u16VActive);
        PutLE16(p, size, OFF_H_TOTAL, u16HTotal);
        p[OFF_CLAMP_POSITION] = u8ClampPosition;
    }
};

// KTCAP_HID_INPUT_SPECIFIC_STATUS (report 16): a header, then the part of the input
// type. Decode fills every part from the same bytes (each is one reading of them);
// only the part of the input type means anything, and Encode writes only that one.
struct InputSpecificStatus
{
    static constexpr uint32_t LENGTH = KTCAP_LEN_INPUT_SPECIFIC_STATUS;
    static constexpr size_t OFF_VALID = 0;
    static constexpr size_t OFF_INPUT_TYPE = 1;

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

    // False, with the fields untouched, for a payload shorter than the report.
    bool Decode(const uint8_t* payload, size_t size)
    {
        if (!payload || size < KTCAP_LEN_INPUT_SPECIFIC_STATUS)
            return false;
        InputSpecificStatus s;
        s.u8Valid = payload[OFF_VALID];
        GetLE32(payload, size, OFF_INPUT_TYPE, s.u32InputType);
        s.hdmi.DecodePart(payload, size);
        s.sdi.DecodePart(payload, size);
        s.tv.DecodePart(payload, size);
        s.analog.DecodePart(payload, size);
        *this = s;
        return true;
    }

    // Writes the header and the part of the input type; every other byte is zero.
    bool Encode(uint8_t* payload, size_t size) const
    {
        if (!payload || size < KTCAP_LEN_INPUT_SPECIFIC_STATUS)
            return false;
        std::memset(payload, 0, KTCAP_LEN_INPUT_SPECIFIC_STATUS);
        payload[OFF_VALID] = u8Valid;
        PutLE32(payload, size, OFF_INPUT_TYPE, u32InputType);
        switch (u32InputType)
        {
        case KTCAP_INPUT_SPECIFIC_TYPE_HDMI:
            hdmi.EncodePart(payload, size);
            break;
        case KTCAP_INPUT_SPECIFIC_TYPE_SDI:
            sdi.EncodePart(payload, size);
            break;
        case KTCAP_INPUT_SPECIFIC_TYPE_VGA:
        case KTCAP_INPUT_SPECIFIC_TYPE_COMPONENT:
            analog.EncodePart(payload, size);
            break;
        case KTCAP_INPUT_SPECIFIC_TYPE_COMPOSITE:
        case KTCAP_INPUT_SPECIFIC_TYPE_YC:
            tv.EncodePart(payload, size);
            break;
        default:
            break;
        }
        return true;
    }
};

// The 27-byte analog timing record of the timing adjustment (report 149) and of the
// custom timings (report 150): report 16's bytes 5 to 16 followed by its bytes 46 to 60,
// so its layout is those two slices of the analog part.
namespace kttiming_detail
{
constexpr size_t RECORD_STATUS_SLICE1 = InputSpecificAnalog::OFF_SYNC_TYPE; // status bytes 5 to 16
constexpr size_t RECORD_SLICE1_LEN = 12;
constexpr size_t RECORD_STATUS_SLICE2 = InputSpecificAnalog::OFF_ASPECT_X; // status bytes 46 to 60
constexpr size_t RECORD_SLICE2_LEN = 15;

// Record offset of a field at a status offset inside one of the two slices.
constexpr size_t RecordOffsetOfStatus(size_t off)
{
    return off < RECORD_STATUS_SLICE2 ? off - RECORD_STATUS_SLICE1
                                      : RECORD_SLICE1_LEN + (off - RECORD_STATUS_SLICE2);
}
} // namespace kttiming_detail

struct CustomTimingRecord : AnalogTimingFields
{
    static constexpr size_t SIZE = 27;
    static constexpr size_t STATUS_SLICE1 = kttiming_detail::RECORD_STATUS_SLICE1;
    static constexpr size_t SLICE1_LEN = kttiming_detail::RECORD_SLICE1_LEN;
    static constexpr size_t STATUS_SLICE2 = kttiming_detail::RECORD_STATUS_SLICE2;
    static constexpr size_t SLICE2_LEN = kttiming_detail::RECORD_SLICE2_LEN;
    static_assert(SLICE1_LEN + SLICE2_LEN == SIZE, "the two slices make the record");
    static_assert(STATUS_SLICE2 + SLICE2_LEN == KTCAP_LEN_INPUT_SPECIFIC_STATUS,
                  "the second slice ends the report");

    static constexpr size_t FromStatusOffset(size_t off)
    {
        return kttiming_detail::RecordOffsetOfStatus(off);
    }
    static constexpr size_t OFF_SYNC_TYPE =
        kttiming_detail::RecordOffsetOfStatus(InputSpecificAnalog::OFF_SYNC_TYPE);
    static constexpr size_t OFF_CARRIED =
        kttiming_detail::RecordOffsetOfStatus(InputSpecificAnalog::OFF_CARRIED);
    static constexpr size_t OFF_INTERLACED =
        kttiming_detail::RecordOffsetOfStatus(InputSpecificAnalog::OFF_INTERLACED);
    static constexpr size_t OFF_FRAME_DURATION =
        kttiming_detail::RecordOffsetOfStatus(InputSpecificAnalog::OFF_FRAME_DURATION);
    static constexpr size_t OFF_V_SYNC_WIDTH =
        kttiming_detail::RecordOffsetOfStatus(InputSpecificAnalog::OFF_V_SYNC_WIDTH);
    static constexpr size_t OFF_V_TOTAL =
        kttiming_detail::RecordOffsetOfStatus(InputSpecificAnalog::OFF_V_TOTAL);
    static constexpr size_t OFF_ASPECT_X =
        kttiming_detail::RecordOffsetOfStatus(InputSpecificAnalog::OFF_ASPECT_X);
    static constexpr size_t OFF_ASPECT_Y =
        kttiming_detail::RecordOffsetOfStatus(InputSpecificAnalog::OFF_ASPECT_Y);
    static constexpr size_t OFF_H_OFFSET =
        kttiming_detail::RecordOffsetOfStatus(InputSpecificAnalog::OFF_H_OFFSET);
    static constexpr size_t OFF_V_OFFSET =
        kttiming_detail::RecordOffsetOfStatus(InputSpecificAnalog::OFF_V_OFFSET);
    static constexpr size_t OFF_H_ACTIVE =
        kttiming_detail::RecordOffsetOfStatus(InputSpecificAnalog::OFF_H_ACTIVE);
    static constexpr size_t OFF_V_ACTIVE =
        kttiming_detail::RecordOffsetOfStatus(InputSpecificAnalog::OFF_V_ACTIVE);
    static constexpr size_t OFF_H_TOTAL =
        kttiming_detail::RecordOffsetOfStatus(InputSpecificAnalog::OFF_H_TOTAL);
    static constexpr size_t OFF_CLAMP_POSITION =
        kttiming_detail::RecordOffsetOfStatus(InputSpecificAnalog::OFF_CLAMP_POSITION);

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

    bool Decode(const uint8_t* p, size_t size)
    {
        if (!p || size < SIZE)
            return false;
        uint8_t status[KTCAP_LEN_INPUT_SPECIFIC_STATUS] = {};
        std::memcpy(status + STATUS_SLICE1, p, SLICE1_LEN);
        std::memcpy(status + STATUS_SLICE2, p + SLICE1_LEN, SLICE2_LEN);
        InputSpecificAnalog a;
        a.DecodePart(status, sizeof(status));
        *this = FromStatus(a);
        return true;
    }

    bool Encode(uint8_t* p, size_t size) const
    {
        if (!p || size < SIZE)
            return false;
        InputSpecificAnalog a;
        ApplyTo(a);
        uint8_t status[KTCAP_LEN_INPUT_SPECIFIC_STATUS] = {};
        a.EncodePart(status, sizeof(status));
        std::memcpy(p, status + STATUS_SLICE1, SLICE1_LEN);
        std::memcpy(p + SLICE1_LEN, status + STATUS_SLICE2, SLICE2_LEN);
        return true;
    }
};
static_assert(CustomTimingRecord::SIZE == KTCAP_LEN_TIMING_ADJUST, "one record is the timing adjustment");

// One timing the device proposes for the current analog signal (28 bytes). The program
// reads four fields and hands the whole record back unchanged to select it, so the
// bytes it does not interpret are kept as they came.
struct PreferredTimingRecord
{
    static constexpr size_t SIZE = 28;
    static constexpr size_t OFF_TIMING_TYPE = 0;
    static constexpr size_t OFF_RESERVED4 = 4;
    static constexpr size_t RESERVED4_LEN = 4;
    static constexpr size_t OFF_INTERLACED = 8;
    static constexpr size_t OFF_RESERVED9 = 9;
    static constexpr size_t RESERVED9_LEN = 3;
    static constexpr size_t OFF_ACTIVE_WIDTH = 12;
    static constexpr size_t OFF_RESERVED14 = 14;
    static constexpr size_t RESERVED14_LEN = 6;
    static constexpr size_t OFF_ACTIVE_HEIGHT = 20;
    static constexpr size_t OFF_RESERVED22 = 22;
    static constexpr size_t RESERVED22_LEN = 6;

    uint32_t u32TimingType = 0; // KTCAP_TIMING_TYPE_*
    std::array<uint8_t, RESERVED4_LEN> arReserved4{};
    uint8_t u8Interlaced = 0;
    std::array<uint8_t, RESERVED9_LEN> arReserved9{};
    uint16_t u16ActiveWidth = 0; // pixels
    std::array<uint8_t, RESERVED14_LEN> arReserved14{};
    uint16_t u16ActiveHeight = 0; // lines, per field when interlaced
    std::array<uint8_t, RESERVED22_LEN> arReserved22{};

    bool Decode(const uint8_t* p, size_t size)
    {
        if (!p || size < SIZE)
            return false;
        PreferredTimingRecord r;
        GetLE32(p, size, OFF_TIMING_TYPE, r.u32TimingType);
        std::memcpy(r.arReserved4.data(), p + OFF_RESERVED4, RESERVED4_LEN);
        r.u8Interlaced = p[OFF_INTERLACED];
        std::memcpy(r.arReserved9.data(), p + OFF_RESERVED9, RESERVED9_LEN);
        GetLE16(p, size, OFF_ACTIVE_WIDTH, r.u16ActiveWidth);
        std::memcpy(r.arReserved14.data(), p + OFF_RESERVED14, RESERVED14_LEN);
        GetLE16(p, size, OFF_ACTIVE_HEIGHT, r.u16ActiveHeight);
        std::memcpy(r.arReserved22.data(), p + OFF_RESERVED22, RESERVED22_LEN);
        *this = r;
        return true;
    }

    bool Encode(uint8_t* p, size_t size) const
    {
        if (!p || size < SIZE)
            return false;
        PutLE32(p, size, OFF_TIMING_TYPE, u32TimingType);
        std::memcpy(p + OFF_RESERVED4, arReserved4.data(), RESERVED4_LEN);
        p[OFF_INTERLACED] = u8Interlaced;
        std::memcpy(p + OFF_RESERVED9, arReserved9.data(), RESERVED9_LEN);
        PutLE16(p, size, OFF_ACTIVE_WIDTH, u16ActiveWidth);
        std::memcpy(p + OFF_RESERVED14, arReserved14.data(), RESERVED14_LEN);
        PutLE16(p, size, OFF_ACTIVE_HEIGHT, u16ActiveHeight);
        std::memcpy(p + OFF_RESERVED22, arReserved22.data(), RESERVED22_LEN);
        return true;
    }
};
static_assert(PreferredTimingRecord::SIZE == KTCAP_LEN_TIMING_SELECT, "one record is the timing selection");

// KTCAP_HID_TIMING_SELECT (report 147): selects one preferred timing for the current signal.
struct TimingSelect
{
    static constexpr uint32_t LENGTH = KTCAP_LEN_TIMING_SELECT;
    PreferredTimingRecord record;

    bool Decode(const uint8_t* payload, size_t size)
    {
        return payload && size >= KTCAP_LEN_TIMING_SELECT && record.Decode(payload, size);
    }
    bool Encode(uint8_t* payload, size_t size) const
    {
        return payload && size >= KTCAP_LEN_TIMING_SELECT && record.Encode(payload, size);
    }
};

// KTCAP_HID_TIMING_ADJUST (report 149): the adjusted timing, applied at once; an
// all-zero record resets the adjustment.
struct TimingAdjust
{
    static constexpr uint32_t LENGTH = KTCAP_LEN_TIMING_ADJUST;
    CustomTimingRecord record;

    bool IsReset() const { return record.IsZero(); }
    bool Decode(const uint8_t* payload, size_t size)
    {
        return payload && size >= KTCAP_LEN_TIMING_ADJUST && record.Decode(payload, size);
    }
    bool Encode(uint8_t* payload, size_t size) const
    {
        return payload && size >= KTCAP_LEN_TIMING_ADJUST && record.Encode(payload, size);
    }
};

namespace kttiming_detail
{
// A count byte followed by up to N records of Record::SIZE bytes: the shape of the
// preferred-timings and custom-timings reports.
template <typename Record, size_t N, uint32_t Length> struct RecordList
{
    static constexpr uint32_t LENGTH = Length;
    static constexpr size_t OFF_COUNT = 0;
    static constexpr size_t OFF_RECORDS = 1;
    static constexpr size_t MAX_RECORDS = N;
    static_assert(OFF_RECORDS + N * Record::SIZE == Length, "the records fill the report");

    uint8_t u8Count = 0; // records in use, at most MAX_RECORDS
    std::array<Record, N> arRecords{};

    static constexpr size_t RecordOffset(size_t i) { return OFF_RECORDS + i * Record::SIZE; }

    // Records beyond the count are decoded too: the device's list keeps them in place.
    bool Decode(const uint8_t* payload, size_t size)
    {
        if (!payload || size < Length)
            return false;
        RecordList l;
        // A device may answer a count beyond the list's room; the program never reads
        // more records than the report holds.
        l.u8Count = payload[OFF_COUNT] > N ? uint8_t(N) : payload[OFF_COUNT];
        for (size_t i = 0; i < N; ++i)
            l.arRecords[i].Decode(payload + RecordOffset(i), size - RecordOffset(i));
        *this = l;
        return true;
    }

    // Writes every record slot; the count never claims more records than there are.
    bool Encode(uint8_t* payload, size_t size) const
    {
        if (!payload || size < Length)
            return false;
        std::memset(payload, 0, Length);
        payload[OFF_COUNT] = u8Count > N ? uint8_t(N) : u8Count;
        for (size_t i = 0; i < N; ++i)
            arRecords[i].Encode(payload + RecordOffset(i), size - RecordOffset(i));
        return true;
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

// KTCAP_HID_CUSTOM_RESOLUTIONS (report 151): a count, then sixteen width and height pairs.
struct CustomResolutions
{
    static constexpr uint32_t LENGTH = KTCAP_LEN_CUSTOM_RESOLUTIONS;
    static constexpr size_t OFF_COUNT = 0;
    static constexpr size_t OFF_ENTRIES = 1;
    static constexpr size_t ENTRY_SIZE = 4;
    static constexpr size_t ENTRY_OFF_WIDTH = 0;
    static constexpr size_t ENTRY_OFF_HEIGHT = 2;
    static constexpr size_t MAX_ENTRIES = 16;
    static_assert(OFF_ENTRIES + MAX_ENTRIES * ENTRY_SIZE == KTCAP_LEN_CUSTOM_RESOLUTIONS,
                  "the entries fill the report");

    struct Entry
    {
        uint16_t u16Width = 0;
        uint16_t u16Height = 0;
    };

    uint8_t u8Count = 0; // entries in use, at most MAX_ENTRIES
    std::array<Entry, MAX_ENTRIES> arEntries{};

    static constexpr size_t EntryOffset(size_t i) { return OFF_ENTRIES + i * ENTRY_SIZE; }

    bool Decode(const uint8_t* payload, size_t size)
    {
        if (!payload || size < KTCAP_LEN_CUSTOM_RESOLUTIONS)
            return false;
        CustomResolutions r;
        // A device may answer a count beyond the list's room; the program never reads
        // more entries than the report holds.
        r.u8Count = payload[OFF_COUNT] > MAX_ENTRIES ? uint8_t(MAX_ENTRIES) : payload[OFF_COUNT];
        for (size_t i = 0; i < MAX_ENTRIES; ++i)
        {
            GetLE16(payload, size, EntryOffset(i) + ENTRY_OFF_WIDTH, r.arEntries[i].u16Width);
            GetLE16(payload, size, EntryOffset(i) + ENTRY_OFF_HEIGHT, r.arEntries[i].u16Height);
        }
        *this = r;
        return true;
    }

    bool Encode(uint8_t* payload, size_t size) const
    {
        if (!payload || size < KTCAP_LEN_CUSTOM_RESOLUTIONS)
            return false;
        std::memset(payload, 0, KTCAP_LEN_CUSTOM_RESOLUTIONS);
        payload[OFF_COUNT] = u8Count > MAX_ENTRIES ? uint8_t(MAX_ENTRIES) : u8Count;
        for (size_t i = 0; i < MAX_ENTRIES; ++i)
        {
            PutLE16(payload, size, EntryOffset(i) + ENTRY_OFF_WIDTH, arEntries[i].u16Width);
            PutLE16(payload, size, EntryOffset(i) + ENTRY_OFF_HEIGHT, arEntries[i].u16Height);
        }
        return true;
    }
};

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
