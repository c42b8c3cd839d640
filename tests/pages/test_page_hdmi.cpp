// The HDMI page against simulated devices: the automatic-EDID boxes by product and what
// their clicks write, the EDID tabs with and without a loop-through output, the nine
// InfoFrame views (locked signal only, checksum, data lines, failed reads, impossible
// lengths), notices, the video-input switch and the report section.
#include "tests/support/guithreadwaits.h"
#include "tests/support/pagerig.h"

#include "core/framegatepresenter.h"
#include "editors/qedidinputwidget.h"
#include "editors/qedidloopthroughwidget.h"
#include "editors/qinfoframewidget.h"
#include "pages/wtabpagehdmi.h"
#include "protocol/kt_infoframe.h"
#include "protocol/kt_report_edid.h"
#include "widgets/focusitem.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrapperstack.h"
#include "widgets/wcheckbox.h"
#include "widgets/wpushbutton.h"

#include <QTextEdit>
#include <QtTest>

namespace
{
// Gives the first payload byte of the EDID mode setting as the simulated device holds it, not as
// the page shows it. An empty payload gives 0, the same result as a stored 0x00.
uint8_t StoredMode(const SimFramegateDevice& device)
{
    const auto payload = device.Setting(SimSettingsCopy::Current, KTCAP_HID_EDID_MODE);
    return payload.empty() ? 0 : payload[0];
}

// Builds the raw bytes of an InfoFrame. The length byte is given apart from the payload, so a test
// can announce 0x1F bytes and supply three. Bytes not supplied stay 0 and the version is always 2.
// The payload is copied without a bounds check, so it must fit in the packet behind the header.
std::vector<uint8_t> Packet(uint8_t u8Type, uint8_t u8LengthByte, std::initializer_list<uint8_t> payload,
                            bool bChecksum = true)
{
    std::vector<uint8_t> p(KTCAP_INFOFRAME_PACKET_SIZE, 0);
    p[KtFieldOffset<&InfoFramePacket::u8Type>()] = u8Type;
    p[KtFieldOffset<&InfoFramePacket::u8Version>()] = 2;
    p[KtFieldOffset<&InfoFramePacket::u8Length>()] = u8LengthByte;
    std::copy(payload.begin(), payload.end(), p.begin() + KtFieldOffset<&InfoFramePacket::arPayload>());
    // The checksum is worked out on the decoded struct, so the bytes go through Decode,
    // UpdateChecksum and Encode. Without bChecksum the checksum byte keeps the 0 of the initial
    // fill.
    InfoFramePacket packet;
    packet.Decode(p.data(), p.size());
    if (bChecksum)
        packet.UpdateChecksum();
    packet.Encode(p.data(), p.size());
    return p;
}

// Plain text of one InfoFrame view. QTextEdit gives its line breaks as \n, which is why the
// expected view texts use \n although FormatInfoFrameData ends its lines with \r\n.
QString ViewText(WTabPageHdmi& page, int i)
{
    return page.GetInfoFrameWidget(i)->GetPane()->toPlainText();
}
} // namespace

// One rig, five simulated devices and one page serve all tests. A test usually prepares a device,
// calls Show to make it current and load the page, acts on the page, then compares widgets with
// what the device stores. Device settings carry over from test to test unless init() resets them,
// so a test sets the EDID mode it depends on.
class TestPageHdmi : public QObject
{
    Q_OBJECT

    PageRig m_rig;
    std::vector<std::shared_ptr<SimFramegateDevice>> m_devices;
    std::unique_ptr<WTabPageHdmi> m_pPage;
    // Indexes into m_devices that also go to PageRig::MakeCurrent. Their order must match the
    // model list in initTestCase, or a test would run against another product.
    enum
    {
        H2,
        H3,
        H1,
        H4,
        S4
    };

