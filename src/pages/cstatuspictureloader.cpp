#include "pages/cstatuspictureloader.h"

#include <QtConcurrent/QtConcurrentRun>

CStatusPictureLoader::CStatusPictureLoader(QObject* pParent) : QObject(pParent)
{
    connect(&m_watcher, &QFutureWatcher<Outcome>::finished, this, &CStatusPictureLoader::finished);
}

// The preparation still running finishes on its own; its outcome is dropped with the
// watcher, and the thread pool waits for it only when the program ends.
CStatusPictureLoader::~CStatusPictureLoader() = default;

bool CStatusPictureLoader::Start(const QString& strFile)
{
    if (IsBusy())
        return false;
    m_watcher.setFuture(QtConcurrent::run(&CStatusPictureLoader::Prepare, strFile));
    return true;
}

CStatusPictureLoader::Outcome CStatusPictureLoader::GetOutcome() const
{
    if (!m_watcher.isFinished() || m_watcher.future().resultCount() == 0)
        return Outcome();
    return m_watcher.result();
}

CStatusPictureLoader::Outcome CStatusPictureLoader::Prepare(const QString& strFile)
{
    Outcome outcome;
    outcome.strFile = strFile;
    std::vector<uint8_t> rgb;
    outcome.load = CStatusPicture::LoadFile(strFile, rgb);
    if (outcome.load == CStatusPicture::Result::Ok)
        outcome.encode = CStatusPicture::Encode(rgb, outcome.encoded, outcome.nSize);
    return outcome;
}
