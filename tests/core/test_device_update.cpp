// The device's read-modify-write of part of a report and the current-device scope,
// against the simulated device behind the same HID layer the program uses: a
// failed read writes nothing, a refused write is reported and logged with its
// report id, and the scope holds the device lock for as long as it lives.
#include "core/ccurrentdevice.h"
#include "core/framegatedevice.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_input.h"
#include "tests/support/logcapture.h"
#include "tests/support/simrig.h"
#include "tests/support/stdoutcapture.h"

#include <QtTest>
#include <future>
#include <thread>

namespace
{
// Writes of report id in the transcript.
int Writes(const SimFramegateDevice& sim, uint8_t u8Id)
{
    // Only the Set direction counts; reads of the same id are in the transcript too and must not
    // be taken for writes.
    int n = 0;
    for (const auto& frame : sim.Transcript())
        if (frame.direction == SimFrameDirection::Set && frame.id == u8Id)
            ++n;
    return n;
}

// Video processing with every field away from its default, as a user left it.
VideoProcessSettings UserSettings()
{
    VideoProcessSettings settings;
    settings.u32Flags = KTCAP_VIDEO_PROCESS_MIRROR | 0x100;
    settings.s16CropLeft = 100;
    settings.s16CropTop = 50;
    settings.s16CropRight = 1380;
    settings.s16CropBottom = 770;
    settings.aspect.nX = 16;
    settings.aspect.nY = 9;
    settings.nColorFormat = KTCAP_COLOR_FORMAT_AUTO + 2;
    settings.nDeinterlace = KTCAP_DEINTERLACE_WEAVE + 1;
    return settings;
}

// Another thread's try of the lock, so a recursive mutex held here shows as held.
bool LockedElsewhere(std::recursive_mutex& lock)
{
    // launch::async is needed: the default policy may run the lambda in the calling thread at
    // get(), and there a recursive mutex already held would be taken again and look free.
    return std::async(std::launch::async,
                      [&lock]
                      {
                          if (!lock.try_lock())
                              return true;
                          // Released by the thread that took it, as a mutex requires, which leaves
                          // the lock as it was found.
                          lock.unlock();
                          return false;
                      })
        .get();
}
} // namespace

// Each test starts from a freshly opened device holding UserSettings() and an empty transcript;
// m_before keeps those settings as raw bytes, so a test can prove that a refused or declined
// change left them alone.
class TestDeviceUpdate : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimRig> m_rig;
    std::shared_ptr<SimFramegateDevice> m_sim;
    std::unique_ptr<FramegateDevice> m_device;
    std::unique_ptr<StdoutCapture> m_out;
    std::vector<uint8_t> m_before;

