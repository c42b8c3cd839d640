// The simulated device's EDID and InfoFrames through SimHidBackend: a valid default EDID
// (checked by edid-decode as well) that "Default" brings back, the loop-through EDID on
// the products that have the output, and the nine InfoFrames of a locked HDMI signal.
#include "tests/sim/simlayoutrig.h"

#include "protocol/kt_report_edid.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// The EDID with its first timing's width changed and the base block summed again.
Bytes OtherEdid(const Bytes& edid, uint16_t width)
{
    // The EDID is taken apart in two steps: e holds the raw blocks and b the decoded fields of the
    // base block. Only b is edited, so nothing here touches the extension block.
    InputEdid e;
    e.Decode(edid.data(), edid.size());
    EdidBaseBlock b;
    e.DecodeBaseBlock(b);
    DetailedTimingDescriptor d;
    b.GetDetailedTiming(0, d);
    d.u16HActive = width;
    b.SetDetailedTiming(0, d);
    // The sum has to be taken after the timing is put back and before the block is encoded. Taken
    // earlier, it would still belong to the old width and the block would no longer sum to 0.
    b.UpdateChecksum();
    e.EncodeBaseBlock(b);
    Bytes out(KTCAP_LEN_EDID, 0);
    e.Encode(out.data(), out.size());
    return out;
}

// Both blocks sum to 0, the header is there and the first timing is a timing.
void CheckEdidShape(const Bytes& edid, DetailedTimingDescriptor& first)
{
    // A failed QVERIFY or QCOMPARE returns from this helper only, not from the test that called
    // it. The caller therefore has to ask currentTestFailed() before it uses first, which is
    // filled near the end of the helper.
    InputEdid e;
    QVERIFY(e.Decode(edid.data(), edid.size()));
    QVERIFY(KtEdidBlockChecksumOk(e.BaseBlock(), KTCAP_EDID_BLOCK_SIZE));
    QVERIFY(KtEdidBlockChecksumOk(e.ExtensionBlock(), KTCAP_EDID_BLOCK_SIZE));
    EdidBaseBlock b;
    QVERIFY(e.DecodeBaseBlock(b));
    QVERIFY(b.HasValidHeader());
    // One extension is what makes the EDID two blocks long: 128 bytes of base block and 128 of
    // extension, 256 in all.
    QCOMPARE(int(b.u8ExtensionCount), 1);
    QVERIFY(b.GetDetailedTiming(0, first));
    QVERIFY(first.IsTiming());
}

double RefreshHz(const DetailedTimingDescriptor& d)
{
    // The refresh rate is the pixel clock divided by all pixels of a frame, blanking included. For
    // 1080p60 that is 148500000 / (2200 * 1125) = 60. The casts keep the fraction, which an
    // integer division would drop.
    return double(d.PixelClockHz()) / (double(d.HTotal()) * double(d.VTotal()));
}
} // namespace

