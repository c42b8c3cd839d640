#pragma once
// The EDID base block (128 bytes) and its 18-byte descriptors, as the E-EDID standard
// lays them out: header check, block checksum (the 128 bytes sum to 0 modulo 256), a
// detailed timing decode and encode that refuses values its bit fields cannot hold, and
// the display descriptors (name, range limits) that stand where a timing would.

#include "protocol/kt_wire.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

constexpr size_t KTCAP_EDID_BLOCK_SIZE = 128;
constexpr size_t KTCAP_EDID_OFF_CHECKSUM = 127;
constexpr uint8_t KTCAP_EDID_HEADER[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

// The byte that makes a block's 128 bytes sum to 0 modulo 256: 256 minus the sum of
// bytes 0 to 126, modulo 256. 0 for a buffer shorter than a block.
inline uint8_t KtEdidBlockChecksum(const uint8_t* block, size_t size)
{
    if (!block || size < KTCAP_EDID_BLOCK_SIZE)
        return 0;
    unsigned sum = 0;
    for (size_t i = 0; i < KTCAP_EDID_OFF_CHECKSUM; ++i)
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
    block[KTCAP_EDID_OFF_CHECKSUM] = KtEdidBlockChecksum(block, size);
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
struct DetailedTimingDescriptor
{
    static constexpr size_t SIZE = 18;
    static constexpr size_t OFF_PIXEL_CLOCK = 0; // uint16, 10 kHz units
    static constexpr size_t OFF_H_ACTIVE_LO = 2;
    static constexpr size_t OFF_H_BLANK_LO = 3;
    static constexpr size_t OFF_H_HI = 4; // H active bits 11-8 | H blank bits 11-8
    static constexpr size_t OFF_V_ACTIVE_LO = 5;
    static constexpr size_t OFF_V_BLANK_LO = 6;
    static constexpr size_t OFF_V_HI = 7; // V active bits 11-8 | V blank bits 11-8
    static constexpr size_t OFF_H_FRONT_PORCH_LO = 8;
    static constexpr size_t OFF_H_SYNC_LO = 9;
    static constexpr size_t OFF_V_LO = 10;          // V front porch bits 3-0 | V sync bits 3-0
    static constexpr size_t OFF_PORCH_SYNC_HI = 11; // H fp 9-8, H sync 9-8, V fp 5-4, V sync 5-4
    static constexpr size_t OFF_H_IMAGE_SIZE_LO = 12;
    static constexpr size_t OFF_V_IMAGE_SIZE_LO = 13;
    static constexpr size_t OFF_IMAGE_SIZE_HI = 14; // H size bits 11-8 | V size bits 11-8
    static constexpr size_t OFF_H_BORDER = 15;
    static constexpr size_t OFF_V_BORDER = 16;
    static constexpr size_t OFF_FLAGS = 17;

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

    bool Decode(const uint8_t* p, size_t size)
    {
        if (!p || size < SIZE)
            return false;
        DetailedTimingDescriptor d;
        GetLE16(p, size, OFF_PIXEL_CLOCK, d.u16PixelClock);
        d.u16HActive = uint16_t(p[OFF_H_ACTIVE_LO] | (p[OFF_H_HI] >> 4) << 8);
        d.u16HBlank = uint16_t(p[OFF_H_BLANK_LO] | (p[OFF_H_HI] & 0x0F) << 8);
        d.u16VActive = uint16_t(p[OFF_V_ACTIVE_LO] | (p[OFF_V_HI] >> 4) << 8);
        d.u16VBlank = uint16_t(p[OFF_V_BLANK_LO] | (p[OFF_V_HI] & 0x0F) << 8);
        const uint8_t hi = p[OFF_PORCH_SYNC_HI];
        d.u16HFrontPorch = uint16_t(p[OFF_H_FRONT_PORCH_LO] | ((hi >> 6) & 0x3) << 8);
        d.u16HSyncWidth = uint16_t(p[OFF_H_SYNC_LO] | ((hi >> 4) & 0x3) << 8);
        d.u8VFrontPorch = uint8_t((p[OFF_V_LO] >> 4) | ((hi >> 2) & 0x3) << 4);
        d.u8VSyncWidth = uint8_t((p[OFF_V_LO] & 0x0F) | (hi & 0x3) << 4);
        d.u16HImageSize = uint16_t(p[OFF_H_IMAGE_SIZE_LO] | (p[OFF_IMAGE_SIZE_HI] >> 4) << 8);
        d.u16VImageSize = uint16_t(p[OFF_V_IMAGE_SIZE_LO] | (p[OFF_IMAGE_SIZE_HI] & 0x0F) << 8);
        d.u8HBorder = p[OFF_H_BORDER];
        d.u8VBorder = p[OFF_V_BORDER];
        d.u8Flags = p[OFF_FLAGS];
        *this = d;
        return true;
    }

    // False, with the bytes untouched, for a short buffer or a value wider than its field.
    bool Encode(uint8_t* p, size_t size) const
    {
        if (!p || size < SIZE || !Fits())
            return false;
        PutLE16(p, size, OFF_PIXEL_CLOCK, u16PixelClock);
        p[OFF_H_ACTIVE_LO] = uint8_t(u16HActive);
        p[OFF_H_BLANK_LO] = uint8_t(u16HBlank);
        p[OFF_H_HI] = uint8_t((u16HActive >> 8) << 4 | (u16HBlank >> 8));
        p[OFF_V_ACTIVE_LO] = uint8_t(u16VActive);
        p[OFF_V_BLANK_LO] = uint8_t(u16VBlank);
        p[OFF_V_HI] = uint8_t((u16VActive >> 8) << 4 | (u16VBlank >> 8));
        p[OFF_H_FRONT_PORCH_LO] = uint8_t(u16HFrontPorch);
        p[OFF_H_SYNC_LO] = uint8_t(u16HSyncWidth);
        p[OFF_V_LO] = uint8_t((u8VFrontPorch & 0x0F) << 4 | (u8VSyncWidth & 0x0F));
        p[OFF_PORCH_SYNC_HI] = uint8_t((u16HFrontPorch >> 8) << 6 | (u16HSyncWidth >> 8) << 4 |
                                       (u8VFrontPorch >> 4) << 2 | (u8VSyncWidth >> 4));
        p[OFF_H_IMAGE_SIZE_LO] = uint8_t(u16HImageSize);
        p[OFF_V_IMAGE_SIZE_LO] = uint8_t(u16VImageSize);
        p[OFF_IMAGE_SIZE_HI] = uint8_t((u16HImageSize >> 8) << 4 | (u16VImageSize >> 8));
        p[OFF_H_BORDER] = u8HBorder;
        p[OFF_V_BORDER] = u8VBorder;
        p[OFF_FLAGS] = u8Flags;
        return true;
    }
};

// Tags of the display descriptors that stand where a detailed timing would (pixel clock 0).
constexpr uint8_t KTCAP_EDID_TAG_SERIAL_TEXT = 0xFF;
constexpr uint8_t KTCAP_EDID_TAG_TEXT = 0xFE;
constexpr uint8_t KTCAP_EDID_TAG_RANGE_LIMITS = 0xFD;
constexpr uint8_t KTCAP_EDID_TAG_PRODUCT_NAME = 0xFC;
constexpr uint8_t KTCAP_EDID_TAG_DUMMY = 0x10;

// An 18-byte display descriptor: three zero bytes (the zero pixel clock and a zero
// byte), the tag, one more byte and 13 bytes of data.
struct EdidDisplayDescriptor
{
    static constexpr size_t SIZE = DetailedTimingDescriptor::SIZE;
    static constexpr size_t OFF_ZERO = 0; // 3 bytes, 0 in a display descriptor
    static constexpr size_t ZERO_LEN = 3;
    static constexpr size_t OFF_TAG = 3;
    static constexpr size_t OFF_TAG_FLAGS = 4;
    static constexpr size_t OFF_DATA = 5;
    static constexpr size_t DATA_LEN = 13;
    // Range limits data (EDID 1.3): V rate Hz, H rate kHz, pixel clock in 10 MHz steps.
    static constexpr size_t DATA_OFF_MIN_V_RATE = 0;
    static constexpr size_t DATA_OFF_MAX_V_RATE = 1;
    static constexpr size_t DATA_OFF_MIN_H_RATE = 2;
    static constexpr size_t DATA_OFF_MAX_H_RATE = 3;
    static constexpr size_t DATA_OFF_MAX_CLOCK = 4;
    static constexpr size_t DATA_OFF_TIMING_SUPPORT = 5; // 0: default GTF
    static constexpr size_t DATA_OFF_RANGE_PADDING = 6;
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
        d.arData[DATA_OFF_MIN_V_RATE] = u8MinVHz;
        d.arData[DATA_OFF_MAX_V_RATE] = u8MaxVHz;
        d.arData[DATA_OFF_MIN_H_RATE] = u8MinHKHz;
        d.arData[DATA_OFF_MAX_H_RATE] = u8MaxHKHz;
        d.arData[DATA_OFF_MAX_CLOCK] = u8MaxClock10MHz;
        d.arData[DATA_OFF_TIMING_SUPPORT] = 0;
        d.arData[DATA_OFF_RANGE_PADDING] = 0x0A;
        for (size_t i = DATA_OFF_RANGE_PADDING + 1; i < DATA_LEN; ++i)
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

    // False for a short buffer or for a detailed timing (non-zero pixel clock).
    bool Decode(const uint8_t* p, size_t size)
    {
        if (!p || size < SIZE || p[0] != 0 || p[1] != 0)
            return false;
        u8Tag = p[OFF_TAG];
        u8TagFlags = p[OFF_TAG_FLAGS];
        std::memcpy(arData.data(), p + OFF_DATA, DATA_LEN);
        return true;
    }
    bool Encode(uint8_t* p, size_t size) const
    {
        if (!p || size < SIZE)
            return false;
        std::memset(p + OFF_ZERO, 0, ZERO_LEN);
        p[OFF_TAG] = u8Tag;
        p[OFF_TAG_FLAGS] = u8TagFlags;
        std::memcpy(p + OFF_DATA, arData.data(), DATA_LEN);
        return true;
    }
};

// The 128-byte EDID base block.
struct EdidBaseBlock
{
    static constexpr size_t OFF_HEADER = 0;
    static constexpr size_t OFF_MANUFACTURER = 8; // big-endian, three 5-bit letters
    static constexpr size_t OFF_PRODUCT_CODE = 10;
    static constexpr size_t OFF_SERIAL = 12;
    static constexpr size_t OFF_WEEK = 16;
    static constexpr size_t OFF_YEAR = 17; // years since 1990
    static constexpr size_t OFF_VERSION = 18;
    static constexpr size_t OFF_REVISION = 19;
    static constexpr size_t OFF_VIDEO_INPUT = 20;
    static constexpr size_t OFF_H_SIZE_CM = 21;
    static constexpr size_t OFF_V_SIZE_CM = 22;
    static constexpr size_t OFF_GAMMA = 23;
    static constexpr size_t OFF_FEATURES = 24;
    static constexpr size_t OFF_CHROMATICITY = 25;
    static constexpr size_t CHROMATICITY_LEN = 10;
    static constexpr size_t OFF_ESTABLISHED_TIMINGS = 35;
    static constexpr size_t ESTABLISHED_TIMINGS_LEN = 3;
    static constexpr size_t OFF_STANDARD_TIMINGS = 38;
    static constexpr size_t STANDARD_TIMINGS_LEN = 16;
    static constexpr size_t OFF_DESCRIPTORS = 54; // the first one is the preferred timing
    static constexpr size_t DESCRIPTOR_COUNT = 4;
    static constexpr size_t OFF_EXTENSION_COUNT = 126;
    static constexpr size_t OFF_CHECKSUM = KTCAP_EDID_OFF_CHECKSUM;
    static_assert(OFF_DESCRIPTORS + DESCRIPTOR_COUNT * DetailedTimingDescriptor::SIZE == OFF_EXTENSION_COUNT,
                  "the descriptors end at the extension count");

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

    static constexpr size_t DescriptorOffset(size_t i)
    {
        return OFF_DESCRIPTORS + i * DetailedTimingDescriptor::SIZE;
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

    // False, with the fields untouched, for a buffer shorter than a block. Neither the
    // header nor the checksum is judged here (HasValidHeader, ChecksumOk).
    bool Decode(const uint8_t* p, size_t size)
    {
        if (!p || size < KTCAP_EDID_BLOCK_SIZE)
            return false;
        EdidBaseBlock b;
        std::memcpy(b.arHeader.data(), p + OFF_HEADER, b.arHeader.size());
        b.u16Manufacturer = uint16_t(p[OFF_MANUFACTURER] << 8 | p[OFF_MANUFACTURER + 1]);
        GetLE16(p, size, OFF_PRODUCT_CODE, b.u16ProductCode);
        GetLE32(p, size, OFF_SERIAL, b.u32SerialNumber);
        b.u8Week = p[OFF_WEEK];
        b.u8Year = p[OFF_YEAR];
        b.u8Version = p[OFF_VERSION];
        b.u8Revision = p[OFF_REVISION];
        b.u8VideoInput = p[OFF_VIDEO_INPUT];
        b.u8HSizeCm = p[OFF_H_SIZE_CM];
        b.u8VSizeCm = p[OFF_V_SIZE_CM];
        b.u8Gamma = p[OFF_GAMMA];
        b.u8Features = p[OFF_FEATURES];
        std::memcpy(b.arChromaticity.data(), p + OFF_CHROMATICITY, CHROMATICITY_LEN);
        std::memcpy(b.arEstablishedTimings.data(), p + OFF_ESTABLISHED_TIMINGS, ESTABLISHED_TIMINGS_LEN);
        std::memcpy(b.arStandardTimings.data(), p + OFF_STANDARD_TIMINGS, STANDARD_TIMINGS_LEN);
        for (size_t i = 0; i < DESCRIPTOR_COUNT; ++i)
            std::memcpy(b.arDescriptors[i].data(), p + DescriptorOffset(i), DetailedTimingDescriptor::SIZE);
        b.u8ExtensionCount = p[OFF_EXTENSION_COUNT];
        b.u8Checksum = p[OFF_CHECKSUM];
        *this = b;
        return true;
    }

    // Writes the 128 bytes with the checksum field as it stands (UpdateChecksum first
    // for a block that must be valid).
    bool Encode(uint8_t* p, size_t size) const
    {
        if (!p || size < KTCAP_EDID_BLOCK_SIZE)
            return false;
        std::memcpy(p + OFF_HEADER, arHeader.data(), arHeader.size());
        p[OFF_MANUFACTURER] = uint8_t(u16Manufacturer >> 8);
        p[OFF_MANUFACTURER + 1] = uint8_t(u16Manufacturer);
        PutLE16(p, size, OFF_PRODUCT_CODE, u16ProductCode);
        PutLE32(p, size, OFF_SERIAL, u32SerialNumber);
        p[OFF_WEEK] = u8Week;
        p[OFF_YEAR] = u8Year;
        p[OFF_VERSION] = u8Version;
        p[OFF_REVISION] = u8Revision;
        p[OFF_VIDEO_INPUT] = u8VideoInput;
        p[OFF_H_SIZE_CM] = u8HSizeCm;
        p[OFF_V_SIZE_CM] = u8VSizeCm;
        p[OFF_GAMMA] = u8Gamma;
        p[OFF_FEATURES] = u8Features;
        std::memcpy(p + OFF_CHROMATICITY, arChromaticity.data(), CHROMATICITY_LEN);
        std::memcpy(p + OFF_ESTABLISHED_TIMINGS, arEstablishedTimings.data(), ESTABLISHED_TIMINGS_LEN);
        std::memcpy(p + OFF_STANDARD_TIMINGS, arStandardTimings.data(), STANDARD_TIMINGS_LEN);
        for (size_t i = 0; i < DESCRIPTOR_COUNT; ++i)
            std::memcpy(p + DescriptorOffset(i), arDescriptors[i].data(), DetailedTimingDescriptor::SIZE);
        p[OFF_EXTENSION_COUNT] = u8ExtensionCount;
        p[OFF_CHECKSUM] = u8Checksum;
        return true;
    }
};
