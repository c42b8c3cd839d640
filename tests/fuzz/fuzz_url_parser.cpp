// Feeds arbitrary text to the URL parser and to the package address built from it.
#include "ktupdate/updatedocument.h"
#include "ktupdate/urlparser.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // First line: a server address; the rest: a package value.
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t nl = text.find('\n');
    std::string url = text.substr(0, nl);
    std::string package = nl == std::string::npos ? std::string() : text.substr(nl + 1);
    // Both go in as C texts: they end at the first zero byte.
    url = url.substr(0, url.find('\0'));
    package = package.substr(0, package.find('\0'));
    BASE::UrlRecord* record = BASE::UrlParser::Parse(url.c_str());
    std::string origin;
    if (record != nullptr)
    {
        // Every part is a proper text inside the original.
        const char* parts[] = {record->scheme, record->username, record->password, record->host,
                               record->port,   record->path,     record->fragment};
        for (const char* part : parts)
        {
            if (part != nullptr && (part[0] == '\0' || std::strlen(part) > url.size()))
                __builtin_trap();
        }
        for (size_t i = 0; i < record->queryCount; ++i)
        {
            if (record->query[i].key != nullptr && std::strlen(record->query[i].key) > url.size())
                __builtin_trap();
        }
        if (record->scheme != nullptr && record->host != nullptr)
        {
            origin = std::string(record->scheme) + "://" +
                     (record->hostType == BASE::URL_HOST_IPV6 ? "[" + std::string(record->host) + "]"
                                                              : std::string(record->host)) +
                     (record->port != nullptr ? ":" + std::string(record->port) : std::string()) + "/";
        }
    }
    BASE::UrlParser::Free(record);
    std::string out;
    if (BASE::UpdateDocument::BuildPackageUrl(url, package.c_str(), &out))
    {
        // A built address stays on the answering server and ends in the package's own path,
        // which never climbs out of the folder or names another host.
        std::string tail = !package.empty() && package[0] == '/' ? package.substr(1) : package;
        if (origin.empty() || out.size() > 1024 || out.compare(0, origin.size(), origin) != 0 ||
            out.size() < tail.size() || out.compare(out.size() - tail.size(), tail.size(), tail) != 0 ||
            tail.find("..") != std::string::npos || tail.find('@') != std::string::npos ||
            tail.find("//") != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
