// The sound-server endpoints against a real PulseAudio daemon whose null sinks
// and sources pose as the sound cards of fake USB devices.

#include "platform/audioendpointmatch.h"
#include "platform/nullaudioendpoints.h"
#include "platform/pulseaudioendpoints.h"
#include "platform/pulseaudiomodule.h"
#include "platform/sharedmodule.h"
#include "tests/support/pulseaudioserver.h"

#include <QtTest>

namespace
{
// Flattens each endpoint to its name plus /play or /rec, for example fg_rec/rec, in list order, so
// one comparison of string lists checks names, directions and order together. A flow other than
// Playback comes out as /rec.
QStringList Names(const std::vector<AudioEndpoint>& endpoints)
{
    QStringList names;
    for (const AudioEndpoint& endpoint : endpoints)
        names << QString::fromStdString(endpoint.name) +
                     (endpoint.flow == AudioFlow::Playback ? "/play" : "/rec");
    return names;
}

// Returns the first endpoint of that name whatever its flow, or nullptr when there is none, so
// callers check the result before use. The pointer leads into the given vector and dangles once
// that vector is refilled or destroyed.
const AudioEndpoint* Find(const std::vector<AudioEndpoint>& endpoints, const char* pszName)
{
    for (const AudioEndpoint& endpoint : endpoints)
        if (endpoint.name == pszName)
            return &endpoint;
    return nullptr;
}
} // namespace

// Qt Test runs the private slots as tests and feeds a test from the slot of the same name ending
// in _data, where there is one, once per row. Tests that need a daemon make their own
// PulseAudioServer as a local, so each row starts from a new one.
class TestPulseAudioEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void matchesOnlyTheInterfaceFolder_data();
    void matchesOnlyTheInterfaceFolder();

    void withoutServerEverythingIsUnavailable();
    void listsTheEndpointsOfOneUsbInterface_data();
    void listsTheEndpointsOfOneUsbInterface();
    void setsOneChannelLevelAndTheMute_data();
    void setsOneChannelLevelAndTheMute();
    void refusesWhatTheEndpointLacks();
    void reconnectsAfterTheServerRestarts();
    void aServerThatDoesNotAnswerEndsAtTheDeadline();
};

void TestPulseAudioEndpoints::matchesOnlyTheInterfaceFolder_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("interfaceNumber");
    QTest::addColumn<bool>("match");

    // The device path carries the /sys mount point while the endpoint's path starts at /devices,
    // so the two cannot be compared as they stand. In 3-1:1.0 the device is 3-1, the configuration
    // 1 and the interface 0.
    const QString dev = "/sys/devices/pci0000:00/0000:00:14.0/usb3/3-1";
    const QString card = "/devices/pci0000:00/0000:00:14.0/usb3/3-1/3-1:1.0/sound/card7";
    QTest::newRow("card on interface 0") << card << dev << 0 << true;
    // mid(4) drops the four characters of /sys, leaving a path that starts at /devices like the
    // endpoint's.
    QTest::newRow("device path without /sys") << card << dev.mid(4) << 0 << true;
    QTest::newRow("trailing and double slashes")
        << card << "/sys/devices//pci0000:00/0000:00:14.0/usb3/3-1/" << 0 << true;
    QTest::newRow("other interface") << card << dev << 2 << false;
    // 3-1:2.3 is configuration 2, interface 3. The match is expected on the interface number after
    // the dot, whatever the configuration.
    QTest::newRow("second configuration")
        << "/devices/pci0000:00/0000:00:14.0/usb3/3-1/3-1:2.3/sound/card7" << dev << 3 << true;
    // A plain prefix test would take 1.10 for interface 1, so the number has to be compared whole.
    QTest::newRow("interface 10 is not 1")
        << "/devices/pci0000:00/0000:00:14.0/usb3/3-1/3-1:1.10/sound/card7" << dev << 1 << false;
    QTest::newRow("interface 10") << "/devices/pci0000:00/0000:00:14.0/usb3/3-1/3-1:1.10/sound/card7" << dev
                                  << 10 << true;
    // 3-10 starts with the text 3-1, so the device part has to end at a path separator.
    QTest::newRow("device whose name begins like ours")
        << "/devices/pci0000:00/0000:00:14.0/usb3/3-10/3-10:1.0/sound/card7" << dev << 0 << false;
    // 3-1.4 lies below 3-1 in the tree, but its interface 0 belongs to another device, even though
    // the leading path and the number both fit.
    QTest::newRow("child device of a hub below ours")
        << "/devices/pci0000:00/0000:00:14.0/usb3/3-1/3-1.4/3-1.4:1.0/sound/card7" << dev << 0 << false;
    QTest::newRow("the interface folder itself")
        << "/devices/pci0000:00/0000:00:14.0/usb3/3-1/3-1:1.0" << dev << 0 << true;
    QTest::newRow("the device folder itself")
        << "/devices/pci0000:00/0000:00:14.0/usb3/3-1" << dev << 0 << false;
    QTest::newRow("no sysfs path on the endpoint") << "" << dev << 0 << false;
    QTest::newRow("relative device path") << card << "devices/pci0000:00/0000:00:14.0/usb3/3-1" << 0 << false;
    // Nothing is left of this path without /sys, and an empty prefix would fit any endpoint.
    QTest::newRow("sysfs root as device") << card << "/sys" << 0 << false;
    QTest::newRow("unknown interface") << card << dev << -1 << false;
    // The digits must run to the end of the folder name; reading 0x as 0 would give a false match.
    QTest::newRow("garbage after the dot")
        << "/devices/pci0000:00/0000:00:14.0/usb3/3-1/3-1:1.0x/sound" << dev << 0 << false;
}

