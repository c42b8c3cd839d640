// What the simulated device accepts, for every report id 0..255 and every model: a read
// or write of a report's own length and direction succeeds, a wrong length, the wrong
// direction or an unused id answers a general failure, and the device-name report comes
// only in its product's form.
#include "tests/sim/simtestrig.h"

#include <QtTest>

class TestSimCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void everyIdInEveryModel_data()
    {
        QTest::addColumn<QString>("model");
        for (const std::string& name : SimModel::Names())
            QTest::newRow(name.c_str()) << QString::fromStdString(name);
    }
    void everyIdInEveryModel()
    {
        QFETCH(QString, model);
        SimTestRig rig(model.toStdString());
        QVERIFY(rig.handle);
        IHidHandle& h = *rig.handle;
        SimFramegateDevice& dev = *rig.dev;
        for (int i = 0; i < 256; ++i)
        {
            const uint8_t id = uint8_t(i);
            const QString where = QString("%1 id %2").arg(model).arg(i);
            const KtReportSpec spec = FindReportSpec(id);
            Bytes p;
            if (!spec.IsUsed())
            {
                for (size_t n : {size_t(0), size_t(1), size_t(4), size_t(64), size_t(KTCAP_MAX_PAYLOAD)})
                {
                    QVERIFY2(GetReport(h, id, n, p) == HidError::GeneralFailure, qPrintable(where));
                    QVERIFY2(SetReport(h, id, Bytes(n, 0)) == HidError::GeneralFailure, qPrintable(where));
                }
                continue;
            }
            const size_t len = FormLength(dev, id);
            const Bytes before = dev.Setting(SimFramegateDevice::SettingsCopy::Current, id);

            // Lengths around the report's own (and the other device-name form) are refused both ways.
            std::vector<size_t> wrong{len - 1, len + 1};
            if (id == KTCAP_HID_DEVICE_NAME)
                wrong.push_back(len == KTCAP_LEN_DEVICE_NAME ? KTCAP_LEN_DEVICE_NAME_MODE
                                                             : KTCAP_LEN_DEVICE_NAME);
            for (size_t n : wrong)
            {
                QVERIFY2(GetReport(h, id, n, p) == HidError::GeneralFailure, qPrintable(where));
                QVERIFY2(SetReport(h, id, Bytes(n, 0)) == HidError::GeneralFailure, qPrintable(where));
            }

            const HidError got = GetReport(h, id, len, p);
            QVERIFY2((got == HidError::None) == spec.CanGet(), qPrintable(where));
            if (got == HidError::None)
                QVERIFY2(p.size() == len, qPrintable(where));
            if (!spec.CanSet())
            {
                QVERIFY2(SetReport(h, id, Bytes(len, 0)) == HidError::GeneralFailure, qPrintable(where));
                continue;
            }
            // Nothing refused above changed the setting.
            QVERIFY2(dev.Setting(SimFramegateDevice::SettingsCopy::Current, id) == before, qPrintable(where));

            // A report that is read and written takes back what it gave; one only written
            // takes a payload of its own.
            if (id == KTCAP_HID_STATUS_IMAGE_DATA)
                QCOMPARE(SetReport(h, KTCAP_HID_STATUS_IMAGE_ADDR,
                                   WriteOnlyPayload(dev, KTCAP_HID_STATUS_IMAGE_ADDR)),
                         HidError::None);
            const Bytes write = spec.CanGet() ? p : WriteOnlyPayload(dev, id);
            const bool absentNode = id >= KtcapHidAudioVolumeId(0) &&
                                    id <= KtcapHidAudioVolumeId(KTCAP_AUDIO_NODE_COUNT - 1) &&
                                    !(dev.Model().u32AudioNodeMask & (1u << (id - KTCAP_HID_AUDIO_VOLUME)));
            const HidError set = SetReport(h, id, write);
            // A volume record of a node the device does not have is refused.
            QVERIFY2(set == (absentNode ? HidError::GeneralFailure : HidError::None), qPrintable(where));
            if (id == KTCAP_HID_FLASH_ERASE || id == KTCAP_HID_FLASH_DATA)
                QVERIFY2(WaitReady(h), qPrintable(where));
            if (spec.CanGet() && set == HidError::None)
            {
                Bytes again;
                QVERIFY2(GetReport(h, id, len, again) == HidError::None, qPrintable(where));
                if (id != KTCAP_HID_FLASH_DATA) // a flash read follows the read address, not the write
                    QVERIFY2(again == p, qPrintable(where));
            }
        }
        // Every exchange above is in the transcript, refused ones included.
        const auto t = dev.Transcript();
        QVERIFY(std::any_of(t.begin(), t.end(),
                            [](const SimFramegateDevice::FrameRecord& r)
                            { return r.id == 0x05 && r.result == HidError::GeneralFailure; }));
    }
};

QTEST_GUILESS_MAIN(TestSimCatalogue)
#include "test_sim_catalogue.moc"
