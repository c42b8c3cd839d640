// The dialog base and the message box: look, keys, dragging, centring on the
// main window, their results, their registration with the presenter and what
// they do when the device-list thread reports the current device lost.

#include "widgets/csystembutton.h"
#include "core/framegatepresenter.h"
#include "widgets/mainwindowpointer.h"
#include "widgets/qcustomdialog.h"
#include "widgets/qwrappermsgbox.h"
#include "widgets/richtext.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QTextDocument>
#include <QtTest>
#include <atomic>
#include <thread>

namespace
{
// A dialog that depends on the device: it counts the losses it was told about
// and where it was told.
class DeviceDialog : public QCustomDialog
{
public:
    using QCustomDialog::QCustomDialog;
    // Atomic, so a call that arrived on the wrong thread would still be counted without a data
    // race against the polling test.
    std::atomic<int> m_nLost{0};
    // Null until the first loss. Read it only after m_nLost has reached 1.
    QThread* m_pLostThread = nullptr;
    void OnCurrentDeviceLost2() override
    {
        // Stored before the counter goes up, so a reader that sees a count of 1 also sees the
        // thread that belongs to it.
        m_pLostThread = QThread::currentThread();
        ++m_nLost;
        close();
    }
};

// Calls the notification on a plain std::thread and joins it. On return the call itself is over,
// but work it queued for the test thread is still pending, so the caller must let the event loop
// run before checking the outcome. The join would never end if the notification waited for the
// test thread.
void ReportLossFromDeviceThread(IFramegateNotify* pNotify, bool bUIChanged)
{
    std::thread worker([pNotify, bUIChanged] { pNotify->OnDeviceComeOrLost(bUIChanged); });
    worker.join();
}

// Delivers the event synchronously, so its effect can be checked on the next line. The global
// position is worked out from where the widget stands at the time of the call, before a drag moves
// it.
void SendMouse(QWidget* pTarget, QEvent::Type type, const QPoint& local, Qt::MouseButton button)
{
    const QPoint global = pTarget->mapToGlobal(local);
    // A move has no button of its own, so callers pass NoButton and the held state is set to the
    // left button; otherwise it would look like plain hovering.
    QMouseEvent event(type, local, global, button, type == QEvent::MouseMove ? Qt::LeftButton : button,
                      Qt::NoModifier);
    QApplication::sendEvent(pTarget, &event);
}
} // namespace

// Qt Test runs init before and cleanup after each test function, and for each row of those with a
// _data slot. Every row therefore starts with a fresh main window, and a test may change
// g_pMainWindow without affecting the next.
class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void logoHeaderDialog();
    void compactTitleDialog();
    void dialogKeys();
    void dialogDragStartsBelowTopRows();
    void dialogCentresOnEveryShow();
    void dialogClosesOnDeviceLossFromDeviceThread();
    void dialogInputSourceSignal();
    void openDialogRegistration();
    void msgBoxLayout();
    void msgBoxResults_data();
    void msgBoxResults();
    void msgBoxWithoutButtons_data();
    void msgBoxWithoutButtons();
    void msgBoxDeviceLoss_data();
    void msgBoxDeviceLoss();
    void msgBoxRichTextAndEscaping();
    void msgBoxDragAndCentre();

private:
    // Owned by the fixture and parent of the dialogs. Those live on the stack of a test function
    // and so are gone before cleanup deletes this window, which would otherwise try to delete its
    // children itself.
    QWidget* m_pMain = nullptr;
};

void TestDialogs::init()
{
    m_pMain = new QWidget;
    // The centring tests compute with this 608 by 736 size, so a change here must be carried over
    // to them.
    m_pMain->setGeometry(100, 80, 608, 736);
    m_pMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pMain));
    g_pMainWindow = m_pMain;
}

void TestDialogs::cleanup()
{
    // Cleared first, so nothing that runs while the window is being destroyed can reach it through
    // the global.
    g_pMainWindow = nullptr;
    delete m_pMain;
    m_pMain = nullptr;
}