private slots:
    // Order matters: the settings are planted in the simulator directly, m_before is taken from
    // what it kept, and the transcript is cleared after that, so that Writes() counts only what a
    // test itself sends.
    void init()
    {
        m_rig.reset(new SimRig);
        m_sim = m_rig->Add("H3", "SN-UPDATE-1");
        m_device.reset(new FramegateDevice);
        QVERIFY(m_device->Open(*m_rig->Backend(), m_rig->Path(0), m_rig->ParentId(0)));
        m_sim->SetSetting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS,
                          UserSettings().ToBytes());
        m_before = m_sim->Setting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS);
        m_sim->ClearTranscript();
        m_out.reset(new StdoutCapture);
    }
    void cleanup()
    {
        // Taken down in reverse: output capture first, then the device object before the simulator
        // and rig it talks to. Resetting a pointer a test has already emptied does nothing.
        m_out.reset();
        m_device.reset();
        m_sim.reset();
        m_rig.reset();
    }

    void changeKeepsEveryOtherField()
    {
        VideoProcessSettings written;
        // The change sees the report as read from the device, so the fields it leaves alone go
        // back with the device's values and not with defaults.
        QVERIFY(m_device->UpdateReport<VideoProcessSettings>(
            KTCAP_HID_VIDEO_PROCESS_SETTINGS,
            [](VideoProcessSettings& s) { s.nArConversion = KTCAP_AR_CONVERSION_IGNORE + 1; }, &written));
        VideoProcessSettings expected = UserSettings();
        expected.nArConversion = KTCAP_AR_CONVERSION_IGNORE + 1;
        QCOMPARE(m_sim->Setting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS),
                 expected.ToBytes());
        QCOMPARE(written.ToBytes(), expected.ToBytes());
        QCOMPARE(Writes(*m_sim, KTCAP_HID_VIDEO_PROCESS_SETTINGS), 1);
    }

    void failedReadWritesNothing_data()
    {
        QTest::addColumn<int>("error");
        QTest::newRow("general failure") << int(HidError::GeneralFailure);
        QTest::newRow("device lost") << int(HidError::DeviceLost);
    }
    void failedReadWritesNothing()
    {
        QFETCH(int, error);
        LogCapture log;
        m_sim->FailNext(KTCAP_HID_VIDEO_PROCESS_SETTINGS, 1, HidError(error));
        // Must come before the call. The test also fails if no such message appears, so this
        // checks the debug line, in which the report id shows as 23.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("GetData HidD_GetInputReport failed.*u8Flag=23"));
        bool bCalled = false;
        VideoProcessSettings seen = UserSettings();
        // A marker value: had the failed read filled the output, 7 would be gone.
        seen.nSaturation = 7;
        QVERIFY(!m_device->UpdateReport<VideoProcessSettings>(
            KTCAP_HID_VIDEO_PROCESS_SETTINGS, [&bCalled](VideoProcessSettings&) { bCalled = true; }, &seen));
        QVERIFY(!bCalled);
        QCOMPARE(seen.nSaturation, 7); // nothing was read to hand back
        QCOMPARE(Writes(*m_sim, KTCAP_HID_VIDEO_PROCESS_SETTINGS), 0);
        QCOMPARE(m_sim->Setting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS), m_before);
        QVERIFY(log.Has(int(LogLevel_Error), "FramegateDevice::UpdateReport",
                        "read of report 23 failed, nothing written"));
    }

    void changeThatDeclinesWritesNothing()
    {
        VideoProcessSettings seen;
        // A change that returns false calls the write off, and UpdateReport then returns false
        // although no exchange failed. The crop of 0 is set only in the copy, so the device keeps
        // its 100.
        QVERIFY(!m_device->UpdateReport<VideoProcessSettings>(
            KTCAP_HID_VIDEO_PROCESS_SETTINGS,
            [](VideoProcessSettings& s)
            {
                s.s16CropLeft = 0;
                return false;
            },
            &seen));
        QCOMPARE(Writes(*m_sim, KTCAP_HID_VIDEO_PROCESS_SETTINGS), 0);
        QCOMPARE(m_sim->Setting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS), m_before);
        QCOMPARE(seen.s16CropRight, int16_t(1380)); // what the device answered
    }

    void refusedWriteIsReportedAndLogged()
    {
        LogCapture log;
        // FailNextSet fails the write and leaves the read alone, so the refusal comes from SetData
        // and not from the read step.
        m_sim->FailNextSet(KTCAP_HID_VIDEO_PROCESS_SETTINGS, 1, HidError::GeneralFailure);
        QVERIFY(!m_device->UpdateReport<VideoProcessSettings>(
            KTCAP_HID_VIDEO_PROCESS_SETTINGS, [](VideoProcessSettings& s) { s.u32Flags = 0; }));
        QCOMPARE(m_sim->Setting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS), m_before);
        QVERIFY(log.Has(int(LogLevel_Error), "FramegateDevice::SetData",
                        "the device refused the write of report 23"));
        // The next change goes through again.
        QVERIFY(m_device->UpdateReport<VideoProcessSettings>(
            KTCAP_HID_VIDEO_PROCESS_SETTINGS, [](VideoProcessSettings& s) { s.u32Flags = 0; }));
        // Flags at 0 and the crop bottom still at 770 show that the repeated change started from a
        // fresh, intact read.
        VideoProcessSettings now;
        QVERIFY(m_device->ReadReport(KTCAP_HID_VIDEO_PROCESS_SETTINGS, now));
        QCOMPARE(now.u32Flags, 0u);
        QCOMPARE(now.s16CropBottom, int16_t(770));
    }

    // Whatever form a write takes, its refusal is logged once, with the report id, and
    // a write that goes through logs no refusal.
    void everyWriteFormLogsItsRefusalOnce_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("report");
        for (const char* form : {"UpdateReport", "WriteReport", "SetData"})
            QTest::newRow(form) << QString(form) << int(KTCAP_HID_VIDEO_PROCESS_SETTINGS);
        // This row goes through an accessor with a report of its own, so the logged id must follow
        // the report and cannot be fixed at 23.
        QTest::newRow("accessor") << QString("SetPostReconfig") << int(KTCAP_HID_POST_RECONFIG);
    }
    void everyWriteFormLogsItsRefusalOnce()
    {
        QFETCH(QString, form);
        QFETCH(int, report);
        // Called twice per row, first refused and then let through. The last return serves the
        // accessor row, whose form matches none of the tests above it.
        const auto write = [this, &form]
        {
            const VideoProcessSettings settings = UserSettings();
            if (form == "UpdateReport")
                return m_device->UpdateReport<VideoProcessSettings>(
                    KTCAP_HID_VIDEO_PROCESS_SETTINGS, [](VideoProcessSettings& s) { s.u32Flags = 0; });
            if (form == "WriteReport")
                return m_device->WriteReport(KTCAP_HID_VIDEO_PROCESS_SETTINGS, settings);
            if (form == "SetData")
            {
                const std::vector<uint8_t> bytes = settings.ToBytes();
                return m_device->SetData(KTCAP_HID_VIDEO_PROCESS_SETTINGS, bytes.data(),
                                         uint32_t(bytes.size()));
            }
            return m_device->SetPostReconfig(0, 0);
        };
        // The captured line is level, function and message joined by bars; counting exact matches
        // catches a refusal logged twice as well as one not logged.
        const QString strLine =
            QStringLiteral("%1|FramegateDevice::SetData|the device refused the write of report %2")
                .arg(int(LogLevel_Error))
                .arg(report);
        {
            // This capture ends with its block, so the one below counts lines of the successful
            // write alone.
            LogCapture log;
            m_sim->FailNextSet(uint8_t(report), 1, HidError::GeneralFailure);
            QVERIFY(!write());
            QCOMPARE(log.Lines().count(strLine), 1);
        }
        LogCapture log;
        QVERIFY(write());
        QCOMPARE(log.Lines().count(strLine), 0);
    }

    void displayReadLeavesTheLayoutOnFailure()
    {
        m_sim->FailNext(KTCAP_HID_VIDEO_PROCESS_SETTINGS, 1, HidError::GeneralFailure);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("GetData HidD_GetInputReport failed.*u8Flag=23"));
        VideoProcessSettings shown;
        QVERIFY(!m_device->ReadForDisplay(KTCAP_HID_VIDEO_PROCESS_SETTINGS, shown));
        // After the failed read the struct still equals a default-built one; the second call meets
        // no failure and fills it with the device's bytes.
        QCOMPARE(shown.ToBytes(), VideoProcessSettings().ToBytes());
        QVERIFY(m_device->ReadForDisplay(KTCAP_HID_VIDEO_PROCESS_SETTINGS, shown));
        QCOMPARE(shown.ToBytes(), m_before);
        QCOMPARE(Writes(*m_sim, KTCAP_HID_VIDEO_PROCESS_SETTINGS), 0);
    }

    void scopeYieldsTheCurrentDeviceUnderTheLock()
    {
        // The fixture's own device object is let go before the presenter lists the same simulated
        // device.
        m_device.reset();
        FramegatePresenter presenter;
        m_rig->Configure(presenter);
        QVERIFY(presenter.RunDeviceListPass());
        {
            CCurrentDevice device(presenter);
            QVERIFY(!device); // listed, but none chosen yet
            QVERIFY(!device.Get());
            // The lock is held even when the scope yields no device.
            QVERIFY(LockedElsewhere(presenter.GetLock()));
        }
        QVERIFY(!LockedElsewhere(presenter.GetLock()));
        presenter.SetCurrentDevice(0, false);
        {
            CCurrentDevice device(presenter);
            QVERIFY(device);
            QCOMPARE(device.Get(), presenter.GetCurrentDevice().get());
            QCOMPARE(device->GetProductId(), m_sim->Model().u16ProductId);
            QVERIFY(LockedElsewhere(presenter.GetLock()));
            // The same thread may take the lock again inside the scope (nested exchanges).
            CCurrentDevice nested(presenter);
            QCOMPARE(nested.Get(), device.Get());
        }
        // Two scopes took the recursive lock, so it is free only if both gave it back.
        QVERIFY(!LockedElsewhere(presenter.GetLock()));
        presenter.StopEnumDeviceThread();
    }
};

QTEST_GUILESS_MAIN(TestDeviceUpdate)
#include "test_device_update.moc"
