// The Advanced page against simulated devices: what each product shows, that loading
// only reads, what the user's choices write (device name, custom name, picture mode, USB
// speed), refused writes, the report section, and the no-signal picture upload with its
// messages.
#include "tests/support/guithreadwaits.h"
#include "tests/support/pagerig.h"

#include "core/framegatepresenter.h"
#include "editors/coutputlistedits.h"
#include "editors/qaudiocontrolwidget.h"
#include "editors/qframeratewidget.h"
#include "editors/qimagesizewidget.h"
#include "pages/statusimagerle.h"
#include "pages/wtabpageadvanced.h"
#include "protocol/kt_report_audio.h"
#include "protocol/kt_report_flash.h"
#include "protocol/kt_report_formats.h"
#include "protocol/kt_report_options.h"
#include "tests/support/editorrig.h"
#include "widgets/focusitem.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrapperstack.h"
#include "widgets/wcombobox.h"
#include "widgets/wpushbutton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
using Bytes = std::vector<uint8_t>;

// Both fields are filled in before Length() is asked for the size, and Encode() then writes into a
// buffer of just that many bytes. The name goes in as given, without the limits the page puts on
// typing, so a test can store "Secret<b>" as easily as an empty name.
std::vector<uint8_t> NamePayload(int nMode, const std::string& strName)
{
    DeviceName name;
    name.u8Mode = static_cast<uint8_t>(nMode);
    name.strName = strName;
    std::vector<uint8_t> payload(name.Length(), 0);
    name.Encode(payload.data(), payload.size());
    return payload;
}

// Decodes the device's Current copy with the same DeviceName type that NamePayload() encodes with,
// so tests compare mode and name separately. It asks the simulated device directly and not the
// page, which shows what arrived and not what is on screen.
DeviceName StoredName(const SimFramegateDevice& device)
{
    DeviceName name;
    const auto payload = device.Setting(SimSettingsCopy::Current, KTCAP_HID_DEVICE_NAME);
    name.Decode(payload.data(), payload.size());
    return name;
}

// Returns the first payload byte, which is the whole answer for the picture mode and the current
// speed for the USB setting. A setting with no payload gives 0xFF, a value none of the tests
// expects, so it cannot pass for mode 0.
uint8_t StoredByte(const SimFramegateDevice& device, uint8_t id)
{
    const auto payload = device.Setting(SimSettingsCopy::Current, id);
    return payload.empty() ? 0xFF : payload[0];
}

// What each entry of the USB speed list writes, fastest first.
const uint8_t kSpeedModes[] = {KTCAP_USB_SPEED_MODE_USB32_20G, KTCAP_USB_SPEED_MODE_USB31_10G,
                               KTCAP_USB_SPEED_MODE_USB30_5G};

// A 720 x 576 picture of nSingles one-pixel runs, then one colour: nSingles + 6 or 7 records.
QImage RunsImage(int nSingles)
{
    QImage image(static_cast<int>(KTCAP_STATUS_IMAGE_WIDTH), static_cast<int>(KTCAP_STATUS_IMAGE_HEIGHT),
                 QImage::Format_RGB888);
    image.fill(QColor(0, 0, 255));
    // Neighbouring singles alternate between red 100 and red 200, so no two of them merge into one
    // run, and neither matches the blue that follows. The index wraps at the row width: single 720
    // lands at x 0, y 1. nSingles must stay within the 414,720 pixels of the picture.
    for (int i = 0; i < nSingles; ++i)
        image.setPixelColor(i % image.width(), i / image.width(), QColor(i % 2 ? 200 : 100, 0, 0));
    return image;
}

// The ring of a page from its first entry: each control with its group position, a
// tab button by its place on the container.
QStringList Ring(WPageBase& page, const QWrapperStack* pStack)
{
    // The walk is bounded by GetFocusItemCount() and stops at a null link, so a badly linked ring
    // gives a wrong list and not an endless loop. Controls are named by their address, so two
    // results compare only while the same widgets live; tab buttons go by index and still match if
    // the buttons were made anew.
    QStringList entries;
    FocusItem* pFirst = page.GetFirstFocusItem();
    FocusItem* p = pFirst;
    for (int i = 0; p && i < page.GetFocusItemCount(); ++i, p = p->next)
    {
        QString strControl = QString::number(reinterpret_cast<quintptr>(p->widget), 16);
        for (int t = 0; t < pStack->GetCount(); ++t)
            if (p->widget == pStack->GetTabButton(t))
                strControl = QStringLiteral("tab %1").arg(t);
        entries << QStringLiteral("%1/%2/%3").arg(strControl).arg(p->type).arg(p->inSubPage);
    }
    return entries;
}

// A list's choice, a key or a text as the user gives it, and the write it sends back
// from the device.
void Choose(QComboBox* pList, int nIndex)
{
    // QComboBox signals a change only when the index differs from the current one. Callers
    // therefore pick an entry that is not selected yet, or there would be no write to wait for.
    pList->setCurrentIndex(nIndex);
    // A failed QVERIFY returns from this helper only: the test is marked as failed, but its
    // remaining steps still run. The same holds for Type() and Enter().
    QVERIFY(WaitForWrites());
}
void Type(QLineEdit* pEdit, Qt::Key key)
{
    // The key passes through the edit's own input handling, so a character it does not accept is
    // dropped. Without a modifier Key_A types a small "a", which is why the name test expects
    // "ab".
    QTest::keyClick(pEdit, key);
    QVERIFY(WaitForWrites());
}
void Enter(QLineEdit* pEdit, const QString& strText)
{
    // setText() replaces the whole text in one step and skips the key-by-key input check. That is
    // how a test gets a text of 17 characters into the edit at once.
    pEdit->setText(strText);
    QVERIFY(WaitForWrites());
}

// The values the device lists, in the editor's order.
QList<uint32_t> Listed(const QVector<ListOption>& options)
{
    QList<uint32_t> values;
    for (const ListOption& option : options)
        if (option.inDeviceList)
            values << option.value;
    return values;
}

// Every option of an editor: value, listed, default, standard.
QStringList Options(const QVector<ListOption>& options)
{
    // The flags are printed as 0 or 1, as in "400000/1/0/0", so two editors can be compared as
    // plain string lists and a mismatch shows readable values.
    QStringList entries;
    for (const ListOption& option : options)
        entries << QStringLiteral("%1/%2/%3/%4")
                       .arg(option.value)
                       .arg(option.inDeviceList)
                       .arg(option.isDefault)
                       .arg(option.isStandard);
    return entries;
}

