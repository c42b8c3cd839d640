/*
 * Supplies the firmware side of an update check: the device's texts, the library call that opens
 * the check and the version that results are compared with. SetParam has to come before a check,
 * because the library call is given m_param, whose pointers lead to the buffers filled there.
 */
#include "update/cupdatefirmwarechecker.h"

#include "update/checktext.h"
#include "update/ktupdatemodule.h"

#include <QDebug>

CUpdateFirmwareChecker::CUpdateFirmwareChecker(const QString& strURL) : m_strURL(strURL) {}

void CUpdateFirmwareChecker::SetParam(const KTU_FIRMWARE_CHECK_PARAM* pParam)
{
    // A null parameter keeps the texts of the call before.
    if (!pParam)
        return;
    char szFull[32] = {};
    CopyCheckText(szFull, pParam->FirmwareVersion);
    m_strCurVersion = QString::fromLatin1(szFull);
    CopyCheckText(m_szFirmwareVersion, MajorMinor(m_strCurVersion).toLatin1().constData());
    CopyCheckText(m_szProductID, pParam->ProductID);
    CopyCheckText(m_szFirmwareID, pParam->FirmwareID);
    CopyCheckText(m_szHardwareVersion, pParam->HardwareVersion);
}

int CUpdateFirmwareChecker::CreateCheckInstance()
{
    m_strCheckName = QStringLiteral("check firmware update");
    return KtUpdateModule::CheckFirmware(m_strURL.toLatin1().constData(), &m_param, nullptr, nullptr);
}

int CUpdateFirmwareChecker::ParsePackageInfo(int hUpdate, PackageInfo* pInfo)
{
    qDebug().noquote() << "now check FirmwareVersion. m_strCurVersion=" + m_strCurVersion;
    return parsePackageInfoBase(hUpdate, pInfo, QStringLiteral("FirmwareVersion"), m_strCurVersion);
}
