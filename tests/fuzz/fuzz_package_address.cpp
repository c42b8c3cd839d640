// Feeds arbitrary bytes as the Package value of an update document to the package address
// builder: an address it accepts stays below the document's folder, holds only what a URL path
// may hold, and names no dot segment, however the value was escaped.
#include "ktupdate/updatedocument.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

const char kDocument[] = "http://srv:8080/Update/Class/Firmware/Update.json";
const char kFolder[] = "http://srv:8080/Update/Class/Firmware/";

bool IsPathCharacter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr("-._~!$&'()*+,;=:@/", c) != nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string package(reinterpret_cast<const char*>(data), size);
    if (package.find('\0') != std::string::npos)
        return 0;
    std::string url;
    if (!BASE::UpdateDocument::BuildPackageUrl(kDocument, package.c_str(), &url))
        return 0;
    if (url.size() > 1024 || url.compare(0, sizeof(kFolder) - 1, kFolder) != 0)
        __builtin_trap();
    std::string path = url.substr(sizeof(kFolder) - 1);
    std::string segment;
    for (size_t i = 0; i <= path.size(); ++i)
    {
        if (i == path.size() || path[i] == '/')
        {
            // No dot segment and no empty one: the address names a file.
            if (segment == "." || segment == ".." || segment.empty())
                __builtin_trap();
            segment.clear();
            continue;
        }
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (c == '%')
        {
            if (i + 2 >= path.size())
                __builtin_trap();
            if (!std::isxdigit(static_cast<unsigned char>(path[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(path[i + 2])))
                __builtin_trap();
            auto decoded =
                static_cast<unsigned char>(std::strtol(path.substr(i + 1, 2).c_str(), nullptr, 16));
            if (decoded == '/' || decoded == '\\' || decoded < 0x20 || decoded == 0x7F)
                __builtin_trap();
            segment += static_cast<char>(decoded);
            i += 2;
            continue;
        }
        if (!IsPathCharacter(c))
            __builtin_trap();
        segment += static_cast<char>(c);
    }
    // An address built once is built again unchanged: nothing is escaped twice.
    std::string again;
    if (!BASE::UpdateDocument::BuildPackageUrl(kDocument, path.c_str(), &again) || again != url)
        __builtin_trap();
    return 0;
}
