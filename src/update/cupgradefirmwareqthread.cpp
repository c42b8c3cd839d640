#include "update/cupgradefirmwareqthread.h"

#include "core/applogger.h"
#include "core/cflashroutine.h"
#include "core/framegatepresenter.h"

#include <QDebug>
#include <QFile>

CUpgradeFirmwareQThread::CUpgradeFirmwareQThread(QObject* pParent) : QThread(pParent) {}

CUpgradeFirmwareQThread::~CUpgradeFirmwareQThread()
{
    wait();
    FreeSections();
}

bool CUpgradeFirmwareQThread::Init(const DeviceEntry& entry, const QString& strPath)
{
    qDebug().noquote() << "CUpgradeFirmwareQThread::Init " + strPath;
    // The buffers belong to a run that is still going.
    if (isRunning())
        return false;
    FreeSections();
    qDebug() << "CUpgradeFirmwareQThread::Init check device storage...";
    m_nStatus.store(RESULT_IDLE);
    m_nPercent.store(0);
    m_fault = CFirmwareImage::Fault::None;

    // Where the image goes and what it is for are known from its header: an image
    // that cannot fit the device is refused before its data is read.
    const uint32_t u32HeaderAddress = entry.flashInfo.u32HeaderAddress;
    const char* szFailure = nullptr;
    auto headerCheck = [&](CFirmwareImage& image)
    {
        if (!image.CheckPlacement(u32HeaderAddress))
            szFailure = "CUpgradeFirmwareQThread::Init sections overlap the firmware header!";
        else if (!image.MatchesDevice(entry.channelInfo))
            szFailure = "CUpgradeFirmwareQThread::Init check device and firmware match failed!";
        return szFailure == nullptr;
    };
    if (!m_image.ReadFile(QFile::encodeName(strPath).toStdString(), headerCheck))
    {
        if (!szFailure)
            szFailure = "CUpgradeFirmwareQThread::Init readKTF failed!";
    }
    else if (!m_image.VerifyData())
    {
        szFailure = "CUpgradeFirmwareQThread::Init verifyData failed!";
    }
    m_fault = m_image.LastFault();
    if (szFailure)
    {
        qDebug() << szFailure;
        APP_LOG(LogLevel_Error, "CUpgradeFirmwareQThread::Init", szFailure);
        FreeSections();
        return false;
    }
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
