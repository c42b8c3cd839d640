// The Info page against simulated devices: the table with and without the sensor rows,
// the signal texts, the temperature and fan texts, USB speed, pictures and the empty form.

#include "pages/wtabpageinfo.h"
#include "tests/support/pagerig.h"
#include "protocol/kt_report_identity.h"
#include "protocol/kt_report_input.h"

#include <QtTest>

// One page is shared by all tests, which script a simulated device, make it current by its index
// and call InitPage(true) to read it. Indexes follow the order of the Add calls: 0 is H4, 1 is S2,
// 2 is H2, 3 is M1 and 4 is M3. Pointers are kept for the three devices whose answers the tests
// change.
class TestPageInfo : public QObject
{
    Q_OBJECT

    PageRig m_rig;
    std::shared_ptr<SimFramegateDevice> m_pH4;
    std::shared_ptr<SimFramegateDevice> m_pS2;
    std::shared_ptr<SimFramegateDevice> m_pH2;
    std::unique_ptr<WTabPageInfo> m_pPage;

private slots:
    void initTestCase()
    {
        // The order fixes the numbers given to MakeCurrent and used in the data tables. Put a new
        // device at the end, or those numbers shift.
        m_pH4 = m_rig.Add("H4", "SN-H4");
        m_pS2 = m_rig.Add("S2", "SN-S2");
        m_pH2 = m_rig.Add("H2", "SN-H2");
        m_rig.Add("M1", "SN-M1");
        m_rig.Add("M3", "SN-M3");
        QVERIFY(m_rig.Start());
        m_pPage = std::make_unique<WTabPageInfo>();
        m_pPage->show();
    }

    // The page goes first, while the rig and its devices still exist.
    void cleanupTestCase() { m_pPage.reset(); }

    void init()
    {
        // Runs before each data row and drops the scripted video, audio and USB replies, so that
        // one row's signal cannot leak into the next. Temperature and fan values are not reset;
        // tests that compare them set them first.
        for (auto* p : {m_pH4.get(), m_pS2.get()})
            for (uint8_t id :
                 {KTCAP_HID_VIDEO_SIGNAL_STATUS, KTCAP_HID_AUDIO_SIGNAL_STATUS, KTCAP_HID_USB_INFO})
                p->ClearReplyOverride(id);
    }

    void noDeviceShowsTheEmptyForm()
    {
        m_rig.NoDevice();
        m_pPage->InitPage(true);
        QCOMPARE(m_pPage->ImagePath(), QStringLiteral(":/Widget/framegate_no_device"));
        // Every row must read N/A, including the sensor rows that a product can hide.
        for (int r = 0; r < WTabPageInfo::ROW_COUNT; ++r)
            QCOMPARE(m_pPage->ValueText(r), QStringLiteral("N/A"));
        QCOMPARE(m_pPage->GetReportHtml(), QString());
    }

    void sensorRowsFollowTheProduct_data()
    {
        // The device column is the index for MakeCurrent. Height and refresh timer follow the
        // product and not the fan: H4 with a stopped fan hides the fan row but keeps the height of
        // 370 and the running timer.
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("rpm");
        QTest::addColumn<bool>("temperatureShown");
        QTest::addColumn<bool>("fanShown");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<QString>("temperature"); // in the report
        QTest::newRow("no sensors") << 1 << 0 << false << false << 355 << false << QStringLiteral("N/A");
        QTest::newRow("H2, no sensors") << 2 << 0 << false << false << 355 << false << QStringLiteral("N/A");
        QTest::newRow("sensors") << 0 << 3200 << true << true << 370 << true << QStringLiteral("45.2 \u2103");
        QTest::newRow("fan stopped") << 0 << 0 << true << false << 370 << true
                                     << QStringLiteral("45.2 \u2103");
    }

    void sensorRowsFollowTheProduct()
    {
        QFETCH(int, device);
        QFETCH(int, rpm);
        QFETCH(bool, temperatureShown);
        QFETCH(bool, fanShown);
        QFETCH(int, height);
        QFETCH(bool, refresh);
        QFETCH(QString, temperature);
        // A product without sensors answers the sensor report too (zeros here, or
        // whatever it holds); the report does not take that for a reading.
        for (auto* p : {m_pH4.get(), m_pS2.get(), m_pH2.get()})
            p->SetTemperatureFan(452, static_cast<uint16_t>(rpm));
        // All three devices now hold 452 tenths, that is 45.2 degrees. The N/A expected for S2 and
        // H2 therefore comes from the product having no sensors, not from a missing value.
        m_rig.MakeCurrent(device);
        m_pPage->InitPage(true);
        QCOMPARE(m_pPage->IsRowShown(WTabPageInfo::ROW_TEMPERATURE), temperatureShown);
        QCOMPARE(m_pPage->IsRowShown(WTabPageInfo::ROW_FAN), fanShown);
        QCOMPARE(m_pPage->TableHeight(), height);
        QCOMPARE(m_pPage->IsRefreshTimerActive(), refresh);
        // The report always names both readings; a stopped or absent fan reads "-".
        const QString strReport = m_pPage->GetReportHtml();
        QVERIFY2(strReport.contains(QStringLiteral("<th>Core temperature:</th><td>%1</td>").arg(temperature)),
                 qPrintable(strReport));
        // A speed of 0 gives "-" in the report, while 3200 gives "3200 rpm".
        QVERIFY(strReport.contains(rpm ? QStringLiteral("<th>Fan speed:</th><td>%1 rpm</td>").arg(rpm)
                                       : QStringLiteral("<th>Fan speed:</th><td>-</td>")));
    }

