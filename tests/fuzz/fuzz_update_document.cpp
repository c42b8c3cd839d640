// Feeds arbitrary bytes to the update-document matcher as a server's answer.
#include "ktupdate/updatedocument.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Match gets the same parameters and document address each time, so only the input bytes vary.
// Whatever it returns must hold terminated texts of bounded length, at most kMaxPairs pairs over
// all entries, and no entries unless the status is success.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::map<std::string, std::string> params{{"Class", "Firmware"},
                                                           {"ProductID", "0x209"},
                                                           {"FirmwareID", "2"},
                                                           {"HardwareVersion", "B"},
                                                           {"FirmwareVersion", "2.6"}};
    std::vector<BASE::ResultEntry> entries;
    int status = BASE::UpdateDocument::Match(reinterpret_cast<const char*>(data), size, params,
                                             "http://[::1]:8080/Update/Class/Firmware/Update.json", &entries);
    size_t pairs = 0;
    for (const BASE::ResultEntry& entry : entries)
    {
        pairs += entry.size();
        for (const KTU_RESULT_PAIR& pair : entry)
        {
            // strlen runs to the terminating zero, so a text left without one is read past its end
            // here, where a sanitizer can see it.
            if (std::strlen(pair.name) > 1024 || std::strlen(pair.value) > 1024)
                __builtin_trap();
        }
        // The pair the library adds is empty or an address on the answering server.
        const KTU_RESULT_PAIR& added = entry.back();
        if (added.name[0] != '\0' &&
            (std::strcmp(added.name, "url") != 0 || std::strncmp(added.value, "http://[::1]:8080/", 18) != 0))
            __builtin_trap();
    }
    if (pairs > BASE::UpdateDocument::kMaxPairs || (status != KT_UPDATE_SUCCESS && !entries.empty()))
        __builtin_trap();
    return 0;
}
