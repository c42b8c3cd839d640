// The Video page against a simulated device: what the overrides show, what the user's
// changes write, the crop rule, refused writes, and the texts of the capture format.

#include "core/cexchangethread.h"
#include "core/framegatepresenter.h"
#include "pages/videosettingnames.h"
#include "pages/wtabpagevideo.h"
#include "tests/support/pagerig.h"
#include "protocol/kt_report_formats.h"
#include "protocol/kt_report_identity.h"
#include "protocol/kt_report_input.h"
#include "widgets/qcolorpiecewidget.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrapperspinbox.h"
#include "widgets/wcheckbox.h"
#include "widgets/wcombobox.h"

#include <QLabel>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <thread>

// Checks the page from both ends: a case puts settings or fixed replies into a simulated H4 and
// looks at the controls, or works a control and looks at what the device holds. Set(), Process()
// and Held() go to the device's settings directly, while the page learns of a change through
// ReloadPage(), a notice or its own writes. The page and device are shared, and init() returns
// them to one start: a 1920x1080 signal at 16 : 9, no capture connection and all overrides
// automatic. Changes() lists the writing controls as data, so that one test body can run them all
// against a slow device.
class TestPageVideo : public QObject
{
    Q_OBJECT

    PageRig m_rig;
    std::shared_ptr<SimFramegateDevice> m_pDevice;
    std::unique_ptr<WTabPageVideo> m_pPage;

    // Goes through the page on each call, so it may be used only between initTestCase(), which
    // builds the page, and cleanupTestCase(), which releases it.
    const WTabPageVideo::Controls& C() const { return m_pPage->GetControls(); }