void TestDialogs::logoHeaderDialog()
{
    // With the first flag false the dialog gets the 96 px logo header. It has no title label and
    // hands out no close button, so both getters return null.
    QCustomDialog dialog(m_pMain, false, false);
    QCOMPARE(dialog.objectName(), QStringLiteral("dialog_customdlg"));
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(dialog.GetHeader()->maximumHeight(), 96);
    QVERIFY(!dialog.GetTitleLabel());
    QVERIFY(!dialog.GetCloseButton());
    auto* pContent = new QLabel(QStringLiteral("body"));
    // The title has no label to go to and is dropped; only the content is taken over and
    // reparented to the holder.
    dialog.SetContent(pContent, QStringLiteral("Ignored"));
    QCOMPARE(pContent->parentWidget(), dialog.GetContentHolder());
    // The button exists as a child although GetCloseButton returns null, and SetCloseButtonEnabled
    // must leave it enabled.
    auto* pClose = dialog.findChild<CSystemButton*>();
    QVERIFY(pClose);
    QCOMPARE(pClose->focusPolicy(), Qt::NoFocus);
    dialog.SetCloseButtonEnabled(false);
    QVERIFY(pClose->isEnabled());
    const QLabel* pLogo = nullptr;
    // The logo has no accessor, so it is recognised as the header label that carries a pixmap.
    for (auto* pLabel : dialog.GetHeader()->findChildren<QLabel*>())
        if (!pLabel->pixmap(Qt::ReturnByValue).isNull())
            pLogo = pLabel;
    QVERIFY(pLogo);
    QCOMPARE(pLogo->size(), QPixmap(QStringLiteral(":/Widget/logo2")).size());
}

