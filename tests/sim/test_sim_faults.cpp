// Faults the simulated device plays on demand, through SimHidBackend's handle: failed
// exchanges of any report (lost or general failure), a link that answers late or not at
// all (one exchange at a time at a device, devices apart), corrupted bytes, counts
// beyond their bounds and texts without their terminator.
#include "tests/sim/simtestrig.h"

#include "protocol/kt_infoframe.h"
#include "protocol/kt_report_timing.h"
#include "protocol/kt_report_audio.h"
#include "protocol/kt_report_formats.h"

#include <QElapsedTimer>
#include <QtTest>
#include <atomic>
#include <thread>

namespace
{
// Every id of the catalogue (on H4 each audio node exists, so every write can be taken).
std::vector<uint8_t> CatalogueIds()
{
    // The ids come out in ascending order. The counter is an int because a uint8_t would wrap from
    // 255 to 0 and the loop would never end.
    std::vector<uint8_t> ids;
    for (int i = 0; i < 256; ++i)
        if (FindReportSpec(uint8_t(i)).IsUsed())
            ids.push_back(uint8_t(i));
    return ids;
}
} // namespace

// A fault is set through rig.dev and felt through rig.handle. Calls on rig.dev are not exchanges,
// so they use up no fault and do not show in the transcript. Each test has its own rig, and a
// fault left on at its end reaches no other test.
class TestSimFaults : public QObject
{
    Q_OBJECT

private slots:
    void failNextOfEveryReport_data()
    {
        // The error travels as an int, a type QTest can hold in a column without registration, and
        // is cast back to HidError in the test.
        QTest::addColumn<int>("error");
        QTest::newRow("device lost") << int(HidError::DeviceLost);
        QTest::newRow("general failure") << int(HidError::GeneralFailure);
    }
    void failNextOfEveryReport()
    {
        QFETCH(int, error);
        const HidError fault = HidError(error);
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        SimFramegateDevice& dev = *rig.dev;
        for (uint8_t id : CatalogueIds())
        {
            const QString where = QString("id %1").arg(id);
            const KtReportSpec spec = FindReportSpec(id);
            // The length depends on the device as well as on the id, since some reports have more
            // than one form.
            const size_t len = FormLength(dev, id);
            if (spec.CanGet())
            {
                Bytes clean;
                // A clean read comes first. It shows that the id answers without a fault, so the
                // failures that follow are the fault's doing.
                QVERIFY2(GetReport(h, id, len, clean) == HidError::None, qPrintable(where));
                // Two failures are ordered and the loop makes two reads, so the read after the
                // loop has to succeed. One failure too many or too few shows up there.
                dev.FailNext(id, 2, fault);
                for (int n = 0; n < 2; ++n)
                {
                    // A failed read leaves the caller's frame as it was.
                    Bytes frame(len + 1, 0xEE);
                    // Byte 0 of a frame is the report id and the payload follows, hence len + 1.
                    // The 0xEE filler makes any byte written by the failed read visible.
                    frame[0] = id;
                    // The handle is called directly, not through GetReport, because the check is
                    // on the caller's own buffer.
                    QVERIFY2(h.GetInputReport(frame.data(), frame.size()) == fault, qPrintable(where));
                    QVERIFY2(std::all_of(frame.begin() + 1, frame.end(), [](uint8_t b) { return b == 0xEE; }),
                             qPrintable(where));
                }
                Bytes p;
                QVERIFY2(GetReport(h, id, len, p) == HidError::None, qPrintable(where));
            }
            if (spec.CanSet())
            {
                // A report that can be read is written back with the value just read, which is a
                // valid payload and changes nothing. One that can only be written has nothing to
                // read and takes its payload from WriteOnlyPayload.
                Bytes write = WriteOnlyPayload(dev, id);
                if (spec.CanGet())
                    QVERIFY2(GetReport(h, id, len, write) == HidError::None, qPrintable(where));
                // Image data is taken only after an address. It is sent once, ahead of the fault,
                // and serves both attempts below: the failed data write must not use it up.
                if (id == KTCAP_HID_STATUS_IMAGE_DATA)
                    QCOMPARE(SetReport(h, KTCAP_HID_STATUS_IMAGE_ADDR,
                                       WriteOnlyPayload(dev, KTCAP_HID_STATUS_IMAGE_ADDR)),
                             HidError::None);
                // The fault is set after the reads and the address write above, directly before
                // the write it is meant for. FailNext counts reads of the id too, so set any
                // earlier it would hit the GetReport.
                dev.FailNext(id, 1, fault);
                QVERIFY2(SetReport(h, id, write) == fault, qPrintable(where));
                // The device never took the failed write.
                QVERIFY2(dev.LastSetPayload(id).empty(), qPrintable(where));
                QVERIFY2(SetReport(h, id, write) == HidError::None, qPrintable(where));
                QVERIFY2(dev.LastSetPayload(id) == write, qPrintable(where));
                // A flash command leaves the device busy after the write is taken. The loop waits
                // for it to finish, so that the next id does not meet a busy device.
                if (id == KTCAP_HID_FLASH_ERASE || id == KTCAP_HID_FLASH_DATA)
                    QVERIFY2(WaitReady(h), qPrintable(where));
            }
        }
    }

