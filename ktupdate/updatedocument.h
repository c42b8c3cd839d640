// Matches an update document's policies against a check's parameters and turns the matched
// policy's results into name/value pairs, with the package's download address added.
#pragma once

#include "ktupdate/kt_update_types.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace BASE
{

using ResultEntry = std::vector<KTU_RESULT_PAIR>;

class UpdateDocument
{
public:
    // Results beyond this many pairs in all make the document unreadable: each pair costs
    // 2 KiB, and a small hostile document must not claim the memory of a large one.
    static constexpr size_t kMaxPairs = 4096;
    // Update and mirror documents are small. A larger one is refused unread: it is parsed on the
    // network thread, and every status query waits until that thread is free.
    static constexpr size_t kMaxDocumentSize = 1024 * 1024;

    // The session's final status: KT_UPDATE_SUCCESS with the entries of the matched policy,
    // KT_UPDATE_NONEED_UPDATE, KT_UPDATE_CONTENT_ERROR (also for a document over
    // kMaxDocumentSize) or KT_UPDATE_FAILED (empty body).
    static int Match(const char* text, size_t length, const std::map<std::string, std::string>& params,
                     const std::string& sessionUrl, std::vector<ResultEntry>* pEntries);

    // The download address of a package on the server that answered: same scheme, host and
    // port, below the document's folder, with what a URL path may not hold escaped. False when
    // the package value could name anything but a file there, or the address would not fit a
    // result value.
    static bool BuildPackageUrl(const std::string& sessionUrl, const char* package, std::string* pUrl);
};

} // namespace BASE
