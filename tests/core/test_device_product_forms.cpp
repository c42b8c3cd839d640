// Accessors whose report form or route follows the device's own product and
// firmware: device name, audio node capabilities, audio volume.
#include "core/framegatedevice.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_audio.h"
#include "protocol/kt_report_options.h"
#include "protocol/kt_wire.h"
#include "tests/support/simrig.h"
#include "tests/support/stdoutcapture.h"

#include <QtTest>

// Checks that accessors pick the report form or route from the model and firmware of the opened
// device, by looking at what reached a simulated device and not only at what came back. Open()
// gives each test a fresh rig with one device and an empty transcript, so frame counts belong to
// the calls under test. The _data slots supply rows that name a model preset and the result
// expected of it; replies and failures are planted in the simulator before the call.
class TestDeviceProductForms : public QObject
{
    Q_OBJECT

    struct Opened
    {
        // Members are destroyed in reverse order, so the device object goes before the rig whose
        // backend it was opened on.
        std::unique_ptr<SimRig> rig;
        std::shared_ptr<SimFramegateDevice> sim;
        std::unique_ptr<FramegateDevice> device;
    };

    // Returns a null device when opening fails, which callers must check before use. The
    // transcript is cleared only after a successful open.
    static Opened Open(const char* pszModel, uint32_t u32Firmware = 0)
    {
        Opened o;
        o.rig.reset(new SimRig);
        o.sim = o.rig->Add(pszModel, "SN-FORMS-1");
        if (u32Firmware)
            o.sim->SetFirmwareVersion(u32Firmware);
        o.device.reset(new FramegateDevice);
        if (o.device->Open(*o.rig->Backend(), o.rig->Path(0), o.rig->ParentId(0)))
            o.sim->ClearTranscript();
        else
            o.device.reset();
        return o;
    }

private slots:
    void nameForms_data()
    {
        QTest::addColumn<QString>("model");
        // Payload length without the report id: 32 for mode and name, 1 for the mode alone. The
        // frames checked below are one byte longer, 33 or 2.
        QTest::addColumn<int>("length");
        QTest::newRow("H3 new firmware") << "H3" << 32;
        QTest::newRow("H3 old firmware") << "H3-old" << 1;
        QTest::newRow("H4 Rev3") << "H4" << 32;
        QTest::newRow("S4 Rev3") << "S4" << 32;
        QTest::newRow("H0 never new") << "H0" << 1;
    }
    void nameForms()
    {
        QFETCH(QString, model);
        QFETCH(int, length);
        Opened o = Open(model.toLatin1().constData());
        QVERIFY(o.device);
        // The simulated device accepts only its product's form: both succeed only
        // when the form the device object chose is the right one.
        QVERIFY(o.device->SetDeviceNameMode(KTCAP_DEVICE_NAME_SERIAL_NUMBER, "Studio"));
        int mode = -1;
        // The read appends to the string it is given: the long form yields "kept:Studio", while
        // the short form carries no name and leaves "kept:" as it was.
        std::string name = "kept:";
        QVERIFY(o.device->GetDeviceNameMode(&mode, &name));
        QCOMPARE(mode, int(KTCAP_DEVICE_NAME_SERIAL_NUMBER));
        QCOMPARE(QString::fromStdString(name),
                 length == 32 ? QStringLiteral("kept:Studio") : QStringLiteral("kept:"));
        const auto frames = o.sim->Transcript();
        QCOMPARE(frames.size(), size_t(2));
        for (const auto& frame : frames)
            QCOMPARE(int(frame.length), length + 1);
        if (length == 32)
        {
            DeviceName sent;
            sent.u8Mode = KTCAP_DEVICE_NAME_SERIAL_NUMBER;
            sent.strName = "Studio";
            std::vector<uint8_t> expected(33, 0);
            expected[0] = KTCAP_HID_DEVICE_NAME;
            QVERIFY(sent.Encode(expected.data() + 1, expected.size() - 1));
            QCOMPARE(frames[0].bytes, expected);
        }
    }

    void nameOfThirtyCharactersAtMost()
    {
        Opened o = Open("H3");
        QVERIFY(o.device);
        // 40 characters go in and 30 are sent: mode byte, 30 characters and terminator make up the
        // 32 bytes of the long form.
        QVERIFY(o.device->SetDeviceNameMode(KTCAP_DEVICE_NAME_CUSTOM, std::string(40, 'N')));
        const std::vector<uint8_t> sent = o.sim->LastSetPayload(KTCAP_HID_DEVICE_NAME);
        DeviceName cut;
        cut.u8Mode = KTCAP_DEVICE_NAME_CUSTOM;
        cut.strName = std::string(30, 'N');
        std::vector<uint8_t> expected(KTCAP_LEN_DEVICE_NAME, 0xEE);
        QVERIFY(cut.Encode(expected.data(), expected.size()));
        QCOMPARE(sent, expected); // 30 characters and the terminator

        // No zero byte ends the name, so the read has to stop by its own limit of 30 and must not
        // take in the last byte, which is also 'Z'.
        std::vector<uint8_t> reply(KTCAP_LEN_DEVICE_NAME, 'Z');
        reply[KtFieldOffset<&DeviceName::u8Mode>()] = KTCAP_DEVICE_NAME_CUSTOM;
        o.sim->SetReplyOverride(KTCAP_HID_DEVICE_NAME, reply); // unterminated
        int mode = 0;
        std::string name;
        QVERIFY(o.device->GetDeviceNameMode(&mode, &name));
        QCOMPARE(name, std::string(30, 'Z'));
        QCOMPARE(mode, int(KTCAP_DEVICE_NAME_CUSTOM));
    }

