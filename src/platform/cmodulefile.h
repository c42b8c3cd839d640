#pragma once
// A module file as the loader would map it: an ELF shared object of this program's kind
// whose program headers and every loaded segment lie within the file. The loader maps what
// the headers name; a segment past the end of a cut copy (a full disk, a copy broken off)
// would kill the program with SIGBUS at its first touch, before any log line.

#include <QString>

class CModuleFile
{
public:
    // Whether the file open at fd, nSize bytes long, is such a module; why not in *pStrWhy.
    static bool Check(int fd, long long nSize, QString* pStrWhy);
};
