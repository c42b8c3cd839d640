// The report channel of one device against the simulated device behind the same
// HID layer the program uses: framing, limits, failures and their messages, and
// every accessor's report form.
#include "core/framegatedevice.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_identity.h"
#include "protocol/kt_wire.h"
#include "tests/support/logcapture.h"
#include "tests/support/simrig.h"
#include "tests/support/stdoutcapture.h"

#include <QtTest>
#include <thread>

namespace
{
// The frames the host sent or asked for, with their lengths, id byte included.
QList<int> Lengths(const std::vector<SimFramegateDevice::FrameRecord>& frames)
{
    // Lengths are narrowed to int so that they compare directly with the QList<int> literals in
    // the tests.
    QList<int> out;
    for (const auto& frame : frames)
        out.append(int(frame.length));
    return out;
}
} // namespace

// Each test runs on its own rig, simulated device and opened device, built by init and dropped by
// cleanup, so injected failures, reply overrides and the lost mark cannot leak into the next test.
class TestDeviceChannel : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimRig> m_rig;
    // Kept beside the rig so that tests can inject failures and read the transcript while the
    // device under test talks to the same object.
    std::shared_ptr<SimFramegateDevice> m_sim;
    std::unique_ptr<FramegateDevice> m_device;

    // A failed check here returns only from this helper, but Qt Test then skips the test function
    // because init has failed.
    void OpenDevice(const char* pszModel)
    {
        m_rig.reset(new SimRig);
        m_sim = m_rig->Add(pszModel, "SN-CHANNEL-1");
        m_device.reset(new FramegateDevice);
        QVERIFY(m_device->Open(*m_rig->Backend(), m_rig->Path(0), m_rig->ParentId(0)));
        // Open reads the channel information, so the transcript is emptied to let tests compare
        // whole frame lists from zero.
        m_sim->ClearTranscript();
    }

