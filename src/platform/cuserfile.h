#pragma once
// A file the user picked in a file dialog. Only a regular file is opened or replaced:
// a named pipe, a device node, a socket or a folder is refused before anything opens
// it, so nothing waits on a pipe that never ends or touches a device.

#include <QFile>
#include <QString>

class CUserFile
{
public:
    // Opens strPath for reading into file when it is a regular file (links followed).
    // False, with file closed, for anything else and for a file that cannot be opened.
    static bool OpenForReading(const QString& strPath, QFile& file);
    // Whether a file may be written at strPath: nothing is there yet, or a regular file
    // (links followed) is.
    static bool IsWritableTarget(const QString& strPath);
};
