/*
 * Decodes a firmware image and decides whether it may be written to a device. ReadFile and Parse
 * both go through ParseHeader, which fills the header and entries, and then load the section data;
 * VerifyData, CheckPlacement, MatchesDevice and HasVersion each test that result. A refusal goes
 * through Fail, which empties the object and keeps only the reason, so a refused image has to be
 * read again. IsFactoryWrite and IsOlderThan only compare header fields and do not check that an
 * image is loaded.
 */
#include "update/cfirmwareimage.h"

#include "protocol/kt_wire.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr uint64_t kAddressSpace = uint64_t(1) << 32;
constexpr uint64_t kUpgradeHeaderOffset = 4096; // the upgrade copy of the header follows the factory one

// Reads exactly nSize bytes from u64Offset on; false on any shortfall.
bool ReadExactly(int fd, uint8_t* pData, size_t nSize, uint64_t u64Offset = 0)
{
    size_t nDone = 0;
    while (nDone < nSize)
    {
        // One read at a time stays below what a single read call moves.
        const size_t nChunk = std::min<size_t>(nSize - nDone, size_t(1) << 30);
        const ssize_t n = ::pread(fd, pData + nDone, nChunk, static_cast<off_t>(u64Offset + nDone));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the file ended early, for example because it shrank after its size was taken.
        if (n <= 0)
            return false;
        nDone += static_cast<size_t>(n);
    }
    return true;
}

// The ranges are half open, so neighbours do not overlap: 0 with length 4096 and 4096 with any
// length are clear of each other. An empty range overlaps nothing. The 64-bit type keeps the sums
// of 32-bit addresses and sizes from wrapping.
bool Overlaps(uint64_t a, uint64_t aLen, uint64_t b, uint64_t bLen)
{
    return aLen != 0 && bLen != 0 && a < b + bLen && b < a + aLen;
}

// Closes the descriptor on every way out of ReadFile. It must not be copied, or the descriptor
// would be closed twice.
struct FileCloser
{
    int fd;
    ~FileCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
} // namespace

bool CFirmwareImage::Fail(Fault fault)
{
    // Clear resets the fault too, so the new one is set after it. As the image is now unloaded, a
    // further check would replace this fault with Short; LastFault has to be read before that.
    Clear();
    m_fault = fault;
    return false;
}

void CFirmwareImage::Clear()
{
    m_header = FirmwareImageHeader();
    m_sections.clear();
    m_headerBytes.clear();
    m_sectionData.clear();
    m_fault = Fault::None;
}

bool CFirmwareImage::ParseHeader(const uint8_t* pData, size_t nSize, uint64_t u64FileSize)
{
    Clear();
    FirmwareImageHeader header;
    if (!header.Decode(pData, nSize))
        return Fail(Fault::Short);
    if (!header.HasMagic())
        return Fail(Fault::Magic);
    // The count is checked before a single entry is looked at.
    if (!header.IsConsistent())
        return Fail(Fault::Layout);
    if (nSize < header.u16HeaderLength)
        return Fail(Fault::Short);
    std::vector<FirmwareImageSection> sections(header.u8SectionCount);
    // Summed in 64 bits, since a few 32-bit sizes can exceed 32 bits: two sections of 0x80000000
    // bytes would otherwise add up to 0 and pass the length check.
    uint64_t u64Needed = header.u16HeaderLength;
    for (size_t i = 0; i < sections.size(); ++i)
    {
        const size_t nOffset = KT_FIRMWARE_HEADER_SIZE + KT_FIRMWARE_SECTION_SIZE * i;
        sections[i].Decode(pData + nOffset, nSize - nOffset);
        u64Needed += sections[i].u32Size;
    }
    // Sizes in the file are believed only as far as the file's own length backs them.
    if (u64Needed > u64FileSize)
        return Fail(Fault::Short);
    // The members are filled only after every check has passed. From here IsLoaded is true,
    // although the section data is still empty.
    m_header = header;
    m_sections = std::move(sections);
    m_headerBytes.assign(pData, pData + header.u16HeaderLength);
    return true;
}

bool CFirmwareImage::Parse(const uint8_t* pData, size_t nSize)
{
    if (!pData)
        return Fail(Fault::Short);
    if (!ParseHeader(pData, nSize, nSize))
        return false;
    // The section data follows the header without gaps, in entry order. ParseHeader has compared
    // the sum of all sizes with nSize, so these offsets stay inside the buffer.
    size_t nOffset = m_header.u16HeaderLength;
    m_sectionData.resize(m_sections.size());
    for (size_t i = 0; i < m_sections.size(); ++i)
    {
        const size_t nLength = m_sections[i].u32Size;
        m_sectionData[i].assign(pData + nOffset, pData + nOffset + nLength);
        nOffset += nLength;
    }
    return true;
}

