// The transcript of the simulated devices: a test's device keeps every frame, devices
// made from a FRAMEGATE_SIMULATE value keep only their latest frames, so a resident
// program does not grow.
#include "tests/sim/simtestrig.h"
#include "sim/simtranscript.h"

#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

// Allocations of this program while counting is on.
namespace
{
std::atomic<bool> g_bCounting{false};
std::atomic<int> g_nAllocations{0};
} // namespace

void* operator new(size_t n)
{
    if (g_bCounting.load())
        g_nAllocations.fetch_add(1);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

namespace
{
// A frame of n bytes whose content tells its number: id byte, then the number's bytes over and over.
std::vector<uint8_t> NumberedFrame(uint32_t nNumber, size_t n)
{
    std::vector<uint8_t> frame(n);
    for (size_t i = 0; i < n; ++i)
        frame[i] = i == 0 ? uint8_t(0x30) : uint8_t(nNumber >> (8 * (i % 4)));
    return frame;
}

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

    // A bounded transcript keeps the newest frames, whole and in order, however long
    // they are and however often its store has wrapped; fewer when they are long.
    void boundedRingKeepsTheNewestFramesWhole_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("shortest");
        QTest::addColumn<int>("longest");
        QTest::newRow("status polls") << 64 << 9 << 9;
        QTest::newRow("mixed lengths") << 64 << 1 << 1024;
        QTest::newRow("longest only") << 16 << 1024 << 1024;
        QTest::newRow("one frame") << 1 << 1 << 600;
        QTest::newRow("resident size") << int(SimHidBackend::kResidentTranscriptFrames) << 2 << 300;
    }
    void boundedRingKeepsTheNewestFramesWhole()
    {
        QFETCH(int, limit);
        QFETCH(int, shortest);
        QFETCH(int, longest);
        SimTranscript transcript;
        transcript.SetLimit(size_t(limit));
        std::mt19937 random(uint32_t(limit * 7919 + longest));
        std::uniform_int_distribution<int> length(shortest, longest);
        std::vector<size_t> lengths;
        const uint32_t nFrames = uint32_t(limit) * 5 + 3;
        for (uint32_t i = 0; i < nFrames; ++i)
        {
            const std::vector<uint8_t> frame = NumberedFrame(i, size_t(length(random)));
            lengths.push_back(frame.size());
            transcript.Record(SimFrameDirection::Set, frame[0], frame.size(), HidError::None, frame.data(),
                              frame.size());
            // Checked along the way, so every state of the wrapped store is seen.
            if (i % 97 != 0 && i + 1 != nFrames)
                continue;
            const auto kept = transcript.Frames();
            QVERIFY(!kept.empty());
            QVERIFY(kept.size() <= size_t(limit));
            size_t nBytes = 0;
            for (size_t k = 0; k < kept.size(); ++k)
            {
                const uint32_t nNumber = i + 1 - uint32_t(kept.size()) + uint32_t(k);
                QCOMPARE(kept[k].bytes, NumberedFrame(nNumber, lengths[nNumber]));
                QCOMPARE(kept[k].length, lengths[nNumber]);
                nBytes += kept[k].bytes.size();
            }
            // Only a full store keeps fewer frames than the limit.
            const size_t nStore =
                std::max(SimTranscript::kMinBytes, size_t(limit) * SimTranscript::kBytesPerFrame);
            if (kept.size() < size_t(limit) && kept.size() < i + 1)
                QVERIFY2(
                    nBytes + lengths[i - kept.size()] > nStore / 2,
                    qPrintable(QStringLiteral("%1 frames of %2 bytes kept").arg(kept.size()).arg(nBytes)));
        }
        // The last write of the id stays apart from the ring.
        QCOMPARE(transcript.LastSetPayload(0x30).size(), lengths.back() - 1);
    }

    void fullRingRecordsWithoutAllocating()
    {
        SimTranscript transcript;
        transcript.SetLimit(SimHidBackend::kResidentTranscriptFrames);
        std::vector<std::vector<uint8_t>> frames;
        for (uint32_t i = 0; i < 64; ++i)
            frames.push_back(NumberedFrame(i, 1 + (i * 37) % 1024));
        // Until the ring is full it may grow; then not once.
        for (size_t i = 0; i < SimHidBackend::kResidentTranscriptFrames * 2; ++i)
        {
            const auto& frame = frames[i % frames.size()];
            transcript.Record(SimFrameDirection::Set, frame[0], frame.size(), HidError::None, frame.data(),
                              frame.size());
        }
        g_nAllocations = 0;
        g_bCounting = true;
        for (size_t i = 0; i < SimHidBackend::kResidentTranscriptFrames * 3; ++i)
        {
            const auto& frame = frames[(i * 5) % frames.size()];
            const SimFrameDirection dir = i % 3 ? SimFrameDirection::Get : SimFrameDirection::Set;
            transcript.Record(dir, frame[0], frame.size(), i % 7 ? HidError::None : HidError::GeneralFailure,
                              frame.data(), i % 11 ? frame.size() : 1);
        }
        g_bCounting = false;
        QCOMPARE(g_nAllocations.load(), 0);
        QVERIFY(!transcript.Frames().empty());
    }
};

QTEST_GUILESS_MAIN(TestSimTranscript)
#include "test_sim_transcript.moc"