void TestDialogs::compactTitleDialog()
{
    // The first flag selects the 32 px header with a title label, the second adds a minimise
    // button next to the close button.
    QCustomDialog dialog(m_pMain, true, true);
    QCOMPARE(dialog.GetHeader()->maximumHeight(), 32);
    QCOMPARE(dialog.GetTitleLabel()->text(), QStringLiteral("Framegate Utility"));
    // An empty title keeps the default text instead of blanking the label.
    dialog.SetContent(new QLabel(QStringLiteral("body")), QString());
    QCOMPARE(dialog.GetTitleLabel()->text(), QStringLiteral("Framegate Utility"));
    dialog.SetCloseButtonEnabled(false);
    QVERIFY(!dialog.GetCloseButton()->isEnabled());
    dialog.SetCloseButtonEnabled(true);
    QVERIFY(dialog.GetCloseButton()->isEnabled());
    const auto buttons = dialog.findChildren<CSystemButton*>();
    QCOMPARE(buttons.size(), 2);
    QSignalSpy minimum(&dialog, &QCustomDialog::sigMinimum);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Of the two buttons, the one that is not the close button must be the minimise button.
    for (CSystemButton* pButton : buttons)
        if (pButton != dialog.GetCloseButton())
            QTest::mouseClick(pButton, Qt::LeftButton);
    QCOMPARE(minimum.count(), 1);
    // Minimising is only announced by the signal; the dialog itself stays visible.
    QVERIFY(dialog.isVisible());
    QTest::mouseClick(dialog.GetCloseButton(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    QCustomDialog titled(m_pMain, true, false);
    titled.SetContent(new QLabel, QStringLiteral("Custom resolution"));
    QCOMPARE(titled.GetTitleLabel()->text(), QStringLiteral("Custom resolution"));
    QCOMPARE(titled.findChildren<CSystemButton*>().size(), 1);
}

void TestDialogs::dialogKeys()
{
    // One dialog goes through all the keys, so Escape has to come last: it hides the dialog with
    // Rejected. Return and Enter must not accept it, and an ordinary letter does nothing.
    QCustomDialog dialog(m_pMain, true, false);
    auto* pContent = new QLabel(QStringLiteral("body"));
    dialog.SetContent(pContent, QString());
    dialog.setFixedSize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Enter);
    QTest::keyClick(&dialog, Qt::Key_A);
    QVERIFY(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestDialogs::dialogDragStartsBelowTopRows()
{
    QCustomDialog dialog(m_pMain, true, false);
    dialog.SetContent(new QLabel(QStringLiteral("body")), QString());
    dialog.setFixedSize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Row 3 lies inside the header but in the top rows, where a press must not start a drag.
    SendMouse(&dialog, QEvent::MouseButtonPress, QPoint(150, 3), Qt::LeftButton);
    QVERIFY(!dialog.IsDragging());
    SendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(150, 3), Qt::LeftButton);

    // A press on the title label reaches the dialog and starts the drag.
    QLabel* pTitle = dialog.GetTitleLabel();
    QTest::mousePress(pTitle, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QVERIFY(dialog.IsDragging());
    // The press point in dialog coordinates. Moving from there by (40, 25) while the dialog has
    // not moved yet shifts the global position by the same amount, so the dialog must follow by
    // exactly (40, 25).
    const QPoint offset = pTitle->mapTo(&dialog, QPoint(10, 10));
    const QPoint before = dialog.pos();
    SendMouse(&dialog, QEvent::MouseMove, offset + QPoint(40, 25), Qt::NoButton);
    QCOMPARE(dialog.pos(), before + QPoint(40, 25));
    SendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton);
    QVERIFY(!dialog.IsDragging());
    // Within 6 rows below the header still drags.
    SendMouse(&dialog, QEvent::MouseButtonPress, QPoint(150, 36), Qt::LeftButton);
    QVERIFY(dialog.IsDragging());
    SendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(150, 36), Qt::LeftButton);
    // Row 120 is well below the 32 px header plus 6 rows, whereas row 36 above was still inside
    // that band.
    SendMouse(&dialog, QEvent::MouseButtonPress, QPoint(150, 120), Qt::LeftButton);
    QVERIFY(!dialog.IsDragging());
    // Row 20 would drag with the left button; the right one must not.
    SendMouse(&dialog, QEvent::MouseButtonPress, QPoint(150, 20), Qt::RightButton);
    QVERIFY(!dialog.IsDragging());
}

void TestDialogs::dialogCentresOnEveryShow()
{
    QCustomDialog dialog(m_pMain, true, false);
    dialog.SetContent(new QLabel(QStringLiteral("body")), QString());
    dialog.setFixedSize(301, 201);
    // The odd size pins down the rounding: (608 - 301) / 2 = 153 and (736 - 201) / 2 = 267, both
    // rounded down. The window's pos() is read because it includes any window frame, while
    // setGeometry placed the area inside it.
    const QPoint centred(m_pMain->pos().x() + (608 - 301) / 2, m_pMain->pos().y() + (736 - 201) / 2);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.pos(), centred);
    // Moved away before hiding, so the second show has to centre again rather than restore the
    // last position.
    dialog.move(5, 5);
    dialog.hide();
    dialog.show();
    QCOMPARE(dialog.pos(), centred);
    dialog.move(7, 7);
    // A DPI change centres a dialog that is already visible, without another show.
    dialog.OnDpiChanged(120);
    QCOMPARE(dialog.pos(), centred);
    // Without a main window the dialog stays where it is.
    g_pMainWindow = nullptr;
    dialog.move(9, 9);
    dialog.OnDpiChanged(96);
    QCOMPARE(dialog.pos(), QPoint(9, 9));
}

