#include "platform/sharedmodule.h"

#include <QCoreApplication>
#include <QDir>

#include <mutex>

namespace
{
struct FolderSetting
{
    std::mutex lock;
    QString strFolder; // empty: the program's own folder
};

// Made on first use: a test names its folder while its statics are being made.
FolderSetting& Setting()
{
    static FolderSetting setting;
    return setting;
}
} // namespace

SharedModule::SharedModule(const QString& strFileName) : m_strFileName(strFileName) {}

QString SharedModule::Folder()
{
    {
        FolderSetting& setting = Setting();
        std::lock_guard<std::mutex> lock(setting.lock);
        if (!setting.strFolder.isEmpty())
            return setting.strFolder;
    }
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

void SharedModule::SetFolder(const QString& strFolder)
{
    FolderSetting& setting = Setting();
    std::lock_guard<std::mutex> lock(setting.lock);
    setting.strFolder = strFolder;
}

QString SharedModule::Path() const
{
    const QString strFolder = Folder();
    return strFolder.isEmpty() ? m_strFileName : QDir(strFolder).filePath(m_strFileName);
}

bool SharedModule::Open(QString* pStrError)
{
    if (m_library.isLoaded())
        return true;
    if (Folder().isEmpty())
    {
        if (pStrError)
            *pStrError =
                QStringLiteral("the program's folder is not known, so %1 cannot be found").arg(m_strFileName);
        return false;
    }
    // Only the file in the program's folder: never a library of that name found elsewhere.
    m_library.setFileName(Path());
    if (m_library.load())
        return true;
    if (pStrError)
        *pStrError = m_library.errorString();
    return false;
}

QFunctionPointer SharedModule::ResolveAny(const char* pszSymbol, QString* pStrError)
{
    const QFunctionPointer function = m_library.isLoaded() ? m_library.resolve(pszSymbol) : nullptr;
    if (!function && pStrError)
        *pStrError = QStringLiteral("%1 has no function %2").arg(Path(), QLatin1String(pszSymbol));
    return function;
}
