#pragma once
// The EDID base block (128 bytes) and its 18-byte descriptors, as the E-EDID standard
// lays them out: header check, block checksum (the 128 bytes sum to 0 modulo 256), a
// detailed timing decode and encode that refuses values its bit fields cannot hold, and
// the display descriptors (name, range limits) that stand where a timing would.

#include "protocol/kt_report_layout.h"
#include "protocol/kt_wire_access.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>

constexpr size_t KTCAP_EDID_BLOCK_SIZE = 128;
constexpr size_t KTCAP_EDID_CHECKSUM_BYTE = 127; // the base block's u8Checksum, and every extension's
constexpr uint8_t KTCAP_EDID_HEADER[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

// The byte that makes a block's 128 bytes sum to 0 modulo 256: 256 minus the sum of
// bytes 0 to 126, modulo 256. 0 for a buffer shorter than a block.
inline uint8_t KtEdidBlockChecksum(const uint8_t* block, size_t size)
{
    if (!block || size < KTCAP_EDID_BLOCK_SIZE)
        return 0;
    unsigned sum = 0;
    for (size_t i = 0; i < KTCAP_EDID_CHECKSUM_BYTE; ++i)
        sum += block[i];
    return uint8_t((256 - sum % 256) % 256);
}

// True when the 128 bytes of the block sum to 0 modulo 256.
inline bool KtEdidBlockChecksumOk(const uint8_t* block, size_t size)
{
    if (!block || size < KTCAP_EDID_BLOCK_SIZE)
        return false;
    unsigned sum = 0;
    for (size_t i = 0; i < KTCAP_EDID_BLOCK_SIZE; ++i)
        sum += block[i];
    return sum % 256 == 0;
}

// Sets byte 127 of the block so that the block sums to 0. False for a short buffer.
inline bool KtEdidSetBlockChecksum(uint8_t* block, size_t size)
{
    if (!block || size < KTCAP_EDID_BLOCK_SIZE)
        return false;
    block[KTCAP_EDID_CHECKSUM_BYTE] = KtEdidBlockChecksum(block, size);
    return true;
}

// True when the block starts with the fixed EDID header 00 FF FF FF FF FF FF 00.
inline bool KtEdidHeaderOk(const uint8_t* block, size_t size)
{
    return block && size >= sizeof(KTCAP_EDID_HEADER) &&
           std::memcmp(block, KTCAP_EDID_HEADER, sizeof(KTCAP_EDID_HEADER)) == 0;
}

// One 18-byte detailed timing descriptor. The 12-bit, 10-bit and 6-bit values are
// split over several bytes; Encode refuses a value wider than its field instead of
// writing a wrapped one (a 4096-pixel width would otherwise read back as 0).
struct DetailedTimingDescriptor : KtReportLayout<DetailedTimingDescriptor, 18>
{
    static constexpr size_t SIZE = LENGTH;

    static constexpr uint16_t MAX_12BIT = 0xFFF; // active, blank, image size
    static constexpr uint16_t MAX_10BIT = 0x3FF; // H front porch, H sync width
    static constexpr uint8_t MAX_6BIT = 0x3F;    // V front porch, V sync width

    uint16_t u16PixelClock = 0; // 10 kHz units; 0 marks a display descriptor, not a timing
    uint16_t u16HActive = 0;
    uint16_t u16HBlank = 0;
    uint16_t u16VActive = 0;
    uint16_t u16VBlank = 0;
    uint16_t u16HFrontPorch = 0;
    uint16_t u16HSyncWidth = 0;
    uint8_t u8VFrontPorch = 0;
    uint8_t u8VSyncWidth = 0;
    uint16_t u16HImageSize = 0; // mm
    uint16_t u16VImageSize = 0; // mm
    uint8_t u8HBorder = 0;
    uint8_t u8VBorder = 0;
    uint8_t u8Flags = 0; // interlace, stereo and sync flags

    bool IsTiming() const { return u16PixelClock != 0; }
    uint32_t HTotal() const { return uint32_t(u16HActive) + u16HBlank; }
    uint32_t VTotal() const { return uint32_t(u16VActive) + u16VBlank; }
    uint64_t PixelClockHz() const { return uint64_t(u16PixelClock) * 10000; }

    // True when every value fits its bit field.
    bool Fits() const
    {
        return u16HActive <= MAX_12BIT && u16HBlank <= MAX_12BIT && u16VActive <= MAX_12BIT &&
               u16VBlank <= MAX_12BIT && u16HFrontPorch <= MAX_10BIT && u16HSyncWidth <= MAX_10BIT &&
               u8VFrontPorch <= MAX_6BIT && u8VSyncWidth <= MAX_6BIT && u16HImageSize <= MAX_12BIT &&
               u16VImageSize <= MAX_12BIT;
    }

    // Two 12-bit values as the descriptor splits them: both low bytes, then one byte with
    // the first value's bits 11-8 above the second's.
    static void Unpack12(const uint8_t* b, uint16_t& u16First, uint16_t& u16Second)
    {
        u16First = uint16_t(b[0] | (b[2] >> 4) << 8);
        u16Second = uint16_t(b[1] | (b[2] & 0x0F) << 8);
    }
    static void Pack12(uint8_t* b, uint16_t u16First, uint16_t u16Second)
    {
        b[0] = uint8_t(u16First);
        b[1] = uint8_t(u16Second);
        b[2] = uint8_t((u16First >> 8) << 4 | (u16Second >> 8));
    }

    // The pixel clock, then the values split into low bytes and shared high bits: the
    // H group (active low, blank low, active and blank bits 11-8), the V group alike,
    // the porch and sync group (H front porch low, H sync low, V front porch and V sync
    // bits 3-0, then the high bits of all four) and the image size group.
    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&DetailedTimingDescriptor::u16PixelClock, 0),
            KtCodedAt(
                &DetailedTimingDescriptor::u16HActive, 2, 3,
                [](DetailedTimingDescriptor& d, const uint8_t* b) { Unpack12(b, d.u16HActive, d.u16HBlank); },
                [](const DetailedTimingDescriptor& d, uint8_t* b) { Pack12(b, d.u16HActive, d.u16HBlank); }),
            KtCodedAt(
                &DetailedTimingDescriptor::u16VActive, 5, 3,
                [](DetailedTimingDescriptor& d, const uint8_t* b) { Unpack12(b, d.u16VActive, d.u16VBlank); },
                [](const DetailedTimingDescriptor& d, uint8_t* b) { Pack12(b, d.u16VActive, d.u16VBlank); }),
            KtCodedAt(
                &DetailedTimingDescriptor::u16HFrontPorch, 8, 4,
                [](DetailedTimingDescriptor& d, const uint8_t* b)
                {
                    const uint8_t hi = b[3];
                    d.u16HFrontPorch = uint16_t(b[0] | ((hi >> 6) & 0x3) << 8);
                    d.u16HSyncWidth = uint16_t(b[1] | ((hi >> 4) & 0x3) << 8);
                    d.u8VFrontPorch = uint8_t((b[2] >> 4) | ((hi >> 2) & 0x3) << 4);
                    d.u8VSyncWidth = uint8_t((b[2] & 0x0F) | (hi & 0x3) << 4);
                },
                [](const DetailedTimingDescriptor& d, uint8_t* b)
                {
                    b[0] = uint8_t(d.u16HFrontPorch);
                    b[1] = uint8_t(d.u16HSyncWidth);
                    b[2] = uint8_t((d.u8VFrontPorch & 0x0F) << 4 | (d.u8VSyncWidth & 0x0F));
                    b[3] = uint8_t((d.u16HFrontPorch >> 8) << 6 | (d.u16HSyncWidth >> 8) << 4 |
                                   (d.u8VFrontPorch >> 4) << 2 | (d.u8VSyncWidth >> 4));
                }),
            KtCodedAt(
                &DetailedTimingDescriptor::u16HImageSize, 12, 3,
                [](DetailedTimingDescriptor& d, const uint8_t* b)
                { Unpack12(b, d.u16HImageSize, d.u16VImageSize); },
                [](const DetailedTimingDescriptor& d, uint8_t* b)
                { Pack12(b, d.u16HImageSize, d.u16VImageSize); }),
            KtFieldAt(&DetailedTimingDescriptor::u8HBorder, 15),
            KtFieldAt(&DetailedTimingDescriptor::u8VBorder, 16),
            KtFieldAt(&DetailedTimingDescriptor::u8Flags, 17),
        };
    }

    // Irregular on writing: false, with the bytes untouched, for a short buffer or a
    // value wider than its field.
    bool Encode(uint8_t* p, size_t size) const { return Fits() && KtReportLayout::Encode(p, size); }
};