void TestDialogs::dialogClosesOnDeviceLossFromDeviceThread()
{
    // The loss must be reported to the dialog whichever value the flag has.
    for (bool bUIChanged : {true, false})
    {
        DeviceDialog dialog(m_pMain, true, false);
        dialog.SetContent(new QLabel(QStringLiteral("body")), QString());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ReportLossFromDeviceThread(&dialog, bUIChanged);
        // Polls while running the event loop, which is what lets the notice cross over from the
        // finished worker thread.
        QTRY_COMPARE(dialog.m_nLost.load(), 1);
        // The handler closes a widget, so it has to run on the thread that owns the dialog, not on
        // the reporting one.
        QCOMPARE(dialog.m_pLostThread, QThread::currentThread());
        QVERIFY(!dialog.isVisible());
    }
    // The base keeps the dialog open.
    QCustomDialog about(m_pMain, false, false);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    bool bDelivered = false;
    // Waiting for this slot shows that the notice has reached the dialog's thread. Without it the
    // visibility check below could pass simply because nothing had arrived yet.
    connect(
        &about, &QCustomDialog::currentDeviceLost, &about, [&] { bDelivered = true; }, Qt::QueuedConnection);
    ReportLossFromDeviceThread(&about, true);
    QTRY_VERIFY(bDelivered);
    QVERIFY(about.isVisible());
}

void TestDialogs::dialogInputSourceSignal()
{
    QCustomDialog dialog(m_pMain, true, false);
    bool bDelivered = false;
    connect(
        &dialog, &QCustomDialog::inputSourceChanged, &dialog, [&] { bDelivered = true; },
        Qt::QueuedConnection);
    // The call comes from a foreign thread, as with a device loss. Only the arrival of the signal
    // is checked, not the value passed.
    std::thread worker([&dialog] { dialog.OnInputSourceChanged(0x2); });
    worker.join();
    QTRY_VERIFY(bDelivered);
}

void TestDialogs::openDialogRegistration()
{
    QVERIFY(!g_presenter.HasOpenDialog());
    {
        QCustomDialog dialog(m_pMain, true, false);
        // The dialog is never shown: construction alone registers it, and destruction takes it out
        // again.
        QVERIFY(g_presenter.HasOpenDialog());
    }
    QVERIFY(!g_presenter.HasOpenDialog());
    {
        QWrapperMsgBox box(4, QStringLiteral("text"), QStringLiteral("OK"), 420, 240, m_pMain);
        QVERIFY(g_presenter.HasOpenDialog());
        // A second dialog comes and goes while the box is alive. Removing its registration must
        // not wipe out that of the box, so a single shared flag would not be enough.
        auto* pDialog = new QCustomDialog(m_pMain, false, false);
        delete pDialog;
        QVERIFY(g_presenter.HasOpenDialog());
    }
    QVERIFY(!g_presenter.HasOpenDialog());

    // Once a box is gone, a setting change reaches no listener left behind.
    auto* pBox = new QWrapperMsgBox(3, QStringLiteral("t"), QStringLiteral("OK"), 420, 240, m_pMain);
    delete pBox;
    // There is nothing to compare here; the test passes if both calls return without touching the
    // deleted box.
    g_presenter.NotifySettingChanged(true, ChangeLevel::Reconnect);
    g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
}