bool CFirmwareImage::ReadFile(const std::string& strPath, const HeaderCheck& headerCheck)
{
    Clear();
    FileCloser file{::open(strPath.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat st
    {
    };
    // The size is taken from the open descriptor, so it belongs to the very file that is read,
    // even if the path is replaced meanwhile.
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return Fail(Fault::Unreadable);
    const uint64_t u64FileSize = static_cast<uint64_t>(st.st_size);

    // The header and the most entries any image can have, then exactly what they announce.
    std::vector<uint8_t> head(static_cast<size_t>(
        std::min<uint64_t>(u64FileSize, KtFirmwareHeaderLength(KT_FIRMWARE_MAX_SECTIONS))));
    if (!ReadExactly(file.fd, head.data(), head.size()))
        return Fail(Fault::Unreadable);
    if (!ParseHeader(head.data(), head.size(), u64FileSize))
        return false;
    // The check sees the header and entries only; m_sectionData is still empty, so it must not
    // call VerifyData.
    if (headerCheck && !headerCheck(*this))
    {
        // The check left its own fault; nothing of the data is held.
        const Fault fault = m_fault == Fault::None ? Fault::Device : m_fault;
        return Fail(fault);
    }
    uint64_t u64Offset = m_header.u16HeaderLength;
    std::vector<SectionBytes> data(m_sections.size());
    for (size_t i = 0; i < m_sections.size(); ++i)
    {
        const size_t nLength = m_sections[i].u32Size;
        // The sizes fit the file but may still not fit in memory; that becomes a refusal instead
        // of an exception.
        try
        {
            // Not zero-filled: the read goes over every byte, or the image is refused.
            data[i].resize(nLength);
        }
        catch (const std::bad_alloc&)
        {
            return Fail(Fault::Unreadable);
        }
        if (!ReadExactly(file.fd, data[i].data(), nLength, u64Offset))
            return Fail(Fault::Short);
        u64Offset += nLength;
    }
    m_sectionData = std::move(data);
    return true;
}

bool CFirmwareImage::VerifyData()
{
    if (!IsLoaded())
        return Fail(Fault::Short);
    // The sum runs over the bytes as read from the file, not the decoded fields, and takes in the
    // section entries.
    const uint32_t u32HeaderSum = KtByteSum(m_headerBytes.data(), m_headerBytes.size(),
                                            KT_FIRMWARE_HEADER_SUM_FROM, m_headerBytes.size());
    if (u32HeaderSum != m_header.u32HeaderSum)
        return Fail(Fault::Sum);
    for (size_t i = 0; i < m_sections.size(); ++i)
    {
        const SectionBytes& data = m_sectionData[i];
        if (KtByteSum(data.data(), data.size(), 0, data.size()) != m_sections[i].u32DataSum)
            return Fail(Fault::Sum);
    }
    return true;
}

bool CFirmwareImage::CheckPlacement(uint32_t u32HeaderAddress)
{
    if (!IsLoaded())
        return Fail(Fault::Short);
    // Both header copies: the factory one at the header address, the upgrade one 4096 bytes on.
    const uint64_t u64HeaderSpan = kUpgradeHeaderOffset + m_header.u16HeaderLength;
    // The span reaches from the factory copy to the end of the upgrade copy, so the gap between
    // them counts as taken too. An end exactly at 4 GiB is allowed: a section at 0xFFFFF000 with
    // 0x1000 bytes fits, one byte more does not.
    if (uint64_t(u32HeaderAddress) + u64HeaderSpan > kAddressSpace)
        return Fail(Fault::Placement);
    for (const FirmwareImageSection& s : m_sections)
    {
        if (uint64_t(s.u32Address) + s.u32Size > kAddressSpace ||
            Overlaps(s.u32Address, s.u32Size, u32HeaderAddress, u64HeaderSpan))
            return Fail(Fault::Placement);
    }
    return true;
}

bool CFirmwareImage::MatchesDevice(const ChannelInfo& info)
{
    if (!IsLoaded())
        return Fail(Fault::Short);
    // The layout id is not compared here; a different one does not refuse the image but makes
    // IsFactoryWrite true.
    if (m_header.u16ProductId != info.u16ProductId || m_header.u8FirmwareId != info.u8FirmwareId ||
        m_header.chHardwareVersion != info.chHardwareVersion)
        return Fail(Fault::Device);
    return true;
}

bool CFirmwareImage::HasVersion(int nMajor, int nMinor)
{
    if (!IsLoaded())
        return Fail(Fault::Short);
    if (int(m_header.u16MajorVersion) != nMajor || int(m_header.u16MinorVersion) != nMinor)
        return Fail(Fault::Version);
    return true;
}

bool CFirmwareImage::PeekVersion(const std::string& strPath, uint16_t* pu16Major, uint16_t* pu16Minor)
{
    CFirmwareImage image;
    bool bRead = false;
    // The check ends the reading once the header is known.
    image.ReadFile(strPath,
                   [&](CFirmwareImage& read)
                   {
                       *pu16Major = read.Header().u16MajorVersion;
                       *pu16Minor = read.Header().u16MinorVersion;
                       bRead = true;
                       // False makes ReadFile stop and report a failure, so bRead, not its return
                       // value, tells whether a header was found. When none was, the caller's
                       // numbers are left untouched.
                       return false;
                   });
    return bRead;
}

bool CFirmwareImage::IsFactoryWrite(uint16_t u16DeviceLayoutId) const
{
    // Layout 2 on a device with layout 2 gives false; 2 on 3 gives true, and so does 1 on 1.
    return !(m_header.u16LayoutId == u16DeviceLayoutId && m_header.u16LayoutId != 1);
}

bool CFirmwareImage::IsOlderThan(uint32_t u32RunningVersion) const
{
    // The running version packs major in the top 8 bits, minor in the next 8 and the build below:
    // 0x01020005 is 1.2 build 5. An image 1.1 is older than that, an image 1.2 is not.
    const uint32_t u32Major = u32RunningVersion >> 24;
    const uint32_t u32Minor = (u32RunningVersion >> 16) & 0xFF;
    return m_header.u16MajorVersion < u32Major ||
           (m_header.u16MajorVersion == u32Major && m_header.u16MinorVersion < u32Minor);
}
