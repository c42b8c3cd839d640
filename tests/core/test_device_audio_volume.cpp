// The volume of one audio node on newer firmware: set on the computer's own
// endpoint of the device when the sound server has it (a real PulseAudio daemon
// whose null sinks and sources pose as the device's sound cards), else, and
// whenever the endpoint did not take what was asked, by the device's report. The
// endpoints are the program's: the sound server's client opened as its module.
#include "core/framegatedevice.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_audio.h"
#include "platform/nullaudioendpoints.h"
#include "platform/pulseaudiomodule.h"
#include "platform/sharedmodule.h"
#include "tests/support/pulseaudioserver.h"
#include "tests/support/simrig.h"
#include "tests/support/stdoutcapture.h"

#include <QTemporaryDir>
#include <QtTest>

namespace
{
// Levels are in hundredths of a decibel, so -600 stands for -6 dB, and one mute value is repeated
// for each channel. The result has the full report length whatever the channel count, with zeros
// behind the encoded part, because SetAudioVolume receives a bare pointer and no size. The loop
// does not check the count, so callers must stay within the record's channel arrays.
std::vector<uint8_t> Record(const QList<int>& levelsCentiDb, uint8_t u8Mute)
{
    AudioVolumeRecord r;
    r.u8ChannelCount = uint8_t(levelsCentiDb.size());
    for (int i = 0; i < levelsCentiDb.size(); ++i)
    {
        r.au8Mute[i] = u8Mute;
        r.as16Level[i] = int16_t(levelsCentiDb[i]);
    }
    std::vector<uint8_t> record(KTCAP_LEN_AUDIO_VOLUME, 0);
    r.Encode(record.data(), record.size());
    return record;
}

// Each node has its own report id, the base id plus the node number. Frames are matched by id
// alone, so the count is meaningful only on a transcript cleared beforehand, as Fixture leaves it.
int VolumeWrites(const std::shared_ptr<SimFramegateDevice>& sim, int nNode)
{
    int n = 0;
    for (const auto& frame : sim->Transcript())
        if (frame.id == KTCAP_HID_AUDIO_VOLUME + nNode)
            ++n;
    return n;
}
} // namespace

class TestDeviceAudioVolume : public QObject
{
    Q_OBJECT

    // A Rev3 device whose USB parent is the daemon's fake USB device.
    struct Fixture
    {
        // Members are destroyed in reverse order, so the device goes before the rig whose backend
        // it was opened on. Keep the rig first.
        SimRig rig;
        std::shared_ptr<SimFramegateDevice> sim;
        FramegateDevice device;
        explicit Fixture(std::shared_ptr<IAudioEndpoints> pEndpoints)
        {
            sim = rig.Add("H4", "SN-VOLUME");
            // The path comes from the rig but the parent id from the fake daemon. That shared USB
            // parent is what ties the simulated device to the daemon's sinks and sources.
            device.Open(*rig.Backend(), rig.Path(0), PulseAudioServer::UsbDevice().toStdString());
            device.SetAudioEndpoints(std::move(pEndpoints));
            // Open reads from the device itself, so its frames are dropped before a test counts
            // anything.
            sim->ClearTranscript();
        }
    };

private slots:
    // The module folder is a static setting shared by all tests of the process. A test that
    // changes it has to put this value back.
    void initTestCase() { SharedModule::SetFolder(QStringLiteral(FG_TEST_MODULE_DIR)); }

