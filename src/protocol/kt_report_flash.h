#pragma once
// Layouts of the flash reports (geometry, erase, read address, data, busy flag) and of
// the no-signal picture upload (chunk address and chunk data), and the run-length
// records of the picture stream the device reads. Flash addresses are absolute.

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_layout.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

// Flash geometry: the payload of KTCAP_HID_FLASH_INFO, seven uint32 words of which the
// program reads two.
struct FlashInfo : KtReportLayout<FlashInfo, KTCAP_LEN_FLASH_INFO>
{
    uint32_t u32Word0 = 0;
    uint32_t u32EraseBlockSize = 0; // bytes of one erase
    uint32_t u32Word2 = 0;
    uint32_t u32HeaderAddress = 0; // flash address of the factory firmware header
    uint32_t u32Word4 = 0;
    uint32_t u32Word5 = 0;
    uint32_t u32Word6 = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&FlashInfo::u32Word0, 0),  KtFieldAt(&FlashInfo::u32EraseBlockSize, 4),
            KtFieldAt(&FlashInfo::u32Word2, 8),  KtFieldAt(&FlashInfo::u32HeaderAddress, 12),
            KtFieldAt(&FlashInfo::u32Word4, 16), KtFieldAt(&FlashInfo::u32Word5, 20),
            KtFieldAt(&FlashInfo::u32Word6, 24),
        };
    }
};

// An erase request: payload of KTCAP_HID_FLASH_ERASE. The device starts erasing the
// range and reports busy until it is done.
struct FlashErase : KtReportLayout<FlashErase, KTCAP_LEN_FLASH_ERASE>
{
    uint32_t u32Address = 0;
    uint32_t u32Length = 0; // bytes

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&FlashErase::u32Address, 0),
            KtFieldAt(&FlashErase::u32Length, 4),
        };
    }
};

// Where the next flash data read starts: payload of KTCAP_HID_FLASH_READ_ADDR.
struct FlashReadAddr : KtReportLayout<FlashReadAddr, KTCAP_LEN_FLASH_READ_ADDR>
{
    uint32_t u32Address = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&FlashReadAddr::u32Address, 0),
        };
    }
};

// Flash contents: payload of KTCAP_HID_FLASH_DATA. Written, it carries length bytes for
// address and zeros after them; read (after a read address), the program takes the
// first KTCAP_FLASH_READ_CHUNK data bytes as the flash at the address it asked for and
// ignores the address and length the device puts in front.
struct FlashData : KtReportLayout<FlashData, KTCAP_LEN_FLASH_DATA>
{
    static constexpr size_t DATA_LEN = KTCAP_FLASH_DATA_MAX;

    uint32_t u32Address = 0;
    uint16_t u16Length = 0; // as the field says; DataLength() is what the data field holds
    uint8_t abyData[DATA_LEN] = {};

    // The number of data bytes the length names, bounded by the data field: whoever
    // reads the data walks no further than this, whatever length arrived.
    size_t DataLength() const { return u16Length > DATA_LEN ? DATA_LEN : u16Length; }
    // True when the length fits the data field (a device refuses a write that does not).
    bool IsLengthInRange() const { return u16Length <= DATA_LEN; }

    // Fills address, length and data for a write of n bytes, the rest of the data zero.
    // False, with the fields untouched, for more bytes than one report carries.
    bool SetWrite(uint32_t u32WriteAddress, const uint8_t* pBytes, size_t n)
    {
        if ((!pBytes && n > 0) || n > DATA_LEN)
            return false;
        u32Address = u32WriteAddress;
        u16Length = static_cast<uint16_t>(n);
        std::memset(abyData, 0, sizeof(abyData));
        if (n > 0)
            std::memcpy(abyData, pBytes, n);
        return true;
    }

    // The length travels as it arrived, so that a receiver can refuse a write it cannot
    // hold; DataLength() bounds it for every reader.
    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&FlashData::u32Address, 0),
            KtFieldAt(&FlashData::u16Length, 4),
            KtFieldAt(&FlashData::abyData, KTCAP_FLASH_DATA_OFFSET),
        };
    }
};

// The busy flag: payload of KTCAP_HID_FLASH_BUSY, non-zero while an erase or a write runs.
struct FlashBusy : KtReportLayout<FlashBusy, KTCAP_LEN_FLASH_BUSY>
{
    uint8_t u8Busy = 0;

    bool IsBusy() const { return u8Busy != 0; }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&FlashBusy::u8Busy, 0),
        };
    }
};

