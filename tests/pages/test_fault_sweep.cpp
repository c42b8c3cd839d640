// Every control of the pages and their editors that writes to the device, swept with
// the simulated device's faults: the read the write depends on fails, the write itself
// is refused, or a sequence of writes fails halfway. After a failed read or a refused
// write the device holds what it held, the transcript shows no write of the report
// (after a failed read), nothing counts as unsaved, and the page shows the device's
// state again. A sequence that changed the device before it failed counts as unsaved.
// The same holds when the device falls silent, and the window waits for it at most once,
// within the bound.

#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "editors/qaudiocontrolwidget.h"
#include "editors/qcolorspacewidget.h"
#include "editors/qedidinputwidget.h"
#include "editors/qframeratewidget.h"
#include "editors/qimagesizewidget.h"
#include "pages/wtabpageadvanced.h"
#include "pages/wtabpagehdmi.h"
#include "pages/wtabpageinput.h"
#include "pages/wtabpagetiming.h"
#include "pages/wtabpagevideo.h"
#include "pages/wtabpagevolume.h"
#include "protocol/kt_report_audio.h"
#include "protocol/kt_report_edid.h"
#include "protocol/kt_report_formats.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_report_options.h"
#include "protocol/kt_report_timing.h"
#include "tests/support/pagerig.h"
#include "tests/support/windowwatchdog.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrapperslider.h"
#include "widgets/qwrapperspinbox.h"
#include "widgets/wcheckbox.h"
#include "widgets/wcombobox.h"
#include "widgets/wpushbutton.h"

#include <QLineEdit>
#include <QtTest>
#include <functional>

namespace
{
enum Device
{
    DEVICE_H4,     // HDMI, Rev3: Video, Advanced, HDMI, Input
    DEVICE_D2,     // analog inputs: Timing
    DEVICE_H2_OLD, // the device sets its own audio levels: Volume
};

// Video input source codes of the simulated D2.
constexpr uint32_t kInputVga = 2u << 8;

// One control that writes: how to drive it, the report its write depends on (0: it
// writes a whole report of its own and depends on no read) and the report it writes.
struct Control
{
    const char* pszName;
    Device device;
    uint8_t u8ReadId;
    uint8_t u8WriteId;
    std::function<void()> drive;
};

QString Box(const QWrapperCheckBox* pBox)
{
    return QStringLiteral("%1%2").arg(pBox->IsChecked() ? 'x' : '-').arg(pBox->isEnabled() ? 'e' : 'd');
}

QString Spin(const QWrapperSpinBox* pSpin)
{
    return QString::number(pSpin->value());
}

QString List(const QComboBox* pList)
{
    return QString::number(pList->currentIndex());
}

std::vector<uint8_t> NamePayload(int nMode, const std::string& strName)
{
    DeviceName name;
    name.u8Mode = static_cast<uint8_t>(nMode);
    name.strName = strName;
    std::vector<uint8_t> payload(name.Length(), 0);
    name.Encode(payload.data(), payload.size());
    return payload;
}

bool WroteReport(const SimFramegateDevice& device, uint8_t u8Id)
{
    for (const SimFrameRecord& frame : Writes(device))
        if (frame.id == u8Id)
            return true;
    return false;
}
} // namespace

class TestFaultSweep : public QObject
{
    Q_OBJECT

    PageRig m_rig;
    std::vector<std::shared_ptr<SimFramegateDevice>> m_devices;
    std::unique_ptr<WTabPageVideo> m_pVideo;
    std::unique_ptr<WTabPageAdvanced> m_pAdvanced;
    std::unique_ptr<WTabPageHdmi> m_pHdmi;
    std::unique_ptr<WTabPageTiming> m_pTiming;
    std::unique_ptr<WTabPageVolume> m_pVolume;
    std::unique_ptr<WTabPageInput> m_pInput;
    std::vector<Control> m_controls;

