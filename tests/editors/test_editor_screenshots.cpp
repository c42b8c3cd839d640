// Screenshot mode for the timing and EDID editors: each panel and dialog with the
// simulated device's data, in English and in Chinese, as PNG files under
// <build>/screenshots/editors/<language>/. Each picture must be dark with light text,
// and the Chinese ones must show the translation.

#include "tests/support/programlook.h"
#include "tests/support/editorrig.h"

#include "editors/qadjusttimingwidget.h"
#include "editors/qcustomresolutionswidget.h"
#include "editors/qcustomtimingdialog.h"
#include "editors/qcustomtimingwidget.h"
#include "editors/qedidinputwidget.h"
#include "editors/qedidloopthroughwidget.h"
#include "editors/qinfoframewidget.h"
#include "editors/qresolutiondialog.h"
#include "editors/qtimingcellwidget.h"
#include "protocol/kt_edid.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_timing.h"
#include "protocol/kt_signal_status.h"
#include "widgets/focusstate.h"
#include "widgets/mainwindowpointer.h"
#include "widgets/qwrappermsgbox.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

namespace
{
using Copy = SimFramegateDevice::SettingsCopy;

// The layout makes pContent a child of the page, so deleting the page deletes the panel too.
// Callers hand the result to Shoot and keep no pointer to either widget.
QWidget* Page(QWidget* pContent, const QSize& size)
{
    auto* pPage = new QWidget;
    pPage->setAutoFillBackground(true);
    QPalette palette = pPage->palette();
    palette.setColor(QPalette::Window, QColor("#343434"));
    pPage->setPalette(palette);
    auto* pLayout = new QVBoxLayout(pPage);
    pLayout->setContentsMargins(12, 12, 12, 0);
    pLayout->addWidget(pContent);
    pPage->resize(size);
    return pPage;
}

// Works for a layout type that has a LENGTH constant and an Encode taking a buffer and its size.
// The result is the byte form that SetSetting stores in the simulated device.
template <typename Layout> std::vector<uint8_t> Encoded(const Layout& layout)
{
    std::vector<uint8_t> b(Layout::LENGTH);
    layout.Encode(b.data(), b.size());
    return b;
}
} // namespace

