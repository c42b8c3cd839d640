// The audio endpoint panel against a simulated device: the rows of each product,
// the boxes following the device's masks, and a click changing only its own node.
#include "editors/qaudiocontrolwidget.h"
#include "tests/editors/outputsrig.h"
#include "tests/editors/slowdevice.h"
#include "tests/support/logcapture.h"
#include "tests/support/pagereads.h"
#include "protocol/kt_report_audio.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/wcheckbox.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

// The tests that click share one order: start a device, plant its masks, call InitTree and then
// Reload, click, and let WaitForWrites return before reading the device back. The wait is needed
// because the panel sends its exchanges as requests, so a click returns before they are done.
// m_rig serves all the tests; each Start puts a new device in place, so neither masks nor unsaved
// state carry over.
class TestAudioControlWidget : public QObject
{
    Q_OBJECT

    OutputsRig m_rig;

    // Byte 0 holds the enabled nodes and byte 1 the disabled ones, bit n for node n: 0x41 in byte
    // 0 enables nodes 0 and 6. The transcript is emptied last, so Writes counts from here on.
    void SetMasks(uint8_t u8Enabled, uint8_t u8Disabled)
    {
        m_rig.SetCurrent(KTCAP_HID_AUDIO_DEVICE_DISABLE, {u8Enabled, u8Disabled});
        m_rig.Device().ClearTranscript();
    }
    std::vector<uint8_t> Masks() { return m_rig.Current(KTCAP_HID_AUDIO_DEVICE_DISABLE); }

    // The tree as text: group titles, and each row's caption under its group.
    static QStringList Rows(QAudioControlWidget& w)
    {
        QStringList rows;
        QTreeWidget* pTree = w.GetTree();
        for (int i = 0; i < pTree->topLevelItemCount(); ++i)
        {
            QTreeWidgetItem* pGroup = pTree->topLevelItem(i);
            // An untitled group adds no line of its own, but its rows are still listed.
            if (!pGroup->text(0).isEmpty())
                rows << pGroup->text(0);
            for (int c = 0; c < pGroup->childCount(); ++c)
                if (auto* pBox = qobject_cast<QWrapperCheckBox*>(pTree->itemWidget(pGroup->child(c), 0)))
                    rows << QStringLiteral("  ") + pBox->GetText();
        }
        return rows;
    }

private slots:
    // Qt Test calls this before each test function and each data row; the flag in InitNamesOnce
    // keeps the captions from being filled again.
    void init() { InitNamesOnce(); }

