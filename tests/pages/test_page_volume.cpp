// The Volume page against a simulated device: which columns a device gets, what the
// sliders and mute buttons show and write, default levels, notices, and the report text.

#include "core/cexchangethread.h"
#include "core/framegatepresenter.h"
#include "pages/wtabpagevolume.h"
#include "tests/support/pagerig.h"
#include "protocol/kt_report_audio.h"
#include "protocol/kt_report_identity.h"
#include "sim/simmodel.h"
#include "tests/support/stdoutcapture.h"
#include "widgets/qcustomslider.h"
#include "widgets/qwrapperslider.h"
#include "widgets/wpushbutton.h"

#include <QLabel>
#include <QtTest>

#include <thread>

namespace
{
// Builds a volume record with one channel per level given. Levels count in hundredths of a
// decibel, so the range runs from -120.00 to 60.00 dB in steps of 1.00. Channels without a listed
// mute keep the record's initial value, and Record({}) yields the range alone with a channel count
// of 0.
AudioVolumeRecord Record(std::initializer_list<int> levels, std::initializer_list<int> mutes = {})
{
    AudioVolumeRecord r;
    r.u8ChannelCount = static_cast<uint8_t>(levels.size());
    r.s16MinLevel = -12000;
    r.s16MaxLevel = 6000;
    r.s16Step = 100;
    int c = 0;
    for (int l : levels)
        r.as16Level[c++] = static_cast<int16_t>(l);
    c = 0;
    for (int m : mutes)
        r.au8Mute[c++] = static_cast<uint8_t>(m);
    return r;
}
} // namespace

// The tests share one page and one rig. They put state on m_pDevice first and then call
// ReloadPage, because init() resets the device without telling the page, which still shows the
// previous test's values. A test that makes another device current has to go back to SN-H2 before
// it ends.
class TestPageVolume : public QObject
{
    Q_OBJECT

    PageRig m_rig;
    std::shared_ptr<SimFramegateDevice> m_pDevice; // old firmware: the device sets its own levels
    std::unique_ptr<WTabPageVolume> m_pPage;

    // Changes the device behind the page's back: sliders keep their old values until the next
    // ReloadPage or a notice that names the node.
    void SetNode(int nNode, const AudioVolumeRecord& record)
    {
        m_pDevice->SetSetting(SimSettingsCopy::Current, KtcapHidAudioVolumeId(uint32_t(nNode)),
                              PayloadOf(record));
    }
    // Reads the level back from the device, not from the page, so a test must let pending writes
    // finish first.
    AudioVolumeRecord Node(int nNode) const
    {
        AudioVolumeRecord r;
        const auto p = m_pDevice->Setting(SimSettingsCopy::Current, KtcapHidAudioVolumeId(uint32_t(nNode)));
        r.Decode(p.data(), p.size());
        return r;
    }
    // Finds a device by serial number, so no test depends on the order in which the presenter
    // lists them. Returns -1 when there is no match.
    static int IndexOf(const std::string& strSerial)
    {
        for (int i = 0; i < g_presenter.GetDeviceCount(); ++i)
            if (g_presenter.GetDeviceEntry(i)->channelInfo.strSerialNumber == strSerial)
                return i;
        return -1;
    }
    // Bit n of the mask announces node n: 0x05 is nodes 0 and 2, 0x1D is nodes 0, 2, 3 and 4. The
    // override replaces the device's own answer until init() clears it before the next test.
    void SetCaps(uint32_t u32Mask)
    {
        AudioCaps caps;
        caps.u32NodeMask = u32Mask;
        m_pDevice->SetReplyOverride(KTCAP_HID_AUDIO_CAPS, PayloadOf(caps));
    }

private slots:
    void initTestCase()
    {
        m_pDevice = m_rig.Add("H2-old", "SN-H2");
        QVERIFY(m_pDevice);
        // Every product with the audio levels it comes with, for Reset to Defaults.
        for (const std::string& strName : SimModel::Names())
            QVERIFY(m_rig.Add(strName, "SND-" + strName));
        // The devices are added before the rig starts, and the page is built last, once SN-H2 is
        // the current device.
        QVERIFY(m_rig.Start());
        QVERIFY(IndexOf("SN-H2") >= 0);
        m_rig.MakeCurrent(IndexOf("SN-H2"));
        m_pPage = std::make_unique<WTabPageVolume>();
        m_pPage->show();
    }