void TestPulseAudioEndpoints::matchesOnlyTheInterfaceFolder()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, device);
    QFETCH(int, interfaceNumber);
    QFETCH(bool, match);
    QCOMPARE(audiomatch::IsBelowUsbInterface(endpoint.toStdString(), device.toStdString(), interfaceNumber),
             match);
}

void TestPulseAudioEndpoints::withoutServerEverythingIsUnavailable()
{
    AudioEndpoint endpoint;
    endpoint.name = "fg_play";
    endpoint.flow = AudioFlow::Playback;
    std::vector<float> levels;
    bool bMute = false;
    // The list starts with an entry so that the first pass of the loop shows a failed call empties
    // it rather than leaving it alone.
    std::vector<AudioEndpoint> list{endpoint};

    NullAudioEndpoints nullEndpoints;
    PulseAudioEndpoints pulse(2000); // the private runtime folder has no server socket
    // The program's way to the same endpoints: through their module.
    SharedModule::SetFolder(QStringLiteral(FG_TEST_MODULE_DIR));
    // Set by the callback handed to the module. It has to stay false, so that the module's
    // Unavailable stands for the missing server and not for a failure it reported here.
    bool bModuleFailed = false;
    PulseAudioModule module(2000, [&bModuleFailed](const std::string&) { bModuleFailed = true; });
    // The casts give all three pointers one type, without which the braced list could not be
    // deduced as an initializer_list. Each implementation has to give the same answers.
    for (IAudioEndpoints* pEndpoints :
         {static_cast<IAudioEndpoints*>(&nullEndpoints), static_cast<IAudioEndpoints*>(&pulse),
          static_cast<IAudioEndpoints*>(&module)})
    {
        QCOMPARE(pEndpoints->ListEndpoints(list), AudioStatus::Unavailable);
        QVERIFY(list.empty());
        QCOMPARE(pEndpoints->ListDeviceEndpoints(PulseAudioServer::UsbDevice().toStdString(), 0, list),
                 AudioStatus::Unavailable);
        QCOMPARE(pEndpoints->SetChannelLevel(endpoint, 0, -6.0f), AudioStatus::Unavailable);
        QCOMPARE(pEndpoints->SetMute(endpoint, true), AudioStatus::Unavailable);
        QCOMPARE(pEndpoints->GetVolume(endpoint, levels, bMute), AudioStatus::Unavailable);
    }
    QVERIFY(!bModuleFailed);
}