    void temperatureTexts_data()
    {
        // The device reports signed tenths of a degree, and the text always has one decimal.
        QTest::addColumn<int>("tenths");
        QTest::addColumn<QString>("text");
        QTest::newRow("45.3") << 453 << QStringLiteral("45.3 \u2103");
        QTest::newRow("45.0") << 450 << QStringLiteral("45.0 \u2103");
        // The whole part of -5 tenths is 0, which has no sign of its own, so the minus must come
        // from the full value; otherwise this would read 0.5.
        QTest::newRow("below zero, under a degree") << -5 << QStringLiteral("-0.5 \u2103");
        QTest::newRow("below zero") << -453 << QStringLiteral("-45.3 \u2103");
        QTest::newRow("zero") << 0 << QStringLiteral("0.0 \u2103");
        // The lowest 16-bit value has no positive counterpart in 16 bits, so code that drops the
        // sign has to work in a wider type to arrive at 3276.8.
        QTest::newRow("lowest") << -32768 << QStringLiteral("-3276.8 \u2103");
    }

    void temperatureTexts()
    {
        QFETCH(int, tenths);
        QFETCH(QString, text);
        m_pH4->SetTemperatureFan(static_cast<int16_t>(tenths), 1000);
        m_rig.MakeCurrent(0);
        m_pPage->InitPage(true);
        QCOMPARE(m_pPage->ValueText(WTabPageInfo::ROW_TEMPERATURE), text);
    }

    void failedTemperatureReadShowsNA()
    {
        m_rig.MakeCurrent(0);
        // The row must turn to N/A when its read fails, not keep the text of an earlier test.
        m_pH4->FailNext(KTCAP_HID_TEMPERATURE_FAN, 1, HidError::GeneralFailure);
        m_pPage->InitPage(true);
        QCOMPARE(m_pPage->ValueText(WTabPageInfo::ROW_TEMPERATURE), QStringLiteral("N/A"));
    }