    // Destroys the page while the rig and its devices still exist. If setup stopped early the
    // pointer is null and the reset does nothing.
    void cleanupTestCase() { m_pPage.reset(); }

    // Runs before each test function and each data row. It drops the capability override and gives
    // all eight nodes two channels at 0.00 dB, on SN-H2 alone; the SND- devices keep whatever they
    // hold.
    void init()
    {
        m_pDevice->ClearReplyOverride(KTCAP_HID_AUDIO_CAPS);
        for (int n = 0; n < 8; ++n)
            SetNode(n, Record({0, 0}));
    }

    void oneMicrophoneColumn()
    {
        SetCaps(0x01);
        m_pPage->ReloadPage(-1, false);
        // GetSlider returns null for a node without a column, which is how the tests tell whether
        // a column exists.
        QVERIFY(m_pPage->GetSlider(0));
        for (int n = 1; n < 8; ++n)
            QVERIFY(!m_pPage->GetSlider(n));
        QCOMPARE(m_pPage->GetNodeTitle(0)->text(), QStringLiteral("Mic"));
        const QString strReport = m_pPage->GetReportHtml();
        QVERIFY(!strReport.contains(QStringLiteral("PLAYBACK")));
        // Matching through to the closing tags proves that the microphone is the last row, and the
        // heading just before it that it is also the first. Nodes missing from the mask therefore
        // get no row here.
        QVERIFY(strReport.contains(QStringLiteral("<tr><th class=\"sub-title\">Volume - RECORD</th></tr>"
                                                  "<tr><th>Microphone:</th><td>0.00 dB</td></tr>\r\n"
                                                  "</table></div>\r\n")));
    }

    void nodeWithoutChannelsHasNoColumn()
    {
        SetCaps(0x05);
        // A default record has no channels. The node is still announced in the mask, so it loses
        // its column but keeps a report row reading "Not detected".
        SetNode(2, AudioVolumeRecord());
        m_pPage->ReloadPage(-1, false);
        QVERIFY(m_pPage->GetSlider(0));
        QVERIFY(!m_pPage->GetSlider(2));
        QVERIFY(m_pPage->GetReportHtml().contains(QStringLiteral("<th>Line In:</th><td>Not detected</td>")));
    }

    // The slider shows the mean of all channels, muted or not: (-1000 + -3000) / 2 = -2000. The
    // report averages the unmuted ones, so with the first channel muted it reads -30.00 dB. One
    // muted channel is enough to disable the slider.
    void levelsAndMutes_data()
    {
        QTest::addColumn<QVector<int>>("levels");
        QTest::addColumn<QVector<int>>("mutes");
        QTest::addColumn<int>("slider");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::newRow("both unmuted") << QVector<int>{-1000, -3000} << QVector<int>{0, 0} << -2000 << true
                                      << QStringLiteral("-20.00 dB");
        QTest::newRow("first muted") << QVector<int>{-1000, -3000} << QVector<int>{1, 0} << -2000 << false
                                     << QStringLiteral("-30.00 dB");
        QTest::newRow("both muted") << QVector<int>{-1000, -3000} << QVector<int>{1, 1} << -2000 << false
                                    << QStringLiteral("Muted");
        // Eight channels at -10000 add up to -80000, below what 16 bits can hold, so this row
        // fails if the sum is kept in the width of a level.
        QTest::newRow("eight low channels") << QVector<int>(8, -10000) << QVector<int>(8, 0) << -10000 << true
                                            << QStringLiteral("-100.00 dB");
    }

