// The input EDID panel, the detailed timing editor and the loop-through and InfoFrame
// views, against simulated devices: what the device holds after each action, what the
// panes and report rows show, EDID files in and out, and edid-decode's view of an EDID
// the editor wrote.

#include "tests/support/editorrig.h"
#include "tests/editors/slowdevice.h"
#include "tests/support/pagereads.h"
#include "tests/support/windowwatchdog.h"

#include "editors/ccvtcalculator.h"
#include "editors/cedidfileexport.h"
#include "editors/cgtfcalculator.h"
#include "editors/detailedtiming.h"
#include "editors/qcustomtimingdialog.h"
#include "editors/qedidinputwidget.h"
#include "editors/qedidloopthroughwidget.h"
#include "editors/qinfoframewidget.h"
#include "editors/qtimingcellwidget.h"
#include "editors/qtimingsdetaillist.h"
#include "editors/qwarningwidget.h"
#include "protocol/kt_edid.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_edid.h"
#include "sim/simedidarea.h"
#include "widgets/wpushbutton.h"

#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace
{
using Bytes = std::vector<uint8_t>;
using Copy = SimFramegateDevice::SettingsCopy;

// Reads the EDID straight from the simulator's current settings, not through the panel under test.
// Checks built on it therefore tell what the device really holds, whatever the pane shows.
Bytes DeviceEdid(SimFramegateDevice& device)
{
    return device.Setting(Copy::Current, KTCAP_HID_EDID);
}

// An EDID whose first descriptor is the given timing, checksum right.
Bytes EdidWithTiming(uint16_t u16ProductId, const DetailedTimingDescriptor& timing)
{
    // The timing is put in before the checksum is renewed, and the block is encoded last. In
    // another order the stored bytes would carry a checksum for the old timing, and the editor
    // would refuse the EDID as invalid. Descriptor 0 starts at byte 54 of the base block, which is
    // why the tests decode from there.
    Bytes edid = SimEdidArea::DefaultEdid(u16ProductId);
    EdidBaseBlock block;
    block.Decode(edid.data(), edid.size());
    block.SetDetailedTiming(0, timing);
    block.UpdateChecksum();
    block.Encode(edid.data(), edid.size());
    return edid;
}

// Builds a descriptor from the numbers a mode line gives. Blanking is the whole gap between active
// areas, so the back porch isn't passed but follows from the rest: for 1080p60 with 280 pixels of
// blanking, 88 of front porch and 44 of sync, 148 pixels remain for it.
DetailedTimingDescriptor Dtd(double dClockMHz, int hActive, int hBlank, int hFront, int hSync, int vActive,
                             int vBlank, int vFront, int vSync)
{
    DetailedTimingDescriptor d;
    // The field counts units of 10 kHz, so 148.50 MHz becomes 14850. Adding a half before the cast
    // rounds to the nearest unit; a plain cast would lose a whole unit whenever the product lands
    // a hair below the integer in floating point.
    d.u16PixelClock = uint16_t(dClockMHz * 100 + 0.5);
    d.u16HActive = uint16_t(hActive);
    d.u16HBlank = uint16_t(hBlank);
    d.u16HFrontPorch = uint16_t(hFront);
    d.u16HSyncWidth = uint16_t(hSync);
    d.u16VActive = uint16_t(vActive);
    d.u16VBlank = uint16_t(vBlank);
    d.u8VFrontPorch = uint8_t(vFront);
    d.u8VSyncWidth = uint8_t(vSync);
    // Image size in millimetres and flags are defaults that the special timings below overwrite.
    // The flags 0x1E mean digital separate sync (bits 4 and 3) with vertical and horizontal
    // polarity positive (bits 2 and 1), progressive because bit 7 is clear.
    d.u16HImageSize = 531;
    d.u16VImageSize = 299;
    d.u8Flags = 0x1E;
    return d;
}

// An import as the panel makes it: what ImportFile answers, or once the device answered
// the EDID it sent, what became of it.
QEDIDInputWidget::ImportResult Import(QEDIDInputWidget& panel, const QString& strPath)
{
    // The spy has to exist before ImportFile is called, since it records only signals emitted
    // after it was connected.
    QSignalSpy finished(&panel, &QEDIDInputWidget::importFinished);
    const QEDIDInputWidget::ImportResult result = panel.ImportFile(strPath);
    // A result other than Sent is final: the file was turned down before anything went to the
    // device, so there is no signal to wait for.
    if (result != QEDIDInputWidget::ImportResult::Sent)
        return result;
    // If the writes don't come to an end, or the signal came not at all or more than once, the
    // answer stays Sent. The tests calling this helper expect some other result, so such a run
    // fails at their comparison.
    if (!WaitForWrites() || finished.size() != 1)
        return QEDIDInputWidget::ImportResult::Sent;
    // The first index picks the emission, the second its argument, which the spy keeps as a
    // QVariant.
    return finished.at(0).at(0).value<QEDIDInputWidget::ImportResult>();
}

// The pane keeps the lines; QTextEdit gives them back with line feeds only.
QString Pane(const uint8_t* pEdid)
{
    return QEDIDInputWidget::PaneEdidHex(pEdid).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Returns the full path, or an empty string if the file couldn't be opened or was written short.
// The local QFile closes when the function returns, so the bytes are flushed before a caller opens
// the path again.
QString WriteFile(const QTemporaryDir& dir, const char* pszName, const QByteArray& bytes)
{
    const QString strPath = dir.filePath(QString::fromLatin1(pszName));
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return strPath;
}

// Copies at most n bytes and never reads past the end of the vector. The QByteArray makes its own
// copy, so it is fine to pass a temporary vector, as several tests do.
QByteArray AsBytes(const Bytes& v, size_t n)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), int(std::min(n, v.size())));
}

// The loop-through display's base block as an EDID of its own: no extension announced.
QByteArray OneBlockEdid()
{
    // The extension count has to be cleared before the checksum is set, because the count is one
    // of the bytes the checksum covers. With the old count left in, the 128 bytes would announce
    // an extension they don't have, which is one of the cases the import refuses.
    Bytes block = SimEdidArea::LoopThroughDisplayEdid();
    block.resize(KTCAP_EDID_BLOCK_SIZE);
    block[KtFieldOffset<&EdidBaseBlock::u8ExtensionCount>()] = 0;
    KtEdidSetBlockChecksum(block.data(), block.size());
    return AsBytes(block, block.size());
}

// A valid EDID of three blocks: the loop-through display's, with its extension twice.
QByteArray ThreeBlockEdid()
{
    Bytes edid = SimEdidArea::LoopThroughDisplayEdid();
    // The count lies in the base block, so that block alone needs a new checksum. The extension
    // carries a checksum of its own and stays valid when repeated, which makes 3 x 128 = 384 bytes
    // with three valid blocks.
    edid[KtFieldOffset<&EdidBaseBlock::u8ExtensionCount>()] = 2;
    KtEdidSetBlockChecksum(edid.data(), KTCAP_EDID_BLOCK_SIZE);
    edid.insert(edid.end(), edid.begin() + KTCAP_EDID_BLOCK_SIZE, edid.begin() + 2 * KTCAP_EDID_BLOCK_SIZE);
    return AsBytes(edid, edid.size());
}

// 1920x1080i at 74.25 MHz as TVs announce it: 540 lines a field, interlaced, digital
// separate sync, both polarities positive.
DetailedTimingDescriptor Interlaced1080()
{
    DetailedTimingDescriptor d = Dtd(74.25, 1920, 280, 88, 44, 540, 22, 2, 5);
    d.u16HImageSize = 800; // the display size the base block gives
    d.u16VImageSize = 450;
    // This is the 0x1E of Dtd with bit 7 added, the interlace flag. The line counts of the
    // descriptor are those of one field, which is why 1080i is given here with 540 active lines.
    d.u8Flags = 0x9E;
    return d;
}

// 800x480 at 33.30 MHz, a clock whose field (3330) divided by 100 is no exact double.
DetailedTimingDescriptor Clock3330()
{
    // The totals are 800 + 256 = 1056 pixels and 480 + 45 = 525 lines, so 33.30 MHz gives about
    // 60.06 Hz. The test of the typed rate uses the same totals.
    DetailedTimingDescriptor d = Dtd(33.30, 800, 256, 40, 128, 480, 45, 13, 3);
    d.u16HImageSize = 800; // the display size the base block gives
    d.u16VImageSize = 450;
    return d;
}

// 640x480 at 60 Hz with an 8-pixel border all round, as old VGA monitors announce it: the
// blanking holds both borders of its direction.
DetailedTimingDescriptor BorderedVga()
{
    // The totals are 800 x 525, and 25.20 MHz over them is exactly 60 Hz. Of the 160 blanking
    // pixels 16 belong to the two borders, 8 to the front porch and 96 to the sync, which leaves
    // 40 for the back porch. Vertically 45 - 16 - 2 - 2 leaves 25 lines.
    DetailedTimingDescriptor d = Dtd(25.20, 640, 160, 8, 96, 480, 45, 2, 2);
    d.u16HImageSize = 800; // the display size the base block gives
    d.u16VImageSize = 450;
    d.u8HBorder = 8;
    d.u8VBorder = 8;
    // Digital separate sync with both polarity bits clear, so both syncs are negative.
    d.u8Flags = 0x18;
    return d;
}