// Tags of the display descriptors that stand where a detailed timing would (pixel clock 0).
constexpr uint8_t KTCAP_EDID_TAG_SERIAL_TEXT = 0xFF;
constexpr uint8_t KTCAP_EDID_TAG_TEXT = 0xFE;
constexpr uint8_t KTCAP_EDID_TAG_RANGE_LIMITS = 0xFD;
constexpr uint8_t KTCAP_EDID_TAG_PRODUCT_NAME = 0xFC;
constexpr uint8_t KTCAP_EDID_TAG_DUMMY = 0x10;

// An 18-byte display descriptor: three zero bytes (the zero pixel clock and a zero
// byte), the tag, one more byte and 13 bytes of data.
struct EdidDisplayDescriptor : KtReportLayout<EdidDisplayDescriptor, DetailedTimingDescriptor::SIZE>
{
    static constexpr size_t SIZE = LENGTH;
    static constexpr size_t DATA_LEN = 13;
    // Range limits data (EDID 1.3): V rate Hz, H rate kHz, pixel clock in 10 MHz steps.
    // The data bytes mean what the tag says, so they are held as bytes and these index them.
    static constexpr size_t RANGE_AT_MIN_V_RATE = 0;
    static constexpr size_t RANGE_AT_MAX_V_RATE = 1;
    static constexpr size_t RANGE_AT_MIN_H_RATE = 2;
    static constexpr size_t RANGE_AT_MAX_H_RATE = 3;
    static constexpr size_t RANGE_AT_MAX_CLOCK = 4;
    static constexpr size_t RANGE_AT_TIMING_SUPPORT = 5; // 0: default GTF
    static constexpr size_t RANGE_AT_PADDING = 6;
    static constexpr size_t TEXT_LEN = DATA_LEN;

