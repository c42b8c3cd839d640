// Feeds arbitrary text to the URL parser and to the package address built from it.
#include "ktupdate/updatedocument.h"
#include "ktupdate/urlparser.h"

#include <cstdint>
#include <cstring>
#include <string>

// The text with its %XX escapes decoded; a package value may arrive escaped or raw, and the
// built address carries it escaped, so the two are compared decoded.
static std::string Unescaped(const std::string& text)
{
    auto hex = [](char c) -> int
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0)
        {
            out += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

// True when a segment of the path is "." or "..": the address would leave the folder.
static bool HasDotSegment(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "." || segment == "..")
            return true;
        start = end + 1;
    }
    return false;
}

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
        const std::string raw = !package.empty() && package[0] == '/' ? package.substr(1) : package;
        const std::string tail = Unescaped(raw);
        const std::string plain = Unescaped(out);
        if (origin.empty() || out.compare(0, origin.size(), origin) != 0 || plain.size() < tail.size() ||
            plain.compare(plain.size() - tail.size(), tail.size(), tail) != 0 || HasDotSegment(tail) ||
            raw.find('@') != std::string::npos || raw.find("//") != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
