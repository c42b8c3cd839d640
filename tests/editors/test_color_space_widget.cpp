// The colour-format panel against a simulated device: which formats a product can
// offer, moves and the priority order written, and nothing written after a failed
// read or when nothing changes.
#include "editors/qcolorspacewidget.h"
#include "tests/editors/outputsrig.h"
#include "tests/editors/slowdevice.h"
#include "tests/support/pagereads.h"
#include "protocol/kt_report_formats.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/wpushbutton.h"

#include <QLabel>
#include <QtTest>

using Codes = QVector<uint32_t>;

// The tests compare two views after each action: the codes the device holds, read through
// DeviceCodes, and the texts in the panel's two tables, left for enabled formats in priority order
// and right for those still offered. Clicks on the panel need WaitForWrites before either view is
// read; direct calls of EnableFormat are checked as soon as they return.
class TestColorSpaceWidget : public QObject
{
    Q_OBJECT

    OutputsRig m_rig;

    // Sets or clears the NV12/I420 capability bit in a local copy of the model, so the same
    // product can be tried both ways whatever its own flags say.
    bool StartModel(const char* pszModel, bool bPlanar)
    {
        SimModel model;
        SimModel::FromName(pszModel, model);
        if (bPlanar)
            model.u32VideoCapsFlags |= KTCAP_VIDEO_CAPS_NV12_I420;
        else
            model.u32VideoCapsFlags &= ~KTCAP_VIDEO_CAPS_NV12_I420;
        return m_rig.Start(model) != nullptr;
    }
    // Plants the enabled codes in priority order and empties the transcript, so Writes counts from
    // here on. nCountByte replaces the count in the payload, for a device that reports more
    // entries than it has; the default of -1 keeps the true count.
    void SetCodes(const Codes& codes, int nCountByte = -1)
    {
        VideoOutputFourcc fourcc;
        fourcc.u8Count = uint8_t(codes.size());
        for (int i = 0; i < codes.size(); ++i)
            fourcc.au32Fourcc[i] = codes[i];
        std::vector<uint8_t> payload(KTCAP_LEN_VIDEO_OUTPUT_FOURCC);
        fourcc.Encode(payload.data(), payload.size());
        // Patched after Encode, so the codes are laid out by their true number and only the count
        // byte differs.
        if (nCountByte >= 0)
            payload[KtFieldOffset<&VideoOutputFourcc::u8Count>()] = uint8_t(nCountByte);
        m_rig.SetCurrent(KTCAP_HID_VIDEO_OUTPUT_FOURCC, payload);
        m_rig.Device().ClearTranscript();
    }
    // Decodes the device's own payload instead of asking the panel, so a panel that shows a move
    // it never wrote is caught.
    Codes DeviceCodes()
    {
        VideoOutputFourcc fourcc;
        const std::vector<uint8_t> p = m_rig.Current(KTCAP_HID_VIDEO_OUTPUT_FOURCC);
        fourcc.Decode(p.data(), p.size());
        Codes codes;
        for (int i = 0; i < fourcc.u8Count; ++i)
            codes << fourcc.au32Fourcc[i];
        return codes;
    }
    // The cells here are plain labels, not the QCellWidget of the other choosers. Rows without a
    // label or with empty text are left out, so an index in the result is a table row only while
    // no such row comes before it.
    static QStringList Texts(QTableWidgetWrapper* pTable)
    {
        QStringList texts;
        for (int r = 0; r < pTable->rowCount(); ++r)
            if (auto* pLabel = qobject_cast<QLabel*>(pTable->cellWidget(r, 0));
                pLabel && !pLabel->text().isEmpty())
                texts << pLabel->text();
        return texts;
    }
    // Emits the table's signals directly, pressed before clicked as with a real mouse, so the
    // table needs no window or cell position.
    static void Click(QTableWidgetWrapper* pTable, int nRow)
    {
        emit pTable->cellPressed(nRow, 0);
        emit pTable->cellClicked(nRow, 0);
    }

private slots:
    void init() { InitNamesOnce(); }