void TestPulseAudioEndpoints::listsTheEndpointsOfOneUsbInterface_data()
{
    QTest::addColumn<int>("interfaceNumber");
    QTest::addColumn<QStringList>("expected");
    // Playback before capture; the monitor of fg_play carries the same path and is left out.
    QTest::newRow("interface 0") << 0 << QStringList{"fg_play/play", "fg_rec/rec"};
    QTest::newRow("interface 2") << 2 << QStringList{"fg_play_if2/play"};
    QTest::newRow("interface 1 has none") << 1 << QStringList{};
    QTest::newRow("path under the name PipeWire uses") << 5 << QStringList{"fg_pw_play/play"};
}

void TestPulseAudioEndpoints::listsTheEndpointsOfOneUsbInterface()
{
    QFETCH(int, interfaceNumber);
    QFETCH(QStringList, expected);
    PulseAudioServer server;
    QVERIFY2(server.Start(), qPrintable(server.Log()));

    PulseAudioEndpoints pulse;
    std::vector<AudioEndpoint> endpoints;
    QCOMPARE(
        pulse.ListDeviceEndpoints(PulseAudioServer::UsbDevice().toStdString(), interfaceNumber, endpoints),
        AudioStatus::Ok);
    QCOMPARE(Names(endpoints), expected);
    for (const AudioEndpoint& endpoint : endpoints)
    {
        QCOMPARE(endpoint.channelCount, 2u);
        QVERIFY(!endpoint.description.empty());
    }

    // The whole list keeps the server's order, playback first, monitors out.
    std::vector<AudioEndpoint> all;
    QCOMPARE(pulse.ListEndpoints(all), AudioStatus::Ok);
    QStringList allNames = Names(all);
    // indexOf gives -1 for a missing name, so this also fails if fg_rec/rec is not listed at all.
    QVERIFY(allNames.indexOf("fg_rec/rec") > allNames.indexOf("fg_play_if2/play"));
    // A sink's monitor is a source named after the sink with .monitor added, so it would show up
    // as a recording endpoint.
    QVERIFY(!allNames.contains("fg_play.monitor/rec"));
}

void TestPulseAudioEndpoints::setsOneChannelLevelAndTheMute_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("channel");
    QTest::addColumn<double>("levelDB");
    QTest::addColumn<bool>("mute");
    QTest::newRow("playback left -6 dB muted") << "fg_play" << 0 << -6.0 << true;
    QTest::newRow("playback right -20.5 dB") << "fg_play" << 1 << -20.5 << false;
    QTest::newRow("capture right -0.75 dB muted") << "fg_rec" << 1 << -0.75 << true;
    QTest::newRow("capture left +3 dB") << "fg_rec" << 0 << 3.0 << false;
}

