// Every control of the pages and their editors that writes to the device, swept with
// the simulated device's faults: the read the write depends on fails, the write itself
// is refused, or a sequence of writes fails halfway. After a failed read or a refused
// write the device holds what it held, the transcript shows no write of the report
// (after a failed read), nothing counts as unsaved, and the page shows the device's
// state again. A sequence that changed the device before it failed counts as unsaved.
// The same holds when the device falls silent, and the window waits for it at most once,
// within the bound.
//
// And the write is taken: against a healthy device each control changes what the device
// holds and marks exactly the change level its setting has (0: applied at once, kept
// after a save; 1: after the device is reconnected; 2: after it is uninstalled and
// reconnected), or marks nothing where the setting is not one the user saves (the
// volume, the timing adjustment and selection); the page then shows what a fresh load of
// the device shows. Before each control the unsaved state is set apart from what the
// control would give (cleared at level 0 for a control that marks, cleared at level 2
// for one that marks nothing), so a missing or a wrong mark shows.
//
// Columns that do not apply: "the read fails" only to controls whose write depends on
// a read (the whole reports of their own depend on none: the video input boxes and
// lists, the custom name edit, the status image and USB speed lists, EDID Default and
// import, the Input page's boxes and lists, the Timing page's AUTO boxes and its Auto
// phase adjust button, the adjustment's Reset and the picture upload). "A sequence half succeeds" only to the
// controls that write more than one report in a row: Auto sampling phase (146, then 145) and the picture
// upload (its address report, then its data).

#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "editors/qadjusttimingwidget.h"
#include "editors/qaudiocontrolwidget.h"
#include "editors/qcolorspacewidget.h"
#include "editors/qcustomresolutionswidget.h"
#include "editors/qcustomtimingdialog.h"
#include "editors/qcustomtimingwidget.h"
#include "editors/qedidinputwidget.h"
#include "editors/qframeratewidget.h"
#include "editors/qimagesizewidget.h"
#include "editors/qresolutiondialog.h"
#include "editors/writeoutcome.h"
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
#include "protocol/kt_signal_status.h"
#include "sim/simedidarea.h"
#include "tests/editors/listcells.h"
#include "tests/support/editorrig.h"
#include "tests/support/pagerig.h"
#include "tests/support/windowwatchdog.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrapperslider.h"
#include "widgets/qwrapperspinbox.h"
#include "widgets/qwrapperstack.h"
#include "widgets/wcheckbox.h"
#include "widgets/wcombobox.h"
#include "widgets/wpushbutton.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <functional>
#include <type_traits>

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
// The sources the H4 lists in the sweep: two of each, so each list can be changed.
const uint32_t kH4VideoSources[] = {KtInputSourceValue(KTCAP_VIDEO_INPUT_TYPE_HDMI, 0),
                                    KtInputSourceValue(KTCAP_VIDEO_INPUT_TYPE_HDMI, 1)};
const uint32_t kH4AudioSources[] = {KtInputSourceValue(KTCAP_AUDIO_INPUT_TYPE_HDMI, 0),
                                    KtInputSourceValue(KTCAP_AUDIO_INPUT_TYPE_LINE, 0)};

// The change level a control that marks nothing leaves as it was.
constexpr int kNotMarked = -1;

// One control that writes: how to drive it, the report its write depends on (0: it
// writes a whole report of its own and depends on no read), the report it writes, the
// change level its write marks (kNotMarked: none) and, where the control needs a row
// chosen first, what chooses it (run before the fault is set up).
struct Control
{
    const char* pszName;
    Device device;
    uint8_t u8ReadId;
    uint8_t u8WriteId;
    int nLevel;
    std::function<void()> drive;
    std::function<void()> choose = {};
};

