// The fuzzer's seed EDIDs are the simulator's real ones: the default EDID of each
// product family, the loop-through display's EDID and a one-block file. This test
// keeps tests/fuzz/corpus/fuzz_edid_file in step with the simulator; with
// FG_WRITE_EDID_CORPUS=1 it writes the files instead of comparing them.

#include "editors/cedidfilecheck.h"
#include "protocol/kt_edid.h"
#include "protocol/kt_hid_reports.h"
#include "sim/simedidarea.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestEdidCorpus : public QObject
{
    Q_OBJECT

private slots:
    void seedsAreTheSimulatorsEdids_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        auto add = [](const char* pszName, const std::vector<uint8_t>& v, size_t n)
        {
            QTest::newRow(pszName) << QString::fromLatin1(pszName)
                                   << QByteArray(reinterpret_cast<const char*>(v.data()), int(n));
        };
        add("default_h2.bin", SimEdidArea::DefaultEdid(KTCAP_PRODUCT_ID_FRAMEGATE_H2), 256);
        add("default_h3.bin", SimEdidArea::DefaultEdid(KTCAP_PRODUCT_ID_FRAMEGATE_H3), 256);
        add("default_h4.bin", SimEdidArea::DefaultEdid(KTCAP_PRODUCT_ID_FRAMEGATE_H4), 256);
        add("loop_through_display.bin", SimEdidArea::LoopThroughDisplayEdid(), 256);
        // The base block alone, as an EDID of one block: it announces no extension.
        std::vector<uint8_t> oneBlock = SimEdidArea::DefaultEdid(KTCAP_PRODUCT_ID_FRAMEGATE_H4);
        oneBlock.resize(KTCAP_EDID_BLOCK_SIZE);
        oneBlock[KtFieldOffset<&EdidBaseBlock::u8ExtensionCount>()] = 0;
        KtEdidSetBlockChecksum(oneBlock.data(), oneBlock.size());
        add("base_block_only.bin", oneBlock, 128);
    }
    void seedsAreTheSimulatorsEdids()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // Every seed is an EDID the import takes.
        std::array<uint8_t, CEdidFileCheck::EDID_SIZE> edid{};
        QCOMPARE(CEdidFileCheck::Check(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                       size_t(bytes.size()), edid),
                 EdidFileResult::Ok);
        const QString folder =
            qEnvironmentVariable("FG_SOURCE_DIR") + QStringLiteral("/tests/fuzz/corpus/fuzz_edid_file");
        QFile file(folder + QLatin1Char('/') + name);
        if (qEnvironmentVariableIntValue("FG_WRITE_EDID_CORPUS") == 1)
        {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), qint64(bytes.size()));
            return;
        }
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QCOMPARE(file.readAll(), bytes);
    }
};

QTEST_MAIN(TestEdidCorpus)
#include "test_edid_corpus.moc"