void TestPulseAudioEndpoints::setsOneChannelLevelAndTheMute()
{
    QFETCH(QString, name);
    QFETCH(int, channel);
    QFETCH(double, levelDB);
    QFETCH(bool, mute);
    PulseAudioServer server;
    QVERIFY2(server.Start(), qPrintable(server.Log()));

    PulseAudioEndpoints pulse;
    std::vector<AudioEndpoint> endpoints;
    QCOMPARE(pulse.ListDeviceEndpoints(PulseAudioServer::UsbDevice().toStdString(), 0, endpoints),
             AudioStatus::Ok);
    const AudioEndpoint* pEndpoint = Find(endpoints, qPrintable(name));
    QVERIFY(pEndpoint);
    // pactl speaks of sinks and sources, so the flow is turned into its word for the check from
    // outside.
    const QString kind = pEndpoint->flow == AudioFlow::Playback ? "sink" : "source";
    // Start from the opposite mute so a no-op cannot pass.
    QCOMPARE(pulse.SetMute(*pEndpoint, !mute), AudioStatus::Ok);

    // The level is set before the final mute and both are read afterwards, so a mute change that
    // disturbed the level would show.
    QCOMPARE(pulse.SetChannelLevel(*pEndpoint, channel, static_cast<float>(levelDB)), AudioStatus::Ok);
    QCOMPARE(pulse.SetMute(*pEndpoint, mute), AudioStatus::Ok);

    // What pactl sees: the channel asked for changed, the other kept 0 dB.
    const QList<double> seen = PulseAudioServer::PactlLevels(kind, name);
    // Two entries must be there before seen is indexed. 1 - channel names the other channel: 0
    // gives 1 and 1 gives 0.
    QCOMPARE(seen.size(), 2);
    // The server holds volumes as whole-number steps, so a level such as -20.5 dB comes back near
    // its value rather than exactly, hence the margin of 0.05 dB.
    QVERIFY2(qAbs(seen[channel] - levelDB) < 0.05, qPrintable(QString::number(seen[channel])));
    QVERIFY2(qAbs(seen[1 - channel]) < 0.05, qPrintable(QString::number(seen[1 - channel])));
    QCOMPARE(PulseAudioServer::PactlMute(kind, name), mute);

    std::vector<float> levels;
    // Starts as the wrong answer, so a GetVolume that left it untouched would fail below.
    bool bMute = !mute;
    QCOMPARE(pulse.GetVolume(*pEndpoint, levels, bMute), AudioStatus::Ok);
    QCOMPARE(levels.size(), size_t(2));
    QVERIFY(qAbs(levels[channel] - levelDB) < 0.05);
    QCOMPARE(bMute, mute);
}

void TestPulseAudioEndpoints::refusesWhatTheEndpointLacks()
{
    PulseAudioServer server;
    QVERIFY2(server.Start(), qPrintable(server.Log()));
    PulseAudioEndpoints pulse;
    std::vector<AudioEndpoint> endpoints;
    QCOMPARE(pulse.ListDeviceEndpoints(PulseAudioServer::UsbDevice().toStdString(), 0, endpoints),
             AudioStatus::Ok);
    const AudioEndpoint* pPlay = Find(endpoints, "fg_play");
    QVERIFY(pPlay);

    // The endpoint has channels 0 and 1, so 2 is the first index past the end.
    QCOMPARE(pulse.SetChannelLevel(*pPlay, 2, -6.0f), AudioStatus::NotFound);
    QCOMPARE(pulse.SetChannelLevel(*pPlay, -1, -6.0f), AudioStatus::NotFound);
    // The channel exists and it is the value that is unusable, so the status is Failed and not
    // NotFound.
    QCOMPARE(pulse.SetChannelLevel(*pPlay, 0, std::numeric_limits<float>::quiet_NaN()), AudioStatus::Failed);
    // Nothing changed on the endpoint.
    QCOMPARE(PulseAudioServer::PactlLevels("sink", "fg_play"), (QList<double>{0.0, 0.0}));

    AudioEndpoint gone = *pPlay;
    gone.name = "fg_no_such_sink";
    std::vector<float> levels;
    bool bMute = false;
    QCOMPARE(pulse.GetVolume(gone, levels, bMute), AudioStatus::NotFound);
    QCOMPARE(pulse.SetChannelLevel(gone, 0, -6.0f), AudioStatus::NotFound);
    // A missing name gives Failed here but NotFound from GetVolume and SetChannelLevel, so a
    // caller cannot wait for one status from all three.
    QCOMPARE(pulse.SetMute(gone, true), AudioStatus::Failed);
    // A sink's name is not a source's.
    gone = *pPlay;
    // The name still exists, but as a sink. The lookup has to go by flow as well as name, or it
    // would find the playback endpoint.
    gone.flow = AudioFlow::Capture;
    QCOMPARE(pulse.GetVolume(gone, levels, bMute), AudioStatus::NotFound);

    // A level far above what the server allows is capped, not refused.
    QCOMPARE(pulse.SetChannelLevel(*pPlay, 0, 500.0f), AudioStatus::Ok);
    QCOMPARE(pulse.GetVolume(*pPlay, levels, bMute), AudioStatus::Ok);
    // No exact cap is checked, only that the level still ends up above 0 dB.
    QVERIFY(levels[0] > 0.0f);
}

