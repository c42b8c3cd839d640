// The temporary download files that running downloads write, for the whole process: a second
// download into the same file would mix its bytes with the first one's.
#pragma once

#include <sys/types.h>

namespace BASE
{

class TempFileClaims
{
public:
    // False when a running download has claimed the file (device, inode) already.
    static bool Claim(dev_t device, ino_t inode);
    static void Release(dev_t device, ino_t inode);
};

} // namespace BASE
