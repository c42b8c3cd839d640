#pragma once
// The HDMI page: the automatic-EDID options, the capture and loop-through EDIDs on a
// sub-tab container, and the nine HDMI InfoFrames the device received on its input, each
// shown only while the video signal is locked.

#include "core/cdevicewriter.h"
#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"
#include "protocol/kt_infoframe.h"
#include "widgets/wpagebase.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>

class QEDIDInputWidget;
class QEDIDLoopThroughWidget;
class QInfoFrameWidget;
class QWrapperCheckBox;
class QWrapperStack;

// The untranslated name of InfoFrame nIndex (0 to 8), empty for any other index.
QString GetInfoFrameName(int nIndex);
// The used payload of a packet as lines of eight bytes, each line ending in "\r\n" (the
// view) or "<br>" (the report).
QString FormatInfoFrameData(const InfoFramePacket& packet, bool bHtml);
// True when the header, checksum and used payload sum to 0 and the length fits the packet.
bool IsInfoFrameChecksumValid(const InfoFramePacket& packet);

class WTabPageHdmi : public QWidget, public WPageBase, public IFramegateNotify
{
    Q_OBJECT
public:
    static constexpr int INFOFRAME_COUNT = 9;

    explicit WTabPageHdmi(QWidget* pParent = nullptr);
    ~WTabPageHdmi() override;

    // Reloads the options, the EDIDs and the InfoFrames from the current device.
    virtual void ReloadPage(int nMask, bool bDefault);
    QString GetReportHtml() override;
    // The container keeps the page off the listeners for a device without an HDMI page.
    void SetListening(bool bListen);

    // Notification thread: each only hands the notice to the GUI thread.
    void OnHDMIInfoStatusChanged(uint64_t ullStatusBits) override;
    void OnLoopThroughChanged(uint64_t ullStatusBits) override;

    QWrapperCheckBox* GetAutoEdidBox() const { return m_pAutoEdidBox; }
    QWrapperCheckBox* GetKeepLastBox() const { return m_pKeepLastBox; }
    QWrapperCheckBox* GetAddAudioBox() const { return m_pAddAudioBox; }
    QWrapperCheckBox* GetLimitedPixelClockBox() const { return m_pLimitedPixelClockBox; }
    QEDIDInputWidget* GetEdidInputWidget() const { return m_pEdidInput; }
    QEDIDLoopThroughWidget* GetLoopThroughWidget() const { return m_pLoopThrough; }
    QWrapperStack* GetEdidStack() const { return m_pEdidStack; }
    QWrapperStack* GetInfoFrameStack() const { return m_pInfoFrameStack; }
    QInfoFrameWidget* GetInfoFrameWidget(int nIndex) const;

signals:
    void videoSignalChanged(bool bHDMI);
    // The page disabled its controls while one of them had the keyboard focus.
    void signal_resetFocus();

private slots:
    void OnEdidTabChanged(int nIndex);
    void OnInfoFrameTabChanged(int nIndex);

public slots:
    // The Input page's video-input signal, delivered after videoSignalChanged: the page
    // works only while the input is HDMI.
    void OnVideoChanged(bool bHDMI);

private:
    // One automatic-EDID box and the bit of the EDID mode its click writes: set when the
    // box is checked (bSetWhenChecked) or when it is cleared.
    struct EdidModeBox
    {
        QWrapperCheckBox* pBox;
        uint8_t u8Bit;
        bool bSetWhenChecked;
    };
    static constexpr size_t kEdidModeBoxes = 4;

    void OnEdidBoxClicked(const EdidModeBox& box);
    // The boxes and EDIDs read again from the device (queued to its request thread).
    void ReadAgain();
    // The notices on the GUI thread.
    void OnLoopThroughChanged2(qulonglong ullStatusBits);
    void OnHDMIInfoStatusChanged2(qulonglong ullStatusBits);
    void InitPage();
    void UpdateInfoFrame(int nIndex);
    void UpdateAllInfoFrames();
    void ConnectBoxes(bool bConnect);
    void BuildFocusRing(bool bLoopThrough);

    QWrapperCheckBox* m_pAutoEdidBox = nullptr;
    QWrapperCheckBox* m_pKeepLastBox = nullptr;
    QWrapperCheckBox* m_pAddAudioBox = nullptr;
    QWrapperCheckBox* m_pLimitedPixelClockBox = nullptr;
    QEDIDInputWidget* m_pEdidInput = nullptr;
    QEDIDLoopThroughWidget* m_pLoopThrough = nullptr;
    QWrapperStack* m_pEdidStack = nullptr;
    QWrapperStack* m_pInfoFrameStack = nullptr;
    std::array<QInfoFrameWidget*, INFOFRAME_COUNT> m_infoFrames{};
    // The boxes' handlers, away while the page sets the boxes from the device.
    std::array<QMetaObject::Connection, kEdidModeBoxes> m_boxConnections{};
    CDeviceWriter m_writer;
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};
