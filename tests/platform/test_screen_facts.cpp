// The DPI that chooses the display scale is rounded, not cut.
#include "platform/cscreenfacts.h"

#include <QGuiApplication>
#include <QTest>

class TestScreenFacts : public QObject
{
    Q_OBJECT
private slots:
    void roundDpi_data()
    {
        QTest::addColumn<double>("logical");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("dpi");
        QTest::newRow("X server 120") << 119.87 << 1.0 << 120;
        QTest::newRow("just below half") << 143.49 << 1.0 << 143;
        QTest::newRow("half rounds up") << 143.5 << 1.0 << 144;
        QTest::newRow("96") << 96.0 << 1.0 << 96;
        // The product is what gets rounded: 95.9 * 2 = 191.8, which gives 192, where cutting would
        // give 191.
        QTest::newRow("ratio 2") << 95.9 << 2.0 << 192;
        // Values that cannot be a DPI fall back to 96, both the negative one here and the next
        // row's 1e12, which would not fit an int.
        QTest::newRow("nonsense") << -1.0 << 1.0 << 96;
        QTest::newRow("huge") << 1e12 << 1.0 << 96;
    }
    void roundDpi()
    {
        QFETCH(double, logical);
        QFETCH(double, ratio);
        QFETCH(int, dpi);
        QCOMPARE(CScreenFacts::RoundDpi(logical, ratio), dpi);
    }

    void primaryScreen()
    {
        // The offscreen platform has one screen of fixed size.
        QVERIFY(QGuiApplication::primaryScreen());
        QVERIFY(CScreenFacts::PrimaryDpi() > 0);
        QVERIFY(!CScreenFacts::PrimaryAvailableGeometry().isEmpty());
    }
};

// QTEST_MAIN rather than the guiless variant, because primaryScreen() needs a QGuiApplication to
// have screens at all.
QTEST_MAIN(TestScreenFacts)
#include "test_screen_facts.moc"
