// The CVT and GTF calculators: the published examples worked by hand, inputs that give
// no timing, and a table of progressive sizes and whole-number rates checked against
// edid-decode's own implementation of both standards, run at test time.

#include "editors/ccvtcalculator.h"
#include "editors/cgtfcalculator.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>
#include <cmath>
#include <limits>

namespace
{
struct OracleTiming
{
    bool bOk = false;
    double dPixelClock = 0;
    int nHFront = 0, nHSync = 0, nHBack = 0;
    int nVFront = 0, nVSync = 0, nVBack = 0;
};

// One timing block of edid-decode's output, from its "CVT:" or "GTF:" line to the next.
OracleTiming ParseTiming(const QString& strBlock)
{
    OracleTiming t;
    const QRegularExpression clock(QStringLiteral("([0-9.]+) MHz"));
    const QRegularExpression h(
        QStringLiteral("Hfront\\s+(-?\\d+)\\s+Hsync\\s+(-?\\d+)\\s+Hback\\s+(-?\\d+)"));
    const QRegularExpression v(
        QStringLiteral("Vfront\\s+(-?\\d+)\\s+Vsync\\s+(-?\\d+)\\s+Vback\\s+(-?\\d+)"));
    const auto mc = clock.match(strBlock);
    const auto mh = h.match(strBlock);
    const auto mv = v.match(strBlock);
    if (!mc.hasMatch() || !mh.hasMatch() || !mv.hasMatch())
        return t;
    t.dPixelClock = mc.captured(1).toDouble();
    t.nHFront = mh.captured(1).toInt();
    t.nHSync = mh.captured(2).toInt();
    t.nHBack = mh.captured(3).toInt();
    t.nVFront = mv.captured(1).toInt();
    t.nVSync = mv.captured(2).toInt();
    t.nVBack = mv.captured(3).toInt();
    t.bOk = true;
    return t;
}

// Runs a program to its end (ctest's time-out bounds the wait); its output, or a null
// string when it failed.
QString RunToEnd(const QString& strProgram, const QStringList& args)
{
    QProcess process;
    process.start(strProgram, args);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Splits edid-decode's output at each line that starts a timing ("CVT:" or "GTF:").
QStringList TimingBlocks(const QString& strOut)
{
    QStringList blocks;
    for (const QString& strLine : strOut.split(QLatin1Char('\n')))
    {
        if (strLine.startsWith(QLatin1String("CVT:")) || strLine.startsWith(QLatin1String("GTF:")))
            blocks.append(strLine);
        else if (!blocks.isEmpty())
            blocks.last() += QLatin1Char('\n') + strLine;
    }
    return blocks;
}

// The active size a block's first line names ("CVT:  1920x1080   59.96 Hz ...").
QString BlockSize(const QString& strBlock)
{
    const QRegularExpression size(QStringLiteral("^\\w+:\\s+(\\d+x\\d+)"));
    return size.match(strBlock).captured(1);
}

// edid-decode's timings for every CVT argument ("w=..,h=..,fps=..[,rb=1]") and every GTF
// argument, by argument. All CVT timings come from one run, which prints them in the order
// given; edid-decode keeps only the last --gtf of a run, so one shell runs it once per GTF
// argument, each output after a line naming its argument. An argument without a timing
// is left out of the result.
QHash<QString, OracleTiming> RunEdidDecode(const QStringList& cvtArgs, const QStringList& gtfArgs)
{
    QHash<QString, OracleTiming> result;
    QStringList args;
    for (const QString& strArg : cvtArgs)
        args << QStringLiteral("--cvt") << strArg;
    const QStringList cvtBlocks = TimingBlocks(RunToEnd(QStringLiteral("edid-decode"), args));
    // A timing edid-decode refused would shift every later one: keep them only when
    // each block names the size of its argument.
    bool bInOrder = cvtBlocks.size() == cvtArgs.size();
    for (int i = 0; bInOrder && i < cvtArgs.size(); ++i)
    {
        const QRegularExpression size(QStringLiteral("w=(\\d+),h=(\\d+)"));
        const auto m = size.match(cvtArgs[i]);
        bInOrder = BlockSize(cvtBlocks[i]) == m.captured(1) + QLatin1Char('x') + m.captured(2);
    }
    for (int i = 0; bInOrder && i < cvtArgs.size(); ++i)
        result.insert(QStringLiteral("cvt ") + cvtArgs[i], ParseTiming(cvtBlocks[i]));

    const QString strMarker = QStringLiteral("== ");
    const QString strOut = RunToEnd(
        QStringLiteral("sh"),
        QStringList{QStringLiteral("-c"),
                    QStringLiteral("for a; do echo \"%1$a\"; edid-decode --gtf \"$a\"; done").arg(strMarker),
                    QStringLiteral("sh")} +
            gtfArgs);
    QString strArg;
    QString strBlock;
    const auto keep = [&]
    {
        if (!strArg.isEmpty())
            result.insert(QStringLiteral("gtf ") + strArg, ParseTiming(strBlock));
    };
    for (const QString& strLine : strOut.split(QLatin1Char('\n')))
    {
        if (strLine.startsWith(strMarker))
        {
            keep();
            strArg = strLine.mid(strMarker.size());
            strBlock.clear();
        }
        else
            strBlock += strLine + QLatin1Char('\n');
    }
    keep();
    return result;
}

// Sizes whose width is a whole number of 8-pixel cells (both formulas round the width
// to cells before they start), from small to 4K, common and uncommon aspect ratios.
const int kSizes[][2] = {{640, 480},   {720, 480},   {720, 576},   {800, 600},   {848, 480},   {1024, 600},
                         {1024, 768},  {1152, 864},  {1280, 720},  {1280, 768},  {1280, 800},  {1280, 960},
                         {1280, 1024}, {1360, 768},  {1400, 1050}, {1440, 900},  {1600, 900},  {1600, 1200},
                         {1680, 1050}, {1920, 1080}, {1920, 1200}, {1920, 1440}, {2048, 1536}, {2560, 1080},
                         {2560, 1440}, {2560, 1600}, {3440, 1440}, {3840, 2160}, {1000, 1000}, {512, 384}};
const int kRates[] = {10, 24, 25, 30, 48, 50, 56, 60, 70, 72, 75, 85, 100, 120, 144};

enum Formula
{
    Cvt,
    CvtRb,
    Gtf
};

// The argument of edid-decode's --cvt or --gtf for one row.
QString OracleArgument(Formula formula, int w, int h, int rate)
{
    return QStringLiteral("w=%1,h=%2,fps=%3%4").arg(w).arg(h).arg(rate).arg(formula == CvtRb ? ",rb=1" : "");
}

// The key of a row's timing in RunEdidDecode's result.
QString OracleKey(Formula formula, const QString& strArgument)
{
    return (formula == Gtf ? QStringLiteral("gtf ") : QStringLiteral("cvt ")) + strArgument;
}
} // namespace

Q_DECLARE_METATYPE(Formula)

class TestTimingCalculators : public QObject
{
    Q_OBJECT
    // edid-decode's timings for every row of againstEdidDecode, run once for the table.
    QHash<QString, OracleTiming> m_oracle;

private slots:
    void cvtWorkedExamples_data();
    void cvtWorkedExamples();
    void cvtInterlacedDropsTheHalfLine();
    void gtfWorkedExamples();
    void gtfNegativeFrontPorchAtVeryLowRate();
    void gtfUnknownKindGivesNoTiming();
    void invalidInputsGiveNoTiming_data();
    void invalidInputsGiveNoTiming();
    void againstEdidDecode_data();
    void againstEdidDecode();
};

void TestTimingCalculators::cvtWorkedExamples_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("rb");
    QTest::addColumn<double>("clock");
    QTest::addColumn<int>("hTotal");
    QTest::addColumn<int>("vTotal");
    QTest::addColumn<int>("vSync");
    QTest::newRow("1920x1080") << 1920 << 1080 << false << 173.0 << 2576 << 1120 << 5;
    QTest::newRow("1920x1080 RB") << 1920 << 1080 << true << 138.5 << 2080 << 1111 << 5;
    QTest::newRow("1024x768 4:3") << 1024 << 768 << false << 63.5 << 1328 << 798 << 4;
    QTest::newRow("1280x1024 5:4") << 1280 << 1024 << false << 109.0 << 1712 << 1063 << 7;
    QTest::newRow("1920x1200 16:10") << 1920 << 1200 << false << 193.25 << 2592 << 1245 << 6;
    QTest::newRow("640x480 duty below 20") << 640 << 480 << false << 23.75 << 800 << 500 << 4;
}