void TestDialogs::msgBoxLayout()
{
    QWrapperMsgBox box(4, QStringLiteral("One sentence."), QStringLiteral("Yes"), QStringLiteral("No"), 420,
                       260, m_pMain);
    QCOMPARE(box.objectName(), QStringLiteral("dialog_msgbox"));
    QCOMPARE(box.size(), QSize(420, 260));
    QCOMPARE(box.GetType(), 4);
    QCOMPARE(box.GetResult(), 0);
    QCOMPARE(box.GetOkButton()->objectName(), QStringLiteral("btn_dialog"));
    QCOMPARE(box.GetOkButton()->size(), QSize(124, 32));
    QVERIFY(box.GetOkButton()->isDefault());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // A widget has focus only in the active window, and activation may take a while, hence the
    // retry below.
    QApplication::setActiveWindow(&box);
    // The first button takes the focus when the box shows.
    QTRY_VERIFY(box.GetOkButton()->hasFocus());
    // Two buttons centred 36 px apart.
    const int nGap = box.GetCancelButton()->x() - (box.GetOkButton()->x() + 124);
    QCOMPARE(nGap, 36);
    const int nLeft = box.GetOkButton()->x();
    // The buttons and gap take 124 + 36 + 124 = 284 px, which leaves 136 px of 420, or 68 on each
    // side. One pixel of difference is allowed for rounding.
    const int nRight = 420 - (box.GetCancelButton()->x() + 124);
    QVERIFY(qAbs(nLeft - nRight) <= 1);
    QCOMPARE(box.GetTitleBar()->height(), 30);
    QCOMPARE(box.GetFooter()->height(), 60);

    // An empty caption means no button, and its getter returns null. The remaining button is
    // centred: 420 / 2 = 210, and 62 is half its width of 124.
    QWrapperMsgBox cancelOnly(4, QStringLiteral("t"), QString(), QStringLiteral("Cancel"), 420, 240, m_pMain);
    cancelOnly.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cancelOnly));
    QVERIFY(!cancelOnly.GetOkButton());
    QVERIFY(cancelOnly.GetCancelButton());
    const int nCentre = cancelOnly.GetCancelButton()->x() + 62;
    QVERIFY(qAbs(nCentre - 210) <= 1);
}

void TestDialogs::msgBoxResults_data()
{
    // nButton is the button given the focus, 1 for the first and 2 for the second. nResult is the
    // number of the button that ended the box, or 0 when none did.
    QTest::addColumn<int>("nButton");
    QTest::addColumn<int>("nKey");
    QTest::addColumn<int>("nResult");
    QTest::addColumn<int>("nExec");
    QTest::newRow("Return on OK") << 1 << int(Qt::Key_Return) << 1 << int(QDialog::Accepted);
    // The first button is the default one, yet Return must go to the button that has the focus.
    QTest::newRow("Return on Cancel") << 2 << int(Qt::Key_Return) << 2 << int(QDialog::Rejected);
    QTest::newRow("Enter on OK") << 1 << int(Qt::Key_Enter) << 1 << int(QDialog::Accepted);
    QTest::newRow("Space on Cancel") << 2 << int(Qt::Key_Space) << 2 << int(QDialog::Rejected);
    // The first button has the focus here, so a result of 0 shows that Escape bypasses it.
    QTest::newRow("Escape") << 1 << int(Qt::Key_Escape) << 0 << int(QDialog::Rejected);
}

void TestDialogs::msgBoxResults()
{
    QFETCH(int, nButton);
    QFETCH(int, nKey);
    QFETCH(int, nResult);
    QFETCH(int, nExec);
    QWrapperMsgBox box(4, QStringLiteral("Proceed with saving changes?"), QStringLiteral("Yes"),
                       QStringLiteral("No"), 420, 240, m_pMain);
    // Scheduled before exec() because exec() blocks: the timer fires inside its event loop, and
    // the key press is what ends it.
    QTimer::singleShot(0, &box,
                       [&]
                       {
                           QWidget* pButton = nButton == 1 ? box.GetOkButton() : box.GetCancelButton();
                           pButton->setFocus();
                           QTest::keyClick(pButton, Qt::Key(nKey));
                       });
    QCOMPARE(box.exec(), nExec);
    QCOMPARE(box.GetResult(), nResult);
}

void TestDialogs::msgBoxWithoutButtons_data()
{
    // nHow selects the branch of the switch in msgBoxWithoutButtons.
    QTest::addColumn<int>("nHow");
    QTest::addColumn<int>("nExec");
    QTest::newRow("Escape") << 0 << int(QDialog::Rejected);
    // Without buttons, Return and Enter accept the box, unlike the plain dialog, which ignores
    // them.
    QTest::newRow("Return") << 1 << int(QDialog::Accepted);
    QTest::newRow("Enter") << 2 << int(QDialog::Accepted);
    QTest::newRow("close button") << 3 << int(QDialog::Rejected);
    QTest::newRow("device loss") << 4 << int(QDialog::Rejected);
}