    void failedWriteChangesNoSetting()
    {
        SimTestRig rig("H4");
        // Set directly in the device, so that the value to be kept, 1, differs from the 0 that the
        // failing write carries.
        rig.dev->SetSetting(SimFramegateDevice::SettingsCopy::Current, KTCAP_HID_AV_INPUT_SOURCE_LINK,
                            Bytes{1});
        rig.dev->FailNext(KTCAP_HID_AV_INPUT_SOURCE_LINK, 1, HidError::GeneralFailure);
        QCOMPARE(SetReport(*rig.handle, KTCAP_HID_AV_INPUT_SOURCE_LINK, Bytes{0}), HidError::GeneralFailure);
        QCOMPARE(rig.dev->Setting(SimFramegateDevice::SettingsCopy::Current, KTCAP_HID_AV_INPUT_SOURCE_LINK),
                 Bytes{1});
        // A failed options command does not save either.
        QCOMPARE(SetReport(*rig.handle, KTCAP_HID_AV_INPUT_SOURCE_LINK, Bytes{0}), HidError::None);
        rig.dev->FailNext(KTCAP_HID_OPTIONS, 1, HidError::DeviceLost);
        QCOMPARE(SetReport(*rig.handle, KTCAP_HID_OPTIONS, Bytes{KTCAP_OPTIONS_SAVE}), HidError::DeviceLost);
        // The current copy holds 0 by now. A save that went through would have put that 0 here;
        // the 1 is what the stored copy held before.
        QCOMPARE(rig.dev->Setting(SimFramegateDevice::SettingsCopy::Stored, KTCAP_HID_AV_INPUT_SOURCE_LINK),
                 Bytes{1});
    }

    // A write-only fault: the reads before and after still answer, only the writes fail.
    void failNextSetLeavesReads()
    {
        SimTestRig rig("H4");
        rig.dev->SetSetting(SimFramegateDevice::SettingsCopy::Current, KTCAP_HID_AV_INPUT_SOURCE_LINK,
                            Bytes{1});
        // Two writes are to fail. The read that follows neither fails nor counts, so both failures
        // are left for the writes and the third write is taken.
        rig.dev->FailNextSet(KTCAP_HID_AV_INPUT_SOURCE_LINK, 2, HidError::GeneralFailure);
        Bytes reply;
        QCOMPARE(
            GetReport(*rig.handle, KTCAP_HID_AV_INPUT_SOURCE_LINK, KTCAP_LEN_AV_INPUT_SOURCE_LINK, reply),
            HidError::None);
        QCOMPARE(reply, Bytes{1});
        QCOMPARE(SetReport(*rig.handle, KTCAP_HID_AV_INPUT_SOURCE_LINK, Bytes{0}), HidError::GeneralFailure);
        QCOMPARE(SetReport(*rig.handle, KTCAP_HID_AV_INPUT_SOURCE_LINK, Bytes{0}), HidError::GeneralFailure);
        QCOMPARE(rig.dev->Setting(SimFramegateDevice::SettingsCopy::Current, KTCAP_HID_AV_INPUT_SOURCE_LINK),
                 Bytes{1});
        QCOMPARE(SetReport(*rig.handle, KTCAP_HID_AV_INPUT_SOURCE_LINK, Bytes{0}), HidError::None);
        QCOMPARE(rig.dev->Setting(SimFramegateDevice::SettingsCopy::Current, KTCAP_HID_AV_INPUT_SOURCE_LINK),
                 Bytes{0});
    }