    SimFramegateDevice& Sim(Device d) { return *m_devices.at(size_t(d)); }
    template <typename Layout> void Put(Device d, uint8_t id, const Layout& layout)
    {
        Sim(d).SetSetting(SimSettingsCopy::Current, id, PayloadOf(layout));
    }
    static void Click(QWrapperCheckBox* pBox) { QTest::mouseClick(pBox->GetCheckBox(), Qt::LeftButton); }
    static void Press(QAbstractButton* pButton) { QTest::mouseClick(pButton, Qt::LeftButton); }
    const WTabPageVideo::Controls& V() const { return m_pVideo->GetControls(); }

    // The settings a user would have made on each device, away from every default, so a
    // write from a zeroed or stale buffer shows.
    void PrepareDevices()
    {
        VideoSignalStatus video;
        video.nState = KTCAP_SIGNAL_STATE_LOCKED;
        video.nActiveWidth = 1920;
        video.nActiveHeight = 1080;
        video.aspect = {16, 9};
        video.nColorFormat = KTCAP_COLOR_FORMAT_YUV_BT709;
        video.nQuantization = KTCAP_QUANTIZATION_LIMITED;
        video.nSaturation = KTCAP_SATURATION_LIMITED;
        Sim(DEVICE_H4).SetReplyOverride(KTCAP_HID_VIDEO_SIGNAL_STATUS, PayloadOf(video));
        VideoProcessSettings p;
        p.u32Flags = KTCAP_VIDEO_PROCESS_MIRROR;
        p.s16CropLeft = 100;
        p.s16CropTop = 50;
        p.s16CropRight = 1380;
        p.s16CropBottom = 770;
        p.aspect = {4, 3};
        p.nColorFormat = KTCAP_COLOR_FORMAT_YUV_BT709;
        p.nQuantization = KTCAP_QUANTIZATION_LIMITED;
        p.nDeinterlace = KTCAP_DEINTERLACE_WEAVE + 2;
        p.nArConversion = KTCAP_AR_CONVERSION_IGNORE + 1;
        Put(DEVICE_H4, KTCAP_HID_VIDEO_PROCESS_SETTINGS, p);
        InputAspectRatio aspect;
        aspect.aspect = {5, 4};
        Put(DEVICE_H4, KTCAP_HID_INPUT_ASPECT_RATIO, aspect);
        Sim(DEVICE_H4).SetSetting(SimSettingsCopy::Current, KTCAP_HID_DEVICE_NAME,
                                  NamePayload(KTCAP_DEVICE_NAME_CUSTOM, "Studio-A"));
        EdidMode mode;
        mode.Set(KTCAP_EDID_MODE_KEEP_LAST, true);
        Put(DEVICE_H4, KTCAP_HID_EDID_MODE, mode);

        InputSource vga;
        vga.u32Value = kInputVga;
        Put(DEVICE_D2, KTCAP_HID_VIDEO_INPUT_SOURCE, vga);
        Sim(DEVICE_D2).SetSetting(SimSettingsCopy::Current, KTCAP_HID_AUTO_SAMPLING_PHASE, {0});
        Sim(DEVICE_D2).SetSetting(SimSettingsCopy::Current, KTCAP_HID_AUTO_H_ALIGN, {0});
        Sim(DEVICE_D2).SetSetting(SimSettingsCopy::Current, KTCAP_HID_SAMPLING_PHASE, {12});
    }

