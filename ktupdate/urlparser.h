// Splits a URL into scheme, user information, host, port, path, query pairs and fragment;
// the update documents take scheme, host and port of the answering server from it.
#pragma once

#include <cstddef>
#include <memory>

namespace BASE
{

enum UrlHostType
{
    URL_HOST_IPV4 = 0,
    URL_HOST_IPV6 = 1,
    URL_HOST_NAME = 2,
};

struct UrlQueryPair
{
    char* key;
    char* value;
};

// Every text is a separately allocated copy, or null when that part is absent or empty.
struct UrlRecord
{
    int hostType;
    char* href;
    char* scheme;
    char* username;
    char* password;
    char* host;
    char* port;
    char* path;
    UrlQueryPair* query;
    size_t queryCount;
    char* fragment;
};

class UrlParser
{
public:
    // Null when the text is no URL of the form
    // scheme://[user:password@]host[:port][/path[?query][#fragment]].
    static UrlRecord* Parse(const char* text);
    static void Free(UrlRecord* record);
};

struct UrlRecordDeleter
{
    void operator()(UrlRecord* record) const { UrlParser::Free(record); }
};
using UrlRecordPtr = std::unique_ptr<UrlRecord, UrlRecordDeleter>;

} // namespace BASE
