#pragma once
// What the update tests share: an INI file pointing the update manager at a real
// nginx on 127.0.0.1, update documents the tests write, and waits on the manager's
// signals with deadlines.

#include "tests/support/testservers.h"

#include "platform/sharedmodule.h"
#include "protocol/kt_wire.h"
#include "update/ktupdatemodule.h"

#include <QFile>
#include <QSignalSpy>
#include <QString>
#include <QTest>

#include <QCryptographicHash>

#include <functional>

// The update library is opened from the program's folder; a test runs from its own.
inline const bool kUpdateModuleFolderNamed =
    (SharedModule::SetFolder(QStringLiteral(FG_TEST_MODULE_DIR)), true);

// Waits until the spy has seen an emission whose first argument satisfies pred.
inline bool WaitForStatus(QSignalSpy& spy, const std::function<bool(int)>& pred, int nTimeoutMs = 60000)
{
    int nSeen = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < nTimeoutMs)
    {
        for (; nSeen < spy.count(); ++nSeen)
        {
            if (pred(spy.at(nSeen).at(0).toInt()))
                return true;
        }
        spy.wait(200);
    }
    return false;
}

inline QString WriteIni(const QString& strDir, const QString& strBody)
{
    const QString strPath = strDir + "/FramegateUtility.ini";
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(strBody.toUtf8());
    return strPath;
}

// An [UPGRADE] section for one server; extra lines go at its end.
inline QString UpgradeIni(const std::string& strServers, const QString& strExtra = QString())
{
    return QStringLiteral("[SETTINGS]\nLanguage=English\n[UPGRADE]\nServerURLUpdateTime=2017-06-15 09:30:00\n"
                          "ServerURL=") +
           QString::fromStdString(strServers) +
           "\nDnsTimeout=5\nReqTimeout=5\nFirmwareURL=/fw/Update.json\nSoftwareURL=/sw/Update.json\n" +
           strExtra;
}

// The same for servers whose certificates the test authority of ca signs (CAFile).
inline QString UpgradeIni(const ktutest::NginxServer& ca, const std::string& strServers,
                          const QString& strExtra = QString())
{
    return UpgradeIni(strServers,
                      QStringLiteral("CAFile=") + QString::fromStdString(ca.CaFile()) + "\n" + strExtra);
}

// A firmware document offering each (version, package, digest) for the product and hardware version.
struct Offer
{
    std::string strVersion;
    std::string strPackage;
    std::string strMd5;
    std::string strChangeLog;
};

inline std::string ResultsJson(const char* szVersionKey, const std::vector<Offer>& offers)
{
    std::string json = "[";
    for (size_t i = 0; i < offers.size(); ++i)
    {
        const Offer& o = offers[i];
        json += std::string(i ? "," : "") + "{\"" + szVersionKey + "\":\"" + o.strVersion +
                "\",\"Package\":\"" + o.strPackage + "\",\"MD5\":\"" + o.strMd5 + "\",\"ChangeLog\":\"" +
                o.strChangeLog + "\"}";
    }
    return json + "]";
}

inline std::string FirmwareDocument(const std::string& strProduct, const std::string& strHardware,
                                    const std::vector<Offer>& offers)
{
    return "{\"UpdatePolicy\":[{\"Req\":{\"Class\":\"Firmware\",\"ProductID\":\"" + strProduct +
           "\",\"HardwareVersion\":\"" + strHardware +
           "\"},\"Res\":" + ResultsJson("FirmwareVersion", offers) + "}]}";
}

inline std::string SoftwareDocument(const std::string& strProduct, const std::vector<Offer>& offers)
{
    return "{\"UpdatePolicy\":[{\"Req\":{\"Class\":\"Software\",\"ProductID\":\"" + strProduct +
           "\"},\"Res\":" + ResultsJson("SoftwareVersion", offers) + "}]}";
}

// Puts the image at /fw<strPackage> and a firmware document offering it as strVersion for
// the product and hardware version given; the digest is the image's unless strDigest is given.
inline bool ServeFirmwareImage(ktutest::NginxServer& server, uint16_t u16ProductId, char chHardwareVersion,
                               const QByteArray& image, const std::string& strPackage,
                               const std::string& strVersion, const std::string& strChangeLog,
                               std::string strDigest = std::string())
{
    if (strDigest.empty())
        strDigest = QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex().toStdString();
    return server.PutFile("/fw" + strPackage, image.toStdString()) &&
           server.PutFile("/fw/Update.json",
                          FirmwareDocument(std::to_string(u16ProductId), std::string(1, chHardwareVersion),
                                           {{strVersion, strPackage, strDigest, strChangeLog}}));
}

// The firmware check parameters of a device, as the main window builds them.
struct CheckTexts
{
    QByteArray product, firmwareId, hardware, version;
    KTU_FIRMWARE_CHECK_PARAM Param() const
    {
        return {product.constData(), firmwareId.constData(), hardware.constData(), version.constData()};
    }
};

inline CheckTexts TextsOf(const ChannelInfo& info)
{
    const uint32_t v = info.u32FirmwareVersion;
    return {QByteArray::number(info.u16ProductId), QByteArray::number(info.u8FirmwareId),
            QByteArray(1, info.chHardwareVersion),
            QStringLiteral("%1.%2.%3").arg(v >> 24).arg((v >> 16) & 0xFF).arg(v & 0xFFFF).toLatin1()};
}