// Builds the worst case for run-length packing: no pixel equals its neighbour, so each of the 720
// x 576 = 414,720 pixels needs a record of its own.
QImage EveryPixelDistinct()
{
    QImage image(static_cast<int>(KTCAP_STATUS_IMAGE_WIDTH), static_cast<int>(KTCAP_STATUS_IMAGE_HEIGHT),
                 QImage::Format_RGB888);
    // Red and green hold the low eight bits of x and y; blue holds the bits above them, x in its
    // low half and y in its high half. Pixel (700, 300) becomes red 188, green 44 and blue 2 | 1
    // << 4 = 18. Both coordinates stay below 768, so the high parts are at most 2 and cannot
    // overlap.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x >> 8) | (y >> 8) << 4));
    return image;
}
} // namespace

// All tests share one rig, one set of devices and one page, so what a test leaves behind is seen
// by the next. init() puts back only the device name, the picture mode and the change level; a
// test that depends on other settings must store them itself or read what is there.
class TestPageAdvanced : public QObject
{
    Q_OBJECT

    PageRig m_rig;
    // The index is the order in which initTestCase() adds the models: 0 is H4, 1 is H2 and 2 is
    // H2-old. The tests and their data rows use these bare numbers, so a new model belongs at the
    // end.
    std::vector<std::shared_ptr<SimFramegateDevice>> m_devices;
    // Created once the rig has started and released in cleanupTestCase(), so the page never
    // outlives the devices and the rig it works with.
    std::unique_ptr<WTabPageAdvanced> m_pPage;
    // Holds the pictures made by Save(). The upload tests pass on paths and the files are read
    // later, so the directory has to last as long as the test object.
    QTemporaryDir m_dir;

    // Makes device i current the way the title bar and the container do.
    void Switch(int i)
    {
        // The device has to be current before the page is updated, because UpdateUI_ByProduct()
        // lays out tabs and lists for the current product and ReloadPage() then fills them with
        // that device's values.
        m_rig.MakeCurrent(i);
        {
            // The product set-up runs with the presenter's lock held. The inner braces end the
            // lock before ReloadPage(), which is called without it.
            CKTAutoLock lock(g_presenter.GetLock());
            m_pPage->UpdateUI_ByProduct();
        }
        m_pPage->ReloadPage(0, false);
    }
    SimFramegateDevice& Device(int i) { return *m_devices.at(static_cast<size_t>(i)); }
    // Gives an empty path when the picture could not be written; pictureUpload() checks for that
    // before it uses the file. Names share one directory, so two data rows with the same name
    // would overwrite each other's picture.
    QString Save(const QImage& image, const char* pszName, const char* pszFormat)
    {
        const QString strPath = m_dir.filePath(QString::fromLatin1(pszName));
        return image.save(strPath, pszFormat) ? strPath : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // This order defines the device numbers used throughout the tests.
        for (const char* pszModel : {"H4", "H2", "H2-old"})
            m_devices.push_back(m_rig.Add(pszModel, std::string("SN-") + pszModel));
        // The devices are added before the start, and the page is made only after it.
        QVERIFY(m_rig.Start());
        m_pPage = std::make_unique<WTabPageAdvanced>();
        m_pPage->resize(760, 700);
        m_pPage->show();
    }
    void cleanupTestCase() { m_pPage.reset(); }

    void editorsGoWithThePage()
    {
        // Before any product arrives the audio editor is off the tabs; it must
        // still be freed with the page, without an event loop.
        QPointer<QWidget> audio;
        {
            WTabPageAdvanced page;
            // A QPointer turns null by itself when its widget is destroyed, so it can be asked
            // after the page is gone without touching freed memory.
            audio = page.GetAudioWidget();
            QVERIFY(audio);
            QVERIFY(audio->parentWidget());
            // isVisibleTo() tells whether the widget would show if the page did. Plain isVisible()
            // would be false here in any case, since this page is never shown.
            QVERIFY(!audio->isVisibleTo(&page));
        }
        // No events are processed between the end of the scope and this check, so a deletion put
        // off with deleteLater() would not pass it.
        QVERIFY(audio.isNull());
    }

    // Runs before each test and before each data row. It changes the devices only, so the shared
    // page keeps showing older values until the test switches or reloads. The USB speed and the
    // output lists are left as the previous test stored them.
    void init()
    {
        for (auto& pDevice : m_devices)
        {
            pDevice->SetSetting(SimSettingsCopy::Current, KTCAP_HID_DEVICE_NAME, NamePayload(0, ""));
            pDevice->SetSetting(SimSettingsCopy::Current, KTCAP_HID_STATUS_IMAGE_MODE, {0});
        }
        g_presenter.SetChangeLevel(ChangeLevel::Immediate);
    }

