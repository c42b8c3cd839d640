// The numbers behind the signal status: input source values taken apart, the naming of
// a selected source, frame rates from frame durations (no division by a zero duration),
// rounded rates in hundredths, the channel status text.
#include "protocol/kt_signal_status.h"

#include <QtTest>

// Covers the pure calculations on signal data: splitting a source value into type and index,
// deciding whether a selected source has a name, and turning frame durations into rates. Functions
// that can fail return a bool and leave their output alone, which the tests check by presetting
// it.
class TestSignalStatus : public QObject
{
    Q_OBJECT

private slots:
    // Normally the high byte is the type and the low byte the index, so 0x0203 is type 2, index 3.
    // A value between two types goes to the lower type, and an index above 255 becomes 0: 0x0300
    // is 0x100 past VGA, hence VGA 0. Audio and video number their types differently, so 0x08 is
    // Component for one and MIC for the other.
    void sourceValues_data()
    {
        QTest::addColumn<bool>("audio");
        QTest::addColumn<uint>("value");
        QTest::addColumn<uint>("type");
        QTest::addColumn<uint>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("HDMI 0") << false << 0x0100u << 1u << 0u << "HDMI";
        QTest::newRow("HDMI 1") << false << 0x0101u << 1u << 1u << "HDMI";
        QTest::newRow("HDMI 255") << false << 0x01FFu << 1u << 255u << "HDMI";
        QTest::newRow("VGA 3") << false << 0x0203u << 2u << 3u << "VGA";
        QTest::newRow("0x0300 is VGA 0") << false << 0x0300u << 2u << 0u << "VGA";
        QTest::newRow("SDI 7") << false << 0x0407u << 4u << 7u << "SDI";
        QTest::newRow("component top of range") << false << 0x0FFFu << 8u << 0u << "Component";
        QTest::newRow("composite 2") << false << 0x1002u << 16u << 2u << "Composite";
        QTest::newRow("Y/C 0") << false << 0x2000u << 32u << 0u << "YC";
        QTest::newRow("above Y/C stays Y/C") << false << 0xFFFFFFFFu << 32u << 0u << "YC";
        QTest::newRow("no type") << false << 0x0005u << 0u << 5u << "NONE";
        QTest::newRow("audio line 0") << true << 0x0400u << 4u << 0u << "Line";
        QTest::newRow("audio microphone 0") << true << 0x0800u << 8u << 0u << "MIC";
        QTest::newRow("audio SDI 5") << true << 0x0205u << 2u << 5u << "SDI";
        QTest::newRow("audio HDMI 1") << true << 0x0101u << 1u << 1u << "HDMI";
        QTest::newRow("audio above microphone") << true << 0x2000u << 8u << 0u << "MIC";
        QTest::newRow("audio no type") << true << 0x00FFu << 0u << 255u << "NONE";
    }
    void sourceValues()
    {
        QFETCH(bool, audio);
        QFETCH(uint, value);
        QFETCH(uint, type);
        QFETCH(uint, index);
        QFETCH(QString, name);
        const KtInputSource s = audio ? KtDecodeAudioInputSource(value) : KtDecodeVideoInputSource(value);
        QCOMPARE(s.u32Type, type);
        QCOMPARE(s.u32Index, index);
        QCOMPARE(QString(audio ? KtAudioInputTypeName(s.u32Type) : KtVideoInputTypeName(s.u32Type)), name);
        // Rebuilding works only for values that are exactly type and index. 0x0300 decodes to type
        // 2, index 0, which would give 0x0200, so such rows skip the check.
        if (index < 256 && value == ((type << 8) | index))
            QCOMPARE(KtInputSourceValue(type, index), value);
    }

    // Stricter than the decoding above: 0x0300 decodes as VGA there but has no name here. The
    // limits are the last index of the highest type, 32 * 256 + 255 = 8447 for video and 8 * 256 +
    // 255 = 2303 for audio. Rows that are not named carry a type of 0 that is not compared.
    void selectedSourceNaming_data()
    {
        QTest::addColumn<bool>("audio");
        QTest::addColumn<uint>("value");
        QTest::addColumn<bool>("named");
        QTest::addColumn<uint>("type");
        QTest::newRow("HDMI") << false << 0x0101u << true << 1u;
        QTest::newRow("none") << false << 0x0007u << true << 0u;
        QTest::newRow("3 is no type code") << false << 0x0300u << false << 0u;
        QTest::newRow("largest video value") << false << 8447u << true << 32u;
        QTest::newRow("first video value beyond") << false << 8448u << false << 0u;
        QTest::newRow("audio microphone") << true << 0x08FFu << true << 8u;
        QTest::newRow("first audio value beyond") << true << 2304u << false << 0u;
        QTest::newRow("audio 6 is no type code") << true << 0x0600u << false << 0u;
    }
    void selectedSourceNaming()
    {
        QFETCH(bool, audio);
        QFETCH(uint, value);
        // A value that is no type code, so a write on the failing path is noticed.
        uint32_t type = 0xABCD;
        const bool named =
            audio ? KtSelectedAudioInputType(value, type) : KtSelectedVideoInputType(value, type);
        // QTEST compares with the named column of the current row, which is why named and type are
        // not fetched above.
        QTEST(named, "named");
        if (named)
            QTEST(type, "type");
        else
            QCOMPARE(type, uint32_t(0xABCD)); // untouched
    }

    // Codes without a name give empty text. 3 lies between two video types and 64 above the last,
    // while 16 is Composite for video but unknown for audio.
    void typeNamesOfOtherCodes()
    {
        QCOMPARE(QString(KtVideoInputTypeName(3)), QString());
        QCOMPARE(QString(KtVideoInputTypeName(64)), QString());
        QCOMPARE(QString(KtAudioInputTypeName(16)), QString());
    }