    void failNextExchangesOfAnyReport()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        Bytes p;
        rig.dev->FailNext(KTCAP_HID_FEATURES, 1, HidError::GeneralFailure);
        // Four failures are pending now: one for FEATURES alone and three for whatever comes next.
        // The FEATURES read takes its own, then NOTIFY_STATUS, OPTIONS and CHANNEL_INFO take the
        // three, reads and writes alike, and the second CHANNEL_INFO read succeeds.
        rig.dev->FailNextExchanges(3, HidError::DeviceLost);
        // The id's own fault comes first and does not use up the others.
        QCOMPARE(GetReport(h, KTCAP_HID_FEATURES, 4, p), HidError::GeneralFailure);
        QCOMPARE(GetReport(h, KTCAP_HID_NOTIFY_STATUS, 8, p), HidError::DeviceLost);
        QCOMPARE(SetReport(h, KTCAP_HID_OPTIONS, Bytes{KTCAP_OPTIONS_SAVE}), HidError::DeviceLost);
        QCOMPARE(GetReport(h, KTCAP_HID_CHANNEL_INFO, KTCAP_LEN_CHANNEL_INFO, p), HidError::DeviceLost);
        QCOMPARE(GetReport(h, KTCAP_HID_CHANNEL_INFO, KTCAP_LEN_CHANNEL_INFO, p), HidError::None);
        QCOMPARE(GetReport(h, KTCAP_HID_FEATURES, 4, p), HidError::None);

        // A count of 0 ends the run of failures at once.
        rig.dev->FailNextExchanges(100, HidError::GeneralFailure);
        QCOMPARE(GetReport(h, KTCAP_HID_FEATURES, 4, p), HidError::GeneralFailure);
        // One of the 100 failures is used and the other 99 are dropped here.
        rig.dev->FailNextExchanges(0, HidError::GeneralFailure);
        QCOMPARE(GetReport(h, KTCAP_HID_FEATURES, 4, p), HidError::None);

