// CAudioCapture: which endpoint an audio node of a device gets and what is set
// on it, against a real PulseAudio daemon posing as the device's sound cards,
// and the answers without a sound server.

#include "core/caudiocapture.h"
#include "platform/nullaudioendpoints.h"
#include "platform/pulseaudioendpoints.h"

#include "tests/support/pulseaudioserver.h"

#include <QtTest>
#include <iostream>
#include <sstream>

namespace
{
// Collects what the class writes to standard output.
class StdoutCapture
{
public:
    // rdbuf returns the buffer std::cout had before, which m_pOld keeps for the destructor. From
    // here on everything printed through std::cout lands in m_text.
    StdoutCapture() : m_pOld(std::cout.rdbuf(m_text.rdbuf())) {}
    // The old buffer has to go back before m_text is destroyed, or std::cout would keep writing
    // through a dangling pointer. This also runs when a failing QVERIFY returns early from the
    // test.
    ~StdoutCapture() { std::cout.rdbuf(m_pOld); }
    QString Text() const { return QString::fromStdString(m_text.str()); }

private:
    // Must stay declared before m_pOld: members are built in declaration order, and the
    // initialiser of m_pOld already uses the buffer of m_text.
    std::ostringstream m_text;
    std::streambuf* m_pOld;
};
// The device's 56-byte volume record of one node.
std::vector<uint8_t> VolumeRecord(int nChannels, bool bMute, const QList<int>& levels)
{
    // Layout as filled here: byte 0 is the channel count, bytes 8 to 23 hold one mute byte per
    // channel, bytes 24 to 55 hold sixteen 16-bit levels. 24 + 2 * 16 gives the 56 bytes; bytes 1
    // to 7 stay zero.
    std::vector<uint8_t> record(56, 0);
    record[0] = static_cast<uint8_t>(nChannels);
    // All sixteen slots are filled whatever nChannels says, so a record may claim 0 or 20 channels
    // and still hold defined levels.
    for (int i = 0; i < 16; ++i)
    {
        record[8 + i] = bMute ? 1 : 0;
        // A short list repeats its last level: {-1234, -300} gives channel 0 -1234 and channels 1
        // to 15 -300. An empty list gives 0 throughout.
        const int16_t s16Level = static_cast<int16_t>(levels.value(i, levels.isEmpty() ? 0 : levels.last()));
        // Levels are hundredths of a decibel, low byte first. -12.34 dB is -1234, as 16 bits
        // 0xFB2E, so channel 0 stores 0x2E at byte 24 and 0xFB at byte 25.
        record[24 + 2 * i] = static_cast<uint8_t>(s16Level & 0xFF);
        record[25 + 2 * i] = static_cast<uint8_t>((s16Level >> 8) & 0xFF);
    }
    return record;
}
} // namespace

// Lets a test data column hold a QList<double>, as the levels column does. The macro specialises a
// Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<double>)

class TestAudioCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void nodeRoutes_data();
    void nodeRoutes();
    void withoutSoundServerNothingIsFound();
    void findsTheEndpointOfTheInterface_data();
    void findsTheEndpointOfTheInterface();
    void setsLevelAndMuteOfTheNodesEndpoint_data();
    void setsLevelAndMuteOfTheNodesEndpoint();
    void channelsBeyondTheEndpointAreNotSet();
    void mixerPartNodesAreNotSetOnTheEndpoint();
    void opensOneEndpointAtATime();
    void appliesTheDevicesVolumeRecord_data();
    void appliesTheDevicesVolumeRecord();

private:
    // One daemon serves all cases, so volumes and mutes set by one case are still there in the
    // next. Cases that check levels therefore set their starting state first.
    PulseAudioServer m_server;
};

void TestAudioCapture::initTestCase()
{
    // When this fails, Qt Test runs none of the test functions, and the daemon's log is shown as
    // the reason.
    QVERIFY2(m_server.Start(), qPrintable(m_server.Log()));
}

void TestAudioCapture::cleanupTestCase()
{
    m_server.Stop();
}

