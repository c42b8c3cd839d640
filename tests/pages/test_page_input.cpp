// The Input page against simulated devices: the source combos, scan and link, what a
// user's change writes, a refused write, the notices, and the three status tables.

#include "core/framegatepresenter.h"
#include "pages/inputstatusrows.h"
#include "pages/wtabpageinput.h"
#include "tests/support/guithreadwaits.h"
#include "tests/support/pagerig.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_report_timing.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/qwrapperstack.h"
#include "widgets/qwrappertablewidget.h"
#include "widgets/wcheckbox.h"
#include "widgets/wcombobox.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QSignalSpy>
#include <qpa/qwindowsysteminterface.h>
#include <QtTest>

#include <thread>

namespace
{
// Packs the values in call order and counts them in u8Count, so Sources({0x0100, 0x0400}) gives a
// count of 2 with 0x0100 at index 0 and 0x0400 at index 1. That order matters, because the combo
// indexes checked below follow it. The caller must not pass more values than ar32Entries can hold.
InputSourceList Sources(std::initializer_list<uint32_t> values)
{
    InputSourceList list;
    for (uint32_t v : values)
        list.ar32Entries[list.u8Count++] = v;
    return list;
}

// The frame duration is in units of 100 ns: 10,000,000 / 166667 gives the 60.00 Hz that the
// progressive case expects. The remaining fields stay as VideoSignalStatus constructs them, so a
// case that needs another one, such as the colour format, sets it on the returned copy.
VideoSignalStatus Locked()
{
    VideoSignalStatus video;
    video.nState = KTCAP_SIGNAL_STATE_LOCKED;
    video.nActiveWidth = 1920;
    video.nActiveHeight = 1080;
    video.u32FrameDuration = 166667;
    return video;
}

// Only the scan type, the duration and the vertical timings differ from a freshly constructed
// status. The interlaced duration is that of a whole frame: 10,000,000 / 333667 is 29.97 frames,
// which the table doubles to 59.94 fields a second.
InputSpecificStatus Hdmi(bool bInterlaced)
{
    InputSpecificStatus s;
    s.u8Valid = 1;
    s.u32InputType = KTCAP_INPUT_SPECIFIC_TYPE_HDMI;
    s.hdmi.u8Interlaced = bInterlaced ? 1 : 0;
    s.hdmi.u32FrameDuration = bInterlaced ? 333667 : 166667;
    // The order is sync width, front porch, back porch, active lines and total, and for the
    // progressive frame the first four add up to the last: 5 + 4 + 36 + 1080 = 1125. A progressive
    // signal is shown from this entry alone, while an interlaced one also shows entry 1.
    s.hdmi.arFields[0] = {5, 4, 36, 1080, 1125};
    s.hdmi.arFields[1] = {6, 5, 37, 540, 563};
    return s;
}

// Tells a missing row from a row without a value: an unknown name gives "<absent>", while a listed
// row whose value is blank gives an empty string. Cases below rely on that difference, for example
// a pixel encoding without a name keeps its row. If a name occurs twice, the first one counts.
QString RowValue(const InputStatusRows::Table& t, const QString& strName)
{
    const int i = t.names.indexOf(strName);
    return i < 0 ? QStringLiteral("<absent>") : t.values.value(i);
}
} // namespace

// The device and the page live for the whole run and are shared by the tests, while init() puts
// the device's sources, flags and transcript back before each one. It does not reload the page, so
// a test that looks at the controls calls ReloadPage or sends a notice first.
class TestPageInput : public QObject
{
    Q_OBJECT

    PageRig m_rig;
    std::shared_ptr<SimFramegateDevice> m_pDevice;
    // Built once the rig has a current device and released in cleanupTestCase(), while the rig and
    // its device still exist.
    std::unique_ptr<WTabPageInput> m_pPage;