// Qt Test runs initTestCase once, then render once for each row of render_data. The rig, the
// device settings and the translator are locals of render, so each language starts afresh.
class TestEditorScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        programlook::ApplyProgramLook();
        // A failed check inside a helper returns only from that helper, so the failure has to be
        // asked for here to stop as well.
        if (QTest::currentTestFailed())
            return;
        // Without the variable the output path would start at the root of the file system.
        QVERIFY(!qEnvironmentVariableIsEmpty("FG_BINARY_DIR"));
        m_strOutDir = qEnvironmentVariable("FG_BINARY_DIR") + QStringLiteral("/screenshots/editors");
    }

    void render_data()
    {
        // The row's value picks the translator and is also the name of the output directory.
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }

    void render()
    {
        QFETCH(QString, language);
        QTranslator program;
        if (language == QLatin1String("zh"))
        {
            // Only the Chinese row installs a translator. This has to come before any widget is
            // built, because text already looked up stays in the source language.
            QVERIFY(program.load(QStringLiteral(":/Trans/trans_zh")));
            qApp->installTranslator(&program);
            // Probes one known string, so a catalogue that loads but lacks the translation fails
            // here and does not yield English pictures in the Chinese directory.
            QCOMPARE(QCoreApplication::translate("QEDIDInputWidget", "Default"), QString::fromUtf8("默认"));
        }
        m_strLanguage = language;
        // QImage::save does not create directories, so ShootShown relies on this one being there.
        QVERIFY(QDir().mkpath(m_strOutDir + QLatin1Char('/') + language));
        QWidget main;
        main.setGeometry(0, 0, 608, 736);
        g_pMainWindow = &main;
        FocusState::SetKeyboardFocus(false);

        EditorRig rig({"M1", "H4"}); // M1: HDMI and VGA; H4: a loop-through output
        QVERIFY(rig.IsReady());
        // Device numbers follow the order of the names given to the rig: 0 is the M1, 1 is the H4.
        SimFramegateDevice& analog = rig.Device(0);
        analog.SetVideoInputSource(KtInputSourceValue(KTCAP_VIDEO_INPUT_TYPE_VGA, 0));
        CustomTimings timings;
        timings.u8Count = 3;
        // Columns: active width, active height, interlaced flag, frame duration, total width,
        // total height. The interlaced row counts the lines of one field, 540 active of 562. The
        // number of rows must agree with u8Count and with the loop below.
        const int modes[3][6] = {{1280, 1024, 0, 166667, 1688, 1066},
                                 {1920, 540, 1, 400000, 2640, 562},
                                 {1024, 768, 0, 142857, 1328, 806}};
        for (size_t i = 0; i < 3; ++i)
        {
            CustomTimingRecord& r = timings.arRecords[i];
            r.u16HActive = uint16_t(modes[i][0]);
            r.u16VActive = uint16_t(modes[i][1]);
            r.u8Interlaced = uint8_t(modes[i][2]);
            r.u32FrameDuration = uint32_t(modes[i][3]);
            r.u16HTotal = uint16_t(modes[i][4]);
            r.u16VTotal = uint16_t(modes[i][5]);
        }
        // Stored before the panels are built, so that their Reload finds the three timings.
        analog.SetSetting(Copy::Current, KTCAP_HID_CUSTOM_TIMINGS, Encoded(timings));
        CustomResolutions resolutions;
        resolutions.u8Count = 4;
        resolutions.arEntries[0] = {1920, 1080};
        resolutions.arEntries[1] = {1600, 900};
        // This entry is used again below: the add dialog enters the same 1366 x 768 to get its
        // "stored already" message. Change both together.
        resolutions.arEntries[2] = {1366, 768};
        resolutions.arEntries[3] = {1280, 720};
        analog.SetSetting(Copy::Current, KTCAP_HID_CUSTOM_RESOLUTIONS, Encoded(resolutions));

        {
            auto* pPanel = new QAdjustTimingWidget;
            pPanel->Reload(false);
            Shoot(Page(pPanel, QSize(584, 420)), QStringLiteral("adjust_timing"));
        }
        {
            auto* pPanel = new QAdjustTimingWidget;
            pPanel->Reload(false);
            QVERIFY(pPanel->FillPreferredMenu());
            QMenu* pMenu = pPanel->GetPreferredMenu();
            // popup() returns at once, where exec() would block the test until the menu closed.
            pMenu->popup(QPoint(20, 20));
            QVERIFY(QTest::qWaitForWindowExposed(pMenu));
            // The menu comes from the panel, so it is pictured with ShootShown, which deletes
            // nothing. The panel itself is never shown and is deleted by hand below.
            ShootShown(pMenu, QStringLiteral("preferred_timings_menu"));
            pMenu->hide();
            delete pPanel;
        }
        {
            auto* pList = new QCustomTimingWidget;
            pList->Reload(true);
            pList->OnCellClicked(1, 0);
            Shoot(Page(pList, QSize(584, 340)), QStringLiteral("custom_timings"));
        }
        {
            auto* pList = new QCustomResolutionsWidget;
            pList->Reload(true);
            pList->OnCellClicked(2, 0);
            Shoot(Page(pList, QSize(584, 340)), QStringLiteral("custom_resolutions"));
        }
        {
            auto* pDialog = new QResolutionDialog;
            pDialog->GetWidthEdit()->setText(QStringLiteral("1366"));
            pDialog->GetHeightEdit()->setText(QStringLiteral("768"));
            pDialog->OnOkBtnClicked(); // stored already: the dialog says so
            Shoot(pDialog, QStringLiteral("resolution_dialog_add"));
        }
        {
            // The size matches arEntries[0], so the dialog opens on a resolution that the device
            // holds.
            auto* pDialog = new QResolutionDialog(1920, 1080);
            Shoot(pDialog, QStringLiteral("resolution_dialog_modify"));
        }

        // The pictures above use the settings stored in device 0 and those below change device 1,
        // so the switch has to stay between the two groups.
        g_presenter.SetCurrentDevice(1, false); // the H4
        {
            auto* pDialog = new QCustomTimingDialog;
            Shoot(pDialog, QStringLiteral("timing_dialog_custom"));
        }
        {
            auto* pDialog = new QCustomTimingDialog;
            // The enum value serves as the list index, so the order of the combo box entries must
            // match the enum.
            pDialog->GetModeComboBox()->setCurrentIndex(TIMING_MODE_GTF);
            Shoot(pDialog, QStringLiteral("timing_dialog_gtf"));
        }
        {
            // Beyond the clock limit: the warning shows and OK is disabled.
            auto* pDialog = new QCustomTimingDialog;
            pDialog->GetModeComboBox()->setCurrentIndex(TIMING_MODE_CVT);
            // Cells 0, 1 and 2 hold width, height and rate. findChild gives null if a cell has no
            // editor of the type asked for, hence the check before use.
            auto* pWidth = pDialog->GetCell(0)->findChild<QSpinBox*>();
            auto* pHeight = pDialog->GetCell(1)->findChild<QSpinBox*>();
            QVERIFY(pWidth && pHeight);
            // With the rate of 120 set below, the active pixels alone come to 3840 x 2160 x 120 =
            // 995,328,000 a second, before any blanking is added.
            pWidth->setValue(3840);
            pHeight->setValue(2160);
            auto* pRate = pDialog->GetCell(2)->findChild<QLineEdit*>();
            pRate->setText(QStringLiteral("120"));
            // QLineEdit::setText does not emit textEdited, which stands for typing by the user, so
            // the signal is sent by hand.
            emit pRate->textEdited(QStringLiteral("120"));
            QVERIFY(!pDialog->GetOkButton()->isEnabled());
            Shoot(pDialog, QStringLiteral("timing_dialog_clock_limit"));
        }
        {
            // An interlaced first timing: the note says why no formula is applied.
            const std::vector<uint8_t> before = rig.Device(1).Setting(Copy::Current, KTCAP_HID_EDID);
            std::vector<uint8_t> edid = before;
            EdidBaseBlock block;
            DetailedTimingDescriptor d;
            QVERIFY(block.Decode(edid.data(), edid.size()) && block.GetDetailedTiming(0, d));
            // EDID counts the pixel clock in steps of 10 kHz, so 7425 is 74.25 MHz. A line is 1920
            // + 280 = 2200 pixels, which gives 33,750 lines a second; at 562.5 lines a field that
            // is 60 fields a second.
            d.u16PixelClock = 7425;
            d.u16HActive = 1920;
            d.u16HBlank = 280;
            d.u16HFrontPorch = 88;
            d.u16HSyncWidth = 44;
            // For an interlaced timing the vertical values describe one field: 540 lines here make
            // a 1080-line frame.
            d.u16VActive = 540;
            d.u16VBlank = 22;
            d.u8VFrontPorch = 2;
            d.u8VSyncWidth = 5;
            // Bit 7 marks the timing as interlaced. The other bits set, 4 to 1, mean digital
            // separate sync with both polarities positive.
            d.u8Flags = 0x9E;
            QVERIFY(block.SetDetailedTiming(0, d));
            // The bytes of an EDID block must add up to 0 modulo 256, so the checksum is renewed
            // after the last change and before encoding.
            block.UpdateChecksum();
            QVERIFY(block.Encode(edid.data(), edid.size()));
            // The note is checked right after the dialog is constructed, so the device must hold
            // the changed EDID before that.
            rig.Device(1).SetSetting(Copy::Current, KTCAP_HID_EDID, edid);
            auto* pDialog = new QCustomTimingDialog;
            // The dialog is not shown yet, so isVisible() would be false whatever the note's
            // state. isVisibleTo() tells whether the note would appear once the dialog is shown.
            QVERIFY(pDialog->GetInterlaceNote()->isVisibleTo(pDialog));
            Shoot(pDialog, QStringLiteral("timing_dialog_interlaced"));
            rig.Device(1).SetSetting(Copy::Current, KTCAP_HID_EDID, before);
        }
        {
            auto* pPanel = new QEDIDInputWidget;
            pPanel->Reload();
            Shoot(Page(pPanel, QSize(584, 460)), QStringLiteral("edid_input"));
        }
        {
            auto* pView = new QEDIDLoopThroughWidget;
            pView->Reload();
            Shoot(Page(pView, QSize(584, 460)), QStringLiteral("edid_loop_through"));
        }
        {
            auto* pView = new QEDIDLoopThroughWidget;
            // Stays switched off for the rest of this run, so the picture with loop-through data
            // has to be taken first.
            rig.Device(1).SetLoopThrough(false, {});
            pView->Reload();
            Shoot(Page(pView, QSize(584, 300)), QStringLiteral("edid_loop_through_none"));
        }
        {
            auto* pView = new QInfoFrameWidget;
            // The strings are passed in ready-made and no device is read. The third one, 13,
            // agrees with the 13 bytes listed in the last.
            pView->ShowInfoFrame(true,
                                 {QStringLiteral("0x82"), QStringLiteral("0x02"), QStringLiteral("13"),
                                  QStringLiteral("0x47"),
                                  QStringLiteral("  Data     :   12 28 00 10 00 00 00 00 00 00 00 00 00")});
            Shoot(Page(pView, QSize(584, 220)), QStringLiteral("infoframe"));
        }
        {
            auto* pView = new QInfoFrameWidget;
            // ShowInfoFrame is not called, so this is the view as constructed.
            Shoot(Page(pView, QSize(584, 160)), QStringLiteral("infoframe_none"));
        }
        {
            // translate() returns the source text when context and text are not both found in the
            // catalogue, so a wording that differs from the catalogue's would appear in English in
            // the Chinese picture.
            auto* pBox = new QWrapperMsgBox(
                3, QCoreApplication::translate("QEDIDInputWidget", "The device did not take the EDID."),
                QCoreApplication::translate("EditorMessage", "OK"), QString(), 420, 240);
            Shoot(pBox, QStringLiteral("message_edid_refused"));
        }
        {
            auto* pBox =
                new QWrapperMsgBox(3,
                                   QCoreApplication::translate(
                                       "QEDIDInputWidget",
                                       "The file holds more than one extension block. The device takes the "
                                       "EDID with its first extension only; the later blocks were left out."),
                                   QCoreApplication::translate("EditorMessage", "OK"), QString(), 420, 240);
            Shoot(pBox, QStringLiteral("message_edid_blocks_left_out"));
        }
        {
            auto* pBox =
                new QWrapperMsgBox(3,
                                   QCoreApplication::translate(
                                       "QAdjustTimingWidget",
                                       "Already defined custom timing for current input signal, overwrite?"),
                                   QCoreApplication::translate("EditorMessage", "Yes"),
                                   QCoreApplication::translate("EditorMessage", "No"), 420, 240);
            Shoot(pBox, QStringLiteral("message_overwrite_timing"));
        }
        // The pointer refers to a local widget of this function, so it is cleared before that
        // widget goes away.
        g_pMainWindow = nullptr;
        qApp->removeTranslator(&program);
    }