    void endpointTakesTheLevels_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("mute");
        // Headphone: USB audio interface 2 on Rev3 products; line in: interface 0.
        QTest::newRow("headphone playback") << 1 << "sink"
                                            << "fg_play_if2" << false;
        QTest::newRow("line in capture, muted") << 2 << "source"
                                                << "fg_rec" << true;
    }
    void endpointTakesTheLevels()
    {
        QFETCH(int, node);
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(bool, mute);
        PulseAudioServer server;
        QVERIFY2(server.Start(), qPrintable(server.Log()));
        Fixture f(std::make_shared<PulseAudioModule>());
        const std::vector<uint8_t> record = Record({-600, -1200}, mute ? 1 : 0);
        // Capturing starts after the daemon and the device are set up, so the lines come from the
        // volume call.
        StdoutCapture out;
        QVERIFY(f.device.SetAudioVolume(node, record.data()));
        const QStringList lines = out.Lines();
        QCOMPARE(VolumeWrites(f.sim, node), 0); // the device's report is not sent
        // The levels are read back through pactl rather than the module under test. -600 and -1200
        // must show up as -6.0 and -12.0 dB, and the 0.1 margin absorbs volume rounding. Two
        // different levels also reveal swapped channels.
        const QList<double> levels = PulseAudioServer::PactlLevels(kind, name);
        QCOMPARE(levels.size(), 2);
        QVERIFY2(qAbs(levels[0] + 6.0) < 0.1 && qAbs(levels[1] + 12.0) < 0.1, qPrintable(lines.join('\n')));
        QCOMPARE(PulseAudioServer::PactlMute(kind, name), mute);
        QVERIFY(lines.contains(QStringLiteral("FramegateDevice::SetAudioVolume for Serial: SN-VOLUME")));
        // The second channel has index 1, and its -1200 is printed in whole decibels as -12.
        QVERIFY(
            lines.contains(QStringLiteral("SetVolumeLevel nChannel=1, fLevelDB=-12, bMute=%1, audioNode=%2")
                               .arg(mute ? 1 : 0)
                               .arg(node)));
        QVERIFY(lines.contains(QStringLiteral("FramegateDevice::SetAudioVolumeOpen OK")));
        QVERIFY(!lines.contains(QStringLiteral("FramegateDevice::SetAudioVolume By SetData")));
    }

    void deviceReportWhereTheEndpointFallsShort_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("server");
        QTest::addColumn<bool>("module");
        QTest::newRow("microphone: no endpoint on its interface") << 0 << 2 << true << true;
        QTest::newRow("embedded playback: a mixer part") << 5 << 2 << true << true;
        // The playback sink has two channels, as endpointTakesTheLevels shows, so a record with
        // three cannot be taken in full.
        QTest::newRow("more channels than the endpoint has") << 1 << 3 << true << true;
        QTest::newRow("no sound server") << 1 << 2 << false << true;
        QTest::newRow("the sound server's module is missing") << 1 << 2 << true << false;
    }
    void deviceReportWhereTheEndpointFallsShort()
    {
        QFETCH(int, node);
        QFETCH(int, channels);
        QFETCH(bool, server);
        QFETCH(bool, module);
        PulseAudioServer daemon;
        if (server)
            QVERIFY2(daemon.Start(), qPrintable(daemon.Log()));
        // An existing folder without the module stands in for a missing installation. It is
        // declared at method level because its path is needed again in the last check.
        QTemporaryDir emptyFolder;
        if (!module)
            SharedModule::SetFolder(emptyFolder.path());
        std::vector<std::string> failures;
        std::shared_ptr<IAudioEndpoints> pEndpoints;
        // The callback writes into the vector by reference, so the vector is declared before the
        // endpoints that hold the callback.
        if (server)
            pEndpoints = std::make_shared<PulseAudioModule>(2000, [&failures](const std::string& strReason)
                                                            { failures.push_back(strReason); });
        else
            pEndpoints = std::make_shared<NullAudioEndpoints>();
        Fixture f(pEndpoints);
        QList<int> levels;
        // Three channels give -300, -600 and -900, all different, so the payload comparison below
        // notices a lost or reordered channel.
        for (int i = 0; i < channels; ++i)
            levels << -300 * (i + 1);
        const std::vector<uint8_t> record = Record(levels, 0);
        StdoutCapture out;
        QVERIFY(f.device.SetAudioVolume(node, record.data()));
        const QStringList lines = out.Lines();
        // One frame must carry the unchanged record, including the channels the endpoint could not
        // take.
        QCOMPARE(VolumeWrites(f.sim, node), 1);
        QCOMPARE(f.sim->LastSetPayload(uint8_t(KTCAP_HID_AUDIO_VOLUME + node)), record);
        QCOMPARE(lines.last(), QStringLiteral("FramegateDevice::SetAudioVolume By SetData"));
        // A module that cannot be opened is reported once, with its path, however often it is asked.
        QVERIFY(f.device.SetAudioVolume(node, record.data()));
        // The folder is restored ahead of the checks below, because a failing check returns from
        // the method at once and later tests need the real module.
        SharedModule::SetFolder(QStringLiteral(FG_TEST_MODULE_DIR));
        // SetAudioVolume ran twice by now, yet a missing module may leave just one entry. In the
        // other rows the list must stay empty.
        QCOMPARE(int(failures.size()), module ? 0 : 1);
        if (!module)
            QVERIFY2(
                QString::fromStdString(failures.front()).contains(emptyFolder.path() + "/libfgpulseaudio.so"),
                failures.front().c_str());
    }
};

QTEST_GUILESS_MAIN(TestDeviceAudioVolume)
#include "test_device_audio_volume.moc"
