/*
 * Checks a JSON update document against the parameters of a check and collects the result pairs of
 * the first policy whose conditions hold. Match parses the text, walks the policies, counts the
 * pairs the chosen one needs and only then allocates and fills the entries. For a Package member
 * it calls BuildPackageUrl, which joins the escaped package path to the scheme, host, port and
 * folder of the session's address. A package value that is refused costs only the address: the
 * other pairs are still delivered.
 */
#include "ktupdate/updatedocument.h"
#include "ktupdate/urlparser.h"

#include <cJSON.h>

#include <cstring>
#include <memory>

namespace BASE
{

namespace
{

struct JsonDeleter
{
    void operator()(cJSON* p) const { cJSON_Delete(p); }
};

// dest needs room for 1025 bytes. A null src gives an empty text, and a longer one is cut.
void CopyText(char* dest, const char* src)
{
    // Result texts hold at most 1024 characters and always end in a zero.
    size_t n = src != nullptr ? std::strlen(src) : 0;
    if (n > 1024)
        n = 1024;
    if (n > 0)
        std::memcpy(dest, src, n);
    dest[n] = '\0';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// Characters a URL path holds as they are; every other byte is written as %XX.
bool IsPathCharacter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("-._~!$&'()*+,;=:@/", c) != nullptr;
}

bool IsDotSegment(const std::string& segment)
{
    return segment == "." || segment == "..";
}

// The package path as a URL path: valid %XX escapes kept as written, everything a path may not
// hold escaped. False for a value that could leave the document's folder or name anything but
// a file there: another host or folder, a query, a dot segment (also when escaped), an escaped
// slash or back slash, control characters, a "%" that starts no escape, or a final slash.
bool EscapePackagePath(const char* package, std::string* pPath)
{
    if (package == nullptr || package[0] == '\0')
        return false;
    static const char* const kForbidden[] = {"..", "@", "\\", "//", "?", "#"};
    for (const char* bad : kForbidden)
    {
        if (std::strstr(package, bad) != nullptr)
            return false;
    }
    static const char kHex[] = "0123456789ABCDEF";
    std::string path;
    std::string segment; // the current segment as the server reads it, escapes decoded
    for (const char* p = package; *p != '\0'; ++p)
    {
        unsigned char c = static_cast<unsigned char>(*p);
        if (IsControl(c))
            return false;
        if (c == '%')
        {
            int high = HexValue(p[1]);
            // p[2] is read only when p[1] is a digit, so a "%" at the end of the text does not
            // lead past its closing zero.
            int low = high < 0 ? -1 : HexValue(p[2]);
            if (low < 0)
                return false;
            unsigned char decoded = static_cast<unsigned char>(high * 16 + low);
            if (decoded == '/' || decoded == '\\' || IsControl(decoded))
                return false;
            path.append(p, 3);
            segment += static_cast<char>(decoded);
            // With the loop's own step this passes the three characters of the escape: "%20" goes
            // into path unchanged and into segment as one space.
            p += 2;
            continue;
        }
        if (c == '/')
        {
            // segment holds decoded text, so "%2E%2E/x" is caught here although it contains no
            // plain "..". A leading slash arrives with an empty segment and passes.
            if (IsDotSegment(segment))
                return false;
            segment.clear();
        }
        else
        {
            segment += static_cast<char>(c);
        }
        if (IsPathCharacter(c))
        {
            path += static_cast<char>(c);
        }
        else
        {
            // High half first: a space, 0x20, becomes "%20", and the two UTF-8 bytes C3 A9 become
            // "%C3%A9".
            path += '%';
            path += kHex[c >> 4];
            path += kHex[c & 0x0F];
        }
    }
    // The last segment is the file's name: a value ending in a slash names a folder.
    if (segment.empty() || IsDotSegment(segment))
        return false;
    *pPath = path;
    return true;
}

} // namespace

bool UpdateDocument::BuildPackageUrl(const std::string& sessionUrl, const char* package, std::string* pUrl)
{
    std::string packagePath;
    if (!EscapePackagePath(package, &packagePath))
        return false;
    UrlRecordPtr url(UrlParser::Parse(sessionUrl.c_str()));
    if (!url || url->host == nullptr || url->scheme == nullptr)
        return false;
    if (strcasecmp(url->scheme, "http") != 0 && strcasecmp(url->scheme, "https") != 0)
        return false;
    std::string folder;
    if (url->path != nullptr)
    {
        // The parser's path has no leading slash: "app/new/doc.json" gives the folder "app/new",
        // and "doc.json" gives none.
        const char* lastSlash = std::strrchr(url->path, '/');
        // A document at the server's root lies in the root folder.
        if (lastSlash != nullptr)
            folder.assign(url->path, static_cast<size_t>(lastSlash - url->path));
    }
    std::string result = url->scheme;
    result += "://";
    // The parser drops the brackets of an IPv6 host, and without them its colons could not be told
    // from the one before the port.
    if (url->hostType == URL_HOST_IPV6)
        result += std::string("[") + url->host + "]";
    else
        result += url->host;
    if (url->port != nullptr)
        result += std::string(":") + url->port;
    result += '/';
    if (!folder.empty())
        result += folder + "/";
    // A leading slash in the package does not lead to the server's root: "/a.zip" beside
    // "app/doc.json" gives "app/a.zip".
    result += packagePath[0] == '/' ? packagePath.substr(1) : packagePath;
    // A shortened address would name another file.
    if (result.size() > 1024)
        return false;
    *pUrl = result;
    return true;
}

int UpdateDocument::Match(const char* text, size_t length, const std::map<std::string, std::string>& params,
                          const std::string& sessionUrl, std::vector<ResultEntry>* pEntries)
{
    pEntries->clear();
    if (text == nullptr || length == 0)
        return KT_UPDATE_FAILED;
    if (length > kMaxDocumentSize)
        return KT_UPDATE_CONTENT_ERROR;
    // The length is passed, so text need not end in a zero. policies, matched and res point into
    // this tree and are valid only while root lives.
    std::unique_ptr<cJSON, JsonDeleter> root(cJSON_ParseWithLength(text, length));
    if (!root)
        return KT_UPDATE_CONTENT_ERROR;
    cJSON* policies = cJSON_IsObject(root.get()) ? cJSON_GetObjectItem(root.get(), "UpdatePolicy") : nullptr;
    if (policies == nullptr)
        return KT_UPDATE_CONTENT_ERROR;

    cJSON* matched = nullptr;
    cJSON* policy = nullptr;
    cJSON_ArrayForEach(policy, policies)
    {
        cJSON* req = cJSON_IsObject(policy) ? cJSON_GetObjectItem(policy, "Req") : nullptr;
        if (req == nullptr)
            continue;
        bool bAllEqual = true;
        cJSON* member = nullptr;
        cJSON_ArrayForEach(member, req)
        {
            // A value that is not a string and a parameter that is absent both count as empty
            // text.
            std::string wanted =
                cJSON_IsString(member) && member->valuestring != nullptr ? member->valuestring : "";
            std::string given;
            if (member->string != nullptr)
            {
                auto it = params.find(member->string);
                if (it != params.end())
                    given = it->second;
            }
            if (wanted != given)
            {
                bAllEqual = false;
                break;
            }
        }
        // An empty Req leaves bAllEqual true, so such a policy matches whatever the parameters
        // are, and the order in the document decides which policy wins.
        if (bAllEqual)
        {
            matched = policy;
            break;
        }
    }
    if (matched == nullptr)
        return KT_UPDATE_NONEED_UPDATE;
    cJSON* res = cJSON_GetObjectItem(matched, "Res");
    if (res == nullptr)
        return KT_UPDATE_NONEED_UPDATE;

    size_t totalPairs = 0;
    cJSON* result = nullptr;
    cJSON_ArrayForEach(result, res)
    {
        // One extra pair per result is kept for the address: results of 3 and 5 members count as 4
        // + 6 = 10. The sum is checked before an entry is allocated.
        totalPairs += static_cast<size_t>(cJSON_GetArraySize(result)) + 1;
        if (totalPairs > kMaxPairs)
            return KT_UPDATE_CONTENT_ERROR;
    }
    cJSON_ArrayForEach(result, res)
    {
        ResultEntry entry(static_cast<size_t>(cJSON_GetArraySize(result)) + 1);
        std::memset(entry.data(), 0, entry.size() * sizeof(KTU_RESULT_PAIR));
        size_t i = 0;
        cJSON* member = nullptr;
        cJSON_ArrayForEach(member, result)
        {
            KTU_RESULT_PAIR& pair = entry[i++];
            const char* value = cJSON_IsString(member) ? member->valuestring : nullptr;
            CopyText(pair.name, member->string);
            CopyText(pair.value, value);
            if (member->string != nullptr && std::strcmp(member->string, "Package") == 0)
            {
                KTU_RESULT_PAIR& last = entry.back();
                std::string url;
                if (BuildPackageUrl(sessionUrl, value, &url))
                {
                    CopyText(last.name, "url");
                    CopyText(last.value, url.c_str());
                }
                else
                {
                    // A refused package leaves the spare pair zeroed, and also clears an address
                    // that an earlier Package member put there.
                    std::memset(&last, 0, sizeof(last));
                }
            }
        }
        pEntries->push_back(std::move(entry));
    }
    return KT_UPDATE_SUCCESS;
}

} // namespace BASE