void TestTimingCalculators::cvtWorkedExamples()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, rb);
    QFETCH(double, clock);
    QFETCH(int, hTotal);
    QFETCH(int, vTotal);
    QFETCH(int, vSync);
    CCVTCalculator calc;
    CVTInput in;
    in.nHActive = w;
    in.nVActive = h;
    in.dRefreshRate = 60;
    in.u8ReducedBlanking = rb ? 1 : 0;
    const CVTTiming t = calc.Calculate(in);
    QVERIFY(t.bValid);
    QCOMPARE(t.dPixelClock, clock);
    QCOMPARE(t.nHTotal, hTotal);
    QCOMPARE(t.nVTotal, vTotal);
    QCOMPARE(t.nVSync, vSync);
    QCOMPARE(t.nHFrontPorch + t.nHSync + t.nHBackPorch, t.nHBlank);
    QCOMPARE(t.nVFrontPorch + t.nVSync + t.nVBackPorch, t.nVBlank);
    QCOMPARE(calc.GetLastTiming().nHTotal, hTotal);
    if (w == 1920 && h == 1080 && !rb)
    {
        QCOMPARE(t.nHBlank, 656);
        QCOMPARE(t.nHFrontPorch, 128);
        QCOMPARE(t.nHSync, 200);
        QCOMPARE(t.nHBackPorch, 328);
        QCOMPARE(t.nVBlank, 40);
        QCOMPARE(t.nVBackPorch, 32);
    }
    if (rb)
    {
        QCOMPARE(t.nHFrontPorch, 48);
        QCOMPARE(t.nHSync, 32);
        QCOMPARE(t.nHBackPorch, 80);
        QCOMPARE(t.nVBlank, 31);
        QCOMPARE(t.nVBackPorch, 23);
        QCOMPARE(t.dVFrameRate, t.dVFieldRate);
        QVERIFY(std::fabs(t.dVFrameRate - 59.93) < 0.01);
    }
    // A size that matches none of the aspect ratios.
    in.nHActive = 1000;
    in.nVActive = 1000;
    QCOMPARE(calc.Calculate(in).nVSync, 10);
}

