#include "platform/cmodulefile.h"

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <link.h>
#include <unistd.h>

// The program's own ELF header (the linker provides it), for the class, byte order and machine
// a module must share.
extern "C" const ElfW(Ehdr) __ehdr_start;

namespace
{
// More program headers than any real module has; the table is read whole.
constexpr unsigned kMaxProgramHeaders = 256;

bool ReadAt(int fd, void* pBuffer, size_t nLength, off_t nOffset)
{
    size_t nHave = 0;
    while (nHave < nLength)
    {
        const ssize_t n = ::pread(fd, static_cast<char*>(pBuffer) + nHave, nLength - nHave,
                                  nOffset + static_cast<off_t>(nHave));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nHave += static_cast<size_t>(n);
    }
    return true;
}

bool Fail(QString* pStrWhy, const QString& strWhy)
{
    if (pStrWhy)
        *pStrWhy = strWhy;
    return false;
}

// Whether [nOffset, nOffset + nLength) lies within nSize bytes, without overflow.
bool Within(unsigned long long nOffset, unsigned long long nLength, unsigned long long nSize)
{
    return nOffset <= nSize && nLength <= nSize - nOffset;
}
} // namespace

bool CModuleFile::Check(int fd, long long nSize, QString* pStrWhy)
{
    if (nSize < static_cast<long long>(sizeof(ElfW(Ehdr))))
        return Fail(pStrWhy, QStringLiteral("%1 bytes, too short for a module").arg(nSize));
    ElfW(Ehdr) header = {};
    if (!ReadAt(fd, &header, sizeof header, 0))
        return Fail(pStrWhy, QStringLiteral("its header cannot be read"));
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return Fail(pStrWhy, QStringLiteral("not an ELF file"));
    const ElfW(Ehdr)& own = __ehdr_start;
    if (header.e_ident[EI_CLASS] != own.e_ident[EI_CLASS] ||
        header.e_ident[EI_DATA] != own.e_ident[EI_DATA] || header.e_machine != own.e_machine)
        return Fail(pStrWhy, QStringLiteral("built for another kind of computer"));
    if (header.e_type != ET_DYN)
        return Fail(pStrWhy, QStringLiteral("not a shared object"));
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
        header.e_phnum > kMaxProgramHeaders)
        return Fail(pStrWhy, QStringLiteral("its program headers are damaged"));
    const unsigned long long nFileSize = static_cast<unsigned long long>(nSize);
    const unsigned long long nTable = static_cast<unsigned long long>(header.e_phnum) * sizeof(ElfW(Phdr));
    if (!Within(header.e_phoff, nTable, nFileSize))
        return Fail(pStrWhy, QStringLiteral("its program headers lie past its end (the file is cut short)"));
    ElfW(Phdr) table[kMaxProgramHeaders];
    if (!ReadAt(fd, table, static_cast<size_t>(nTable), static_cast<off_t>(header.e_phoff)))
        return Fail(pStrWhy, QStringLiteral("its program headers cannot be read"));
    int nLoads = 0;
    for (unsigned i = 0; i < header.e_phnum; ++i)
    {
        const ElfW(Phdr)& segment = table[i];
        if (segment.p_type != PT_LOAD)
            continue;
        ++nLoads;
        if (!Within(segment.p_offset, segment.p_filesz, nFileSize))
            return Fail(pStrWhy,
                        QStringLiteral("a loaded segment ends at byte %1, past the file's %2 bytes "
                                       "(the file is cut short)")
                            .arg(static_cast<unsigned long long>(segment.p_offset) + segment.p_filesz)
                            .arg(nSize));
    }
    if (nLoads == 0)
        return Fail(pStrWhy, QStringLiteral("it has nothing to load"));
    return true;
}