    // Changes the setting in the device's current copy directly, so it does not appear as a write
    // by the page. The page shows the new value only after a reload or a notice.
    template <typename Layout> void Set(uint8_t id, const Layout& layout)
    {
        m_pDevice->SetSetting(SimSettingsCopy::Current, id, PayloadOf(layout));
    }
    // The one-byte form of Set(), for the scan and link flags, where 0 is off and 1 is on.
    void SetByte(uint8_t id, uint8_t v)
    {
        m_pDevice->SetSetting(SimSettingsCopy::Current, id, std::vector<uint8_t>{v});
    }
    // A click as the mouse gives it, and the write it sends back from the device.
    static void Click(QWrapperCheckBox* pBox)
    {
        QTest::mouseClick(pBox->GetCheckBox(), Qt::LeftButton);
        // The write is finished outside the click, so the checks that follow need this wait. A
        // QVERIFY that fails here returns from the helper only: the test is marked as failed, but
        // the calling function goes on.
        QVERIFY(WaitForWrites());
    }
    // Stands in for the user picking an entry. The index must differ from the current one, because
    // a Qt combo box announces only a change and without it there would be no write to wait for.
    static void Choose(WComboBox* pCombo, int nIndex)
    {
        pCombo->setCurrentIndex(nIndex);
        QVERIFY(WaitForWrites());
    }
    // Gathers the entries in display order, so that one comparison covers their texts, their order
    // and their number.
    QStringList Items(const WComboBox* pCombo) const
    {
        QStringList items;
        for (int i = 0; i < pCombo->count(); ++i)
            items << pCombo->itemText(i);
        return items;
    }

private slots:
    // The order counts: the device is added before the rig starts and made current before the page
    // is constructed. The page is shown because the mouse, visibility and wheel checks need a real
    // window.
    void initTestCase()
    {
        m_pDevice = m_rig.Add("M1", "SN-M1");
        QVERIFY(m_rig.Start());
        m_rig.MakeCurrent(0);
        m_pPage = std::make_unique<WTabPageInput>();
        m_pPage->show();
    }

    void cleanupTestCase() { m_pPage.reset(); }

    // Runs before every test function and again before every data row. It leaves two sources in
    // each list with the second one, 0x0400, selected, so index 1 is the starting selection and
    // index 0 is the change the tests make.
    void init()
    {
        // The same two values get different names in the two lists: 0x0400 shows as "SDI input 0"
        // for video and as "Line input 0" for audio, while 0x0100 is "HDMI input 0" in both.
        m_pDevice->SetReplyOverride(KTCAP_HID_VIDEO_INPUT_SOURCES, PayloadOf(Sources({0x0100, 0x0400})));
        m_pDevice->SetReplyOverride(KTCAP_HID_AUDIO_INPUT_SOURCES, PayloadOf(Sources({0x0100, 0x0400})));
        InputSource source;
        source.u32Value = 0x0400;
        Set(KTCAP_HID_VIDEO_INPUT_SOURCE, source);
        Set(KTCAP_HID_AUDIO_INPUT_SOURCE, source);
        SetByte(KTCAP_HID_INPUT_SOURCE_SCAN, 0);
        SetByte(KTCAP_HID_AV_INPUT_SOURCE_LINK, 0);
        m_pDevice->SetScanning(false);
        // Cleared after the settings are in place, so that the writes a test counts are its own.
        m_pDevice->ClearTranscript();
        // Takes back the unsaved state an earlier test may have left, since several tests check
        // HasUnsavedChanges() in both directions.
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
    }