void TestTimingCalculators::cvtInterlacedDropsTheHalfLine()
{
    CCVTCalculator calc;
    CVTInput in;
    in.nHActive = 1920;
    in.nVActive = 1080;
    in.dRefreshRate = 60;
    in.u8Interlaced = 1;
    const CVTTiming t = calc.Calculate(in);
    QVERIFY(t.bValid);
    QCOMPARE(t.nVTotal, 582);
    QCOMPARE(t.dVFrameRate, t.dVFieldRate / 2);
}

void TestTimingCalculators::gtfWorkedExamples()
{
    CGTFCalculator calc;
    GTFInput in;
    in.nHPixels = 1920;
    in.nVLines = 1080;
    in.nInputKind = GTF_INPUT_V_FRAME_RATE;
    in.nInputValue = 60;
    GTFTiming t = calc.Calculate(in);
    QVERIFY(t.bValid);
    QVERIFY(std::fabs(t.dPixelClock - 172.798) < 0.001);
    QCOMPARE(t.nHTotal, 2576);
    QCOMPARE(t.nHBlank, 656);
    QCOMPARE(t.nHSync, 208);
    QCOMPARE(t.nHFrontPorch, 120);
    QCOMPARE(t.nHBackPorch, 328);
    QCOMPARE(t.nVTotal, 1118);
    QCOMPARE(t.nVSyncBackPorch, 37);
    QCOMPARE(t.nVBlank, 38);
    QCOMPARE(t.nVFrontPorch, 1);
    QCOMPARE(t.nVBackPorch, 34);

    in.nInputKind = GTF_INPUT_PIXEL_CLOCK;
    in.nInputValue = 148;
    t = calc.Calculate(in);
    QVERIFY(t.bValid);
    QCOMPARE(t.nHTotal, 2560);
    QCOMPARE(t.nVTotal, 1113);
    QVERIFY(std::fabs(t.dVFieldRate - 51.94) < 0.01);

    // Kind 1 from the H frequency the rate gave: the same totals come back.
    in.nInputKind = GTF_INPUT_H_FREQUENCY;
    in.nInputValue = 67;
    t = calc.Calculate(in);
    QVERIFY(t.bValid);
    QCOMPARE(t.nVSyncBackPorch, 37);
    QCOMPARE(t.nHTotal, 2576);
    QVERIFY(std::fabs(t.dPixelClock - 2576 * 67 / 1000.0) < 1e-9);
}