    SimFramegateDevice& Device(int i) { return *m_devices.at(static_cast<size_t>(i)); }
    // Makes a device current and loads the page from it. A state set directly on the device must
    // be in place before this call, or be followed by another reload, for the page to show it.
    void Show(int i)
    {
        m_rig.MakeCurrent(i);
        m_pPage->ReloadPage(0, false);
    }
    // A click as the mouse gives it, and the write it sends back from the device.
    static void Click(QWrapperCheckBox* pBox)
    {
        QTest::mouseClick(pBox->GetCheckBox(), Qt::LeftButton);
        // The write has to be finished before a caller looks at StoredMode. A failure here is
        // recorded but returns from this helper only, so the calling test goes on to its next
        // line.
        QVERIFY(WaitForWrites());
    }
    // Changes the simulated device directly, past the page. The boxes follow at the next Show.
    void SetMode(int i, uint8_t u8Mode)
    {
        Device(i).SetSetting(SimSettingsCopy::Current, KTCAP_HID_EDID_MODE, {u8Mode});
    }

private slots:
    void initTestCase()
    {
        // The devices are added in the order of the enum and before the rig starts. If the start
        // fails, the QVERIFY returns before a page exists, and Qt Test then skips the test
        // functions.
        for (const char* pszModel : {"H2", "H3", "H1", "H4", "S4"})
            m_devices.push_back(m_rig.Add(pszModel, std::string("SN-") + pszModel));
        QVERIFY(m_rig.Start());
        m_pPage = std::make_unique<WTabPageHdmi>();
        m_pPage->resize(760, 620);
        m_pPage->show();
    }
    // Destroys the page while the rig and its devices still exist.
    void cleanupTestCase() { m_pPage.reset(); }

    // Qt Test runs this before every test function and every data row. It undoes what
    // infoFrameViews (no signal) and videoInputSwitch (disabled page) may leave behind, even when
    // they stop early at a failed check. EDID modes and InfoFrames are not reset here.
    void init()
    {
        for (auto& pDevice : m_devices)
            pDevice->SetVideoSignal(SimFramegateDevice::VideoSignal());
        m_pPage->setEnabled(true);
        g_presenter.SetChangeLevel(ChangeLevel::Immediate);
    }