    void levelsAndMutes()
    {
        QFETCH(QVector<int>, levels);
        QFETCH(QVector<int>, mutes);
        QFETCH(int, slider);
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        SetCaps(0x01);
        // Takes just the range from Record; the count, levels and mutes come from the data row,
        // whose two vectors must be of equal length.
        AudioVolumeRecord r = Record({});
        r.u8ChannelCount = static_cast<uint8_t>(levels.size());
        for (int c = 0; c < levels.size(); ++c)
        {
            r.as16Level[c] = static_cast<int16_t>(levels[c]);
            r.au8Mute[c] = static_cast<uint8_t>(mutes[c]);
        }
        SetNode(0, r);
        m_pPage->ReloadPage(-1, false);
        QCOMPARE(m_pPage->GetSlider(0)->GetValue(), slider);
        QCOMPARE(m_pPage->GetSlider(0)->isEnabled(), enabled);
        // The mute button is down exactly when the slider is disabled.
        QCOMPARE(m_pPage->GetMuteButton(0)->isChecked(), !enabled);
        QVERIFY(
            m_pPage->GetReportHtml().contains(QStringLiteral("<th>Microphone:</th><td>%1</td>").arg(text)));
    }

    // A device answering more channels than the record holds counts only those.
    void outOfRangeChannelCountIsBounded()
    {
        SetCaps(0x01);
        AudioVolumeRecord r = Record({});
        r.u8ChannelCount = 16;
        for (int c = 0; c < 16; ++c)
            r.as16Level[c] = -1600;
        std::vector<uint8_t> payload = PayloadOf(r);
        // The count is altered in the encoded bytes, so the sixteen levels stay intact and the
        // count alone is out of range.
        payload[KtFieldOffset<&AudioVolumeRecord::u8ChannelCount>()] = 200;
        m_pDevice->SetSetting(SimSettingsCopy::Current, KtcapHidAudioVolumeId(0), payload);
        m_pPage->ReloadPage(-1, false);
        // Sixteen levels of -1600 average to -1600. Dividing the same sum, -25600, by the claimed
        // 200 would give -128 instead.
        QCOMPARE(m_pPage->GetSlider(0)->GetValue(), -1600);
    }

    void muteThenUnmuteRestoresTheLevel()
    {
        SetCaps(0x01);
        SetNode(0, Record({-1500, -1500}));
        m_pPage->ReloadPage(-1, false);
        m_pPage->GetMuteButton(0)->click();
        // The click returns before the device has the change, so the test waits for the write
        // before it looks at the node.
        QVERIFY(WaitForWrites());
        QCOMPARE(Node(0).au8Mute[0], KTCAP_AUDIO_VOLUME_MUTED);
        QCOMPARE(Node(0).au8Mute[1], KTCAP_AUDIO_VOLUME_MUTED);
        QVERIFY(!m_pPage->GetSlider(0)->isEnabled());
        SetNode(0, Record({-4000, -4000}, {1, 1})); // changed at the device meanwhile
        m_pPage->GetMuteButton(0)->click();
        QVERIFY(WaitForWrites());
        const AudioVolumeRecord after = Node(0);
        QCOMPARE(after.au8Mute[0], KTCAP_AUDIO_VOLUME_UNMUTED);
        QCOMPARE(after.au8Mute[1], KTCAP_AUDIO_VOLUME_UNMUTED);
        // The level that returns is the -1500 the page held when it muted, not the -4000 set on
        // the device in the meantime.
        QCOMPARE(int(after.as16Level[0]), -1500);
        QCOMPARE(int(after.as16Level[1]), -1500);
        QCOMPARE(m_pPage->GetSlider(0)->GetValue(), -1500);
        QVERIFY(!g_presenter.HasUnsavedChanges()); // volumes never count as unsaved
    }

    void sliderWritesEveryChannel()
    {
        SetCaps(0x01);
        m_pPage->ReloadPage(-1, false);
        m_pPage->GetSlider(0)->SetValue(-2500);
        QVERIFY(WaitForWrites());
        QCOMPARE(int(Node(0).as16Level[0]), -2500);
        QCOMPARE(int(Node(0).as16Level[1]), -2500);
        QVERIFY(m_pPage->GetSlider(0)->GetValueLabel());
        // The label under the slider leaves out the unit that the report adds: "-25.00" here,
        // "-25.00 dB" there.
        QCOMPARE(m_pPage->GetSlider(0)->GetValueLabel()->text(), QStringLiteral("-25.00"));
    }