void TestTimingCalculators::gtfNegativeFrontPorchAtVeryLowRate()
{
    CGTFCalculator calc;
    GTFInput in;
    in.nHPixels = 1920;
    in.nVLines = 1080;
    in.nInputValue = 10;
    const GTFTiming t = calc.Calculate(in);
    QVERIFY(t.bValid);
    QCOMPARE(t.nHBlank, 48);
    QCOMPARE(t.nHSync, 160);
    QCOMPARE(t.nHFrontPorch, -136);
}

void TestTimingCalculators::gtfUnknownKindGivesNoTiming()
{
    CGTFCalculator calc;
    GTFInput in;
    in.nHPixels = 1366;
    in.nVLines = 768;
    in.nInputKind = 3;
    in.nInputValue = 60;
    const GTFTiming t = calc.Calculate(in);
    QVERIFY(!t.bValid);
    QCOMPARE(t.nHPixelsRounded, 1368);
    QCOMPARE(t.nVLinesRounded, 768);
}

void TestTimingCalculators::invalidInputsGiveNoTiming_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<double>("rate");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("zero width") << 0 << 1080 << 60.0;
    QTest::newRow("zero height") << 1920 << 0 << 60.0;
    QTest::newRow("negative height") << 1920 << -4 << 60.0;
    QTest::newRow("huge width") << 1 << 1 << 60.0; // made huge below
    QTest::newRow("zero rate") << 1920 << 1080 << 0.0;
    QTest::newRow("negative rate") << 1920 << 1080 << -60.0;
    QTest::newRow("NaN rate") << 1920 << 1080 << std::nan("");
    QTest::newRow("infinite rate") << 1920 << 1080 << inf;
    // The vertical sync and back porch alone take 550 µs, the reduced blanking 460 µs:
    // at these rates the H period comes out zero or negative.
    QTest::newRow("rate beyond the blanking time") << 1920 << 1080 << 2200.0;
    QTest::newRow("rate of exactly the blanking time") << 640 << 480 << 1000000.0 / 550;
}

void TestTimingCalculators::invalidInputsGiveNoTiming()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(double, rate);
    if (QByteArray(QTest::currentDataTag()) == "huge width")
        w = std::numeric_limits<int>::max();
    for (uint8_t rb : {0, 1})
    {
        CCVTCalculator calc;
        CVTInput in;
        in.nHActive = w;
        in.nVActive = h;
        in.dRefreshRate = rate;
        in.u8ReducedBlanking = rb;
        const CVTTiming t = calc.Calculate(in);
        const bool bRbStillFits = rb && rate > 0 && std::isfinite(rate) && 1000000 / rate > 460 && w > 0 &&
                                  h > 0 && w <= CCVTCalculator::MAX_SIZE;
        if (bRbStillFits)
            continue; // reduced blanking needs only 460 µs
        QVERIFY2(!t.bValid, rb ? "reduced blanking" : "CVT");
        QCOMPARE(t.dPixelClock, 0.0);
        QCOMPARE(t.nVTotal, 0);
    }
    CGTFCalculator gtf;
    GTFInput in;
    in.nHPixels = w;
    in.nVLines = h;
    in.nInputValue = std::isfinite(rate) && std::fabs(rate) < 1e6 ? int(rate) : 0;
    const GTFTiming t = gtf.Calculate(in);
    if (in.nInputValue > 0 && in.nInputValue < 1818 && w > 0 && h > 0 && w <= CGTFCalculator::MAX_SIZE)
        QVERIFY(t.bValid);
    else
        QVERIFY(!t.bValid);
}

