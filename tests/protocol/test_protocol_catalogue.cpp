// The report catalogue: every id's direction and length, the unused ids, the
// computed InfoFrame and volume ids, the notification masks.
#include "protocol/kt_hid_reports.h"

#include <QtTest>

class TestProtocolCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void knownReports_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("dir");
        QTest::addColumn<int>("len");
        QTest::newRow("channel info") << 0x01 << int(KTCAP_DIR_GET) << 224;
        QTest::newRow("post reconfig") << 0x06 << int(KTCAP_DIR_SET) << 4;
        QTest::newRow("notify enable") << 0x07 << int(KTCAP_DIR_SET) << 9;
        QTest::newRow("notify status") << 0x08 << int(KTCAP_DIR_GET) << 8;
        QTest::newRow("input specific") << 0x10 << int(KTCAP_DIR_GET) << 61;
        QTest::newRow("video signal") << 0x11 << int(KTCAP_DIR_GET) << 58;
        QTest::newRow("frame size") << 0x19 << int(KTCAP_DIR_BOTH) << 98;
        QTest::newRow("audio disable") << 0x1B << int(KTCAP_DIR_BOTH) << 2;
        QTest::newRow("usb speed") << 0x5D << int(KTCAP_DIR_BOTH) << 8;
        QTest::newRow("timing select") << 0x93 << int(KTCAP_DIR_SET) << 28;
        QTest::newRow("preferred timings") << 0x94 << int(KTCAP_DIR_GET) << 225;
        QTest::newRow("custom timings") << 0x96 << int(KTCAP_DIR_BOTH) << 217;
        QTest::newRow("edid") << 0x98 << int(KTCAP_DIR_BOTH) << 256;
        QTest::newRow("loop edid") << 0x99 << int(KTCAP_DIR_GET) << 256;
        QTest::newRow("infoframe valid") << 0xA0 << int(KTCAP_DIR_GET) << 4;
        QTest::newRow("infoframe 0") << 0xA1 << int(KTCAP_DIR_GET) << 31;
        QTest::newRow("infoframe 8") << 0xA9 << int(KTCAP_DIR_GET) << 31;
        QTest::newRow("volume 0") << 0xB0 << int(KTCAP_DIR_BOTH) << 56;
        QTest::newRow("volume 7") << 0xB7 << int(KTCAP_DIR_BOTH) << 56;
        QTest::newRow("flash info") << 0xF0 << int(KTCAP_DIR_GET) << 28;
        QTest::newRow("flash erase") << 0xF1 << int(KTCAP_DIR_SET) << 8;
        QTest::newRow("flash data") << 0xF3 << int(KTCAP_DIR_BOTH) << 262;
        QTest::newRow("flash busy") << 0xF4 << int(KTCAP_DIR_GET) << 1;
        QTest::newRow("image data") << 0xFB << int(KTCAP_DIR_SET) << 512;
        QTest::newRow("options") << 0xFE << int(KTCAP_DIR_SET) << 1;
        QTest::newRow("features") << 0xFF << int(KTCAP_DIR_GET) << 4;
    }
    void knownReports()
    {
        QFETCH(int, id);
        QFETCH(int, dir);
        QFETCH(int, len);
        const KtReportSpec s = FindReportSpec(uint8_t(id));
        QCOMPARE(int(s.id), id);
        QCOMPARE(int(s.direction), dir);
        QCOMPARE(int(s.length), len);
        QVERIFY(s.AcceptsLength(uint32_t(len)));
        QVERIFY(!s.AcceptsLength(uint32_t(len + 1)));
        QVERIFY(len <= int(KTCAP_MAX_PAYLOAD));
    }

    void deviceNameHasTwoForms()
    {
        const KtReportSpec s = FindReportSpec(KTCAP_HID_DEVICE_NAME);
        QCOMPARE(s.direction, KTCAP_DIR_BOTH);
        QVERIFY(s.AcceptsLength(32));
        QVERIFY(s.AcceptsLength(1));
        QVERIFY(!s.AcceptsLength(0));
        QVERIFY(!s.AcceptsLength(31));
    }

    void unusedIdsAreNotInTheCatalogue()
    {
        const int ranges[][2] = {{0, 0},     {5, 5},     {28, 87},   {89, 91},  {94, 143},
                                 {156, 159}, {170, 175}, {184, 239}, {245, 249}};
        int unused = 0;
        for (const auto& r : ranges)
        {
            for (int id = r[0]; id <= r[1]; ++id)
            {
                const KtReportSpec s = FindReportSpec(uint8_t(id));
                QVERIFY2(!s.IsUsed(), qPrintable(QString::number(id)));
                QVERIFY(!s.AcceptsLength(0));
                ++unused;
            }
        }
        // Every other id is in use, with a length.
        int used = 0;
        for (int id = 0; id < 256; ++id)
        {
            const KtReportSpec s = FindReportSpec(uint8_t(id));
            if (s.IsUsed())
            {
                ++used;
                QVERIFY(s.length > 0);
            }
        }
        QCOMPARE(used + unused, 256);
    }

    void computedIdsAreBytes()
    {
        QCOMPARE(KtcapHidInfoFrameId(0), uint8_t(0xA1));
        QCOMPARE(KtcapHidInfoFrameId(8), uint8_t(0xA9));
        QCOMPARE(KtcapHidAudioVolumeId(3), uint8_t(0xB3));
        QCOMPARE(KtcapHidAudioVolumeId(7), uint8_t(0xB7));
        static_assert(KtcapHidAudioVolumeId(0x50) == 0x00, "wraps as a byte");
    }

    void notificationMasksCoverEveryBit()
    {
        const uint64_t bits[] = {KTCAP_NOTIFY_INPUT_SORUCE_SCAN_CHANGE,
                                 KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE,
                                 KTCAP_NOTIFY_AUDIO_INPUT_SOURCE_CHANGE,
                                 KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE,
                                 KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE,
                                 KTCAP_NOTIFY_AUDIO_SIGNAL_CHANGE,
                                 KTCAP_NOTIFY_VIDEO_SAMPLING_PHASE_CHANGE,
                                 KTCAP_NOTIFY_LOOP_THROUGH_CHANGED,
                                 KTCAP_NOTIFY_LOOP_THROUGH_EDID_CHANGED,
                                 KTCAP_NOTIFY_CONNECTION_FORMAT_CHANGED,
                                 KTCAP_NOTIFY_HDMI_INFOFRAME_AVI,
                                 KTCAP_NOTIFY_HDMI_INFOFRAME_AUDIO,
                                 KTCAP_NOTIFY_HDMI_INFOFRAME_SPD,
                                 KTCAP_NOTIFY_HDMI_INFOFRAME_MS,
                                 KTCAP_NOTIFY_HDMI_INFOFRAME_VS,
                                 KTCAP_NOTIFY_HDMI_INFOFRAME_ACP,
                                 KTCAP_NOTIFY_HDMI_INFOFRAME_ISRC1,
                                 KTCAP_NOTIFY_HDMI_INFOFRAME_ISRC2,
                                 KTCAP_NOTIFY_HDMI_INFOFRAME_GAMUT,
                                 KTCAP_NOTIFY_VOLUME_MICROPHONE,
                                 KTCAP_NOTIFY_VOLUME_HEADPHONE,
                                 KTCAP_NOTIFY_VOLUME_LINE_IN,
                                 KTCAP_NOTIFY_VOLUME_LINE_OUT,
                                 KTCAP_NOTIFY_VOLUME_EMBEDDED_CAPTURE,
                                 KTCAP_NOTIFY_VOLUME_EMBEDDED_PLAYBACK,
                                 KTCAP_NOTIFY_VOLUME_USB_RECORD,
                                 KTCAP_NOTIFY_VOLUME_USB_PLAYBACK};
        uint64_t all = 0;
        for (uint64_t b : bits)
            all |= b;
        QCOMPARE(all, KTCAP_NOTIFY_ALL);
        QCOMPARE(uint32_t(all), KTCAP_NOTIFY_ENABLE_MASK_LOW);
        QCOMPARE(uint32_t(all >> 32), KTCAP_NOTIFY_ENABLE_MASK_HIGH);
        QCOMPARE(KtcapNotifyInfoFrameBit(3), KTCAP_NOTIFY_HDMI_INFOFRAME_MS);
        QCOMPARE(KtcapNotifyVolumeBit(2), KTCAP_NOTIFY_VOLUME_LINE_IN);
    }
};

QTEST_GUILESS_MAIN(TestProtocolCatalogue)
#include "test_protocol_catalogue.moc"