    // On a device that answers every exchange late, the slider and the mute button never
    // hold the window's thread: the node's read and write go to the device's request
    // thread, and once they are answered the device holds the change.
    void changesOnASlowDeviceLeaveTheWindowFree_data()
    {
        QTest::addColumn<bool>("mute"); // the mute button, else the slider
        QTest::newRow("slider") << false;
        QTest::newRow("mute button") << true;
    }
    void changesOnASlowDeviceLeaveTheWindowFree()
    {
        QFETCH(bool, mute);
        SetCaps(0x01);
        SetNode(0, Record({-1500, -1500}));
        m_pPage->ReloadPage(-1, false);
        // The delay starts after the reload, so loading the page is not part of what is measured.
        m_pDevice->SetLateAnswers(200);
        (void)CExchangeThread::TakeWatchedWaits();
        // Waits recorded earlier were discarded just above, so the list read below covers this one
        // change, made on the page's own thread.
        CExchangeThread::WatchThread(std::this_thread::get_id());
        if (mute)
            m_pPage->GetMuteButton(0)->click();
        else
            m_pPage->GetSlider(0)->SetValue(-2500);
        const bool bAnswered = WaitForWrites(60000);
        const auto waits = CExchangeThread::TakeWatchedWaits();
        // A default thread id matches no running thread, which ends the watch. This and the delay
        // are undone before the first check, because a failing QVERIFY returns at once and would
        // leave them on for later tests.
        CExchangeThread::WatchThread(std::thread::id());
        m_pDevice->SetLateAnswers(0);
        QVERIFY(bAnswered);
        QVERIFY2(waits.empty(), "the window waited for the device");
        const AudioVolumeRecord held = Node(0);
        for (int c = 0; c < 2; ++c)
        {
            // Muting leaves the level at -1500 and sets the mute flags; moving the slider changes
            // the level and leaves the flags unmuted.
            QCOMPARE(int(held.as16Level[c]), mute ? -1500 : -2500);
            QCOMPARE(held.au8Mute[c], mute ? KTCAP_AUDIO_VOLUME_MUTED : KTCAP_AUDIO_VOLUME_UNMUTED);
        }
        if (!mute)
            QCOMPARE(m_pPage->GetSlider(0)->GetValueLabel()->text(), QStringLiteral("-25.00"));
    }

    // A slider dragged over a slow device: the steps that wait behind the write on its
    // way give way to the latest, and the last step is the one the device keeps.
    void dragOnASlowDeviceSendsTheLastLevel()
    {
        SetCaps(0x01);
        m_pPage->ReloadPage(-1, false);
        // Empties the transcript so that the writes counted below come from this drag alone.
        m_pDevice->ClearTranscript();
        m_pDevice->SetLateAnswers(100);
        // Fifty steps go from -100 down to -5000. qWait also runs the event loop, so answers can
        // reach the page between steps, as in a real drag.
        for (int nStep = 1; nStep <= 50; ++nStep)
        {
            m_pPage->GetSlider(0)->SetValue(-100 * nStep);
            QTest::qWait(5); // the user's hand, not a bound
        }
        const bool bAnswered = WaitForWrites(60000);
        m_pDevice->SetLateAnswers(0);
        QVERIFY(bAnswered);
        const QList<int> writes = WriteIds(*m_pDevice);
        // Fifty steps may cause ten writes at most; one write per step would mean that waiting
        // steps were queued instead of replaced.
        QVERIFY2(!writes.isEmpty() && writes.size() <= 10, qPrintable(QString::number(writes.size())));
        AudioVolumeRecord last;
        const std::vector<uint8_t> payload = Writes(*m_pDevice).back().bytes;
        // The first byte of a write is not part of the record, so decoding starts at the second.
        QVERIFY(last.Decode(payload.data() + 1, payload.size() - 1));
        QCOMPARE(int(last.as16Level[0]), -5000);
        QCOMPARE(int(Node(0).as16Level[1]), -5000);
        QCOMPARE(m_pPage->GetSlider(0)->GetValue(), -5000);
    }

    void defaultsOfTheProduct()
    {
        SetCaps(0x1D);
        // The microphone starts muted to show that restoring the defaults also unmutes it.
        SetNode(0, Record({0, 0}, {1, 1}));
        m_pPage->ReloadPage(-1, false);
        m_pPage->SetDefaultVolume();
        QVERIFY(WaitForWrites());
        QCOMPARE(int(Node(0).as16Level[0]), 3750);
        QCOMPARE(Node(0).au8Mute[0], KTCAP_AUDIO_VOLUME_UNMUTED);
        QCOMPARE(int(Node(2).as16Level[0]), 0);
    }

