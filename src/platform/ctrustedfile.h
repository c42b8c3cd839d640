#pragma once
// A file the program trusts for what it runs or whom it believes (a module in its folder, the
// authority of a private update server): only a regular file that no one but root and this
// user can have written. Opened without waiting, so a named pipe, device or folder put in
// its place is refused at once instead of holding the start.

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

class CTrustedFile
{
public:
    // Opens strPath for reading (links followed) when it is a regular file owned by root or
    // the effective user and writable by neither its group nor others. The descriptor (the
    // caller closes it) with its facts in *pInfo, or -1 with the path and why in *pStrError.
    static int Open(const QString& strPath, struct stat* pInfo, QString* pStrError);
    // The whole file under the same rules, when it holds at most nMaxBytes bytes.
    static bool ReadAll(const QString& strPath, qint64 nMaxBytes, QByteArray& bytes, QString* pStrError);
};
