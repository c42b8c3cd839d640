#include "update/cupdatesoftwarechecker.h"

#include "core/log/applogger.h"
#include "update/checktext.h"
#include "update/ktupdatemodule.h"

#include <QDebug>

CUpdateSoftwareChecker::CUpdateSoftwareChecker(const QString& strURL, const KTU_SOFTWARE_CHECK_PARAM* pParam)
    : m_strURL(strURL)
{
    if (pParam)
    {
        CopyCheckText(m_szProductID, pParam->ProductID);
        char szFull[32] = {};
        CopyCheckText(szFull, pParam->SoftwareVersion);
        m_strCurVersion = QString::fromLatin1(szFull);
        CopyCheckText(m_szSoftwareVersion, MajorMinor(m_strCurVersion).toLatin1().constData());
    }
}

int CUpdateSoftwareChecker::CreateCheckInstance()
{
    m_strCheckName = QStringLiteral("check software update");
    const int hUpdate =
        KtUpdateModule::CheckSoftware(m_strURL.toLatin1().constData(), &m_param, nullptr, nullptr);
    APP_LOG(LogLevel_Info, "CUpdateSoftwareChecker::CreateCheckInstance",
            "CreateCheckInstance() return productId=" << m_szProductID
                                                      << ", software versiont=" << m_szSoftwareVersion);
    return hUpdate;
}

int CUpdateSoftwareChecker::ParsePackageInfo(int hUpdate, PackageInfo* pInfo)
{
    qDebug().noquote() << "ParsePackageInfo m_strCurVersion=" + m_strCurVersion;
    return parsePackageInfoBase(hUpdate, pInfo, QStringLiteral("SoftwareVersion"), m_strCurVersion);
}
