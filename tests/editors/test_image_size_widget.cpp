// The image-size chooser and its dialog against a simulated device: the largest
// capture size bounds what is offered, the lists show the largest size first while
// the device keeps its own order, and nothing is written after a failed read.
#include "editors/qcustomsizedialog.h"
#include "editors/qimagesizewidget.h"
#include "tests/editors/listcells.h"
#include "tests/editors/outputsrig.h"
#include "tests/editors/slowdevice.h"
#include "tests/support/pagereads.h"
#include "protocol/kt_report_formats.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <utility>

using Sizes = QVector<QPair<int, int>>;

// Exercises the chooser with the same pattern throughout: StartWithCapture starts a device with a
// given largest capture size, SetList plants its sizes, Reload fills the tables, and the test then
// acts through signals, buttons or the static move. Unlike a fixed setup, init starts no device,
// so a test must call StartWithCapture before SetList or Reload. Changes made through the widget
// are checked after WaitForWrites, and the static move is complete on return. Table rows and
// device indexes follow different orders, so a row number must not be used as an index.
class TestImageSizeWidget : public QObject
{
    Q_OBJECT

    OutputsRig m_rig;

    // Takes the H2 model and replaces only its capture limits, so the other properties stay the
    // same between tests. Returns false if the rig gave no device.
    bool StartWithCapture(int nWidth, int nHeight)
    {
        SimModel model;
        SimModel::FromName("H2", model);
        model.u16MaxCaptureWidth = uint16_t(nWidth);
        model.u16MaxCaptureHeight = uint16_t(nHeight);
        return m_rig.Start(model) != nullptr;
    }
    // At most 24 sizes are planted and further ones are dropped; an empty list gives a count of 0.
    // nDefault counts in the order given. A count byte of 0 or more overwrites the encoded one, as
    // for a device that misstates its count.
    void SetList(const Sizes& sizes, int nDefault, int nCountByte = -1)
    {
        VideoOutputFrameSizes list;
        list.u8Count = uint8_t(std::min(sizes.size(), 24));
        list.u8DefaultIndex = uint8_t(nDefault);
        for (int i = 0; i < list.u8Count; ++i)
            list.arSizes[i] = VideoOutputSize{uint16_t(sizes[i].first), uint16_t(sizes[i].second)};
        std::vector<uint8_t> payload(KTCAP_LEN_VIDEO_OUTPUT_FRAME_SIZE);
        list.Encode(payload.data(), payload.size());
        if (nCountByte >= 0)
            payload[KtFieldOffset<&VideoOutputFrameSizes::u8Count>()] = uint8_t(nCountByte);
        m_rig.SetCurrent(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE, payload);
        // Cleared last, so that write counts begin after the planted list.
        m_rig.Device().ClearTranscript();
    }
    VideoOutputFrameSizes Decoded(const std::vector<uint8_t>& p)
    {
        VideoOutputFrameSizes list;
        list.Decode(p.data(), p.size());
        return list;
    }
    VideoOutputFrameSizes DeviceList() { return Decoded(m_rig.Current(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE)); }
    // Keeps the device's order, so a comparison also catches a list that was sorted on its way
    // back. The loop runs to u8Count and depends on decoding to have kept that within the array.
    static Sizes Values(const VideoOutputFrameSizes& list)
    {
        Sizes v;
        for (int i = 0; i < list.u8Count; ++i)
            v << qMakePair(int(list.arSizes[i].u16Width), int(list.arSizes[i].u16Height));
        return v;
    }
    static void Click(QTableWidgetWrapper* pTable, int nRow)
    {
        emit pTable->cellPressed(nRow, 0);
        emit pTable->cellClicked(nRow, 0);
    }

private slots:
    void init() { InitNamesOnce(); }