void TestAudioCapture::nodeRoutes_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<int>("flow");
    QTest::addColumn<QString>("part");
    // The flow column is 1 for capture and 0 for playback. A part is named just for nodes 5 and 7,
    // the ones SetVolume refuses in mixerPartNodesAreNotSetOnTheEndpoint.
    QTest::newRow("0") << 0 << "MICROPHONE record" << 1 << "";
    QTest::newRow("1") << 1 << "HEADPHONE playback" << 0 << "";
    QTest::newRow("2") << 2 << "LINE_IN" << 1 << "";
    QTest::newRow("3") << 3 << "LINE_OUT" << 0 << "";
    QTest::newRow("4") << 4 << "HDMI record" << 1 << "";
    QTest::newRow("5") << 5 << "HDMI playback" << 0 << "HDMI";
    QTest::newRow("6") << 6 << "COMPUTER record" << 1 << "";
    QTest::newRow("7") << 7 << "COMPUTER playback" << 0 << "Computer";
    // Numbers just outside 0 to 7 on both sides: no type name, no part, and the capture flow as
    // the answer.
    QTest::newRow("-1") << -1 << "" << 1 << "";
    QTest::newRow("8") << 8 << "" << 1 << "";
}

void TestAudioCapture::nodeRoutes()
{
    QFETCH(int, node);
    QFETCH(QString, typeName);
    QFETCH(int, flow);
    QFETCH(QString, part);
    QCOMPARE(QString::fromLatin1(AudioNodeTypeName(node)), typeName);
    QCOMPARE(static_cast<int>(CAudioCapture::NodeDataFlow(node)), flow);
    // Null and an empty text count as the same answer here: both mean that the node has no part.
    const char* pszPart = CAudioCapture::NodePartName(node);
    QCOMPARE(QString::fromLatin1(pszPart ? pszPart : ""), part);
}

void TestAudioCapture::withoutSoundServerNothingIsFound()
{
    NullAudioEndpoints nullEndpoints;
    // An endpoints object that finds nothing and no object at all must give the same refusals. The
    // casts give both list entries one type, which the braces need for the loop to compile.
    for (IAudioEndpoints* pEndpoints :
         {static_cast<IAudioEndpoints*>(&nullEndpoints), static_cast<IAudioEndpoints*>(nullptr)})
    {
        CAudioCapture capture(pEndpoints);
        QVERIFY(!capture.EnumerateEndpoints());
        QString path;
        QVERIFY(!capture.FindEndpointPath(PulseAudioServer::UsbDevice(), "SN1", 0, 0, path));
        QVERIFY(path.isEmpty());
        QVERIFY(!capture.Open(PulseAudioServer::CardPath("3-1:1.0", 7), 0, 10));
        QVERIFY(!capture.SetVolume(0, -6.0f, 0, 0));
        const std::vector<uint8_t> record = VolumeRecord(2, true, {-600});
        QVERIFY(!capture.ApplyVolumeRecord(PulseAudioServer::UsbDevice(), "SN1", 0, 0, record.data()));
    }
    PulseAudioEndpoints pulse;
    CAudioCapture capture(&pulse);
    // Node 2 on interface 0 is a combination that succeeds with a real record in
    // appliesTheDevicesVolumeRecord, so here the null record alone must cause the refusal.
    QVERIFY(!capture.ApplyVolumeRecord(PulseAudioServer::UsbDevice(), "SN1", 2, 0, nullptr));
}

void TestAudioCapture::findsTheEndpointOfTheInterface_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("interfaceNumber");
    QTest::addColumn<QString>("expectedPath");
    QTest::newRow("interface 0") << PulseAudioServer::UsbDevice() << 0
                                 << PulseAudioServer::CardPath("3-1:1.0", 7);
    // In a sysfs name such as 3-1:1.2 the last number is the USB interface, so interface 2 must
    // lead to this card and not to the one under 3-1:1.0.
    QTest::newRow("interface 2") << PulseAudioServer::UsbDevice() << 2
                                 << PulseAudioServer::CardPath("3-1:1.2", 8);
    QTest::newRow("interface without sound") << PulseAudioServer::UsbDevice() << 4 << "";
    // Same bus but another port, 3-2 where the cards sit under 3-1: a matching interface number
    // alone must not be enough.
    QTest::newRow("other device") << "/sys/devices/pci0000:00/0000:00:14.0/usb3/3-2" << 0 << "";
    QTest::newRow("parent id that is no path") << "USB\\VID_FA6E&PID_0215\\SN1" << 0 << "";
    QTest::newRow("empty parent id") << "" << 0 << "";
}