    // Durations count units of 100 ns, so the rate is 10,000,000 / duration, doubled for
    // interlaced signals that are not segmented: 20,000,000 / 333667 = 59.94. Hundredths are
    // rounded, not cut: 166667 gives 5999.99, which must become 6000. Read as signed, 0x80000000
    // would yield a negative rate.
    void frameRates_data()
    {
        QTest::addColumn<uint>("duration");
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<bool>("segmented");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("times100");
        QTest::newRow("1080p60") << 166667u << false << false << "60.00" << 6000;
        QTest::newRow("interlaced 59.94") << 333667u << true << false << "59.94" << 5994;
        QTest::newRow("progressive 29.97") << 333667u << false << false << "29.97" << 2997;
        QTest::newRow("segmented whatever the interlaced flag") << 333667u << true << true << "29.97" << 2997;
        QTest::newRow("59.94 as 166833") << 166833u << false << false << "59.94" << 5994;
        QTest::newRow("24 Hz") << 416667u << false << false << "24.00" << 2400;
        QTest::newRow("duration taken unsigned") << 0x80000000u << false << false << "0.00" << 0;
    }
    void frameRates()
    {
        QFETCH(uint, duration);
        QFETCH(bool, interlaced);
        QFETCH(bool, segmented);
        const uint32_t factor = KtFrameRateFactor(interlaced, segmented);
        // No real rate is negative, so -1 shows up if the function reports success without storing
        // a result.
        double hz = -1;
        QVERIFY(KtFrameRateHz(duration, factor, hz));
        QTEST(QString::number(hz, 'f', 2), "text");
        QTEST(int(KtFrameRateTimes100(duration, factor)), "times100");

        // The same through the signal status report.
        VideoSignalStatus status;
        // The status overload has to derive the factor from its own two flags and reach the same
        // rate.
        status.u32FrameDuration = duration;
        status.u8Interlaced = interlaced ? 1 : 0;
        status.u8Segmented = segmented ? 1 : 0;
        double fromStatus = -1;
        QVERIFY(KtFrameRateHz(status, fromStatus));
        QCOMPARE(fromStatus, hz);
    }

    // The default-constructed records have a duration of zero, and neither a locked state nor a
    // connected flag may turn that into a rate. hz keeps 12.5 through the refused calls.
    void zeroDurationHasNoRate()
    {
        double hz = 12.5;
        QVERIFY(!KtFrameRateHz(0, 1, hz));
        QVERIFY(!KtFrameRateHz(0, 2, hz));
        QCOMPARE(hz, 12.5);
        VideoSignalStatus status;
        status.nState = KTCAP_SIGNAL_STATE_LOCKED;
        QVERIFY(!KtFrameRateHz(status, hz));
        ConnectionFormat format;
        format.u8Connected = 1;
        QVERIFY(!KtFrameRateHz(format, hz));
        QCOMPARE(hz, 12.5);
        // This variant returns the number itself and has no way to report failure, so it answers
        // 0.
        QCOMPARE(KtFrameRateTimes100(0, 2), 0);
    }

    // The overload for a connection takes no factor: 10,000,000 / 166833 = 59.94 as it stands.
    void connectionRateHasNoFieldFactor()
    {
        ConnectionFormat format;
        format.u32FrameDuration = 166833;
        double hz = 0;
        QVERIFY(KtFrameRateHz(format, hz));
        QCOMPARE(QString::number(hz, 'f', 2), QString("59.94"));
    }

    void hundredthsNeverOverflow()
    {
        // Duration 1 gives 1,000,000,000 hundredths per factor. Twice that still fits an int32_t,
        // three times does not and is held at INT32_MAX. The largest factor needs about 4.3e18 in
        // between, so the product must be computed in 64 bits.
        QCOMPARE(KtFrameRateTimes100(1, 2), int32_t(2000000000));
        QCOMPARE(KtFrameRateTimes100(1, 3), int32_t(INT32_MAX));
        QCOMPARE(KtFrameRateTimes100(1, 0xFFFFFFFFu), int32_t(INT32_MAX));
        QCOMPARE(KtFrameRateTimes100(0xFFFFFFFFu, 1), 0);
    }

    void signalStates()
    {
        // Relies on the states being consecutive numbers from NONE to LOCKED; the values 5 and -1
        // lie just outside.
        for (int32_t state = KTCAP_SIGNAL_STATE_NONE; state <= KTCAP_SIGNAL_STATE_LOCKED; ++state)
            QVERIFY(KtIsKnownSignalState(state));
        QVERIFY(!KtIsKnownSignalState(-1));
        QVERIFY(!KtIsKnownSignalState(5));
    }

    void channelStatusText()
    {
        AudioSignalStatus a;
        a.ar8ChannelStatus[0] = 0x04;
        a.ar8ChannelStatus[1] = 0x00;
        a.ar8ChannelStatus[2] = 0x0A;
        a.ar8ChannelStatus[23] = 0xFF;
        const std::string text = KtChannelStatusText(a);
        // Each of the 24 bytes becomes two lowercase hex digits and a space, 24 * 3 = 72. The last
        // byte therefore starts at 23 * 3 = 69, and its trailing space is part of the text.
        QCOMPARE(text.size(), size_t(72));
        QCOMPARE(text.substr(0, 9), std::string("04 00 0a "));
        QCOMPARE(text.substr(69), std::string("ff "));
    }
};

// QTEST_MAIN chooses the application class by the Qt modules the test is built with.
QTEST_MAIN(TestSignalStatus)
#include "test_signal_status.moc"