void TestTimingCalculators::againstEdidDecode_data()
{
    if (QStandardPaths::findExecutable(QStringLiteral("edid-decode")).isEmpty())
        QFAIL("edid-decode is missing (scripts/setup installs it)");
    QTest::addColumn<Formula>("formula");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("rate");
    QStringList cvtArgs;
    QStringList gtfArgs;
    for (const auto& size : kSizes)
        for (int rate : kRates)
            for (Formula f : {Cvt, CvtRb, Gtf})
            {
                const char* name = f == Cvt ? "CVT" : f == CvtRb ? "CVT-RB" : "GTF";
                QTest::addRow("%s %dx%d@%d", name, size[0], size[1], rate) << f << size[0] << size[1] << rate;
                (f == Gtf ? gtfArgs : cvtArgs).append(OracleArgument(f, size[0], size[1], rate));
            }
    m_oracle = RunEdidDecode(cvtArgs, gtfArgs);
}

void TestTimingCalculators::againstEdidDecode()
{
    QFETCH(Formula, formula);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, rate);
    const QString arg = OracleArgument(formula, w, h, rate);
    const OracleTiming o = m_oracle.value(OracleKey(formula, arg));
    QVERIFY2(o.bOk, qPrintable("edid-decode gave no timing for " + arg));

    int hFront, hSync, hBack, vFront, vSync, vBack;
    double clock;
    if (formula == Gtf)
    {
        CGTFCalculator calc;
        GTFInput in;
        in.nHPixels = w;
        in.nVLines = h;
        in.nInputKind = GTF_INPUT_V_FRAME_RATE;
        in.nInputValue = rate;
        const GTFTiming t = calc.Calculate(in);
        QVERIFY(t.bValid);
        // GTF's negative blanking at a few Hz: edid-decode widens what our formula
        // returns as computed (the timing editor then refuses it).
        if (t.nHFrontPorch < 0 || t.nHBlank <= 0)
            QSKIP("GTF gives a negative H front porch at this rate; edid-decode handles it otherwise");
        hFront = t.nHFrontPorch;
        hSync = t.nHSync;
        hBack = t.nHBackPorch;
        vFront = t.nVFrontPorch;
        vSync = 3;
        vBack = t.nVBackPorch;
        clock = t.dPixelClock;
    }
    else
    {
        CCVTCalculator calc;
        CVTInput in;
        in.nHActive = w;
        in.nVActive = h;
        in.dRefreshRate = rate;
        in.u8ReducedBlanking = formula == CvtRb ? 1 : 0;
        const CVTTiming t = calc.Calculate(in);
        QVERIFY(t.bValid);
        // The minimum V back porch: 6 lines here, 7 in edid-decode. Where the blanking
        // time gives fewer lines than the minimum plus sync plus one, the two differ by
        // that line (and the reduced-blanking clock, computed from the V total, moves).
        const int nRaw = int((formula == CvtRb ? 460 : 550) / t.dHPeriod) + 1;
        const int nMinimumEdidDecode = (formula == CvtRb ? 3 : 0) + t.nVSync + 7;
        if (nRaw < nMinimumEdidDecode)
        {
            // Left out of the comparison: the minimum V back porch is 6 lines here and
            // 7 in edid-decode. What must still hold: the horizontal timing, and one
            // line more back porch there whenever our own minimum was reached.
            QCOMPARE(t.nHFrontPorch, o.nHFront);
            QCOMPARE(t.nHSync, o.nHSync);
            QCOMPARE(t.nHBackPorch, o.nHBack);
            if (t.nVBackPorch == 6)
                QCOMPARE(o.nVBack, 7);
            QSKIP("the minimum V back porch is 6 lines here and 7 in edid-decode");
        }
        hFront = t.nHFrontPorch;
        hSync = t.nHSync;
        hBack = t.nHBackPorch;
        vFront = t.nVFrontPorch;
        vSync = t.nVSync;
        vBack = t.nVBackPorch;
        clock = t.dPixelClock;
    }
    QCOMPARE(hFront, o.nHFront);
    QCOMPARE(hSync, o.nHSync);
    QCOMPARE(hBack, o.nHBack);
    QCOMPARE(vFront, o.nVFront);
    QCOMPARE(vSync, o.nVSync);
    QCOMPARE(vBack, o.nVBack);
    QVERIFY2(std::fabs(clock - o.dPixelClock) < 0.0011,
             qPrintable(
                 QStringLiteral("clock %1 against %2").arg(clock, 0, 'f', 6).arg(o.dPixelClock, 0, 'f', 6)));
}

QTEST_MAIN(TestTimingCalculators)
#include "test_timing_calculators.moc"
