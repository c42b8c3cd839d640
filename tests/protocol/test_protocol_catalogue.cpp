// The report catalogue: every id's name, direction and length as the device documents
// them, the unused ids, the computed InfoFrame and volume ids, the notification masks.
#include "protocol/kt_hid_reports.h"

#include <QtTest>

namespace
{
// These three short names fill the direction column of the table, so each row states whether its
// report is read, written or both.
constexpr uint8_t G = KTCAP_DIR_GET;
constexpr uint8_t S = KTCAP_DIR_SET;
constexpr uint8_t B = KTCAP_DIR_BOTH;

// One expected entry of the catalogue. id, dir, len and alt are typed in as the expected values,
// while named comes from the header under test, so a wrong constant in the header shows up as id
// and named differing. The name text serves only to label the test row.
struct CatalogueRow
{
    // An int rather than a byte, so it compares directly with the int loop counters that run over
    // 0 to 255.
    int id;           // as the device's documentation numbers it
    const char* name; // the constant's name
    uint8_t named;    // the constant itself
    uint8_t dir;
    uint32_t len;
    // Zero can mark "none" because a payload of length zero is refused for each report in the
    // table. Only the device name row, with 1, sets it.
    uint32_t alt; // the second accepted length, 0 for none
};

// Every report id in use, typed from the device's documentation.
const CatalogueRow kCatalogue[] = {
    {0x01, "KTCAP_HID_CHANNEL_INFO", KTCAP_HID_CHANNEL_INFO, G, 224, 0},
    {0x02, "KTCAP_HID_USB_INFO", KTCAP_HID_USB_INFO, G, 10, 0},
    {0x03, "KTCAP_HID_VIDEO_CAPS", KTCAP_HID_VIDEO_CAPS, G, 12, 0},
    {0x04, "KTCAP_HID_AUDIO_CAPS", KTCAP_HID_AUDIO_CAPS, G, 4, 0},
    {0x06, "KTCAP_HID_POST_RECONFIG", KTCAP_HID_POST_RECONFIG, S, 4, 0},
    {0x07, "KTCAP_HID_NOTIFY_ENABLE", KTCAP_HID_NOTIFY_ENABLE, S, 9, 0},
    {0x08, "KTCAP_HID_NOTIFY_STATUS", KTCAP_HID_NOTIFY_STATUS, G, 8, 0},
    {0x09, "KTCAP_HID_VIDEO_INPUT_SOURCES", KTCAP_HID_VIDEO_INPUT_SOURCES, G, 65, 0},
    {0x0A, "KTCAP_HID_AUDIO_INPUT_SOURCES", KTCAP_HID_AUDIO_INPUT_SOURCES, G, 65, 0},
    {0x0B, "KTCAP_HID_INPUT_SOURCE_SCAN", KTCAP_HID_INPUT_SOURCE_SCAN, B, 1, 0},
    {0x0C, "KTCAP_HID_INPUT_SOURCE_SCANNING", KTCAP_HID_INPUT_SOURCE_SCANNING, G, 1, 0},
    {0x0D, "KTCAP_HID_AV_INPUT_SOURCE_LINK", KTCAP_HID_AV_INPUT_SOURCE_LINK, B, 1, 0},
    {0x0E, "KTCAP_HID_VIDEO_INPUT_SOURCE", KTCAP_HID_VIDEO_INPUT_SOURCE, B, 4, 0},
    {0x0F, "KTCAP_HID_AUDIO_INPUT_SOURCE", KTCAP_HID_AUDIO_INPUT_SOURCE, B, 4, 0},
    {0x10, "KTCAP_HID_INPUT_SPECIFIC_STATUS", KTCAP_HID_INPUT_SPECIFIC_STATUS, G, 61, 0},
    {0x11, "KTCAP_HID_VIDEO_SIGNAL_STATUS", KTCAP_HID_VIDEO_SIGNAL_STATUS, G, 58, 0},
    {0x12, "KTCAP_HID_AUDIO_SIGNAL_STATUS", KTCAP_HID_AUDIO_SIGNAL_STATUS, G, 33, 0},
    {0x13, "KTCAP_HID_INPUT_ASPECT_RATIO", KTCAP_HID_INPUT_ASPECT_RATIO, B, 8, 0},
    {0x14, "KTCAP_HID_INPUT_COLOR_FORMAT", KTCAP_HID_INPUT_COLOR_FORMAT, B, 4, 0},
    {0x15, "KTCAP_HID_INPUT_QUANTIZATION", KTCAP_HID_INPUT_QUANTIZATION, B, 4, 0},
    {0x16, "KTCAP_HID_CONNECTION_FORMAT", KTCAP_HID_CONNECTION_FORMAT, G, 37, 0},
    {0x17, "KTCAP_HID_VIDEO_PROCESS_SETTINGS", KTCAP_HID_VIDEO_PROCESS_SETTINGS, B, 41, 0},
    {0x18, "KTCAP_HID_VIDEO_OUTPUT_FOURCC", KTCAP_HID_VIDEO_OUTPUT_FOURCC, B, 13, 0},
    {0x19, "KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE", KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE, B, 98, 0},
    {0x1A, "KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL", KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, B, 34, 0},
    {0x1B, "KTCAP_HID_AUDIO_DEVICE_DISABLE", KTCAP_HID_AUDIO_DEVICE_DISABLE, B, 2, 0},
    {0x58, "KTCAP_HID_TEMPERATURE_FAN", KTCAP_HID_TEMPERATURE_FAN, G, 4, 0},
    {0x5C, "KTCAP_HID_CURRENT_FPS", KTCAP_HID_CURRENT_FPS, G, 4, 0},
    {0x5D, "KTCAP_HID_USB_MAX_SPEED", KTCAP_HID_USB_MAX_SPEED, B, 8, 0},
    {0x90, "KTCAP_HID_AUTO_H_ALIGN", KTCAP_HID_AUTO_H_ALIGN, B, 1, 0},
    {0x91, "KTCAP_HID_SAMPLING_PHASE", KTCAP_HID_SAMPLING_PHASE, B, 1, 0},
    {0x92, "KTCAP_HID_AUTO_SAMPLING_PHASE", KTCAP_HID_AUTO_SAMPLING_PHASE, B, 1, 0},
    {0x93, "KTCAP_HID_TIMING_SELECT", KTCAP_HID_TIMING_SELECT, S, 28, 0},
    {0x94, "KTCAP_HID_PREFERRED_TIMINGS", KTCAP_HID_PREFERRED_TIMINGS, G, 225, 0},
    {0x95, "KTCAP_HID_TIMING_ADJUST", KTCAP_HID_TIMING_ADJUST, S, 27, 0},
    {0x96, "KTCAP_HID_CUSTOM_TIMINGS", KTCAP_HID_CUSTOM_TIMINGS, B, 217, 0},
    {0x97, "KTCAP_HID_CUSTOM_RESOLUTIONS", KTCAP_HID_CUSTOM_RESOLUTIONS, B, 65, 0},
    {0x98, "KTCAP_HID_EDID", KTCAP_HID_EDID, B, 256, 0},
    {0x99, "KTCAP_HID_LOOP_THROUGH_EDID", KTCAP_HID_LOOP_THROUGH_EDID, G, 256, 0},
    {0x9A, "KTCAP_HID_EDID_MODE", KTCAP_HID_EDID_MODE, B, 1, 0},
    {0x9B, "KTCAP_HID_LOOP_THROUGH_EDID_VALID", KTCAP_HID_LOOP_THROUGH_EDID_VALID, G, 1, 0},
    {0xA0, "KTCAP_HID_INFOFRAME_VALID", KTCAP_HID_INFOFRAME_VALID, G, 4, 0},
    {0xA1, "KTCAP_HID_INFOFRAME + 0", KtcapHidInfoFrameId(0), G, 31, 0},
    {0xA2, "KTCAP_HID_INFOFRAME + 1", KtcapHidInfoFrameId(1), G, 31, 0},
    {0xA3, "KTCAP_HID_INFOFRAME + 2", KtcapHidInfoFrameId(2), G, 31, 0},
    {0xA4, "KTCAP_HID_INFOFRAME + 3", KtcapHidInfoFrameId(3), G, 31, 0},
    {0xA5, "KTCAP_HID_INFOFRAME + 4", KtcapHidInfoFrameId(4), G, 31, 0},
    {0xA6, "KTCAP_HID_INFOFRAME + 5", KtcapHidInfoFrameId(5), G, 31, 0},
    {0xA7, "KTCAP_HID_INFOFRAME + 6", KtcapHidInfoFrameId(6), G, 31, 0},
    {0xA8, "KTCAP_HID_INFOFRAME + 7", KtcapHidInfoFrameId(7), G, 31, 0},
    {0xA9, "KTCAP_HID_INFOFRAME + 8", KtcapHidInfoFrameId(8), G, 31, 0},
    {0xB0, "KTCAP_HID_AUDIO_VOLUME + 0", KtcapHidAudioVolumeId(0), B, 56, 0},
    {0xB1, "KTCAP_HID_AUDIO_VOLUME + 1", KtcapHidAudioVolumeId(1), B, 56, 0},
    {0xB2, "KTCAP_HID_AUDIO_VOLUME + 2", KtcapHidAudioVolumeId(2), B, 56, 0},
    {0xB3, "KTCAP_HID_AUDIO_VOLUME + 3", KtcapHidAudioVolumeId(3), B, 56, 0},
    {0xB4, "KTCAP_HID_AUDIO_VOLUME + 4", KtcapHidAudioVolumeId(4), B, 56, 0},
    {0xB5, "KTCAP_HID_AUDIO_VOLUME + 5", KtcapHidAudioVolumeId(5), B, 56, 0},
    {0xB6, "KTCAP_HID_AUDIO_VOLUME + 6", KtcapHidAudioVolumeId(6), B, 56, 0},
    {0xB7, "KTCAP_HID_AUDIO_VOLUME + 7", KtcapHidAudioVolumeId(7), B, 56, 0},
    {0xF0, "KTCAP_HID_FLASH_INFO", KTCAP_HID_FLASH_INFO, G, 28, 0},
    {0xF1, "KTCAP_HID_FLASH_ERASE", KTCAP_HID_FLASH_ERASE, S, 8, 0},
    {0xF2, "KTCAP_HID_FLASH_READ_ADDR", KTCAP_HID_FLASH_READ_ADDR, S, 4, 0},
    {0xF3, "KTCAP_HID_FLASH_DATA", KTCAP_HID_FLASH_DATA, B, 262, 0},
    {0xF4, "KTCAP_HID_FLASH_BUSY", KTCAP_HID_FLASH_BUSY, G, 1, 0},
    {0xFA, "KTCAP_HID_STATUS_IMAGE_ADDR", KTCAP_HID_STATUS_IMAGE_ADDR, S, 8, 0},
    {0xFB, "KTCAP_HID_STATUS_IMAGE_DATA", KTCAP_HID_STATUS_IMAGE_DATA, S, 512, 0},
    {0xFC, "KTCAP_HID_STATUS_IMAGE_MODE", KTCAP_HID_STATUS_IMAGE_MODE, B, 1, 0},
    {0xFD, "KTCAP_HID_DEVICE_NAME", KTCAP_HID_DEVICE_NAME, B, 32, 1},
    {0xFE, "KTCAP_HID_OPTIONS", KTCAP_HID_OPTIONS, S, 1, 0},
    {0xFF, "KTCAP_HID_FEATURES", KTCAP_HID_FEATURES, G, 4, 0},

};

// Ids the program does not use, as inclusive ranges.
const int kUnused[][2] = {{0, 0},     {5, 5},     {28, 87},   {89, 91},  {94, 143},
                          {156, 159}, {170, 175}, {184, 239}, {245, 249}};
} // namespace