    // Reset to Defaults on each product, with the levels and ranges the device itself
    // reports: the microphone ends at the product's default level, never clamped to the
    // top of a range too small for it.
    void defaultMicrophoneLevelOnEveryProduct_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("level");
        for (const std::string& strName : SimModel::Names())
        {
            // rfind with position 0 matches at the start of the name only, so this is a prefix
            // test: names beginning with H2 or H3 expect 37.50 dB, the others 0.
            const bool bLoud = strName.rfind("H2", 0) == 0 || strName.rfind("H3", 0) == 0;
            QTest::newRow(strName.c_str()) << QString::fromStdString(strName) << (bLoud ? 3750 : 0);
        }
    }
    void defaultMicrophoneLevelOnEveryProduct()
    {
        QFETCH(QString, model);
        QFETCH(int, level);
        const std::string strSerial = "SND-" + model.toStdString();
        std::shared_ptr<SimFramegateDevice> pDevice;
        // Looks up the simulated device itself, so the result is read from the device that was
        // reset and not from m_pDevice.
        for (const auto& p : m_rig.Backend().Devices())
            if (p->Serial() == strSerial)
                pDevice = p;
        QVERIFY(pDevice);
        const int nIndex = IndexOf(strSerial);
        QVERIFY(nIndex >= 0);
        m_rig.MakeCurrent(nIndex);
        m_pPage->ReloadPage(-1, false);
        m_pPage->SetDefaultVolume();
        QVERIFY(WaitForWrites());
        AudioVolumeRecord mic;
        const auto p =
            pDevice->Setting(SimSettingsCopy::Current, KtcapHidAudioVolumeId(KTCAP_AUDIO_NODE_MICROPHONE));
        QVERIFY(mic.Decode(p.data(), p.size()));
        QVERIFY(mic.u8ChannelCount > 0);
        // The device's own range must contain the default; otherwise the equal levels below could
        // not be told from a clamped result.
        QVERIFY(mic.s16MinLevel <= level && level <= mic.s16MaxLevel);
        for (size_t c = 0; c < mic.u8ChannelCount; ++c)
        {
            QCOMPARE(int(mic.as16Level[c]), level);
            QCOMPARE(mic.au8Mute[c], KTCAP_AUDIO_VOLUME_UNMUTED);
        }
        QVERIFY(m_pPage->GetSlider(0));
        // Reads the inner slider control, whose own range must also reach the default level.
        QCOMPARE(m_pPage->GetSlider(0)->GetSlider()->value(), level);
        // The other tests change and read m_pDevice, so the page has to show SN-H2 again.
        m_rig.MakeCurrent(IndexOf("SN-H2"));
        m_pPage->ReloadPage(-1, false);
    }

    // Loading the page leaves the program's standard output alone.
    void loadWritesNothingOnStandardOutput()
    {
        StdoutCapture capture;
        m_pPage->ReloadPage(-1, false);
        QCOMPARE(capture.Lines(), QStringList());
        // Confirms that the reload really built a column, since a load that did nothing would be
        // silent too.
        QVERIFY(m_pPage->GetSlider(0));
    }

    void noticeForTheMicAlsoRefreshesLineOut()
    {
        SetCaps(0x1D);
        m_pPage->ReloadPage(-1, false);
        SetNode(0, Record({-700, -700}));
        SetNode(3, Record({-800, -800}));
        SetNode(2, Record({-900, -900}));
        // The notice names the microphone alone, yet nodes 0 and 3 are reread. Node 2 changed on
        // the device as well and must keep showing its old level.
        PageRig::Notify(KTCAP_NOTIFY_VOLUME_MICROPHONE);
        QCOMPARE(m_pPage->GetSlider(0)->GetValue(), -700);
        QCOMPARE(m_pPage->GetSlider(3)->GetValue(), -800);
        QCOMPARE(m_pPage->GetSlider(2)->GetValue(), 0); // not named, not refreshed
    }

    // The presenter calls the listener on its notification thread: the page touches no
    // slider there, and shows the device's level once its own thread runs the work.
    void noticeFromTheNotificationThreadWaitsForThePagesThread()
    {
        SetCaps(0x1D);
        m_pPage->ReloadPage(-1, false);
        SetNode(0, Record({-700, -700}));
        std::thread notifier([] { g_presenter.DispatchNotifyStatus(KTCAP_NOTIFY_VOLUME_MICROPHONE); });
        // Once the join returns, the listener has finished, but this thread, which owns the page,
        // has not yet run any queued work. The slider must therefore still show 0.
        notifier.join();
        QCOMPARE(m_pPage->GetSlider(0)->GetValue(), 0);
        QVERIFY(WaitForNoticeRereads());
        QCOMPARE(m_pPage->GetSlider(0)->GetValue(), -700);
    }

    // A notice during a drag is kept: at release the other nodes show what the device
    // has, the dragged node keeps the user's level.
    void noticeDuringADragIsAppliedAtRelease()
    {
        SetCaps(0x1D);
        m_pPage->ReloadPage(-1, false);
        QCustomSlider* pMic = m_pPage->GetSlider(0)->GetSlider();
        // Emitting the signals directly stands in for a mouse press and release, which is how the
        // page learns that a drag begins and ends.
        emit pMic->sliderPressed();
        m_pPage->GetSlider(0)->SetValue(-1200);
        // The user's write must land before the device is changed below, or it could overwrite the
        // -3300 that the test puts there.
        QVERIFY(WaitForWrites());
        SetNode(2, Record({-900, -900}));
        SetNode(0, Record({-3300, -3300}));
        PageRig::Notify(KTCAP_NOTIFY_VOLUME_LINE_IN | KTCAP_NOTIFY_VOLUME_MICROPHONE);
        QCOMPARE(m_pPage->GetSlider(2)->GetValue(), 0); // not during the drag
        emit pMic->sliderReleased();
        QCOMPARE(m_pPage->GetSlider(2)->GetValue(), -900);
        // The device holds -3300 and the notice named this node too, but the level the user
        // dragged to wins.
        QCOMPARE(m_pPage->GetSlider(0)->GetValue(), -1200);
    }

    void embeddedCaptureLabelFollowsTheFamily()
    {
        SetCaps(0x10);
        m_pPage->ReloadPage(-1, false);
        QCOMPARE(m_pPage->GetNodeTitle(4)->text(), QStringLiteral("HDMI"));
        QVERIFY(m_pPage->GetReportHtml().contains(QStringLiteral("<th>HDMI:</th><td>0.00 dB</td>")));
        // Without channels the node has no column, and its report row falls back from the family's
        // name to the general "HDMI / SDI".
        SetNode(4, AudioVolumeRecord());
        m_pPage->ReloadPage(-1, false);
        QVERIFY(
            m_pPage->GetReportHtml().contains(QStringLiteral("<th>HDMI / SDI:</th><td>Not detected</td>")));
    }

    // Node 4's column is captioned as its report row: the input family, or "HDMI / SDI"
    // for the products of neither family.
    void embeddedCaptureCaptionOfEachProduct_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("caption");
        QTest::newRow("H0") << "SND-H0"
                            << "HDMI / SDI";
        QTest::newRow("M3") << "SND-M3"
                            << "HDMI / SDI";
        QTest::newRow("H4") << "SND-H4"
                            << "HDMI";
        QTest::newRow("S4") << "SND-S4"
                            << "SDI";
    }
    void embeddedCaptureCaptionOfEachProduct()
    {
        QFETCH(QString, serial);
        QFETCH(QString, caption);
        const int nIndex = IndexOf(serial.toStdString());
        QVERIFY(nIndex >= 0);
        m_rig.MakeCurrent(nIndex);
        m_pPage->ReloadPage(-1, false);
        // No capability override is set here, so each product's own answer has to announce node 4.
        QVERIFY(m_pPage->GetNodeTitle(4));
        QCOMPARE(m_pPage->GetNodeTitle(4)->text(), caption);
        QVERIFY(
            m_pPage->GetReportHtml().contains(QStringLiteral("<th>") + caption + QStringLiteral(":</th>")));
        m_rig.MakeCurrent(IndexOf("SN-H2"));
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestPageVolume)
#include "test_page_volume.moc"
