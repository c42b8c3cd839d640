#pragma once
// Checks the update server for a newer version of the program itself.

#include "ktupdate/kt_update_types.h"
#include "update/cupdatechecker.h"

class CUpdateSoftwareChecker : public CUpdateChecker
{
    Q_OBJECT
public:
    // pParam: the program's product code and its full version.
    CUpdateSoftwareChecker(const QString& strURL, const KTU_SOFTWARE_CHECK_PARAM* pParam);

protected:
    int CreateCheckInstance() override;
    int ParsePackageInfo(int hUpdate, PackageInfo* pInfo) override;

private:
    QString m_strURL;
    QString m_strCurVersion;
    char m_szProductID[32] = {};
    char m_szSoftwareVersion[32] = {};
    KTU_SOFTWARE_CHECK_PARAM m_param{m_szProductID, m_szSoftwareVersion};
};
