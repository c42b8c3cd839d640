#include "ktupdate/tempfileclaims.h"

#include <mutex>
#include <set>
#include <utility>

namespace BASE
{

namespace
{
std::mutex g_lock;
std::set<std::pair<dev_t, ino_t>> g_claimed;
} // namespace

bool TempFileClaims::Claim(dev_t device, ino_t inode)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_claimed.insert({device, inode}).second;
}

void TempFileClaims::Release(dev_t device, ino_t inode)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_claimed.erase({device, inode});
}

} // namespace BASE