    // The lists are in the order automatic, keep last, add audio, limited pixel clock, the same as
    // the boxes list in the test. Bit 0 of the mode is inverted: set means automatic EDID is off.
    // Bits 1 to 3 map directly to the other three boxes.
    void boxesByProduct_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<bool>>("checked");
        QTest::addColumn<QList<bool>>("enabled");
        // 0xF2 has bit 0 clear and bit 1 set, so automatic and keep last are checked. The set bits
        // 4 to 7 must not show up in any box.
        QTest::newRow("H2, automatic, keep last") << int(H2) << 0xF2 << QList<bool>{true, true, false, false}
                                                  << QList<bool>{true, true, true, true};
        // 0x0D is bits 0, 2 and 3: automatic is off, and the other boxes still show their stored
        // bits but cannot be clicked.
        QTest::newRow("H2, off with audio and limited clock")
            << int(H2) << 0x0D << QList<bool>{false, false, true, true}
            << QList<bool>{true, false, false, false};
        // 0x0E has bit 3 set, yet on H3 the limited clock box must stay unchecked and disabled.
        QTest::newRow("H3, limited clock never shown")
            << int(H3) << 0x0E << QList<bool>{true, true, true, false}
            << QList<bool>{true, true, true, false};
        QTest::newRow("H1, nothing to set") << int(H1) << 0x0E << QList<bool>{false, false, false, false}
                                            << QList<bool>{false, false, false, false};
    }
    void boxesByProduct()
    {
        QFETCH(int, device);
        QFETCH(int, mode);
        QFETCH(QList<bool>, checked);
        QFETCH(QList<bool>, enabled);
        SetMode(device, static_cast<uint8_t>(mode));
        // Cleared before Show, so that the transcript holds just the exchanges of this page load.
        Device(device).ClearTranscript();
        Show(device);
        const QList<QWrapperCheckBox*> boxes = {m_pPage->GetAutoEdidBox(), m_pPage->GetKeepLastBox(),
                                                m_pPage->GetAddAudioBox(),
                                                m_pPage->GetLimitedPixelClockBox()};
        for (int i = 0; i < boxes.size(); ++i)
        {
            QCOMPARE(boxes[i]->IsChecked(), checked[i]);
            QCOMPARE(boxes[i]->isEnabled(), enabled[i]);
        }
        // Filling the boxes from the device must not count as a click: loading the page sends no
        // write.
        QCOMPARE(WriteIds(Device(device)), QList<int>());
    }

    // Off keeps bits 1 to 3 as the device has them and shows them disabled; bits 4 to 7
    // go back as read on every click.
    void autoEdidClicks()
    {
        // 0xA6 is high nibble A with bits 1 and 2 set, so automatic is on. The clicks then change
        // one bit at a time: 0xA7 (bit 0 set, off), 0xA6 (on again), 0xAE (bit 3 set) and 0xAC
        // (bit 1 cleared). The A surviving to the end shows that the high bits are sent back.
        SetMode(H2, 0xA6);
        Show(H2);
        Click(m_pPage->GetAutoEdidBox());
        QCOMPARE(StoredMode(Device(H2)), uint8_t(0xA7));
        QVERIFY(!m_pPage->GetKeepLastBox()->isEnabled());
        QVERIFY(m_pPage->GetKeepLastBox()->IsChecked());
        QVERIFY(m_pPage->GetAddAudioBox()->IsChecked());
        QVERIFY(!m_pPage->GetLimitedPixelClockBox()->IsChecked());
        Click(m_pPage->GetAutoEdidBox());
        QCOMPARE(StoredMode(Device(H2)), uint8_t(0xA6));
        QVERIFY(m_pPage->GetLimitedPixelClockBox()->isEnabled());
        Click(m_pPage->GetLimitedPixelClockBox());
        QCOMPARE(StoredMode(Device(H2)), uint8_t(0xAE));
        Click(m_pPage->GetKeepLastBox());
        QCOMPARE(StoredMode(Device(H2)), uint8_t(0xAC));
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Immediate);
    }

    void h3NeverTouchesTheLimitedClock()
    {
        SetMode(H3, 0x09); // off, with bit 3 set on the device
        Show(H3);
        // Only bit 0 goes, 0x09 to 0x08, and the next click adds bit 2 for 0x0C. Bit 3 survives
        // both writes although its box shows nothing of it.
        Click(m_pPage->GetAutoEdidBox());
        QCOMPARE(StoredMode(Device(H3)), uint8_t(0x08));
        QVERIFY(!m_pPage->GetLimitedPixelClockBox()->IsChecked());
        QVERIFY(!m_pPage->GetLimitedPixelClockBox()->isEnabled());
        Click(m_pPage->GetAddAudioBox());
        QCOMPARE(StoredMode(Device(H3)), uint8_t(0x0C));
    }

    void refusedWriteShowsTheDevice()
    {
        // With bit 0 clear automatic EDID is on, so the keep last box is enabled and the click
        // reaches it.
        SetMode(H2, 0x00);
        Show(H2);
        // The refused set leaves 0x00 on the device, and the box must fall back to unchecked
        // instead of keeping the click.
        Device(H2).FailNextSet(KTCAP_HID_EDID_MODE, 1, HidError::GeneralFailure);
        Click(m_pPage->GetKeepLastBox());
        QCOMPARE(StoredMode(Device(H2)), uint8_t(0x00));
        QVERIFY(!m_pPage->GetKeepLastBox()->IsChecked());
    }

    // A device that answers every exchange late never holds the window: each box shows
    // the click at once, the window's thread waits for no exchange, and the device holds
    // the box's bit once it has answered (the others as they were).
    void boxesDoNotWaitForALateDevice_data()
    {
        // Each row flips one bit of 0xA6: bit 0 gives 0xA7, bit 1 gives 0xA4, bit 2 gives 0xA2 and
        // bit 3 gives 0xAE. Bit 0 starts clear so that all four boxes can be clicked.
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("held");
        QTest::newRow("auto EDID box") << 0 << 0xA6 << 0xA7;
        QTest::newRow("keep last box") << 1 << 0xA6 << 0xA4;
        QTest::newRow("add audio box") << 2 << 0xA6 << 0xA2;
        QTest::newRow("limited pixel clock box") << 3 << 0xA6 << 0xAE;
    }
    void boxesDoNotWaitForALateDevice()
    {
        QFETCH(int, box);
        QFETCH(int, mode);
        QFETCH(int, held);
        SetMode(H2, static_cast<uint8_t>(mode));
        Show(H2);
        QWrapperCheckBox* const boxes[] = {m_pPage->GetAutoEdidBox(), m_pPage->GetKeepLastBox(),
                                           m_pPage->GetAddAudioBox(), m_pPage->GetLimitedPixelClockBox()};
        QWrapperCheckBox* pBox = boxes[box];
        const bool bWasChecked = pBox->IsChecked();
        // Set after Show, so the page load itself is not slowed and the watch covers the click
        // alone.
        Device(H2).SetLateAnswers(200);
        GuiThreadWaits watch;
        QTest::mouseClick(pBox->GetCheckBox(), Qt::LeftButton);
        // Taken before WaitForWrites, while the write can still be under way; later it would no
        // longer prove that the box changed at once.
        const bool bShown = pBox->IsChecked() != bWasChecked;
        const bool bAnswered = WaitForWrites(60000);
        const QString strWaited = watch.Take();
        // Put back before the first QVERIFY. A failed check returns from the test, and init() does
        // not reset the delay, so later tests would meet a late H2.
        Device(H2).SetLateAnswers(0);
        QVERIFY(bShown);
        QVERIFY(bAnswered);
        QVERIFY2(strWaited.isEmpty(), qPrintable(QStringLiteral("the window waited for ") + strWaited));
        QCOMPARE(int(StoredMode(Device(H2))), held);
        QCOMPARE(pBox->IsChecked(), !bWasChecked);
    }

    // Without a loop-through output one EDID tab in the single-tab style, and the capture
    // editor's Export is followed by the AVI tab in the focus ring.
    void edidTabs_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("tabs");
        QTest::newRow("H2, no loop-through output") << int(H2) << 1;
        QTest::newRow("H3, loop-through output") << int(H3) << 2;
    }
    void edidTabs()
    {
        QFETCH(int, device);
        QFETCH(int, tabs);
        Show(device);
        QWrapperStack* pStack = m_pPage->GetEdidStack();
        QCOMPARE(pStack->GetCount(), tabs);
        QWidget* pExport = m_pPage->GetEdidInputWidget()->GetExportButton();
        FocusItem* p = m_pPage->GetFirstFocusItem();
        // The focus items form a ring, so a missing Export button would keep the walk going round
        // for ever; 40 steps bound it, and the QVERIFY after it tells a hit from a run to the
        // limit.
        for (int i = 0; i < 40 && p && p->widget != pExport; ++i)
            p = p->next;
        QVERIFY(p && p->widget == pExport);
        // With two EDID tabs the item after Export is the loop-through tab button; with one tab it
        // is the first InfoFrame tab.
        QWidget* pAfter = tabs == 1 ? static_cast<QWidget*>(m_pPage->GetInfoFrameStack()->GetTabButton(0))
                                    : static_cast<QWidget*>(pStack->GetTabButton(1));
        QCOMPARE(p->next->widget, pAfter);
        // Four steps from the first item is the fifth, whose type carries the tab style: the
        // single-tab type with one tab, the first-of-several type with two.
        QCOMPARE(m_pPage->GetFirstFocusItem()->next->next->next->next->type,
                 tabs == 1 ? int(FOCUS_TYPE_ONLY_TAB) : int(FOCUS_TYPE_FIRST));
    }

    void infoFrameViews_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<std::vector<uint8_t>>("packet");
        QTest::addColumn<QString>("expected");
        // The bytes 0x82, 0x02, 0x0D, 0x10, 0x28, 0x10 and 0xAB sum to 0x184, so the checksum is
        // 0x7C, which brings the low byte of the sum to 0.
        const auto avi = Packet(0x82, 13, {0x10, 0x28, 0x00, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB});
        QTest::newRow("AVI, length 13")
            << true << avi
            << QStringLiteral("  Type     :   0x82\n  Version  :   0x02\n  Length   :   13 "
                              "Bytes\n  Checksum :   0x%1 (OK)\n  Data  00 :   10 28 00 "
                              "10 00 00 00 00\n  Data  08 :   00 00 00 00 AB \n")
                   .arg(avi[KtFieldOffset<&InfoFramePacket::u8Checksum>()], 2, 16, QLatin1Char('0'));
        // The sum is 0x82 + 0x02 + 0x02 + 0x01 + 0x02 = 0x89 with a checksum of 0. The view still
        // lists the data but leaves out "(OK)".
        const auto broken = Packet(0x82, 2, {1, 2}, false);
        QTest::newRow("checksum does not sum to 0")
            << true << broken
            << QStringLiteral(
                   "  Type     :   0x82\n  Version  :   0x02\n  Length   :   2 Bytes\n  Checksum :   "
                   "0x00\n  Data  00 :   01 02 \n");
        // 0x82 + 0x02 + 0x7C = 0x100, so the checksum holds, and no data line follows.
        QTest::newRow("length 0") << true << Packet(0x82, 0, {})
                                  << QStringLiteral(
                                         "  Type     :   0x82\n  Version  :   0x02\n  Length   :   0 "
                                         "Bytes\n  Checksum :   0x7c (OK)\n");
        // 0x1F announces 31 bytes, more than the 27 allowed, so the whole view falls back to N/A.
        QTest::newRow("length above 27")
            << true << Packet(0x82, 0x1F, {1, 2, 3}, false) << QStringLiteral("  N/A");
        QTest::newRow("no locked signal") << false << avi << QStringLiteral("  N/A");
    }
    void infoFrameViews()
    {
        QFETCH(bool, locked);
        QFETCH(std::vector<uint8_t>, packet);
        QFETCH(QString, expected);
        Show(H2);
        Device(H2).SetInfoFrame(KTCAP_INFOFRAME_AVI, packet);
        if (!locked)
            Device(H2).SetNoSignal();
        // Packet and signal were changed after Show, so the page must load again to see them.
        m_pPage->ReloadPage(0, false);
        QCOMPARE(ViewText(*m_pPage, 0), expected);
        const QString strHtml = m_pPage->GetReportHtml();
        // Compares two truth values: the report says N/A for AVI exactly when the view does.
        QCOMPARE(strHtml.contains(QStringLiteral("<tr><th>AVI:</th><td>N/A</td></tr>")), expected == "  N/A");
        if (!locked)
            for (int i = 0; i < WTabPageHdmi::INFOFRAME_COUNT; ++i)
            {
                QCOMPARE(ViewText(*m_pPage, i), QStringLiteral("  N/A"));
                QVERIFY(strHtml.contains(
                    QStringLiteral("<tr><th>%1:</th><td>N/A</td></tr>").arg(GetInfoFrameName(i))));
            }
    }

    void failedReadShowsNotAvailable()
    {
        Show(H2);
        Device(H2).SetInfoFrame(KTCAP_INFOFRAME_SPD, Packet(0x83, 3, {1, 2, 3}));
        m_pPage->ReloadPage(0, false);
        // Shows first that the view had real data, so that the N/A further down comes from the
        // failed read and not from an empty device.
        QVERIFY(ViewText(*m_pPage, 2).startsWith(QStringLiteral("  Type")));
        Device(H2).FailNext(KtcapHidInfoFrameId(KTCAP_INFOFRAME_SPD), 2, HidError::GeneralFailure);
        m_pPage->ReloadPage(0, false);
        QCOMPARE(ViewText(*m_pPage, 2), QStringLiteral("  N/A"));
        QVERIFY(m_pPage->GetReportHtml().contains(QStringLiteral("<tr><th>SPD:</th><td>N/A</td></tr>")));
    }

    // An InfoFrame notice refreshes the views, as the presenter sends it.
    void noticeRefreshesTheViews()
    {
        Show(H2);
        Device(H2).SetInfoFrame(KTCAP_INFOFRAME_VS, Packet(0x81, 1, {0x42}));
        // The device already holds the new packet, but the view must still lack it; otherwise the
        // check after the notice would prove nothing.
        QVERIFY(!ViewText(*m_pPage, 4).contains(QStringLiteral("42")));
        PageRig::Notify(KTCAP_NOTIFY_HDMI_INFOFRAME_VS);
        // QTRY_VERIFY runs the event loop and checks again until the text appears or its time is
        // up, so the refresh need not be complete when Notify returns.
        QTRY_VERIFY(ViewText(*m_pPage, 4).contains(QStringLiteral("Data  00 :   42 ")));
    }

    void videoInputSwitch()
    {
        Show(H2);
        m_pPage->OnVideoChanged(false);
        QVERIFY(!m_pPage->isEnabled());
        // Cleared after the switch away, so a non-empty transcript shows that switching back made
        // the page talk to the device.
        Device(H2).ClearTranscript();
        m_pPage->OnVideoChanged(true);
        QVERIFY(m_pPage->isEnabled());
        QVERIFY(!Device(H2).Transcript().empty());
    }

    void formatInfoFrameData_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("8 bytes") << 8 << false
                                 << QStringLiteral("  Data  00 :   00 01 02 03 04 05 06 07\r\n");
        QTest::newRow("9 bytes, report")
            << 9 << true
            << QStringLiteral("  Data  00 :   00 01 02 03 04 05 06 07<br>  Data  08 :   "
                              "08 <br>");
        QTest::newRow("27 bytes") << 27 << false
                                  << QStringLiteral(
                                         "  Data  00 :   00 01 02 03 04 05 06 07\r\n  Data  08 :   08 09 0A "
                                         "0B 0C 0D 0E 0F\r\n  Data  10 :   10 11 12 13 14 15 16 17\r\n  "
                                         "Data  18 :   18 19 1A \r\n");
        QTest::newRow("nothing") << 0 << false << QString();
    }
    void formatInfoFrameData()
    {
        QFETCH(int, length);
        QFETCH(bool, html);
        QFETCH(QString, expected);
        InfoFramePacket packet;
        packet.u8Length = static_cast<uint8_t>(length);
        // Each byte equals its own offset, so a shifted or skipped byte shows in the text. The
        // whole array is filled, which leaves u8Length alone to decide how much is printed.
        for (size_t i = 0; i < packet.arPayload.size(); ++i)
            packet.arPayload[i] = static_cast<uint8_t>(i);
        QCOMPARE(FormatInfoFrameData(packet, html), expected);
    }

    void infoFrameNames()
    {
        QCOMPARE(GetInfoFrameName(0), QStringLiteral("AVI"));
        QCOMPARE(GetInfoFrameName(8), QStringLiteral("Gamut"));
        // 8 is the last valid index. Indexes past either end give an empty name.
        QCOMPARE(GetInfoFrameName(9), QString());
        QCOMPARE(GetInfoFrameName(-1), QString());
    }

    // The loop-through rows are in the report for H2, H3 and H4 only, even where another
    // product has a loop-through tab.
    void reportLoopThroughRows_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("rows");
        QTest::newRow("H3") << int(H3) << true;
        QTest::newRow("H4") << int(H4) << true;
        QTest::newRow("S4, loop-through tab but no rows") << int(S4) << false;
    }
    void reportLoopThroughRows()
    {
        QFETCH(int, device);
        QFETCH(bool, rows);
        Show(device);
        // Every row here has the loop-through tab, S4 included, so the tab count cannot explain
        // the difference in the report.
        QCOMPARE(m_pPage->GetEdidStack()->GetCount(), 2);
        const QString strRows = m_pPage->GetLoopThroughWidget()->GetReportRows();
        // Any string contains the empty string, so without this check the comparison with the
        // report would mean nothing.
        QVERIFY(!strRows.isEmpty());
        const QString strHtml = m_pPage->GetReportHtml();
        QVERIFY(strHtml.startsWith(
            QStringLiteral("\r\n<div class=\"mod\">\r\n<h2 id=\"HDMI\">HDMI</h2>\r\n<table>\r\n"
                           "<tr><th class=\"sub-title\">HDMI - EDID</th></tr>") +
            m_pPage->GetEdidInputWidget()->GetReportRows()));
        QCOMPARE(strHtml.contains(strRows), rows);
        QVERIFY(strHtml.contains(QStringLiteral("<tr><th class=\"sub-title\">HDMI - INFO FRAME</th></tr>")));
        QVERIFY(strHtml.endsWith(QStringLiteral("</table></div>\r\n")));
        // Without a current device the report section is empty. The next data row selects its own
        // device again through Show.
        m_rig.NoDevice();
        QCOMPARE(m_pPage->GetReportHtml(), QString());
    }
};

// QTEST_MAIN creates the QApplication that widgets need. The .moc include is required because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPageHdmi)
#include "test_page_hdmi.moc"