    // What the page of a device shows of the controls the sweep drives.
    QString Shown(Device d)
    {
        QStringList parts;
        switch (d)
        {
        case DEVICE_H4:
            for (const QWrapperCheckBox* pBox :
                 {V().pInAspect, V().pInColor, V().pInQuant, V().pCapAspect, V().pCrop, V().pCapColor,
                  V().pCapQuant, V().pCapSat, V().pFlip, V().pMirror})
                parts << Box(pBox);
            for (const QWrapperSpinBox* pSpin :
                 {V().pInAspectX, V().pInAspectY, V().pCapAspectX, V().pCapAspectY, V().pCropLeft,
                  V().pCropTop, V().pCropRight, V().pCropBottom})
                parts << Spin(pSpin);
            for (const WComboBox* pList :
                 {V().pInColorList, V().pInQuantList, V().pCapColorList, V().pCapQuantList, V().pCapSatList,
                  V().pDeinterlace, V().pArConversion})
                parts << List(pList);
            parts << List(m_pAdvanced->GetDeviceNameCombo()) << m_pAdvanced->GetCustomNameEdit()->text()
                  << List(m_pAdvanced->GetStatusImageCombo()) << List(m_pAdvanced->GetUsbSpeedCombo());
            for (const QWrapperCheckBox* pBox :
                 {m_pHdmi->GetAutoEdidBox(), m_pHdmi->GetKeepLastBox(), m_pHdmi->GetAddAudioBox(),
                  m_pHdmi->GetLimitedPixelClockBox()})
                parts << Box(pBox);
            parts << Box(m_pInput->GetAutoScanBox()) << Box(m_pInput->GetLinkBox())
                  << List(m_pInput->GetVideoCombo());
            break;
        case DEVICE_D2:
            parts << Box(m_pTiming->GetAutoPhaseBox()) << Box(m_pTiming->GetAutoHAlignBox())
                  << Spin(m_pTiming->GetPhaseSpinBox())
                  << QString::number(m_pTiming->GetPhaseSpinBox()->isEnabled());
            break;
        case DEVICE_H2_OLD:
            parts << QString::number(m_pVolume->GetSlider(0)->GetValue())
                  << QString::number(m_pVolume->GetMuteButton(0)->isChecked());
            break;
        }
        return parts.join(QLatin1Char(' '));
    }

    void MakeCurrent(Device d)
    {
        m_rig.MakeCurrent(int(d));
        if (d == DEVICE_H4)
        {
            {
                CKTAutoLock lock(g_presenter.GetLock());
                m_pAdvanced->UpdateUI_ByProduct();
            }
            m_pVideo->ReloadPage(0, false);
            m_pAdvanced->ReloadPage(0, false);
            m_pHdmi->ReloadPage(0, false);
            m_pInput->ReloadPage(0, false);
        }
        else if (d == DEVICE_D2)
        {
            m_pTiming->ReloadPage(0, false);
        }
        else
        {
            m_pVolume->ReloadPage(-1, false);
        }
    }