private:
    // Takes ownership: the scoped pointer deletes the widget on return, also when a check fails.
    // Pass only heap widgets without a parent.
    void Shoot(QWidget* pWidget, const QString& strName)
    {
        QScopedPointer<QWidget> owner(pWidget);
        pWidget->show();
        QVERIFY(QTest::qWaitForWindowExposed(pWidget));
        ShootShown(pWidget, strName);
    }

    // The widget must already be on screen, and it stays with the caller. A failed check leaves
    // only this helper, so the caller goes on to its next picture while the test counts as failed.
    void ShootShown(QWidget* pWidget, const QString& strName)
    {
        // Lets pending layout and paint events run, so the picture shows the final state.
        QCoreApplication::processEvents();
        const QImage image = pWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!image.isNull());
        const QString path =
            m_strOutDir + QLatin1Char('/') + m_strLanguage + QLatin1Char('/') + strName + ".png";
        QVERIFY2(image.save(path, "PNG"), qPrintable(path));
        double dSum = 0;
        int nLight = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
            {
                // qGray gives 0 to 255. The page colour #343434 gives 52, well under both limits
                // used here.
                const int nLum = qGray(image.pixel(x, y));
                dSum += nLum;
                nLight += nLum > 140 ? 1 : 0;
            }
        const double dMean = dSum / (image.width() * image.height());
        // A mean under 100 still leaves room for text: on a background of 52, nearly a quarter of
        // the pixels could be pure white.
        QVERIFY2(dMean < 100, qPrintable(QStringLiteral("%1 mean brightness %2").arg(strName).arg(dMean)));
        // An absolute count, whatever the picture's size, so a dark but empty panel fails.
        QVERIFY2(nLight > 50, qPrintable(QStringLiteral("%1 has no light text").arg(strName)));
    }

    QString m_strOutDir;
    // Set by render before its first picture; ShootShown builds the path from it.
    QString m_strLanguage;
};

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestEditorScreenshots)
#include "test_editor_screenshots.moc"