    uint8_t u8Tag = KTCAP_EDID_TAG_DUMMY;
    uint8_t u8TagFlags = 0;
    std::array<uint8_t, DATA_LEN> arData{};

    // A text descriptor (name, serial, text): at most 13 characters, ended by a line
    // feed and padded with blanks when shorter.
    static EdidDisplayDescriptor Text(uint8_t u8Tag, const std::string& strText)
    {
        EdidDisplayDescriptor d;
        d.u8Tag = u8Tag;
        d.arData.fill(0x20);
        const size_t n = strText.size() < TEXT_LEN ? strText.size() : TEXT_LEN;
        std::memcpy(d.arData.data(), strText.data(), n);
        if (n < TEXT_LEN)
            d.arData[n] = 0x0A;
        return d;
    }
    // Display range limits with default GTF support.
    static EdidDisplayDescriptor RangeLimits(uint8_t u8MinVHz, uint8_t u8MaxVHz, uint8_t u8MinHKHz,
                                             uint8_t u8MaxHKHz, uint8_t u8MaxClock10MHz)
    {
        EdidDisplayDescriptor d;
        d.u8Tag = KTCAP_EDID_TAG_RANGE_LIMITS;
        d.arData[RANGE_AT_MIN_V_RATE] = u8MinVHz;
        d.arData[RANGE_AT_MAX_V_RATE] = u8MaxVHz;
        d.arData[RANGE_AT_MIN_H_RATE] = u8MinHKHz;
        d.arData[RANGE_AT_MAX_H_RATE] = u8MaxHKHz;
        d.arData[RANGE_AT_MAX_CLOCK] = u8MaxClock10MHz;
        d.arData[RANGE_AT_TIMING_SUPPORT] = 0;
        d.arData[RANGE_AT_PADDING] = 0x0A;
        for (size_t i = RANGE_AT_PADDING + 1; i < DATA_LEN; ++i)
            d.arData[i] = 0x20;
        return d;
    }