// The tests share no members: each one builds its own SimTestRig, so no setting, fault or
// notification carries over. rig.handle is the host's side, where reports are read and written,
// and rig.dev reaches into the device behind it.
class TestSimEdid : public QObject
{
    Q_OBJECT

private slots:
    void defaultEdidIsValidWith1080p60First_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("H4") << "H4";
        QTest::newRow("H0") << "H0";
        QTest::newRow("D2") << "D2";
        QTest::newRow("S2") << "S2";
    }
    void defaultEdidIsValidWith1080p60First()
    {
        QFETCH(QString, model);
        SimTestRig rig(model.toStdString());
        const Bytes edid = ReadReport(*rig.handle, KTCAP_HID_EDID);
        DetailedTimingDescriptor d;
        CheckEdidShape(edid, d);
        // Without this return, a failure inside the helper would be followed by checks on a timing
        // that was perhaps never decoded.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(int(d.u16HActive), 1920);
        QCOMPARE(int(d.u16VActive), 1080);
        QCOMPARE(d.PixelClockHz(), uint64_t(148500000));
        // Two decimals are kept so that 60.00 Hz (6000) is told apart from 59.94 Hz (5994), which
        // would pass if rounded to whole hertz.
        QCOMPARE(qRound(RefreshHz(d) * 100), 6000);
        EdidBaseBlock b;
        InputEdid e;
        e.Decode(edid.data(), edid.size());
        e.DecodeBaseBlock(b);
        QCOMPARE(int(b.u16ProductCode), int(rig.dev->Model().u16ProductId));
        EdidDisplayDescriptor name;
        // The name is expected at index 2 exactly. The test does not search the other descriptors,
        // so moving the name within the default EDID fails here.
        QVERIFY(b.GetDisplayDescriptor(2, name));
        QCOMPARE(int(name.u8Tag), int(KTCAP_EDID_TAG_PRODUCT_NAME));
        QCOMPARE(QString::fromStdString(name.TextValue()), QString("Framegate"));
    }

    void edidDecodeAcceptsTheDevicesEdids_data()
    {
        QTest::addColumn<int>("report");
        QTest::newRow("input EDID") << int(KTCAP_HID_EDID);
        QTest::newRow("loop-through EDID") << int(KTCAP_HID_LOOP_THROUGH_EDID);
    }
    void edidDecodeAcceptsTheDevicesEdids()
    {
        QFETCH(int, report);
        // findExecutable gives an empty string when the tool is not on the PATH. The row is then
        // skipped, not failed, because the tool is optional on a build machine.
        const QString tool = QStandardPaths::findExecutable("edid-decode");
        if (tool.isEmpty())
            QSKIP("edid-decode is not installed");
        SimTestRig rig("H4"); // has a loop-through output
        const Bytes edid = ReadReport(*rig.handle, uint8_t(report));
        QCOMPARE(int(edid.size()), 256);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("edid.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(reinterpret_cast<const char*>(edid.data()), qint64(edid.size())), qint64(256));
        // Closing flushes what QFile still buffers. The tool opens the file by its name from
        // another process and must find all 256 bytes.
        file.close();
        QProcess p;
        p.start(tool, {"--check", file.fileName()});
        QVERIFY(p.waitForFinished(30000));
        const QByteArray out = p.readAllStandardOutput() + p.readAllStandardError();
        // The exit code means something only after a normal exit, so both are checked. The tool's
        // own output is the failure message, which tells what it objected to.
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, out.constData());
        QVERIFY2(out.contains("EDID conformity: PASS"), out.constData());
    }

    void defaultBringsBackTheDevicesEdid()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        const Bytes original = ReadReport(h, KTCAP_HID_EDID);
        // The default's first timing is 1920 wide, so 1680 makes an EDID that cannot be mistaken
        // for the original in the comparisons below.
        const Bytes imported = OtherEdid(original, 1680);
        QCOMPARE(SetReport(h, KTCAP_HID_EDID, imported), HidError::None);
        QCOMPARE(ReadReport(h, KTCAP_HID_EDID), imported); // read back as written

        // 256 zero bytes ask for the default: the read that follows has it, not zeros.
        QCOMPARE(SetReport(h, KTCAP_HID_EDID, Bytes(KTCAP_LEN_EDID, 0)), HidError::None);
        QCOMPARE(ReadReport(h, KTCAP_HID_EDID), original);

        // A write of another length is not an EDID.
        QCOMPARE(SetReport(h, KTCAP_HID_EDID, Bytes(original.begin(), original.begin() + 128)),
                 HidError::GeneralFailure);
        // The refused write leaves the whole EDID as it was; its 128 bytes do not replace the
        // first block.
        QCOMPARE(ReadReport(h, KTCAP_HID_EDID), original);
    }

    void edidFollowsTheSettingsCopies()
    {
        // Three EDIDs tell the copies apart: the original is the factory default, the one of width
        // 1600 is saved, and the one of width 1440 exists only in the current settings. Reload has
        // to drop 1440 for 1600, and the reset has to give the original although 1600 was saved.
        SimTestRig rig("H2");
        IHidHandle& h = *rig.handle;
        const Bytes original = ReadReport(h, KTCAP_HID_EDID);
        const Bytes saved = OtherEdid(original, 1600);
        QCOMPARE(SetReport(h, KTCAP_HID_EDID, saved), HidError::None);
        QCOMPARE(SendOptions(h, KTCAP_OPTIONS_SAVE), HidError::None);
        QCOMPARE(SetReport(h, KTCAP_HID_EDID, OtherEdid(original, 1440)), HidError::None);
        QCOMPARE(SendOptions(h, KTCAP_OPTIONS_RELOAD), HidError::None);
        QCOMPARE(ReadReport(h, KTCAP_HID_EDID), saved);
        QCOMPARE(SendOptions(h, KTCAP_OPTIONS_RESET_DEFAULT), HidError::None);
        QCOMPARE(ReadReport(h, KTCAP_HID_EDID), original);

        EdidMode mode;
        mode.u8Value = 0xF5;
        QCOMPARE(SetReport(h, KTCAP_HID_EDID_MODE, Bytes{mode.u8Value}), HidError::None);
        QCOMPARE(int(ReadLayout<EdidMode>(h, KTCAP_HID_EDID_MODE).u8Value), 0xF5); // every bit kept
        QCOMPARE(SendOptions(h, KTCAP_OPTIONS_RESET_DEFAULT), HidError::None);
        QVERIFY(ReadLayout<EdidMode>(h, KTCAP_HID_EDID_MODE).IsAutoEdidOn());
    }

    void loopThroughEdidOnTheProductsWithTheOutput_data()
    {
        QTest::addColumn<QString>("model");
        for (const char* m : {"H4", "S4", "H3", "H2", "H0", "D2", "M1"})
            QTest::newRow(m) << m;
    }
    void loopThroughEdidOnTheProductsWithTheOutput()
    {
        QFETCH(QString, model);
        SimTestRig rig(model.toStdString());
        IHidHandle& h = *rig.handle;
        // The expectation comes from the model's own capability flags, not from the rows. A model
        // added to the list needs no further entry, whether it has the output or not.
        const bool output = (rig.dev->Model().u32VideoCapsFlags & KTCAP_VIDEO_CAPS_LOOP_THROUGH) != 0;
        QCOMPARE(ReadLayout<LoopThroughEdidValid>(h, KTCAP_HID_LOOP_THROUGH_EDID_VALID).IsPresent(), output);
        const Bytes edid = ReadReport(h, KTCAP_HID_LOOP_THROUGH_EDID);
        if (!output)
        {
            // A product without the output still answers the read with a report of full length.
            // Absence shows as zeros and not as an error.
            QCOMPARE(edid, Bytes(KTCAP_LEN_LOOP_THROUGH_EDID, 0));
            return;
        }
        // The display on the output is not the capture input: a 4K television.
        DetailedTimingDescriptor d;
        CheckEdidShape(edid, d);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(int(d.u16HActive), 3840);
        QCOMPARE(int(d.u16VActive), 2160);
        // Whole hertz are enough here: 30 and 29.97 both round to 30.
        QCOMPARE(qRound(RefreshHz(d)), 30);
        QVERIFY(edid != ReadReport(h, KTCAP_HID_EDID));
    }

    void loopThroughChangesAreAnnounced()
    {
        SimTestRig rig("H3");
        IHidHandle& h = *rig.handle;
        QCOMPARE(EnableNotify(h), HidError::None);
        // This read takes whatever is pending already. The exact comparison below would otherwise
        // also see bits that SetLoopThrough did not raise.
        ReadNotify(h);
        rig.dev->SetLoopThrough(false, Bytes());
        QCOMPARE(ReadNotify(h), KTCAP_NOTIFY_LOOP_THROUGH_CHANGED | KTCAP_NOTIFY_LOOP_THROUGH_EDID_CHANGED);
        QVERIFY(!ReadLayout<LoopThroughEdidValid>(h, KTCAP_HID_LOOP_THROUGH_EDID_VALID).IsPresent());
        QCOMPARE(ReadReport(h, KTCAP_HID_LOOP_THROUGH_EDID), Bytes(KTCAP_LEN_LOOP_THROUGH_EDID, 0));
    }

    void nineInfoFramesWhileHdmiIsLocked()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        // The mask has one bit for each InfoFrame index, so nine of them give (1 << 9) - 1 =
        // 0x1FF.
        QCOMPARE(ReadLayout<InfoFrameValid>(h, KTCAP_HID_INFOFRAME_VALID).u32Mask, 0x1FFu);
        for (uint32_t i = 0; i < KTCAP_INFOFRAME_COUNT; ++i)
        {
            const InfoFrameReport f = ReadLayout<InfoFrameReport>(h, KtcapHidInfoFrameId(i));
            QCOMPARE(int(f.u8Type), int(KtInfoFrameIndexType(i)));
            QVERIFY(f.u8Length > 0);
            QVERIFY2(f.IsChecksumValid(), qPrintable(QString("InfoFrame %1").arg(i)));
        }
        const InfoFrameReport avi = ReadLayout<InfoFrameReport>(h, KtcapHidInfoFrameId(KTCAP_INFOFRAME_AVI));
        QCOMPARE(int(avi.u8Length), 13);

        // They go with the signal and come back with it; the signal's bits announce both.
        QCOMPARE(EnableNotify(h), HidError::None);
        ReadNotify(h);
        rig.dev->SetNoSignal();
        // Only this bit is tested, since a lost signal may raise others in the same read.
        QVERIFY(ReadNotify(h) & KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE);
        QCOMPARE(ReadLayout<InfoFrameValid>(h, KTCAP_HID_INFOFRAME_VALID).u32Mask, 0u);
        for (uint32_t i = 0; i < KTCAP_INFOFRAME_COUNT; ++i)
            QCOMPARE(ReadReport(h, KtcapHidInfoFrameId(i)), Bytes(KTCAP_LEN_INFOFRAME, 0));
        // A default-constructed VideoSignal is a locked HDMI signal: the full mask below depends
        // on it.
        rig.dev->SetVideoSignal(SimFramegateDevice::VideoSignal());
        QVERIFY(ReadNotify(h) & KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE);
        QCOMPARE(ReadLayout<InfoFrameValid>(h, KTCAP_HID_INFOFRAME_VALID).u32Mask, 0x1FFu);
    }

    void noInfoFramesWithoutHdmi_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<uint32_t>("source");
        QTest::newRow("D2 on VGA") << "D2" << 0x200u;
        QTest::newRow("M1 on SDI") << "M1" << 0x400u;
        QTest::newRow("S2, SDI only") << "S2" << 0u;
    }
    void noInfoFramesWithoutHdmi()
    {
        QFETCH(QString, model);
        QFETCH(uint32_t, source);
        SimTestRig rig(model.toStdString());
        IHidHandle& h = *rig.handle;
        // A source of 0 marks a row that writes no source and keeps the input the rig starts with.
        if (source)
            QCOMPARE(SetReport(h, KTCAP_HID_VIDEO_INPUT_SOURCE, Le32Bytes(source)), HidError::None);
        QCOMPARE(ReadLayout<InfoFrameValid>(h, KTCAP_HID_INFOFRAME_VALID).u32Mask, 0u);
        QCOMPARE(ReadReport(h, KtcapHidInfoFrameId(KTCAP_INFOFRAME_AVI)), Bytes(KTCAP_LEN_INFOFRAME, 0));
    }

    void oneInfoFrameWithABadChecksumOnDemand()
    {
        SimTestRig rig("H2");
        IHidHandle& h = *rig.handle;
        QCOMPARE(EnableNotify(h), HidError::None);
        ReadNotify(h);
        // Taken before the fault, to show later that the length and the payload stayed and that
        // only the checksum no longer fits them.
        const InfoFrameReport before =
            ReadLayout<InfoFrameReport>(h, KtcapHidInfoFrameId(KTCAP_INFOFRAME_SPD));
        rig.dev->BreakInfoFrameChecksum(KTCAP_INFOFRAME_SPD);
        // An exact comparison: breaking one InfoFrame raises the SPD bit and no other.
        QCOMPARE(ReadNotify(h), KTCAP_NOTIFY_HDMI_INFOFRAME_SPD);
        QCOMPARE(ReadLayout<InfoFrameValid>(h, KTCAP_HID_INFOFRAME_VALID).u32Mask, 0x1FFu); // still present
        for (uint32_t i = 0; i < KTCAP_INFOFRAME_COUNT; ++i)
        {
            const InfoFrameReport f = ReadLayout<InfoFrameReport>(h, KtcapHidInfoFrameId(i));
            // Both ways at once: the SPD frame has to fail its checksum and the other eight have
            // to pass theirs.
            QCOMPARE(f.IsChecksumValid(), i != KTCAP_INFOFRAME_SPD);
        }
        const InfoFrameReport after =
            ReadLayout<InfoFrameReport>(h, KtcapHidInfoFrameId(KTCAP_INFOFRAME_SPD));
        QCOMPARE(int(after.u8Length), int(before.u8Length));
        QVERIFY(after.arPayload == before.arPayload);

        // A test's own InfoFrame stays until the HDMI signal goes.
        rig.dev->ClearInfoFrame(KTCAP_INFOFRAME_GAMUT);
        // One HDMI signal replaces another with no gap between them. The cleared GAMUT frame is
        // therefore not filled in again, and the SPD frame keeps its bad checksum.
        rig.dev->SetVideoSignal(SimFramegateDevice::VideoSignal());
        QVERIFY(!ReadLayout<InfoFrameValid>(h, KTCAP_HID_INFOFRAME_VALID).Has(KTCAP_INFOFRAME_GAMUT));
        QVERIFY(!ReadLayout<InfoFrameReport>(h, KtcapHidInfoFrameId(KTCAP_INFOFRAME_SPD)).IsChecksumValid());
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it, or
// the class's meta-object code would not be built.
QTEST_MAIN(TestSimEdid)
#include "test_sim_edid.moc"