void TestAudioCapture::findsTheEndpointOfTheInterface()
{
    QFETCH(QString, parent);
    QFETCH(int, interfaceNumber);
    QFETCH(QString, expectedPath);
    PulseAudioEndpoints pulse;
    CAudioCapture capture(&pulse);
    QVERIFY(capture.EnumerateEndpoints());
    QString path;
    // An empty expectedPath stands for a failed search, so one column decides both the return
    // value and the path.
    QCOMPARE(capture.FindEndpointPath(parent, "SN1", 0, interfaceNumber, path), !expectedPath.isEmpty());
    QCOMPARE(path, expectedPath);
}

void TestAudioCapture::setsLevelAndMuteOfTheNodesEndpoint_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("microphone on the capture endpoint") << 0 << "source"
                                                        << "fg_rec";
    QTest::newRow("headphone on the playback endpoint") << 1 << "sink"
                                                        << "fg_play";
    QTest::newRow("HDMI record on the capture endpoint") << 4 << "source"
                                                         << "fg_rec";
}

void TestAudioCapture::setsLevelAndMuteOfTheNodesEndpoint()
{
    QFETCH(int, node);
    QFETCH(QString, kind);
    QFETCH(QString, name);
    // Start from 0 dB and unmuted, so the levels and the mute found at the end come from this run
    // and not from an earlier row.
    PulseAudioServer::Pactl({"set-" + kind + "-volume", name, "0dB"});
    PulseAudioServer::Pactl({"set-" + kind + "-mute", name, "0"});

    PulseAudioEndpoints pulse;
    CAudioCapture capture(&pulse);
    QVERIFY(capture.EnumerateEndpoints());
    QString path;
    QVERIFY(capture.FindEndpointPath(PulseAudioServer::UsbDevice(), "SN1", node, 0, path));
    QVERIFY(capture.Open(path, node, 10));
    QCOMPARE(capture.GetOpenChannelCount(), 2);
    // The device's volume record: -12.34 dB and -3 dB, channel 0 muted.
    QVERIFY(capture.SetVolume(0, -12.34f, 1, node));
    // A PulseAudio sink or source has a single mute for all its channels, so both calls pass the
    // same value and one PactlMute reading covers them.
    QVERIFY(capture.SetVolume(1, -3.0f, 1, node));
    // The levels are read back after closing, through pactl and not through the class, so they
    // must have reached the server and outlived the open endpoint.
    capture.Close();
    capture.ClearEndpoints();

    const QList<double> levels = PulseAudioServer::PactlLevels(kind, name);
    // Checked before indexing: QCOMPARE leaves the function on a mismatch, so levels[1] below is
    // in range.
    QCOMPARE(levels.size(), 2);
    // The expected level is negative, so adding 12.34 gives the difference. The tolerance is
    // needed because PulseAudio stores volumes as whole steps and not as decibels.
    QVERIFY2(qAbs(levels[0] + 12.34) < 0.05, qPrintable(QString::number(levels[0])));
    QVERIFY2(qAbs(levels[1] + 3.0) < 0.05, qPrintable(QString::number(levels[1])));
    QVERIFY(PulseAudioServer::PactlMute(kind, name));
}

void TestAudioCapture::channelsBeyondTheEndpointAreNotSet()
{
    PulseAudioServer::Pactl({"set-source-volume", "fg_rec", "0dB"});
    PulseAudioEndpoints pulse;
    CAudioCapture capture(&pulse);
    QVERIFY(capture.EnumerateEndpoints());
    QVERIFY(capture.Open(PulseAudioServer::CardPath("3-1:1.0", 7), 0, 10));

    // Starts after Open so that the exact comparison below sees the output of the four SetVolume
    // calls alone.
    StdoutCapture out;
    // A four-channel record on a two-channel endpoint.
    QVERIFY(capture.SetVolume(0, -1.0f, 0, 0));
    QVERIFY(capture.SetVolume(1, -2.0f, 0, 0));
    QVERIFY(!capture.SetVolume(2, -3.0f, 0, 0));
    QVERIFY(!capture.SetVolume(3, -4.0f, 0, 0));
    // The whole text is compared, so the two calls that succeed must print nothing. With two
    // channels the valid indexes are 0 and 1, and 2 is the first one refused.
    QCOMPARE(out.Text(), QString("error channel index=2 >= channel count=2!\n"
                                 "error channel index=3 >= channel count=2!\n"));
    const QList<double> levels = PulseAudioServer::PactlLevels("source", "fg_rec");
    QCOMPARE(levels.size(), 2);
    QVERIFY(qAbs(levels[0] + 1.0) < 0.05 && qAbs(levels[1] + 2.0) < 0.05);
}

