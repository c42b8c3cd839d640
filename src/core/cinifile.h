#pragma once
// The program's INI file read as plain text, the one reader behind every user of the
// file. Keys are "SECTION/Key". Nothing in the file is ever turned into a serialised
// value: "@Variant(...)" or "@ByteArray(...)" is text like any other.
//
// The text is UTF-8 (a byte-order mark at the start is skipped); lines end in LF, CR LF
// or CR. A line whose first non-blank character is ';' or '#' is a comment, and so is
// everything after a ';' outside double quotes. "[NAME]" starts a section; "key=value"
// (split at the first '=') gives a key of that section; any other line is ignored. A key
// given twice keeps its last value; a key before every section has no section part.
// A value is the text as written, blanks around it dropped: double quotes are dropped and
// the text between them is kept as it is (blanks, commas, ';', '='), a backslash in there
// keeping the character after it (\" and \\); nothing else is interpreted, so "a,b"
// quoted or not reads a,b.

#include <QHash>
#include <QString>
#include <QStringList>

class QByteArray;

class CIniFile
{
public:
    // The program's INI file holds a few short keys; a larger file is no settings file.
    static constexpr qint64 MAX_FILE_BYTES = 1024 * 1024;

    // Reads the file at strPath. False, with no key, when there is no plain file there,
    // it cannot be read or it holds more than MAX_FILE_BYTES (the last two are logged).
    bool Load(const QString& strPath);
    // The keys of INI text already in memory (at most MAX_FILE_BYTES of it is read).
    void Parse(const QByteArray& bytes);

    bool Contains(const QString& strKey) const { return m_values.contains(strKey); }
    QStringList Keys() const { return m_values.keys(); }
    // The value as written; empty when the key is absent.
    QString Text(const QString& strKey) const { return m_values.value(strKey); }
    // The value as a decimal 32-bit number, blanks around it allowed. nDefault when the
    // key is absent or empty, and also, with a log line, when its value is no such number.
    int Number(const QString& strKey, int nDefault) const;

    // A value as a log line may show it: at most 64 characters, control characters as \xNN.
    static QString QuotedForLog(const QString& strValue);

private:
    QHash<QString, QString> m_values;
};