    // The tab widths follow from the tab count: 4 x 114 and 3 x 152 both make 456, so the buttons
    // fill the same strip on either product. The third name entry is "Custom", and the fourth
    // picture entry, which only the H4 has, is the user's own picture.
    void showsWhatTheProductHas_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("tabWidth");
        QTest::addColumn<int>("nameEntries");
        QTest::addColumn<int>("imageEntries");
        QTest::addColumn<bool>("usbSpeed");
        QTest::newRow("H4, a third-generation product") << 0 << 4 << 114 << 3 << 4 << true;
        QTest::newRow("H2 with the new firmware") << 1 << 4 << 114 << 3 << 3 << false;
        QTest::newRow("H2 with the old firmware") << 2 << 3 << 152 << 2 << 3 << false;
    }
    void showsWhatTheProductHas()
    {
        QFETCH(int, device);
        QFETCH(int, tabs);
        QFETCH(int, tabWidth);
        QFETCH(int, nameEntries);
        QFETCH(int, imageEntries);
        QFETCH(bool, usbSpeed);
        Switch(device);
        QCOMPARE(m_pPage->GetTabStack()->GetCount(), tabs);
        QCOMPARE(m_pPage->GetTabStack()->GetTabButton(0)->width(), tabWidth);
        QCOMPARE(m_pPage->GetDeviceNameCombo()->count(), nameEntries);
        QCOMPARE(m_pPage->GetStatusImageCombo()->count(), imageEntries);
        // isHidden() reports the widget's own state, independent of whether the window or the
        // surrounding tab is on screen at the moment.
        QCOMPARE(!m_pPage->GetUsbSpeedCombo()->isHidden(), usbSpeed);
        QCOMPARE(!m_pPage->GetUsbSpeedLabel()->isHidden(), usbSpeed);
        // The name edit and the browse button are expected hidden because init() stored mode 0 for
        // both the name and the picture.
        QVERIFY(m_pPage->GetCustomNameEdit()->isHidden());
        QVERIFY(m_pPage->GetBrowseButton()->isHidden());
    }

    // The stored custom name and the custom picture show on loading, and loading writes
    // nothing, the device name least of all.
    void loadingOnlyReads()
    {
        Device(0).SetSetting(SimSettingsCopy::Current, KTCAP_HID_DEVICE_NAME, NamePayload(2, "Cam_1"));
        Device(0).SetSetting(SimSettingsCopy::Current, KTCAP_HID_STATUS_IMAGE_MODE, {3});
        // Cleared after the settings are stored and before the switch, so the transcript covers
        // the whole load and the reloads after it.
        Device(0).ClearTranscript();
        Switch(0);
        m_pPage->ReloadPage(0, true);
        QCOMPARE(WriteIds(Device(0)), QList<int>());
        QCOMPARE(m_pPage->GetDeviceNameCombo()->currentIndex(), 2);
        QVERIFY(!m_pPage->GetCustomNameEdit()->isHidden());
        QCOMPARE(m_pPage->GetCustomNameEdit()->text(), QStringLiteral("Cam_1"));
        QCOMPARE(m_pPage->GetCustomNameHint()->text(),
                 QStringLiteral("2 to 16 digits, letters, underlined, connecting lines."));
        QCOMPARE(m_pPage->GetStatusImageCombo()->currentIndex(), 3);
        QVERIFY(m_pPage->GetBrowseButton()->isEnabled());
        QCOMPARE(m_pPage->GetPictureHint()->text(),
                 QStringLiteral("No signal image up to 720x576 (png/bmp)."));
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Immediate);
        // Another device mode shown by a reload hides the edit, still without a write.
        Device(0).SetSetting(SimSettingsCopy::Current, KTCAP_HID_DEVICE_NAME, NamePayload(1, "Cam_1"));
        // The device now has mode 1 but still holds "Cam_1". The edit has to follow the mode, not
        // the presence of a stored name.
        m_pPage->ReloadPage(0, false);
        QCOMPARE(m_pPage->GetDeviceNameCombo()->currentIndex(), 1);
        QVERIFY(m_pPage->GetCustomNameEdit()->isHidden());
        QCOMPARE(WriteIds(Device(0)), QList<int>());
    }

    // From a new product to an old one: three tabs, no "Custom" name, no edit, and the
    // focus ring walks only the new tab buttons.
    void switchToAnOlderProduct()
    {
        // The custom name on the newer product makes the edit visible first; otherwise finding it
        // hidden after the switch would prove nothing.
        Device(0).SetSetting(SimSettingsCopy::Current, KTCAP_HID_DEVICE_NAME, NamePayload(2, "Cam_1"));
        Switch(0);
        QVERIFY(!m_pPage->GetCustomNameEdit()->isHidden());
        Switch(2);
        QWrapperStack* pStack = m_pPage->GetTabStack();
        QCOMPARE(pStack->GetCount(), 3);
        QCOMPARE(m_pPage->GetDeviceNameCombo()->count(), 2);
        QVERIFY(m_pPage->GetCustomNameEdit()->isHidden());
        // The whole ring: with the editors of the inner tabs made.
        QVERIFY(m_pPage->GetFrameRateWidget() && m_pPage->GetImageSizeWidget());
        QList<QWidget*> tabs;
        FocusItem* pFirst = m_pPage->GetFirstFocusItem();
        QVERIFY(pFirst);
        FocusItem* p = pFirst;
        int nItems = 0;
        // The step back to the first entry is not counted, so 20 stands for a ring of 21 entries.
        // The limit of 100 ends the walk if the links never lead back to the start.
        do
        {
            if (p->kind == FOCUS_KIND_TAB)
                tabs << p->widget;
            p = p->next;
        } while (p && p != pFirst && ++nItems < 100);
        QCOMPARE(nItems, 20);
        // Compares the button pointers in ring order, so a button left over from the four-tab
        // product, a missing one or a swapped pair would all be noticed.
        QCOMPARE(tabs, (QList<QWidget*>{pStack->GetTabButton(0), pStack->GetTabButton(1),
                                        pStack->GetTabButton(2)}));
    }

    // "Custom" on a device without a stored name writes mode 2 with the empty name; a name
    // is written once it has two characters, never with more than sixteen.
    void customName()
    {
        Switch(1);
        Device(1).ClearTranscript();
        // Entry 2 is "Custom", which needs the new firmware; device 2 has only two name entries,
        // so this test uses device 1.
        Choose(m_pPage->GetDeviceNameCombo(), 2);
        QCOMPARE(WriteIds(Device(1)), QList<int>{KTCAP_HID_DEVICE_NAME});
        QCOMPARE(int(StoredName(Device(1)).u8Mode), 2);
        QCOMPARE(StoredName(Device(1)).strName, std::string());
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reinstall);
        QLineEdit* pEdit = m_pPage->GetCustomNameEdit();
        QVERIFY(!pEdit->isHidden());
        QCOMPARE(pEdit->text(), QString());
        pEdit->setFocus();
        Device(1).ClearTranscript();
        // One character is below the minimum of two, so nothing may be sent yet. The second key
        // makes "ab" and brings exactly one write, as the transcript was cleared just before
        // typing.
        Type(pEdit, Qt::Key_A);
        QCOMPARE(WriteIds(Device(1)), QList<int>());
        Type(pEdit, Qt::Key_B);
        QCOMPARE(WriteIds(Device(1)), QList<int>{KTCAP_HID_DEVICE_NAME});
        QCOMPARE(StoredName(Device(1)).strName, std::string("ab"));
        // Mode and name travel in one setting, so each write of the name has to carry mode 2
        // along, or the device would fall back to another mode.
        QCOMPARE(int(StoredName(Device(1)).u8Mode), 2);
        Type(pEdit, Qt::Key_Percent); // refused by the edit
        QCOMPARE(pEdit->text(), QStringLiteral("ab"));
        // Too long a name is not sent and not shortened either: the device still holds "ab", not
        // the first sixteen letters. The next step uses exactly sixteen, the longest that is
        // written.
        Enter(pEdit, QStringLiteral("abcdefghijklmnopq")); // 17 characters
        QCOMPARE(StoredName(Device(1)).strName, std::string("ab"));
        Enter(pEdit, QStringLiteral("abcdefghijklmnop"));
        QCOMPARE(StoredName(Device(1)).strName, std::string("abcdefghijklmnop"));
        // Back to the model name: the mode changes, the stored name stays.
        Choose(m_pPage->GetDeviceNameCombo(), 0);
        QVERIFY(pEdit->isHidden());
        QCOMPARE(int(StoredName(Device(1)).u8Mode), 0);
        QCOMPARE(StoredName(Device(1)).strName, std::string("abcdefghijklmnop"));
    }

    // The list index is the value stored: entry 3 writes 3 and entry 2 writes 2. Entry 3 brings up
    // the browse button and the size hint, and leaving it takes both away again.
    void statusImageMode()
    {
        Switch(0);
        Device(0).ClearTranscript();
        Choose(m_pPage->GetStatusImageCombo(), 3);
        QCOMPARE(StoredByte(Device(0), KTCAP_HID_STATUS_IMAGE_MODE), uint8_t(3));
        // A new picture mode asks for a reconnect, while a change of the device name asks for a
        // reinstall.
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reconnect);
        QVERIFY(!m_pPage->GetBrowseButton()->isHidden());
        QVERIFY(m_pPage->GetBrowseButton()->isEnabled());
        QCOMPARE(m_pPage->GetPictureHint()->text(),
                 QStringLiteral("No signal image up to 720x576 (png/bmp)."));
        Choose(m_pPage->GetStatusImageCombo(), 2);
        QCOMPARE(StoredByte(Device(0), KTCAP_HID_STATUS_IMAGE_MODE), uint8_t(2));
        QVERIFY(m_pPage->GetBrowseButton()->isHidden());
        QCOMPARE(m_pPage->GetPictureHint()->text(), QString());
        // The transcript spans both choices, so this also shows that each one sends a single write
        // and nothing else goes out with it.
        QCOMPARE(WriteIds(Device(0)), (QList<int>{KTCAP_HID_STATUS_IMAGE_MODE, KTCAP_HID_STATUS_IMAGE_MODE}));
    }

    // The device reports its speed as the character '0', '1' or '2', while the list runs fastest
    // first, so the two orders are reversed: '0' is entry 2 and '2' is entry 0. The last row
    // reports '7', which matches no entry.
    void usbSpeed_data()
    {
        QTest::addColumn<int>("reported");
        QTest::addColumn<int>("shown");
        QTest::newRow("USB3.0 5G") << int('0') << 2;
        QTest::newRow("USB3.1 10G") << int('1') << 1;
        QTest::newRow("USB3.2 20G") << int('2') << 0;
        QTest::newRow("another value keeps the selection") << int('7') << 1;
    }
    void usbSpeed()
    {
        QFETCH(int, reported);
        QFETCH(int, shown);
        Switch(0);
        {
            // Puts the list on entry 1 with its signals blocked, so the preparation itself writes
            // nothing. The row with the unknown value relies on this start: entry 1 must still be
            // selected after the reload.
            const QSignalBlocker block(m_pPage->GetUsbSpeedCombo());
            m_pPage->GetUsbSpeedCombo()->setCurrentIndex(1);
        }
        UsbMaxSpeed speed;
        speed.u8Current = static_cast<uint8_t>(reported);
        speed.ar8Modes[0] = '0';
        speed.ar8Modes[1] = '1';
        speed.ar8Modes[2] = '2';
        Device(0).SetSetting(SimSettingsCopy::Current, KTCAP_HID_USB_MAX_SPEED, PayloadOf(speed));
        // The setting was changed behind the page's back after the switch, so only a reload can
        // bring it to the list.
        m_pPage->ReloadPage(0, false);
        QCOMPARE(m_pPage->GetUsbSpeedCombo()->currentIndex(), shown);
        Device(0).ClearTranscript();
        // Picks an entry other than the one shown, because choosing the same one would send
        // nothing. With entry 0 shown it takes entry 2 and expects '0'; otherwise it takes entry 0
        // and expects '2'.
        Choose(m_pPage->GetUsbSpeedCombo(), shown == 0 ? 2 : 0);
        QCOMPARE(StoredByte(Device(0), KTCAP_HID_USB_MAX_SPEED), uint8_t(shown == 0 ? '0' : '2'));
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reconnect);
    }

    // A refused write shows the device's value again and counts as no change.
    void refusedWrites()
    {
        Switch(0);
        // The device refuses just the next write of this setting. init() stored mode 0, so the
        // list has to return to entry 0 and the browse button has to be hidden again.
        Device(0).FailNextSet(KTCAP_HID_STATUS_IMAGE_MODE, 1, HidError::GeneralFailure);
        Choose(m_pPage->GetStatusImageCombo(), 3);
        QCOMPARE(m_pPage->GetStatusImageCombo()->currentIndex(), 0);
        QVERIFY(m_pPage->GetBrowseButton()->isHidden());
        Device(0).FailNextSet(KTCAP_HID_DEVICE_NAME, 1, HidError::GeneralFailure);
        Choose(m_pPage->GetDeviceNameCombo(), 1);
        QCOMPARE(m_pPage->GetDeviceNameCombo()->currentIndex(), 0);
        Device(0).FailNextSet(KTCAP_HID_USB_MAX_SPEED, 1, HidError::GeneralFailure);
        // init() does not reset the USB speed, so the entry to return to is read from the list and
        // not assumed.
        const int nSpeed = m_pPage->GetUsbSpeedCombo()->currentIndex();
        Choose(m_pPage->GetUsbSpeedCombo(), nSpeed == 0 ? 1 : 0);
        QCOMPARE(m_pPage->GetUsbSpeedCombo()->currentIndex(), nSpeed);
        // One check covers all three refusals: had any of them counted as a change, the level set
        // by init() would have been raised.
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Immediate);
    }

    // Lists picked with the mouse do not stay looking focused or hovered once the pointer
    // and the focus have moved on: no blue border is left behind on any of them, also
    // after the page was hidden and shown again (a tab or device switch).
    void pickedListsDoNotStayBlue()
    {
        Switch(0);
        QApplication::setActiveWindow(m_pPage.get());
        // Keyboard focus takes effect only in an active window, so the test waits for activation
        // before it moves the focus.
        QVERIFY(QTest::qWaitForWindowActive(m_pPage.get()));
        // The focus starts away from the lists, wherever the tests before left it.
        m_pPage->GetTabStack()->GetTabButton(0)->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        const QList<WComboBox*> lists = {m_pPage->GetDeviceNameCombo(), m_pPage->GetStatusImageCombo(),
                                         m_pPage->GetUsbSpeedCombo()};
        // The border pixels of a list, as it paints itself now.
        auto blue = [](QWidget* pList)
        {
            // grab() makes the widget paint itself at this moment, so the result does not depend
            // on what the screen shows or on a repaint still waiting.
            const QImage image = pList->grab().toImage();
            const QColor accent(27, 157, 255);
            // Samples the middle of the top, bottom and left edges and counts one exact match as
            // blue. The corners are left out.
            for (const QPoint& at :
                 {QPoint(image.width() / 2, 0), QPoint(image.width() / 2, image.height() - 1),
                  QPoint(0, image.height() / 2)})
                if (QColor(image.pixel(at)) == accent)
                    return true;
            return false;
        };
        for (WComboBox* pList : lists)
        {
            QVERIFY(pList->isVisible());
            // Each list must start without the accent colour, so that a blue border found later
            // can only come from the picking.
            QVERIFY(!blue(pList));
            QTest::mouseMove(pList);
            QTest::mouseClick(pList, Qt::LeftButton);
            QAbstractItemView* pView = pList->view();
            // The drop-down may open only after further events, so its state is polled and not
            // read once.
            QTRY_VERIFY(pView->isVisible());
            // The drop-down takes no release until the double-click time has passed.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            // The entry already chosen, so nothing is written.
            const QPoint at = pView->visualRect(pView->model()->index(pList->currentIndex(), 0)).center();
            QTest::mouseMove(pView->viewport(), at);
            QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTRY_VERIFY(!pView->isVisible());
        }
        // The pointer rests on the warning line, the focus on the first sub-tab.
        QTest::mouseMove(m_pPage.get(), QPoint(4, 4));
        m_pPage->GetTabStack()->GetTabButton(0)->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        // The text of the list goes into the failure message, since the loop alone would not tell
        // which of the three kept its border.
        for (WComboBox* pList : lists)
            QVERIFY2(!blue(pList), qPrintable(pList->currentText()));
        m_pPage->hide();
        m_pPage->show();
        QCoreApplication::processEvents();
        for (WComboBox* pList : lists)
            QVERIFY2(!blue(pList), qPrintable(pList->currentText()));
        // The pointer coming back lights a list up again.
        QTest::mouseMove(lists.at(1));
        // Besides the hover itself, this shows that blue() can recognise the border at all;
        // without it the checks for "not blue" could pass on a wrong colour or position.
        QTRY_VERIFY(blue(lists.at(1)));
        QVERIFY(!blue(lists.at(0)));
        // Moves the pointer off the lists, so the tests that follow do not start with one of them
        // hovered.
        QTest::mouseMove(m_pPage.get(), QPoint(4, 4));
    }

    // The audio tab is opened without a single exchange, while the image size tab reads its list
    // from the device again. Neither may write.
    void tabsReloadTheirEditor()
    {
        Switch(0);
        QWrapperStack* pStack = m_pPage->GetTabStack();
        Device(0).ClearTranscript();
        QTest::mouseClick(pStack->GetTabButton(3), Qt::LeftButton);
        QCOMPARE(pStack->GetCurrentIndex(), 3);
        QVERIFY(Device(0).Transcript().empty());
        QTest::mouseClick(pStack->GetTabButton(2), Qt::LeftButton);
        // The transcript was still empty after the first click, so any read found here belongs to
        // the second one.
        bool bRead = false;
        for (const auto& frame : Device(0).Transcript())
            bRead = bRead || frame.id == KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE;
        QVERIFY(bRead);
        QVERIFY(WriteIds(Device(0)).isEmpty());
    }

    // Only the first inner tab's editor is made with the page. Each other one is made when
    // its tab is first shown, from the device current then, reading what it shows once
    // (the audio editor the mask the last reload read), and takes its place in the
    // focus ring: the ring is then the one a page with every editor builds.
    void editorsAreMadeWhenTheirTabIsFirstShown()
    {
        // The two devices hold different lists, so an editor filled from the wrong one is
        // recognised by its values. The intervals count in units of 100 ns: 400000 is 25 frames
        // per second and 200000 is 50.
        const uint32_t aRates[2][2] = {{333333, 666667}, {400000, 200000}};
        const VideoOutputSize aSizes[2][2] = {{{1280, 720}, {1024, 768}}, {{800, 600}, {640, 480}}};
        for (int i = 0; i < 2; ++i)
        {
            VideoOutputFrameIntervals rates;
            rates.u8Count = 2;
            rates.au32Intervals[0] = aRates[i][0];
            rates.au32Intervals[1] = aRates[i][1];
            Device(i).SetSetting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL,
                                 PayloadOf(rates));
            VideoOutputFrameSizes sizes;
            sizes.u8Count = 2;
            sizes.arSizes[0] = aSizes[i][0];
            sizes.arSizes[1] = aSizes[i][1];
            Device(i).SetSetting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE,
                                 PayloadOf(sizes));
            AudioDeviceDisable masks;
            // Device 0 has every audio bit disabled and device 1 every bit enabled, so the check
            // boxes tell which device the editor read. The cast cuts the complement, which C++
            // computes as an int, back to one byte.
            masks.u8EnabledMask = i == 0 ? 0x00 : 0xFF;
            masks.u8DisabledMask = uint8_t(~masks.u8EnabledMask);
            Device(i).SetSetting(SimSettingsCopy::Current, KTCAP_HID_AUDIO_DEVICE_DISABLE, PayloadOf(masks));
        }
        m_rig.MakeCurrent(0);
        // A page of its own is needed, because earlier tests have already made the inner editors
        // of the shared one.
        WTabPageAdvanced page;
        page.resize(760, 700);
        page.show();
        // Does for this page what Switch() does for the shared one, in the same order and with the
        // same short hold of the lock.
        auto load = [this, &page](int i)
        {
            m_rig.MakeCurrent(i);
            {
                CKTAutoLock lock(g_presenter.GetLock());
                page.UpdateUI_ByProduct();
            }
            page.ReloadPage(0, false);
        };
        // Both devices are loaded in turn before any inner tab is opened. An editor made later
        // must show device 1, not the device that was current when the page was made.
        load(0);
        QWrapperStack* pStack = page.GetTabStack();
        QCOMPARE(pStack->GetCount(), 4);
        load(1);
        // FindEditor() is the right question here: it gives null for an editor that does not exist
        // yet and does not make one.
        for (int nTab :
             {WTabPageAdvanced::kFrameRateTab, WTabPageAdvanced::kImageSizeTab, WTabPageAdvanced::kAudioTab})
            QVERIFY2(!page.FindEditor(nTab), qPrintable(QString::number(nTab)));
        QVERIFY(page.FindEditor(WTabPageAdvanced::kColorTab));
        // The ring starts with 11 entries and reaches 21 once the three missing editors have been
        // opened.
        QCOMPARE(page.GetFocusItemCount(), 11);
        // Counts only Get exchanges with device 1 since its transcript was last cleared, so each
        // step below clears it first.
        auto reads = [this](int nId)
        {
            int nReads = 0;
            for (const auto& frame : Device(1).Transcript())
                nReads += frame.direction == SimFrameDirection::Get && frame.id == nId;
            return nReads;
        };

        // The arrow key on a tab button shows the next tab from inside the button's own
        // key handling.
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        pStack->GetTabButton(0)->setFocus(Qt::OtherFocusReason);
        Device(1).ClearTranscript();
        QTest::keyClick(pStack->GetTabButton(0), Qt::Key_Right);
        QCOMPARE(pStack->GetCurrentIndex(), 1);
        QCOMPARE(page.GetCurrentFocusItem()->widget, pStack->GetTabButton(1));
        QVERIFY(page.FindEditor(WTabPageAdvanced::kFrameRateTab));
        QVERIFY(page.FindEditor(WTabPageAdvanced::kFrameRateTab)->isVisible());
        // The device lists 400000 before 200000, but the editor puts the shorter interval, the
        // higher rate, first.
        QCOMPARE(Listed(page.GetFrameRateWidget()->GetOptions()), (QList<uint32_t>{200000, 400000}));
        // Exactly one read is allowed: making the editor and reloading it must not each ask the
        // device.
        QCOMPARE(reads(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL), 1);
        QVERIFY(!page.FindEditor(WTabPageAdvanced::kImageSizeTab));

        Device(1).ClearTranscript();
        QTest::mouseClick(pStack->GetTabButton(2), Qt::LeftButton);
        QVERIFY(page.FindEditor(WTabPageAdvanced::kImageSizeTab)->isVisible());
        QVERIFY(!page.FindEditor(WTabPageAdvanced::kFrameRateTab)->isVisible());
        QCOMPARE(Listed(page.GetImageSizeWidget()->GetOptions()),
                 (QList<uint32_t>{COutputListEdits::PackSize({800, 600}),
                                  COutputListEdits::PackSize({640, 480})}));
        QCOMPARE(reads(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE), 1);
        QCOMPARE(reads(KTCAP_HID_VIDEO_CAPS), 1);

        Device(1).ClearTranscript();
        QTest::mouseClick(pStack->GetTabButton(3), Qt::LeftButton);
        // The mask came with the last reload, so making the audio editor needs no exchange at all.
        QVERIFY(Device(1).Transcript().empty());
        QAudioControlWidget* pAudio = page.GetAudioWidget();
        QVERIFY(pAudio->isVisible());
        int nBoxes = 0;
        // A node without a check box gives null and is skipped. Each box that exists must be
        // ticked, as device 1 has all bits enabled.
        for (int n = 0; n < 8; ++n)
            if (const QWrapperCheckBox* pBox = pAudio->GetNodeBox(n))
            {
                QVERIFY2(pBox->IsChecked(), qPrintable(pBox->GetText()));
                ++nBoxes;
            }
        // Without this the loop would also pass if the editor had no boxes at all.
        QVERIFY(nBoxes > 0);
        QVERIFY(WriteIds(Device(1)).isEmpty());
        // The choosers hold what editors made with the page and reloaded would hold.
        QFrameRateWidget rates;
        rates.Reload(true, false);
        QCOMPARE(Options(page.GetFrameRateWidget()->GetOptions()), Options(rates.GetOptions()));
        QImageSizeWidget sizes;
        sizes.Reload(true, false);
        QCOMPARE(Options(page.GetImageSizeWidget()->GetOptions()), Options(sizes.GetOptions()));

        // The ring the page extended is the one it builds with every editor made.
        const QStringList extended = Ring(page, pStack);
        QCOMPARE(extended.size(), 21);
        {
            // Updating for the product again, now with every editor present, builds the ring from
            // the start for the comparison with the extended one.
            CKTAutoLock lock(g_presenter.GetLock());
            page.UpdateUI_ByProduct();
        }
        QCOMPARE(Ring(page, pStack), extended);
    }

    // Stores known settings on the H4, loads them and compares the rows of the report as exact
    // text, then checks that the older product leaves out the rows it has no setting for.
    void report()
    {
        VideoOutputFrameSizes sizes;
        // Seven sizes are enough to pass the line break, which the report places after the fifth
        // one. Default index 0 marks 640 x 480.
        const VideoOutputSize seven[] = {{640, 480},  {720, 480},  {720, 576},  {800, 600},
                                         {1024, 768}, {1280, 720}, {1920, 1080}};
        sizes.u8Count = 7;
        sizes.u8DefaultIndex = 0;
        std::copy(std::begin(seven), std::end(seven), sizes.arSizes);
        Device(0).SetSetting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE, PayloadOf(sizes));
        VideoOutputFrameIntervals rates;
        rates.u8Count = 2;
        // The second rate is the default: 333333 units of 100 ns print as 30.00 and carry the
        // mark.
        rates.u8DefaultIndex = 1;
        rates.au32Intervals[0] = KTCAP_FRAME_INTERVAL_59_94_DEVICE;
        rates.au32Intervals[1] = 333333;
        Device(0).SetSetting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL,
                             PayloadOf(rates));
        VideoOutputFourcc formats;
        formats.u8Count = 2;
        formats.au32Fourcc[0] = KTCAP_FOURCC_YUY2;
        // A format code the report has no name for must print as UNKNOWN and must not be dropped
        // from the list.
        formats.au32Fourcc[1] = KtcapFourcc('A', 'B', 'C', 'D');
        Device(0).SetSetting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_OUTPUT_FOURCC, PayloadOf(formats));
        // The name holds both a private word and markup. The report must say only "Custom", so
        // neither can reach the page it becomes part of.
        Device(0).SetSetting(SimSettingsCopy::Current, KTCAP_HID_DEVICE_NAME, NamePayload(2, "Secret<b>"));
        Device(0).SetSetting(SimSettingsCopy::Current, KTCAP_HID_STATUS_IMAGE_MODE, {2});
        Switch(0);
        const QString strHtml = m_pPage->GetReportHtml();
        QVERIFY2(strHtml.startsWith(
                     QStringLiteral("\r\n<div class=\"mod\">\r\n<h2 id=\"Advanced\">Advanced</h2>")),
                 qPrintable(strHtml));
        QVERIFY(strHtml.contains(QStringLiteral("<tr><th>Color format:</th><td>YUY2, UNKNOWN</td></tr>")));
        QVERIFY(
            strHtml.contains(QStringLiteral("<tr><th>Frame rate:</th><td>59.94, 30.00 (default)</td></tr>")));
        QVERIFY(strHtml.contains(
            QStringLiteral("<tr><th>Resolution:</th><td>640 x 480 (default), 720 x 480, 720 x "
                           "576, 800 x 600, 1024 x 768, <br>1280 x 720, 1920 x 1080</td></tr>")));
        QVERIFY(strHtml.contains(QStringLiteral("<tr><th>Device name:</th><td>Custom</td></tr>")));
        QVERIFY(!strHtml.contains(QStringLiteral("Secret")));
        QVERIFY(strHtml.contains(QStringLiteral("<tr><th>Status image:</th><td>Black</td></tr>")));
        // Only the start of this row is compared, because this test does not set the USB speed and
        // earlier tests may have changed it.
        QVERIFY(strHtml.contains(QStringLiteral("<tr><th>USB Speed:</th><td>")));
        QVERIFY(strHtml.contains(QStringLiteral("<tr><th>Audio Control:</th><td>") +
                                 m_pPage->GetAudioWidget()->GetEnabledDevices().join(QStringLiteral(", "))));
        QVERIFY(strHtml.endsWith(QStringLiteral("</table></div>\r\n")));
        Switch(2);
        const QString strOld = m_pPage->GetReportHtml();
        QVERIFY(!strOld.contains(QStringLiteral("USB Speed:")));
        QVERIFY(!strOld.contains(QStringLiteral("Audio Control:")));
        // Without a current device the report section is an empty string, with no heading and no
        // empty table.
        m_rig.NoDevice();
        QCOMPARE(m_pPage->GetReportHtml(), QString());
    }

    // The picture a user chooses reaches the device whole, or a message says why not; a
    // failed upload leaves the picture mode as it was and counts as no change.
    void pictureUpload_data()
    {
        // An empty message means the upload must succeed. The pieces column counts the parts the
        // picture is sent in, and 0 means that nothing may be written.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("pieces");
        // Larger than the device's picture and of another shape, so this row also covers the
        // scaling to 720 x 576.
        QImage one(1920, 1080, QImage::Format_RGB32);
        one.fill(QColor(16, 32, 48));
        QTest::newRow("one colour, 1920 x 1080 PNG") << Save(one, "one.png", "PNG") << QString() << 1;
        // 75,360 singles and six records for the blue rest make 75,366 records, or 376,830 bytes
        // at five bytes each. That is two bytes under 368 x 1024 = 376,832.
        QTest::newRow("largest the device takes, BMP")
            << Save(RunsImage(75360), "largest.bmp", "BMP") << QString() << 736;
        // One single more makes 376,835 bytes, three over the limit. In whole kilobytes both
        // numbers read 368, which is why the message shows the same size twice.
        QTest::newRow("one record too many")
            << Save(RunsImage(75361), "toomany.png", "PNG")
            << QStringLiteral("The picture is too complex to compress. Current "
                              "size 368KB, Max size 368KB.")
            << 0;
        // 414 720 records of five bytes: the picture's real size, far over the limit.
        QTest::newRow("every pixel distinct")
            << Save(EveryPixelDistinct(), "distinct.png", "PNG")
            << QStringLiteral("The picture is too complex to compress. Current "
                              "size 2025KB, Max size 368KB.")
            << 0;
        // A photo is taken too (scaled while it is decoded); one colour stays one colour.
        QTest::newRow("a JPEG") << Save(one, "photo.jpg", "JPG") << QString() << 1;
        // The path is not empty, so the row passes the check on the saved file, but no picture is
        // ever written there.
        QTest::newRow("no file") << m_dir.filePath(QStringLiteral("none.png"))
                                 << QStringLiteral("Invalid file format.") << 0;
    }
    void pictureUpload()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(int, pieces);
        QVERIFY(!file.isEmpty());
        Device(0).SetSetting(SimSettingsCopy::Current, KTCAP_HID_STATUS_IMAGE_MODE, {3});
        Switch(0);
        Device(0).ClearTranscript();
        // Has to exist before the upload begins, so that a message shown at any point of it is
        // caught in m_seen.
        BoxAnswerer boxes;
        m_pPage->ChangeImageFile(file);
        // The upload goes on after ChangeImageFile() has returned, so the test polls until the
        // page is no longer busy, for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!m_pPage->IsPictureBusy(), 20000);
        QCOMPARE(boxes.m_seen, message.isEmpty() ? QStringList() : QStringList{message});
        const QList<int> ids = WriteIds(Device(0));
        // Each piece takes two writes, its address and then its data, so the largest picture comes
        // to 2 x 736 = 1472.
        QCOMPARE(ids.size(), 2 * pieces);
        QCOMPARE(g_presenter.GetChangeLevel(), pieces > 0 ? ChangeLevel::Reinstall : ChangeLevel::Immediate);
        QCOMPARE(StoredByte(Device(0), KTCAP_HID_STATUS_IMAGE_MODE), uint8_t(3));
        if (pieces == 0)
            return;
        Bytes rgb;
        const Bytes kept = Device(0).StatusImage();
        QVERIFY(KtDecodeStatusImage(kept.data(), kept.size(), rgb));
        // This QImage uses the memory of rgb without copying it, so rgb must stay alive and
        // unchanged while back is in use. The line length of 720 x 3 = 2160 bytes is given because
        // the decoded rows follow each other without padding.
        QImage back(rgb.data(), static_cast<int>(KTCAP_STATUS_IMAGE_WIDTH),
                    static_cast<int>(KTCAP_STATUS_IMAGE_HEIGHT),
                    static_cast<int>(KTCAP_STATUS_IMAGE_WIDTH * 3), QImage::Format_RGB888);
        // Repeats the conversion expected of the page: scaled() with its defaults stretches to the
        // full size without keeping the shape and without smoothing. The comparison is exact for
        // every pixel.
        const QImage expected = QImage(file).scaled(back.size()).convertToFormat(QImage::Format_RGB888);
        QCOMPARE(back, expected);
    }

    // The device accepts the address and refuses the data, so the upload fails in the middle of a
    // piece. It must stop there without a second attempt, show one message and leave mode and list
    // on the user's picture.
    void pictureUploadRefused()
    {
        QImage image(720, 576, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 720; ++x)
                image.setPixelColor(x, y, Qt::darkGreen);
        const QString strFile = Save(image, "refused.png", "PNG");
        Device(0).SetSetting(SimSettingsCopy::Current, KTCAP_HID_STATUS_IMAGE_MODE, {3});
        Switch(0);
        Device(0).FailNextSet(KTCAP_HID_STATUS_IMAGE_DATA, 1, HidError::GeneralFailure);
        Device(0).ClearTranscript();
        BoxAnswerer boxes;
        m_pPage->ChangeImageFile(strFile);
        QTRY_VERIFY_WITH_TIMEOUT(!m_pPage->IsPictureBusy(), 20000);
        QCOMPARE(boxes.m_seen, QStringList{QStringLiteral("Set picture failed.")});
        // The transcript lists the refused data write too; nothing may follow it.
        QCOMPARE(WriteIds(Device(0)), (QList<int>{KTCAP_HID_STATUS_IMAGE_ADDR, KTCAP_HID_STATUS_IMAGE_DATA}));
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Immediate);
        QCOMPARE(StoredByte(Device(0), KTCAP_HID_STATUS_IMAGE_MODE), uint8_t(3));
        QCOMPARE(m_pPage->GetStatusImageCombo()->currentIndex(), 3);
    }

    // A device that answers every exchange late never holds the window: each control
    // shows the user's change at once, the window's thread waits for no exchange, and the
    // device holds the change once it has answered.
    void changesDoNotWaitForALateDevice_data()
    {
        // The number selects the control in both switch statements of the test; 4, the upload, is
        // handled by their default branch.
        QTest::addColumn<int>("control");
        QTest::newRow("device name list") << 0;
        QTest::newRow("custom name edit") << 1;
        QTest::newRow("status image list") << 2;
        QTest::newRow("USB speed list") << 3;
        QTest::newRow("picture upload") << 4;
    }
    void changesDoNotWaitForALateDevice()
    {
        QFETCH(int, control);
        // The name edit and the picture upload need their mode stored before the switch, so that
        // the page loads in the state where a user could reach them.
        if (control == 1)
            Device(0).SetSetting(SimSettingsCopy::Current, KTCAP_HID_DEVICE_NAME, NamePayload(2, "Cam_1"));
        if (control == 4)
            Device(0).SetSetting(SimSettingsCopy::Current, KTCAP_HID_STATUS_IMAGE_MODE, {3});
        Switch(0);
        QImage picture(720, 576, QImage::Format_RGB32);
        picture.fill(QColor(16, 32, 48));
        const QString strPicture = Save(picture, "late.png", "PNG");
        // Takes an entry other than the selected one, so that the choice is sure to cause a write
        // whatever speed an earlier test left.
        const int nSpeed = m_pPage->GetUsbSpeedCombo()->currentIndex() == 0 ? 1 : 0;
        Device(0).ClearTranscript();
        BoxAnswerer boxes;
        // Clears the mark for unsaved changes, so the check at the end can only be met by the
        // change made here.
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        // The delay is set after the page has loaded, so it affects only the user's change, and
        // the watch on the window's thread starts right after it.
        Device(0).SetLateAnswers(200);
        GuiThreadWaits watch;
        switch (control)
        {
        case 0:
            m_pPage->GetDeviceNameCombo()->setCurrentIndex(1);
            // Checked before any waiting: the list must keep the user's choice while the device
            // has not answered yet.
            QCOMPARE(m_pPage->GetDeviceNameCombo()->currentIndex(), 1);
            break;
        case 1:
            m_pPage->GetCustomNameEdit()->setText(QStringLiteral("Stage-B"));
            break;
        case 2:
            m_pPage->GetStatusImageCombo()->setCurrentIndex(2);
            QCOMPARE(m_pPage->GetStatusImageCombo()->currentIndex(), 2);
            break;
        case 3:
            m_pPage->GetUsbSpeedCombo()->setCurrentIndex(nSpeed);
            QCOMPARE(m_pPage->GetUsbSpeedCombo()->currentIndex(), nSpeed);
            break;
        default:
            m_pPage->ChangeImageFile(strPicture);
            QTRY_VERIFY_WITH_TIMEOUT(!m_pPage->IsPictureBusy(), 60000);
            break;
        }
        // The outcome and the watch's result are kept first and the delay is taken off, and only
        // then are they checked. A failing check returns at once, and the shared device would
        // otherwise stay slow for later tests.
        const bool bAnswered = WaitForWrites(60000);
        const QString strWaited = watch.Take();
        Device(0).SetLateAnswers(0);
        QVERIFY(bAnswered);
        QVERIFY2(strWaited.isEmpty(), qPrintable(QStringLiteral("the window waited for ") + strWaited));
        QCOMPARE(boxes.m_seen, QStringList());
        switch (control)
        {
        case 0:
            QCOMPARE(int(StoredName(Device(0)).u8Mode), 1);
            break;
        case 1:
            QCOMPARE(StoredName(Device(0)).strName, std::string("Stage-B"));
            QCOMPARE(int(StoredName(Device(0)).u8Mode), 2);
            break;
        case 2:
            QCOMPARE(StoredByte(Device(0), KTCAP_HID_STATUS_IMAGE_MODE), uint8_t(2));
            QVERIFY(m_pPage->GetBrowseButton()->isHidden());
            break;
        case 3:
            // The list and kSpeedModes run in the same order, so the index chosen above also finds
            // the byte the device should hold.
            QCOMPARE(StoredByte(Device(0), KTCAP_HID_USB_MAX_SPEED), kSpeedModes[nSpeed]);
            break;
        default:
        {
            // A picture of one colour fits in one piece, hence a single address and a single data
            // write.
            QCOMPARE(WriteIds(Device(0)),
                     (QList<int>{KTCAP_HID_STATUS_IMAGE_ADDR, KTCAP_HID_STATUS_IMAGE_DATA}));
            Bytes rgb;
            const Bytes kept = Device(0).StatusImage();
            QVERIFY(KtDecodeStatusImage(kept.data(), kept.size(), rgb));
            QCOMPARE(rgb.size(), size_t(720 * 576 * 3));
            // The fill is red 16, green 32 and blue 48, so a first byte of 16 also shows that red
            // comes first in the decoded data.
            QCOMPARE(int(rgb[0]), 16);
            break;
        }
        }
        QVERIFY(g_presenter.HasUnsavedChanges());
    }
};

// Supplies main() with the application object the widgets need. The include after it brings in the
// generated code for the Q_OBJECT class, which is necessary because the class is declared in a
// source file and not in a header.
QTEST_MAIN(TestPageAdvanced)
#include "test_page_advanced.moc"