// Runs the external edid-decode with its conformity check on the bytes. The exit code goes out
// through the pointer and the text through the return value, so a test can check the verdict and
// also search for single lines.
QString EdidDecodeCheck(const QByteArray& edid, int* pExitCode)
{
    // The folder is removed together with its contents when this object goes out of scope, so it
    // has to outlive the process that reads the file in it.
    QTemporaryDir dir;
    const QString strPath = WriteFile(dir, "check.bin", edid);
    QProcess process;
    process.start(QStringLiteral("edid-decode"), {QStringLiteral("-c"), strPath});
    process.waitForFinished(10000);
    *pExitCode = process.exitCode();
    // Both streams are joined so that a failing check prints the whole of what the tool said,
    // wherever it said it.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}
} // namespace

// Qt Test runs the private slots one after the other, and a slot with a matching _data function
// once for each of its rows. A test that needs a device builds its own EditorRig, puts the wanted
// EDID into the simulator and then opens a panel or dialog on it. Because g_presenter is shared,
// tests that look at the change mark first set its state themselves.
class TestEdidEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<QVariant>(); }

    void paneAndReportShowTheDeviceEdid()
    {
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        QEDIDInputWidget panel;
        // A new panel shows the placeholder until the first Reload; creating it puts no EDID into
        // the pane.
        QCOMPARE(panel.GetPane()->toPlainText(), QStringLiteral("N/A"));
        panel.Reload();
        const Bytes edid = DeviceEdid(rig.Device());
        const QString pane = panel.GetPane()->toPlainText();
        QVERIFY(pane.startsWith(QStringLiteral("00:  00 FF FF FF FF FF FF 00 ")));
        QVERIFY(pane.contains(QStringLiteral("\nF0:  ")));
        // The 256 bytes make 16 rows of 16, from 00 to F0, and the last row ends in a line feed as
        // well, hence 16 and not 15.
        QCOMPARE(pane.count(QLatin1Char('\n')), 16);
        // The report form has three spaces after the offset where the pane has two. With true the
        // rows end in HTML breaks and hold no carriage return; with false they end in CR LF.
        const QString hex = QEDIDInputWidget::FormatEdidHex(edid.data(), true);
        QVERIFY(hex.startsWith(QStringLiteral("00:   00 FF FF FF FF FF FF 00")));
        QCOMPARE(hex.count(QStringLiteral("<BR>")), 16);
        QVERIFY(!hex.contains(QLatin1Char('\r')));
        QCOMPARE(QEDIDInputWidget::FormatEdidHex(edid.data(), false).count(QStringLiteral("\r\n")), 16);

        // A failed read leaves what the pane showed.
        rig.Device().FailNext(KTCAP_HID_EDID, 1, HidError::GeneralFailure);
        panel.Reload();
        QCOMPARE(panel.GetPane()->toPlainText(), pane);
    }

    // The expected values stand in the order of the labels in the test below: adapt, keep last,
    // add audio, limited clock. Bit 0 works the other way round from the rest: clear means that
    // adapting is on, which is why 0x06 and 0x08 both report it as enabled without naming it.
    void reportRowsFollowTheOptionBits_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QStringList>("values");
        const QString e = QStringLiteral("Enable");
        const QString d = QStringLiteral("Disable");
        QTest::newRow("H4 automatic, keep last and audio") << "H4" << 0x06 << QStringList{e, e, e, d};
        // Bits 1 to 3 are set here too, but with bit 0 set their rows read Disable all the same.
        QTest::newRow("H4 automatic off hides the rest") << "H4" << 0x0F << QStringList{d, d, d, d};
        QTest::newRow("H2 limited clock") << "H2" << 0x08 << QStringList{e, d, d, e};
        // The same bits that enable three rows on the H4 enable none here: the rows depend on the
        // model as well as on the stored byte.
        QTest::newRow("D2 has no options") << "D2" << 0x06 << QStringList{d, d, d, d};
    }
    void reportRowsFollowTheOptionBits()
    {
        QFETCH(QString, model);
        QFETCH(int, bits);
        QFETCH(QStringList, values);
        EditorRig rig({model.toLatin1().constData()});
        QVERIFY(rig.IsReady());
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_EDID_MODE, {uint8_t(bits)});
        QEDIDInputWidget panel;
        // Reload isn't called before this. The rows have to show the device's state even if the
        // pane has never been filled.
        const QString rows = panel.GetReportRows();
        const QStringList labels = {QStringLiteral("Adapt EDID:"), QStringLiteral("Keep last:"),
                                    QStringLiteral("Add audio:"), QStringLiteral("Limited pixel clock:")};
        for (int i = 0; i < labels.size(); ++i)
            QVERIFY2(rows.contains(
                         QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\r\n").arg(labels[i], values[i])),
                     qPrintable(rows));
        QVERIFY(rows.contains(
            QStringLiteral("<tr><th>Capture device EDID:</th><td style=\"font-family:'Courier "
                           "New',monospace,monaco;font-weight:bold;font-size:14px;color:#dadada;"
                           "\">00:   00 FF FF FF FF FF FF 00")));
    }

    void noDeviceChangesNothing()
    {
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        // Takes the selection away but leaves the simulated device in place, so that the last
        // check can still see whether something was written to it.
        g_presenter.SetCurrentDevice(-1, false);
        QEDIDInputWidget panel;
        QEDIDLoopThroughWidget loop;
        QCOMPARE(panel.GetReportRows(), QString());
        QCOMPARE(loop.GetReportRows(), QString());
        panel.Reload();
        loop.Reload();
        QCOMPARE(panel.GetPane()->toPlainText(), QStringLiteral("N/A"));
        // Without a device the export button stays enabled. It is disabled when a device is there
        // and has no loop-through EDID, as loopThroughViewAndRows shows.
        QVERIFY(loop.GetExportButton()->isEnabled());
        rig.Device().ClearTranscript();
        panel.GetDefaultButton()->click();
        QVERIFY(WaitForWrites());
        QTemporaryDir dir;
        // With no device the export ends before a file is made, which the check for the file's
        // absence confirms.
        QCOMPARE(CEdidFileExport::SaveTo(&panel, KTCAP_HID_EDID, dir.filePath("none.bin")),
                 CEdidFileExport::Result::NoDevice);
        QVERIFY(!QFile::exists(dir.filePath("none.bin")));
        QVERIFY(rig.Writes().empty());
    }

    // Each row pairs the bytes of a file with whether the import takes them. The rows vary the
    // length, the announced extension count, the header and the two checksums one at a time, so a
    // row that fails points to the rule that broke.
    void importTakesTheFirst256BytesOfAValidEdid_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("taken");
        // The loop-through display's EDID, so the device changes when it is taken.
        const Bytes edid = SimEdidArea::LoopThroughDisplayEdid();
        const QByteArray whole = AsBytes(edid, 256);
        auto spoilt = [&](int nAt)
        {
            // Flipping the lowest bit changes the block's byte sum by one, enough to break its
            // checksum. Index 1 hits the fixed header, 20 the rest of the base block and 200 the
            // extension, which starts at 128.
            QByteArray b = whole;
            b[nAt] = char(b[nAt] ^ 0x01);
            return b;
        };
        const QByteArray oneBlock = OneBlockEdid();
        QTest::newRow("256 bytes") << whole << true;
        QTest::newRow("one block of 128 bytes, padded with 0xFF") << oneBlock << true;
        QTest::newRow("one block followed by filler") << oneBlock + QByteArray(128, char(0xFF)) << true;
        QTest::newRow("one block followed by anything") << oneBlock + QByteArray(128, char(0x5A)) << true;
        // The base block announces one extension, so two blocks make up the whole EDID. The 44
        // bytes behind them belong to none and don't count against the file.
        QTest::newRow("300 bytes: the first 256") << whole + QByteArray(44, char(0x5A)) << true;
        QTest::newRow("384 bytes, two extensions") << ThreeBlockEdid() << true;
        QTest::newRow("128 bytes announcing an extension they lack") << whole.left(128) << false;
        QTest::newRow("200 bytes, the extension cut") << whole.left(200) << false;
        QTest::newRow("100 bytes") << whole.left(100) << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("no header") << spoilt(1) << false;
        QTest::newRow("base block checksum") << spoilt(20) << false;
        QTest::newRow("extension checksum") << spoilt(200) << false;
        // The file has 384 bytes but announces one extension, so the broken block is among the 256
        // bytes that would be sent. The extra length must not hide it.
        QTest::newRow("extension checksum of a longer file") << spoilt(200) + QByteArray(128, 0) << false;
    }
    void importTakesTheFirst256BytesOfAValidEdid()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, taken);
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        BoxAnswerer boxes;
        QTemporaryDir dir;
        const QString path = WriteFile(dir, "in.bin", file);
        QVERIFY(!path.isEmpty());
        // Kept for the refused files: after one of them the device has to hold exactly these
        // bytes.
        const Bytes before = DeviceEdid(rig.Device());
        QEDIDInputWidget panel;
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        rig.Device().ClearTranscript();

        const auto result = Import(panel, path);
        if (taken)
        {
            QCOMPARE(result, QEDIDInputWidget::ImportResult::Imported);
            // The array starts out full of 0xFF, so a 128-byte file leaves the upper half as
            // padding. For longer files the copy stops at 256. Bytes that follow a single block in
            // the file are kept as they are, 0x5A included.
            Bytes expected(256, 0xFF);
            std::copy(file.begin(), file.begin() + std::min(file.size(), 256), expected.begin());
            // A file announcing more extensions than the one the device holds: the device
            // gets the count 1, and the checksum rises by what the count fell.
            const int nAnnounced = expected[126];
            if (nAnnounced > 1)
            {
                // For the three-block file the count falls from 2 to 1 and the checksum byte rises
                // by 1, so the block still sums to zero modulo 256. The cast lets the checksum
                // wrap from 0xFF to 0x00.
                expected[126] = 1;
                expected[127] = uint8_t(expected[127] + nAnnounced - 1);
            }
            // The first check looks at what was sent, the next at what the device stored, and the
            // one after at what the pane shows. Together they tell a wrong write from a wrong
            // read-back.
            QCOMPARE(rig.Device().LastSetPayload(KTCAP_HID_EDID), expected);
            QCOMPARE(DeviceEdid(rig.Device()), expected);
            QCOMPARE(panel.GetPane()->toPlainText(), Pane(expected.data()));
            QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Immediate);
            if (nAnnounced > 1)
            {
                // The message may come up after the import has finished, so the check keeps the
                // event loop running until it is there.
                QTRY_COMPARE(boxes.m_seen.size(), 1);
                QVERIFY(boxes.m_seen.at(0).startsWith(
                    QStringLiteral("The file holds more than one extension block.")));
            }
            else
                QVERIFY(boxes.m_seen.isEmpty());
        }
        else
        {
            QCOMPARE(result, QEDIDInputWidget::ImportResult::NotEdid);
            QCOMPARE(DeviceEdid(rig.Device()), before);
            // The file is judged before the device is involved: a refused one must not lead to a
            // write, not even of the same bytes.
            QCOMPARE(rig.WriteCount(KTCAP_HID_EDID), size_t(0));
            QTRY_COMPARE(boxes.m_seen.size(), 1);
            QVERIFY(boxes.m_seen.at(0).startsWith(QStringLiteral("The file is not a valid EDID")));
        }
    }

    // What the program exports it takes again: a one-block EDID comes back from the
    // device with 128 bytes of filler after it, and that file imports as it is.
    void anExportedEdidImportsAgain()
    {
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        BoxAnswerer boxes;
        QEDIDInputWidget panel;
        QTemporaryDir dir;
        const QString strOneBlock = WriteFile(dir, "one.bin", OneBlockEdid());
        QCOMPARE(Import(panel, strOneBlock), QEDIDInputWidget::ImportResult::Imported);
        // The device's copy of the one-block EDID is the reference for the second import.
        const Bytes held = DeviceEdid(rig.Device());
        const QString strExported = dir.filePath("exported.bin");
        QCOMPARE(CEdidFileExport::SaveTo(&panel, KTCAP_HID_EDID, strExported),
                 CEdidFileExport::Result::Saved);
        QFile exported(strExported);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const QByteArray bytes = exported.readAll();
        QCOMPARE(bytes, OneBlockEdid() + QByteArray(128, char(0xFF)));

        // Puts a different EDID into the device first. Without this step the second import could
        // do nothing at all and the comparison with the held bytes would still pass.
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_EDID,
                                SimEdidArea::DefaultEdid(KTCAP_PRODUCT_ID_FRAMEGATE_H4));
        QCOMPARE(Import(panel, strExported), QEDIDInputWidget::ImportResult::Imported);
        QCOMPARE(DeviceEdid(rig.Device()), held);
        // The same for the device's own two-block EDID.
        QCOMPARE(CEdidFileExport::SaveTo(&panel, KTCAP_HID_LOOP_THROUGH_EDID, strExported),
                 CEdidFileExport::Result::Saved);
        // This file announces its one extension and has it, so it goes in unchanged, and the check
        // at the end makes sure that no message about dropped blocks appears.
        QCOMPARE(Import(panel, strExported), QEDIDInputWidget::ImportResult::Imported);
        QCOMPARE(DeviceEdid(rig.Device()), SimEdidArea::LoopThroughDisplayEdid());
        QVERIFY(boxes.m_seen.isEmpty());
    }

    void importReportsAnUnreadableFileAndARefusingDevice()
    {
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        BoxAnswerer boxes;
        QEDIDInputWidget panel;
        QTemporaryDir dir;
        rig.Device().ClearTranscript();
        QCOMPARE(Import(panel, dir.filePath("missing.bin")), QEDIDInputWidget::ImportResult::Unreadable);
        // A folder exists but can't be opened as a file, so it has to be reported like a missing
        // file and not as an invalid EDID.
        QCOMPARE(Import(panel, dir.path()), QEDIDInputWidget::ImportResult::Unreadable);
        QCOMPARE(rig.WriteCount(KTCAP_HID_EDID), size_t(0));

        const Bytes before = DeviceEdid(rig.Device());
        const QString path = WriteFile(dir, "ok.bin", AsBytes(SimEdidArea::LoopThroughDisplayEdid(), 256));
        // The count of 1 uses up the failure on the write. The read that follows it succeeds, and
        // that is where the pane gets the old EDID from.
        rig.Device().FailNext(KTCAP_HID_EDID, 1, HidError::GeneralFailure); // the write fails
        QCOMPARE(Import(panel, path), QEDIDInputWidget::ImportResult::Refused);
        QCOMPARE(DeviceEdid(rig.Device()), before);
        // The pane shows what the device holds after the attempt.
        QCOMPARE(panel.GetPane()->toPlainText(), Pane(before.data()));
        // The device answers the write but reads back another EDID.
        const Bytes other = SimEdidArea::DefaultEdid(KTCAP_PRODUCT_ID_FRAMEGATE_H2);
        // The write goes through, but reads are answered with the H2's EDID. The import may not go
        // by the write's success alone: it has to compare what comes back, and the pane has to
        // show that and not what was sent.
        rig.Device().SetReplyOverride(KTCAP_HID_EDID, other);
        QCOMPARE(Import(panel, path), QEDIDInputWidget::ImportResult::Refused);
        QCOMPARE(panel.GetPane()->toPlainText(), Pane(other.data()));
        rig.Device().ClearReplyOverride(KTCAP_HID_EDID);
        // Four attempts give four messages, in the order of the attempts: two files that couldn't
        // be read, then two EDIDs the device didn't take.
        QTRY_COMPARE(boxes.m_seen.size(), 4);
        QCOMPARE(boxes.m_seen.at(0), QStringLiteral("Read EDID file failed!"));
        QCOMPARE(boxes.m_seen.at(1), QStringLiteral("Read EDID file failed!"));
        QCOMPARE(boxes.m_seen.at(2), QStringLiteral("The device did not take the EDID."));
        QCOMPARE(boxes.m_seen.at(3), QStringLiteral("The device did not take the EDID."));
        QVERIFY(!boxes.m_lockFree.contains(false));
    }

    void exportWritesWhatTheDeviceHoldsOrNothing()
    {
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        BoxAnswerer boxes;
        QEDIDInputWidget panel;
        QTemporaryDir dir;
        // The suggested name is built from the model and the serial number of the current device.
        QVERIFY(CEdidFileExport::DefaultPath().endsWith(QStringLiteral("/Framegate H4 (SN-E0).bin")));

        const QString path = dir.filePath("out.bin");
        QCOMPARE(CEdidFileExport::SaveTo(&panel, KTCAP_HID_EDID, path), CEdidFileExport::Result::Saved);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), AsBytes(DeviceEdid(rig.Device()), 256));
        // The same QFile is opened again further down, and opening one that is still open fails,
        // so it has to be closed here.
        file.close();

        // A failed read leaves an existing file as it was and makes none.
        rig.Device().FailNext(KTCAP_HID_EDID, 1, HidError::GeneralFailure);
        // The device has to be read before the target file is opened for writing. Opening it first
        // would truncate the earlier export and lose it when the read fails.
        QCOMPARE(CEdidFileExport::SaveTo(&panel, KTCAP_HID_EDID, path), CEdidFileExport::Result::ReadFailed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), AsBytes(DeviceEdid(rig.Device()), 256));
        file.close();
        rig.Device().FailNext(KTCAP_HID_LOOP_THROUGH_EDID, 1, HidError::GeneralFailure);
        QCOMPARE(CEdidFileExport::SaveTo(&panel, KTCAP_HID_LOOP_THROUGH_EDID, dir.filePath("loop.bin")),
                 CEdidFileExport::Result::ReadFailed);
        QVERIFY(!QFile::exists(dir.filePath("loop.bin")));
        // A folder that cannot hold the file.
        QCOMPARE(CEdidFileExport::SaveTo(&panel, KTCAP_HID_EDID, dir.filePath("no/such/folder/x.bin")),
                 CEdidFileExport::Result::WriteFailed);
        // Two failed reads and one failed write have each brought up a message; the successful
        // export at the start brought none.
        QTRY_COMPARE(boxes.m_seen.size(), 3);
        QCOMPARE(boxes.m_seen.at(2), QStringLiteral("Couldn't write the EDID file."));

        // The same target that got no file after the failed read. The injected failure was good
        // for one exchange, so this attempt has to leave the file in place.
        QCOMPARE(CEdidFileExport::SaveTo(&panel, KTCAP_HID_LOOP_THROUGH_EDID, dir.filePath("loop.bin")),
                 CEdidFileExport::Result::Saved);
        QFile loop(dir.filePath("loop.bin"));
        QVERIFY(loop.open(QIODevice::ReadOnly));
        QCOMPARE(loop.readAll(), AsBytes(SimEdidArea::LoopThroughDisplayEdid(), 256));
    }

    // Default, an import and the timing dialog's OK on a device that answers every
    // exchange 200 ms late: the window's thread waits for none of the exchanges, and the
    // device then holds the EDID sent.
    void aSlowDeviceNeverHoldsTheWindow_data()
    {
        QTest::addColumn<QString>("control");
        for (const char* pszControl : {"default", "import", "timing dialog"})
            QTest::newRow(pszControl) << QString::fromLatin1(pszControl);
    }
    void aSlowDeviceNeverHoldsTheWindow()
    {
        QFETCH(QString, control);
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        BoxAnswerer boxes;
        const Bytes factory = DeviceEdid(rig.Device());
        const Bytes display = SimEdidArea::LoopThroughDisplayEdid();
        // A new rig already holds the factory EDID. The Default button can only be shown to work
        // if the device holds something else beforehand.
        if (control == "default")
            rig.Device().SetSetting(Copy::Current, KTCAP_HID_EDID, display);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, "in.bin", AsBytes(display, 256));
        QEDIDInputWidget panel;
        panel.Reload();
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        bool bDialogSeen = false;
        // The handler is set up before the button is clicked, because the dialog then runs its own
        // event loop and the handler has to act from inside it.
        if (control == "timing dialog")
            WhenDialogOpens<QCustomTimingDialog>(&panel,
                                                 [&](QCustomTimingDialog* pDialog)
                                                 {
                                                     bDialogSeen = true;
                                                     pDialog->GetModeComboBox()->setCurrentIndex(
                                                         TIMING_MODE_CVT);
                                                     pDialog->OnOKBtnClicked();
                                                 });
        // Connected ahead of the slow run so that the one importFinished signal can't be missed.
        QSignalSpy finished(&panel, &QEDIDInputWidget::importFinished);
        const LateDrive drive =
            DriveLate(rig.Device(), 200,
                      [&]
                      {
                          if (control == "default")
                              panel.GetDefaultButton()->click();
                          else if (control == "import")
                              QCOMPARE(panel.ImportFile(path), QEDIDInputWidget::ImportResult::Sent);
                          else
                          {
                              panel.GetTimingButton()->click();
                              // The click returns before the editor is done, since the EDID has to
                              // be fetched late first. The action therefore waits until the dialog
                              // was seen and the panel has finished with it.
                              QTRY_VERIFY_WITH_TIMEOUT(bDialogSeen && !panel.IsOpeningTimingDialog(), 60000);
                          }
                      });
        // Two separate demands: the device answered what it was asked, and the list of places
        // where the window's thread waited is empty. If not, the list is printed.
        QVERIFY(drive.bAnswered);
        QVERIFY2(drive.waits.isEmpty(), qPrintable(drive.waits.join(QStringLiteral(", "))));
        const Bytes held = DeviceEdid(rig.Device());
        if (control == "default")
            QCOMPARE(held, factory);
        else if (control == "import")
        {
            QCOMPARE(held, display);
            QCOMPARE(finished.size(), 1);
            QCOMPARE(finished.at(0).at(0).value<QEDIDInputWidget::ImportResult>(),
                     QEDIDInputWidget::ImportResult::Imported);
        }
        else
        {
            DetailedTimingDescriptor d;
            // The first detailed timing is the 18 bytes from offset 54. Its clock of 17300 stands
            // for 173.00 MHz, the CVT timing for 1920x1080 at 60 Hz that the handler chose.
            d.Decode(held.data() + 54, 18);
            QCOMPARE(int(d.u16PixelClock), 17300);
        }
        // The pane has to follow what the device holds after the exchange, and the change has to
        // be marked as unsaved, whichever of the three controls caused it.
        QCOMPARE(panel.GetPane()->toPlainText(), Pane(held.data()));
        QVERIFY(g_presenter.HasUnsavedChanges());
        QVERIFY2(boxes.m_seen.isEmpty(), qPrintable(boxes.m_seen.join(QLatin1Char('\n'))));
    }

    // An import on a device that answers every exchange half a second late: the window
    // goes on answering meanwhile, and the device then holds the EDID, sent once and read
    // back after it.
    void anImportOnAVerySlowDeviceKeepsTheWindowAnswering()
    {
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        BoxAnswerer boxes;
        const Bytes display = SimEdidArea::LoopThroughDisplayEdid();
        QTemporaryDir dir;
        const QString path = WriteFile(dir, "in.bin", AsBytes(display, 256));
        QEDIDInputWidget panel;
        panel.Reload();
        rig.Device().ClearTranscript();
        // The watchdog measures how long the window's thread goes without answering. The short
        // wait lets the start-up work run out, and Reset then drops what was measured during it,
        // so the figure covers the import alone.
        WindowWatchdog watchdog(std::chrono::milliseconds(5));
        QTest::qWait(50);
        watchdog.Reset();
        const LateDrive drive =
            DriveLate(rig.Device(), 500,
                      [&] { QCOMPARE(panel.ImportFile(path), QEDIDInputWidget::ImportResult::Sent); });
        watchdog.Stop();
        QVERIFY(drive.bAnswered);
        QVERIFY2(drive.waits.isEmpty(), qPrintable(drive.waits.join(QStringLiteral(", "))));
        // The write and the read-back take at least 500 ms each, so an import done on the window's
        // thread would show up as a long wait here as well as in the list above.
        QVERIFY2(watchdog.LongestWait() < std::chrono::milliseconds(2000),
                 qPrintable(QStringLiteral("the window waited %1 ms").arg(watchdog.LongestWait().count())));
        QCOMPARE(DeviceEdid(rig.Device()), display);
        QCOMPARE(panel.GetPane()->toPlainText(), Pane(display.data()));
        // The write and then its read-back, each answered before the next went out.
        QStringList frames;
        for (const SimFrameRecord& frame : rig.Device().Transcript())
            frames << QStringLiteral("%1 %2 %3")
                          .arg(QLatin1String(frame.direction == SimFrameDirection::Set ? "set" : "get"))
                          .arg(frame.id)
                          .arg(frame.result == HidError::None ? "answered" : "failed");
        // Exactly two frames in this order: a repeated write, an extra read or a read sent ahead
        // of the write would change the list.
        QCOMPARE(frames, (QStringList{"set 152 answered", "get 152 answered"}));
        QVERIFY2(boxes.m_seen.isEmpty(), qPrintable(boxes.m_seen.join(QLatin1Char('\n'))));
    }

    void defaultBringsBackTheDeviceEdid()
    {
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        QEDIDInputWidget panel;
        const Bytes factory = DeviceEdid(rig.Device());
        // Moves the device away from its factory EDID so that the return to it can be seen.
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_EDID, SimEdidArea::LoopThroughDisplayEdid());
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        rig.Device().ClearTranscript();
        panel.GetDefaultButton()->click();
        QVERIFY(WaitForWrites());
        // Default is requested by sending 256 zero bytes. The device answers that by putting its
        // own EDID back, so what it holds afterwards differs from what was sent, and the pane has
        // to show the EDID read back, not the zeros.
        QCOMPARE(rig.Device().LastSetPayload(KTCAP_HID_EDID), Bytes(256, 0));
        QCOMPARE(DeviceEdid(rig.Device()), factory);
        QCOMPARE(panel.GetPane()->toPlainText(), Pane(factory.data()));
    }

    // Gives each EDID with the mode the dialog should recognise in it. A formula counts as
    // recognised when its result for the same size and rate gives the stored timing; otherwise the
    // mode is custom.
    void timingDialogRecognisesTheFormula_data()
    {
        QTest::addColumn<Bytes>("edid");
        QTest::addColumn<int>("mode");
        const uint16_t h4 = KTCAP_PRODUCT_ID_FRAMEGATE_H4;
        // The totals are 2576 x 1120, so 173.00 MHz gives about 59.96 Hz, not 60. The timing still
        // has to be recognised as the CVT timing for 60 Hz.
        QTest::newRow("CVT 1920x1080@60")
            << EdidWithTiming(h4, Dtd(173.00, 1920, 656, 128, 200, 1080, 40, 3, 5)) << TIMING_MODE_CVT;
        QTest::newRow("CVT-RB 1920x1080@60")
            << EdidWithTiming(h4, Dtd(138.50, 1920, 160, 48, 32, 1080, 31, 3, 5)) << TIMING_MODE_CVT_RB;
        QTest::newRow("CEA 1080p60 is custom")
            << EdidWithTiming(h4, Dtd(148.50, 1920, 280, 88, 44, 1080, 45, 4, 5)) << TIMING_MODE_CUSTOM;
        // A descriptor of zeros has no size and no clock to compare with. It opens as custom, and
        // OK stays disabled until there is a usable timing.
        QTest::newRow("all-zero descriptor")
            << EdidWithTiming(h4, DetailedTimingDescriptor()) << TIMING_MODE_CUSTOM;
        // 59.94 Hz is compared with the 60 Hz result: a CVT timing at 59.94 is not CVT.
        QTest::newRow("1080p59.94 against 60")
            << EdidWithTiming(h4, Dtd(148.35, 1920, 280, 88, 44, 1080, 45, 4, 5)) << TIMING_MODE_CUSTOM;
    }
    void timingDialogRecognisesTheFormula()
    {
        QFETCH(Bytes, edid);
        QFETCH(int, mode);
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_EDID, edid);
        // The dialog reads the EDID while it is being created, so the device has to hold the
        // test's EDID by now.
        QCustomTimingDialog dialog;
        QVERIFY(dialog.IsEditable());
        QCOMPARE(dialog.GetMode(), mode);
        QCOMPARE(dialog.GetModeComboBox()->currentIndex(), mode);
        QCOMPARE(dialog.GetMaxPixelClock(), 594.0);
        QCOMPARE(dialog.GetMaxHActive(), 4095);
        QCOMPARE(dialog.GetTable()->rowCount(), QCustomTimingDialog::ROW_COUNT);
        // The rows are built once per opening: a second build would leave the first
        // row cells behind, waiting for their deletion.
        QCOMPARE(dialog.findChildren<QTimingCellWidget*>().size(), int(QCustomTimingDialog::ROW_COUNT));
        // Bytes 54 and 55 are the pixel clock of the first descriptor, low byte first. Zero there
        // marks the row whose timing can't be accepted as it stands.
        const bool bZero = edid[54] == 0 && edid[55] == 0;
        QCOMPARE(dialog.GetOkButton()->isEnabled(), !bZero);
        // The editable rows: size and rate in every mode, porches and syncs only in custom.
        QCOMPARE(dialog.GetCell(0)->GetKind(), int(QTimingCellWidget::KIND_SPIN_BOX));
        QCOMPARE(dialog.GetCell(2)->GetKind(), int(QTimingCellWidget::KIND_LINE_EDIT));
        QCOMPARE(dialog.GetCell(5)->GetKind(),
                 int(mode == TIMING_MODE_CUSTOM ? QTimingCellWidget::KIND_SPIN_BOX
                                                : QTimingCellWidget::KIND_LABEL));
        QCOMPARE(dialog.GetCell(3)->GetKind(), int(QTimingCellWidget::KIND_LABEL));
    }

    void gtfWrittenByOkIsGtfAgainAndEdidDecodeAgrees()
    {
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        const Bytes before = DeviceEdid(rig.Device());
        QEDIDInputWidget panel;
        Bytes written;
        {
            // The inner block ends the first dialog before another one is opened on its result,
            // which is why the EDID is copied out at the end.
            QCustomTimingDialog dialog;
            QCOMPARE(dialog.GetMode(), TIMING_MODE_CUSTOM);
            dialog.GetModeComboBox()->setCurrentIndex(TIMING_MODE_GTF);
            // Choosing the mode is enough to recompute the timing: 656 is the GTF blanking for
            // 1920 pixels at 60 Hz.
            QCOMPARE(dialog.GetTiming().nHBlank, 656);
            // A size whose clock the EDID's own range limits (150 MHz) allow.
            qobject_cast<QSpinBox*>(dialog.GetCell(0)->GetEditor())->setValue(1280);
            qobject_cast<QSpinBox*>(dialog.GetCell(1)->GetEditor())->setValue(1024);
            QCOMPARE(dialog.GetTiming().nHActive, 1280);
            QVERIFY(dialog.GetOkButton()->isEnabled());
            dialog.OnOKBtnClicked();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            written.assign(dialog.GetEdid().begin(), dialog.GetEdid().end());
        }
        QVERIFY(KtEdidBlockChecksumOk(written.data(), 128));
        // Only the descriptor's timing bytes, its flags and the checksum changed.
        for (size_t i = 0; i < 256; ++i)
            if (i < 54 || (i > 65 && i != 71 && i != 127))
                QVERIFY2(written[i] == before[i], qPrintable(QString::number(i)));
        DetailedTimingDescriptor d;
        d.Decode(written.data() + 54, 18);
        GTFInput gtfIn;
        gtfIn.nHPixels = 1280;
        gtfIn.nVLines = 1024;
        gtfIn.nInputValue = 60;
        // The expected values come from a separate run of the calculator, so the check covers the
        // way from the dialog through the codec into the packed descriptor fields.
        CGTFCalculator gtf;
        const GTFTiming g = gtf.Calculate(gtfIn);
        QCOMPARE(int(d.u16PixelClock), int(g.dPixelClock * 100)); // truncated to 10 kHz
        QCOMPARE(int(d.u16HBlank), g.nHBlank);
        QCOMPARE(int(d.u16HFrontPorch), g.nHFrontPorch);
        // The mask 0x9E leaves out bits 0, 5 and 6, which describe stereo and have no part in the
        // formula.
        QCOMPARE(d.u8Flags & 0x9E, 0x1C); // progressive, digital separate, H-, V+

        // The dialog's result goes back to the device for a round trip. If the clock's truncation
        // weren't allowed for in the comparison, the editor would no longer know its own GTF
        // timing and would show it as custom.
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_EDID, written);
        QCustomTimingDialog again;
        QCOMPARE(again.GetMode(), TIMING_MODE_GTF);

        // Without the tool the test fails rather than being skipped, so a machine that lacks it
        // can't pass unnoticed.
        if (QStandardPaths::findExecutable(QStringLiteral("edid-decode")).isEmpty())
            QFAIL("edid-decode is missing (scripts/setup installs it)");
        int nExit = -1;
        const QString out = EdidDecodeCheck(AsBytes(written, 256), &nExit);
        QVERIFY2(nExit == 0, qPrintable(out));
        // Cutting the clock down to whole units of 10 kHz lowers the rate a little, so the tool
        // may print 59.99 where the formula was asked for 60. The repeated blanks in the patterns
        // allow for its column padding.
        QVERIFY2(
            QRegularExpression(QStringLiteral("DTD 1: +1280x1024 +(59\\.99|60\\.00)")).match(out).hasMatch(),
            qPrintable(out.mid(out.indexOf(QStringLiteral("DTD 1")), 300)));
        const QString hLine = QStringLiteral("Hfront +%1 +Hsync +%2 +Hback +%3")
                                  .arg(g.nHFrontPorch)
                                  .arg(g.nHSync)
                                  .arg(g.nHBackPorch);
        QVERIFY2(QRegularExpression(hLine).match(out).hasMatch(),
                 qPrintable(out.mid(out.indexOf(QStringLiteral("DTD 1")), 300)));
        QVERIFY2(!out.contains(QStringLiteral("should be")), qPrintable(out));
    }

    // EDIDs shaped as they come from the field. OK in the timing editor without any
    // change leaves every byte as it was, whatever mode the editor recognised.
    void okWithoutAChangeKeepsTheBytes_data()
    {
        QTest::addColumn<Bytes>("edid");
        QTest::addColumn<int>("mode");
        const uint16_t h4 = KTCAP_PRODUCT_ID_FRAMEGATE_H4;
        DetailedTimingDescriptor composite = Dtd(173.00, 1920, 656, 128, 200, 1080, 40, 3, 5);
        // Bits 4 and 3 are 10 here, not 11. The numbers of the timing still match CVT, so the mode
        // is recognised, but the sync type isn't what the formula would write. OK must therefore
        // not write the formula's flags over it.
        composite.u8Flags = 0x14; // digital composite sync, serrate
        QTest::newRow("CVT timing with composite sync") << EdidWithTiming(h4, composite) << TIMING_MODE_CVT;
        QTest::newRow("1920x1080i") << EdidWithTiming(h4, Interlaced1080()) << TIMING_MODE_CUSTOM;
        QTest::newRow("clock field 3330") << EdidWithTiming(h4, Clock3330()) << TIMING_MODE_CUSTOM;
        QTest::newRow("VGA with borders") << EdidWithTiming(h4, BorderedVga()) << TIMING_MODE_CUSTOM;
    }
    void okWithoutAChangeKeepsTheBytes()
    {
        QFETCH(Bytes, edid);
        QFETCH(int, mode);
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_EDID, edid);
        QCustomTimingDialog dialog;
        QCOMPARE(dialog.GetMode(), mode);
        // Walking through the cells is no change either.
        for (int nRow = 0; nRow < QCustomTimingDialog::ROW_COUNT; ++nRow)
            if (QWidget* pEditor = dialog.GetCell(nRow)->GetEditor())
            {
                // The dialog isn't shown, so its editors get no focus events by themselves, and
                // the event for leaving the field is sent by hand. An editor that rounds its text
                // or recomputes the clock on leaving would change the bytes compared below.
                pEditor->setFocus();
                QFocusEvent focusOut(QEvent::FocusOut);
                QCoreApplication::sendEvent(pEditor, &focusOut);
            }
        QVERIFY(dialog.GetOkButton()->isEnabled());
        dialog.OnOKBtnClicked();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The whole EDID is compared, flags, borders, image size and checksum included. For the
        // clock field 3330 this catches a conversion to MHz and back that loses a unit.
        QCOMPARE(Bytes(dialog.GetEdid().begin(), dialog.GetEdid().end()), edid);
    }

    // Through the panel's "Timing..." button: OK on the timing as read writes nothing
    // and marks no change; OK on a changed timing writes the EDID once and marks it.
    void timingOkWritesOnlyAChange_data()
    {
        QTest::addColumn<int>("hActive"); // 0: nothing touched
        QTest::addColumn<bool>("written");
        QTest::newRow("nothing changed") << 0 << false;
        QTest::newRow("width changed") << 1280 << true;
    }
    void timingOkWritesOnlyAChange()
    {
        QFETCH(int, hActive);
        QFETCH(bool, written);
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        const Bytes before = DeviceEdid(rig.Device());
        QEDIDInputWidget panel;
        // Clears the change mark and then the transcript, so that what is read after the dialog
        // comes from OK alone.
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        rig.Device().ClearTranscript();
        bool bSeen = false;
        WhenDialogOpens<QCustomTimingDialog>(
            &panel,
            [&](QCustomTimingDialog* pDialog)
            {
                bSeen = true;
                // Zero stands for a dialog accepted untouched. The other row sets the width
                // through the spin box, as a user would.
                if (hActive)
                    qobject_cast<QSpinBox*>(pDialog->GetCell(0)->GetEditor())->setValue(hActive);
                pDialog->OnOKBtnClicked();
            });
        panel.GetTimingButton()->click();
        // The click only starts the opening, and the write that may follow is answered later
        // still. Both waits are needed before counting, or the row that expects no write would
        // pass too early.
        QTRY_VERIFY_WITH_TIMEOUT(!panel.IsOpeningTimingDialog(), 30000);
        QVERIFY(WaitForWrites());
        QVERIFY(bSeen);
        QCOMPARE(rig.WriteCount(KTCAP_HID_EDID), size_t(written ? 1 : 0));
        // Looks at writes of any kind, not just the EDID: without a change nothing else may be
        // sent either.
        QCOMPARE(rig.Writes().empty(), !written);
        QCOMPARE(g_presenter.HasUnsavedChanges(), written);
        QCOMPARE(DeviceEdid(rig.Device()) == before, !written);
    }

    // The clock is the descriptor's 10 kHz field throughout; one computed from a typed
    // rate is rounded to the nearest 10 kHz.
    void aTypedRateGivesTheNearestClock()
    {
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_EDID,
                                EdidWithTiming(KTCAP_PRODUCT_ID_FRAMEGATE_H4, Clock3330()));
        QCustomTimingDialog dialog;
        QCOMPARE(dialog.GetTiming().nPixelClock, 3330);
        auto* pRate = qobject_cast<QLineEdit*>(dialog.GetCell(2)->GetEditor());
        QVERIFY(pRate);
        // 1056 x 525 x 60.01 Hz = 33.2695 MHz.
        pRate->selectAll();
        // Typing replaces the selected text key by key, as a user would. 1056 x 525 x 60.01 is
        // 33,269,544 Hz, or 3326.95 units, which rounds to 3327; truncation, as used for the
        // formulas, would give 3326.
        QTest::keyClicks(pRate, QStringLiteral("60.01"));
        QCOMPARE(dialog.GetTiming().nPixelClock, 3327);
        dialog.OnOKBtnClicked();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        DetailedTimingDescriptor d;
        QVERIFY(d.Decode(dialog.GetEdid().data() + 54, 18));
        QCOMPARE(int(d.u16PixelClock), 3327);
        QVERIFY(KtEdidBlockChecksumOk(dialog.GetEdid().data(), 128));
    }

    // A file of three blocks leaves a valid two-block EDID in the device, and the panel
    // says once that the third was left out; the export of it is valid as well.
    void aFileWithTwoExtensionsLeavesAValidEdid()
    {
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        BoxAnswerer boxes;
        QTemporaryDir dir;
        const QByteArray file = ThreeBlockEdid();
        QCOMPARE(file.size(), 384);
        QCOMPARE(int(file[126]), 2);
        QEDIDInputWidget panel;
        // The import counts as a success although a block was dropped: the message informs and
        // isn't a refusal.
        QCOMPARE(Import(panel, WriteFile(dir, "three.bin", file)), QEDIDInputWidget::ImportResult::Imported);
        const Bytes held = DeviceEdid(rig.Device());
        QCOMPARE(int(held[126]), 1);
        QVERIFY(KtEdidBlockChecksumOk(held.data(), 128));
        // The extension the device holds is the file's second block byte for byte; just the count
        // and the checksum in the base block were adapted.
        QCOMPARE(AsBytes(held, 256).mid(128), file.mid(128, 128));
        QTRY_COMPARE(boxes.m_seen.size(), 1);
        QCOMPARE(boxes.m_seen.at(0),
                 QStringLiteral("The file holds more than one extension block. The device "
                                "takes the EDID with its first extension only; the later "
                                "blocks were left out."));
        const QString strExported = dir.filePath("exported.bin");
        QCOMPARE(CEdidFileExport::SaveTo(&panel, KTCAP_HID_EDID, strExported),
                 CEdidFileExport::Result::Saved);
        QFile exported(strExported);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        // The device's bytes and the exported file are put to the tool separately, so a fault of
        // the export wouldn't hide behind a valid EDID in the device.
        for (const QByteArray& bytes : {AsBytes(held, 256), exported.readAll()})
        {
            int nExit = -1;
            const QString out = EdidDecodeCheck(bytes, &nExit);
            QVERIFY2(nExit == 0, qPrintable(out.right(1500)));
            QVERIFY2(!out.contains(QStringLiteral("but found")), qPrintable(out));
        }
        // Still the one message from the import: the export has nothing to add to it.
        QCOMPARE(boxes.m_seen.size(), 1);
    }

    // A formula written over a timing with borders gives the formula's porches, which
    // edid-decode takes as it took the timing before.
    void aFormulaOverBordersIsAValidTiming()
    {
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        const Bytes edid = EdidWithTiming(KTCAP_PRODUCT_ID_FRAMEGATE_H4, BorderedVga());
        int nExit = -1;
        QString out = EdidDecodeCheck(AsBytes(edid, 256), &nExit);
        QVERIFY2(nExit == 0, qPrintable(out.right(1500))); // the timing as it came is valid
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_EDID, edid);
        QCustomTimingDialog dialog;
        QCOMPARE(dialog.GetMode(), TIMING_MODE_CUSTOM);
        // The mode is changed without touching the size or rate, so CVT is computed for 640x480 at
        // 60 Hz. That has 20 blanking lines: 3 of front porch, 4 of sync and 13 of back porch. Two
        // borders of 8 lines would need 16 of them besides porch and sync, 3 + 4 + 16 = 23, so the
        // old borders can't stay.
        dialog.GetModeComboBox()->setCurrentIndex(TIMING_MODE_CVT);
        QVERIFY(dialog.GetOkButton()->isEnabled());
        dialog.OnOKBtnClicked();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QByteArray written = AsBytes(Bytes(dialog.GetEdid().begin(), dialog.GetEdid().end()), 256);
        out = EdidDecodeCheck(written, &nExit);
        QVERIFY2(nExit == 0, qPrintable(out.right(1500)));
        QVERIFY2(!out.contains(QStringLiteral("porch")), qPrintable(out));
        CVTInput in;
        in.nHActive = 640;
        in.nVActive = 480;
        in.dRefreshRate = 60;
        CCVTCalculator cvt;
        const CVTTiming c = cvt.Calculate(in);
        // If a border were left in the descriptor, the tool would take it out of the blanking and
        // print a smaller back porch than the calculator gives.
        const QString vLine = QStringLiteral("Vfront +%1 +Vsync +%2 +Vback +%3")
                                  .arg(c.nVFrontPorch)
                                  .arg(c.nVSync)
                                  .arg(c.nVBackPorch);
        QVERIFY2(QRegularExpression(vLine).match(out).hasMatch(),
                 qPrintable(out.mid(out.indexOf(QStringLiteral("DTD 1")), 300)));
    }

    // An interlaced timing stays interlaced: the editor says why no formula is applied,
    // a formula mode changes none of it, and a custom edit keeps the flag.
    void anInterlacedTimingStaysInterlaced()
    {
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        const Bytes edid = EdidWithTiming(KTCAP_PRODUCT_ID_FRAMEGATE_H4, Interlaced1080());
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_EDID, edid);
        for (int nMode : {TIMING_MODE_CVT, TIMING_MODE_CVT_RB, TIMING_MODE_GTF})
        {
            // A new dialog for every mode, since OK ends the one before it. The EDID it accepted
            // is the one it was given, so each mode starts from the same timing.
            QCustomTimingDialog dialog;
            QCOMPARE(dialog.GetMode(), TIMING_MODE_CUSTOM);
            // The dialog isn't on the screen, so isVisible would be false in any case. isVisibleTo
            // asks whether the note would appear once the dialog is shown.
            QVERIFY(dialog.GetInterlaceNote()->isVisibleTo(&dialog));
            QVERIFY(dialog.GetInterlaceNote()->text().contains(QStringLiteral("interlaced"),
                                                               Qt::CaseInsensitive));
            dialog.GetModeComboBox()->setCurrentIndex(nMode);
            // The numbers stay those of one field. A formula would have put its own blanking and
            // clock in their place.
            QCOMPARE(dialog.GetTiming().nVActive, 540);
            QCOMPARE(dialog.GetTiming().nVBlank, 22);
            QCOMPARE(dialog.GetTiming().nPixelClock, 7425);
            QVERIFY(dialog.GetOkButton()->isEnabled());
            dialog.OnOKBtnClicked();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(Bytes(dialog.GetEdid().begin(), dialog.GetEdid().end()), edid);
        }
        QCustomTimingDialog dialog;
        qobject_cast<QSpinBox*>(dialog.GetCell(6)->GetEditor())->setValue(40); // H sync
        dialog.OnOKBtnClicked();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const Bytes written(dialog.GetEdid().begin(), dialog.GetEdid().end());
        // Byte 71 holds the flags, 0x9E for this timing. An edit of one width has to keep the
        // interlace bit and the sync type in it.
        QCOMPARE(int(written[71]), int(edid[71]));
        DetailedTimingDescriptor d;
        QVERIFY(d.Decode(written.data() + 54, 18));
        QCOMPARE(int(d.u16HSyncWidth), 40);
        QCOMPARE(int(d.u16VActive), 540);
        int nExit = -1;
        const QString out = EdidDecodeCheck(AsBytes(written, 256), &nExit);
        QVERIFY2(nExit == 0, qPrintable(out.right(1500)));
        // The tool doubles the 540 lines of the field and adds the i, so this line appears only if
        // the flag and the field's line count both survived.
        QVERIFY2(QRegularExpression(QStringLiteral("DTD 1: +1920x1080i")).match(out).hasMatch(),
                 qPrintable(out.mid(out.indexOf(QStringLiteral("DTD 1")), 300)));
        // A progressive timing is not marked.
        rig.Device().SetSetting(Copy::Current, KTCAP_HID_EDID,
                                EdidWithTiming(KTCAP_PRODUCT_ID_FRAMEGATE_H4, Clock3330()));
        QCustomTimingDialog progressive;
        QVERIFY(!progressive.GetInterlaceNote()->isVisibleTo(&progressive));
    }

    void okWritesThroughThePanel()
    {
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        BoxAnswerer boxes;
        QEDIDInputWidget panel;
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        WhenDialogOpens<QCustomTimingDialog>(&panel,
                                             [](QCustomTimingDialog* pDialog)
                                             {
                                                 pDialog->GetModeComboBox()->setCurrentIndex(TIMING_MODE_CVT);
                                                 pDialog->OnOKBtnClicked();
                                             });
        panel.GetTimingButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!panel.IsOpeningTimingDialog(), 30000);
        QVERIFY(WaitForWrites());
        const Bytes edid = DeviceEdid(rig.Device());
        DetailedTimingDescriptor d;
        d.Decode(edid.data() + 54, 18);
        // 173.00 MHz and 656 pixels of blanking are the CVT values for 1920x1080 at 60 Hz, the
        // same as in the first row of the recognition test. They are read from the device, so the
        // way from OK through the panel's write is covered.
        QCOMPARE(int(d.u16PixelClock), 17300);
        QCOMPARE(int(d.u16HBlank), 656);
        QVERIFY(KtEdidBlockChecksumOk(edid.data(), 128));
        QCOMPARE(panel.GetPane()->toPlainText(), Pane(edid.data()));
        QVERIFY(boxes.m_seen.isEmpty());
    }

    void anUnreadableOrInvalidEdidIsNotEdited_data()
    {
        QTest::addColumn<bool>("failRead");
        QTest::newRow("read fails") << true;
        QTest::newRow("bad checksum") << false;
    }
    void anUnreadableOrInvalidEdidIsNotEdited()
    {
        QFETCH(bool, failRead);
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        BoxAnswerer boxes;
        Bytes edid = DeviceEdid(rig.Device());
        if (!failRead)
        {
            // Changes a byte inside the first descriptor and leaves the checksum alone, so the sum
            // is off by 16 and the block is invalid although it can be read.
            edid[60] ^= 0x10;
            rig.Device().SetSetting(Copy::Current, KTCAP_HID_EDID, edid);
        }
        QEDIDInputWidget panel;
        rig.Device().ClearTranscript();
        // Set directly before the click so that the failure falls on the read that the button
        // starts and on no earlier one.
        if (failRead)
            rig.Device().FailNext(KTCAP_HID_EDID, 1, HidError::GeneralFailure);
        panel.GetTimingButton()->click();
        QTRY_COMPARE(boxes.m_seen.size(), 1);
        // The two causes have messages of their own: a device that doesn't answer and an EDID that
        // is there but broken call for different action by the user.
        QVERIFY(boxes.m_seen.at(0).contains(failRead ? QStringLiteral("could not be read")
                                                     : QStringLiteral("is not valid")));
        QCOMPARE(rig.WriteCount(KTCAP_HID_EDID), size_t(0));
        QCOMPARE(DeviceEdid(rig.Device()), edid);
    }

    void productLimits_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<double>("clock");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("H2: 297 MHz, 4095 wide") << "H2" << 297.0 << 4095 << 1080;
        // The active width has 12 bits in a detailed timing, so 4095 is the largest value it can
        // hold, whatever the device captures.
        QTest::newRow("H3: 600 MHz, 4096 wide capture limited to 4095") << "H3" << 600.0 << 4095 << 2160;
        QTest::newRow("H4: 594 MHz") << "H4" << 594.0 << 4095 << 2160;
        QTest::newRow("D2: 165 MHz, capture width") << "D2" << 165.0 << 1920 << 1080;
        QTest::newRow("S2: 165 MHz") << "S2" << 165.0 << 1920 << 1080;
    }
    void productLimits()
    {
        QFETCH(QString, model);
        QFETCH(double, clock);
        QFETCH(int, width);
        QFETCH(int, height);
        EditorRig rig({model.toLatin1().constData()});
        QVERIFY(rig.IsReady());
        QCustomTimingDialog dialog;
        QCOMPARE(dialog.GetMaxPixelClock(), clock);
        QCOMPARE(dialog.GetMaxHActive(), width);
        QCOMPARE(dialog.GetMaxVActive(), height);
        // The 'g' format drops trailing zeros, so the text has 297 and not 297.0.
        QVERIFY(dialog.GetClockLine()->GetTextLabel()->text().contains(
            QStringLiteral("(%1 MHz at most)").arg(QString::number(clock, 'g'))));
        // Without its capabilities the sizes have no room at all: OK stays disabled.
        rig.Device().FailNext(KTCAP_HID_VIDEO_CAPS, 1, HidError::GeneralFailure);
        // The second dialog gets no capabilities because its read fails. A maximum of 0 leaves no
        // size that fits, so an unknown device limit can't be mistaken for no limit.
        QCustomTimingDialog blind;
        QCOMPARE(blind.GetMaxVActive(), 0);
        QVERIFY(!blind.GetOkButton()->isEnabled());
    }

    void clockLimitAndWidthLimit()
    {
        EditorRig rig({"D2"}); // 165 MHz at most, widths from the capabilities
        QVERIFY(rig.IsReady());
        // 1920x1080 with totals 2000 x 1100 at 75 Hz: exactly 165.00 MHz.
        rig.Device().SetSetting(
            Copy::Current, KTCAP_HID_EDID,
            EdidWithTiming(KTCAP_PRODUCT_ID_FRAMEGATE_D2, Dtd(165.00, 1920, 80, 8, 32, 1080, 20, 3, 5)));
        QCustomTimingDialog dialog;
        QCOMPARE(dialog.GetMaxPixelClock(), 165.0);
        QCOMPARE(dialog.GetMode(), TIMING_MODE_CUSTOM);
        // The limit itself is still allowed: (1920 + 80) x (1080 + 20) x 75 Hz is exactly 165 MHz.
        QVERIFY(dialog.GetOkButton()->isEnabled());
        QVERIFY(dialog.GetClockLine()->isVisibleTo(&dialog));
        // One more pixel of front porch: 165.08 MHz is too much.
        auto* pFront = qobject_cast<QSpinBox*>(dialog.GetCell(5)->GetEditor());
        QVERIFY(pFront);
        pFront->setValue(9);
        QVERIFY(dialog.GetTiming().PixelClockMHz() > 165.0);
        QVERIFY(!dialog.GetOkButton()->isEnabled());
        pFront->setValue(8);
        QVERIFY(dialog.GetOkButton()->isEnabled());

        // Wider than the capture width: the width cell is not valid.
        auto* pWidth = qobject_cast<QSpinBox*>(dialog.GetCell(0)->GetEditor());
        QCOMPARE(pWidth->maximum(), dialog.GetMaxHActive());
        QVERIFY(dialog.GetMaxHActive() <= 4095);
    }

    void aWidthBeyondTheLimitStaysRefused()
    {
        EditorRig rig({"D2"}); // captures at most 1920 pixels wide
        QVERIFY(rig.IsReady());
        // The totals are 2720 x 1481, so 97.00 MHz is about 24 Hz. The clock is well below the 165
        // MHz of this product, which leaves the size as the sole reason for the refusal.
        rig.Device().SetSetting(
            Copy::Current, KTCAP_HID_EDID,
            EdidWithTiming(KTCAP_PRODUCT_ID_FRAMEGATE_D2, Dtd(97.00, 2560, 160, 48, 32, 1440, 41, 3, 5)));
        QCustomTimingDialog dialog;
        QCOMPARE(dialog.GetMaxHActive(), 1920);
        auto* pWidth = qobject_cast<QSpinBox*>(dialog.GetCell(0)->GetEditor());
        // The spin box can't show more than its maximum, so it displays 1920 for a stored 2560.
        // The cell is marked invalid nevertheless, or OK would quietly replace the width by one
        // the user never chose.
        QCOMPARE(pWidth->value(), 1920);
        QVERIFY(!dialog.GetCell(0)->IsValid());
        QVERIFY(!dialog.GetOkButton()->isEnabled());
        // Leaving the field does not make the refused width acceptable.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(pWidth, &out);
        QVERIFY(!dialog.GetCell(0)->IsValid());
        QVERIFY(!dialog.GetOkButton()->isEnabled());
        // A value set in the field clears the mark: 1900 is within the limit and was entered, not
        // clipped.
        pWidth->setValue(1900);
        QVERIFY(dialog.GetCell(0)->IsValid());
        QVERIFY(!dialog.GetOkButton()->isEnabled()); // 1440 lines are too many as well
        qobject_cast<QSpinBox*>(dialog.GetCell(1)->GetEditor())->setValue(1000);
        QVERIFY(dialog.GetOkButton()->isEnabled());
    }

    void rateFieldRefusesAndCustomKeepsTheClock()
    {
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        rig.Device().SetSetting(
            Copy::Current, KTCAP_HID_EDID,
            EdidWithTiming(KTCAP_PRODUCT_ID_FRAMEGATE_H4, Dtd(148.35, 1920, 280, 88, 44, 1080, 45, 4, 5)));
        QCustomTimingDialog dialog;
        QCOMPARE(dialog.GetMode(), TIMING_MODE_CUSTOM);
        auto* pRate = qobject_cast<QLineEdit*>(dialog.GetCell(2)->GetEditor());
        QVERIFY(pRate);
        QCOMPARE(pRate->text(), QStringLiteral("59.94"));
        // Editing a porch keeps the 59.94 Hz rate and so the clock.
        auto* pSync = qobject_cast<QSpinBox*>(dialog.GetCell(6)->GetEditor());
        // Goes away from the sync width and back again. Both steps recompute the clock from the
        // rate: 2200 x 1125 x 59.94 Hz is 148.3515 MHz, which rounds to 14835 units. Had the rate
        // been taken as 60 Hz, the clock would end at 148.50 MHz.
        pSync->setValue(40);
        pSync->setValue(44);
        QVERIFY(std::fabs(dialog.GetTiming().PixelClockMHz() - 148.35) < 0.01);
        // A rate above 256 puts the last accepted text back; an empty field is not valid.
        pRate->setText(QString());
        // The keys arrive one by one: 3 and 30 are accepted, 300 is over the limit, so the text
        // goes back to 30.
        QTest::keyClicks(pRate, QStringLiteral("300"));
        QCOMPARE(pRate->text(), QStringLiteral("30"));
        pRate->selectAll();
        QTest::keyClick(pRate, Qt::Key_Backspace);
        QVERIFY(!dialog.GetCell(2)->IsValid());
        QVERIFY(!dialog.GetOkButton()->isEnabled());
        // An empty field blocks OK but doesn't overwrite the timing with a rate of zero: the clock
        // of the last accepted rate stays.
        QVERIFY(dialog.GetTiming().PixelClockMHz() > 0);
    }

    void customModeTurnsNegativePorchesIntoBlanking()
    {
        DetailedTiming t;
        t.nHActive = 1920;
        t.nHBlank = 48;
        t.nHFrontPorch = -136;
        t.nHSyncWidth = 160;
        t.nVActive = 1080;
        t.nVBlank = 10;
        t.nVFrontPorch = 1;
        t.nVSyncWidth = -2;
        // Custom mode sets a negative porch or sync to 0 and adds the missing amount to the
        // blanking: 48 + 136 = 184 pixels and 10 + 2 = 12 lines. The formula input isn't needed
        // for this mode, so a default one is passed.
        CDetailedTimingCodec::CalculateTiming(TIMING_MODE_CUSTOM, TimingFormulaInput(), t);
        QCOMPARE(t.nHFrontPorch, 0);
        QCOMPARE(t.nHBlank, 184);
        QCOMPARE(t.nVSyncWidth, 0);
        QCOMPARE(t.nVBlank, 12);
        // GTF at 10 Hz gives a negative front porch: such a timing is never encoded.
        TimingFormulaInput in{1920, 1080, 10};
        DetailedTiming gtf;
        CDetailedTimingCodec::CalculateTiming(TIMING_MODE_GTF, in, gtf);
        QCOMPARE(gtf.nHFrontPorch, -136);
        Bytes edid = SimEdidArea::DefaultEdid(KTCAP_PRODUCT_ID_FRAMEGATE_H4);
        const Bytes before = edid;
        // The descriptor's porch fields are unsigned, so -136 would come out as a large positive
        // width. The writer has to refuse before it touches the buffer, and the comparison with
        // the copy shows that no byte was changed by then.
        QVERIFY(!CDetailedTimingCodec::WriteDetailedTiming(gtf, TIMING_MODE_GTF, edid.data(), edid.size()));
        QCOMPARE(edid, before);
    }

    void aDisplayDescriptorGivesWayToAWholeTiming()
    {
        Bytes edid = SimEdidArea::DefaultEdid(KTCAP_PRODUCT_ID_FRAMEGATE_H4);
        EdidBaseBlock block;
        block.Decode(edid.data(), edid.size());
        // Puts a product name where the first timing belongs. Such a descriptor has a clock of
        // zero, which is how it is told from a timing.
        block.SetDisplayDescriptor(0, EdidDisplayDescriptor::Text(KTCAP_EDID_TAG_PRODUCT_NAME, "Name"));
        block.UpdateChecksum();
        block.Encode(edid.data(), edid.size());
        QVERIFY(CDetailedTimingCodec::IsDisplayDescriptor(edid.data(), edid.size()));
        DetailedTiming t;
        TimingFormulaInput in;
        // Parsing succeeds but gives zeros: a text descriptor isn't an error, it just has no
        // timing to offer. The name's characters must not be read as sizes.
        QVERIFY(CDetailedTimingCodec::ParseDetailedTiming(edid.data(), edid.size(), t, in));
        QCOMPARE(t.nHActive, 0);
        QCOMPARE(in.dRefreshRate, 0.0);
        in = TimingFormulaInput{1280, 720, 60};
        CDetailedTimingCodec::CalculateTiming(TIMING_MODE_CVT, in, t);
        // When a real timing is replaced, the image size and borders may be kept. Here those bytes
        // belong to the text, so the whole descriptor has to be rebuilt.
        QVERIFY(CDetailedTimingCodec::WriteDetailedTiming(t, TIMING_MODE_CVT, edid.data(), edid.size()));
        DetailedTimingDescriptor d;
        d.Decode(edid.data() + 54, 18);
        QCOMPARE(int(d.u16HActive), 1280);
        // None of the text stayed behind in the image size, border or flag bytes.
        QCOMPARE(int(d.u16HImageSize), 0);
        QCOMPARE(int(d.u8HBorder), 0);
        QCOMPARE(int(d.u8VBorder), 0);
        // The full byte is compared, without the mask used for GTF: digital separate sync,
        // horizontal negative, vertical positive, and no stray bits from the name.
        QCOMPARE(int(d.u8Flags), 0x1C);
        QVERIFY(KtEdidBlockChecksumOk(edid.data(), 128));
    }

    void dialogClosesWhenTheInputIsNoLongerHdmi()
    {
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        QEDIDInputWidget panel;
        rig.Device().ClearTranscript();
        // From inside the dialog's loop: see it open, then tell the panel the input is no
        // longer HDMI. Should the dialog stay open, the fallback closes it after a wide
        // margin so that the run goes on and the check below fails.
        bool bOpened = false;
        bool bStayedOpen = false;
        WhenDialogOpens<QCustomTimingDialog>(&panel,
                                             [&](QCustomTimingDialog*)
                                             {
                                                 bOpened = true;
                                                 // Emitted in place of the panel's own report while
                                                 // the dialog's event loop is running, which is the
                                                 // situation the dialog has to react to.
                                                 emit panel.videoSignalChanged(false);
                                             });
        QTimer fallback;
        fallback.setSingleShot(true);
        connect(&fallback, &QTimer::timeout, &panel,
                [&]()
                {
                    // The dialog is a child of the panel, so it can be found there. If it has
                    // already closed, nothing is found and the flag stays false.
                    if (auto* pDialog = panel.findChild<QCustomTimingDialog*>())
                    {
                        bStayedOpen = true;
                        pDialog->reject();
                    }
                });
        // Shorter than the 40 seconds of the wait below, so the fallback gets its turn before that
        // wait gives up.
        fallback.start(30000);
        panel.GetTimingButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!panel.IsOpeningTimingDialog(), 40000);
        QVERIFY(WaitForWrites());
        fallback.stop();
        QVERIFY2(bOpened, "the timing button opened no dialog");
        QVERIFY2(!bStayedOpen, "the dialog stayed open after the input stopped being HDMI");
        // Closing this way counts as a cancel: the EDID must not be written.
        QCOMPARE(rig.WriteCount(KTCAP_HID_EDID), size_t(0));
    }

    void loopThroughViewAndRows()
    {
        EditorRig rig({"H4"});
        QVERIFY(rig.IsReady());
        QEDIDLoopThroughWidget view;
        view.Reload();
        const Bytes display = SimEdidArea::LoopThroughDisplayEdid();
        QCOMPARE(view.GetPane()->toPlainText(), Pane(display.data()));
        QVERIFY(view.GetExportButton()->isEnabled());
        // The row is built from the same formatter as the input panel's report, so both show an
        // EDID in the same form.
        QCOMPARE(view.GetReportRows(),
                 QStringLiteral("<tr><th>Loop through device EDID:</th><td style=\"font-family:'Courier "
                                "New',monospace,monaco;font-weight:bold;font-size:14px;color:#dadada;\">") +
                     QEDIDInputWidget::FormatEdidHex(display.data(), true) +
                     QStringLiteral("</td></tr>\r\n"));

        // The EDID bytes are still passed, but the first argument says there is no loop-through.
        // The view has to go by that, show the placeholder and disable the export.
        rig.Device().SetLoopThrough(false, display);
        view.Reload();
        QCOMPARE(view.GetPane()->toPlainText(), QStringLiteral("N/A"));
        QVERIFY(!view.GetExportButton()->isEnabled());
        QCOMPARE(view.GetReportRows(),
                 QStringLiteral("<tr><th>Loop through device EDID:</th><td>N/A</td></tr>\r\n"));
    }

    void infoFrameView()
    {
        QInfoFrameWidget view;
        QCOMPARE(view.GetPane()->toPlainText(), QStringLiteral("  N/A"));
        // The five strings are type, version, length, checksum and a finished data line. The view
        // puts its own labels before the first four and takes the last as it is.
        view.ShowInfoFrame(true, {"0x82", "2", "13", "0x47", "  Data     :   12 28 00"});
        QCOMPARE(
            view.GetPane()->toPlainText(),
            QStringLiteral("  Type     :   0x82\n  Version  :   2\n  Length   :   13\n  Checksum :   0x47\n"
                           "  Data     :   12 28 00"));
        // The first argument decides: with false the complete set of strings is ignored.
        view.ShowInfoFrame(false, {"0x82", "2", "13", "0x47", "x"});
        QCOMPARE(view.GetPane()->toPlainText(), QStringLiteral("  N/A"));
        // A list that is too short is treated like no InfoFrame, so the view never reads past its
        // end or shows a half-filled one.
        view.ShowInfoFrame(true, {"0x82"});
        QCOMPARE(view.GetPane()->toPlainText(), QStringLiteral("  N/A"));
    }
};

QTEST_MAIN(TestEdidEditors)
#include "test_edid_editors.moc"