private slots:
    void init() { OpenDevice("H3"); }
    // The device is released first, since it was opened on the backend that the rig owns.
    void cleanup()
    {
        m_device.reset();
        m_sim.reset();
        m_rig.reset();
    }

    void openReadsTheRunningFirmware()
    {
        QCOMPARE(m_device->GetFirmwareVersion(), m_sim->Model().u32FirmwareVersion);
        QCOMPARE(m_device->GetProductId(), m_sim->Model().u16ProductId);
        QVERIFY(m_device->IsOpen());
        QVERIFY(!m_device->IsLost());
        m_device->Close();
        QVERIFY(!m_device->IsOpen());
        // An arbitrary non-zero value shows that a refused read does not touch the caller's
        // buffer.
        uint8_t byte = 0x5A;
        QVERIFY(!m_device->GetData(KTCAP_HID_STATUS_IMAGE_MODE, &byte, 1));
        QCOMPARE(byte, uint8_t(0x5A));
        QVERIFY(m_sim->Transcript().empty()); // nothing reaches a closed device
    }

    void openWithFailedVersionReadStillOpens()
    {
        FramegateDevice device;
        // The single failure hits the one channel information read that Open makes for the
        // firmware version.
        m_sim->FailNext(KTCAP_HID_CHANNEL_INFO, 1, HidError::GeneralFailure);
        // The expectation has to be registered before the call, and Qt Test fails the test if the
        // message never arrives. The number at its end is the report id in decimal.
        QTest::ignoreMessage(QtDebugMsg,
                             "GetData HidD_GetInputReport failed. you may unpinned the device from USB line. "
                             "command u8Flag=1");
        QVERIFY(device.Open(*m_rig->Backend(), m_rig->Path(0), m_rig->ParentId(0)));
        // Version 0 means the version could not be read, while the device itself is usable.
        QCOMPARE(device.GetFirmwareVersion(), 0u);
    }

    void openKeepsAtMost199CharactersOfTheParentId()
    {
        FramegateDevice device;
        // The text is cut and not refused: 300 characters go in, the first 199 are kept, and Open
        // still succeeds.
        const std::string longId(300, 'p');
        QVERIFY(device.Open(*m_rig->Backend(), m_rig->Path(0), longId));
        QCOMPARE(device.GetParentInstanceId(), std::string(199, 'p'));
        // The object was open from the call above. A failed second Open leaves it closed instead
        // of falling back to the earlier device.
        QVERIFY(!device.Open(*m_rig->Backend(), "/no/such/path", "x"));
        QVERIFY(!device.IsOpen());
    }

    void payloadLimit()
    {
        LogCapture log;
        // The buffer is shorter than the 5000 bytes claimed further down, so the length must be
        // refused before any byte is read from it. The uniform fill lets the last check spot a
        // single changed byte.
        std::vector<uint8_t> buffer(1100, 0xAB);
        // 1023 payload bytes go out as one 1024-byte transfer (the device refuses the length).
        QVERIFY(!m_device->GetData(0x30, buffer.data(), 1023));
        QVERIFY(!m_device->SetData(0x30, buffer.data(), 1023));
        // The id byte is added to the payload, so 1023 becomes 1024. Transfers the device refuses
        // are in the transcript too.
        QCOMPARE(Lengths(m_sim->Transcript()), (QList<int>{1024, 1024}));
        m_sim->ClearTranscript();
        // The refused transfers above have logged messages of their own, which must not mix with
        // those of the length check.
        log.Clear();

        QVERIFY(!m_device->GetData(0x30, buffer.data(), 1024));
        QVERIFY(!m_device->SetData(0x31, buffer.data(), 5000));
        QVERIFY(m_sim->Transcript().empty());
        // Report ids are logged in decimal: 0x30 is 48 and 0x31 is 49. An oversized read gives one
        // line, while an oversized write adds the general line about a refused write.
        QCOMPARE(log.Lines(),
                 (QStringList{"1|FramegateDevice::GetData|u8Flag=48, cbSize > 1023",
                              "1|FramegateDevice::SetData|SetData u8Flag=49, cbSize > 1023",
                              "1|FramegateDevice::SetData|the device refused the write of report 49"}));
        QVERIFY(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0xAB; }));
    }

    void framesCarryTheIdAndExactLengths()
    {
        uint8_t caps[KTCAP_LEN_VIDEO_CAPS] = {};
        QVERIFY(m_device->GetVideoCaps(caps));
        VideoCaps decoded;
        QVERIFY(decoded.Decode(caps, sizeof(caps)));
        QCOMPARE(decoded.u16MaxCaptureWidth, m_sim->Model().u16MaxCaptureWidth);
        // 1500 is 0x05DC and travels low byte first, which gives the DC 05 expected in the frame
        // below.
        QVERIFY(m_device->SetPostReconfig(KTCAP_POST_RECONFIG_MODE_HPD, 1500));
        QVERIFY(m_device->ResetOptions());
        QVERIFY(m_device->ReloadOptions());
        QVERIFY(m_device->SetUSBMaxSpeed('0'));
        const auto frames = m_sim->Transcript();
        // Each length is the payload plus one id byte. The speed report is always 8 payload bytes,
        // so the single character is padded with zeros to a 9-byte frame.
        QCOMPARE(Lengths(frames), (QList<int>{13, 5, 2, 2, 9}));
        QCOMPARE(frames[0].id, KTCAP_HID_VIDEO_CAPS);
        QCOMPARE(frames[1].bytes, (std::vector<uint8_t>{KTCAP_HID_POST_RECONFIG, 0xDC, 0x05, 0, 1}));
        QCOMPARE(frames[2].bytes, (std::vector<uint8_t>{KTCAP_HID_OPTIONS, 0}));
        QCOMPARE(frames[3].bytes, (std::vector<uint8_t>{KTCAP_HID_OPTIONS, 1}));
        QCOMPARE(frames[4].bytes, (std::vector<uint8_t>{KTCAP_HID_USB_MAX_SPEED, '0', 0, 0, 0, 0, 0, 0, 0}));
    }

    void failedReadLeavesTheBufferAndReportsOnce_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("lost");
        // 252 is the id of the image mode report, the one this test reads.
        QTest::newRow("general failure") << int(HidError::GeneralFailure)
                                         << "GetData HidD_GetInputReport failed. you may unpinned the device "
                                            "from USB line. command u8Flag=252"
                                         << false;
        QTest::newRow("device lost")
            << int(HidError::DeviceLost)
            << "GetData HidD_GetInputReport failed. device is lost. command u8Flag=252" << true;
        // An empty message means that no debug output is expected for this kind of error, so the
        // test registers none.
        QTest::newRow("other") << int(HidError::Other) << "" << false;
    }
    void failedReadLeavesTheBufferAndReportsOnce()
    {
        QFETCH(int, error);
        QFETCH(QString, message);
        QFETCH(bool, lost);
        // The table carries the error as an int, which needs no metatype registration, and it is
        // turned back into the enum here.
        m_sim->FailNext(KTCAP_HID_STATUS_IMAGE_MODE, 1, HidError(error));
        if (!message.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, message.toLatin1().constData());
        uint8_t byte = 0x77;
        QVERIFY(!m_device->GetData(KTCAP_HID_STATUS_IMAGE_MODE, &byte, 1));
        QCOMPARE(byte, uint8_t(0x77));
        // Only the device-lost error may set the mark. The other two leave the device object
        // usable.
        QCOMPARE(m_device->IsLost(), lost);
        QCOMPARE(m_sim->Transcript().size(), size_t(1)); // no retry
    }

    void failedWriteWritesTheErrorCode_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        // The codes are the Windows ones for a general failure and for a device that is no longer
        // connected, each chosen by the kind of HID error.
        QTest::newRow("general failure") << int(HidError::GeneralFailure) << "GetLastError() = 31";
        QTest::newRow("device lost") << int(HidError::DeviceLost) << "GetLastError() = 1167";
    }
    void failedWriteWritesTheErrorCode()
    {
        QFETCH(int, error);
        QFETCH(QString, text);
        // The error text goes both to the console and to the log, so both are captured. The log
        // also fixes the order: the save is announced first, then the error code, then the refused
        // report.
        LogCapture log;
        m_sim->FailNext(KTCAP_HID_OPTIONS, 1, HidError(error));
        StdoutCapture out;
        QVERIFY(!m_device->SaveOptions());
        QCOMPARE(out.Lines(), QStringList{text});
        QCOMPARE(log.Lines(),
                 (QStringList{"4|FramegateDevice::SaveOptions|save options to device now. option = "
                              "KTCAP_OPTIONS_SAVE",
                              "1|FramegateDevice::SetData|" + text,
                              "1|FramegateDevice::SetData|the device refused the write of report 254"}));
        // The injected failure was good for one exchange only, so the same call now reaches the
        // device.
        QVERIFY(m_device->SaveOptions()); // the device answers again: the save is reported as done
        QCOMPARE(m_sim->LastSetPayload(KTCAP_HID_OPTIONS), std::vector<uint8_t>{KTCAP_OPTIONS_SAVE});
    }

    void usbSpeedMenu()
    {
        LogCapture log;
        // The first reply byte is the current speed and the rest are the offered ones. Here that
        // is '1', followed by '0' and '1', so two modes are reported.
        m_sim->SetReplyOverride(KTCAP_HID_USB_MAX_SPEED, {0x31, 0x30, 0x31, 0, 0, 0, 0, 0});
        char current = 0;
        char modes[7] = {};
        // The count works in both directions: the buffer's capacity goes in and the number of
        // modes comes out.
        int count = 7;
        QVERIFY(m_device->GetUSBMaxSpeedMenu(&current, modes, &count));
        QCOMPARE(current, '1');
        QCOMPARE(count, 2);
        QCOMPARE(QByteArray(modes, 2), QByteArray("01"));
        QCOMPARE(modes[2], '\0');

        current = 0;
        // Room for one mode is too little for the two offered. The call fails and leaves the count
        // as passed, so it does not tell the caller the needed size.
        count = 1;
        QVERIFY(!m_device->GetUSBMaxSpeedMenu(&current, modes, &count));
        QCOMPARE(current, '1'); // stored before the size check
        QCOMPARE(count, 1);
        QCOMPARE(
            log.Lines(),
            QStringList{"1|FramegateDevice::GetUSBMaxSpeedMenu|GetUSBMaxSpeedMenu Buf too small (1 < 2)."});

        // Gaps among the offered bytes: the non-zero bytes are counted, that many taken from byte 1.
        m_sim->SetReplyOverride(KTCAP_HID_USB_MAX_SPEED, {0x30, 0x30, 0, 0x32, 0, 0, 0, 0});
        // The offered bytes are 30, 00, 32 and zeros. Two are non-zero, so the first two, 30 and
        // 00, are copied and 32 is not reached. Null is accepted for the current speed.
        count = 7;
        QVERIFY(m_device->GetUSBMaxSpeedMenu(nullptr, modes, &count));
        QCOMPARE(count, 2);
        QCOMPARE(QByteArray(modes, 2), QByteArray("0\0", 2));

        // When the read itself fails, nothing is stored, unlike in the case of the small buffer,
        // where the current speed had already been written.
        m_sim->FailNext(KTCAP_HID_USB_MAX_SPEED, 1, HidError::Other);
        current = 'x';
        count = 7;
        QVERIFY(!m_device->GetUSBMaxSpeedMenu(&current, modes, &count));
        QCOMPARE(current, 'x');
        QCOMPARE(count, 7);
    }

    void statusImageChunks()
    {
        LogCapture log;
        // Values 1 to 100 contain no zero, so image data cannot be mistaken for the zero padding
        // behind it.
        std::vector<uint8_t> chunk(100);
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = uint8_t(i + 1);
        QVERIFY(m_device->SetStatusImage(0x1234, chunk.data(), 100));
        auto frames = m_sim->Transcript();
        // A chunk is two writes in a fixed order: offset and length first (1 + 4 + 4 bytes), then
        // the data report, which always has its full 512 bytes plus the id.
        QCOMPARE(Lengths(frames), (QList<int>{9, 513}));
        // Offset and length are both stored low byte first, so 0x1234 becomes 34 12 00 00 and 100
        // becomes 64 00 00 00 in hexadecimal.
        QCOMPARE(frames[0].bytes,
                 (std::vector<uint8_t>{KTCAP_HID_STATUS_IMAGE_ADDR, 0x34, 0x12, 0, 0, 100, 0, 0, 0}));
        QCOMPARE(frames[1].id, KTCAP_HID_STATUS_IMAGE_DATA);
        QVERIFY(std::equal(chunk.begin(), chunk.end(), frames[1].bytes.begin() + 1));
        // Index 101 is the first byte after the id and the 100 data bytes. Everything from there
        // on must be zero, not leftovers from memory.
        QVERIFY(std::all_of(frames[1].bytes.begin() + 101, frames[1].bytes.end(),
                            [](uint8_t b) { return b == 0; }));

        m_sim->ClearTranscript();
        // One byte over the limit is refused before the address report goes out. The frames
        // counted below therefore belong to the 512-byte call alone.
        std::vector<uint8_t> big(513, 1);
        QVERIFY(!m_device->SetStatusImage(0, big.data(), 513));
        QVERIFY(m_device->SetStatusImage(0, big.data(), 512));
        QCOMPARE(Lengths(m_sim->Transcript()), (QList<int>{9, 513}));

        m_sim->ClearTranscript();
        // The device would not know where the data belongs without the address, so its failure has
        // to end the chunk.
        m_sim->FailNext(KTCAP_HID_STATUS_IMAGE_ADDR, 1, HidError::GeneralFailure);
        {
            StdoutCapture out;
            QVERIFY(!m_device->SetStatusImage(512, big.data(), 10));
        }
        QCOMPARE(m_sim->Transcript().size(), size_t(1)); // no data report after a failed address
        // The log spans the whole test, so this also shows that the successful chunks logged
        // nothing.
        QCOMPARE(
            log.Lines(),
            (QStringList{"1|FramegateDevice::SetStatusImage|length=513>sizeof(image.abyData)=512",
                         "1|FramegateDevice::SetData|GetLastError() = 31",
                         "1|FramegateDevice::SetData|the device refused the write of report 250",
                         "1|FramegateDevice::SetStatusImage|SetData(KTCAP_HID_STATUS_IMAGE_ADDR failed."}));
    }

    void statusImageMode()
    {
        // The start value differs from any result expected below, so both the success and the
        // failure must write to it.
        uint32_t mode = 99;
        m_sim->SetReplyOverride(KTCAP_HID_STATUS_IMAGE_MODE, {KTCAP_STATUS_IMAGE_MODE_BLACK});
        QVERIFY(m_device->GetStatusImageMode(&mode));
        QCOMPARE(mode, 2u);
        m_sim->FailNext(KTCAP_HID_STATUS_IMAGE_MODE, 1, HidError::Other);
        QVERIFY(!m_device->GetStatusImageMode(&mode));
        // This getter differs from the others here, which leave the output alone on failure.
        QCOMPARE(mode, 0u); // a failed read shows the default picture
    }

    void sensorsAndFrameRate()
    {
        m_sim->SetTemperatureFan(-125, 3200);
        // The rate is held in hundredths: 5994 is 59.94 frames per second and comes back as 59,
        // cut and not rounded.
        m_sim->SetCurrentFps(5994);
        int16_t temperature = 0;
        uint16_t fan = 0;
        int fps = 0;
        QVERIFY(m_device->GetCoreTemperature(&temperature));
        QVERIFY(m_device->GetFanSpeed(&fan));
        QVERIFY(m_device->GetCurrentFps(&fps));
        QCOMPARE(temperature, int16_t(-125));
        QCOMPARE(fan, uint16_t(3200));
        QCOMPARE(fps, 59);

        // Temperature and fan speed share one report, but each getter reads it anew, so two
        // failures are needed for the two calls.
        m_sim->FailNext(KTCAP_HID_TEMPERATURE_FAN, 2, HidError::Other);
        m_sim->FailNext(KTCAP_HID_CURRENT_FPS, 1, HidError::Other);
        temperature = 7;
        fan = 8;
        fps = 9;
        QVERIFY(!m_device->GetCoreTemperature(&temperature));
        QVERIFY(!m_device->GetFanSpeed(&fan));
        QVERIFY(!m_device->GetCurrentFps(&fps));
        QCOMPARE(temperature, int16_t(7));
        QCOMPARE(fan, uint16_t(8));
        QCOMPARE(fps, 9);
    }

    void audioDeviceMasks()
    {
        // The first byte is printed as the enable mask and the second as the disable mask, in
        // binary with leading zeros: 0x81 is 10000001 and 0x06 is 00000110.
        const uint8_t masks[2] = {0x81, 0x06};
        {
            StdoutCapture out;
            QVERIFY(m_device->SetAudioDeviceDisabled(masks));
            QCOMPARE(out.Lines(), QStringList{"SetAudioDeviceDisabled enable=10000001, disable=00000110"});
        }
        // Reading the masks back from zeroed bytes proves that they reached the device in the same
        // order.
        uint8_t back[2] = {};
        QVERIFY(m_device->GetAudioDeviceDisabled(back));
        QCOMPARE(back[0], uint8_t(0x81));
        QCOMPARE(back[1], uint8_t(0x06));
    }

    void lostStaysLost()
    {
        // Here the loss is met on a write, while the table test above meets it on a read. Both
        // must set the mark.
        m_sim->FailNext(KTCAP_HID_OPTIONS, 1, HidError::DeviceLost);
        {
            StdoutCapture out;
            QVERIFY(!m_device->ReloadOptions());
        }
        QVERIFY(m_device->IsLost());
        QVERIFY(m_device->ReloadOptions()); // it still answers, but the device object stays marked
        QVERIFY(m_device->IsLost());
    }

    void concurrentCallsOnOneDevice()
    {
        // The notification thread polls while the GUI thread reads and writes.
        std::atomic<int> failures{0};
        // The thread only counts failures, because a Qt Test check would merely return from the
        // lambda and let the test go on.
        auto poll = [&]
        {
            for (int i = 0; i < 200; ++i)
            {
                uint8_t status[KTCAP_LEN_NOTIFY_STATUS] = {};
                if (!m_device->GetData(KTCAP_HID_NOTIFY_STATUS, status, sizeof(status)))
                    ++failures;
            }
        };
        StdoutCapture out; // one console line per write
        std::thread other(poll);
        for (int i = 0; i < 200; ++i)
        {
            // The masks are written back as read, so the device state stays the same. Each round
            // mixes a read and a write with the other thread's polling of a different report.
            uint8_t masks[2] = {};
            if (!m_device->GetAudioDeviceDisabled(masks) || !m_device->SetAudioDeviceDisabled(masks))
                ++failures;
        }
        // The thread uses locals of this method by reference, so it has to finish before the count
        // is judged and the method returns.
        other.join();
        QCOMPARE(failures.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDeviceChannel)
#include "test_device_channel.moc"
