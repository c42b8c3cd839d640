#pragma once
// Prepares a no-signal picture file off the GUI thread: reads and decodes it (a JPEG
// scaled while it is read), stretches and encodes it, then tells the GUI thread. A large
// picture takes seconds to decode; the window answers meanwhile. One picture at a time.

#include "pages/cstatuspicture.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class CStatusPictureLoader : public QObject
{
    Q_OBJECT
public:
    struct Outcome
    {
        QString strFile;
        CStatusPicture::Result load = CStatusPicture::Result::InvalidFormat;
        CStatusPicture::Result encode = CStatusPicture::Result::TooComplex;
        std::vector<uint8_t> encoded; // nSize bytes when encode is Ok
        int nSize = 0;                // also set when the encoding does not fit
    };

    explicit CStatusPictureLoader(QObject* pParent = nullptr);
    ~CStatusPictureLoader() override;

    // Starts preparing the file; false while another picture is being prepared.
    bool Start(const QString& strFile);
    bool IsBusy() const { return m_watcher.isRunning(); }
    // What the last preparation gave; valid once finished() came.
    Outcome GetOutcome() const;

    // Runs on the calling thread: what Start has done off the GUI thread.
    static Outcome Prepare(const QString& strFile);

signals:
    void finished();

private:
    QFutureWatcher<Outcome> m_watcher;
};