void TestPulseAudioEndpoints::reconnectsAfterTheServerRestarts()
{
    PulseAudioServer server;
    QVERIFY2(server.Start(), qPrintable(server.Log()));
    PulseAudioEndpoints pulse;
    std::vector<AudioEndpoint> endpoints;
    QCOMPARE(pulse.ListEndpoints(endpoints), AudioStatus::Ok);
    QVERIFY(Find(endpoints, "fg_play"));

    server.Stop();
    // Both statuses are accepted: the call may find no connection, or lose the one it had.
    const AudioStatus whileGone = pulse.ListEndpoints(endpoints);
    QVERIFY(whileGone == AudioStatus::Unavailable || whileGone == AudioStatus::Failed);
    // The list was full from the first call, so this shows that a failed call clears old entries.
    QVERIFY(endpoints.empty());

    QVERIFY2(server.Start(), qPrintable(server.Log()));
    // The same pulse object is used throughout; it has to connect anew without being rebuilt.
    QCOMPARE(pulse.ListEndpoints(endpoints), AudioStatus::Ok);
    const AudioEndpoint* pRec = Find(endpoints, "fg_rec");
    QVERIFY(pRec);
    QCOMPARE(pulse.SetMute(*pRec, true), AudioStatus::Ok);
    QVERIFY(PulseAudioServer::PactlMute("source", "fg_rec"));
}

void TestPulseAudioEndpoints::aServerThatDoesNotAnswerEndsAtTheDeadline()
{
    PulseAudioServer server;
    QVERIFY2(server.Start(), qPrintable(server.Log()));
    // This object connects before the daemon is stopped, the one named connecting only afterwards.
    // The two reach the deadline in different states and report it differently: Failed on an open
    // connection, Unavailable when none could be set up.
    PulseAudioEndpoints connected(300);
    std::vector<AudioEndpoint> endpoints;
    QCOMPARE(connected.ListEndpoints(endpoints), AudioStatus::Ok);
    const AudioEndpoint* pPlay = Find(endpoints, "fg_play");
    QVERIFY(pPlay);
    // A copy, because the next ListEndpoints call refills endpoints and would leave pPlay
    // dangling.
    const AudioEndpoint play = *pPlay;

    // A stopped daemon still accepts connections but never answers.
    QCOMPARE(::kill(static_cast<pid_t>(server.Pid()), SIGSTOP), 0);
    QCOMPARE(connected.ListEndpoints(endpoints), AudioStatus::Failed);
    QCOMPARE(connected.SetMute(play, true), AudioStatus::Failed);
    PulseAudioEndpoints connecting(300);
    QCOMPARE(connecting.ListEndpoints(endpoints), AudioStatus::Unavailable);
    QCOMPARE(::kill(static_cast<pid_t>(server.Pid()), SIGCONT), 0);

    // Once it answers again, both go on working (the short deadline may still
    // lapse while the daemon works off its backlog, so ask until it answers).
    QTRY_COMPARE_WITH_TIMEOUT(connecting.ListEndpoints(endpoints), AudioStatus::Ok, 30000);
    // The SetMute(true) that timed out may still be carried out late by the daemon, so the test
    // asks for the opposite until that succeeds. The macro repeats the call on each try, which
    // does no harm as setting the same mute twice changes nothing.
    QTRY_COMPARE_WITH_TIMEOUT(connected.SetMute(play, false), AudioStatus::Ok, 30000);
    QVERIFY(!PulseAudioServer::PactlMute("sink", "fg_play"));
}

QTEST_GUILESS_MAIN(TestPulseAudioEndpoints)
#include "test_pulseaudioendpoints.moc"