    void sourcesAndSelection()
    {
        // What a source notice reads is learnt at the first one: from then on the page is
        // filled once a notice, from the answers of one request.
        PageRig::Notify(KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE);
        // The spy is attached after the first notice, so the signal count below covers the reload
        // alone.
        QSignalSpy spy(m_pPage.get(), &WTabPageInput::inputVideoChanged);
        m_pPage->ReloadPage(0, false);
        QCOMPARE(Items(m_pPage->GetVideoCombo()), (QStringList{"HDMI input 0", "SDI input 0"}));
        QCOMPARE(Items(m_pPage->GetAudioCombo()), (QStringList{"HDMI input 0", "Line input 0"}));
        QCOMPARE(m_pPage->GetVideoCombo()->currentIndex(), 1);
        QCOMPARE(spy.size(), 1);
        // The argument separates the two causes: a reload sends false, a source notice sends true.
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        QVERIFY(Writes(*m_pDevice).empty());

        // Choosing HDMI writes its value and says nothing until the device's notice.
        spy.clear();
        Choose(m_pPage->GetVideoCombo(), 0);
        QCOMPARE(WriteIds(*m_pDevice), QList<int>{KTCAP_HID_VIDEO_INPUT_SOURCE});
        // The value is sent as four bytes, lowest first, so 0x00000100 becomes 00 01 00 00.
        QCOMPARE(m_pDevice->LastSetPayload(KTCAP_HID_VIDEO_INPUT_SOURCE),
                 (std::vector<uint8_t>{0x00, 0x01, 0, 0}));
        QVERIFY(g_presenter.HasUnsavedChanges());
        QCOMPARE(spy.size(), 0);
        PageRig::Notify(KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
    }

    // A source notice arrives on the notification thread: the page reads and shows the
    // device's choice only when its own thread runs the work.
    void sourceNoticeFromTheNotificationThreadWaitsForThePagesThread()
    {
        m_pPage->ReloadPage(0, false);
        InputSource source;
        source.u32Value = 0x0100;
        Set(KTCAP_HID_VIDEO_INPUT_SOURCE, source);
        QSignalSpy spy(m_pPage.get(), &WTabPageInput::inputVideoChanged);
        std::thread notifier([]
                             { g_presenter.DispatchNotifyStatus(KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE); });
        // Once the thread has been joined the notice has been dispatched, yet this thread has not
        // run its event loop. The two checks that follow therefore see the state before the page's
        // own work: no signal, and index 1 although the device already holds 0x0100.
        notifier.join();
        QCOMPARE(spy.size(), 0);
        QCOMPARE(m_pPage->GetVideoCombo()->currentIndex(), 1);
        // Lets the page's thread do the pending read. Only then does the single signal arrive and
        // the selection move to index 0.
        QVERIFY(WaitForNoticeRereads());
        QCOMPARE(spy.size(), 1);
        QCOMPARE(m_pPage->GetVideoCombo()->currentIndex(), 0);
    }

    // 0x0800 is not among the two listed values. A reload shows that honestly as no selection,
    // index -1, and a source notice falls back to index 0 even though the device still holds
    // 0x0800.
    void selectionWithoutAnEntry()
    {
        InputSource source;
        source.u32Value = 0x0800;
        Set(KTCAP_HID_VIDEO_INPUT_SOURCE, source);
        QSignalSpy spy(m_pPage.get(), &WTabPageInput::inputVideoChanged);
        m_pPage->ReloadPage(0, false);
        QCOMPARE(m_pPage->GetVideoCombo()->currentIndex(), -1);
        QCOMPARE(spy.takeLast().at(0).toBool(), false);
        // A source notice selects the first entry.
        PageRig::Notify(KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE);
        QCOMPARE(m_pPage->GetVideoCombo()->currentIndex(), 0);
        QCOMPARE(spy.takeLast().at(0).toBool(), true);
    }

    // Setting the boxes from the device's state must not be taken for a user's change: the
    // transcript has to stay free of writes and the unsaved state has to stay off, although both
    // boxes go from clear to checked.
    void reloadShowsScanAndLinkAndWritesNothing()
    {
        SetByte(KTCAP_HID_INPUT_SOURCE_SCAN, 1);
        SetByte(KTCAP_HID_AV_INPUT_SOURCE_LINK, 1);
        // The scan setting and a scan in progress are separate states on the device. The first is
        // shown by the box, and the end of the second is what the later notice reports.
        m_pDevice->SetScanning(true);
        QSignalSpy spy(m_pPage.get(), &WTabPageInput::inputVideoChanged);
        m_pPage->ReloadPage(0, false);
        QVERIFY(m_pPage->GetAutoScanBox()->IsChecked());
        QVERIFY(m_pPage->GetLinkBox()->IsChecked());
        QVERIFY(!m_pPage->GetVideoCombo()->isEnabled());
        QVERIFY(!m_pPage->GetAudioCombo()->isEnabled());
        QCOMPARE(m_pPage->GetVideoCombo()->currentText(), QStringLiteral("Scanning"));
        QCOMPARE(m_pPage->GetAudioCombo()->currentText(), QStringLiteral("Scanning"));
        // The last signal is the one that describes the finished reload, so the check does not
        // depend on how many were sent before it.
        QCOMPARE(spy.takeLast().at(0).toBool(), false);
        QVERIFY(Writes(*m_pDevice).empty());
        QVERIFY(!g_presenter.HasUnsavedChanges());

        // The scan ends: the item goes and the device's selection shows.
        m_pDevice->SetScanning(false);
        PageRig::Notify(KTCAP_NOTIFY_INPUT_SORUCE_SCAN_CHANGE);
        QCOMPARE(Items(m_pPage->GetVideoCombo()), (QStringList{"HDMI input 0", "SDI input 0"}));
        QCOMPARE(m_pPage->GetVideoCombo()->currentIndex(), 1);
        QVERIFY(Writes(*m_pDevice).empty());
    }

    // One click must give exactly one write, the scan flag with the value 1, and must lock the
    // video list, since the device now chooses the source.
    void userTogglesAutoScan()
    {
        m_pPage->ReloadPage(0, false);
        Click(m_pPage->GetAutoScanBox());
        QCOMPARE(WriteIds(*m_pDevice), QList<int>{KTCAP_HID_INPUT_SOURCE_SCAN});
        QCOMPARE(m_pDevice->LastSetPayload(KTCAP_HID_INPUT_SOURCE_SCAN), std::vector<uint8_t>{1});
        QVERIFY(!m_pPage->GetVideoCombo()->isEnabled());
        QVERIFY(g_presenter.HasUnsavedChanges());
    }

    // A refused write is logged, the box shows the device's state again and nothing
    // counts as changed.
    void refusedWriteLeavesTheDeviceState()
    {
        m_pPage->ReloadPage(0, false);
        // Only the link report is set to fail, so the reload before it is not disturbed. The click
        // checks the box first, and the refusal has to clear it again.
        m_pDevice->FailNext(KTCAP_HID_AV_INPUT_SOURCE_LINK, 1, HidError::GeneralFailure);
        Click(m_pPage->GetLinkBox());
        QVERIFY(!m_pPage->GetLinkBox()->IsChecked());
        QVERIFY(m_pPage->GetAudioCombo()->isEnabled());
        QVERIFY(!g_presenter.HasUnsavedChanges());

        // The same rule for a list: the choice moves to index 0, the write of 0x0100 is refused,
        // and the list returns to index 1, the 0x0400 that the device kept.
        m_pDevice->FailNext(KTCAP_HID_VIDEO_INPUT_SOURCE, 1, HidError::GeneralFailure);
        Choose(m_pPage->GetVideoCombo(), 0);
        QCOMPARE(m_pPage->GetVideoCombo()->currentIndex(), 1);
        QVERIFY(!g_presenter.HasUnsavedChanges());
    }

    // A device that answers every exchange late never holds the window: each change is
    // shown at once, the window's thread waits for no exchange, and the device holds the
    // change once it has answered.
    void changesDoNotWaitForALateDevice_data()
    {
        // "control" picks the branch that makes the change, "report" is the setting read back from
        // the device, and "held" is the exact payload expected there.
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("report");
        QTest::addColumn<QByteArray>("held");
        QTest::newRow("auto scan box") << 0 << int(KTCAP_HID_INPUT_SOURCE_SCAN) << QByteArray("\x01", 1);
        QTest::newRow("link box") << 1 << int(KTCAP_HID_AV_INPUT_SOURCE_LINK) << QByteArray("\x01", 1);
        // The length is given explicitly because the payload begins with a zero byte; without it
        // the string would end there and the array would be empty.
        QTest::newRow("video source list")
            << 2 << int(KTCAP_HID_VIDEO_INPUT_SOURCE) << QByteArray("\x00\x01\x00\x00", 4);
        QTest::newRow("audio source list")
            << 3 << int(KTCAP_HID_AUDIO_INPUT_SOURCE) << QByteArray("\x00\x01\x00\x00", 4);
    }
    void changesDoNotWaitForALateDevice()
    {
        QFETCH(int, control);
        QFETCH(int, report);
        QFETCH(QByteArray, held);
        m_pPage->ReloadPage(0, false);
        // Set after the reload, so that only the exchanges caused by the change are slow.
        m_pDevice->SetLateAnswers(200);
        // Starts watching after the reload too, so a wait during the reload would not be blamed on
        // the change.
        GuiThreadWaits watch;
        // Each branch checks its control straight after the change and before WaitForWrites(),
        // which shows that the display does not depend on the device's answer.
        switch (control)
        {
        case 0:
            QTest::mouseClick(m_pPage->GetAutoScanBox()->GetCheckBox(), Qt::LeftButton);
            QVERIFY(m_pPage->GetAutoScanBox()->IsChecked());
            break;
        case 1:
            QTest::mouseClick(m_pPage->GetLinkBox()->GetCheckBox(), Qt::LeftButton);
            QVERIFY(m_pPage->GetLinkBox()->IsChecked());
            break;
        default:
        {
            WComboBox* pCombo = control == 2 ? m_pPage->GetVideoCombo() : m_pPage->GetAudioCombo();
            pCombo->setCurrentIndex(0);
            QCOMPARE(pCombo->currentIndex(), 0);
            break;
        }
        }
        // The results are kept in variables and checked only after the delay is switched off. A
        // failing QVERIFY returns at once, and the device would otherwise go on answering late in
        // the tests that follow.
        const bool bAnswered = WaitForWrites(60000);
        const QString strWaited = watch.Take();
        m_pDevice->SetLateAnswers(0);
        QVERIFY(bAnswered);
        QVERIFY2(strWaited.isEmpty(), qPrintable(QStringLiteral("the window waited for ") + strWaited));
        // Reads the simulated device's own copy rather than the control, so this proves that the
        // change arrived and not just that it was displayed.
        const std::vector<uint8_t> payload = m_pDevice->Setting(SimSettingsCopy::Current, uint8_t(report));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(payload.data()), int(payload.size())), held);
        QVERIFY(g_presenter.HasUnsavedChanges());
    }

    void videoNoticeRefreshesVideoAndAudioOnly()
    {
        m_pPage->ReloadPage(0, false);
        // The reload itself exchanges reports with the device. Clearing here leaves only what the
        // notice causes, which the check for the missing input-specific report depends on.
        m_pDevice->ClearTranscript();
        PageRig::Notify(KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE);
        QList<int> ids;
        for (const auto& frame : m_pDevice->Transcript())
            ids << frame.id;
        QVERIFY(ids.contains(KTCAP_HID_VIDEO_SIGNAL_STATUS));
        QVERIFY(ids.contains(KTCAP_HID_AUDIO_SIGNAL_STATUS));
        QVERIFY(!ids.contains(KTCAP_HID_INPUT_SPECIFIC_STATUS));
    }

    // Fifteen rows do not depend on the scan type. A progressive signal adds five vertical timing
    // rows, 15 + 5 = 20, and an interlaced one adds five for each of its two fields, 15 + 10 = 25.
    void hdmiTables_data()
    {
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("rate");
        QTest::newRow("progressive") << false << 20 << QStringLiteral("60.00 Hz");
        QTest::newRow("interlaced") << true << 25 << QStringLiteral("59.94 Hz");
    }

    void hdmiTables()
    {
        QFETCH(bool, interlaced);
        QFETCH(int, rows);
        QFETCH(QString, rate);
        const auto t = InputStatusRows::InputSpecificTable(Locked(), Hdmi(interlaced));
        QCOMPARE(t.names.size(), rows);
        // Both counts lie above the table's minimum of 9 rows, so here the row count equals the
        // number of names.
        QCOMPARE(t.nRowCount, rows);
        QCOMPARE(RowValue(t, "Timing - frame rate"), rate);
        QCOMPARE(RowValue(t, "3D structure"), QStringLiteral("<absent>"));
        // The vertical rows come in two exclusive sets: names with "field 0" and "field 1" for
        // interlaced signals, plain names for progressive ones. Each branch also checks that a row
        // of the other set is absent.
        if (interlaced)
        {
            QCOMPARE(RowValue(t, "Timing - field 1 V active"), QStringLiteral("540 Lines"));
            QCOMPARE(RowValue(t, "Timing - V total"), QStringLiteral("<absent>"));
        }
        else
        {
            QCOMPARE(t.names.last(), QStringLiteral("Timing - V back porch"));
            QCOMPARE(RowValue(t, "Timing - V total"), QStringLiteral("1125 Lines"));
            QCOMPARE(RowValue(t, "Timing - field 0 V total"), QStringLiteral("<absent>"));
        }
    }

    // A code without a name, such as pixel encoding 5, keeps its row with an empty value, while a
    // VIC of 0 is shown as the number. The sub sampling row depends on the 3D structure: 8 has it,
    // and 6 drops it although u8Extension3D still holds 5.
    void hdmi3DAndCodesWithoutNames()
    {
        InputSpecificStatus s = Hdmi(false);
        s.hdmi.u8Is3D = 1;
        s.hdmi.u8Structure3D = 8;
        s.hdmi.u8Extension3D = 5;
        s.hdmi.u32PixelEncoding = 5;
        auto t = InputStatusRows::InputSpecificTable(Locked(), s);
        QCOMPARE(RowValue(t, "3D structure"), QStringLiteral("Side by side (Half)"));
        QCOMPARE(RowValue(t, "Sub sampling"), QStringLiteral("Quincunx: Left-ODD,Right-Even"));
        QCOMPARE(RowValue(t, "Pixel encoding"), QString());
        QCOMPARE(RowValue(t, "VIC"), QStringLiteral("0"));
        s.hdmi.u8Structure3D = 6;
        t = InputStatusRows::InputSpecificTable(Locked(), s);
        QCOMPARE(RowValue(t, "3D structure"), QStringLiteral("Top and bottom"));
        QCOMPARE(RowValue(t, "Sub sampling"), QStringLiteral("<absent>"));
    }

    // The table and the report name the types differently: type 7 is "6G MODE1" in the table but
    // blank in the report, and type 12 is "Unknown" against blank. The u suffix is required,
    // because QtTest accepts only data of the column's exact type.
    void sdiTypes_data()
    {
        QTest::addColumn<uint32_t>("type");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("report");
        QTest::newRow("HD") << 1u << QStringLiteral("HD") << QStringLiteral("HD");
        QTest::newRow("6G mode 1") << 7u << QStringLiteral("6G MODE1") << QString();
        QTest::newRow("12") << 12u << QStringLiteral("Unknown") << QString();
    }

    void sdiTypes()
    {
        QFETCH(uint32_t, type);
        QFETCH(QString, table);
        QFETCH(QString, report);
        InputSpecificStatus s;
        s.u8Valid = 1;
        s.u32InputType = KTCAP_INPUT_SPECIFIC_TYPE_SDI;
        s.sdi.u32SdiType = type;
        s.sdi.u32SamplingStructure = 9;
        s.sdi.u32ScanningFormat = 2;
        const auto t = InputStatusRows::InputSpecificTable(Locked(), s);
        QCOMPARE(RowValue(t, "Type"), table);
        QCOMPARE(RowValue(t, "Sampling struct"), QStringLiteral("Y/Cb/Cr/A, 4:4:4:4"));
        QCOMPARE(RowValue(t, "Scanning format"), QString());
        QCOMPARE(t.nRowCount, 9);
        // For a type the report does not name, the row is still written, with nothing between the
        // td tags.
        QVERIFY(InputStatusRows::InputSpecificReportRows(Locked(), s)
                    .contains(QStringLiteral("<tr><th>Type:</th><td>%1</td></tr>").arg(report)));
    }

    // One table of timing type names serves every page, in the table and in the report:
    // 8 is GTF, 16 CVT, 32 reduced-blanking CVT and 0x2000 FAILSAFE.
    void analogTimingTypes_data()
    {
        // "named" counts the rows that carry a name. Without a timing type there are 6 and the
        // timing rows are left out; any other type gives 16, and so does 64, which has no name and
        // leaves its value blank.
        QTest::addColumn<uint32_t>("type");
        QTest::addColumn<int>("named");
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << 0u << 6 << QStringLiteral("<absent>");
        QTest::newRow("LEGACY") << 1u << 16 << QStringLiteral("LEGACY");
        QTest::newRow("DMT") << 2u << 16 << QStringLiteral("DMT");
        QTest::newRow("CEA") << 4u << 16 << QStringLiteral("CEA");
        QTest::newRow("8") << 8u << 16 << QStringLiteral("GTF");
        QTest::newRow("16") << 16u << 16 << QStringLiteral("CVT");
        QTest::newRow("32") << 32u << 16 << QStringLiteral("CVT_RB");
        QTest::newRow("0x2000") << 0x2000u << 16 << QStringLiteral("FAILSAFE");
        QTest::newRow("64") << 64u << 16 << QString();
    }

    void analogTimingTypes()
    {
        QFETCH(uint32_t, type);
        QFETCH(int, named);
        QFETCH(QString, name);
        InputSpecificStatus s;
        s.u8Valid = 1;
        s.u32InputType = KTCAP_INPUT_SPECIFIC_TYPE_VGA;
        s.analog.u32TimingType = type;
        s.analog.u8SyncType = KTCAP_SYNC_TYPE_EMBEDDED;
        s.analog.u8TriLevelSync = 1;
        const auto t = InputStatusRows::InputSpecificTable(Locked(), s);
        QCOMPARE(t.names.size(), named);
        // The table is never set shorter than 9 rows, so the 6 named rows of type 0 still give a
        // count of 9, while 16 names give 16.
        QCOMPARE(t.nRowCount, std::max(9, named));
        QCOMPARE(RowValue(t, "Timing - Type"), name);
        QCOMPARE(RowValue(t, "Sync type"), QStringLiteral("Embedded sync - Tri Level"));
        // Locked() carries a frame duration, yet the row reads "N/A": the rate comes from the
        // analog block, which is left as constructed here.
        QCOMPARE(RowValue(t, "Frame rate"), QStringLiteral("N/A"));
        const QString strRows = InputStatusRows::InputSpecificReportRows(Locked(), s);
        QCOMPARE(strRows.contains(QStringLiteral("<tr><th>Timing - Type:</th><td>%1</td></tr>").arg(name)),
                 type != 0);
        // Needed for type 0, where the check above looks for "<absent>", a text that only
        // RowValue() produces. This one shows that the row's label is missing from the report as
        // well.
        QCOMPARE(strRows.contains(QStringLiteral("Timing - Type:")), type != 0);
    }

    // The video state is looked at before the input data: without a signal only the status row
    // appears, even though the HDMI data is marked valid. With a locked signal but invalid data
    // there are no named rows at all, and the table keeps its 9 rows in both cases.
    void notLockedOrNotValid()
    {
        VideoSignalStatus none;
        auto t = InputStatusRows::InputSpecificTable(none, Hdmi(false));
        QCOMPARE(t.names, QStringList{"Signal status"});
        QCOMPARE(t.values, QStringList{"Not present"});
        QCOMPARE(t.nRowCount, 9);
        InputSpecificStatus invalid = Hdmi(false);
        invalid.u8Valid = 0;
        t = InputStatusRows::InputSpecificTable(Locked(), invalid);
        QVERIFY(t.names.isEmpty());
        QCOMPARE(t.nRowCount, 9);
        // The report still names the rows of the input type.
        QVERIFY(InputStatusRows::InputSpecificReportRows(Locked(), invalid)
                    .startsWith(QStringLiteral("<tr><th>Signal status:</th><td>Present</td></tr>\r\n"
                                               "<tr><th>Mode:</th>")));
    }

    // The field rate row exists only when the 50 Hz flag is set. With the flag at 0 the table has
    // just the status and the standard.
    void analogTv()
    {
        InputSpecificStatus s;
        s.u8Valid = 1;
        s.u32InputType = KTCAP_INPUT_SPECIFIC_TYPE_COMPOSITE;
        s.tv.u32TvStandard = 6;
        auto t = InputStatusRows::InputSpecificTable(Locked(), s);
        QCOMPARE(t.names, (QStringList{"Signal status", "TV Standard"}));
        QCOMPARE(t.values.at(1), QStringLiteral("PAL-B/G/H/I/D"));
        s.tv.u8FieldRate50Hz = 1;
        t = InputStatusRows::InputSpecificTable(Locked(), s);
        QCOMPARE(RowValue(t, "Field rate"), QStringLiteral("50 Hz"));
    }

    void audioTableAndReport()
    {
        AudioSignalStatus audio;
        audio.u16ChannelPairs = 0x0001;
        audio.u32SampleRate = 44100;
        audio.u8BitsPerSample = 16;
        const auto t = InputStatusRows::AudioTable(audio);
        // Bit 0 of u16ChannelPairs stands for channels 1 and 2, so 0x0001 makes the first pair
        // present and the second one not.
        QCOMPARE(t.values.mid(0, 3), (QStringList{"44100 Hz, 16 bits", "Present", "Not present"}));
        // Row 5 is the channel status data: 24 bytes, each printed as two hex digits and a space,
        // make 24 * 3 = 72 characters.
        QCOMPARE(t.values.at(5).size(), 72);
        // Audio without a locked video signal reads as no audio in the report.
        VideoSignalStatus none;
        QCOMPARE(InputStatusRows::AudioReportRows(none, audio),
                 QStringLiteral("<tr><th>Signal status:</th><td>Not present</td></tr>\r\n"));
        // A freshly constructed status counts as no audio, and the table shrinks to its status
        // row.
        AudioSignalStatus silent;
        QCOMPARE(InputStatusRows::AudioTable(silent).names, QStringList{"Signal status"});
    }

    // While the signal is still locking only the status row has a name, but the table keeps a
    // count of 8 rows. A state without a name, such as 9, keeps the status row and leaves its
    // value empty.
    void videoTableKeepsItsRows()
    {
        VideoSignalStatus locking;
        locking.nState = KTCAP_SIGNAL_STATE_LOCKING;
        auto t = InputStatusRows::VideoTable(locking);
        QCOMPARE(t.names, QStringList{"Signal status"});
        QCOMPARE(t.values, QStringList{"Locking"});
        QCOMPARE(t.nRowCount, 8);
        VideoSignalStatus odd;
        odd.nState = 9;
        QCOMPARE(InputStatusRows::VideoTable(odd).values, QStringList{QString()});
        VideoSignalStatus rgb = Locked();
        rgb.nColorFormat = KTCAP_COLOR_FORMAT_YUV_BT2020C;
        QCOMPARE(RowValue(InputStatusRows::VideoTable(rgb), "Color format"), QStringLiteral("YUV BT. 2020C"));
    }

    // A locked progressive HDMI signal gives the input-specific table 20 rows, more than
    // its sub-tab page holds: the keyboard and the wheel both bring the last one into view.
    void everyInputSpecificRowCanBeReached()
    {
        // The size is fixed so that 20 rows cannot fit; the checks that the last row starts out
        // hidden depend on it.
        m_pPage->resize(576, 580);
        m_pDevice->SetReplyOverride(KTCAP_HID_VIDEO_SIGNAL_STATUS, PayloadOf(Locked()));
        m_pDevice->SetReplyOverride(KTCAP_HID_INPUT_SPECIFIC_STATUS, PayloadOf(Hdmi(false)));
        m_pPage->ReloadPage(0, false);
        QTest::mouseClick(m_pPage->GetStack()->GetTabButton(2), Qt::LeftButton);
        QCoreApplication::processEvents();
        QTableWidgetWrapper* pTable = m_pPage->GetSpecificTable()->GetTable();
        QCOMPARE(pTable->rowCount(), 20);
        QWidget* pFirst = pTable->cellWidget(0, 1);
        QWidget* pLast = pTable->cellWidget(19, 1);
        QVERIFY(pFirst && pLast);
        // visibleRegion() leaves out whatever is scrolled away or covered, so a cell passes only
        // when its full rectangle can be seen; a partly cut row does not count.
        auto whollyShown = [](QWidget* pCell) { return pCell->visibleRegion() == QRegion(pCell->rect()); };
        QVERIFY(whollyShown(pFirst));
        QVERIFY(!whollyShown(pLast)); // the page is too short for all of them

        // By the keyboard: the first row, then down to the last.
        QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pTable->visualRect(pTable->model()->index(0, 1)).center());
        QCOMPARE(pTable->currentRow(), 0);
        // From row 0, nineteen presses lead to row 19, the last of the 20.
        for (int i = 0; i < 19; ++i)
            QTest::keyClick(pTable, Qt::Key_Down);
        QCoreApplication::processEvents();
        QCOMPARE(pTable->currentRow(), 19);
        QVERIFY(whollyShown(pLast));
        QVERIFY(!whollyShown(pFirst));

        // A reload starts at the top again; the wheel over the table scrolls down.
        m_pPage->ReloadPage(0, false);
        // The cell pointers taken before the reload are used again below, so this part also relies
        // on the table keeping its cell widgets when it is refilled with the same rows.
        QTest::mouseClick(m_pPage->GetStack()->GetTabButton(2), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(whollyShown(pFirst));
        QVERIFY(!whollyShown(pLast));
        // Ten notches of the wheel over the table, as the window system delivers them.
        const QPoint at = pTable->viewport()->mapTo(
            m_pPage.get(), pTable->visualRect(pTable->model()->index(3, 1)).center());
        // Qt counts 120 units of angle for one notch, and a negative vertical value scrolls down.
        // The pixel delta is left null, as with an ordinary mouse wheel.
        for (int i = 0; i < 10; ++i)
            QWindowSystemInterface::handleWheelEvent(m_pPage->windowHandle(), at, m_pPage->mapToGlobal(at),
                                                     QPoint(), QPoint(0, -120));
        // Hands over wheel events that are still queued from the window system, so that the
        // scrolling is done before the last row is checked.
        QWindowSystemInterface::flushWindowSystemEvents();
        QCoreApplication::processEvents();
        QVERIFY(whollyShown(pLast));
        // init() does not reset these two replies. Left in place, they would give the tests that
        // follow a locked HDMI signal, so they are removed and the page is reloaded without them.
        m_pDevice->ClearReplyOverride(KTCAP_HID_VIDEO_SIGNAL_STATUS);
        m_pDevice->ClearReplyOverride(KTCAP_HID_INPUT_SPECIFIC_STATUS);
        m_pPage->ReloadPage(0, false);
    }

    // The page is not reloaded after the settings change, so the expected texts must come from
    // what the device holds at that moment. The report writes the name, a space and then any
    // remark, which explains both the lone space for a source without a name and the gap in "MIC ,
    // Link with video".
    void reportNamesTheSelectedSources()
    {
        InputSource source;
        source.u32Value = 0x0300; // no type code: no name, though a list would show VGA
        Set(KTCAP_HID_VIDEO_INPUT_SOURCE, source);
        QVERIFY(
            m_pPage->GetReportHtml().contains(QStringLiteral("<tr><th>Video input:</th><td> </td></tr>")));
        source.u32Value = 0x0800;
        Set(KTCAP_HID_AUDIO_INPUT_SOURCE, source);
        SetByte(KTCAP_HID_AV_INPUT_SOURCE_LINK, 1);
        QVERIFY(m_pPage->GetReportHtml().contains(
            QStringLiteral("<tr><th>Audio input:</th><td>MIC , Link with video</td></tr>")));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPageInput)
#include "test_page_input.moc"