    void BuildControls()
    {
        auto spinBy = [](QWrapperSpinBox* pSpin, int nStep)
        { return [pSpin, nStep] { pSpin->setValue(pSpin->value() + nStep); }; };
        auto listTo = [](QComboBox* pList, int nIndex)
        { return [pList, nIndex] { pList->setCurrentIndex(nIndex); }; };
        const uint8_t P = KTCAP_HID_VIDEO_PROCESS_SETTINGS;
        m_controls = {
            // Video page: the processing settings are changed in part.
            {"video: capture aspect box", DEVICE_H4, P, P, [this] { Click(V().pCapAspect); }},
            {"video: crop box", DEVICE_H4, P, P, [this] { Click(V().pCrop); }},
            {"video: capture colour box", DEVICE_H4, P, P, [this] { Click(V().pCapColor); }},
            {"video: capture quantization box", DEVICE_H4, P, P, [this] { Click(V().pCapQuant); }},
            {"video: capture saturation box", DEVICE_H4, P, P, [this] { Click(V().pCapSat); }},
            {"video: flip box", DEVICE_H4, P, P, [this] { Click(V().pFlip); }},
            {"video: mirror box", DEVICE_H4, P, P, [this] { Click(V().pMirror); }},
            {"video: capture aspect x", DEVICE_H4, P, P, [this, spinBy] { spinBy(V().pCapAspectX, 1)(); }},
            {"video: capture aspect y", DEVICE_H4, P, P, [this, spinBy] { spinBy(V().pCapAspectY, 1)(); }},
            {"video: crop left", DEVICE_H4, P, P, [this, spinBy] { spinBy(V().pCropLeft, 20)(); }},
            {"video: crop top", DEVICE_H4, P, P, [this, spinBy] { spinBy(V().pCropTop, 20)(); }},
            {"video: crop right", DEVICE_H4, P, P, [this, spinBy] { spinBy(V().pCropRight, -20)(); }},
            {"video: crop bottom", DEVICE_H4, P, P, [this, spinBy] { spinBy(V().pCropBottom, -20)(); }},
            {"video: capture colour list", DEVICE_H4, P, P,
             [this, listTo] { listTo(V().pCapColorList, 0)(); }},
            {"video: capture quantization list", DEVICE_H4, P, P,
             [this, listTo] { listTo(V().pCapQuantList, 0)(); }},
            {"video: capture saturation list", DEVICE_H4, P, P,
             [this, listTo] { listTo(V().pCapSatList, 2)(); }},
            {"video: deinterlace list", DEVICE_H4, P, P, [this, listTo] { listTo(V().pDeinterlace, 0)(); }},
            {"video: aspect conversion list", DEVICE_H4, P, P,
             [this, listTo] { listTo(V().pArConversion, 2)(); }},
            {"video: input aspect x", DEVICE_H4, KTCAP_HID_INPUT_ASPECT_RATIO, KTCAP_HID_INPUT_ASPECT_RATIO,
             [this, spinBy] { spinBy(V().pInAspectX, 1)(); }},
            {"video: input aspect y", DEVICE_H4, KTCAP_HID_INPUT_ASPECT_RATIO, KTCAP_HID_INPUT_ASPECT_RATIO,
             [this, spinBy] { spinBy(V().pInAspectY, 1)(); }},
            // Video page: whole reports of their own.
            {"video: input aspect box", DEVICE_H4, 0, KTCAP_HID_INPUT_ASPECT_RATIO,
             [this] { Click(V().pInAspect); }},
            {"video: input colour box", DEVICE_H4, 0, KTCAP_HID_INPUT_COLOR_FORMAT,
             [this] { Click(V().pInColor); }},
            {"video: input quantization box", DEVICE_H4, 0, KTCAP_HID_INPUT_QUANTIZATION,
             [this] { Click(V().pInQuant); }},
            {"video: input colour list", DEVICE_H4, 0, KTCAP_HID_INPUT_COLOR_FORMAT,
             [this, listTo] { listTo(V().pInColorList, 3)(); }},
            {"video: input quantization list", DEVICE_H4, 0, KTCAP_HID_INPUT_QUANTIZATION,
             [this, listTo] { listTo(V().pInQuantList, 0)(); }},
            // Advanced page and its editors.
            {"advanced: device name list", DEVICE_H4, KTCAP_HID_DEVICE_NAME, KTCAP_HID_DEVICE_NAME,
             [this, listTo] { listTo(m_pAdvanced->GetDeviceNameCombo(), 1)(); }},
            {"advanced: custom name edit", DEVICE_H4, 0, KTCAP_HID_DEVICE_NAME,
             [this] { m_pAdvanced->GetCustomNameEdit()->setText(QStringLiteral("Stage-B")); }},
            {"advanced: status image list", DEVICE_H4, 0, KTCAP_HID_STATUS_IMAGE_MODE,
             [this, listTo] { listTo(m_pAdvanced->GetStatusImageCombo(), 2)(); }},
            {"advanced: USB speed list", DEVICE_H4, 0, KTCAP_HID_USB_MAX_SPEED,
             [this, listTo]
             {
                 WComboBox* pList = m_pAdvanced->GetUsbSpeedCombo();
                 listTo(pList, pList->currentIndex() == 2 ? 1 : 2)();
             }},
            {"advanced: colour format moved in", DEVICE_H4, KTCAP_HID_VIDEO_OUTPUT_FOURCC,
             KTCAP_HID_VIDEO_OUTPUT_FOURCC,
             [this]
             {
                 QColorSpaceWidget* pEditor = m_pAdvanced->GetColorSpaceWidget();
                 QVERIFY(!pEditor->GetAvailableList().isEmpty());
                 QVERIFY(!pEditor->SetColorSpace_ByMove(pEditor->GetAvailableList().first(), true));
             }},
            {"advanced: frame rate moved out", DEVICE_H4, KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL,
             KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL,
             [this]
             {
                 VideoOutputFrameIntervals list;
                 const auto payload =
                     Sim(DEVICE_H4).Setting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL);
                 QVERIFY(list.Decode(payload.data(), payload.size()) && list.u8Count > 1);
                 QVERIFY(!m_pAdvanced->GetFrameRateWidget()->MoveFrameInterval(list.au32Intervals[1], false));
             }},
            {"advanced: image size moved out", DEVICE_H4, KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE,
             KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE,
             [this]
             {
                 VideoOutputFrameSizes list;
                 const auto payload =
                     Sim(DEVICE_H4).Setting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE);
                 QVERIFY(list.Decode(payload.data(), payload.size()) && list.u8Count > 1);
                 QVERIFY(!m_pAdvanced->GetImageSizeWidget()->MoveImageSize(list.arSizes[1].u16Width,
                                                                           list.arSizes[1].u16Height, false));
             }},
            {"advanced: audio endpoint box", DEVICE_H4, KTCAP_HID_AUDIO_DEVICE_DISABLE,
             KTCAP_HID_AUDIO_DEVICE_DISABLE,
             [this]
             {
                 QWrapperCheckBox* pBox = nullptr;
                 for (int n = 0; n < 8 && !pBox; ++n)
                     pBox = m_pAdvanced->GetAudioWidget()->GetNodeBox(n);
                 QVERIFY(pBox);
                 Click(pBox);
             }},
            // HDMI page: the automatic EDID options are bits of one report.
            {"hdmi: auto EDID box", DEVICE_H4, KTCAP_HID_EDID_MODE, KTCAP_HID_EDID_MODE,
             [this] { Click(m_pHdmi->GetAutoEdidBox()); }},
            {"hdmi: keep last box", DEVICE_H4, KTCAP_HID_EDID_MODE, KTCAP_HID_EDID_MODE,
             [this] { Click(m_pHdmi->GetKeepLastBox()); }},
            {"hdmi: add audio box", DEVICE_H4, KTCAP_HID_EDID_MODE, KTCAP_HID_EDID_MODE,
             [this] { Click(m_pHdmi->GetAddAudioBox()); }},
            {"hdmi: limited pixel clock box", DEVICE_H4, KTCAP_HID_EDID_MODE, KTCAP_HID_EDID_MODE,
             [this] { Click(m_pHdmi->GetLimitedPixelClockBox()); }},
            {"hdmi: default EDID button", DEVICE_H4, 0, KTCAP_HID_EDID,
             [this] { Press(m_pHdmi->GetEdidInputWidget()->GetDefaultButton()); }},
            // Input page.
            {"input: auto scan box", DEVICE_H4, 0, KTCAP_HID_INPUT_SOURCE_SCAN,
             [this] { Click(m_pInput->GetAutoScanBox()); }},
            {"input: link box", DEVICE_H4, 0, KTCAP_HID_AV_INPUT_SOURCE_LINK,
             [this] { Click(m_pInput->GetLinkBox()); }},
            // Timing page.
            {"timing: auto sampling phase box", DEVICE_D2, 0, KTCAP_HID_AUTO_SAMPLING_PHASE,
             [this] { Click(m_pTiming->GetAutoPhaseBox()); }},
            {"timing: auto horizontal alignment box", DEVICE_D2, 0, KTCAP_HID_AUTO_H_ALIGN,
             [this] { Click(m_pTiming->GetAutoHAlignBox()); }},
            {"timing: phase spin box", DEVICE_D2, 0, KTCAP_HID_SAMPLING_PHASE,
             [this, spinBy] { spinBy(m_pTiming->GetPhaseSpinBox(), 1)(); }},
            {"timing: auto phase adjust button", DEVICE_D2, 0, KTCAP_HID_SAMPLING_PHASE,
             [this] { Press(m_pTiming->GetAutoAdjustButton()); }},
            // Volume page: the node's record keeps its other channels and fields.
            {"volume: slider", DEVICE_H2_OLD, KtcapHidAudioVolumeId(0), KtcapHidAudioVolumeId(0),
             [this] { m_pVolume->GetSlider(0)->SetValue(-2500); }},
            {"volume: mute button", DEVICE_H2_OLD, KtcapHidAudioVolumeId(0), KtcapHidAudioVolumeId(0),
             [this] { Press(m_pVolume->GetMuteButton(0)); }},
        };
    }

    // Drives control i with the fault set up by fail; checks what the device holds, what
    // it was sent, the unsaved flag and what the page shows.
    void Sweep(int i, bool bFailRead)
    {
        const Control& c = m_controls.at(size_t(i));
        PrepareDevices();
        MakeCurrent(c.device);
        SimFramegateDevice& sim = Sim(c.device);
        const std::vector<uint8_t> before = sim.Setting(SimSettingsCopy::Current, c.u8WriteId);
        const QString strShown = Shown(c.device);
        g_presenter.NotifySettingChanged(false, 0);
        sim.ClearTranscript();
        if (bFailRead)
            sim.FailNext(c.u8ReadId, 1, HidError::GeneralFailure);
        else
            sim.FailNextSet(c.u8WriteId, 1, HidError::GeneralFailure);
        c.drive();
        QCoreApplication::processEvents();
        if (bFailRead)
            QVERIFY2(!WroteReport(sim, c.u8WriteId), "a write after the failed read");
        QCOMPARE(sim.Setting(SimSettingsCopy::Current, c.u8WriteId), before);
        QVERIFY2(!g_presenter.HasUnsavedChanges(), "marked unsaved");
        QCOMPARE(Shown(c.device), strShown);
        sim.FailNext(c.u8ReadId ? c.u8ReadId : c.u8WriteId, 0, HidError::GeneralFailure);
        sim.FailNextSet(c.u8WriteId, 0, HidError::GeneralFailure);
    }

    // Drives control i while its device falls silent (every exchange takes 5 s, then
    // fails): the window waits for it at most the bound, nothing changes at the device
    // or counts as unsaved, and once it answers the pages show what it holds.
    void SweepSilent(int i)
    {
        const Control& c = m_controls.at(size_t(i));
        PrepareDevices();
        MakeCurrent(c.device);
        SimFramegateDevice& sim = Sim(c.device);
        const std::vector<uint8_t> before = sim.Setting(SimSettingsCopy::Current, c.u8WriteId);
        const QString strShown = Shown(c.device);
        g_presenter.NotifySettingChanged(false, 0);
        const std::shared_ptr<FramegateDevice> pDevice = g_presenter.GetCurrentDevice();
        QVERIFY(pDevice && !pDevice->IsNotAnswering());
        WindowWatchdog watchdog;
        QTest::qWait(60);
        watchdog.Reset();
        sim.SetSilent(5000);
        c.drive();
        QTest::qWait(100);
        const auto waited = watchdog.LongestWait();
        watchdog.Stop();
        sim.SetSilent(0);
        const bool bMarked = pDevice->IsNotAnswering();
        // As the device-list pass does, until the device answers; then the pages are
        // read again, as the main window has them.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&]
            {
                pDevice->AskIfAnswering();
                return !pDevice->IsNotAnswering();
            }(),
            10000);
        QVERIFY2(waited < std::chrono::milliseconds(2000),
                 qPrintable(QStringLiteral("the window waited %1 ms").arg(waited.count())));
        QVERIFY(bMarked);
        QCOMPARE(sim.Setting(SimSettingsCopy::Current, c.u8WriteId), before);
        QVERIFY2(!g_presenter.HasUnsavedChanges(), "marked unsaved");
        MakeCurrent(c.device);
        QCOMPARE(Shown(c.device), strShown);
    }