    // The text of a text descriptor: up to the line feed, at most 13 characters.
    std::string TextValue() const
    {
        size_t n = 0;
        while (n < TEXT_LEN && arData[n] != 0x0A)
            ++n;
        return std::string(reinterpret_cast<const char*>(arData.data()), n);
    }

    // The three bytes before the tag are zero (a zero pixel clock, then a zero byte).
    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&EdidDisplayDescriptor::u8Tag, 3),
            KtFieldAt(&EdidDisplayDescriptor::u8TagFlags, 4),
            KtFieldAt(&EdidDisplayDescriptor::arData, 5),
        };
    }

    // Irregular on reading: false for a short buffer or for a detailed timing (non-zero
    // pixel clock).
    bool Decode(const uint8_t* p, size_t size)
    {
        return p && size >= SIZE && p[0] == 0 && p[1] == 0 && KtReportLayout::Decode(p, size);
    }
};

// The 128-byte EDID base block. Decode refuses a buffer shorter than a block with the
// fields untouched; neither the header nor the checksum is judged there (HasValidHeader,
// ChecksumOk). Encode writes the checksum field as it stands (UpdateChecksum first for a
// block that must be valid).
struct EdidBaseBlock : KtReportLayout<EdidBaseBlock, KTCAP_EDID_BLOCK_SIZE>
{
    static constexpr size_t CHROMATICITY_LEN = 10;
    static constexpr size_t ESTABLISHED_TIMINGS_LEN = 3;
    static constexpr size_t STANDARD_TIMINGS_LEN = 16;
    static constexpr size_t DESCRIPTOR_COUNT = 4;

    using Descriptor = std::array<uint8_t, DetailedTimingDescriptor::SIZE>;

    std::array<uint8_t, sizeof(KTCAP_EDID_HEADER)> arHeader{};
    uint16_t u16Manufacturer = 0; // as stored: big-endian
    uint16_t u16ProductCode = 0;
    uint32_t u32SerialNumber = 0;
    uint8_t u8Week = 0;
    uint8_t u8Year = 0;
    uint8_t u8Version = 0;
    uint8_t u8Revision = 0;
    uint8_t u8VideoInput = 0;
    uint8_t u8HSizeCm = 0;
    uint8_t u8VSizeCm = 0;
    uint8_t u8Gamma = 0;
    uint8_t u8Features = 0;
    std::array<uint8_t, CHROMATICITY_LEN> arChromaticity{};
    std::array<uint8_t, ESTABLISHED_TIMINGS_LEN> arEstablishedTimings{};
    std::array<uint8_t, STANDARD_TIMINGS_LEN> arStandardTimings{};
    std::array<Descriptor, DESCRIPTOR_COUNT> arDescriptors{}; // raw: timings or display descriptors
    uint8_t u8ExtensionCount = 0;
    uint8_t u8Checksum = 0;

