/*
 * Cuts a URL into separately allocated pieces, from left to right: scheme, user information, host
 * and port, then path, query and fragment. Parse works on pointers into the caller's text, with an
 * end pointer instead of closing zeros, and CopyRange makes each piece. The record is zeroed at
 * the start, so a piece not yet reached is null and Free can be called at any stage, as Parse
 * itself does when it gives up. Nothing is decoded, so %XX escapes stay as written.
 */
#include "ktupdate/urlparser.h"

#include <cstdlib>
#include <cstring>

namespace BASE
{

namespace
{

// A copy of [begin, end), or null when the range is empty or the copy cannot be made.
char* CopyRange(const char* begin, const char* end)
{
    if (begin == nullptr || end <= begin)
        return nullptr;
    size_t n = static_cast<size_t>(end - begin);
    char* p = static_cast<char*>(std::malloc(n + 1));
    if (p == nullptr)
        return nullptr;
    std::memcpy(p, begin, n);
    p[n] = '\0';
    return p;
}

const char* Find(const char* begin, const char* end, char c)
{
    if (begin == nullptr || end <= begin)
        return nullptr;
    const void* p = std::memchr(begin, c, static_cast<size_t>(end - begin));
    return p != nullptr ? static_cast<const char*>(p) : nullptr;
}

bool DigitsAndDots(const char* s)
{
    if (s == nullptr)
        return false;
    for (; *s != '\0'; ++s)
    {
        if (!((*s >= '0' && *s <= '9') || *s == '.'))
            return false;
    }
    return true;
}

void ParseQuery(UrlRecord* record, const char* begin, const char* end)
{
    if (end <= begin)
        return;
    // One more than the number of "&" is the most pairs there can be. Empty pieces use none, so
    // "a=1&&b" gets room for 3 and fills 2.
    size_t pairs = 1;
    for (const char* p = begin; p < end; ++p)
        pairs += (*p == '&') ? 1 : 0;
    record->query = static_cast<UrlQueryPair*>(std::calloc(pairs, sizeof(UrlQueryPair)));
    // queryCount is still 0 here, so the record stays consistent: no pairs, and nothing for Free
    // to walk.
    if (record->query == nullptr)
        return;
    const char* p = begin;
    while (p < end)
    {
        const char* amp = Find(p, end, '&');
        const char* segEnd = amp != nullptr ? amp : end;
        if (segEnd > p)
        {
            // The first "=" splits the pair, so "k=a=b" has the value "a=b"; "k=" and plain "k"
            // both leave the value null.
            const char* eq = Find(p, segEnd, '=');
            UrlQueryPair& pair = record->query[record->queryCount++];
            if (eq != nullptr)
            {
                pair.key = CopyRange(p, eq);
                pair.value = CopyRange(eq + 1, segEnd);
            }
            else
            {
                pair.key = CopyRange(p, segEnd);
                pair.value = nullptr;
            }
        }
        if (amp == nullptr)
            break;
        p = amp + 1;
    }
}

} // namespace

UrlRecord* UrlParser::Parse(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return nullptr;
    const char* const end = text + std::strlen(text);
    const char* colon = Find(text, end, ':');
    if (colon == nullptr || end - colon < 3 || colon[1] != '/' || colon[2] != '/')
        return nullptr;

    UrlRecord* record = static_cast<UrlRecord*>(std::calloc(1, sizeof(UrlRecord)));
    if (record == nullptr)
        return nullptr;
    record->hostType = URL_HOST_NAME;
    record->href = CopyRange(text, end);
    record->scheme = CopyRange(text, colon);

    const char* p = colon + 3;
    // The authority ends at the first "/", "?" or "#"; user information is looked for only there,
    // so an "@" in a path or query is never taken for a user name.
    const char* authEnd = p;
    while (authEnd < end && *authEnd != '/' && *authEnd != '?' && *authEnd != '#')
        ++authEnd;
    const char* at = nullptr;
    // The last "@" ends the user information, so a password may contain one: "u:p@q@host" gives
    // the password "p@q".
    for (const char* q = p; q < authEnd; ++q)
    {
        if (*q == '@')
            at = q;
    }
    if (at != nullptr)
    {
        const char* userColon = Find(p, at, ':');
        // User information without a colon makes the whole URL invalid.
        if (userColon == nullptr)
        {
            Free(record);
            return nullptr;
        }
        record->username = CopyRange(p, userColon);
        record->password = CopyRange(userColon + 1, at);
        p = at + 1;
    }

    const char* slash = Find(p, end, '/');
    const char* hostEnd = slash != nullptr ? slash : end;
    if (p < end && *p == '[')
    {
        const char* close = Find(p, end, ']');
        if (close == nullptr)
        {
            Free(record);
            return nullptr;
        }
        record->host = CopyRange(p + 1, close);
        record->hostType = URL_HOST_IPV6;
        p = close + 1;
        // The slash is looked for again behind the bracket, since the earlier search may have
        // stopped before it.
        slash = Find(p, end, '/');
        hostEnd = slash != nullptr ? slash : end;
        if (p < hostEnd && *p == ':')
            record->port = CopyRange(p + 1, hostEnd);
    }
    else
    {
        const char* portColon = Find(p, hostEnd, ':');
        if (portColon != nullptr)
        {
            record->host = CopyRange(p, portColon);
            record->port = CopyRange(portColon + 1, hostEnd);
        }
        else
        {
            record->host = CopyRange(p, hostEnd);
        }
        record->hostType = DigitsAndDots(record->host) ? URL_HOST_IPV4 : URL_HOST_NAME;
    }
    if (slash == nullptr)
        return record;

    p = slash + 1;
    // The fragment is cut off first, so a "?" behind the "#" belongs to the fragment and starts no
    // query.
    const char* hash = Find(p, end, '#');
    const char* pathEnd = hash != nullptr ? hash : end;
    const char* question = Find(p, pathEnd, '?');
    if (question != nullptr)
    {
        record->path = CopyRange(p, question);
        ParseQuery(record, question + 1, pathEnd);
    }
    else
    {
        record->path = CopyRange(p, pathEnd);
    }
    if (hash != nullptr)
        record->fragment = CopyRange(hash + 1, end);
    return record;
}

void UrlParser::Free(UrlRecord* record)
{
    if (record == nullptr)
        return;
    std::free(record->href);
    std::free(record->scheme);
    std::free(record->username);
    std::free(record->password);
    std::free(record->host);
    std::free(record->port);
    std::free(record->path);
    for (size_t i = 0; i < record->queryCount; ++i)
    {
        std::free(record->query[i].key);
        std::free(record->query[i].value);
    }
    std::free(record->query);
    std::free(record->fragment);
    std::free(record);
}

} // namespace BASE
