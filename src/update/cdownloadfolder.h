#pragma once
// The private folder downloads are kept in: below the user's cache folder, mode
// 0700, so no other user can put a file where the program will run or write it.
// File names in it are the program's own, never one taken from the network.

#include <QString>

class CDownloadFolder
{
public:
    // The folder, made (and set to 0700) when missing; empty when it cannot be had.
    static QString Path();
    // strFileName inside the folder; empty when the folder cannot be had.
    static QString FilePath(const QString& strFileName);
    // Where the firmware image of a package is kept, and where the program's installer is.
    static QString FirmwareImagePath();
    static QString InstallerPath();
};
