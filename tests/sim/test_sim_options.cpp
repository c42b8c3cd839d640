// The simulated device's options area seen through SimHidBackend: the options command
// moving settings between the current, stored and factory copies, the device-name report
// in each product's form as the program's device layer uses it, the USB speed, the
// no-signal picture mode and the notification enable and status mechanics.
#include "tests/sim/simtestrig.h"

#include "core/framegatedevice.h"
#include "core/productmodel.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_report_options.h"

#include <QtTest>

namespace
{
using Copy = SimFramegateDevice::SettingsCopy;

// Looks straight into one of the device's settings copies instead of asking through a report,
// which is how the tests see the stored and factory values. Bytes that do not decode give -1,
// which no row expects.
int ImageMode(const SimFramegateDevice& dev, Copy copy)
{
    StatusImageMode mode;
    const Bytes p = dev.Setting(copy, KTCAP_HID_STATUS_IMAGE_MODE);
    return mode.Decode(p.data(), p.size()) ? mode.u8Mode : -1;
}

// Does for the audio link what ImageMode does for the picture mode, with the same -1 for bytes
// that do not decode.
int Link(const SimFramegateDevice& dev, Copy copy)
{
    AvInputSourceLink link;
    const Bytes p = dev.Setting(copy, KTCAP_HID_AV_INPUT_SOURCE_LINK);
    return link.Decode(p.data(), p.size()) ? link.u8Link : -1;
}

// Passes the option on unchecked and returns the device's verdict, so a test can also send a value
// that is no command.
HidError Command(IHidHandle& h, uint8_t option)
{
    OptionsCommand command;
    command.u8Option = option;
    return SetLayout(h, KTCAP_HID_OPTIONS, command);
}
} // namespace

// The device keeps each setting in a current, a stored and a factory copy. Reports read and write
// the current one, the options command copies between them, and a restart loads the stored one.
// The tests change settings through the handle and check them through reports or directly in the
// copies. PowerUp on a running device restarts it, after which the tests open a new handle before
// sending further reports.
class TestSimOptions : public QObject
{
    Q_OBJECT

private slots:
    void optionsMoveSettingsBetweenCopies_data()
    {
        // Steps: a digit sets the picture mode (and the audio link off for 2, on otherwise),
        // S saves, L reloads, R resets, X sends an unknown command, P power-cycles.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("currentLink");
        QTest::newRow("a change stays unsaved") << "1" << 1 << 0 << 1;
        QTest::newRow("save stores the change") << "1S" << 1 << 1 << 1;
        // Mode 1 is saved with the link on, then mode 2 turns the link off unsaved; the reload
        // brings back both, giving mode 1 and link 1.
        QTest::newRow("reload drops what is unsaved") << "1S2L" << 1 << 1 << 1;
        // Mode 2 with the link off reaches the current and stored copies. The reset then changes
        // only the current copy, to mode 0 and link 1, so the stored mode is still 2.
        QTest::newRow("reset takes the defaults, the stored copy stays") << "2SR" << 0 << 2 << 1;
        QTest::newRow("reset then save stores the defaults") << "2SRS" << 0 << 0 << 1;
        QTest::newRow("an unknown command changes nothing") << "2X" << 2 << 0 << 0;
        QTest::newRow("a power cycle boots from the stored copy") << "1S2P" << 1 << 1 << 1;
    }
    void optionsMoveSettingsBetweenCopies()
    {
        QFETCH(QString, steps);
        SimTestRig rig("H4");
        // This is a copy of the shared pointer because a P step replaces it with a newly opened
        // handle.
        std::shared_ptr<IHidHandle> h = rig.handle;
        for (QChar step : steps)
        {
            if (step.isDigit())
            {
                StatusImageMode mode;
                mode.u8Mode = uint8_t(step.digitValue());
                AvInputSourceLink link;
                // The link moves along with the mode, so each step is checked on two settings and
                // a command that copied just one of them would show.
                link.u8Link = mode.u8Mode == 2 ? 0 : 1;
                QCOMPARE(SetLayout(*h, KTCAP_HID_STATUS_IMAGE_MODE, mode), HidError::None);
                QCOMPARE(SetLayout(*h, KTCAP_HID_AV_INPUT_SOURCE_LINK, link), HidError::None);
            }
            else if (step == 'P')
            {
                rig.dev->PowerUp(); // while powered: a power cycle
                // The steps after a restart need a handle opened on the restarted device.
                h = rig.OpenFirst();
                QVERIFY(h);
            }
            else
            {
                // A letter other than S, L or R becomes 3, which has to stay distinct from the
                // three real commands, because the check below expects a refusal for exactly that
                // value.
                const uint8_t option = step == 'S'   ? KTCAP_OPTIONS_SAVE
                                       : step == 'L' ? KTCAP_OPTIONS_RELOAD
                                       : step == 'R' ? KTCAP_OPTIONS_RESET_DEFAULT
                                                     : 3;
                QCOMPARE(Command(*h, option), option == 3 ? HidError::GeneralFailure : HidError::None);
            }
        }
        StatusImageMode shown;
        QCOMPARE(GetLayout(*h, KTCAP_HID_STATUS_IMAGE_MODE, shown), HidError::None);
        QTEST(int(shown.u8Mode), "current");
        QTEST(ImageMode(*rig.dev, Copy::Current), "current");
        QTEST(ImageMode(*rig.dev, Copy::Stored), "stored");
        // No step may alter the factory copy, so the same value is expected for every row.
        QCOMPARE(ImageMode(*rig.dev, Copy::Factory), int(KTCAP_STATUS_IMAGE_MODE_DEFAULT));
        QTEST(Link(*rig.dev, Copy::Current), "currentLink");
        QCOMPARE(Link(*rig.dev, Copy::Factory), 1);
    }

