#pragma once
// A firmware image file ("ktf") held in memory and checked before anything is
// erased: header and entries consistent, every section's data inside the file,
// byte sums right, sections clear of both header copies in the device's flash,
// and meant for the device it is to be written into. No Qt: the fuzz target
// feeds it arbitrary bytes.

#include "core/defaultinitallocator.h"
#include "protocol/kt_firmware_header.h"
#include "protocol/kt_wire.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CFirmwareImage
{
public:
    // Why an image was refused.
    enum class Fault
    {
        None,
        Unreadable, // no such file, or it cannot be read
        Short,      // fewer bytes than the header, the entries or the sections announce
        Magic,      // not "KTFH"
        Layout,     // more than 16 sections, or a header length that does not fit the count
        Sum,        // header or section byte sum wrong
        Placement,  // a section past the 32-bit address space or over a header copy
        Device,     // meant for another product, firmware id or hardware version
        Version,    // its header's version is not the one the update document announced
    };

    // Checks an image on its header and entries alone, before its data is read.
    using HeaderCheck = std::function<bool(CFirmwareImage&)>;

    // Reads and parses the file (readKTF): sizes are checked against the file's
    // length before any section buffer is allocated, then headerCheck (when given)
    // may refuse the image before a byte of its data is read, and each section is
    // read straight into its own buffer, so the image is held once.
    bool ReadFile(const std::string& strPath, const HeaderCheck& headerCheck = HeaderCheck());
    // The same from bytes already in memory.
    bool Parse(const uint8_t* pData, size_t nSize);
    // Header sum over bytes 8 .. header length - 1, then each section's data sum.
    bool VerifyData();
    // Every section lies inside the 32-bit address space and clear of the header
    // copies at u32HeaderAddress and 4096 bytes above it.
    bool CheckPlacement(uint32_t u32HeaderAddress);
    // The image is for the device with this channel information.
    bool MatchesDevice(const ChannelInfo& info);
    // The header says this major and minor version (the header has no build number); a
    // negative number matches none.
    bool HasVersion(int nMajor, int nMinor);
    // The major and minor version in the header of the image file at strPath, read without
    // its data; false when the file is no image.
    static bool PeekVersion(const std::string& strPath, uint16_t* pu16Major, uint16_t* pu16Minor);
    // A normal write only when the image's layout id equals the device's and is not 1.
    bool IsFactoryWrite(uint16_t u16DeviceLayoutId) const;
    // True when the image is older than the running firmware (major, then minor;
    // the build number is not compared).
    bool IsOlderThan(uint32_t u32RunningVersion) const;

    void Clear();
    Fault LastFault() const { return m_fault; }
    bool IsLoaded() const { return !m_headerBytes.empty(); }

    const FirmwareImageHeader& Header() const { return m_header; }
    const std::vector<FirmwareImageSection>& Sections() const { return m_sections; }
    // The header and its entries exactly as in the file.
    const std::vector<uint8_t>& HeaderBytes() const { return m_headerBytes; }
    // One data block per section entry, in entry order.
    const std::vector<SectionBytes>& SectionData() const { return m_sectionData; }

private:
    bool Fail(Fault fault);
    bool ParseHeader(const uint8_t* pData, size_t nSize, uint64_t u64FileSize);

    FirmwareImageHeader m_header;
    std::vector<FirmwareImageSection> m_sections;
    std::vector<uint8_t> m_headerBytes;
    std::vector<SectionBytes> m_sectionData;
    Fault m_fault = Fault::None;
};
