/*
 * Computes a file's MD5 digest as hexadecimal text, and trims and checks digest text. Compute
 * feeds the file to OpenSSL block by block and writes the digits only once the digest is complete,
 * so a failure on the way leaves the output untouched. Two small owners release the descriptor and
 * the digest context on every return path.
 */
#include "ktupdate/md5file.h"
#include "ktupdate/ktulog.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace BASE
{

namespace
{
struct MdCtxDeleter
{
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
struct FdCloser
{
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            close(fd);
    }
};
} // namespace

bool Md5File::IsDigestText(const char* text)
{
    // The length is settled first, so the loop below reads exactly the 32 characters that exist.
    if (text == nullptr || std::strlen(text) != 32)
        return false;
    for (int i = 0; i < 32; ++i)
    {
        char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

std::string Md5File::TrimDigestText(const char* text)
{
    if (text == nullptr)
        return std::string();
    static const char kBlanks[] = " \t\r\n\v\f";
    std::string digest(text);
    size_t first = digest.find_first_not_of(kBlanks);
    // Empty or all-blank text ends here; below, first and last both name a real character.
    if (first == std::string::npos)
        return std::string();
    size_t last = digest.find_last_not_of(kBlanks);
    return digest.substr(first, last - first + 1);
}

int Md5File::Compute(const char* path, char* out)
{
    if (path == nullptr || out == nullptr)
        return -1;
    FdCloser file{open(path, O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
    {
        KTU_LOGD("[%s:%d] fopen %s failed\n", path);
        return -1;
    }
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1)
    {
        KTU_LOGD("[%s:%d] MD5_Init failed\n");
        return -1;
    }
    // Large blocks keep the digest as fast as the disk; the file never sits in memory whole.
    std::vector<unsigned char> block(256 * 1024);
    for (;;)
    {
        ssize_t n = read(file.fd, block.data(), block.size());
        if (n < 0)
        {
            // A signal interrupted the read before any byte arrived, so nothing is lost by reading
            // again.
            if (errno == EINTR)
                continue;
            KTU_LOGD("[%s:%d] read %s failed\n", path);
            return -1;
        }
        if (n == 0)
            break;
        if (EVP_DigestUpdate(ctx.get(), block.data(), static_cast<size_t>(n)) != 1)
            return -1;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1 || length != 16)
        return -1;
    static const char kHex[] = "0123456789abcdef";
    for (unsigned int i = 0; i < 16; ++i)
    {
        // The high half of each byte comes first: 0x3f gives '3', then 'f'. Byte 15 fills out[30]
        // and out[31], which leaves out[32] for the terminator.
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 0x0F];
    }
    return 0;
}

} // namespace BASE