    void offeredWithinTheCaptureSize_data()
    {
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<int>("maxHeight");
        QTest::addColumn<QStringList>("offered");
        // Both sides must fit. 1280 x 800 and 1024 x 768 are left out although their widths do,
        // because their heights exceed 720.
        QTest::newRow("1280 x 720") << 1280 << 720
                                    << QStringList{"1280 x 720", "1024 x 576", "960 x 540", "856 x 480",
                                                   "800 x 600",  "768 x 576",  "720 x 576", "720 x 480",
                                                   "640 x 480",  "640 x 360"};
        // Sizes are ordered by width, then by height, both falling: 1280 x 1024 comes ahead of
        // 1280 x 720, and that ahead of 1024 x 768.
        QStringList full{"1920 x 1080", "1680 x 1050", "1440 x 900", "1368 x 768", "1280 x 1024",
                         "1280 x 960",  "1280 x 800",  "1280 x 720", "1024 x 768", "1024 x 576",
                         "960 x 540",   "856 x 480",   "800 x 600",  "768 x 576",  "720 x 576",
                         "720 x 480",   "640 x 480",   "640 x 360"};
        QTest::newRow("1920 x 1080") << 1920 << 1080 << full;
    }
    void offeredWithinTheCaptureSize()
    {
        QFETCH(int, maxWidth);
        QFETCH(int, maxHeight);
        QFETCH(QStringList, offered);
        QVERIFY(StartWithCapture(maxWidth, maxHeight));
        // A listed size is shown on the left instead of the right, so an empty list leaves the
        // complete offer to compare.
        SetList({}, 0);
        QImageSizeWidget w;
        w.Reload(true, false);
        QVERIFY(Texts(w.GetLeftTable()).isEmpty());
        QCOMPARE(Texts(w.GetRightTable()), offered);
    }

    // The device keeps its sizes smallest first (or in any order of its own); the
    // default written is the index of the chosen size in the list just read.
    void defaultIsTheIndexInTheDeviceList_data()
    {
        QTest::addColumn<Sizes>("list");
        QTest::addColumn<int>("defaultIndex");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<int>("writtenIndex");
        // The rows run the other way round from the device: 1280 x 720 is in row 1 but has index
        // 0.
        QTest::newRow("smallest first") << Sizes{{1280, 720}, {1920, 1080}} << 1 << "1280 x 720" << 0;
        // Neither rising nor falling: the rows are 1920 x 1080, 1280 x 720, 640 x 480, so the
        // chosen size is in row 1 while its index is 2. Sorting either way would not find it.
        QTest::newRow("device order")
            << Sizes{{1920, 1080}, {640, 480}, {1280, 720}} << 0 << "1280 x 720" << 2;
    }
    void defaultIsTheIndexInTheDeviceList()
    {
        QFETCH(Sizes, list);
        QFETCH(int, defaultIndex);
        QFETCH(QString, choose);
        QFETCH(int, writtenIndex);
        QVERIFY(StartWithCapture(1920, 1080));
        SetList(list, defaultIndex);
        QImageSizeWidget w;
        w.Reload(true, false);
        // The largest size leads in both data rows, whichever index the device gives it.
        QCOMPARE(Texts(w.GetLeftTable()).first(), QStringLiteral("1920 x 1080"));
        emit Cell(w.GetLeftTable(), RowOf(w.GetLeftTable(), choose))->toggled();
        QVERIFY(WaitForWrites());
        const VideoOutputFrameSizes written =
            Decoded(m_rig.Device().LastSetPayload(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE));
        QCOMPARE(int(written.u8DefaultIndex), writtenIndex);
        QCOMPARE(Checked(w.GetLeftTable()), choose);
        QVERIFY(g_presenter.HasUnsavedChanges());
    }

    void listedSizesTakenByTheRules()
    {
        QVERIFY(StartWithCapture(3840, 2160));
        // Index 1 is 1920 x 1080 in the device's list. The size that is not shown comes before it,
        // so the default has to be found by device index and not by counting the sizes taken.
        SetList({{1366, 768}, {1920, 1080}, {3840, 2160}}, 1);
        QImageSizeWidget w;
        w.Reload(true, false);
        // 1366 is no multiple of 4: not shown.
        QCOMPARE(Texts(w.GetLeftTable()), (QStringList{"3840 x 2160", "1920 x 1080"}));
        QCOMPARE(Checked(w.GetLeftTable()), QStringLiteral("1920 x 1080"));
        QVERIFY(QImageSizeWidget::MoveImageSize(*g_presenter.GetCurrentDevice(), 3840, 2160, false));
        // The static move went past the widget, so its lists must be read again. Passing false
        // keeps the options of the first load, in which the 4K size was included.
        w.Reload(false, false);
        const int nRow = RowOf(w.GetRightTable(), "3840 x 2160");
        QVERIFY(nRow >= 0);
        QVERIFY(!Cell(w.GetRightTable(), nRow)->IsButtonEnabled()); // a listed 4K size stays offered
    }

