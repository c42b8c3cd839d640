#pragma once
// A part of the program built as a shared module in the program's folder (the update
// library with curl and OpenSSL behind it, the sound server's client), opened the first
// time it is used, so that starting the program does not load the libraries behind it.
// An opened module stays loaded until the program ends. Before the loader sees the file, it
// is checked as a file the program trusts (CTrustedFile) and as a module (CModuleFile); the
// descriptor that was checked is the one loaded, so the file checked is the file mapped.

#include <QString>

class SharedModule
{
public:
    // strFileName: the module's file name in Folder().
    explicit SharedModule(const QString& strFileName);

    // The folder modules are opened from: the program's own folder (links resolved), or the
    // one SetFolder named. Tests, which run from their own folders, name the build's.
    static QString Folder();
    static void SetFolder(const QString& strFolder);

    // Opens the module; false, with its path and the reason in *pStrError, when it cannot be
    // opened or fails its checks (then it is not loaded at all).
    bool Open(QString* pStrError);
    // The exported function pszSymbol of the open module; false, with the reason, when it has none.
    template <typename Function> bool Resolve(const char* pszSymbol, Function& function, QString* pStrError)
    {
        function = reinterpret_cast<Function>(ResolveAny(pszSymbol, pStrError));
        return function != nullptr;
    }
    QString Path() const;

private:
    void* ResolveAny(const char* pszSymbol, QString* pStrError);

    QString m_strFileName;
    void* m_pHandle = nullptr; // the loader's handle, never closed
};