    void pictureModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("default") << int(KTCAP_STATUS_IMAGE_MODE_DEFAULT) << true;
        QTest::newRow("blue") << int(KTCAP_STATUS_IMAGE_MODE_BLUE) << true;
        QTest::newRow("black") << int(KTCAP_STATUS_IMAGE_MODE_BLACK) << true;
        QTest::newRow("custom") << int(KTCAP_STATUS_IMAGE_MODE_CUSTOM) << true;
        QTest::newRow("no such picture") << 4 << false;
    }
    void pictureModes()
    {
        QFETCH(int, mode);
        QFETCH(bool, accepted);
        SimTestRig rig("H4");
        StatusImageMode set;
        // Starting from black, a mode other than the default, shows that a refused value keeps the
        // previous picture instead of falling back to the default.
        set.u8Mode = KTCAP_STATUS_IMAGE_MODE_BLACK;
        QCOMPARE(SetLayout(*rig.handle, KTCAP_HID_STATUS_IMAGE_MODE, set), HidError::None);
        set.u8Mode = uint8_t(mode);
        QCOMPARE(SetLayout(*rig.handle, KTCAP_HID_STATUS_IMAGE_MODE, set),
                 accepted ? HidError::None : HidError::GeneralFailure);
        StatusImageMode shown;
        QCOMPARE(GetLayout(*rig.handle, KTCAP_HID_STATUS_IMAGE_MODE, shown), HidError::None);
        QCOMPARE(int(shown.u8Mode), accepted ? mode : int(KTCAP_STATUS_IMAGE_MODE_BLACK));
    }

    void deviceNameInTheProgramsForm_data() { AddModelRows(); }
    void deviceNameInTheProgramsForm()
    {
        // Each preset answers the form the program's device layer chooses for its product
        // and firmware, and only that form.
        QFETCH(QString, model);
        SimTestRig rig(model.toStdString());
        const SimModel& m = rig.dev->Model();
        // The program decides the form from product id and firmware version, while the simulated
        // model carries it as a flag. If the two disagreed, the program would use a report length
        // that the device refuses.
        const bool nameText = ProductModel(m.u16ProductId, m.u32FirmwareVersion).IsNewProduct();
        QCOMPARE(m.bDeviceNameText, nameText);

        std::vector<HidDeviceInfo> list;
        QVERIFY(rig.backend.Enumerate(list) && !list.empty());
        // This opens the same simulated device a second time; rig.handle stays open and is used
        // further down for the raw reports.
        FramegateDevice device;
        QVERIFY(device.Open(rig.backend, list.front().devicePath, list.front().parentInstanceId));
        QVERIFY(device.SetDeviceNameMode(KTCAP_DEVICE_NAME_CUSTOM, "Studio_1"));
        int mode = -1;
        std::string name;
        QVERIFY(device.GetDeviceNameMode(&mode, &name));
        QCOMPARE(mode, int(KTCAP_DEVICE_NAME_CUSTOM));
        // Where the form carries no text, setting a name still succeeds, but only the mode is kept
        // and the name reads back empty.
        QCOMPARE(QString::fromStdString(name), nameText ? QStringLiteral("Studio_1") : QString());

        const uint32_t own = DeviceName::FormLength(nameText);
        const uint32_t other = DeviceName::FormLength(!nameText);
        Bytes p;
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_DEVICE_NAME, own, p), HidError::None);
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_DEVICE_NAME, other, p), HidError::GeneralFailure);
        // The length alone must cause the refusal, for writes just as for the read above.
        QCOMPARE(SetReport(*rig.handle, KTCAP_HID_DEVICE_NAME, Bytes(other, 0)), HidError::GeneralFailure);

        // A mode the device does not know is refused and the kept name stays.
        DeviceName unknown;
        // Encoding in the product's own form gives the report the right length, so the refusal can
        // only come from the mode.
        unknown.bNameText = nameText;
        unknown.u8Mode = KTCAP_DEVICE_NAME_CUSTOM + 1;
        QCOMPARE(SetReport(*rig.handle, KTCAP_HID_DEVICE_NAME, unknown.ToBytes()), HidError::GeneralFailure);
        // Cleared so that the values left by the first read can't satisfy the checks after the
        // second.
        mode = -1;
        name.clear();
        QVERIFY(device.GetDeviceNameMode(&mode, &name));
        QCOMPARE(mode, int(KTCAP_DEVICE_NAME_CUSTOM));
        QCOMPARE(QString::fromStdString(name), nameText ? QStringLiteral("Studio_1") : QString());
    }

    void deviceNameUnterminatedOnDemand()
    {
        SimTestRig rig("H4");
        DeviceName set;
        set.u8Mode = KTCAP_DEVICE_NAME_CUSTOM;
        set.strName = "Cam";
        QCOMPARE(SetLayout(*rig.handle, KTCAP_HID_DEVICE_NAME, set), HidError::None);
        rig.dev->SetUnterminatedStrings(true);
        Bytes p;
        QCOMPARE(GetReport(*rig.handle, KTCAP_HID_DEVICE_NAME, KTCAP_LEN_DEVICE_NAME, p), HidError::None);
        // Searches from the first byte of the name to the end of the report; finding no zero
        // proves that the string has no terminator.
        QVERIFY(std::find(p.begin() + KtFieldOffset<&DeviceName::strName>(), p.end(), 0) == p.end());
        // The program's layout stops such a name at 30 characters.
        DeviceName got;
        QVERIFY(got.Decode(p.data(), p.size()));
        QCOMPARE(got.strName.size(), size_t(KTCAP_DEVICE_NAME_MAX_CHARS));
        // The name that was set still comes first, and the characters after it are filler up to
        // the limit.
        QCOMPARE(got.strName.substr(0, 3), std::string("Cam"));
    }

    void usbSpeedKeepsItsOfferedModes()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        const std::vector<uint8_t>& offered = rig.dev->Model().usbSpeedModes;
        // With a single offered mode the loop below would not show the speed changing.
        QVERIFY(offered.size() >= 2);
        for (uint8_t mode : offered)
        {
            UsbMaxSpeed set;
            // Only the current mode is filled in, and the list of offered modes is left at its
            // defaults. The device must take the choice and still report its own list.
            set.u8Current = mode;
            QCOMPARE(SetLayout(h, KTCAP_HID_USB_MAX_SPEED, set), HidError::None);
            UsbMaxSpeed got;
            QCOMPARE(GetLayout(h, KTCAP_HID_USB_MAX_SPEED, got), HidError::None);
            QCOMPARE(got.u8Current, mode);
            QCOMPARE(got.OfferedCount(), uint32_t(offered.size()));
            QVERIFY(std::equal(offered.begin(), offered.end(), got.ar8Modes));
        }
        // A mode the device does not offer is refused.
        UsbMaxSpeed refused;
        refused.u8Current = 'Z';
        QCOMPARE(SetLayout(h, KTCAP_HID_USB_MAX_SPEED, refused), HidError::GeneralFailure);
        UsbMaxSpeed got;
        QCOMPARE(GetLayout(h, KTCAP_HID_USB_MAX_SPEED, got), HidError::None);
        // The last mode accepted in the loop is still in force after the refusal.
        QCOMPARE(got.u8Current, offered.back());

        // Beyond its bounds on demand: every mode byte filled; the count stops at seven.
        rig.dev->SetOutOfRangeCounts(true);
        QCOMPARE(GetLayout(h, KTCAP_HID_USB_MAX_SPEED, got), HidError::None);
        QCOMPARE(got.OfferedCount(), uint32_t(UsbMaxSpeed::MODES_LEN));
    }

    void notificationEnableAndStatus()
    {
        SimTestRig rig("H4");
        IHidHandle& h = *rig.handle;
        QCOMPARE(EnableNotify(h), HidError::None);
        QCOMPARE(rig.dev->NotifyEnableMask(), KTCAP_NOTIFY_ALL);
        // Bit 60 lies outside KTCAP_NOTIFY_ALL, so it is dropped when raised and does not become
        // pending.
        rig.dev->RaiseNotify(KTCAP_NOTIFY_AUDIO_SIGNAL_CHANGE | KTCAP_NOTIFY_VOLUME_USB_PLAYBACK |
                             (1ULL << 60));
        // PendingNotify only looks: the bits remain for the ReadNotify below.
        QCOMPARE(rig.dev->PendingNotify(),
                 KTCAP_NOTIFY_AUDIO_SIGNAL_CHANGE | KTCAP_NOTIFY_VOLUME_USB_PLAYBACK);

        // A narrower mask drops what it no longer covers.
        QCOMPARE(EnableNotify(h, 0, KTCAP_NOTIFY_ENABLE_MASK_HIGH), HidError::None);
        QCOMPARE(ReadNotify(h), KTCAP_NOTIFY_VOLUME_USB_PLAYBACK);
        QCOMPARE(ReadNotify(h), uint64_t(0));

        // A restarted device enables nothing until the program asks again.
        rig.dev->PowerUp();
        QCOMPARE(rig.dev->NotifyEnableMask(), uint64_t(0));
        auto h2 = rig.OpenFirst();
        QVERIFY(h2);
        // The restart cleared the enable mask, so this bit is lost at once instead of waiting for
        // a later enable.
        rig.dev->RaiseNotify(KTCAP_NOTIFY_VOLUME_USB_PLAYBACK);
        QCOMPARE(ReadNotify(*h2), uint64_t(0));
    }
};

QTEST_MAIN(TestSimOptions)
#include "test_sim_options.moc"
