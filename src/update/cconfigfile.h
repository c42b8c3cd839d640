#pragma once
// The update manager's read-only view of the INI file; keys are "SECTION/key".
// The file is read as plain text (CIniFile).

#include <QString>
#include <QVariant>

#include <memory>

class CIniFile;

class CConfigFile
{
public:
    CConfigFile();
    ~CConfigFile();

    // Opens the file only if it exists (and can be read, and is not too large).
    bool Init(const QString& strPath);
    void UnInit();
    bool IsOpen() const { return m_pIni != nullptr; }
    // The text of the key; invalid when the key is missing, an empty text when no file is open.
    QVariant GetValue(const QString& strKey) const;
    // The value as text, quotes around the whole value dropped: a value written
    // "a,b" reads the same as a,b.
    QString GetText(const QString& strKey) const;
    // nDefault when the key is missing, empty or no number (the last one logged).
    int GetNumber(const QString& strKey, int nDefault) const;

private:
    std::unique_ptr<CIniFile> m_pIni;
};
