/*
 * Turns a spec into the bytes of a firmware image and can save them to disk. ImageSpec::For copies
 * the identity fields of a simulated model, so the image is made out for that device until a test
 * alters the spec. MakeImageBytes works out the lengths and sums itself, so a test that wants a
 * wrong one has to change the finished bytes.
 */
#pragma once
// Firmware image files made by the tests: a header for a given device, sections of
// chosen names, addresses and sizes, sums right unless a test spoils them.

#include "protocol/kt_firmware_header.h"
#include "sim/simmodel.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>
#include <vector>

struct ImageSection
{
    std::string strName;
    uint32_t u32Address;
    uint32_t u32Size;
};

struct ImageSpec
{
    uint16_t u16ProductId = 0;
    char chHardwareVersion = 0;
    uint8_t u8FirmwareId = 0;
    uint16_t u16LayoutId = 0;
    uint16_t u16Major = 0;
    uint16_t u16Minor = 0;
    std::vector<ImageSection> sections;

    static ImageSpec For(const SimModel& model, uint16_t major, uint16_t minor)
    {
        ImageSpec spec;
        spec.u16ProductId = model.u16ProductId;
        spec.chHardwareVersion = model.chHardwareVersion;
        spec.u8FirmwareId = model.u8FirmwareId;
        spec.u16LayoutId = model.u16LayoutId;
        spec.u16Major = major;
        spec.u16Minor = minor;
        spec.sections = {{"Upgrade.App", 0x100000, 3000}, {"Factory.App", 0x20000, 700}};
        return spec;
    }
};

// The image file's bytes: header, entries, then each section's data.
inline QByteArray MakeImageBytes(const ImageSpec& spec)
{
    const size_t nLength = KtFirmwareHeaderLength(spec.sections.size());
    std::vector<uint8_t> head(nLength, 0);
    FirmwareImageHeader h;
    h.u32Magic = KT_FIRMWARE_MAGIC;
    h.u16LayoutId = spec.u16LayoutId;
    h.u16HeaderLength = static_cast<uint16_t>(nLength);
    h.u16ProductId = spec.u16ProductId;
    h.chHardwareVersion = spec.chHardwareVersion;
    h.u8FirmwareId = spec.u8FirmwareId;
    h.u16MajorVersion = spec.u16Major;
    h.u16MinorVersion = spec.u16Minor;
    h.u8SectionCount = static_cast<uint8_t>(spec.sections.size());
    // Encoded twice: the header sum also covers the section entries, so it can be taken only after
    // the loop has filled them in, and the second encode then stores it.
    h.Encode(head.data(), head.size());
    QByteArray data;
    for (size_t i = 0; i < spec.sections.size(); ++i)
    {
        FirmwareImageSection s;
        s.SetName(spec.sections[i].strName);
        s.u32Address = spec.sections[i].u32Address;
        s.u32Size = spec.sections[i].u32Size;
        std::vector<uint8_t> bytes(s.u32Size);
        // Section 0 starts 3, 16, 29 and section 1 starts 8, 21, 34, so data taken from the wrong
        // section shows. The remainder keeps each byte within 0 to 254.
        for (size_t j = 0; j < bytes.size(); ++j)
            bytes[j] = static_cast<uint8_t>((j * 13 + i * 5 + 3) % 0xFF);
        s.u32DataSum = KtByteSum(bytes.data(), bytes.size(), 0, bytes.size());
        s.Encode(head.data() + KT_FIRMWARE_HEADER_SIZE + KT_FIRMWARE_SECTION_SIZE * i,
                 KT_FIRMWARE_SECTION_SIZE);
        data.append(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    }
    h.u32HeaderSum = KtByteSum(head.data(), head.size(), KT_FIRMWARE_HEADER_SUM_FROM, head.size());
    h.Encode(head.data(), head.size());
    return QByteArray(reinterpret_cast<const char*>(head.data()), static_cast<int>(head.size())) + data;
}

inline bool WriteBytes(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    // A partial write counts as a failure too. The file is closed on return, which flushes it
    // before a test reads it back.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
