#include "ktupdate/tempfileclaims.h"

#include <mutex>
#include <set>
#include <utility>

namespace BASE
{

namespace
{
// Never destroyed: a network thread that quit left to end alone (it is given at most 1 s)
// may still let its file go while the program's statics are torn down.
std::mutex& Lock()
{
    static auto* pLock = new std::mutex;
    return *pLock;
}
std::set<std::pair<dev_t, ino_t>>& Claimed()
{
    static auto* pClaimed = new std::set<std::pair<dev_t, ino_t>>;
    return *pClaimed;
}
} // namespace

bool TempFileClaims::Claim(dev_t device, ino_t inode)
{
    std::lock_guard<std::mutex> guard(Lock());
    return Claimed().insert({device, inode}).second;
}

void TempFileClaims::Release(dev_t device, ino_t inode)
{
    std::lock_guard<std::mutex> guard(Lock());
    Claimed().erase({device, inode});
}

} // namespace BASE