    // The manufacturer code is the one big-endian field; the first descriptor is the
    // preferred timing.
    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&EdidBaseBlock::arHeader, 0),
            KtCodedAt(
                &EdidBaseBlock::u16Manufacturer, 8, 2,
                [](EdidBaseBlock& e, const uint8_t* b) { e.u16Manufacturer = uint16_t(b[0] << 8 | b[1]); },
                [](const EdidBaseBlock& e, uint8_t* b)
                {
                    b[0] = uint8_t(e.u16Manufacturer >> 8);
                    b[1] = uint8_t(e.u16Manufacturer);
                }),
            KtFieldAt(&EdidBaseBlock::u16ProductCode, 10),
            KtFieldAt(&EdidBaseBlock::u32SerialNumber, 12),
            KtFieldAt(&EdidBaseBlock::u8Week, 16),
            KtFieldAt(&EdidBaseBlock::u8Year, 17), // years since 1990
            KtFieldAt(&EdidBaseBlock::u8Version, 18),
            KtFieldAt(&EdidBaseBlock::u8Revision, 19),
            KtFieldAt(&EdidBaseBlock::u8VideoInput, 20),
            KtFieldAt(&EdidBaseBlock::u8HSizeCm, 21),
            KtFieldAt(&EdidBaseBlock::u8VSizeCm, 22),
            KtFieldAt(&EdidBaseBlock::u8Gamma, 23),
            KtFieldAt(&EdidBaseBlock::u8Features, 24),
            KtFieldAt(&EdidBaseBlock::arChromaticity, 25),
            KtFieldAt(&EdidBaseBlock::arEstablishedTimings, 35),
            KtFieldAt(&EdidBaseBlock::arStandardTimings, 38),
            KtFieldAt(&EdidBaseBlock::arDescriptors, 54),
            KtFieldAt(&EdidBaseBlock::u8ExtensionCount, 126),
            KtFieldAt(&EdidBaseBlock::u8Checksum, KTCAP_EDID_CHECKSUM_BYTE),
        };
    }

    // The three-letter manufacturer code ("A" to "Z" each); letters outside give '?'.
    std::string Manufacturer() const
    {
        std::string s(3, '?');
        for (int i = 0; i < 3; ++i)
        {
            const unsigned v = (u16Manufacturer >> (10 - 5 * i)) & 0x1F;
            if (v >= 1 && v <= 26)
                s[size_t(i)] = char('A' + v - 1);
        }
        return s;
    }
    // False, with the field unchanged, unless the code is three letters A to Z.
    bool SetManufacturer(const std::string& strCode)
    {
        if (strCode.size() != 3)
            return false;
        uint16_t v = 0;
        for (char c : strCode)
        {
            if (c < 'A' || c > 'Z')
                return false;
            v = uint16_t(v << 5 | (c - 'A' + 1));
        }
        u16Manufacturer = v;
        return true;
    }

    bool HasValidHeader() const { return KtEdidHeaderOk(arHeader.data(), arHeader.size()); }
    void SetHeader() { std::memcpy(arHeader.data(), KTCAP_EDID_HEADER, sizeof(KTCAP_EDID_HEADER)); }

    // Descriptor i (0 to 3) read as a detailed timing; false for an index out of range.
    bool GetDetailedTiming(size_t i, DetailedTimingDescriptor& dtd) const
    {
        return i < DESCRIPTOR_COUNT && dtd.Decode(arDescriptors[i].data(), arDescriptors[i].size());
    }
    // False, with the descriptor unchanged, for an index out of range or a timing
    // whose values do not fit.
    bool SetDetailedTiming(size_t i, const DetailedTimingDescriptor& dtd)
    {
        return i < DESCRIPTOR_COUNT && dtd.Encode(arDescriptors[i].data(), arDescriptors[i].size());
    }

    // Descriptor i (0 to 3) read as a display descriptor; false for an index out of
    // range or a detailed timing.
    bool GetDisplayDescriptor(size_t i, EdidDisplayDescriptor& d) const
    {
        return i < DESCRIPTOR_COUNT && d.Decode(arDescriptors[i].data(), arDescriptors[i].size());
    }
    bool SetDisplayDescriptor(size_t i, const EdidDisplayDescriptor& d)
    {
        return i < DESCRIPTOR_COUNT && d.Encode(arDescriptors[i].data(), arDescriptors[i].size());
    }

    // True when the block as encoded sums to 0 modulo 256.
    bool ChecksumOk() const
    {
        uint8_t raw[KTCAP_EDID_BLOCK_SIZE];
        Encode(raw, sizeof(raw));
        return KtEdidBlockChecksumOk(raw, sizeof(raw));
    }
    // Sets the checksum from the other fields.
    void UpdateChecksum()
    {
        uint8_t raw[KTCAP_EDID_BLOCK_SIZE];
        Encode(raw, sizeof(raw));
        u8Checksum = KtEdidBlockChecksum(raw, sizeof(raw));
    }
};
static_assert(KtFieldOffset<&EdidBaseBlock::u8Checksum>() == KTCAP_EDID_CHECKSUM_BYTE,
              "the block checksum helpers and the table agree");
