#pragma once
// Checks the update server for newer firmware of the current device.

#include "ktupdate/kt_update_types.h"
#include "update/cupdatechecker.h"

class CUpdateFirmwareChecker : public CUpdateChecker
{
    Q_OBJECT
public:
    explicit CUpdateFirmwareChecker(const QString& strURL);

    // The device's texts; the firmware version goes to the server in its
    // major.minor form and results are compared against the full one.
    void SetParam(const KTU_FIRMWARE_CHECK_PARAM* pParam);
    QString CurrentVersion() const { return m_strCurVersion; }
    const KTU_FIRMWARE_CHECK_PARAM& Param() const { return m_param; }

protected:
    int CreateCheckInstance() override;
    int ParsePackageInfo(int hUpdate, PackageInfo* pInfo) override;

private:
    QString m_strURL;
    QString m_strCurVersion;
    char m_szProductID[32] = {};
    char m_szFirmwareID[32] = {};
    char m_szHardwareVersion[32] = {};
    char m_szFirmwareVersion[32] = {};
    KTU_FIRMWARE_CHECK_PARAM m_param{m_szProductID, m_szFirmwareID, m_szHardwareVersion, m_szFirmwareVersion};
};
