#pragma once
// Writes one firmware image into one device on a thread of its own: Init reads and
// checks the image on the GUI thread before anything starts; run compares the
// image's version with the running firmware and runs the presenter's flash routine
// on its own copy of the device entry. Status and percent are atomics that the GUI
// thread polls.

#include "core/deviceentry.h"
#include "update/cfirmwareimage.h"

#include <QThread>

#include <atomic>

class CUpgradeFirmwareQThread : public QThread
{
    Q_OBJECT
public:
    explicit CUpgradeFirmwareQThread(QObject* pParent = nullptr);
    // Waits for a run that is still going: the flash routine takes no cancel
    // request, and it ends soon once the device stops answering.
    ~CUpgradeFirmwareQThread() override;

    // Reads the image, checks its placement in the device's flash and that it is
    // meant for this device (from its header, before the data is read), then its
    // sums. The image is held once. False leaves no buffer behind.
    // strAnnouncedVersion (when given) is the version the update document offered: the
    // image's header must say the same major and minor version.
    bool Init(const DeviceEntry& entry, const QString& strPath,
              const QString& strAnnouncedVersion = QString());
    void GetStatus(int* pnStatus, int* pnPercent) const;
    void FreeSections();

    const CFirmwareImage& Image() const { return m_image; }
    // Why the last Init refused the image (None after a successful one).
    CFirmwareImage::Fault GetFault() const { return m_fault; }

protected:
    void run() override;

private:
    CFirmwareImage m_image;
    DeviceEntry m_deviceEntry;
    std::atomic<int> m_nStatus{0};
    std::atomic<int> m_nPercent{0};
    CFirmwareImage::Fault m_fault = CFirmwareImage::Fault::None;
};