        // Refused frames stay refused and use up nothing.
        rig.dev->FailNextExchanges(1, HidError::DeviceLost);
        // The device refuses this id by itself, with GeneralFailure. The pending fault is
        // DeviceLost, so the result tells which of the two answered, and the next valid read shows
        // that the fault was still there.
        QCOMPARE(GetReport(h, 0x05, 4, p), HidError::GeneralFailure);
        QCOMPARE(GetReport(h, KTCAP_HID_FEATURES, 4, p), HidError::DeviceLost);
    }

    // A link that answers late still answers; a silent one takes its time and then fails
    // as the kernel's time-out does, changes nothing, and shows in the transcript; ending
    // the fault ends a wait under way.
    void lateAndSilentLinks()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        Bytes p;
        QElapsedTimer timer;
        rig.dev->SetLateAnswers(150);
        timer.start();
        QCOMPARE(GetReport(h, KTCAP_HID_FEATURES, 4, p), HidError::None);
        // A little less than the 150 ms asked for, to allow for timer granularity. There is no
        // upper limit, since a loaded machine may take longer.
        QVERIFY(timer.elapsed() >= 140);
        rig.dev->SetLateAnswers(0);

        // Read from the device and not through the handle, as are the checks below: the transcript
        // has to end up with just the two exchanges made during the silence.
        const Bytes before = rig.dev->Setting(SimSettingsCopy::Current, KTCAP_HID_STATUS_IMAGE_MODE);
        rig.dev->ClearTranscript();
        rig.dev->SetSilent(200);
        QVERIFY(rig.dev->IsSilent());
        timer.restart();
        QCOMPARE(GetReport(h, KTCAP_HID_FEATURES, 4, p), HidError::GeneralFailure);
        QVERIFY(timer.elapsed() >= 190);
        QCOMPARE(SetReport(h, KTCAP_HID_STATUS_IMAGE_MODE, Bytes{1}), HidError::GeneralFailure);
        QCOMPARE(rig.dev->Setting(SimSettingsCopy::Current, KTCAP_HID_STATUS_IMAGE_MODE), before);
        // Exchanges that failed are recorded too, in order and with the result the caller got.
        const auto frames = rig.dev->Transcript();
        QCOMPARE(frames.size(), size_t(2));
        QCOMPARE(frames.at(0).id, KTCAP_HID_FEATURES);
        QCOMPARE(frames.at(0).result, HidError::GeneralFailure);
        QCOMPARE(frames.at(1).direction, SimFrameDirection::Set);
        QCOMPARE(frames.at(1).result, HidError::GeneralFailure);

        // A wait of a minute ends with the fault; the exchange under way still fails.
        rig.dev->SetSilent(60000);
        // Starts as None, which is not the expected result, so the GeneralFailure checked below
        // can only come from the exchange itself.
        HidError waited = HidError::None;
        std::thread caller([&] { waited = GetReport(h, KTCAP_HID_FEATURES, 4, p); });
        // Gives the thread time to send its read and start waiting before the fault is ended.
        QTest::qWait(100);
        timer.restart();
        rig.dev->SetSilent(0);
        caller.join();
        // Far below the 60 seconds of the wait, so passing means that SetSilent(0) woke the
        // caller. The limit is generous to bear a slow machine.
        QVERIFY(timer.elapsed() < 10000);
        QCOMPARE(waited, HidError::GeneralFailure);
        QVERIFY(!rig.dev->IsSilent());
        QCOMPARE(GetReport(h, KTCAP_HID_FEATURES, 4, p), HidError::None);
    }

    // A device that turns slow part way: the exchanges before the nth come back on time,
    // the nth and all after it wait, whichever handle makes them.
    void lateFromTheNthExchange()
    {
        SimTestRig rig("H4");
        // A second handle on the same device, as OpenFirst opens the only one the backend has. It
        // shows that the count belongs to the device: one exchange on each handle makes two, and
        // the third is the first to wait.
        const std::shared_ptr<IHidHandle> other = rig.OpenFirst();
        QVERIFY(other);
        // A minute is longer than any time limit in this test, so the waiting exchanges can only
        // be let go by SetLateAnswers(0).
        rig.dev->SetLateFrom(3, 60000);
        Bytes p;
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_FEATURES, 4, p), HidError::None);
        QCOMPARE(GetReport(*other, KTCAP_HID_FEATURES, 4, p), HidError::None);
        QCOMPARE(rig.dev->WaitingExchanges(), size_t(0));
        // Other is no result this test expects, so a thread that never stored its result would be
        // noticed.
        HidError third = HidError::Other;
        Bytes p3;
        std::thread waiting([&] { third = SetReport(*rig.handle, KTCAP_HID_STATUS_IMAGE_MODE, Bytes{1}); });
        // The write has to be waiting before the next thread starts. Otherwise the read could come
        // first and be the third exchange.
        QTRY_COMPARE_WITH_TIMEOUT(rig.dev->WaitingExchanges(), size_t(1), 5000);
        HidError fourth = HidError::Other;
        std::thread queued([&] { fourth = GetReport(*other, KTCAP_HID_FEATURES, 4, p3); });
        // The read counts as waiting as well, although it is queued behind the write.
        QTRY_COMPARE_WITH_TIMEOUT(rig.dev->WaitingExchanges(), size_t(2), 5000);
        // A late write still lands once it is answered.
        rig.dev->SetLateAnswers(0);
        // Joined only after the delay is lifted, or the joins would sit out the minute. The
        // results are plain variables and may be read only once their threads have ended.
        waiting.join();
        queued.join();
        QCOMPARE(third, HidError::None);
        QCOMPARE(fourth, HidError::None);
        QCOMPARE(rig.dev->Setting(SimSettingsCopy::Current, KTCAP_HID_STATUS_IMAGE_MODE).at(0), uint8_t(1));
        QCOMPARE(rig.dev->WaitingExchanges(), size_t(0));
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_FEATURES, 4, p), HidError::None);
    }

    void exchangesWithOneDeviceGoOneAtATime_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("late answers") << false;
        QTest::newRow("silent") << true;
    }
    // Control transfers to one USB device go one at a time: two threads' exchanges with
    // one device take the sum of their link waits, not the longest of them, and reach
    // the device in the order they came.
    void exchangesWithOneDeviceGoOneAtATime()
    {
        QFETCH(bool, silent);
        constexpr uint32_t kLinkMs = 400;
        SimTestRig rig("H4");
        const std::shared_ptr<IHidHandle> other = rig.OpenFirst(); // another thread's handle
        QVERIFY(other);
        const HidError expected = silent ? HidError::GeneralFailure : HidError::None;
        // The two faults differ in the result only: a late link answers in the end and a silent
        // one fails. Both hold the device for the same time, so the checks on time and order serve
        // both rows.
        silent ? rig.dev->SetSilent(kLinkMs) : rig.dev->SetLateAnswers(kLinkMs);
        rig.dev->ClearTranscript();
        QElapsedTimer timer;
        timer.start();
        HidError first = HidError::Other;
        HidError second = HidError::Other;
        Bytes p1;
        Bytes p2;
        std::thread poll([&] { first = GetReport(*rig.handle, KTCAP_HID_NOTIFY_STATUS, 8, p1); });
        // Without this wait either thread could reach the device first, and the order checked in
        // the transcript would be left to chance.
        QTRY_COMPARE_WITH_TIMEOUT(rig.dev->WaitingExchanges(), size_t(1), 5000);
        std::thread read([&] { second = GetReport(*other, KTCAP_HID_FEATURES, 4, p2); });
        poll.join();
        read.join();
        const qint64 nElapsed = timer.elapsed();
        // Two waits of 400 ms in a row take at least 800 ms. Run side by side, they would be over
        // after about 400.
        QVERIFY2(nElapsed >= 2 * kLinkMs, qPrintable(QString::number(nElapsed)));
        QCOMPARE(first, expected);
        QCOMPARE(second, expected);
        const auto frames = rig.dev->Transcript();
        QCOMPARE(frames.size(), size_t(2));
        QCOMPARE(frames.at(0).id, KTCAP_HID_NOTIFY_STATUS);
        QCOMPARE(frames.at(1).id, KTCAP_HID_FEATURES);
        rig.dev->SetSilent(0);
    }

    // Each device has its pipe: one stuck on a long wait holds up no other device.
    void devicesAnswerApart()
    {
        SimTestRig rig("H4");
        const std::shared_ptr<SimFramegateDevice> second = rig.backend.AddDevice("S4", "SN-OTHER");
        std::vector<HidDeviceInfo> list;
        QVERIFY(rig.backend.Enumerate(list));
        std::shared_ptr<IHidHandle> secondHandle;
        // The second device is picked by its serial number, so the test does not depend on the
        // order in which Enumerate lists the devices.
        for (const HidDeviceInfo& info : list)
            if (info.serial == "SN-OTHER")
                secondHandle = rig.backend.Open(info.devicePath);
        QVERIFY(secondHandle);
        rig.dev->SetLateAnswers(60000);
        HidError stuck = HidError::Other;
        Bytes p1;
        std::thread waiting([&] { stuck = GetReport(*rig.handle, KTCAP_HID_FEATURES, 4, p1); });
        QTRY_COMPARE_WITH_TIMEOUT(rig.dev->WaitingExchanges(), size_t(1), 5000);
        // The second device gets a delay of its own, so both devices are in a link wait at once
        // and a lock shared between them would show.
        second->SetLateAnswers(200);
        // Atomic because this thread polls it while the other may be writing it. stuck needs no
        // such care: it is read only after its thread is joined.
        std::atomic<bool> bAnswered{false};
        Bytes p2;
        std::thread other(
            [&] { bAnswered = GetReport(*secondHandle, KTCAP_HID_FEATURES, 4, p2) == HidError::None; });
        QTRY_VERIFY_WITH_TIMEOUT(bAnswered, 20000);
        // The first exchange is still waiting, which proves that the second device answered during
        // the wait and not after it.
        QCOMPARE(rig.dev->WaitingExchanges(), size_t(1));
        rig.dev->SetLateAnswers(0);
        waiting.join();
        other.join();
        QCOMPARE(stuck, HidError::None);
    }

    void corruptOneByteOfAnyReply()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        SimFramegateDevice& dev = *rig.dev;
        for (uint8_t id : CatalogueIds())
        {
            if (!FindReportSpec(id).CanGet())
                continue;
            const QString where = QString("id %1").arg(id);
            const size_t len = FormLength(dev, id);
            Bytes clean;
            // The reference for the comparisons below. They need a report to read the same each
            // time when nothing happens in between.
            QVERIFY2(GetReport(h, id, len, clean) == HidError::None, qPrintable(where));
            // The first and the last payload byte, the two ends of the valid range. For a report
            // of one byte they are the same, which does no harm because each corruption is used up
            // before the next is set.
            for (size_t offset : {size_t(0), len - 1})
            {
                dev.CorruptNextReply(id, offset, 0x5A);
                Bytes bad;
                QVERIFY2(GetReport(h, id, len, bad) == HidError::None, qPrintable(where));
                Bytes expected = clean;
                // The mask is applied by XOR, so a clean byte of 0x01 arrives as 0x5B. A mask
                // other than 0 changes the byte whatever it held. The offset counts payload bytes,
                // without the report id.
                expected[offset] ^= 0x5A;
                QVERIFY2(bad == expected, qPrintable(where));
                Bytes again;
                QVERIFY2(GetReport(h, id, len, again) == HidError::None, qPrintable(where));
                QVERIFY2(again == clean, qPrintable(where)); // only the next reply
            }
            // An offset beyond the reply changes nothing.
            dev.CorruptNextReply(id, len, 0xFF);
            Bytes same;
            QVERIFY2(GetReport(h, id, len, same) == HidError::None, qPrintable(where));
            QVERIFY2(same == clean, qPrintable(where));
        }
    }

    void countsBeyondTheirBounds_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("offset"); // the count or length byte
        QTest::addColumn<int>("bound");  // the most the device may put there
        QTest::newRow("video input sources") << int(KTCAP_HID_VIDEO_INPUT_SOURCES) << 0 << 16;
        QTest::newRow("audio input sources") << int(KTCAP_HID_AUDIO_INPUT_SOURCES) << 0 << 16;
        QTest::newRow("colour formats")
            << int(KTCAP_HID_VIDEO_OUTPUT_FOURCC) << int(KtFieldOffset<&VideoOutputFourcc::u8Count>()) << 3;
        QTest::newRow("frame sizes") << int(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE)
                                     << int(KtFieldOffset<&VideoOutputFrameSizes::u8Count>()) << 24;
        // An index starts at 0, so its highest value is one below the most entries: 23 for 24
        // frame sizes, and likewise 7 for 8 intervals further down.
        QTest::newRow("frame size default index")
            << int(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE)
            << int(KtFieldOffset<&VideoOutputFrameSizes::u8DefaultIndex>()) << 23;
        QTest::newRow("frame intervals") << int(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL)
                                         << int(KtFieldOffset<&VideoOutputFrameIntervals::u8Count>()) << 8;
        QTest::newRow("frame interval default index")
            << int(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL)
            << int(KtFieldOffset<&VideoOutputFrameIntervals::u8DefaultIndex>()) << 7;
        QTest::newRow("preferred timings")
            << int(KTCAP_HID_PREFERRED_TIMINGS) << int(KtFieldOffset<&PreferredTimings::u8Count>())
            << int(PreferredTimings::MAX_RECORDS);
        QTest::newRow("custom timings")
            << int(KTCAP_HID_CUSTOM_TIMINGS) << int(KtFieldOffset<&CustomTimings::u8Count>())
            << int(CustomTimings::MAX_RECORDS);
        QTest::newRow("custom resolutions")
            << int(KTCAP_HID_CUSTOM_RESOLUTIONS) << int(KtFieldOffset<&CustomResolutions::u8Count>())
            << int(CustomResolutions::MAX_ENTRIES);
        // One row for each audio node, as each has a volume report under its own id. The
        // InfoFrames below are handled the same way.
        for (uint32_t node = 0; node < KTCAP_AUDIO_NODE_COUNT; ++node)
            QTest::newRow(qPrintable(QString("volume channels node %1").arg(node)))
                << int(KtcapHidAudioVolumeId(node))
                << int(KtFieldOffset<&AudioVolumeRecord::u8ChannelCount>())
                << int(KTCAP_AUDIO_VOLUME_MAX_CHANNELS);
        for (uint32_t i = 0; i < KTCAP_INFOFRAME_COUNT; ++i)
            QTest::newRow(qPrintable(QString("InfoFrame %1 length").arg(i)))
                << int(KtcapHidInfoFrameId(i)) << int(KtFieldOffset<&InfoFramePacket::u8Length>())
                << int(KTCAP_INFOFRAME_MAX_PAYLOAD);
    }
    void countsBeyondTheirBounds()
    {
        QFETCH(int, id);
        QFETCH(int, offset);
        QFETCH(int, bound);
        // Every row runs on M1, so an id added to the table has to be readable on that model.
        SimTestRig rig("M1");
        const size_t len = FormLength(*rig.dev, uint8_t(id));
        Bytes p;
        QCOMPARE(GetReport(*rig.handle, uint8_t(id), len, p), HidError::None);
        // The bound itself is still allowed. For the frame sizes, a count of 24 passes here and
        // only 25 or more satisfies the check with the fault on.
        QVERIFY(p[size_t(offset)] <= bound);
        rig.dev->SetOutOfRangeCounts(true);
        QCOMPARE(GetReport(*rig.handle, uint8_t(id), len, p), HidError::None);
        QVERIFY(p[size_t(offset)] > bound);
        // Turning the fault off brings the proper count back with no reset between, so the fault
        // bends the replies and not what the device keeps.
        rig.dev->SetOutOfRangeCounts(false);
        QCOMPARE(GetReport(*rig.handle, uint8_t(id), len, p), HidError::None);
        QVERIFY(p[size_t(offset)] <= bound);
    }

    void usbSpeedsBeyondTheOffered()
    {
        SimTestRig rig("H3");
        // Counts the modes in a reply as the bytes that are not 0, leaving out the first byte,
        // which is not part of the list.
        auto offered = [&]
        {
            Bytes p;
            // QVERIFY cannot be used here, as it returns without a value from a lambda that
            // returns an int. A failed read gives -1 instead, which no count can equal.
            if (GetReport(*rig.handle, KTCAP_HID_USB_MAX_SPEED, KTCAP_LEN_USB_MAX_SPEED, p) != HidError::None)
                return -1;
            return int(std::count_if(p.begin() + 1, p.end(), [](uint8_t b) { return b != 0; }));
        };
        QCOMPARE(offered(), int(rig.dev->Model().usbSpeedModes.size()));
        // Seven modes where the device has one.
        rig.dev->SetOutOfRangeCounts(true);
        QCOMPARE(offered(), 7);
    }

    void textsWithoutTerminator_data()
    {
        // Offset and length describe one text field inside the channel info payload. All four rows
        // read the same report and look at different parts of it.
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("length");
        QTest::newRow("family name") << int(KtFieldOffset<&ChannelInfo::strFamilyName>())
                                     << int(ChannelInfo::NAME_LEN);
        QTest::newRow("product name")
            << int(KtFieldOffset<&ChannelInfo::strProductName>()) << int(ChannelInfo::NAME_LEN);
        QTest::newRow("firmware name")
            << int(KtFieldOffset<&ChannelInfo::strFirmwareName>()) << int(ChannelInfo::NAME_LEN);
        QTest::newRow("serial number")
            << int(KtFieldOffset<&ChannelInfo::strSerialNumber>()) << int(ChannelInfo::SERIAL_LEN);
    }
    void textsWithoutTerminator()
    {
        QFETCH(int, offset);
        QFETCH(int, length);
        SimTestRig rig("H4");
        Bytes clean;
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_CHANNEL_INFO, KTCAP_LEN_CHANNEL_INFO, clean),
                 HidError::None);
        rig.dev->SetUnterminatedStrings(true);
        Bytes p;
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_CHANNEL_INFO, KTCAP_LEN_CHANNEL_INFO, p), HidError::None);
        const auto begin = p.begin() + offset;
        // The search stops at the end of the field, not of the report. Getting that end back means
        // that the field holds no 0 byte at all.
        QVERIFY(std::find(begin, begin + length, 0) == begin + length);
        // The text itself is still there, the rest of the field filled.
        const std::string text = GetFixedString(clean.data(), clean.size(), size_t(offset), size_t(length));
        QVERIFY(!text.empty());
        QCOMPARE(std::string(begin, begin + text.size()), text);
        // With no terminator to stop at, GetFixedString gives the full length of the field and
        // does not run on into the next one.
        QCOMPARE(GetFixedString(p.data(), p.size(), size_t(offset), size_t(length)).size(), size_t(length));
    }

    void deviceNameWithoutTerminator_data()
    {
        // The report has two forms: a mode byte followed by a name, and the mode byte alone. The
        // second has no text to spoil, and the fault must leave its length and its mode as they
        // are.
        QTest::addColumn<QString>("model");
        QTest::newRow("32-byte form") << "H4";
        QTest::newRow("mode-only form") << "H2-old";
    }
    void deviceNameWithoutTerminator()
    {
        QFETCH(QString, model);
        SimTestRig rig(model.toStdString());
        const size_t len = FormLength(*rig.dev, KTCAP_HID_DEVICE_NAME);
        Bytes clean;
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_DEVICE_NAME, len, clean), HidError::None);
        rig.dev->SetUnterminatedStrings(true);
        Bytes p;
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_DEVICE_NAME, len, p), HidError::None);
        QCOMPARE(p.size(), len);
        QCOMPARE(p[0], clean[0]); // the mode stays
        // The name starts after the mode byte, which may itself be 0 and is left out. With the
        // mode-only form the range is empty and the check passes without looking at a byte.
        QVERIFY(std::find(p.begin() + 1, p.end(), 0) == p.end());
    }
};

// These tests need no window system, so the guiless main is enough. It still sets up the core
// application whose event loop qWait and the QTRY macros run while they wait.
QTEST_GUILESS_MAIN(TestSimFaults)
#include "test_sim_faults.moc"
