#include "update/cupgradefirmwareqthread.h"

#include "core/log/applogger.h"
#include "core/cflashroutine.h"
#include "core/framegatepresenter.h"

#include <QDebug>
#include <QFile>
#include <QStringList>

CUpgradeFirmwareQThread::CUpgradeFirmwareQThread(QObject* pParent) : QThread(pParent) {}

CUpgradeFirmwareQThread::~CUpgradeFirmwareQThread()
{
    wait();
    FreeSections();
}

bool CUpgradeFirmwareQThread::Init(const DeviceEntry& entry, const QString& strPath,
                                   const QString& strAnnouncedVersion)
{
    // The buffers belong to a run that is still going.
    if (isRunning())
    {
        qDebug().noquote() << "CUpgradeFirmwareQThread::Init " + strPath;
        return false;
    }
    FreeSections();
    return Adopt(
        CheckImage(entry.channelInfo, entry.flashInfo.u32HeaderAddress, strPath, strAnnouncedVersion), entry);
}

std::shared_ptr<CUpgradeFirmwareQThread::CheckedImage>
CUpgradeFirmwareQThread::CheckImage(const ChannelInfo& channelInfo, uint32_t u32HeaderAddress,
                                    const QString& strPath, const QString& strAnnouncedVersion)
{
    qDebug().noquote() << "CUpgradeFirmwareQThread::Init " + strPath;
    qDebug() << "CUpgradeFirmwareQThread::Init check device storage...";
    auto pChecked = std::make_shared<CheckedImage>();
    CFirmwareImage& image = pChecked->image;

    // Where the image goes and what it is for are known from its header: an image
    // that cannot fit the device is refused before its data is read.
    // The user was told the announced version: an image of another one is not written.
    const QStringList announced = strAnnouncedVersion.split(QLatin1Char('.'));
    bool bMajor = false;
    bool bMinor = false;
    const int nMajor = announced.size() >= 2 ? int(announced.at(0).toUShort(&bMajor)) : -1;
    const int nMinor = announced.size() >= 2 ? int(announced.at(1).toUShort(&bMinor)) : -1;
    const char* szFailure = nullptr;
    QString strVersionFailure;
    auto headerCheck = [&](CFirmwareImage& read)
    {
        const QString strImageVersion =
            QStringLiteral("%1.%2").arg(read.Header().u16MajorVersion).arg(read.Header().u16MinorVersion);
        if (!read.CheckPlacement(u32HeaderAddress))
        {
            szFailure = "CUpgradeFirmwareQThread::Init sections overlap the firmware header!";
        }
        else if (!read.MatchesDevice(channelInfo))
        {
            szFailure = "CUpgradeFirmwareQThread::Init check device and firmware match failed!";
        }
        else if (!strAnnouncedVersion.isEmpty() &&
                 !read.HasVersion(bMajor ? nMajor : -1, bMinor ? nMinor : -1))
        {
            strVersionFailure =
                QStringLiteral("CUpgradeFirmwareQThread::Init the image holds version %1, the "
                               "update announced %2: refused as damaged")
                    .arg(strImageVersion, strAnnouncedVersion.left(64));
            szFailure = "";
        }
        return szFailure == nullptr;
    };
    if (!image.ReadFile(QFile::encodeName(strPath).toStdString(), headerCheck))
    {
        if (!szFailure)
            szFailure = "CUpgradeFirmwareQThread::Init readKTF failed!";
    }
    else if (!image.VerifyData())
    {
        szFailure = "CUpgradeFirmwareQThread::Init verifyData failed!";
    }
    pChecked->fault = image.LastFault();
    if (szFailure)
    {
        const QString strFailure =
            strVersionFailure.isEmpty() ? QString::fromLatin1(szFailure) : strVersionFailure;
        qDebug().noquote() << strFailure;
        APP_LOG(LogLevel_Error, "CUpgradeFirmwareQThread::Init", strFailure);
        image.Clear();
        return pChecked;
    }
    pChecked->bPassed = true;
    return pChecked;
}

bool CUpgradeFirmwareQThread::Adopt(std::shared_ptr<CheckedImage> pChecked, const DeviceEntry& entry)
{
    if (isRunning())
        return false;
    FreeSections();
    m_nStatus.store(RESULT_IDLE);
    m_nPercent.store(0);
    m_fault = pChecked ? pChecked->fault : CFirmwareImage::Fault::Unreadable;
    if (!pChecked || !pChecked->bPassed)
        return false;
    m_image = std::move(pChecked->image);
    m_deviceEntry = entry;
    return true;
}

void CUpgradeFirmwareQThread::GetStatus(int* pnStatus, int* pnPercent) const
{
    if (pnStatus)
        *pnStatus = m_nStatus.load();
    if (pnPercent)
        *pnPercent = m_nPercent.load();
}

void CUpgradeFirmwareQThread::FreeSections()
{
    m_image.Clear();
}

void CUpgradeFirmwareQThread::run()
{
    qDebug() << "CUpgradeFirmwareQThread::run()";
    if (!m_image.IsLoaded())
        return;
    const uint32_t u32Running = m_deviceEntry.channelInfo.u32FirmwareVersion;
    if (m_image.IsOlderThan(u32Running))
    {
        qDebug().nospace() << "CUpgradeFirmwareQThread::run() headerVersionMaj "
                           << m_image.Header().u16MajorVersion << " <? driverVersionMaj "
                           << (u32Running >> 24) << ", headerVersionMin " << m_image.Header().u16MinorVersion
                           << " <? driverVersionMin " << ((u32Running >> 16) & 0xFF);
        qDebug() << "CUpgradeFirmwareQThread::run() need not upgrade!";
        m_nStatus.store(RESULT_NOT_NEEDED);
        return;
    }
    qDebug() << "CUpgradeFirmwareQThread::run() next call g_presenter.Upgrade";
    const bool bFactory = m_image.IsFactoryWrite(m_deviceEntry.u16LayoutId);
    m_nStatus.store(RESULT_IDLE);
    g_presenter.Upgrade(m_deviceEntry, m_image.HeaderBytes(), m_image.SectionData(), m_nStatus, m_nPercent,
                        bFactory);
}
