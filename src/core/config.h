#pragma once
// Read-only access to the program's INI file; keys are written
// "SECTION/Key". A reader is a local object of the function that needs it.
// The file is read as plain text (CIniFile).

#include <QString>

#include <memory>

class CIniFile;

class CConfig
{
public:
    CConfig();
    virtual ~CConfig();
    CConfig(const CConfig&) = delete;
    CConfig& operator=(const CConfig&) = delete;

    // False, and no file created, when no file exists at strPath (or it cannot
    // be read, or is too large to be the program's INI file).
    bool Open(const QString& strPath);
    void Close();
    bool IsOpen() const { return m_pIni != nullptr; }

    // 0 when the key is absent, not a number (logged) or the reader is closed.
    int GetInt(const QString& strKey) const;
    // Empty when the key is absent or the reader is closed.
    QString GetString(const QString& strKey) const;

private:
    std::unique_ptr<CIniFile> m_pIni;
};