    void offeredByProduct_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("planar");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("older product with NV12 and I420")
            << "H2" << true << QStringList{"UYVY", "RGB 24", "RGB 32", "NV12", "I420"};
        QTest::newRow("older product without") << "H2" << false << QStringList{"UYVY", "RGB 24", "RGB 32"};
        QTest::newRow("Rev3 without NV12 and I420")
            << "H4" << false << QStringList{"UYVY", "RGB 24", "RGB 32", "Y210"};
        // On H4 the flag adds P010 as well as NV12 and I420, while Y210 is offered with or without
        // it.
        QTest::newRow("Rev3 with") << "H4" << true
                                   << QStringList{"UYVY", "RGB 24", "RGB 32", "NV12", "I420", "P010", "Y210"};
    }
    void offeredByProduct()
    {
        QFETCH(QString, model);
        QFETCH(bool, planar);
        QFETCH(QStringList, offered);
        QVERIFY(StartModel(model.toLatin1().constData(), planar));
        // YUY2 is enabled in each row of the data, so it stands in the left table and is missing
        // from the offered formats.
        SetCodes({KTCAP_FOURCC_YUY2});
        QColorSpaceWidget w;
        w.Reload(true, false);
        QCOMPARE(Texts(w.GetLeftTable()), QStringList{"YUY2"});
        QCOMPARE(Texts(w.GetRightTable()), offered);
    }

    void moveUpWritesThePriority()
    {
        QVERIFY(StartModel("H2", true));
        SetCodes({KTCAP_FOURCC_YUY2, KTCAP_FOURCC_NV12});
        QColorSpaceWidget w;
        w.Reload(true, false);
        QCOMPARE(Texts(w.GetLeftTable()), (QStringList{"YUY2", "NV12"}));
        Click(w.GetLeftTable(), 1);
        // Row 1 is the last of two, so it can move up but not down.
        QVERIFY(w.GetMoveUpButton()->isEnabled());
        QVERIFY(!w.GetMoveDownButton()->isEnabled());
        w.GetMoveUpButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(DeviceCodes(), (Codes{KTCAP_FOURCC_NV12, KTCAP_FOURCC_YUY2}));
        QCOMPARE(Texts(w.GetLeftTable()), (QStringList{"NV12", "YUY2"}));
        // The current row is 1 after the move, where YUY2 now stands; it does not follow NV12 to
        // row 0.
        QCOMPARE(w.GetLeftTable()->currentRow(), 1);
        QVERIFY(g_presenter.HasUnsavedChanges());
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reconnect);
    }

    void enableAndDisable()
    {
        QVERIFY(StartModel("H2", true));
        SetCodes({KTCAP_FOURCC_YUY2});
        QColorSpaceWidget w;
        w.Reload(true, false);
        // With only YUY2 enabled the right table starts UYVY, RGB 24, RGB 32, which makes RGB 32
        // row 2. Its code is KTCAP_FOURCC_BGRA, and it joins at the end of the priority order.
        Click(w.GetRightTable(), 2); // RGB 32
        w.GetMoveLeftButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(DeviceCodes(), (Codes{KTCAP_FOURCC_YUY2, KTCAP_FOURCC_BGRA}));
        // A double click in the left table disables the format. YUY2 may go because BGRA is still
        // enabled, and it returns to the head of the offered list.
        emit w.GetLeftTable()->cellDoubleClicked(0, 0);
        QVERIFY(WaitForWrites());
        QCOMPARE(DeviceCodes(), Codes{KTCAP_FOURCC_BGRA});
        QCOMPARE(Texts(w.GetRightTable()).first(), QStringLiteral("YUY2"));
    }

    void threeEnabledAndOneEnabled()
    {
        QVERIFY(StartModel("H2", true));
        SetCodes({KTCAP_FOURCC_YUY2, KTCAP_FOURCC_UYVY, KTCAP_FOURCC_NV12});
        QColorSpaceWidget w;
        w.Reload(true, false);
        // Three formats are the most that can be enabled, so both ways of adding a fourth, the
        // button and the double click, must leave the device alone.
        Click(w.GetRightTable(), 0);
        QVERIFY(!w.GetMoveLeftButton()->isEnabled());
        emit w.GetRightTable()->cellDoubleClicked(0, 0);
        QVERIFY(WaitForWrites());
        QCOMPARE(m_rig.Writes(KTCAP_HID_VIDEO_OUTPUT_FOURCC), 0);

        // One enabled format is the other limit: it can be neither removed nor moved. SetCodes
        // empties the transcript, so the count at the end covers this half only, while the check
        // for unsaved changes covers both.
        SetCodes({KTCAP_FOURCC_YUY2});
        QColorSpaceWidget one;
        one.Reload(true, false);
        Click(one.GetLeftTable(), 0);
        QVERIFY(!one.GetMoveRightButton()->isEnabled());
        QVERIFY(!one.GetMoveUpButton()->isEnabled());
        QVERIFY(!one.GetMoveDownButton()->isEnabled());
        QTest::qWait(250); // past the guard of the double click above
        emit one.GetLeftTable()->cellDoubleClicked(0, 0);
        QVERIFY(WaitForWrites());
        // The rule holds in EnableFormat itself and not just in the buttons: called directly, it
        // returns false for the last enabled format and writes nothing.
        QVERIFY(!QColorSpaceWidget::EnableFormat(*g_presenter.GetCurrentDevice(),
                                                 FourccTable().GetFourcc("YUY2"), false));
        QCOMPARE(m_rig.Writes(KTCAP_HID_VIDEO_OUTPUT_FOURCC), 0);
        QVERIFY(!g_presenter.HasUnsavedChanges());
    }

    void countOf255AndUnknownCodes()
    {
        QVERIFY(StartModel("H2", true));
        // Three codes under a count byte of 255. The panel must list the three and not run on to
        // the claimed count.
        SetCodes({KTCAP_FOURCC_YUY2, 0x11223344, KTCAP_FOURCC_UYVY}, 255);
        QColorSpaceWidget w;
        w.Reload(true, false);
        QCOMPARE(Texts(w.GetLeftTable()), (QStringList{"YUY2", "UNKN", "UYVY"}));
        // Disabling an unknown code finds nothing to remove: nothing is written.
        QVERIFY(!QColorSpaceWidget::EnableFormat(*g_presenter.GetCurrentDevice(),
                                                 FourccTable().GetFourcc("UNKN"), false));
        QVERIFY(QColorSpaceWidget::EnableFormat(*g_presenter.GetCurrentDevice(),
                                                FourccTable().GetFourcc("YUY2"), false));
        // The count is written afresh from the entries that remain: 2, not 254. The payload's
        // first byte is that count.
        QCOMPARE(int(m_rig.Device().LastSetPayload(KTCAP_HID_VIDEO_OUTPUT_FOURCC)[0]), 2);
        // The unknown code keeps its value and its place, although the panel can only show it as
        // UNKN.
        QCOMPARE(DeviceCodes(), (Codes{0x11223344, KTCAP_FOURCC_UYVY}));
    }

    // A failed read writes nothing; a refused write announces nothing.
    void failedExchangesChangeNothing_data() { OutputsRig::FailureRows(); }
    void failedExchangesChangeNothing()
    {
        QFETCH(bool, failRead);
        QFETCH(int, writes);
        QVERIFY(StartModel("H2", true));
        SetCodes({KTCAP_FOURCC_YUY2, KTCAP_FOURCC_UYVY});
        QColorSpaceWidget w;
        w.Reload(true, false);
        Click(w.GetLeftTable(), 1);
        // Armed after Reload, so the failure falls on the exchanges of the move and not on the
        // loading of the lists.
        m_rig.FailNextExchange(KTCAP_HID_VIDEO_OUTPUT_FOURCC, failRead);
        w.GetMoveUpButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(m_rig.Writes(KTCAP_HID_VIDEO_OUTPUT_FOURCC), writes);
        QCOMPARE(DeviceCodes(), (Codes{KTCAP_FOURCC_YUY2, KTCAP_FOURCC_UYVY}));
        // The table must show the device's order again, not the order the move asked for.
        QCOMPARE(Texts(w.GetLeftTable()), (QStringList{"YUY2", "UYVY"}));
        QVERIFY(!g_presenter.HasUnsavedChanges());
    }

    // A move on a device that answers every exchange 200 ms late: the window's thread
    // waits for none of the exchanges, and the device and the lists then hold the move.
    void aSlowDeviceNeverHoldsTheWindow_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<Codes>("after");
        QTest::newRow("up") << "up" << Codes{KTCAP_FOURCC_NV12, KTCAP_FOURCC_YUY2};
        QTest::newRow("disable") << "disable" << Codes{KTCAP_FOURCC_YUY2};
        // Starting from two formats, the new one is appended as the third, which is still within
        // the limit.
        QTest::newRow("enable") << "enable" << Codes{KTCAP_FOURCC_YUY2, KTCAP_FOURCC_NV12, KTCAP_FOURCC_UYVY};
    }
    void aSlowDeviceNeverHoldsTheWindow()
    {
        QFETCH(QString, move);
        QFETCH(Codes, after);
        QVERIFY(StartModel("H2", true));
        SetCodes({KTCAP_FOURCC_YUY2, KTCAP_FOURCC_NV12});
        QColorSpaceWidget w;
        w.Reload(true, false);
        // The row is picked before the device turns slow, so the late part holds the button's
        // click alone. UYVY is looked up by its text because its row depends on which formats are
        // already enabled.
        if (move == "enable")
            Click(w.GetRightTable(), Texts(w.GetRightTable()).indexOf(QStringLiteral("UYVY")));
        else
            Click(w.GetLeftTable(), 1);
        const LateDrive drive = DriveLate(m_rig.Device(), 200,
                                          [&]
                                          {
                                              if (move == "up")
                                                  w.GetMoveUpButton()->click();
                                              else if (move == "disable")
                                                  w.GetMoveRightButton()->click();
                                              else
                                                  w.GetMoveLeftButton()->click();
                                          });
        QVERIFY(drive.bAnswered);
        QVERIFY2(drive.waits.isEmpty(), qPrintable(drive.waits.join(QStringLiteral(", "))));
        QCOMPARE(DeviceCodes(), after);
        // Only the number of rows is compared here; the order is checked on the device's codes
        // above.
        QCOMPARE(Texts(w.GetLeftTable()).size(), int(after.size()));
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reconnect);
    }
};

QTEST_MAIN(TestColorSpaceWidget)
#include "test_color_space_widget.moc"