    template <typename Layout> void Set(uint8_t id, const Layout& layout)
    {
        // The page is not told of this, so a case follows it with a reload or a notice when the
        // page is to show the new value.
        m_pDevice->SetSetting(SimSettingsCopy::Current, id, PayloadOf(layout));
    }
    // Decodes the device's current settings anew on each call, so a case sees what the device
    // holds after a change and not what the page shows.
    VideoProcessSettings Process() const
    {
        VideoProcessSettings p;
        const auto payload = m_pDevice->Setting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS);
        p.Decode(payload.data(), payload.size());
        return p;
    }
    // Does the same for any settings report. The caller must name the layout that belongs to the
    // id, since nothing here ties the two together.
    template <typename Layout> Layout Held(uint8_t id) const
    {
        Layout layout;
        const auto payload = m_pDevice->Setting(SimSettingsCopy::Current, id);
        layout.Decode(payload.data(), payload.size());
        return layout;
    }
    static void Click(QWrapperCheckBox* pBox)
    {
        QTest::mouseClick(pBox->GetCheckBox(), Qt::LeftButton);
        // The device is compared right after this helper, so the write has to be answered first.
        QVERIFY(WaitForWrites());
    }

    // A control of the page that writes: how the user changes it, and whether the device
    // then holds the change. prepare, when given, sets up the device before the change.
    struct Change
    {
        const char* pszName;
        // Makes the change without waiting for the device, so that the test can observe what
        // happens in the meantime.
        std::function<void()> drive;
        std::function<bool()> held;
        // Left empty where the state set by init() will do; in the table below the four crop
        // corners use it.
        std::function<void()> prepare;
    };
    // Builds the table anew on every call. The data function uses its names and the test function
    // its closures, matched by position, so both calls must give the same order. The closures
    // refer to this object and the page's controls, so the table must not be used once the page is
    // released.
    std::vector<Change> Changes()
    {
        const uint8_t P = KTCAP_HID_VIDEO_PROCESS_SETTINGS;
        // Makes a closure that clicks later and does not wait, unlike Click(), which would hide
        // whether the window was held up.
        auto click = [](QWrapperCheckBox* pBox)
        { return [pBox] { QTest::mouseClick(pBox->GetCheckBox(), Qt::LeftButton); }; };
        // Reads the device when it is called, not when the table is built, so the comparison sees
        // the state after the change.
        auto process = [this, P] { return Held<VideoProcessSettings>(P); };
        // Stores the full picture as the crop rectangle, so that a single corner is moved in a
        // crop already in force. The four changes below leave rectangles at least 1800 wide and
        // 1000 high, far above the 128 pixels of the crop rule.
        auto cropOn = [this]
        {
            VideoProcessSettings p;
            p.s16CropRight = 1920;
            p.s16CropBottom = 1080;
            Set(KTCAP_HID_VIDEO_PROCESS_SETTINGS, p);
        };
        auto inAspect = [this] { return Held<InputAspectRatio>(KTCAP_HID_INPUT_ASPECT_RATIO).aspect; };
        auto inColour = [this] { return Held<InputColorFormat>(KTCAP_HID_INPUT_COLOR_FORMAT).nColorFormat; };
        auto inQuant = [this] { return Held<InputQuantization>(KTCAP_HID_INPUT_QUANTIZATION).nQuantization; };
        const WTabPageVideo::Controls& c = C();
        // Ticking a box turns the value on show into an override, so the expected numbers follow
        // from init(): 16 : 9, colour 3 for BT.709, 2 for limited quantization and saturation, and
        // the whole picture as the crop. In the colour, quantization and saturation lists the code
        // is the index plus one, because 0 means automatic: index 1 writes colour 2. In the
        // deinterlace and aspect conversion lists the code is the index itself.
        return {
            {"capture aspect box", click(c.pCapAspect),
             [process] { return process().aspect.nX == 16 && process().aspect.nY == 9; }},
            {"crop box", click(c.pCrop),
             [process] { return process().s16CropRight == 1920 && process().s16CropBottom == 1080; }},
            {"capture colour box", click(c.pCapColor), [process] { return process().nColorFormat == 3; }},
            {"capture quantization box", click(c.pCapQuant),
             [process] { return process().nQuantization == 2; }},
            {"capture saturation box", click(c.pCapSat), [process] { return process().nSaturation == 2; }},
            {"flip box", click(c.pFlip), [process] { return process().IsFlipped(); }},
            {"mirror box", click(c.pMirror), [process] { return process().IsMirrored(); }},
            {"capture aspect x", [&c] { c.pCapAspectX->setValue(20); },
             [process] { return process().aspect.nX == 20; }},
            {"capture aspect y", [&c] { c.pCapAspectY->setValue(5); },
             [process] { return process().aspect.nY == 5; }},
            {"crop left", [&c] { c.pCropLeft->setValue(100); },
             [process] { return process().s16CropLeft == 100; }, cropOn},
            {"crop top", [&c] { c.pCropTop->setValue(50); }, [process] { return process().s16CropTop == 50; },
             cropOn},
            {"crop right", [&c] { c.pCropRight->setValue(1800); },
             [process] { return process().s16CropRight == 1800; }, cropOn},
            {"crop bottom", [&c] { c.pCropBottom->setValue(1000); },
             [process] { return process().s16CropBottom == 1000; }, cropOn},
            {"capture colour list", [&c] { c.pCapColorList->setCurrentIndex(1); },
             [process] { return process().nColorFormat == 2; }},
            {"capture quantization list", [&c] { c.pCapQuantList->setCurrentIndex(0); },
             [process] { return process().nQuantization == 1; }},
            {"capture saturation list", [&c] { c.pCapSatList->setCurrentIndex(2); },
             [process] { return process().nSaturation == 3; }},
            {"deinterlace list", [&c] { c.pDeinterlace->setCurrentIndex(2); },
             [process] { return process().nDeinterlace == 2; }},
            {"aspect conversion list", [&c] { c.pArConversion->setCurrentIndex(1); },
             [process] { return process().nArConversion == 1; }},
            {"input aspect box", click(c.pInAspect),
             [inAspect] { return inAspect().nX == 16 && inAspect().nY == 9; }},
            {"input colour box", click(c.pInColor), [inColour] { return inColour() == 3; }},
            {"input quantization box", click(c.pInQuant), [inQuant] { return inQuant() == 2; }},
            {"input aspect x", [&c] { c.pInAspectX->setValue(20); },
             [inAspect] { return inAspect().nX == 20; }},
            {"input aspect y", [&c] { c.pInAspectY->setValue(5); },
             [inAspect] { return inAspect().nY == 5; }},
            {"input colour list", [&c] { c.pInColorList->setCurrentIndex(0); },
             [inColour] { return inColour() == 1; }},
            {"input quantization list", [&c] { c.pInQuantList->setCurrentIndex(0); },
             [inQuant] { return inQuant() == 1; }},
        };
    }