// The texts a list or table shows, row by row: the choosers' cells, the colour formats'
// labels and the timing lists' labels.
QString TableText(const QTableWidget* pTable)
{
    QStringList rows;
    for (int r = 0; r < pTable->rowCount(); ++r)
    {
        QStringList cells;
        for (int c = 0; c < pTable->columnCount(); ++c)
        {
            QWidget* pWidget = pTable->cellWidget(r, c);
            if (auto* pCell = qobject_cast<QCellWidget*>(pWidget))
                cells << (pCell->IsValid() ? pCell->GetText() + (pCell->GetButton()->isChecked() ? "*" : "")
                                           : QString());
            else if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
                cells << pLabel->text();
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('/'));
}

// Answers the next modal dialog of type T (or popup menu, for T = QMenu) from inside its
// own loop; a dialog or menu still open after a wide margin is closed, so a control
// that opens no dialog, or one that does not close, fails its check instead of hanging
// the run. Message boxes are left to the BoxAnswerer.
template <typename T> class NextModal : public QObject
{
public:
    explicit NextModal(std::function<void(T*)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &NextModal::Tick);
        m_timer.start();
        m_deadline.start();
    }
    bool m_bAnswered = false;

private:
    void Tick()
    {
        QWidget* pOpen = std::is_same<T, QMenu>::value ? QApplication::activePopupWidget()
                                                       : QApplication::activeModalWidget();
        auto* p = qobject_cast<T*>(pOpen);
        if (p && p->isVisible() && !m_bAnswered)
        {
            m_bAnswered = true;
            m_answer(p);
        }
        else if (p && m_deadline.elapsed() > 30000)
        {
            p->close();
        }
    }
    std::function<void(T*)> m_answer;
    QTimer m_timer;
    QElapsedTimer m_deadline;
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
    std::unique_ptr<BoxAnswerer> m_pBoxes;
    // What each device held at the start of every report a control writes: each row
    // starts from it, whichever rows ran before.
    std::vector<std::vector<std::pair<uint8_t, std::vector<uint8_t>>>> m_start;
    QTemporaryDir m_dir;
    QString m_strEdidFile;    // a valid EDID that no device holds at the start of a row
    QString m_strPictureFile; // a picture the upload takes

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
        for (size_t d = 0; d < m_start.size(); ++d)
            for (const auto& [id, payload] : m_start[d])
                m_devices[d]->SetSetting(SimSettingsCopy::Current, id, payload);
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

        // The editors' lists with room in both directions, an EDID that is not the
        // device's default, the custom picture mode (Browse shown), no timing adjustment.
        Sim(DEVICE_H4).SetSetting(SimSettingsCopy::Current, KTCAP_HID_EDID,
                                  SimEdidArea::LoopThroughDisplayEdid());
        Sim(DEVICE_H4).SetSetting(SimSettingsCopy::Current, KTCAP_HID_STATUS_IMAGE_MODE, {3});
        InputSource videoSource;
        videoSource.u32Value = kH4VideoSources[0];
        Put(DEVICE_H4, KTCAP_HID_VIDEO_INPUT_SOURCE, videoSource);
        InputSource audioSource;
        audioSource.u32Value = kH4AudioSources[0];
        Put(DEVICE_H4, KTCAP_HID_AUDIO_INPUT_SOURCE, audioSource);
        CustomTimings timings;
        timings.u8Count = 2;
        for (size_t i = 0; i < 2; ++i)
        {
            CustomTimingRecord& t = timings.arRecords[i];
            t.u16HActive = uint16_t(1024 + 256 * i);
            t.u16VActive = 768;
            t.u16HTotal = uint16_t(1344 + 256 * i);
            t.u16VTotal = 806;
            t.u32FrameDuration = 166667;
        }
        Put(DEVICE_D2, KTCAP_HID_CUSTOM_TIMINGS, timings);
        CustomResolutions resolutions;
        resolutions.u8Count = 2;
        resolutions.arEntries[0] = {800, 600};
        resolutions.arEntries[1] = {1024, 768};
        Put(DEVICE_D2, KTCAP_HID_CUSTOM_RESOLUTIONS, resolutions);
        std::vector<uint8_t> noAdjust(1 + KTCAP_LEN_TIMING_ADJUST, 0);
        noAdjust[0] = KTCAP_HID_TIMING_ADJUST;
        QCOMPARE(Sim(DEVICE_D2).SetOutputReport(noAdjust.data(), noAdjust.size()), HidError::None);
    }

    // What the device holds of what a control writes: the setting, or for the timing
    // selection and adjustment the input timing they give, for the picture the picture.
    std::vector<uint8_t> Held(const Control& c)
    {
        SimFramegateDevice& sim = Sim(c.device);
        if (c.u8WriteId == KTCAP_HID_TIMING_ADJUST || c.u8WriteId == KTCAP_HID_TIMING_SELECT)
        {
            std::vector<uint8_t> frame(1 + KTCAP_LEN_INPUT_SPECIFIC_STATUS, 0);
            frame[0] = KTCAP_HID_INPUT_SPECIFIC_STATUS;
            if (sim.GetInputReport(frame.data(), frame.size()) != HidError::None)
                return {};
            return frame;
        }
        if (c.u8WriteId == KTCAP_HID_STATUS_IMAGE_ADDR)
            return sim.StatusImage();
        return sim.Setting(SimSettingsCopy::Current, c.u8WriteId);
    }

    // The notices the device holds, read (and so cleared) as the notification thread
    // reads them.
    static uint64_t TakeNotices(SimFramegateDevice& sim)
    {
        std::vector<uint8_t> frame(1 + KTCAP_LEN_NOTIFY_STATUS, 0);
        frame[0] = KTCAP_HID_NOTIFY_STATUS;
        NotifyStatus status;
        if (sim.GetInputReport(frame.data(), frame.size()) != HidError::None ||
            !status.Decode(frame.data() + 1, KTCAP_LEN_NOTIFY_STATUS))
            return 0;
        return status.u64Pending;
    }

    QCustomTimingWidget* CustomTimingList() const { return m_pTiming->findChild<QCustomTimingWidget*>(); }
    QCustomResolutionsWidget* CustomResolutionList() const
    {
        return m_pTiming->findChild<QCustomResolutionsWidget*>();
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
                  << List(m_pInput->GetVideoCombo()) << List(m_pInput->GetAudioCombo());
            // The editors: colour formats, frame rates (* the default), image sizes,
            // audio endpoints and the EDID.
            parts << TableText(m_pAdvanced->GetColorSpaceWidget()->GetLeftTable())
                  << TableText(m_pAdvanced->GetColorSpaceWidget()->GetRightTable())
                  << TableText(m_pAdvanced->GetFrameRateWidget()->GetLeftTable())
                  << TableText(m_pAdvanced->GetFrameRateWidget()->GetRightTable())
                  << TableText(m_pAdvanced->GetImageSizeWidget()->GetLeftTable())
                  << TableText(m_pAdvanced->GetImageSizeWidget()->GetRightTable());
            for (int n = 0; n < 8; ++n)
                if (const QWrapperCheckBox* pBox = m_pAdvanced->GetAudioWidget()->GetNodeBox(n))
                    parts << Box(pBox);
            parts << m_pHdmi->GetEdidInputWidget()->GetPane()->toPlainText();
            break;
        case DEVICE_D2:
        {
            parts << Box(m_pTiming->GetAutoPhaseBox()) << Box(m_pTiming->GetAutoHAlignBox())
                  << Spin(m_pTiming->GetPhaseSpinBox())
                  << QString::number(m_pTiming->GetPhaseSpinBox()->isEnabled());
            // The adjustment panel and the two lists.
            const QAdjustTimingWidget* pAdjust = m_pTiming->GetAdjustWidget();
            parts << pAdjust->GetTitleLabel()->text();
            for (int i = 0; i < QAdjustTimingWidget::SLIDER_COUNT; ++i)
                parts << QString::number(pAdjust->GetSlider(i)->GetValue())
                      << pAdjust->GetValueLabel(i)->text();
            parts << Spin(pAdjust->GetAspectXSpinBox()) << Spin(pAdjust->GetAspectYSpinBox());
            parts << TableText(CustomTimingList()->GetTable())
                  << TableText(CustomResolutionList()->GetTable());
            break;
        }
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
            // The lists of the other sub-tabs load when their tab is shown.
            CustomTimingList()->Reload(true);
            CustomResolutionList()->Reload(true);
        }
        else
        {
            m_pVolume->ReloadPage(-1, false);
        }
    }

    // A click on a row of a chooser or list, as the mouse gives it.
    static void ChooseRow(QTableWidgetWrapper* pTable, int nRow)
    {
        emit pTable->cellPressed(nRow, 0);
        emit pTable->cellClicked(nRow, 0);
    }
    // A list is the user's once its box is checked.
    static void CheckFirst(QWrapperCheckBox* pBox)
    {
        if (!pBox->IsChecked())
            Click(pBox);
        QVERIFY(WaitForWrites());
    }
    // A click on the toggle of the first listed row that is not the default.
    static void ToggleUnchecked(QTableWidgetWrapper* pTable)
    {
        for (int r = 0; r < pTable->rowCount(); ++r)
            if (QCellWidget* pCell = Cell(pTable, r);
                pCell && pCell->IsValid() && !pCell->GetButton()->isChecked())
            {
                emit pCell->toggled();
                return;
            }
        QFAIL("no row to make the default");
    }
    static void OtherEntry(QComboBox* pList)
    {
        QVERIFY2(pList->count() > 1, "a list with one entry");
        pList->setCurrentIndex((pList->currentIndex() + 1) % pList->count());
    }
    void SlideBy(int nSlider, int nStep)
    {
        QWrapperSlider* pSlider = m_pTiming->GetAdjustWidget()->GetSlider(nSlider);
        pSlider->SetValue(pSlider->GetValue() + nStep);
    }
    // Browse, and the picture chosen in the file dialog.
    void BrowsePicture()
    {
        NextModal<QFileDialog> dialog(
            [this](QFileDialog* pDialog)
            {
                pDialog->selectFile(m_strPictureFile);
                QMetaObject::invokeMethod(pDialog, "accept");
            });
        QVERIFY(m_pAdvanced->GetBrowseButton()->isVisible());
        Press(m_pAdvanced->GetBrowseButton());
        QVERIFY2(dialog.m_bAnswered, "Browse opened no file dialog");
        // The picture is made ready off the window's thread, then sent.
        QTRY_VERIFY_WITH_TIMEOUT(!m_pAdvanced->IsPictureBusy(), 30000);
    }
    // The timing button, and OK in the detailed timing editor with the CVT formula.
    void WriteTimingThroughTheEditor()
    {
        NextModal<QCustomTimingDialog> dialog(
            [](QCustomTimingDialog* pDialog)
            {
                pDialog->GetModeComboBox()->setCurrentIndex(TIMING_MODE_CVT);
                pDialog->OnOKBtnClicked();
            });
        Press(m_pHdmi->GetEdidInputWidget()->GetTimingButton());
        // The dialog is made from the device's answers and opens when they are in.
        QTRY_VERIFY_WITH_TIMEOUT(!m_pHdmi->GetEdidInputWidget()->IsOpeningTimingDialog(), 40000);
    }
    // The preferred-timing button, and the first entry of its menu that is not the
    // timing the panel shows now.
    void ChoosePreferredTiming()
    {
        QAdjustTimingWidget* pAdjust = m_pTiming->GetAdjustWidget();
        const QString strNow = pAdjust->GetTitleLabel()->text();
        NextModal<QMenu> menu(
            [strNow](QMenu* pMenu)
            {
                for (QAction* pAction : pMenu->actions())
                    if (pAction->text() != strNow)
                    {
                        pAction->trigger();
                        break;
                    }
                pMenu->close();
            });
        Press(pAdjust->GetPreferredButton());
    }
    // Add... or Modify... of the custom resolutions, and a new resolution typed in.
    static void AnswerResolution(QAbstractButton* pButton)
    {
        NextModal<QResolutionDialog> dialog(
            [](QResolutionDialog* pDialog)
            {
                pDialog->GetWidthEdit()->setText(QStringLiteral("1280"));
                pDialog->GetHeightEdit()->setText(QStringLiteral("800"));
                pDialog->GetOkButton()->click();
                // A dialog that refused the resolution is left with Cancel, as a user
                // would after reading its message.
                if (pDialog->isVisible())
                    pDialog->reject();
            });
        QVERIFY(pButton->isEnabled());
        Press(pButton);
        QVERIFY2(dialog.m_bAnswered, "no resolution dialog opened");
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
            {"video: capture aspect box", DEVICE_H4, P, P, 0, [this] { Click(V().pCapAspect); }},
            {"video: crop box", DEVICE_H4, P, P, 0, [this] { Click(V().pCrop); }},
            {"video: capture colour box", DEVICE_H4, P, P, 0, [this] { Click(V().pCapColor); }},
            {"video: capture quantization box", DEVICE_H4, P, P, 0, [this] { Click(V().pCapQuant); }},
            {"video: capture saturation box", DEVICE_H4, P, P, 0, [this] { Click(V().pCapSat); }},
            {"video: flip box", DEVICE_H4, P, P, 0, [this] { Click(V().pFlip); }},
            {"video: mirror box", DEVICE_H4, P, P, 0, [this] { Click(V().pMirror); }},
            {"video: capture aspect x", DEVICE_H4, P, P, 0, [this, spinBy] { spinBy(V().pCapAspectX, 1)(); }},
            {"video: capture aspect y", DEVICE_H4, P, P, 0, [this, spinBy] { spinBy(V().pCapAspectY, 1)(); }},
            {"video: crop left", DEVICE_H4, P, P, 0, [this, spinBy] { spinBy(V().pCropLeft, 20)(); }},
            {"video: crop top", DEVICE_H4, P, P, 0, [this, spinBy] { spinBy(V().pCropTop, 20)(); }},
            {"video: crop right", DEVICE_H4, P, P, 0, [this, spinBy] { spinBy(V().pCropRight, -20)(); }},
            {"video: crop bottom", DEVICE_H4, P, P, 0, [this, spinBy] { spinBy(V().pCropBottom, -20)(); }},
            {"video: capture colour list", DEVICE_H4, P, P, 0,
             [this, listTo] { listTo(V().pCapColorList, 0)(); }},
            {"video: capture quantization list", DEVICE_H4, P, P, 0,
             [this, listTo] { listTo(V().pCapQuantList, 0)(); }},
            {"video: capture saturation list", DEVICE_H4, P, P, 0,
             [this, listTo] { listTo(V().pCapSatList, 2)(); }, [this] { CheckFirst(V().pCapSat); }},
            {"video: deinterlace list", DEVICE_H4, P, P, 0,
             [this, listTo] { listTo(V().pDeinterlace, 0)(); }},
            {"video: aspect conversion list", DEVICE_H4, P, P, 0,
             [this, listTo] { listTo(V().pArConversion, 2)(); }},
            {"video: input aspect x", DEVICE_H4, KTCAP_HID_INPUT_ASPECT_RATIO, KTCAP_HID_INPUT_ASPECT_RATIO,
             0, [this, spinBy] { spinBy(V().pInAspectX, 1)(); }},
            {"video: input aspect y", DEVICE_H4, KTCAP_HID_INPUT_ASPECT_RATIO, KTCAP_HID_INPUT_ASPECT_RATIO,
             0, [this, spinBy] { spinBy(V().pInAspectY, 1)(); }},
            // Video page: whole reports of their own.
            {"video: input aspect box", DEVICE_H4, 0, KTCAP_HID_INPUT_ASPECT_RATIO, 0,
             [this] { Click(V().pInAspect); }},
            {"video: input colour box", DEVICE_H4, 0, KTCAP_HID_INPUT_COLOR_FORMAT, 0,
             [this] { Click(V().pInColor); }},
            {"video: input quantization box", DEVICE_H4, 0, KTCAP_HID_INPUT_QUANTIZATION, 0,
             [this] { Click(V().pInQuant); }},
            {"video: input colour list", DEVICE_H4, 0, KTCAP_HID_INPUT_COLOR_FORMAT, 0,
             [this, listTo] { listTo(V().pInColorList, 3)(); }, [this] { CheckFirst(V().pInColor); }},
            {"video: input quantization list", DEVICE_H4, 0, KTCAP_HID_INPUT_QUANTIZATION, 0,
             [this, listTo] { listTo(V().pInQuantList, 0)(); }, [this] { CheckFirst(V().pInQuant); }},
            // Advanced page and its editors.
            {"advanced: device name list", DEVICE_H4, KTCAP_HID_DEVICE_NAME, KTCAP_HID_DEVICE_NAME, 2,
             [this, listTo] { listTo(m_pAdvanced->GetDeviceNameCombo(), 1)(); }},
            {"advanced: custom name edit", DEVICE_H4, 0, KTCAP_HID_DEVICE_NAME, 2,
             [this] { m_pAdvanced->GetCustomNameEdit()->setText(QStringLiteral("Stage-B")); }},
            {"advanced: status image list", DEVICE_H4, 0, KTCAP_HID_STATUS_IMAGE_MODE, 1,
             [this, listTo] { listTo(m_pAdvanced->GetStatusImageCombo(), 2)(); }},
            {"advanced: USB speed list", DEVICE_H4, 0, KTCAP_HID_USB_MAX_SPEED, 1,
             [this, listTo]
             {
                 WComboBox* pList = m_pAdvanced->GetUsbSpeedCombo();
                 listTo(pList, pList->currentIndex() == 2 ? 1 : 2)();
             }},
            // The choosers, in both directions, through their move buttons: a row is
            // chosen first, then the button writes.
            {"advanced: colour format moved in", DEVICE_H4, KTCAP_HID_VIDEO_OUTPUT_FOURCC,
             KTCAP_HID_VIDEO_OUTPUT_FOURCC, 1,
             [this] { Press(m_pAdvanced->GetColorSpaceWidget()->GetMoveLeftButton()); },
             [this] { ChooseRow(m_pAdvanced->GetColorSpaceWidget()->GetRightTable(), 0); }},
            {"advanced: colour format moved out", DEVICE_H4, KTCAP_HID_VIDEO_OUTPUT_FOURCC,
             KTCAP_HID_VIDEO_OUTPUT_FOURCC, 1,
             [this] { Press(m_pAdvanced->GetColorSpaceWidget()->GetMoveRightButton()); },
             [this] { ChooseRow(m_pAdvanced->GetColorSpaceWidget()->GetLeftTable(), 1); }},
            {"advanced: colour format moved up", DEVICE_H4, KTCAP_HID_VIDEO_OUTPUT_FOURCC,
             KTCAP_HID_VIDEO_OUTPUT_FOURCC, 1,
             [this] { Press(m_pAdvanced->GetColorSpaceWidget()->GetMoveUpButton()); },
             [this] { ChooseRow(m_pAdvanced->GetColorSpaceWidget()->GetLeftTable(), 1); }},
            {"advanced: colour format moved down", DEVICE_H4, KTCAP_HID_VIDEO_OUTPUT_FOURCC,
             KTCAP_HID_VIDEO_OUTPUT_FOURCC, 1,
             [this] { Press(m_pAdvanced->GetColorSpaceWidget()->GetMoveDownButton()); },
             [this] { ChooseRow(m_pAdvanced->GetColorSpaceWidget()->GetLeftTable(), 0); }},
            {"advanced: frame rate moved in", DEVICE_H4, KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL,
             KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, 1,
             [this] { Press(m_pAdvanced->GetFrameRateWidget()->GetMoveLeftButton()); },
             [this] { ChooseRow(m_pAdvanced->GetFrameRateWidget()->GetRightTable(), 0); }},
            {"advanced: frame rate moved out", DEVICE_H4, KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL,
             KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, 1,
             [this] { Press(m_pAdvanced->GetFrameRateWidget()->GetMoveRightButton()); },
             [this] { ChooseRow(m_pAdvanced->GetFrameRateWidget()->GetLeftTable(), 1); }},
            {"advanced: frame rate default", DEVICE_H4, KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL,
             KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, 1,
             [this] { ToggleUnchecked(m_pAdvanced->GetFrameRateWidget()->GetLeftTable()); }},
            {"advanced: image size moved in", DEVICE_H4, KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE,
             KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE, 1,
             [this] { Press(m_pAdvanced->GetImageSizeWidget()->GetMoveLeftButton()); },
             [this] { ChooseRow(m_pAdvanced->GetImageSizeWidget()->GetRightTable(), 0); }},
            {"advanced: image size moved out", DEVICE_H4, KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE,
             KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE, 1,
             [this] { Press(m_pAdvanced->GetImageSizeWidget()->GetMoveRightButton()); },
             [this] { ChooseRow(m_pAdvanced->GetImageSizeWidget()->GetLeftTable(), 1); }},
            {"advanced: image size default", DEVICE_H4, KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE,
             KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE, 1,
             [this] { ToggleUnchecked(m_pAdvanced->GetImageSizeWidget()->GetLeftTable()); }},
            {"advanced: picture through Browse", DEVICE_H4, 0, KTCAP_HID_STATUS_IMAGE_ADDR, 2,
             [this] { BrowsePicture(); }},
            {"advanced: audio endpoint box", DEVICE_H4, KTCAP_HID_AUDIO_DEVICE_DISABLE,
             KTCAP_HID_AUDIO_DEVICE_DISABLE, 1,
             [this]
             {
                 QWrapperCheckBox* pBox = nullptr;
                 for (int n = 0; n < 8 && !pBox; ++n)
                     pBox = m_pAdvanced->GetAudioWidget()->GetNodeBox(n);
                 QVERIFY(pBox);
                 Click(pBox);
             }},
            // HDMI page: the automatic EDID options are bits of one report.
            {"hdmi: auto EDID box", DEVICE_H4, KTCAP_HID_EDID_MODE, KTCAP_HID_EDID_MODE, 0,
             [this] { Click(m_pHdmi->GetAutoEdidBox()); }},
            {"hdmi: keep last box", DEVICE_H4, KTCAP_HID_EDID_MODE, KTCAP_HID_EDID_MODE, 0,
             [this] { Click(m_pHdmi->GetKeepLastBox()); }},
            {"hdmi: add audio box", DEVICE_H4, KTCAP_HID_EDID_MODE, KTCAP_HID_EDID_MODE, 0,
             [this] { Click(m_pHdmi->GetAddAudioBox()); }},
            {"hdmi: limited pixel clock box", DEVICE_H4, KTCAP_HID_EDID_MODE, KTCAP_HID_EDID_MODE, 0,
             [this] { Click(m_pHdmi->GetLimitedPixelClockBox()); }},
            {"hdmi: default EDID button", DEVICE_H4, 0, KTCAP_HID_EDID, 0,
             [this] { Press(m_pHdmi->GetEdidInputWidget()->GetDefaultButton()); }},
            {"hdmi: EDID import", DEVICE_H4, 0, KTCAP_HID_EDID, 0,
             [this] { m_pHdmi->GetEdidInputWidget()->ImportFile(m_strEdidFile); }},
            {"hdmi: detailed timing editor", DEVICE_H4, KTCAP_HID_EDID, KTCAP_HID_EDID, 0,
             [this] { WriteTimingThroughTheEditor(); }},
            // Input page.
            {"input: auto scan box", DEVICE_H4, 0, KTCAP_HID_INPUT_SOURCE_SCAN, 0,
             [this] { Click(m_pInput->GetAutoScanBox()); }},
            {"input: link box", DEVICE_H4, 0, KTCAP_HID_AV_INPUT_SOURCE_LINK, 0,
             [this] { Click(m_pInput->GetLinkBox()); }},
            {"input: video source list", DEVICE_H4, 0, KTCAP_HID_VIDEO_INPUT_SOURCE, 0,
             [this] { OtherEntry(m_pInput->GetVideoCombo()); }},
            {"input: audio source list", DEVICE_H4, 0, KTCAP_HID_AUDIO_INPUT_SOURCE, 0,
             [this] { OtherEntry(m_pInput->GetAudioCombo()); }},
            // Timing page.
            {"timing: auto sampling phase box", DEVICE_D2, 0, KTCAP_HID_AUTO_SAMPLING_PHASE, 0,
             [this] { Click(m_pTiming->GetAutoPhaseBox()); }},
            {"timing: auto horizontal alignment box", DEVICE_D2, 0, KTCAP_HID_AUTO_H_ALIGN, 0,
             [this] { Click(m_pTiming->GetAutoHAlignBox()); }},
            // The phase is written only while the input is analog, which the status tells.
            {"timing: phase spin box", DEVICE_D2, KTCAP_HID_INPUT_SPECIFIC_STATUS, KTCAP_HID_SAMPLING_PHASE,
             0, [this, spinBy] { spinBy(m_pTiming->GetPhaseSpinBox(), 1)(); }},
            {"timing: auto phase adjust button", DEVICE_D2, 0, KTCAP_HID_SAMPLING_PHASE, 0,
             [this] { Press(m_pTiming->GetAutoAdjustButton()); }},
            // The adjustment panel: the sliders, aspect spins, Reset and the preferred
            // timings write the input's timing at once, which the user does not save.
            {"timing: H active slider", DEVICE_D2, KTCAP_HID_INPUT_SPECIFIC_STATUS, KTCAP_HID_TIMING_ADJUST,
             kNotMarked, [this] { SlideBy(QAdjustTimingWidget::SLIDER_H_ACTIVE, -16); }},
            {"timing: H total slider", DEVICE_D2, KTCAP_HID_INPUT_SPECIFIC_STATUS, KTCAP_HID_TIMING_ADJUST,
             kNotMarked, [this] { SlideBy(QAdjustTimingWidget::SLIDER_H_TOTAL, 8); }},
            {"timing: H offset slider", DEVICE_D2, KTCAP_HID_INPUT_SPECIFIC_STATUS, KTCAP_HID_TIMING_ADJUST,
             kNotMarked, [this] { SlideBy(QAdjustTimingWidget::SLIDER_H_OFFSET, 4); }},
            {"timing: V active slider", DEVICE_D2, KTCAP_HID_INPUT_SPECIFIC_STATUS, KTCAP_HID_TIMING_ADJUST,
             kNotMarked, [this] { SlideBy(QAdjustTimingWidget::SLIDER_V_ACTIVE, -8); }},
            {"timing: V offset slider", DEVICE_D2, KTCAP_HID_INPUT_SPECIFIC_STATUS, KTCAP_HID_TIMING_ADJUST,
             kNotMarked, [this] { SlideBy(QAdjustTimingWidget::SLIDER_V_OFFSET, 2); }},
            {"timing: clamp slider", DEVICE_D2, KTCAP_HID_INPUT_SPECIFIC_STATUS, KTCAP_HID_TIMING_ADJUST,
             kNotMarked, [this] { SlideBy(QAdjustTimingWidget::SLIDER_CLAMP, 3); }},
            {"timing: aspect x", DEVICE_D2, KTCAP_HID_INPUT_SPECIFIC_STATUS, KTCAP_HID_TIMING_ADJUST,
             kNotMarked, [this, spinBy] { spinBy(m_pTiming->GetAdjustWidget()->GetAspectXSpinBox(), 1)(); }},
            {"timing: aspect y", DEVICE_D2, KTCAP_HID_INPUT_SPECIFIC_STATUS, KTCAP_HID_TIMING_ADJUST,
             kNotMarked, [this, spinBy] { spinBy(m_pTiming->GetAdjustWidget()->GetAspectYSpinBox(), 1)(); }},
            {"timing: adjustment Reset", DEVICE_D2, 0, KTCAP_HID_TIMING_ADJUST, kNotMarked,
             [this] { Press(m_pTiming->GetAdjustWidget()->GetResetButton()); },
             [this] { SlideBy(QAdjustTimingWidget::SLIDER_CLAMP, 3); }},
            {"timing: preferred timing menu", DEVICE_D2, KTCAP_HID_PREFERRED_TIMINGS, KTCAP_HID_TIMING_SELECT,
             kNotMarked, [this] { ChoosePreferredTiming(); }},
            {"timing: save as custom timing", DEVICE_D2, KTCAP_HID_CUSTOM_TIMINGS, KTCAP_HID_CUSTOM_TIMINGS,
             0,
             [this]
             {
                 Press(m_pTiming->GetAdjustWidget()->GetSaveButton());
                 // The list is seen on its own tab, which loads it when shown.
                 Press(m_pTiming->GetTimingStack()->GetTabButton(1));
             }},
            // The custom timings and resolutions lists.
            {"timing: custom timing Delete", DEVICE_D2, KTCAP_HID_CUSTOM_TIMINGS, KTCAP_HID_CUSTOM_TIMINGS, 0,
             [this] { Press(CustomTimingList()->GetDeleteButton()); },
             [this] { CustomTimingList()->OnCellClicked(0, 0); }},
            {"timing: custom resolution Add", DEVICE_D2, KTCAP_HID_CUSTOM_RESOLUTIONS,
             KTCAP_HID_CUSTOM_RESOLUTIONS, 0,
             [this] { AnswerResolution(CustomResolutionList()->GetAddButton()); }},
            {"timing: custom resolution Modify", DEVICE_D2, KTCAP_HID_CUSTOM_RESOLUTIONS,
             KTCAP_HID_CUSTOM_RESOLUTIONS, 0,
             [this] { AnswerResolution(CustomResolutionList()->GetModifyButton()); },
             [this] { CustomResolutionList()->OnCellClicked(1, 0); }},
            {"timing: custom resolution Delete", DEVICE_D2, KTCAP_HID_CUSTOM_RESOLUTIONS,
             KTCAP_HID_CUSTOM_RESOLUTIONS, 0, [this] { Press(CustomResolutionList()->GetDeleteButton()); },
             [this] { CustomResolutionList()->OnCellClicked(0, 0); }},
            // Volume page: the node's record keeps its other channels and fields.
            {"volume: slider", DEVICE_H2_OLD, KtcapHidAudioVolumeId(0), KtcapHidAudioVolumeId(0), kNotMarked,
             [this] { m_pVolume->GetSlider(0)->SetValue(-2500); }},
            {"volume: mute button", DEVICE_H2_OLD, KtcapHidAudioVolumeId(0), KtcapHidAudioVolumeId(0),
             kNotMarked, [this] { Press(m_pVolume->GetMuteButton(0)); }},
        };
    }

    // Drives control i with the fault set up by fail; checks what the device holds, what
    // it was sent, the unsaved flag and what the page shows.
    void Sweep(int i, bool bFailRead)
    {
        const Control& c = m_controls.at(size_t(i));
        PrepareDevices();
        MakeCurrent(c.device);
        if (c.choose)
        {
            c.choose();
            QVERIFY(WaitForWrites()); // what the choice sent is in before the control starts
        }
        SimFramegateDevice& sim = Sim(c.device);
        const std::vector<uint8_t> before = Held(c);
        const QString strShown = Shown(c.device);
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        sim.ClearTranscript();
        if (bFailRead)
            sim.FailNext(c.u8ReadId, 1, HidError::GeneralFailure);
        else
            sim.FailNextSet(c.u8WriteId, 1, HidError::GeneralFailure);
        c.drive();
        QVERIFY(WaitForWrites());
        sim.FailNext(c.u8ReadId ? c.u8ReadId : c.u8WriteId, 0, HidError::GeneralFailure);
        sim.FailNextSet(c.u8WriteId, 0, HidError::GeneralFailure);
        if (bFailRead)
            QVERIFY2(!WroteReport(sim, c.u8WriteId), "a write after the failed read");
        QCOMPARE(Held(c), before);
        QVERIFY2(!g_presenter.HasUnsavedChanges(), "marked unsaved");
        QCOMPARE(Shown(c.device), strShown);
    }

    // Drives control i against a healthy device: it writes, the device holds something
    // else, the unsaved state is marked at exactly the control's level (or left alone),
    // and once the device's notices are handled the page shows what a fresh load shows.
    void Take(int i)
    {
        const Control& c = m_controls.at(size_t(i));
        PrepareDevices();
        MakeCurrent(c.device);
        if (c.choose)
        {
            c.choose();
            QVERIFY(WaitForWrites()); // what the choice sent is in before the control starts
        }
        SimFramegateDevice& sim = Sim(c.device);
        const std::vector<uint8_t> before = Held(c);
        // Apart from what the control gives: a control that marks starts from nothing
        // unsaved at level 0, one that marks nothing from nothing unsaved at level 2.
        const int nStartLevel = c.nLevel == kNotMarked ? 2 : 0;
        g_presenter.NotifySettingChanged(false, ChangeLevel(nStartLevel));
        TakeNotices(sim);
        sim.ClearTranscript();
        c.drive();
        QVERIFY(WaitForWrites());
        QVERIFY2(WroteReport(sim, c.u8WriteId), "nothing written");
        QVERIFY2(Held(c) != before, "the device holds what it held");
        if (c.nLevel == kNotMarked)
        {
            QVERIFY2(!g_presenter.HasUnsavedChanges(), "marked unsaved");
            QCOMPARE(int(g_presenter.GetChangeLevel()), nStartLevel);
        }
        else
        {
            QVERIFY2(g_presenter.HasUnsavedChanges(), "not marked unsaved");
            QCOMPARE(int(g_presenter.GetChangeLevel()), c.nLevel);
        }
        // The notices the change raised reach the pages, as the notification thread
        // hands them on.
        PageRig::Notify(TakeNotices(sim));
        const QString strShown = Shown(c.device);
        MakeCurrent(c.device);
        QCOMPARE(strShown, Shown(c.device));
    }

    // Drives control i while its device falls silent (every exchange takes 5 s, then
    // fails): the window waits for it at most the bound, nothing changes at the device,
    // and once it answers the pages show what it holds. Nothing counts as unsaved, but a
    // write that went out first and got no answer: it may be in use at the device, so
    // the user is told and it is unsaved (a control that reads first never sends it).
    void SweepSilent(int i)
    {
        const Control& c = m_controls.at(size_t(i));
        PrepareDevices();
        MakeCurrent(c.device);
        if (c.choose)
        {
            c.choose();
            QVERIFY(WaitForWrites()); // what the choice sent is in before the control starts
        }
        SimFramegateDevice& sim = Sim(c.device);
        const std::vector<uint8_t> before = sim.Setting(SimSettingsCopy::Current, c.u8WriteId);
        const QString strShown = Shown(c.device);
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        const std::shared_ptr<FramegateDevice> pDevice = g_presenter.GetCurrentDevice();
        QVERIFY(pDevice && !pDevice->IsNotAnswering());
        WindowWatchdog watchdog;
        QTest::qWait(60);
        watchdog.Reset();
        const int nBoxes = m_pBoxes->m_seen.size();
        sim.SetSilent(5000);
        c.drive();
        // A write goes to the device's request thread: its outcome comes once the
        // exchange thread gave up on the device.
        QVERIFY(WaitForWrites());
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
        const bool bToldUnconfirmed = m_pBoxes->m_seen.mid(nBoxes).contains(UnconfirmedWriteText());
        QVERIFY2(!bToldUnconfirmed || c.u8ReadId == 0, "a write sent after a read that got no answer");
        QVERIFY2(g_presenter.HasUnsavedChanges() == bToldUnconfirmed,
                 bToldUnconfirmed ? "an unconfirmed write not marked unsaved" : "marked unsaved");
        MakeCurrent(c.device);
        QCOMPARE(Shown(c.device), strShown);
    }