// Compares the protocol header with two hand-typed tables, the reports in use and the unused id
// ranges. Qt Test runs each private slot as a test and feeds a slot from the _data slot of the
// same name. The row test asks FindReportSpec about the ids in use, a second test proves that the
// two tables split the 256 ids without gap or overlap, and a third walks the unused ranges. When
// an id comes into use, its row must be added and its range in kUnused cut in the same change, or
// these tests fail.
class TestProtocolCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before knownReports and then runs that test once for each row made here,
    // so a failing report is named without stopping the others.
    void knownReports_data()
    {
        // The order and types of the columns are a contract: the << chain below must supply five
        // ints in this order, and QFETCH must ask for the same type. That is why the byte and
        // uint32_t members are cast to int.
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("named");
        QTest::addColumn<int>("dir");
        QTest::addColumn<int>("len");
        QTest::addColumn<int>("alt");
        // The row label starts with the id as two zero-padded hex digits, for example "0x0b
        // KTCAP_HID_INPUT_SOURCE_SCAN", which can be passed on the command line to run that row
        // alone.
        for (const CatalogueRow& r : kCatalogue)
            QTest::newRow(qPrintable(QString("0x%1 %2").arg(r.id, 2, 16, QChar('0')).arg(r.name)))
                << r.id << int(r.named) << int(r.dir) << int(r.len) << int(r.alt);
    }
    // Checks one catalogue row in two steps: first the fields of the spec that FindReportSpec
    // returns, then the behaviour of AcceptsLength on and around the accepted lengths.
    void knownReports()
    {
        QFETCH(int, id);
        QFETCH(int, named);
        QFETCH(int, dir);
        QFETCH(int, len);
        QFETCH(int, alt);
        // Comes first because a failed QCOMPARE leaves the function: if the constant itself is
        // wrong, the row stops here and not at a later, less telling difference.
        QCOMPARE(named, id);
        const KtReportSpec s = FindReportSpec(uint8_t(id));
        QCOMPARE(int(s.id), id);
        QCOMPARE(int(s.direction), dir);
        QCOMPARE(int(s.length), len);
        QCOMPARE(int(s.altLength), alt);
        // Lengths must match exactly, so the neighbours are tried too. For the 10-byte USB info
        // report 10 passes, while 11, 0 and 9 are refused.
        QVERIFY(s.AcceptsLength(uint32_t(len)));
        QVERIFY(!s.AcceptsLength(uint32_t(len + 1)));
        QVERIFY(!s.AcceptsLength(0));
        // One byte less is refused unless it is the second accepted length. The condition also
        // skips the one-byte reports, where len - 1 and alt are both 0, and length 0 was already
        // tried above.
        if (len - 1 != alt)
            QVERIFY(!s.AcceptsLength(uint32_t(len - 1)));
        if (alt != 0)
        {
            QVERIFY(s.AcceptsLength(uint32_t(alt)));
            // For the device name this tries 2, which must be refused: 1 and 32 are two separate
            // lengths and not the ends of a range.
            QVERIFY(!s.AcceptsLength(uint32_t(alt + 1)));
        }
        // The largest length in the table is the 512 bytes of the status image data, so the
        // payload limit may not fall below that.
        QVERIFY(len <= int(KTCAP_MAX_PAYLOAD));
    }

    // Each of the 256 ids is either one row of the catalogue or one of the unused ids.
    void everyIdIsListedOnce()
    {
        // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not
        // end.
        for (int id = 0; id < 256; ++id)
        {
            // Counts hits over both tables for this id. 0 means the id is missing from both, 2
            // means a duplicate row or a row that also lies in an unused range.
            int listed = 0;
            for (const CatalogueRow& r : kCatalogue)
                listed += r.id == id ? 1 : 0;
            // Both ends belong to the range, so {5, 5} is the single id 5, and {28, 87} fills the
            // gap between 0x1B and 0x58.
            for (const auto& u : kUnused)
                listed += id >= u[0] && id <= u[1] ? 1 : 0;
            QVERIFY2(listed == 1, qPrintable(QString("id %1 listed %2 times").arg(id).arg(listed)));
        }
    }

    // Repeats the 0xFD row with literal numbers, so the two lengths stay pinned even if the table
    // is edited. 31 is refused although it lies between 1 and 32.
    void deviceNameHasTwoForms()
    {
        const KtReportSpec s = FindReportSpec(KTCAP_HID_DEVICE_NAME);
        QCOMPARE(s.direction, KTCAP_DIR_BOTH);
        QVERIFY(s.AcceptsLength(32));
        QVERIFY(s.AcceptsLength(1));
        QVERIFY(!s.AcceptsLength(0));
        QVERIFY(!s.AcceptsLength(31));
    }

    // Works in two passes: the listed ranges must come back as unused, then FindReportSpec is
    // asked about the 256 ids afresh and the two counts must add up.
    void unusedIdsAreNotInTheCatalogue()
    {
        int unused = 0;
        for (const auto& r : kUnused)
        {
            for (int id = r[0]; id <= r[1]; ++id)
            {
                const KtReportSpec s = FindReportSpec(uint8_t(id));
                QVERIFY2(!s.IsUsed(), qPrintable(QString::number(id)));
                // An unused spec must refuse even an empty payload; a plain comparison with a
                // stored length of 0 would accept it.
                QVERIFY(!s.AcceptsLength(0));
                QVERIFY(!s.CanGet());
                QVERIFY(!s.CanSet());
                // Counts ids and not ranges; the present ranges hold 186 of them.
                ++unused;
            }
        }
        // Every other id is in use, with a length.
        int used = 0;
        // This pass does not consult kCatalogue, so it finds an id that the header treats as used
        // or unused against the ranges above.
        for (int id = 0; id < 256; ++id)
        {
            const KtReportSpec s = FindReportSpec(uint8_t(id));
            if (s.IsUsed())
            {
                ++used;
                QVERIFY(s.length > 0);
            }
        }
        // With 186 unused ids, 70 must be in use. The ids in the ranges were already shown to be
        // unused, so a smaller sum means that some id outside them has no spec.
        QCOMPARE(used + unused, 256);
    }

    // The helpers add an index to a base id: InfoFrame 8 gives 0xA1 + 8 = 0xA9, and volume 3 gives
    // 0xB0 + 3 = 0xB3. First and last indexes in use are covered for the InfoFrames.
    void computedIdsAreBytes()
    {
        QCOMPARE(KtcapHidInfoFrameId(0), uint8_t(0xA1));
        QCOMPARE(KtcapHidInfoFrameId(8), uint8_t(0xA9));
        QCOMPARE(KtcapHidAudioVolumeId(3), uint8_t(0xB3));
        QCOMPARE(KtcapHidAudioVolumeId(7), uint8_t(0xB7));
        // 0xB0 + 0x50 is 0x100, which is cut to 0x00, an id on the unused list. Being a
        // static_assert, it also requires the helper to stay constexpr, and a failure stops the
        // build.
        static_assert(KtcapHidAudioVolumeId(0x50) == 0x00, "wraps as a byte");
    }

    // Joins the single notification bits and compares the result with the combined constants. A
    // new notification has to be added to this list, to KTCAP_NOTIFY_ALL and to the matching
    // 32-bit half, or one of the comparisons fails.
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
        // Must be 64 bits wide, because the mask also has an upper half that is compared below.
        uint64_t all = 0;
        for (uint64_t b : bits)
            all |= b;
        QCOMPARE(all, KTCAP_NOTIFY_ALL);
        // The cast keeps bits 0 to 31; the shift on the next line brings bits 32 to 63 down for
        // the upper half.
        QCOMPARE(uint32_t(all), KTCAP_NOTIFY_ENABLE_MASK_LOW);
        QCOMPARE(uint32_t(all >> 32), KTCAP_NOTIFY_ENABLE_MASK_HIGH);
        // Indexes count from 0 in the order of the list above: AVI, AUDIO, SPD, MS makes MS number
        // 3, and MICROPHONE, HEADPHONE, LINE_IN makes LINE_IN number 2.
        QCOMPARE(KtcapNotifyInfoFrameBit(3), KTCAP_NOTIFY_HDMI_INFOFRAME_MS);
        QCOMPARE(KtcapNotifyVolumeBit(2), KTCAP_NOTIFY_VOLUME_LINE_IN);
    }
};

// Supplies main() with a QCoreApplication, so the test runs without a display. The .moc include
// has to follow the class, since the generated code needs its full definition.
QTEST_GUILESS_MAIN(TestProtocolCatalogue)
#include "test_protocol_catalogue.moc"
