/*
 * Finds a module file, has it checked, loads it with dlopen and looks up functions in it. Open
 * takes the path from Folder, passes one descriptor through both checks to the loader, and keeps
 * the handle that ResolveAny needs, so Open must succeed before any lookup. The folder setting is
 * shared by all modules and guarded by its own mutex.
 */
#include "platform/sharedmodule.h"

#include "platform/cmodulefile.h"
#include "platform/ctrustedfile.h"

#include <QCoreApplication>
#include <QDir>

#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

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

// Affects later calls only: a module already open keeps its handle, though Path then names the new
// folder. An empty name brings back the program's own folder.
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
    // The handle is stored only after every step has passed, so a failed Open can be tried again.
    if (m_pHandle)
        return true;
    // Without a folder, Path gives the bare file name, which would be looked up in the working
    // directory.
    if (Folder().isEmpty())
    {
        if (pStrError)
            *pStrError =
                QStringLiteral("the program's folder is not known, so %1 cannot be found").arg(m_strFileName);
        return false;
    }
    // Only the file in the program's folder: never a library of that name found elsewhere.
    const QString strPath = Path();
    struct stat info = {};
    const int fd = CTrustedFile::Open(strPath, &info, pStrError);
    if (fd < 0)
        return false;
    QString strWhy;
    if (!CModuleFile::Check(fd, static_cast<long long>(info.st_size), &strWhy))
    {
        ::close(fd);
        if (pStrError)
            *pStrError = strPath + QStringLiteral(": ") + strWhy;
        return false;
    }
    // The loader opens the descriptor checked above, not the name again: what it maps is
    // the file that passed.
    const QByteArray fdPath = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
    // RTLD_NOW makes an unresolved function fail here, not at its first call; RTLD_LOCAL keeps the
    // module's symbols out of other libraries' lookups.
    void* pHandle = ::dlopen(fdPath.constData(), RTLD_NOW | RTLD_LOCAL);
    const char* pszError = pHandle ? nullptr : ::dlerror();
    ::close(fd);
    if (!pHandle)
    {
        // The loader's message would name a path such as /proc/self/fd/7, meaningless once closed,
        // so the real path goes in front.
        if (pStrError)
            *pStrError = strPath + QStringLiteral(": ") +
                         (pszError ? QString::fromLocal8Bit(pszError).replace(QString::fromLatin1(fdPath),
                                                                              QStringLiteral("the module"))
                                   : QStringLiteral("the loader refused it"));
        return false;
    }
    m_pHandle = pHandle;
    return true;
}

void* SharedModule::ResolveAny(const char* pszSymbol, QString* pStrError)
{
    void* pFunction = m_pHandle ? ::dlsym(m_pHandle, pszSymbol) : nullptr;
    if (!pFunction && pStrError)
        *pStrError = QStringLiteral("%1: it has no function %2").arg(Path(), QLatin1String(pszSymbol));
    return pFunction;
}