    void moveOutKeepsTheDefault()
    {
        QVERIFY(StartWithCapture(1920, 1080));
        SetList({{640, 480}, {1280, 720}, {1920, 1080}}, 2);
        QImageSizeWidget w;
        w.Reload(true, false);
        Click(w.GetLeftTable(), RowOf(w.GetLeftTable(), "1280 x 720"));
        QVERIFY(w.GetMoveRightButton()->isEnabled());
        w.GetMoveRightButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(Values(DeviceList()), (Sizes{{640, 480}, {1920, 1080}}));
        // The default was index 2. An entry ahead of it was removed, so the same size, 1920 x
        // 1080, is now index 1; an unchanged 2 would point past the end.
        QCOMPARE(int(DeviceList().u8DefaultIndex), 1);
        QCOMPARE(Texts(w.GetLeftTable()), (QStringList{"1920 x 1080", "640 x 480"}));
        QVERIFY(g_presenter.HasUnsavedChanges());
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reconnect);
    }

    void fullListAndCountOf255()
    {
        QVERIFY(StartWithCapture(4096, 2160));
        Sizes sizes;
        // Widths run from 640 to 640 + 64 * 23 = 2112, all multiples of 4 and within the capture
        // width of 4096, so each of the 24 is shown.
        for (int i = 0; i < 24; ++i)
            sizes << qMakePair(640 + 64 * i, 480);
        SetList(sizes, 0, 255);
        QImageSizeWidget w;
        w.Reload(true, false);
        QCOMPARE(Texts(w.GetLeftTable()).size(), 24);
        // Width 1920 is in the list, but with a height of 480. 1920 x 1080 is thus a different
        // size, and only the full list stops it.
        const int nRow = RowOf(w.GetRightTable(), "1920 x 1080");
        Click(w.GetRightTable(), nRow);
        QVERIFY(!w.GetMoveLeftButton()->isEnabled());
        emit w.GetRightTable()->cellDoubleClicked(nRow, 0);
        QVERIFY(WaitForWrites());
        QVERIFY(!QImageSizeWidget::MoveImageSize(*g_presenter.GetCurrentDevice(), 1920, 1080, true));
        QCOMPARE(m_rig.Writes(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE), 0);
        QCOMPARE(Values(DeviceList()).first(), qMakePair(640, 480)); // nothing dropped
        // Taking one out is still allowed when the list is full. The count written must come from
        // the 24 real entries, giving 23, and not from the 255 reported.
        QVERIFY(QImageSizeWidget::MoveImageSize(*g_presenter.GetCurrentDevice(), 640, 480, false));
        QCOMPARE(int(m_rig.Device().LastSetPayload(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE)[0]), 23);
    }

    void failedReadBeforeMoveWritesNothing()
    {
        QVERIFY(StartWithCapture(1920, 1080));
        SetList({{640, 480}, {1920, 1080}}, 1);
        QImageSizeWidget w;
        w.Reload(true, false);
        // Row 1 is 640 x 480, as the larger size is in row 0.
        Click(w.GetLeftTable(), 1);
        // The failure is set after Reload, which reads the same report and would otherwise consume
        // it.
        m_rig.Device().FailNext(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE, 1, HidError::GeneralFailure);
        w.GetMoveRightButton()->click();
        QVERIFY(WaitForWrites());
        QCOMPARE(m_rig.Writes(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE), 0);
        QCOMPARE(Values(DeviceList()), (Sizes{{640, 480}, {1920, 1080}}));
        QVERIFY(!g_presenter.HasUnsavedChanges());
        // Here the read succeeds, but the size to be removed is not in the list. The call returns
        // false and leaves the device alone.
        QVERIFY(!QImageSizeWidget::MoveImageSize(*g_presenter.GetCurrentDevice(), 1280, 720,
                                                 false)); // not listed: nothing to write
        QCOMPARE(m_rig.Writes(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE), 0);
    }

    void typedSizeStaysOffered()
    {
        QVERIFY(StartWithCapture(1920, 1080));
        SetList({{1920, 1080}}, 0);
        QImageSizeWidget w;
        w.Reload(true, false);
        // The answer is given from the dialog's own loop; what it saw is checked after.
        bool bSawDialog = false;
        // Queued ahead of the click, which blocks in the modal dialog until it is closed; the
        // timer is served by the dialog's loop. A failed check inside the lambda would only leave
        // the lambda, so just a flag is set there.
        QTimer::singleShot(0,
                           [&bSawDialog]
                           {
                               auto* pDialog =
                                   qobject_cast<QCustomSizeDialog*>(QApplication::activeModalWidget());
                               bSawDialog = pDialog != nullptr;
                               if (!pDialog)
                                   return;
                               pDialog->GetWidthEdit()->setText("1364");
                               pDialog->GetHeightEdit()->setText("768");
                               pDialog->GetOkButton()->click();
                           });
        w.GetCustomButton()->click();
        QVERIFY2(bSawDialog, "\"Custom...\" opened no image size dialog");
        QVERIFY(Texts(w.GetRightTable()).contains("1364 x 768"));
        // Typing a size extends the offer only; the device learns of it when it is moved to the
        // left list.
        QCOMPARE(m_rig.Writes(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE), 0);
        // The typed size is not on the device, so rebuilding from the device alone would lose it.
        // It has to survive until the user removes it.
        w.Reload(true, true); // as after "Reset to Defaults"
        const int nRow = RowOf(w.GetRightTable(), "1364 x 768");
        QVERIFY(nRow >= 0);
        emit Cell(w.GetRightTable(), nRow)->removed();
        QVERIFY(!Texts(w.GetRightTable()).contains("1364 x 768"));
    }

    void dialog_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("accepted");
        // The device lists only 1280 x 720, but every offered size counts as existing. The text
        // the dialog opens with is therefore refused if OK is pressed without a change.
        QTest::newRow("the capture size is offered") << "1920"
                                                     << "1080"
                                                     << "The resolution you entered already exists." << false;
        // 1366 leaves 2 when divided by 4. The neighbour 1364 is 4 * 341 and is accepted in the
        // last row with the same height.
        QTest::newRow("width not a multiple of 4") << "1366"
                                                   << "768"
                                                   << "Please enter a valid number." << false;
        // The height need only be even, a looser rule than the one for the width.
        QTest::newRow("odd height") << "1364"
                                    << "767"
                                    << "Please enter a valid number." << false;
        QTest::newRow("above the capture size") << "2048"
                                                << "1080"
                                                << "Please enter a valid number." << false;
        QTest::newRow("new") << "1364"
                             << "768"
                             << "" << true;
    }
    void dialog()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, message);
        QFETCH(bool, accepted);
        QVERIFY(StartWithCapture(1920, 1080));
        SetList({{1280, 720}}, 0);
        QImageSizeWidget w;
        w.Reload(true, false);
        // The dialog opens with the largest capture size, taken from the device and not from the
        // listed 1280 x 720.
        QCustomSizeDialog d(w.GetOptions());
        QCOMPARE(d.GetWidthEdit()->text(), QStringLiteral("1920"));
        QCOMPARE(d.GetHeightEdit()->text(), QStringLiteral("1080"));
        d.GetWidthEdit()->setText(width);
        d.GetHeightEdit()->setText(height);
        d.GetOkButton()->click();
        // The message is read after OK, when both fields hold their final text, since width and
        // height are set one after the other and pass through a mixed pair.
        QCOMPARE(d.GetMessageLabel()->text(), message);
        QCOMPARE(d.result() == QDialog::Accepted, accepted);
    }

    // Without a device the dialog offers 64 to 2048 for both sides, not the capture size
    // of the device that was there before.
    void dialogWithoutDevice_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("largest") << "2048"
                                 << "2048" << true;
        // Both sides exceed the 1920 x 1080 of the stopped device, so acceptance shows that its
        // limits are no longer used.
        QTest::newRow("beyond the old capture size") << "1984"
                                                     << "1200" << true;
        // 2052 is a multiple of 4 and the 2050 below is even, so the range alone can refuse them.
        // The same goes for 60 as a width.
        QTest::newRow("width above 2048") << "2052"
                                          << "1080" << false;
        QTest::newRow("height above 2048") << "1920"
                                           << "2050" << false;
        QTest::newRow("smallest") << "64"
                                  << "64" << true;
        QTest::newRow("width below 64") << "60"
                                        << "64" << false;
    }
    void dialogWithoutDevice()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(bool, accepted);
        QVERIFY(StartWithCapture(1920, 1080));
        // The device is started and then stopped, so that an old capture size exists which the
        // dialog could wrongly keep using.
        m_rig.Stop();
        // With no options given no size can count as existing, which leaves only the range and the
        // multiples to decide.
        QCustomSizeDialog d({});
        QCOMPARE(d.GetWidthEdit()->text(), QStringLiteral("2048"));
        QCOMPARE(d.GetHeightEdit()->text(), QStringLiteral("2048"));
        d.GetWidthEdit()->setText(width);
        d.GetHeightEdit()->setText(height);
        d.GetOkButton()->click();
        QCOMPARE(d.result() == QDialog::Accepted, accepted);
        QCOMPARE(d.GetMessageLabel()->text(),
                 accepted ? QString() : QStringLiteral("Please enter a valid number."));
    }

    // A move and a new default on a device that answers every exchange 200 ms late: the
    // window's thread waits for none of the exchanges, and the device and the lists then
    // hold the change.
    void aSlowDeviceNeverHoldsTheWindow_data()
    {
        QTest::addColumn<bool>("asDefault");
        QTest::newRow("remove 1280 x 720") << false;
        QTest::newRow("640 x 480 as the default") << true;
    }
    void aSlowDeviceNeverHoldsTheWindow()
    {
        QFETCH(bool, asDefault);
        QVERIFY(StartWithCapture(1920, 1080));
        SetList({{640, 480}, {1280, 720}, {1920, 1080}}, 2);
        QImageSizeWidget w;
        w.Reload(true, false);
        // Selected ahead of the late phase, so that only the move runs against the slow device.
        if (!asDefault)
            Click(w.GetLeftTable(), RowOf(w.GetLeftTable(), "1280 x 720"));
        const LateDrive drive =
            DriveLate(m_rig.Device(), 200,
                      [&]
                      {
                          if (asDefault)
                              emit Cell(w.GetLeftTable(), RowOf(w.GetLeftTable(), "640 x 480"))->toggled();
                          else
                              w.GetMoveRightButton()->click();
                      });
        QVERIFY(drive.bAnswered);
        QVERIFY2(drive.waits.isEmpty(), qPrintable(drive.waits.join(QStringLiteral(", "))));
        if (asDefault)
        {
            // 640 x 480 is in the last row but first on the device, so the index written must be 0
            // and not 2.
            QCOMPARE(int(DeviceList().u8DefaultIndex), 0);
            QCOMPARE(Checked(w.GetLeftTable()), QStringLiteral("640 x 480"));
        }
        else
        {
            QCOMPARE(Values(DeviceList()), (Sizes{{640, 480}, {1920, 1080}}));
            QCOMPARE(Texts(w.GetLeftTable()), (QStringList{"1920 x 1080", "640 x 480"}));
        }
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reconnect);
    }
};

// Supplies main with an application object, which widgets need before they can be created, and
// runs the private slots as tests.
QTEST_MAIN(TestImageSizeWidget)
#include "test_image_size_widget.moc"