    void videoTexts_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<uint32_t>("duration");
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<bool>("segmented");
        QTest::addColumn<QString>("text");
        // Frame duration counts units of 100 ns, so the rate is 10,000,000 / duration: 166667
        // gives 60.00 Hz.
        QTest::newRow("1080p60") << 3 << 166667u << false << false
                                 << QStringLiteral("1920 x 1080p, 60.00 Hz");
        // 333667 gives 29.97 frames per second. An interlaced signal is shown with its field rate,
        // twice that: 59.94 Hz.
        QTest::newRow("1080i") << 3 << 333667u << true << false << QStringLiteral("1920 x 1080i, 59.94 Hz");
        // Same duration and also flagged interlaced, but segmented takes precedence: the suffix is
        // sF and the frame rate is not doubled.
        QTest::newRow("1080sF") << 3 << 333667u << true << true << QStringLiteral("1920 x 1080sF, 29.97 Hz");
        // A duration of 0 cannot be divided by, so the rate alone becomes N/A and the size stays.
        QTest::newRow("zero duration") << 3 << 0u << false << false << QStringLiteral("1920 x 1080p, N/A");
        QTest::newRow("not present") << 0 << 0u << false << false << QStringLiteral("Not present");
        QTest::newRow("unsupported") << 1 << 0u << false << false << QStringLiteral("Unsupported Signal");
        QTest::newRow("locking") << 2 << 0u << false << false << QStringLiteral("Locking Signal");
        // A state outside 0 to 3 gives an empty text, even with a usable size and duration.
        QTest::newRow("state 5") << 5 << 166667u << false << false << QString();
    }

    void videoTexts()
    {
        QFETCH(int, state);
        QFETCH(uint32_t, duration);
        QFETCH(bool, interlaced);
        QFETCH(bool, segmented);
        QFETCH(QString, text);
        VideoSignalStatus video;
        video.nState = state;
        video.nActiveWidth = 1920;
        video.nActiveHeight = 1080;
        video.u32FrameDuration = duration;
        video.u8Interlaced = interlaced ? 1 : 0;
        video.u8Segmented = segmented ? 1 : 0;
        // Replaces the S2 reply to the video status report. It must be set before InitPage reads
        // the device, and init() removes it again.
        m_pS2->SetReplyOverride(KTCAP_HID_VIDEO_SIGNAL_STATUS, PayloadOf(video));
        m_rig.MakeCurrent(1);
        m_pPage->InitPage(true);
        QCOMPARE(m_pPage->ValueText(WTabPageInfo::ROW_VIDEO), text);
        // The report has to carry the same text as the table row, an empty cell for state 5
        // included.
        QVERIFY(m_pPage->GetReportHtml().contains(
            QStringLiteral("<th>Video signal format:</th><td>%1</td>").arg(text)));
    }

    void audioTexts_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<bool>("lpcm");
        QTest::addColumn<QString>("text");
        QTest::newRow("lpcm") << 1 << true << QStringLiteral("48000 Hz, 24 bits, LPCM");
        QTest::newRow("not lpcm") << 1 << false << QStringLiteral("48000 Hz, 24 bits");
        // Zero channel pairs decide alone: the sample rate, bit depth and LPCM flag are still
        // filled in, yet the row reads "Not present".
        QTest::newRow("no audio") << 0 << true << QStringLiteral("Not present");
    }

    void audioTexts()
    {
        QFETCH(int, pairs);
        QFETCH(bool, lpcm);
        QFETCH(QString, text);
        AudioSignalStatus audio;
        audio.u16ChannelPairs = static_cast<uint16_t>(pairs);
        audio.u8Lpcm = lpcm ? 1 : 0;
        audio.u8BitsPerSample = 24;
        audio.u32SampleRate = 48000;
        m_pS2->SetReplyOverride(KTCAP_HID_AUDIO_SIGNAL_STATUS, PayloadOf(audio));
        m_rig.MakeCurrent(1);
        m_pPage->InitPage(true);
        QCOMPARE(m_pPage->ValueText(WTabPageInfo::ROW_AUDIO), text);
    }

    void usbSpeed_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("text");
        // The low four bits are the major number and the high four the minor: 0x03 reads as 3.0
        // and 0x12 as 2.1.
        QTest::newRow("3.0") << 0x03 << QStringLiteral("USB 3.0");
        QTest::newRow("2.1") << 0x12 << QStringLiteral("USB 2.1");
    }

    void usbSpeed()
    {
        QFETCH(int, version);
        QFETCH(QString, text);
        UsbInfo usb;
        usb.u8Version = static_cast<uint8_t>(version);
        m_pS2->SetReplyOverride(KTCAP_HID_USB_INFO, PayloadOf(usb));
        m_rig.MakeCurrent(1);
        m_pPage->InitPage(true);
        QCOMPARE(m_pPage->ValueText(WTabPageInfo::ROW_USB), text);
    }

    void identityAndPicture()
    {
        m_rig.MakeCurrent(0);
        m_pPage->InitPage(true);
        QCOMPARE(m_pPage->ImagePath(), QStringLiteral(":/Widget/framegate_h4"));
        QCOMPARE(m_pPage->ValueText(WTabPageInfo::ROW_SERIAL), QStringLiteral("SN-H4"));
        QCOMPARE(m_pPage->ValueText(WTabPageInfo::ROW_PRODUCT), QStringLiteral("Framegate H4"));
        // Switching to another device on the same page must replace the picture, not keep the one
        // loaded before.
        m_rig.MakeCurrent(1);
        m_pPage->InitPage(true);
        QCOMPARE(m_pPage->ImagePath(), QStringLiteral(":/Widget/framegate_s2"));
    }

    // Each model shows its own picture, with its own name drawn on it.
    void eachModelItsOwnPicture_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("picture");
        QTest::newRow("M1") << 3 << QStringLiteral(":/Widget/framegate_m1");
        QTest::newRow("M3") << 4 << QStringLiteral(":/Widget/framegate_m3");
    }
    void eachModelItsOwnPicture()
    {
        QFETCH(int, device);
        QFETCH(QString, picture);
        m_rig.MakeCurrent(device);
        m_pPage->InitPage(true);
        QCOMPARE(m_pPage->ImagePath(), picture);
        const QImage shown(picture);
        // A resource path that cannot be loaded gives a null image, so this catches a picture
        // missing from the resources, which the path comparison cannot.
        QVERIFY(!shown.isNull());
        for (const char* pszOther : {"m1", "m3", "h4"})
        {
            const QString strOther = QStringLiteral(":/Widget/framegate_") + QLatin1String(pszOther);
            // The list also holds the model under test, which is skipped; the rest must differ in
            // their pixels and not just in their path.
            if (strOther != picture)
                QVERIFY2(QImage(strOther) != shown, qPrintable(strOther));
        }
    }

    // An input status notice refreshes the values from the device.
    void inputNoticeRefreshesTheSignalRows()
    {
        m_rig.MakeCurrent(1);
        m_pPage->InitPage(true);
        VideoSignalStatus video;
        // Set after InitPage, so the page still shows the earlier signal and only the notice can
        // bring in the new one. The default-constructed status is expected to read as state 0,
        // "Not present".
        m_pS2->SetReplyOverride(KTCAP_HID_VIDEO_SIGNAL_STATUS, PayloadOf(video));
        PageRig::Notify(KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE);
        // Compared straight after Notify without running an event loop, so the refresh must be
        // complete when that call returns.
        QCOMPARE(m_pPage->ValueText(WTabPageInfo::ROW_VIDEO), QStringLiteral("Not present"));
    }
};

QTEST_MAIN(TestPageInfo)
#include "test_page_info.moc"