void TestDialogs::msgBoxWithoutButtons()
{
    QFETCH(int, nHow);
    QFETCH(int, nExec);
    QWrapperMsgBox box(4, QStringLiteral("Nothing to press."), QString(), QString(), 420, 240, m_pMain);
    QVERIFY(!box.GetOkButton());
    QVERIFY(!box.GetCancelButton());
    // Declared outside the lambda because the thread outlives it: the lambda must return so that
    // the event loop can handle the reported loss.
    std::thread worker;
    QTimer::singleShot(0, &box,
                       [&]
                       {
                           switch (nHow)
                           {
                           case 0:
                               QTest::keyClick(&box, Qt::Key_Escape);
                               break;
                           case 1:
                               QTest::keyClick(&box, Qt::Key_Return);
                               break;
                           case 2:
                               QTest::keyClick(&box, Qt::Key_Enter);
                               break;
                           case 3:
                               QTest::mouseClick(box.findChild<CSystemButton*>(), Qt::LeftButton);
                               break;
                           default:
                               worker = std::thread([&box] { box.OnDeviceComeOrLost(false); });
                               break;
                           }
                       });
    QCOMPARE(box.exec(), nExec);
    // Only the device loss row starts the thread. It uses the box by reference and must end before
    // the box is destroyed; a std::thread destroyed while still joinable would terminate the
    // program.
    if (worker.joinable())
        worker.join();
    // No button was pressed, so the result stays 0 even in the rows where exec() returns Accepted.
    QCOMPARE(box.GetResult(), 0);
}

void TestDialogs::msgBoxDeviceLoss_data()
{
    // The object name decides how a box reacts to a device loss: it stays open, closes as accepted
    // or closes as rejected.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bStays");
    QTest::addColumn<int>("nExec");
    // Rejected comes from the test closing the box itself, since the loss leaves it open.
    QTest::newRow("device lost notice stays") << "msgbox_device_lost" << true << int(QDialog::Rejected);
    QTest::newRow("access denied notice stays") << "msgbox_access_denied" << true << int(QDialog::Rejected);
    QTest::newRow("firmware download accepts")
        << "msgbox_firmware_download" << false << int(QDialog::Accepted);
    QTest::newRow("default closes") << "dialog_msgbox" << false << int(QDialog::Rejected);
    QTest::newRow("other name closes") << "msgbox_other" << false << int(QDialog::Rejected);
    QTest::newRow("names are case-sensitive") << "MSGBOX_DEVICE_LOST" << false << int(QDialog::Rejected);
}

void TestDialogs::msgBoxDeviceLoss()
{
    QFETCH(QString, name);
    QFETCH(bool, bStays);
    QFETCH(int, nExec);
    QWrapperMsgBox box(4, QStringLiteral("Couldn't detect the device."), QStringLiteral("OK"),
                       QStringLiteral("Cancel"), 420, 240, m_pMain);
    // Replaces the default dialog_msgbox before the loss is reported, as the reaction depends on
    // the name.
    box.setObjectName(name);
    bool bDelivered = false;
    connect(
        &box, &QWrapperMsgBox::signal_currentDeviceLost, &box,
        [&]
        {
            bDelivered = true;
            // Queued after the box's own reaction: it has acted by now.
            QCOMPARE(box.isVisible(), bStays);
            // A box that stays open would keep exec() from ever returning.
            if (bStays)
                box.close();
        },
        Qt::QueuedConnection);
    // The worker is joined inside this callback, so the queued slot above runs only after the
    // callback has returned to the event loop of exec().
    QTimer::singleShot(0, &box, [&] { ReportLossFromDeviceThread(&box, true); });
    QCOMPARE(box.exec(), nExec);
    QVERIFY(bDelivered);
    QCOMPARE(box.GetResult(), 0);
}