// Where the following picture chunk goes: payload of KTCAP_HID_STATUS_IMAGE_ADDR.
struct StatusImageAddr : KtReportLayout<StatusImageAddr, KTCAP_LEN_STATUS_IMAGE_ADDR>
{
    uint32_t u32Offset = 0; // of the chunk in the encoded picture
    uint32_t u32Length = 0; // bytes of the chunk, at most KTCAP_STATUS_IMAGE_CHUNK_MAX

    // True when the chunk fits one data report (a device refuses one that does not).
    bool IsLengthInRange() const { return u32Length <= KTCAP_STATUS_IMAGE_CHUNK_MAX; }

    // The length travels as it arrived, so that a receiver can refuse it.
    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&StatusImageAddr::u32Offset, 0),
            KtFieldAt(&StatusImageAddr::u32Length, 4),
        };
    }
};

// One picture chunk, zero-padded: payload of KTCAP_HID_STATUS_IMAGE_DATA.
struct StatusImageData : KtReportLayout<StatusImageData, KTCAP_LEN_STATUS_IMAGE_DATA>
{
    static constexpr size_t DATA_LEN = KTCAP_LEN_STATUS_IMAGE_DATA;

    uint8_t abyData[DATA_LEN] = {};

    // The chunk's n bytes, the rest zero. False, with the data untouched, for more
    // bytes than one report carries.
    bool SetChunk(const uint8_t* pBytes, size_t n)
    {
        if ((!pBytes && n > 0) || n > DATA_LEN)
            return false;
        std::memset(abyData, 0, sizeof(abyData));
        if (n > 0)
            std::memcpy(abyData, pBytes, n);
        return true;
    }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&StatusImageData::abyData, 0),
        };
    }
};

// ---- the no-signal picture stream ----

// The picture the device shows: 720 x 576 pixels of 24-bit RGB, rows top to bottom.
constexpr uint32_t KTCAP_STATUS_IMAGE_WIDTH = 720;
constexpr uint32_t KTCAP_STATUS_IMAGE_HEIGHT = 576;
constexpr uint32_t KTCAP_STATUS_IMAGE_PIXELS = KTCAP_STATUS_IMAGE_WIDTH * KTCAP_STATUS_IMAGE_HEIGHT;
// Pixels one run record covers at most; a longer stretch of one colour takes several.
constexpr uint32_t KTCAP_STATUS_IMAGE_RUN_MAX = 65535;

// One run of equal pixels in the encoded picture: 5 bytes, the run length, then the
// colour blue first (the 24-bit value red << 16 | green << 8 | blue, little-endian).
struct StatusImageRun : KtReportLayout<StatusImageRun, 5>
{
    static constexpr size_t SIZE = LENGTH;

    uint16_t u16RunLength = 0; // 1 to KTCAP_STATUS_IMAGE_RUN_MAX in a valid stream
    uint8_t u8Blue = 0;
    uint8_t u8Green = 0;
    uint8_t u8Red = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&StatusImageRun::u16RunLength, 0),
            KtFieldAt(&StatusImageRun::u8Blue, 2),
            KtFieldAt(&StatusImageRun::u8Green, 3),
            KtFieldAt(&StatusImageRun::u8Red, 4),
        };
    }
};

// Expands an encoded picture stream into RGB bytes (red, green, blue per pixel). False,
// with rgb cleared, when the stream is not whole records, holds a run of length 0, or
// covers more than maxPixels pixels.
inline bool KtDecodeStatusImage(const uint8_t* stream, size_t size, std::vector<uint8_t>& rgb,
                                size_t maxPixels = KTCAP_STATUS_IMAGE_PIXELS)
{
    rgb.clear();
    if ((!stream && size > 0) || size % StatusImageRun::SIZE != 0)
        return false;
    size_t nPixels = 0;
    for (size_t off = 0; off < size; off += StatusImageRun::SIZE)
    {
        StatusImageRun run;
        run.Decode(stream + off, size - off);
        if (run.u16RunLength == 0 || run.u16RunLength > maxPixels - nPixels)
        {
            rgb.clear();
            return false;
        }
        nPixels += run.u16RunLength;
        for (uint32_t i = 0; i < run.u16RunLength; ++i)
        {
            rgb.push_back(run.u8Red);
            rgb.push_back(run.u8Green);
            rgb.push_back(run.u8Blue);
        }
    }
    return true;
}
