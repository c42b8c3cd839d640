#pragma once
// Writes one firmware image into one device on a thread of its own: the image is read and
// checked before anything starts (CheckImage, on whatever thread the caller picks: the
// update manager uses the pool, so the window keeps answering); run compares the image's
// version with the running firmware and runs the presenter's flash routine on its own copy
// of the device entry. Status and percent are atomics that the GUI thread polls.

#include "core/deviceentry.h"
#include "update/cfirmwareimage.h"

#include <QThread>

#include <atomic>
#include <memory>

class CUpgradeFirmwareQThread : public QThread
{
    Q_OBJECT
public:
    // What the check of an image file found: the image, held once, or why it was refused.
    struct CheckedImage
    {
        CFirmwareImage image;
        CFirmwareImage::Fault fault = CFirmwareImage::Fault::None;
        bool bPassed = false;
    };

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
    // The reading and checking of Init, for the device with this channel information and
    // firmware header address; it touches no thread object, so any thread may run it.
    static std::shared_ptr<CheckedImage> CheckImage(const ChannelInfo& channelInfo, uint32_t u32HeaderAddress,
                                                    const QString& strPath,
                                                    const QString& strAnnouncedVersion);
    // Takes an image CheckImage passed for the write into entry's device; false (nothing
    // kept, the fault noted) for a refused image or while a run still goes on.
    bool Adopt(std::shared_ptr<CheckedImage> pChecked, const DeviceEntry& entry);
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