void TestAudioCapture::mixerPartNodesAreNotSetOnTheEndpoint()
{
    PulseAudioServer::Pactl({"set-sink-volume", "fg_play", "0dB"});
    PulseAudioServer::Pactl({"set-sink-mute", "fg_play", "0"});
    PulseAudioEndpoints pulse;
    for (int node : {5, 7})
    {
        CAudioCapture capture(&pulse);
        QVERIFY(capture.EnumerateEndpoints());
        QString path;
        QVERIFY(capture.FindEndpointPath(PulseAudioServer::UsbDevice(), "SN1", node, 0, path));
        // Finding and opening work for these nodes as for others; the refusal comes in SetVolume.
        QVERIFY(capture.Open(path, node, 10));
        StdoutCapture out;
        // The caller must fall back to the device's report: nothing was set here.
        QVERIFY(!capture.SetVolume(0, -20.0f, 1, node));
        QVERIFY(out.Text().contains(CAudioCapture::NodePartName(node)));
    }
    // Neither the -20 dB nor the mute may have reached the sink. The parentheses keep the comma
    // inside the braces from splitting the macro's arguments.
    QCOMPARE(PulseAudioServer::PactlLevels("sink", "fg_play"), (QList<double>{0.0, 0.0}));
    QVERIFY(!PulseAudioServer::PactlMute("sink", "fg_play"));
}

void TestAudioCapture::opensOneEndpointAtATime()
{
    PulseAudioEndpoints pulse;
    CAudioCapture capture(&pulse);
    QVERIFY(!capture.Open(PulseAudioServer::CardPath("3-1:1.0", 7), 0, 10)); // no list yet
    QVERIFY(capture.EnumerateEndpoints());
    // Interface 2 has only a playback endpoint: a capture node finds no endpoint there.
    QVERIFY(!capture.Open(PulseAudioServer::CardPath("3-1:1.2", 8), 0, 10));
    QVERIFY(!capture.Open(QString(), 1, 10));
    // The same path that was refused for node 0 opens for node 1, a playback node: the path and
    // the node's flow must both fit.
    QVERIFY(capture.Open(PulseAudioServer::CardPath("3-1:1.2", 8), 1, 10));
    // Refused because an endpoint is still open; the identical call succeeds further down, after
    // Close.
    QVERIFY(!capture.Open(PulseAudioServer::CardPath("3-1:1.0", 7), 0, 10));
    capture.Close();
    QVERIFY(!capture.IsOpen());
    QVERIFY(!capture.SetVolume(0, -1.0f, 0, 1));
    QVERIFY(capture.Open(PulseAudioServer::CardPath("3-1:1.0", 7), 0, 10));

    // An endpoint that left the server after the listing does not open.
    QVERIFY(capture.EnumerateEndpoints());
    // The short listing has one module per line with tabs between the columns and the module's
    // index first. That index is what unload-module needs.
    const QString strModules = PulseAudioServer::Pactl({"list", "short", "modules"});
    QString strModule;
    for (const QString& line : strModules.split('\n'))
        if (line.contains("sink_name=fg_play_if2"))
            strModule = line.section('\t', 0, 0);
    QVERIFY(!strModule.isEmpty());
    PulseAudioServer::Pactl({"unload-module", strModule});
    QVERIFY(!capture.Open(PulseAudioServer::CardPath("3-1:1.2", 8), 1, 10));
    // Later cases share the daemon: put the endpoint back.
    PulseAudioServer::Pactl({"load-module", "module-null-sink", "sink_name=fg_play_if2", "channels=2",
                             "sink_properties=sysfs.path=" + PulseAudioServer::CardPath("3-1:1.2", 8)});
    // The row "headphone on the second interface" sets this sink in a later case, so a failed
    // reload must show here and not there.
    QVERIFY(PulseAudioServer::Pactl({"list", "short", "sinks"}).contains("fg_play_if2"));
}

