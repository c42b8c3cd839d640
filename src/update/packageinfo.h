#pragma once
// One package an update check found: its version, the download address the
// update library built from the document, the expected MD5 digest and the
// release notes, each a zero-terminated text of at most 1024 characters.

#include <QString>

#include <cstddef>

struct PackageInfo
{
    static constexpr size_t TEXT_SIZE = 1025;

    char version[TEXT_SIZE] = {};
    char url[TEXT_SIZE] = {};
    char MD5[TEXT_SIZE] = {};
    char ChangeLog[TEXT_SIZE] = {};

    // Copies text into one of the fields, cut so that it stays terminated.
    static void SetText(char (&field)[TEXT_SIZE], const char* szText);
    static QString Text(const char (&field)[TEXT_SIZE]);
    // A version the program shows and compares: one to eight numbers of at most nine digits,
    // joined by dots (at most 79 characters). Anything else from a server is no version.
    static bool IsPlainVersion(const QString& strVersion);
};
