#pragma once
// The private folder downloads are kept in: below the user's cache folder, mode
// 0700, so no other user can put a file where the program will run or write it.
// File names in it are the program's own, never one taken from the network.

#include <QString>

struct PackageInfo;

class CDownloadFolder
{
public:
    // The folder, made (and set to 0700) when missing; empty when it cannot be had.
    static QString Path();
    // strFileName inside the folder; empty when the folder cannot be had.
    static QString FilePath(const QString& strFileName);
    // Where the firmware image of a package is kept, and where the program's installer
    // is. Each package has a name of its own (a digest of its address, version and MD5
    // text), so a partial download is only ever continued by the same package.
    static QString FirmwareImagePath(const PackageInfo& info);
    static QString InstallerPath(const PackageInfo& info);
    // The file at strPath and its partial download (".tmp").
    static void RemoveWithPartial(const QString& strPath);
    // Every download of the same kind as strKeepPath (firmware images, or installers)
    // other than strKeepPath itself and its partial file: what another package left.
    static void RemoveOtherPackages(const QString& strKeepPath);
};