    void rowsByProduct_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("H1") << "H1" << QStringList{"Record device:", "  HDMI"};
        QTest::newRow("S1") << "S1" << QStringList{"Record device:", "  SDI"};
        QTest::newRow("D2") << "D2"
                            << QStringList{"Record device:", "  Line In", "  HDMI",
                                           "Playback device:", "  Line Out"};
        QTest::newRow("M1") << "M1" << QStringList{"Record device:", "  Line In", "  HDMI"};
        // The row with an empty caption still counts: Rows returns it as the two-space indent
        // alone.
        QTest::newRow("H0 has no family name")
            << "H0"
            << QStringList{"Record device:", "  Mic", "  ", "  Computer", "Playback device:", "  Headphones"};
        QTest::newRow("H4") << "H4" << QStringList{"Record device:",   "  Mic",       "  HDMI", "  Computer",
                                                   "Playback device:", "  Headphones"};
    }
    // Reload is not called, so the rows must already be right after InitTree, without the masks
    // having been loaded into the boxes.
    void rowsByProduct()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, rows);
        QVERIFY(m_rig.Start(model.toLatin1().constData()));
        QAudioControlWidget w;
        w.InitTree();
        QCOMPARE(Rows(w), rows);
    }

    void boxesFollowTheDevice()
    {
        QVERIFY(m_rig.Start("H4"));
        SetMasks(0xFF, 0x00);
        QAudioControlWidget w;
        w.InitTree();
        w.Reload();
        for (int n : {0, 1, 4, 6})
            QVERIFY(w.GetNodeBox(n)->IsChecked());
        // This is node order, not tree order: Headphones is node 1 and comes second here, though
        // the tree lists it last.
        QCOMPARE(w.GetEnabledDevices(), (QStringList{"Mic", "Headphones", "HDMI", "Computer"}));
        // 0x41 is nodes 0 and 6, 0x12 is nodes 1 and 4. Together they are exactly the nodes H4
        // shows, so ModelToBit must give both bytes back unchanged.
        SetMasks(0x41, 0x12);
        w.Reload();
        QCOMPARE(w.GetEnabledDevices(), (QStringList{"Mic", "Computer"})); // node order
        const std::array<uint8_t, 2> masks = w.ModelToBit();
        QCOMPARE(int(masks[0]), 0x41);
        QCOMPARE(int(masks[1]), 0x12);
    }

    // A click reads the masks again and writes the shown nodes as the boxes say: nodes
    // the panel does not show keep what the device holds.
    void clickChangesOnlyItsNode_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("node");
        QTest::addColumn<int>("enabledBefore");
        QTest::addColumn<int>("disabledBefore");
        QTest::addColumn<int>("enabledAfter");
        QTest::addColumn<int>("disabledAfter");
        QTest::newRow("untick Mic, all enabled") << "H4" << 0 << 0xFF << 0x00 << 0xFE << 0x01;
        // H1 does not show node 0, so its bit stays set: 0x01 gains 0x10 and becomes 0x11, while
        // 0x10 leaves the disabled mask.
        QTest::newRow("tick HDMI on H1") << "H1" << 4 << 0x01 << 0x10 << 0x11 << 0x00;
        // 0x1D is nodes 0, 2, 3 and 4. Taking out node 3 (0x08) leaves 0x15, and the bit moves to
        // the disabled mask.
        QTest::newRow("untick Line Out on D2") << "D2" << 3 << 0x1D << 0x00 << 0x15 << 0x08;
    }
    void clickChangesOnlyItsNode()
    {
        QFETCH(QString, model);
        QFETCH(int, node);
        QFETCH(int, enabledBefore);
        QFETCH(int, disabledBefore);
        QFETCH(int, enabledAfter);
        QFETCH(int, disabledAfter);
        QVERIFY(m_rig.Start(model.toLatin1().constData()));
        SetMasks(uint8_t(enabledBefore), uint8_t(disabledBefore));
        QAudioControlWidget w;
        w.InitTree();
        w.Reload();
        // Someone else changed another node since the panel was shown.
        SetMasks(uint8_t(enabledBefore), uint8_t(disabledBefore));
        w.GetNodeBox(node)->GetCheckBox()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(int(Masks()[0]), enabledAfter);
        QCOMPARE(int(Masks()[1]), disabledAfter);
        // SetMasks emptied the transcript just before the click, so this counts the click's writes
        // alone.
        QCOMPARE(m_rig.Writes(KTCAP_HID_AUDIO_DEVICE_DISABLE), 1);
        QVERIFY(g_presenter.HasUnsavedChanges());
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reconnect);
        // The box must agree with the node's own bit: for node 3, 0x15 >> 3 is 2, whose lowest bit
        // is 0, so it is unticked.
        QCOMPARE(w.GetNodeBox(node)->IsChecked(), bool((enabledAfter >> node) & 1));
    }

    // Each click writes what ModelToBit makes of the boxes, and leaves its debug line.
    void clickGoesThroughModelToBit()
    {
        QVERIFY(m_rig.Start("H4"));
        SetMasks(0xFF, 0x00);
        QAudioControlWidget w;
        w.InitTree();
        w.Reload();
        LogCapture log;
        w.GetNodeBox(0)->GetCheckBox()->click(); // Mic off; Headphones, HDMI, Computer on
        QVERIFY(WaitForWrites());
        QVERIFY2(log.Has(LogLevel_Debug, QStringLiteral("QAudioControlWidget::ModelToBit"),
                         QStringLiteral("ModelToBit: enbale=01010010, disable=00000001")),
                 qPrintable(log.Lines().join(QLatin1Char('\n'))));
        // The logged masks cover the shown nodes only: 01010010 is 0x52, nodes 1, 4 and 6. The
        // device ends at 0xFE because bits 2, 3, 5 and 7, which H4 does not show, are kept from
        // its 0xFF: 0xAC | 0x52.
        QCOMPARE(int(Masks()[0]), 0xFE);
        QCOMPARE(int(Masks()[1]), 0x01);
    }

    void captionClickActsAsTheBox()
    {
        QVERIFY(m_rig.Start("H4"));
        SetMasks(0xFF, 0x00);
        QAudioControlWidget w;
        w.InitTree();
        w.Reload();
        w.GetNodeBox(6)->GetTextButton()->click();
        QVERIFY(WaitForWrites());
        // Node 6 is bit 0x40, so 0xFF drops to 0xBF, the same result as a click on the box itself.
        QCOMPARE(int(Masks()[0]), 0xBF);
        QCOMPARE(int(Masks()[1]), 0x40);
    }

    // A failed read writes nothing; a refused write announces nothing. Either way
    // the boxes show what the device holds.
    void failedExchangesChangeNothing_data() { OutputsRig::FailureRows(); }
    void failedExchangesChangeNothing()
    {
        QFETCH(bool, failRead);
        QFETCH(int, writes);
        QVERIFY(m_rig.Start("H4"));
        SetMasks(0xFF, 0x00);
        QAudioControlWidget w;
        w.InitTree();
        w.Reload();
        // Armed after Reload, so that the one failure meets the click's exchange and is not used
        // up while the panel loads.
        m_rig.FailNextExchange(KTCAP_HID_AUDIO_DEVICE_DISABLE, failRead);
        w.GetNodeBox(0)->GetCheckBox()->click();
        QVERIFY(WaitForWrites());
        // A refused write still appears in the transcript, hence one write in that row although
        // the masks stay as they were.
        QCOMPARE(m_rig.Writes(KTCAP_HID_AUDIO_DEVICE_DISABLE), writes);
        QCOMPARE(int(Masks()[0]), 0xFF);
        QVERIFY(!g_presenter.HasUnsavedChanges());
        QVERIFY(w.GetNodeBox(0)->IsChecked());
    }

    // A click on a device that answers every exchange 200 ms late: the window's thread
    // waits for none of the exchanges, the box shows the click at once, and the device
    // then holds it.
    void aSlowDeviceNeverHoldsTheWindow_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<int>("enabledAfter");
        QTest::newRow("untick Mic") << 0 << 0xFE;
        QTest::newRow("untick Computer") << 6 << 0xBF;
    }
    void aSlowDeviceNeverHoldsTheWindow()
    {
        QFETCH(int, node);
        QFETCH(int, enabledAfter);
        QVERIFY(m_rig.Start("H4"));
        SetMasks(0xFF, 0x00);
        QAudioControlWidget w;
        w.InitTree();
        w.Reload();
        bool bShownAtOnce = false;
        // Reload has already run at normal speed, so only the click meets the late answers and
        // only its waits are recorded.
        const LateDrive drive = DriveLate(m_rig.Device(), 200,
                                          [&]
                                          {
                                              w.GetNodeBox(node)->GetCheckBox()->click();
                                              // Read inside the drive, before DriveLate waits for
                                              // the answers, so it records the box right after the
                                              // click and not after the device's reply.
                                              bShownAtOnce = !w.GetNodeBox(node)->IsChecked();
                                          });
        QVERIFY(drive.bAnswered);
        QVERIFY2(drive.waits.isEmpty(), qPrintable(drive.waits.join(QStringLiteral(", "))));
        QVERIFY(bShownAtOnce);
        QCOMPARE(int(Masks()[0]), enabledAfter);
        // Checked again once the answers are in: they must not put the tick back.
        QVERIFY(!w.GetNodeBox(node)->IsChecked());
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reconnect);
    }
};

// Supplies main for this test program. The .moc include below is needed because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_MAIN(TestAudioControlWidget)
#include "test_audio_control_widget.moc"
