#pragma once
// The update manager's read-only view of the INI file; keys are "SECTION/key".

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

class CConfigFile
{
public:
    CConfigFile();
    ~CConfigFile();

    // Opens the file only if it exists.
    bool Init(const QString& strPath);
    void UnInit();
    bool IsOpen() const { return m_pSettings != nullptr; }
    // Invalid when the key is missing; an empty text when no file is open.
    QVariant GetValue(const QString& strKey) const;
    // The value as text, quotes around the whole value dropped: a value written
    // "a,b" reads the same as a,b.
    QString GetText(const QString& strKey) const;
    int GetNumber(const QString& strKey) const;

private:
    std::unique_ptr<QSettings> m_pSettings;
};