private slots:
    void initTestCase()
    {
        for (const char* pszModel : {"H4", "D2", "H2-old", "S2"})
            m_devices.push_back(m_rig.Add(pszModel, std::string("SN-SWEEP-") + pszModel));
        Sim(DEVICE_H4).SetInputSources({std::begin(kH4VideoSources), std::end(kH4VideoSources)},
                                       {std::begin(kH4AudioSources), std::end(kH4AudioSources)});
        // Every notice a device can raise is kept for the test to hand to the pages.
        for (const auto& pDevice : m_devices)
        {
            std::vector<uint8_t> frame(1 + KTCAP_LEN_NOTIFY_ENABLE, 0);
            NotifyEnable enable;
            enable.SetMask(~0ULL);
            frame[0] = KTCAP_HID_NOTIFY_ENABLE;
            enable.Encode(frame.data() + 1, KTCAP_LEN_NOTIFY_ENABLE);
            QCOMPARE(pDevice->SetOutputReport(frame.data(), frame.size()), HidError::None);
        }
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
        m_pBoxes = std::make_unique<BoxAnswerer>();
        QVERIFY(m_dir.isValid());
        m_strEdidFile = m_dir.filePath(QStringLiteral("h2.bin"));
        QFile edid(m_strEdidFile);
        const std::vector<uint8_t> h2 = SimEdidArea::DefaultEdid(KTCAP_PRODUCT_ID_FRAMEGATE_H2);
        QVERIFY(edid.open(QIODevice::WriteOnly));
        QCOMPARE(edid.write(reinterpret_cast<const char*>(h2.data()), qint64(h2.size())), qint64(h2.size()));
        edid.close();
        // Stripes: a picture whose encoding takes several pieces.
        QImage picture(320, 240, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, (x / 3 + y / 5) % 2 ? qRgb(200, 40, 40) : qRgb(20, 20, 120));
        m_strPictureFile = m_dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(picture.save(m_strPictureFile));
        BuildControls();
        m_start.resize(m_devices.size());
        for (const Control& c : m_controls)
        {
            const std::vector<uint8_t> payload = Sim(c.device).Setting(SimSettingsCopy::Current, c.u8WriteId);
            if (!payload.empty())
                m_start[size_t(c.device)].emplace_back(c.u8WriteId, payload);
        }
    }
    void cleanupTestCase()
    {
        m_pBoxes.reset();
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
    void deviceFallsSilent_data()
    {
        QTest::addColumn<int>("control");
        for (size_t i = 0; i < m_controls.size(); ++i)
            // The picture's row goes through Qt's own file dialog, which under this sweep
            // sometimes answers its accept with a "File not found" box of its own that
            // nobody closes; the picture with a silent device is left to its own tests.
            if (std::string(m_controls[i].pszName) != "advanced: picture through Browse")
                QTest::newRow(m_controls[i].pszName) << int(i);
    }
    void deviceFallsSilent()
    {
        QFETCH(int, control);
        SweepSilent(control);
    }

    // Each control once against a healthy device.
    void writeTaken_data()
    {
        QTest::addColumn<int>("control");
        for (size_t i = 0; i < m_controls.size(); ++i)
            QTest::newRow(m_controls[i].pszName) << int(i);
    }
    void writeTaken()
    {
        QFETCH(int, control);
        Take(control);
    }

    // The picture upload writes each piece's address, then its data. When the first
    // address is taken and its data refused, the device holds no new picture: the user
    // is told, nothing counts as unsaved, and the picture mode stays as it is.
    void halfSucceedingPictureUpload()
    {
        PrepareDevices();
        MakeCurrent(DEVICE_H4);
        SimFramegateDevice& sim = Sim(DEVICE_H4);
        const std::vector<uint8_t> before = sim.StatusImage();
        const QString strShown = Shown(DEVICE_H4);
        const int nBoxes = m_pBoxes->m_seen.size();
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        sim.ClearTranscript();
        sim.FailNextSet(KTCAP_HID_STATUS_IMAGE_DATA, 1, HidError::GeneralFailure);
        BrowsePicture();
        QCoreApplication::processEvents();
        sim.FailNextSet(KTCAP_HID_STATUS_IMAGE_DATA, 0, HidError::GeneralFailure);
        QCOMPARE(WriteIds(sim), (QList<int>{KTCAP_HID_STATUS_IMAGE_ADDR, KTCAP_HID_STATUS_IMAGE_DATA}));
        QCOMPARE(sim.StatusImage(), before);
        QVERIFY2(!g_presenter.HasUnsavedChanges(), "marked unsaved");
        QCOMPARE(m_pBoxes->m_seen.mid(nBoxes), QStringList{QStringLiteral("Set picture failed.")});
        QCOMPARE(Shown(DEVICE_H4), strShown);
    }

    // Checking Auto sampling phase writes 146, then 145 = 255 to run the adjustment.
    // When 146 is taken and 145 refused, the device did change: that is unsaved, and
    // the page shows the device's state.
    void halfSucceedingTimingSequence()
    {
        PrepareDevices();
        MakeCurrent(DEVICE_D2);
        SimFramegateDevice& sim = Sim(DEVICE_D2);
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        sim.ClearTranscript();
        sim.FailNextSet(KTCAP_HID_SAMPLING_PHASE, 1, HidError::GeneralFailure);
        Click(m_pTiming->GetAutoPhaseBox());
        QVERIFY(WaitForWrites());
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
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        sim.ClearTranscript();
        sim.FailNextSet(KTCAP_HID_AUTO_SAMPLING_PHASE, 1, HidError::GeneralFailure);
        Click(m_pTiming->GetAutoPhaseBox());
        QVERIFY(WaitForWrites());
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
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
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