private slots:
    void initTestCase()
    {
        m_pDevice = m_rig.Add("H4", "SN-H4");
        QVERIFY(m_rig.Start());
        // The device is made current before the page is built, so that the page has one to work
        // with from the start.
        m_rig.MakeCurrent(0);
        m_pPage = std::make_unique<WTabPageVideo>();
        m_pPage->show();
    }

    void cleanupTestCase() { m_pPage.reset(); }

    void init()
    {
        // The signal is a fixed reply, so the values that the automatic rows show are known to
        // every case.
        VideoSignalStatus video;
        video.nState = KTCAP_SIGNAL_STATE_LOCKED;
        video.nActiveWidth = 1920;
        video.nActiveHeight = 1080;
        video.aspect = {16, 9};
        video.nColorFormat = KTCAP_COLOR_FORMAT_YUV_BT709;
        video.nQuantization = KTCAP_QUANTIZATION_LIMITED;
        video.nSaturation = KTCAP_SATURATION_LIMITED;
        m_pDevice->SetReplyOverride(KTCAP_HID_VIDEO_SIGNAL_STATUS, PayloadOf(video));
        // Removes the limits that cropRangesStayInsideTheReport() puts in place, which would
        // otherwise carry over to the next case.
        m_pDevice->ClearReplyOverride(KTCAP_HID_VIDEO_CAPS);
        // As constructed, the format stands for no connection, which the page shows as "Not
        // connected".
        ConnectionFormat off;
        m_pDevice->SetReplyOverride(KTCAP_HID_CONNECTION_FORMAT, PayloadOf(off));
        Set(KTCAP_HID_INPUT_ASPECT_RATIO, InputAspectRatio());
        Set(KTCAP_HID_INPUT_COLOR_FORMAT, InputColorFormat());
        Set(KTCAP_HID_INPUT_QUANTIZATION, InputQuantization());
        // As constructed, these settings are automatic in every override and hold no crop.
        Set(KTCAP_HID_VIDEO_PROCESS_SETTINGS, VideoProcessSettings());
        // The order matters: the page first takes over the new state, then the transcript is
        // emptied of that traffic and the unsaved mark is cleared, so a case starts with no writes
        // and nothing unsaved.
        m_pPage->ReloadPage(0, false);
        m_pDevice->ClearTranscript();
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
    }

    void automaticOverridesShowTheSignal()
    {
        // An automatic row has its box unticked and its fields disabled, yet the fields are filled
        // with the signal's values so that the user sees what is in effect.
        QVERIFY(!C().pInAspect->IsChecked());
        QVERIFY(!C().pInAspectX->isEnabled());
        QCOMPARE(C().pInAspectX->value(), 16);
        QCOMPARE(C().pInAspectY->value(), 9);
        QVERIFY(!C().pInColor->IsChecked());
        QCOMPARE(C().pInColorList->currentIndex(), 2); // BT.709
        QCOMPARE(C().pInQuantList->currentIndex(), 1); // limited
        // The stored rectangle holds no crop, and the corners then show the whole picture, from 0
        // to 1920 and 1080.
        QVERIFY(!C().pCrop->IsChecked());
        QCOMPARE(C().pCropLeft->value(), 0);
        QCOMPARE(C().pCropRight->value(), 1920);
        QCOMPARE(C().pCropBottom->value(), 1080);
        QCOMPARE(C().pDeinterlace->currentText(), QStringLiteral("Weave"));
        QCOMPARE(C().pArConversion->currentText(), QStringLiteral("Ignore"));
        QCOMPARE(C().pCaptureFormat->text(), QStringLiteral("Not connected"));
        QVERIFY(Writes(*m_pDevice).empty());
    }

    void unknownColourCodeIsAnOverride()
    {
        InputColorFormat colour;
        // The list has no entry for 7. As it is not 0 it still counts as an override, so the box
        // is ticked; the list shows RGB, while the report gives the code as Unknown.
        colour.nColorFormat = 7;
        Set(KTCAP_HID_INPUT_COLOR_FORMAT, colour);
        m_pPage->ReloadPage(0, false);
        QVERIFY(C().pInColor->IsChecked());
        QCOMPARE(C().pInColorList->currentText(), QStringLiteral("RGB"));
        QVERIFY(m_pPage->GetReportHtml().contains(
            QStringLiteral("<th>Color format:</th><td>Set as Unknown</td>")));
    }

    void uncheckingTheInputAspectWritesAutomatic()
    {
        InputAspectRatio aspect;
        aspect.aspect = {4, 3};
        Set(KTCAP_HID_INPUT_ASPECT_RATIO, aspect);
        m_pPage->ReloadPage(0, false);
        QVERIFY(C().pInAspect->IsChecked());
        QCOMPARE(C().pInAspectX->value(), 4);
        // The box is ticked because of the stored 4 : 3, so this click takes the override away.
        Click(C().pInAspect);
        QCOMPARE(WriteIds(*m_pDevice), QList<int>{KTCAP_HID_INPUT_ASPECT_RATIO});
        // Automatic is stored as 0 : 0, so all eight bytes of the payload are zero. The spin boxes
        // do not show those zeros but return to the signal's 16 : 9.
        QCOMPARE(m_pDevice->LastSetPayload(KTCAP_HID_INPUT_ASPECT_RATIO), std::vector<uint8_t>(8, 0));
        QCOMPARE(C().pInAspectX->value(), 16);
        QCOMPARE(C().pInAspectY->value(), 9);
        QVERIFY(!C().pInAspectX->isEnabled());
        QVERIFY(g_presenter.HasUnsavedChanges());
    }

    // With both aspect ratios automatic, the report gives what the window shows: the
    // signal's and the connection's, or 16 : 9 without them.
    void reportAspectIsTheShownOne_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("signal locked, not connected") << true;
        QTest::newRow("no signal, not connected") << false;
    }
    void reportAspectIsTheShownOne()
    {
        QFETCH(bool, locked);
        if (!locked)
        {
            // As constructed, the status has no locked signal to take a ratio from, so the page
            // has to fall back to 16 : 9.
            m_pDevice->SetReplyOverride(KTCAP_HID_VIDEO_SIGNAL_STATUS, PayloadOf(VideoSignalStatus()));
            m_pPage->ReloadPage(0, false);
        }
        const QString strIn =
            QStringLiteral("%1 : %2").arg(C().pInAspectX->value()).arg(C().pInAspectY->value());
        const QString strCap =
            QStringLiteral("%1 : %2").arg(C().pCapAspectX->value()).arg(C().pCapAspectY->value());
        QCOMPARE(strIn, QStringLiteral("16 : 9"));
        QCOMPARE(strCap, QStringLiteral("16 : 9"));
        const QString strHtml = m_pPage->GetReportHtml();
        const QString strRow = QStringLiteral("<tr><th>Aspect ratio:</th><td>%1</td></tr>");
        // The input and capture rows have the same label and here the same ratio, so the section
        // heading is part of the match to tie it to the input row.
        QVERIFY2(strHtml.contains(QStringLiteral("Video - INPUT</th></tr>") + strRow.arg(strIn)),
                 qPrintable(strHtml));
        QVERIFY2(strHtml.contains(strRow.arg(strCap)), qPrintable(strHtml));
        // 0 : 0 is the stored form of automatic and must not reach the reader of the report.
        QVERIFY(!strHtml.contains(QStringLiteral("0 : 0")));
    }

    // A single corner never leaves the rectangle under 128 pixels wide or high.
    void cropCornerRule_data()
    {
        QTest::addColumn<QVector<int>>("stored");
        QTest::addColumn<int>("corner"); // 0 left, 1 top, 2 right, 3 bottom
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("written");
        // Left at 1800 would leave 1920 - 1800 = 120 pixels and is refused; 1792 in the next row
        // leaves exactly 128 and is written.
        QTest::newRow("left too far") << QVector<int>{0, 0, 1920, 1080} << 0 << 1800 << false;
        QTest::newRow("left at the limit") << QVector<int>{0, 0, 1920, 1080} << 0 << 1792 << true;
        // The rule looks at the whole rectangle that would result: right at 300 mends the width,
        // but the height is still 100, so the change is refused.
        QTest::newRow("small both ways") << QVector<int>{0, 0, 100, 100} << 2 << 300 << false;
        // Here the height is fine and the new width of 200 is enough, so a crop that is too narrow
        // can be widened in one step.
        QTest::newRow("narrow, widen right") << QVector<int>{0, 0, 100, 1080} << 2 << 200 << true;
        // The height would be 1070, but the width stays at 100, so moving the top is refused
        // because of the other direction.
        QTest::newRow("narrow, move top") << QVector<int>{0, 0, 100, 1080} << 1 << 10 << false;
        QTest::newRow("bottom") << QVector<int>{0, 0, 1920, 1080} << 3 << 720 << true;
    }

    void cropCornerRule()
    {
        QFETCH(QVector<int>, stored);
        QFETCH(int, corner);
        QFETCH(int, value);
        QFETCH(bool, written);
        VideoProcessSettings p;
        p.s16CropLeft = static_cast<int16_t>(stored[0]);
        p.s16CropTop = static_cast<int16_t>(stored[1]);
        p.s16CropRight = static_cast<int16_t>(stored[2]);
        p.s16CropBottom = static_cast<int16_t>(stored[3]);
        Set(KTCAP_HID_VIDEO_PROCESS_SETTINGS, p);
        m_pPage->ReloadPage(0, false);
        // The order left, top, right, bottom is shared by the stored values, this array and the
        // corners read back, so one index serves all three.
        QWrapperSpinBox* spins[] = {C().pCropLeft, C().pCropTop, C().pCropRight, C().pCropBottom};
        spins[corner]->setValue(value);
        // The refused rows wait too, so that a write sent by mistake would have reached the
        // transcript before it is checked.
        QVERIFY(WaitForWrites());
        const VideoProcessSettings after = Process();
        const int16_t corners[] = {after.s16CropLeft, after.s16CropTop, after.s16CropRight,
                                   after.s16CropBottom};
        if (written)
        {
            QCOMPARE(WriteIds(*m_pDevice), QList<int>{KTCAP_HID_VIDEO_PROCESS_SETTINGS});
            QCOMPARE(int(corners[corner]), value);
        }
        else
        {
            QVERIFY(Writes(*m_pDevice).empty());
            // A refused corner does not stay on show: the spin box returns to the stored value.
            QCOMPARE(spins[corner]->value(), stored[corner]);
            QCOMPARE(int(corners[corner]), stored[corner]);
        }
    }

    void cropRangesStayInsideTheReport()
    {
        VideoCaps caps;
        // The crop corners are signed 16-bit fields, so their spin boxes have to stop at 32767
        // although the device allows 40000 by 50000. The input aspect is not bound by that and
        // takes the full 40000.
        caps.u16MaxInputWidth = 40000;
        caps.u16MaxInputHeight = 50000;
        caps.u16MaxCaptureWidth = 4096;
        caps.u16MaxCaptureHeight = 2160;
        m_pDevice->SetReplyOverride(KTCAP_HID_VIDEO_CAPS, PayloadOf(caps));
        m_pPage->ReloadPage(0, false);
        for (QWrapperSpinBox* pSpin : {C().pCropLeft, C().pCropTop, C().pCropRight, C().pCropBottom})
            QCOMPARE(pSpin->maximum(), 32767);
        QCOMPARE(C().pInAspectX->maximum(), 40000);
    }

    // A refused write, and a failed read before a change: the page then shows what the
    // device holds and nothing counts as changed; after the failed read nothing is sent.
    void refusedWriteShowsTheDevice()
    {
        m_pDevice->FailNextSet(KTCAP_HID_VIDEO_PROCESS_SETTINGS, 1, HidError::GeneralFailure);
        Click(C().pFlip);
        // A refused write still appears in the transcript, with its error as the result, so one
        // write is expected here and not none.
        QVERIFY(Writes(*m_pDevice).size() == 1 && Writes(*m_pDevice).at(0).result != HidError::None);
        QVERIFY(!C().pFlip->IsChecked());
        QVERIFY(!g_presenter.HasUnsavedChanges());
        // Cleared so that the empty list checked below covers the second change alone.
        m_pDevice->ClearTranscript();
        // A change alters one field of a report that holds all the video process settings, so the
        // page reads the report first. When that read fails it has nothing to build on: it sends
        // no write and puts the list back to index 0.
        m_pDevice->FailNext(KTCAP_HID_VIDEO_PROCESS_SETTINGS, 1, HidError::GeneralFailure); // the read
        C().pDeinterlace->setCurrentIndex(2);
        QVERIFY(WaitForWrites());
        QCOMPARE(C().pDeinterlace->currentIndex(), 0);
        QVERIFY(Writes(*m_pDevice).empty());
        QVERIFY(!g_presenter.HasUnsavedChanges());
        // Accepted, the same change is written and counts.
        C().pDeinterlace->setCurrentIndex(2);
        QVERIFY(WaitForWrites());
        QCOMPARE(Process().nDeinterlace, 2);
        QVERIFY(g_presenter.HasUnsavedChanges());
    }

    // On a device that answers every exchange late, a change never holds the window's
    // thread: the write and its reads go to the device's request thread, and once they
    // are answered the device holds the change and it counts as unsaved.
    void changesOnASlowDeviceLeaveTheWindowFree_data()
    {
        // A row carries the position in the table, which the test function uses to find the
        // closures again. The page already exists here, because initTestCase() runs before the
        // data functions.
        QTest::addColumn<int>("change");
        const std::vector<Change> changes = Changes();
        for (size_t i = 0; i < changes.size(); ++i)
            QTest::newRow(changes[i].pszName) << int(i);
    }
    void changesOnASlowDeviceLeaveTheWindowFree()
    {
        QFETCH(int, change);
        // Copied, because the table that Changes() returns is gone at the end of this statement.
        const Change c = Changes().at(size_t(change));
        if (c.prepare)
        {
            c.prepare();
            // The page has to show the prepared crop before a corner is moved, or it would start
            // from the values loaded by init().
            m_pPage->ReloadPage(0, false);
        }
        m_pDevice->ClearTranscript();
        m_pDevice->SetLateAnswers(200);
        (void)CExchangeThread::TakeWatchedWaits();
        // Waits recorded earlier have just been taken and dropped, so those found after the change
        // belong to it. The default thread id further down ends the watching.
        CExchangeThread::WatchThread(std::this_thread::get_id());
        c.drive();
        // The result is kept and checked later, so that the watch and the delay are removed even
        // when the device has not answered in time.
        const bool bAnswered = WaitForWrites(60000);
        const auto waits = CExchangeThread::TakeWatchedWaits();
        CExchangeThread::WatchThread(std::thread::id());
        m_pDevice->SetLateAnswers(0);
        QVERIFY(bAnswered);
        // The message can be built even when the check passes, so front() is guarded against an
        // empty list.
        QVERIFY2(waits.empty(), qPrintable(QStringLiteral("the window waited for %1 exchanges, the first of "
                                                          "report %2")
                                               .arg(waits.size())
                                               .arg(waits.empty() ? 0 : waits.front().u8Report)));
        QVERIFY(c.held());
        QVERIFY(g_presenter.HasUnsavedChanges());
    }

    void flipKeepsTheOtherFlags()
    {
        VideoProcessSettings p;
        // Bit 1 is the mirror flag and bit 0 the flip flag, while the top bit has no control on
        // the page. Ticking flip must turn 0x80000002 into 0x80000003, which works only if the
        // page changes its bit in the flags it has read.
        p.u32Flags = 0x80000002u;
        // A reserved byte with a value of its own shows whether the page sends back the whole
        // report it read or one filled in anew.
        p.u8Reserved20 = 0x5A;
        Set(KTCAP_HID_VIDEO_PROCESS_SETTINGS, p);
        m_pPage->ReloadPage(0, false);
        QVERIFY(C().pMirror->IsChecked());
        Click(C().pFlip);
        QCOMPARE(Process().u32Flags, 0x80000003u);
        QCOMPARE(Process().u8Reserved20, uint8_t(0x5A));
    }

    void connectionFormatTexts_data()
    {
        QTest::addColumn<uint32_t>("duration");
        QTest::addColumn<uint32_t>("fourcc");
        QTest::addColumn<QString>("text");
        // Durations count units of 100 ns: 10000000 / 166833 gives 59.94 fps, and 10000000 /
        // 166667 gives 60.00.
        QTest::newRow("59.94") << 166833u << KTCAP_FOURCC_YUY2
                               << QStringLiteral("1920x1080, 59.94 fps, YUY2");
        // YUYV is not accepted as another name for YUY2, so its text is UNKNOWN.
        QTest::newRow("YUYV") << 166667u << KTCAP_FOURCC_YUYV
                              << QStringLiteral("1920x1080, 60.00 fps, UNKNOWN");
        QTest::newRow("BGR") << 333333u << KTCAP_FOURCC_BGR24
                             << QStringLiteral("1920x1080, 30.00 fps, RGB 24");
        // A duration of zero has no rate, so the text says N/A where a division would fail.
        QTest::newRow("no duration") << 0u << KTCAP_FOURCC_NV12 << QStringLiteral("1920x1080, N/A fps, NV12");
    }

    void connectionFormatTexts()
    {
        QFETCH(uint32_t, duration);
        QFETCH(uint32_t, fourcc);
        QFETCH(QString, text);
        ConnectionFormat format;
        format.u8Connected = 1;
        format.nWidth = 1920;
        format.nHeight = 1080;
        format.u32FrameDuration = duration;
        format.u32Fourcc = fourcc;
        QCOMPARE(VideoSettingNames::ConnectionFormatText(format), text);
    }

    // The panels' captions, list items and report rows are looked up in the page's own
    // translation context, where the Chinese translation holds them.
    void panelsSpeakThePagesChinese()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/Trans/trans_zh")));
        // Installed before the page is built, so that the panels find it when they set their
        // captions. The case uses a page of its own, as the shared one was built without the
        // translation.
        QCoreApplication::installTranslator(&translator);
        WTabPageVideo page;
        const WTabPageVideo::Controls& c = page.GetControls();
        // Relies on each control being a direct child of its panel; the cast to a reference throws
        // if the parent is anything else.
        auto title = [](QWidget* pControl)
        { return dynamic_cast<QColorPieceWidget&>(*pControl->parentWidget()).GetTitleLabel()->text(); };
        const QList<QPair<QString, const char*>> shown = {
            {title(c.pInAspect), "INPUT"},
            {c.pInAspect->GetText(), "Aspect ratio : "},
            {c.pInQuantList->itemText(1), "Limited range (16-235)"},
            {title(c.pFlip), "CAPTURE"},
            {c.pCrop->GetText(), "Crop input : "},
            {c.pCapSatList->itemText(2), "Extended gamut (1-254)"},
            {c.pDeinterlace->itemText(1), "Blend top & bottom field"},
            {c.pArConversion->itemText(2), "Padding"},
            {c.pMirror->GetText(), "Mirror"},
        };
        for (const auto& text : shown)
        {
            // The translator is asked directly in the page's context. A text it does not hold
            // comes back empty, which is checked first so that a missing entry is reported by its
            // source text.
            const QString strChinese = translator.translate("WTabPageVideo", text.second);
            QVERIFY2(!strChinese.isEmpty(), text.second);
            QCOMPARE(text.first, strChinese);
        }
        // Built while the translator is still installed, as the report rows are looked up at this
        // moment. After its removal the translator itself can still be asked for the expected
        // texts.
        const QString strReport = page.GetReportHtml();
        QCoreApplication::removeTranslator(&translator);
        for (const char* pszRow : {"Video - INPUT", "Video - CAPTURE", "Crop input:", "Mirror:"})
        {
            const QString strChinese = translator.translate("WTabPageVideo", pszRow);
            QVERIFY2(!strChinese.isEmpty() && strReport.contains(strChinese), pszRow);
        }
    }

    // A source notice during a spin box press waits for the release, whatever its bits;
    // outside a press only the video source and signal bits reload the panels.
    void noticeDuringASpinPressWaitsForTheRelease()
    {
        // The new ratio is a marker for a reload: the box stays unticked until the page has read
        // the 4 : 3 from the device.
        InputAspectRatio aspect;
        aspect.aspect = {4, 3};
        Set(KTCAP_HID_INPUT_ASPECT_RATIO, aspect);
        PageRig::Notify(KTCAP_NOTIFY_AUDIO_INPUT_SOURCE_CHANGE);
        QVERIFY(!C().pInAspect->IsChecked());
        emit C().pCropLeft->sigSpinMousePress();
        // The same audio notice caused no reload a moment ago. During the press it is held, and
        // the release then reloads the panels even though the audio bit alone would not.
        PageRig::Notify(KTCAP_NOTIFY_AUDIO_INPUT_SOURCE_CHANGE);
        QVERIFY(!C().pInAspect->IsChecked());
        emit C().pCropLeft->sigSpinMouseRelease();
        QVERIFY(C().pInAspect->IsChecked());
        QCOMPARE(C().pInAspectX->value(), 4);
        Set(KTCAP_HID_INPUT_ASPECT_RATIO, InputAspectRatio());
        // With no spin box pressed, the signal bit reloads at once and the box follows the setting
        // back to automatic.
        PageRig::Notify(KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE);
        QVERIFY(!C().pInAspect->IsChecked());
        QVERIFY(Writes(*m_pDevice).empty());
    }

    // The connection notice touches only the capture rows that are automatic.
    void connectionNoticeUpdatesAutomaticCaptureRows()
    {
        VideoProcessSettings p;
        // Quantization is set by hand, while aspect ratio and colour stay automatic, so the notice
        // meets both kinds of row.
        p.nQuantization = KTCAP_QUANTIZATION_FULL;
        Set(KTCAP_HID_VIDEO_PROCESS_SETTINGS, p);
        m_pPage->ReloadPage(0, false);
        // The connection differs from the signal of init(), so a row that follows it can be
        // recognized: the aspect x goes from 16 to 4 and the colour list from index 2 to 1. Its
        // limited quantization would be index 1, but the full range set by hand must stay at index
        // 0.
        ConnectionFormat format;
        format.u8Connected = 1;
        format.nWidth = 1280;
        format.nHeight = 720;
        format.u32FrameDuration = 166667;
        format.u32Fourcc = KTCAP_FOURCC_NV12;
        format.aspect = {4, 3};
        format.nColorFormat = KTCAP_COLOR_FORMAT_YUV_BT601;
        format.nQuantization = KTCAP_QUANTIZATION_LIMITED;
        m_pDevice->SetReplyOverride(KTCAP_HID_CONNECTION_FORMAT, PayloadOf(format));
        PageRig::Notify(KTCAP_NOTIFY_CONNECTION_FORMAT_CHANGED);
        QCOMPARE(C().pCaptureFormat->text(), QStringLiteral("1280x720, 60.00 fps, NV12"));
        QCOMPARE(C().pCapAspectX->value(), 4);
        QCOMPARE(C().pCapColorList->currentIndex(), 1);
        QCOMPARE(C().pCapQuantList->currentIndex(), 0); // checked: stays as set
        QVERIFY(Writes(*m_pDevice).empty());
    }
};

QTEST_MAIN(TestPageVideo)
#include "test_page_video.moc"
