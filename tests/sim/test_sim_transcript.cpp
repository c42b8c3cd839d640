// The transcript of the simulated devices: a test's device keeps every frame, devices
// made from a FRAMEGATE_SIMULATE value keep only their latest frames, so a resident
// program does not grow.
#include "tests/sim/simtestrig.h"

#include <QtTest>

namespace
{
// Writes the notification enable report n times, the low mask counting 0, 1, 2, ...
bool WriteNumberedFrames(IHidHandle& h, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        if (EnableNotify(h, i, 0) != HidError::None)
            return false;
    return true;
}

// The number a frame of WriteNumberedFrames carries.
uint32_t FrameNumber(const SimFramegateDevice::FrameRecord& r)
{
    return U32At(Bytes(r.bytes.begin() + 1, r.bytes.end()), 1);
}

std::shared_ptr<IHidHandle> OpenDevice(SimHidBackend& backend, const std::string& serial)
{
    return backend.Open(backend.CurrentPath(serial));
}
} // namespace

class TestSimTranscript : public QObject
{
    Q_OBJECT

private slots:
    void testDevicesKeepEveryFrame()
    {
        SimTestRig rig("H4");
        rig.dev->ClearTranscript();
        const uint32_t n = uint32_t(SimHidBackend::kResidentTranscriptFrames) * 2 + 10;
        QVERIFY(WriteNumberedFrames(*rig.handle, n));
        const auto t = rig.dev->Transcript();
        QCOMPARE(t.size(), size_t(n));
        QCOMPARE(FrameNumber(t.front()), 0u);
        QCOMPARE(FrameNumber(t.back()), n - 1);
    }

    void simulatedProgramDevicesKeepTheLatestFrames_data()
    {
        QTest::addColumn<QString>("simulate");
        QTest::newRow("one of each product") << "1";
        QTest::newRow("named models") << "H4,S2-old";
    }
    void simulatedProgramDevicesKeepTheLatestFrames()
    {
        QFETCH(QString, simulate);
        auto backend = SimHidBackend::FromSimulateValue(simulate.toStdString());
        QVERIFY(backend);
        // A device plugged in later is bounded too.
        backend->AddDevice("D2", "LATE-D2");
        const size_t limit = SimHidBackend::kResidentTranscriptFrames;
        const uint32_t n = uint32_t(limit) + 500;
        for (const auto& dev : backend->Devices())
        {
            auto h = OpenDevice(*backend, dev->Serial());
            QVERIFY(h);
            QVERIFY(WriteNumberedFrames(*h, n));
            const auto t = dev->Transcript();
            QCOMPARE(t.size(), limit);
            // The oldest went, the newest stayed, in order.
            QCOMPARE(FrameNumber(t.front()), n - uint32_t(limit));
            QCOMPARE(FrameNumber(t.back()), n - 1);
            QCOMPARE(FrameNumber(t[t.size() / 2]), n - uint32_t(limit) + uint32_t(t.size() / 2));
            // The last write of each report is kept apart from the bounded frames.
            QCOMPARE(dev->LastSetPayload(KTCAP_HID_NOTIFY_ENABLE).size(), size_t(KTCAP_LEN_NOTIFY_ENABLE));
        }
    }

    void limitSetByATest()
    {
        SimTestRig rig("S4");
        rig.dev->ClearTranscript();
        QVERIFY(WriteNumberedFrames(*rig.handle, 10));
        rig.dev->SetTranscriptLimit(4);
        auto t = rig.dev->Transcript();
        QCOMPARE(t.size(), size_t(4));
        QCOMPARE(FrameNumber(t.front()), 6u);
        QVERIFY(WriteNumberedFrames(*rig.handle, 3));
        t = rig.dev->Transcript();
        QCOMPARE(t.size(), size_t(4));
        QCOMPARE(FrameNumber(t.front()), 9u);
        QCOMPARE(FrameNumber(t.back()), 2u);
        // A backend's limit reaches its devices, present and later.
        rig.backend.SetTranscriptLimit(2);
        QCOMPARE(rig.dev->Transcript().size(), size_t(2));
        auto later = rig.backend.AddDevice("H3", "LATER-H3");
        auto h = OpenDevice(rig.backend, "LATER-H3");
        QVERIFY(h);
        QVERIFY(WriteNumberedFrames(*h, 5));
        QCOMPARE(later->Transcript().size(), size_t(2));
    }
};

QTEST_GUILESS_MAIN(TestSimTranscript)
#include "test_sim_transcript.moc"