void TestAudioCapture::appliesTheDevicesVolumeRecord_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<int>("interfaceNumber");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("mute");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    // The expected return value. False tells the caller that the endpoint route did not do the
    // whole job, even if some channels were set.
    QTest::addColumn<bool>("done");
    QTest::addColumn<QList<double>>("levels"); // what the endpoint has afterwards
    // How many channels were tried, counted by their output lines, which differs from how many
    // were set: the mixer part row prints two and sets none.
    QTest::addColumn<int>("levelLines");

    QTest::newRow("line in, two channels, muted") << 2 << 0 << 2 << true << "source"
                                                  << "fg_rec" << true << QList<double>{-12.34, -3.0} << 2;
    QTest::newRow("headphone on the second interface")
        << 1 << 2 << 2 << false << "sink"
        << "fg_play_if2" << true << QList<double>{-12.34, -3.0} << 2;
    QTest::newRow("no channels asks for nothing") << 2 << 0 << 0 << true << "source"
                                                  << "fg_rec" << true << QList<double>{0.0, 0.0} << 0;
    // Sixteen channels at most are tried; those the endpoint lacks leave the job to the device.
    QTest::newRow("twenty channels on a two-channel endpoint")
        << 2 << 0 << 20 << false << "source"
        << "fg_rec" << false << QList<double>{-12.34, -3.0} << 16;
    QTest::newRow("mixer part of the device") << 5 << 0 << 2 << true << "sink"
                                              << "fg_play" << false << QList<double>{0.0, 0.0} << 2;
    // Without a card the work ends before the first channel, hence no level line.
    QTest::newRow("interface without sound card") << 2 << 4 << 2 << true << "source"
                                                  << "fg_rec" << false << QList<double>{0.0, 0.0} << 0;
}

void TestAudioCapture::appliesTheDevicesVolumeRecord()
{
    QFETCH(int, node);
    QFETCH(int, interfaceNumber);
    QFETCH(int, channels);
    QFETCH(bool, mute);
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, done);
    QFETCH(QList<double>, levels);
    QFETCH(int, levelLines);
    for (const char* pszKind : {"sink", "source"})
        for (const char* pszName : {"fg_play", "fg_play_if2", "fg_rec"})
        {
            PulseAudioServer::Pactl({QString("set-%1-volume").arg(pszKind), pszName, "0dB"});
            // The mute starts as the opposite of what the record asks for, so finding the record's
            // value afterwards proves that it was set.
            PulseAudioServer::Pactl({QString("set-%1-mute").arg(pszKind), pszName, mute ? "0" : "1"});
        }

    const std::vector<uint8_t> record = VolumeRecord(channels, mute, {-1234, -300});
    PulseAudioEndpoints pulse;
    CAudioCapture capture(&pulse);
    StdoutCapture out;
    // This one call lists, finds, opens, sets and cleans up by itself, so the test calls neither
    // EnumerateEndpoints nor Open. The checks below want nothing left open or listed, on failure
    // too.
    QCOMPARE(
        capture.ApplyVolumeRecord(PulseAudioServer::UsbDevice(), "SN1", node, interfaceNumber, record.data()),
        done);
    const QString text = out.Text();
    QVERIFY(!capture.IsOpen());
    QVERIFY(capture.GetEndpoints().empty());
    QCOMPARE(text.count("SetVolumeLevel nChannel="), levelLines);
    // The OK line must appear exactly when the call returns true, also for the row with no
    // channels.
    QCOMPARE(text.contains("FramegateDevice::SetAudioVolumeOpen OK"), done);
    if (levelLines > 0)
        QVERIFY2(text.contains(QString("SetVolumeLevel nChannel=0, fLevelDB=-12.34, bMute=%1, audioNode=%2\n")
                                   .arg(mute ? 1 : 0)
                                   .arg(node)),
                 qPrintable(text));

    const QList<double> seen = PulseAudioServer::PactlLevels(kind, name);
    QCOMPARE(seen.size(), levels.size());
    for (int i = 0; i < levels.size(); ++i)
        QVERIFY2(qAbs(seen[i] - levels[i]) < 0.05, qPrintable(QString::number(seen[i])));
    // The mute follows the record only where the endpoint route did its job.
    if (levelLines > 0 && node != 5)
        QCOMPARE(PulseAudioServer::PactlMute(kind, name), mute);
}

// Makes a main with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAudioCapture)
#include "test_audiocapture.moc"