private slots:
    void initTestCase()
    {
        for (const char* pszModel : {"H4", "D2", "H2-old", "S2"})
            m_devices.push_back(m_rig.Add(pszModel, std::string("SN-SWEEP-") + pszModel));
        QVERIFY(m_rig.Start());
        m_rig.MakeCurrent(0);
        m_pVideo = std::make_unique<WTabPageVideo>();
        m_pAdvanced = std::make_unique<WTabPageAdvanced>();
        m_pHdmi = std::make_unique<WTabPageHdmi>();
        m_pInput = std::make_unique<WTabPageInput>();
        m_pTiming = std::make_unique<WTabPageTiming>();
        m_pVolume = std::make_unique<WTabPageVolume>();
        for (QWidget* pPage :
             std::initializer_list<QWidget*>{m_pVideo.get(), m_pAdvanced.get(), m_pHdmi.get(), m_pInput.get(),
                                             m_pTiming.get(), m_pVolume.get()})
        {
            pPage->resize(760, 700);
            pPage->show();
        }
        BuildControls();
    }
    void cleanupTestCase()
    {
        m_pVolume.reset();
        m_pTiming.reset();
        m_pInput.reset();
        m_pHdmi.reset();
        m_pAdvanced.reset();
        m_pVideo.reset();
    }

    // Each control once, with the read its write depends on failing.
    void readFails_data()
    {
        QTest::addColumn<int>("control");
        for (size_t i = 0; i < m_controls.size(); ++i)
            if (m_controls[i].u8ReadId != 0)
                QTest::newRow(m_controls[i].pszName) << int(i);
    }
    void readFails()
    {
        QFETCH(int, control);
        Sweep(control, true);
    }

    // Each control once, with its write refused.
    void writeFails_data()
    {
        QTest::addColumn<int>("control");
        for (size_t i = 0; i < m_controls.size(); ++i)
            QTest::newRow(m_controls[i].pszName) << int(i);
    }
    void writeFails()
    {
        QFETCH(int, control);
        Sweep(control, false);
    }

    // Each control once, with its device falling silent.
    void deviceFallsSilent_data() { writeFails_data(); }
    void deviceFallsSilent()
    {
        QFETCH(int, control);
        SweepSilent(control);
    }

    // Checking Auto sampling phase writes 146, then 145 = 255 to run the adjustment.
    // When 146 is taken and 145 refused, the device did change: that is unsaved, and
    // the page shows the device's state.
    void halfSucceedingTimingSequence()
    {
        PrepareDevices();
        MakeCurrent(DEVICE_D2);
        SimFramegateDevice& sim = Sim(DEVICE_D2);
        g_presenter.NotifySettingChanged(false, 0);
        sim.ClearTranscript();
        sim.FailNextSet(KTCAP_HID_SAMPLING_PHASE, 1, HidError::GeneralFailure);
        Click(m_pTiming->GetAutoPhaseBox());
        QCOMPARE(sim.Setting(SimSettingsCopy::Current, KTCAP_HID_AUTO_SAMPLING_PHASE),
                 std::vector<uint8_t>{1});
        QCOMPARE(sim.Setting(SimSettingsCopy::Current, KTCAP_HID_SAMPLING_PHASE), std::vector<uint8_t>{12});
        QVERIFY(g_presenter.HasUnsavedChanges());
        QVERIFY(m_pTiming->GetAutoPhaseBox()->IsChecked());
        QVERIFY(!m_pTiming->GetPhaseSpinBox()->isEnabled());
        QCOMPARE(m_pTiming->GetPhaseSpinBox()->value(), 12);
    }

    // Unchecking writes 146 only; refused, nothing changed and the box is checked again.
    void refusedFirstStepOfTheSequenceChangesNothing()
    {
        PrepareDevices();
        Sim(DEVICE_D2).SetSetting(SimSettingsCopy::Current, KTCAP_HID_AUTO_SAMPLING_PHASE, {1});
        MakeCurrent(DEVICE_D2);
        SimFramegateDevice& sim = Sim(DEVICE_D2);
        QVERIFY(m_pTiming->GetAutoPhaseBox()->IsChecked());
        g_presenter.NotifySettingChanged(false, 0);
        sim.ClearTranscript();
        sim.FailNextSet(KTCAP_HID_AUTO_SAMPLING_PHASE, 1, HidError::GeneralFailure);
        Click(m_pTiming->GetAutoPhaseBox());
        QCOMPARE(WriteIds(sim), QList<int>{KTCAP_HID_AUTO_SAMPLING_PHASE});
        QVERIFY(!g_presenter.HasUnsavedChanges());
        QVERIFY(m_pTiming->GetAutoPhaseBox()->IsChecked());
        QVERIFY(!m_pTiming->GetPhaseSpinBox()->isEnabled());
    }

    // A sampling-phase notice on a digital input leaves the phase spin box disabled, so
    // nothing typed there reaches report 145.
    void phaseNoticeOnADigitalInputKeepsTheSpinBoxOff()
    {
        PrepareDevices();
        InputSource hdmi;
        hdmi.u32Value = 1u << 8;
        Put(DEVICE_D2, KTCAP_HID_VIDEO_INPUT_SOURCE, hdmi);
        MakeCurrent(DEVICE_D2);
        QVERIFY(!m_pTiming->GetPhaseSpinBox()->isEnabled());
        PageRig::Notify(KTCAP_NOTIFY_VIDEO_SAMPLING_PHASE_CHANGE);
        QVERIFY(!m_pTiming->GetPhaseSpinBox()->isEnabled());
    }

    // A phase the device holds beyond the manual ones is shown as it is.
    void phaseAboveTheManualRangeIsShownAsHeld()
    {
        PrepareDevices();
        Sim(DEVICE_D2).SetSetting(SimSettingsCopy::Current, KTCAP_HID_SAMPLING_PHASE, {40});
        MakeCurrent(DEVICE_D2);
        QCOMPARE(m_pTiming->GetPhaseSpinBox()->value(), 40);
        QVERIFY(m_pTiming->GetReportHtml().contains(QStringLiteral("<td>Set as 40</td>")));
        Sim(DEVICE_D2).ClearTranscript();
        PageRig::Notify(KTCAP_NOTIFY_VIDEO_SAMPLING_PHASE_CHANGE);
        QCOMPARE(m_pTiming->GetPhaseSpinBox()->value(), 40);
        QVERIFY(!WroteReport(Sim(DEVICE_D2), KTCAP_HID_SAMPLING_PHASE));
    }

    // A custom name shortened below two characters is not written; leaving the edit
    // shows the name the device holds.
    void shortCustomNameIsNotWrittenAndGoesBack()
    {
        PrepareDevices();
        MakeCurrent(DEVICE_H4);
        QCOMPARE(m_pAdvanced->GetCustomNameEdit()->text(), QStringLiteral("Studio-A"));
        Sim(DEVICE_H4).ClearTranscript();
        g_presenter.NotifySettingChanged(false, 0);
        m_pAdvanced->GetCustomNameEdit()->setText(QStringLiteral("S"));
        QVERIFY(!WroteReport(Sim(DEVICE_H4), KTCAP_HID_DEVICE_NAME));
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(m_pAdvanced->GetCustomNameEdit(), &out);
        QCOMPARE(m_pAdvanced->GetCustomNameEdit()->text(), QStringLiteral("Studio-A"));
        QVERIFY(!WroteReport(Sim(DEVICE_H4), KTCAP_HID_DEVICE_NAME));
        QVERIFY(!g_presenter.HasUnsavedChanges());
    }

    // A product outside the automatic-EDID table never shows another device's boxes.
    void productOutsideTheEdidTableShowsNoOtherDevicesBoxes()
    {
        PrepareDevices();
        MakeCurrent(DEVICE_H4);
        QVERIFY(m_pHdmi->GetAutoEdidBox()->IsChecked());
        QVERIFY(m_pHdmi->GetKeepLastBox()->IsChecked());
        m_rig.MakeCurrent(int(DEVICE_H2_OLD) + 1); // S2, an SDI product
        m_pHdmi->ReloadPage(0, false);
        for (const QWrapperCheckBox* pBox : {m_pHdmi->GetAutoEdidBox(), m_pHdmi->GetKeepLastBox(),
                                             m_pHdmi->GetAddAudioBox(), m_pHdmi->GetLimitedPixelClockBox()})
        {
            QVERIFY(!pBox->IsChecked());
            QVERIFY(!pBox->isEnabled());
        }
    }
};

QTEST_MAIN(TestFaultSweep)
#include "test_fault_sweep.moc"