void TestDialogs::msgBoxRichTextAndEscaping()
{
    const QString text = QStringLiteral("Line one is <b>bold</b>.");
    QWrapperMsgBox box(4, text, QStringLiteral("OK"), 420, 240, m_pMain);
    QLabel* pMessage = box.GetMessageLabel();
    QCOMPARE(pMessage->textFormat(), Qt::RichText);
    // The text is put into the paragraph unchanged, so markup in a message takes effect.
    QCOMPARE(pMessage->text(),
             QStringLiteral("<p style='line-height: 18px'>") + text + QStringLiteral("</p>"));
    QVERIFY(pMessage->wordWrap());
    QCOMPARE(pMessage->alignment(), Qt::Alignment(Qt::AlignVCenter));
    // The area is 260 px wide, with 80 px free on either side, and 90 px high, which holds five
    // lines of 18 px.
    QCOMPARE(pMessage->geometry(), QRect(80, 25, 420 - 160, 90));

    // A long message is clipped by the fixed area.
    QString longText;
    for (int i = 0; i < 40; ++i)
        longText += QStringLiteral("Some options will only take effect after reconnecting the device. ");
    QWrapperMsgBox longBox(4, longText, QStringLiteral("OK"), 420, 260, m_pMain);
    longBox.show();
    QVERIFY(QTest::qWaitForWindowExposed(&longBox));
    QCOMPARE(longBox.GetMessageLabel()->height(), 90);

    // A device name escaped by the caller shows as written.
    const QString name = QStringLiteral("<img src=x> & co");
    // Since messages are read as markup, an unescaped name would lose its img tag to the parser
    // instead of showing it.
    QWrapperMsgBox named(4, QStringLiteral("New device: ") + EscapeRichText(name), QStringLiteral("OK"), 420,
                         240, m_pMain);
    // Parsing the label's text as HTML and reading it back as plain text gives what a user would
    // see.
    QTextDocument document;
    document.setHtml(named.GetMessageLabel()->text());
    QCOMPARE(document.toPlainText(), QStringLiteral("New device: ") + name);
}

void TestDialogs::msgBoxDragAndCentre()
{
    QWrapperMsgBox box(4, QStringLiteral("text"), QStringLiteral("OK"), 420, 240, m_pMain);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The offsets are (608 - 420) / 2 = 94 and (736 - 240) / 2 = 248.
    const QPoint centred(m_pMain->pos().x() + (608 - 420) / 2, m_pMain->pos().y() + (736 - 240) / 2);
    QCOMPARE(box.pos(), centred);
    // Row 10 lies in the 30 px title bar, so this press starts a drag, and the move by (30, 20)
    // carries the box along.
    SendMouse(&box, QEvent::MouseButtonPress, QPoint(200, 10), Qt::LeftButton);
    SendMouse(&box, QEvent::MouseMove, QPoint(230, 30), Qt::NoButton);
    QCOMPARE(box.pos(), centred + QPoint(30, 20));
    SendMouse(&box, QEvent::MouseButtonRelease, QPoint(230, 30), Qt::LeftButton);
    const QPoint afterDrag = box.pos();
    // A press in the body does not drag.
    SendMouse(&box, QEvent::MouseButtonPress, QPoint(200, 100), Qt::LeftButton);
    SendMouse(&box, QEvent::MouseMove, QPoint(260, 160), Qt::NoButton);
    QCOMPARE(box.pos(), afterDrag);
    SendMouse(&box, QEvent::MouseButtonRelease, QPoint(260, 160), Qt::LeftButton);
    // Showing the box again discards the dragged position and centres it once more.
    box.hide();
    box.show();
    QCOMPARE(box.pos(), centred);
}

// Supplies a main() that creates the QApplication the widgets need and then runs the slots.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
