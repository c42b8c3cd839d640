// What each product and firmware generation can do, asked for a given identity
// (ProductModel) and for a presenter's current device (ProductFirmware).
#include "core/const_value.h"
#include "core/framegatepresenter.h"
#include "protocol/kt_hid_reports.h"
#include "tests/support/logcapture.h"
#include "core/productfirmware.h"
#include "core/productmodel.h"
#include "tests/support/simrig.h"

#include <QtTest>

// Checks the same questions at two levels. ProductModel answers from a product id and a firmware
// number alone, so its tests are tables of identities and expected answers. ProductFirmware asks a
// presenter for its current device first, so its tests run once with no device and once while the
// current device is switched between two simulated ones. The interface numbers in the first table
// are also what tell the generations apart in the later tests.
class TestProductFirmware : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InitTranslatedNames(); }

    // The new generation starts at exactly 0x02062891: H3 is old at 0x02062890 and new one build
    // later. The number is compared as a whole, so H2 at 0x03000000 is new although its lower
    // digits are all zero.
    void capabilityTable_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<quint32>("firmware");
        QTest::addColumn<bool>("rev3");
        QTest::addColumn<bool>("newFirmware");
        QTest::addColumn<bool>("newProduct");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QList<int>>("interfaces"); // nodes 0 to 7

        // The position in a row is the node. Old or unknown products use row0, new firmware row1
        // and rev3 products row2, so node 0 alone separates them: 5, 4 or 6.
        const QList<int> row0{5, 2, 5, 0, 2, 2, 7, 2};
        const QList<int> row1{4, 8, 4, 8, 2, 8, 6, 8};
        const QList<int> row2{6, 2, 0, 0, 4, 4, 8, 8};
        QTest::newRow("H3 one build before new")
            << 0x209 << quint32(0x02062890) << false << false << false << "HDMI" << row0;
        QTest::newRow("H3 new") << 0x209 << quint32(0x02062891) << false << true << true << "HDMI" << row1;
        QTest::newRow("H2 old") << 0x204 << quint32(0x02061C0C) << false << false << false << "HDMI" << row0;
        QTest::newRow("H2 new") << 0x204 << quint32(0x03000000) << false << true << true << "HDMI" << row1;
        QTest::newRow("S2 new") << 0x205 << quint32(0x02062891) << false << true << true << "SDI" << row1;
        QTest::newRow("H1 new") << 0x206 << quint32(0x02062891) << false << true << true << "HDMI" << row1;
        QTest::newRow("S1 new") << 0x207 << quint32(0x02062891) << false << true << true << "SDI" << row1;
        QTest::newRow("D2 new") << 0x208 << quint32(0x02062891) << false << true << true << "HDMI" << row1;
        QTest::newRow("S3 new") << 0x210 << quint32(0x02062891) << false << true << true << "SDI" << row1;
        QTest::newRow("M1 new") << 0x211 << quint32(0x02062891) << false << true << true << "HDMI" << row1;
        // The highest possible number shows that H0 and M3 stay old whatever firmware they report.
        QTest::newRow("H0 never new")
            << 0x201 << quint32(0xFFFFFFFF) << false << false << false << "" << row0;
        QTest::newRow("M3 never new")
            << 0x212 << quint32(0xFFFFFFFF) << false << false << false << "" << row0;
        // For H4 and S4 the firmware number plays no part: they are new products but not new
        // firmware, even at 0. In this table a product is new when it is rev3 or has new firmware.
        QTest::newRow("H4 any firmware")
            << 0x215 << quint32(0x01000000) << true << false << true << "HDMI" << row2;
        QTest::newRow("S4 any firmware") << 0x216 << quint32(0) << true << false << true << "SDI" << row2;
        // An id that is no product is not an error: it gets the old row of interfaces and an empty
        // family name.
        QTest::newRow("0x213 unknown")
            << 0x213 << quint32(0x02062891) << false << false << false << "" << row0;
        // 0x210 follows 0x209 in hexadecimal: 0x20A is no product.
        QTest::newRow("0x20A unknown")
            << 0x20A << quint32(0x02062891) << false << false << false << "" << row0;
    }
    // The family name is asked by id only, so it does not depend on firmware: H2 is HDMI both old
    // and new.
    void capabilityTable()
    {
        QFETCH(int, product);
        QFETCH(quint32, firmware);
        QFETCH(bool, rev3);
        QFETCH(bool, newFirmware);
        QFETCH(bool, newProduct);
        QFETCH(QString, family);
        QFETCH(QList<int>, interfaces);
        const uint16_t id = uint16_t(product);
        const ProductModel model(id, firmware);
        QCOMPARE(model.IsRev3Product(), rev3);
        QCOMPARE(model.IsNewFirmware(), newFirmware);
        QCOMPARE(model.IsNewProduct(), newProduct);
        QCOMPARE(ProductFirmware::GetInputFamilyName(id), family);
        for (int node = 0; node < 8; ++node)
            QCOMPARE(model.GetAudioInterfaceNumber(node), interfaces[node]);
        // Nodes outside 0 to 7 give -1, checked one step past each end.
        QCOMPARE(model.GetAudioInterfaceNumber(-1), -1);
        QCOMPARE(model.GetAudioInterfaceNumber(8), -1);
    }

    // Each per-model test names exactly one product; the H3 test also needs the
    // new firmware.
    void perModelTests_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<quint32>("firmware");
        QTest::addColumn<QString>("models"); // the tests that answer true
        QTest::newRow("M1") << 0x211 << quint32(0) << "M1";
        QTest::newRow("D2") << 0x208 << quint32(0) << "D2";
        QTest::newRow("H1") << 0x206 << quint32(0) << "H1";
        QTest::newRow("S3") << 0x210 << quint32(0) << "S3";
        QTest::newRow("S1") << 0x207 << quint32(0) << "S1";
        QTest::newRow("S2") << 0x205 << quint32(0) << "S2";
        QTest::newRow("H3 old") << 0x209 << quint32(0x02062890) << "";
        QTest::newRow("H3 new") << 0x209 << quint32(0x02062891) << "H3New Rev3OrH3New";
        QTest::newRow("H4") << 0x215 << quint32(0) << "Rev3OrH3New";
        QTest::newRow("S4") << 0x216 << quint32(0x02062891) << "Rev3OrH3New";
        QTest::newRow("H2 new") << 0x204 << quint32(0x02062891) << "";
        // Id 0 with the highest firmware shows that the H3 test needs the product as well as the
        // new firmware.
        QTest::newRow("no product") << 0 << quint32(0xFFFFFFFF) << "";
    }
    // Gathers the name of every test that answers true and compares them all at once, so a test
    // that wrongly answers true fails the row just like one that stays silent.
    void perModelTests()
    {
        QFETCH(int, product);
        QFETCH(quint32, firmware);
        QFETCH(QString, models);
        const ProductModel model(uint16_t(product), firmware);
        // Names are added in the order of the checks below, and the expected text must follow it:
        // new H3 gives "H3New Rev3OrH3New", not the reverse.
        QStringList answered;
        if (model.IsProductM1())
            answered << "M1";
        if (model.IsProductD2())
            answered << "D2";
        if (model.IsProductH1())
            answered << "H1";
        if (model.IsProductS3())
            answered << "S3";
        if (model.IsProductS1())
            answered << "S1";
        if (model.IsProductS2())
            answered << "S2";
        if (model.IsProductH3New())
            answered << "H3New";
        if (model.IsRev3OrProductH3New())
            answered << "Rev3OrH3New";
        QCOMPARE(answered.join(QLatin1Char(' ')), models);
    }

    // A default ProductModel behaves like an unknown product: node 0 gives 5, the old row's value,
    // and not the -1 kept for a bad node.
    void noProductAnswersFalse()
    {
        const ProductModel none;
        QVERIFY(!none.IsRev3Product());
        QVERIFY(!none.IsNewProduct());
        QCOMPARE(none.GetAudioInterfaceNumber(0), 5);
        QVERIFY(none.GetInputFamily() == InputFamily::None);
    }

    // The top byte is the major number, the next byte the minor and the low 16 bits the build:
    // 0x02061C0C splits into 2, 6 and 0x1C0C, which is 7180.
    void versionSplit()
    {
        QCOMPARE(ProductModel::GetVersionMajor(0x02061C0C), 2u);
        QCOMPARE(ProductModel::GetVersionMinor(0x02061C0C), 6u);
        QCOMPARE(ProductModel::GetVersionBuild(0x02061C0C), 7180u);
    }

    void productIdNames_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("name");
        QTest::newRow("H3") << 0x209 << "KTCAP_PRODUCT_ID_FRAMEGATE_H3";
        QTest::newRow("S3") << 0x210 << "KTCAP_PRODUCT_ID_FRAMEGATE_S3";
        QTest::newRow("H4") << 0x215 << "KTCAP_PRODUCT_ID_FRAMEGATE_H4";
        QTest::newRow("0x213") << 0x213 << "UNKNOWN";
        QTest::newRow("0") << 0 << "UNKNOWN";
    }
    void productIdNames()
    {
        QFETCH(int, product);
        QFETCH(QString, name);
        QString text;
        QTextStream stream(&text);
        WriteProductIdName(stream, uint16_t(product));
        stream.flush();
        QCOMPARE(text, name);
    }

    // With no current device every question still gets an answer, the same as for an unknown
    // product, and nothing is dereferenced. Only the H3 question is expected to log.
    void noCurrentDevice()
    {
        LogCapture log;
        FramegatePresenter presenter;
        ProductFirmware firmware(presenter);
        QVERIFY(!firmware.IsRev3Product());
        QVERIFY(!firmware.IsNewFirmware());
        QVERIFY(!firmware.IsNewProduct());
        QVERIFY(!firmware.IsProductM1());
        QVERIFY(!firmware.IsProductS2());
        QVERIFY(firmware.GetInputFamilyName().isEmpty());
        QCOMPARE(firmware.GetAudioInterfaceNumber(0), 5);
        // This must stay above the IsProductH3New call, which writes an error line when there is
        // no device; the questions before it have to be silent.
        QVERIFY(log.Lines().isEmpty());
        QVERIFY(!firmware.IsProductH3New());
        QVERIFY(
            log.Has(LogLevel_Error, QStringLiteral("ProductFirmware::IsProductH3New"),
                    QStringLiteral("product is not Support Core Temperature. current instance is nullptr!")));
        QVERIFY(!firmware.IsRev3OrProductH3New());
    }

    // The answers follow whichever device is current at the moment of the call.
    void followsTheCurrentDevice()
    {
        // Devices are selected by index in the order they are added: H3 is 0 and H4 is 1.
        SimRig rig;
        rig.Add("H3", "H3-0001");
        rig.Add("H4", "H4-0001");
        FramegatePresenter presenter;
        rig.Configure(presenter);
        QVERIFY(presenter.Init());
        ProductFirmware firmware(presenter);
        QVERIFY(!firmware.IsNewProduct()); // nothing current yet

        // The same ProductFirmware object is used before and after each switch, so an answer
        // remembered from an earlier device would fail here.
        presenter.SetCurrentDevice(0, false);
        QVERIFY(firmware.IsNewFirmware());
        QVERIFY(firmware.IsProductH3New());
        QVERIFY(firmware.IsRev3OrProductH3New());
        QVERIFY(!firmware.IsRev3Product());
        // Node 0 is 4 only in the new firmware row; the old row has 5 and the rev3 row 6.
        QCOMPARE(firmware.GetAudioInterfaceNumber(0), 4);
        QCOMPARE(firmware.GetInputFamilyName(), QStringLiteral("HDMI"));

        presenter.SetCurrentDevice(1, false);
        QVERIFY(firmware.IsRev3Product());
        QVERIFY(firmware.IsNewProduct());
        QVERIFY(!firmware.IsNewFirmware());
        QVERIFY(!firmware.IsProductH3New());
        QVERIFY(firmware.IsRev3OrProductH3New());
        // Node 4 is 4 only in the rev3 row; both other rows have 2 there, so this proves the
        // switch to H4.
        QCOMPARE(firmware.GetAudioInterfaceNumber(4), 4);
        presenter.StopEnumDeviceThread();
    }
};

QTEST_GUILESS_MAIN(TestProductFirmware)
#include "test_product_firmware.moc"