    void failedNameReadTouchesNothing()
    {
        for (const char* pszModel : {"H3", "H3-old"})
        {
            Opened o = Open(pszModel);
            QVERIFY(o.device);
            o.sim->FailNext(KTCAP_HID_DEVICE_NAME, 1, HidError::Other);
            int mode = 42;
            std::string name = "same";
            QVERIFY(!o.device->GetDeviceNameMode(&mode, &name));
            QCOMPARE(mode, 42);
            QCOMPARE(name, std::string("same"));
        }
    }

    void audioNodeCaps_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("disableReadFails");
        QTest::addColumn<quint32>("mask");
        QTest::newRow("new product drops disabled nodes") << "H3" << false << quint32(0xFA);
        QTest::newRow("older product keeps the mask") << "H3-old" << false << quint32(0xFF);
        QTest::newRow("failed disable read clears nothing") << "H4" << true << quint32(0xFF);
    }
    void audioNodeCaps()
    {
        QFETCH(QString, model);
        QFETCH(bool, disableReadFails);
        QFETCH(quint32, mask);
        Opened o = Open(model.toLatin1().constData());
        QVERIFY(o.device);
        o.sim->SetReplyOverride(KTCAP_HID_AUDIO_CAPS, {0xFF, 0, 0, 0});
        // The second byte is the one that counts: 0xFF & ~0x05 = 0xFA. Taking the first byte as
        // the mask would clear all eight bits and give 0.
        o.sim->SetReplyOverride(KTCAP_HID_AUDIO_DEVICE_DISABLE, {0xFF, 0x05});
        if (disableReadFails)
            o.sim->FailNext(KTCAP_HID_AUDIO_DEVICE_DISABLE, 1, HidError::GeneralFailure);
        uint32_t out = 0;
        QVERIFY(o.device->GetAudioNodeCaps(&out));
        QCOMPARE(out, mask);

        // A failure of the capability read itself does fail the call, and the output keeps its old
        // value.
        o.sim->FailNext(KTCAP_HID_AUDIO_CAPS, 1, HidError::Other);
        out = 0x1234;
        QVERIFY(!o.device->GetAudioNodeCaps(&out));
        QCOMPARE(out, 0x1234u);
    }

    void audioVolumeRoute_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<quint32>("firmware"); // 0: the preset's
        QTest::addColumn<int>("node");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("Rev3 line out goes to the device")
            << "H4" << quint32(0) << 3 << QStringList{"FramegateDevice::SetAudioVolume"};
        // The version packs as 2, 6 and 0x1C0B = 7179, one below 7180, so the endpoint route is
        // skipped and the printed lines stop at the version check.
        QTest::newRow("below the volume firmware")
            << "H3-old" << quint32(0x02061C0B) << 2
            << QStringList{"FramegateDevice::SetAudioVolume",
                           "111 m_nFirmwareVer=2.6.7179 < AUDIO_VOLUME_FIRMVER 2.6.7180"};
        QTest::newRow("newer firmware without endpoints falls back")
            << "H3" << quint32(0) << 0
            << QStringList{"FramegateDevice::SetAudioVolume", "FramegateDevice::SetAudioVolume for Node: 0",
                           "FramegateDevice::SetAudioVolume By SetData"};
        // 0x1C0C is 7180: the check is a strict less-than, so the limit itself passes and the
        // route goes on to node 4 before falling back to the HID report.
        QTest::newRow("volume firmware exactly")
            << "H3-old" << quint32(0x02061C0C) << 4
            << QStringList{"FramegateDevice::SetAudioVolume", "FramegateDevice::SetAudioVolume for Node: 4",
                           "FramegateDevice::SetAudioVolume By SetData"};
    }
    void audioVolumeRoute()
    {
        QFETCH(QString, model);
        QFETCH(quint32, firmware);
        QFETCH(int, node);
        QFETCH(QStringList, lines);
        Opened o = Open(model.toLatin1().constData(), firmware);
        QVERIFY(o.device);
        AudioVolumeRecord volume;
        volume.u8ChannelCount = 2;
        volume.as16Level[0] = -600;
        volume.as16Level[1] = -700;
        std::vector<uint8_t> record(KTCAP_LEN_AUDIO_VOLUME, 0);
        volume.Encode(record.data(), record.size());
        StdoutCapture out;
        const bool ok = o.device->SetAudioVolume(node, record.data());
        QCOMPARE(out.Lines(), lines);
        QVERIFY(ok);
        const auto frames = o.sim->Transcript();
        QCOMPARE(frames.size(), size_t(1));
        // Whichever route was logged, one frame goes out; the node is added to the base report id,
        // so node 3 writes base + 3. The 57 bytes are the id and 56 of payload.
        QCOMPARE(frames[0].id, uint8_t(KTCAP_HID_AUDIO_VOLUME + node));
        QCOMPARE(int(frames[0].length), 57);
    }

    void audioVolumeRefusesNodesOutOfRange()
    {
        Opened o = Open("H3");
        QVERIFY(o.device);
        // Since the node is added to the report id, an unchecked 8 or -1 would address some other
        // report. The null record is tried with a valid node, so the pointer alone causes that
        // refusal.
        std::vector<uint8_t> record(KTCAP_LEN_AUDIO_VOLUME, 0);
        QVERIFY(!o.device->SetAudioVolume(8, record.data()));
        QVERIFY(!o.device->SetAudioVolume(-1, record.data()));
        QVERIFY(!o.device->SetAudioVolume(0, nullptr));
        QVERIFY(o.sim->Transcript().empty());
    }
};

QTEST_GUILESS_MAIN(TestDeviceProductForms)
#include "test_device_product_forms.moc"
