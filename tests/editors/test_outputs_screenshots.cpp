// Screenshot mode: the colour-format, frame-rate, image-size and audio endpoint
// editors and the custom rate and size dialogs, filled from a simulated device, in
// English and in Chinese, as PNG files under <build>/screenshots/<language>/.
// Each picture must be dark, with legible light text on it.
#include "core/const_value.h"
#include "editors/qaudiocontrolwidget.h"
#include "editors/qcolorspacewidget.h"
#include "editors/qcustomfpsdialog.h"
#include "editors/qcustomsizedialog.h"
#include "editors/qframeratewidget.h"
#include "editors/qimagesizewidget.h"
#include "tests/support/programlook.h"
#include "tests/editors/listcells.h"
#include "tests/editors/outputsrig.h"
#include "widgets/mainwindowpointer.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

// Renders the editors and dialogs once per language and saves each as a picture that must pass two
// brightness checks. The program look and the output directory are set up once; each language row
// then installs its translation, starts the simulated device and only after that builds the
// widgets, which are filled from it. Editors are put on a dark page first, while dialogs are
// photographed as they are. Each widget handed over for a picture is deleted once it has been
// taken.
class TestOutputsScreenshots : public QObject
{
    Q_OBJECT

    OutputsRig m_rig;
    QString m_strOutDir;

    // The layout makes the panel a child of the page, so deleting the page deletes both. The 32
    // added to the height are the top and bottom margins of 16 each.
    static QWidget* Page(QWidget* pPanel)
    {
        auto* pPage = new QWidget;
        pPage->setAutoFillBackground(true);
        QPalette palette = pPage->palette();
        palette.setColor(QPalette::Window, QColor("#2b2b2b"));
        pPage->setPalette(palette);
        auto* pLayout = new QVBoxLayout(pPage);
        pLayout->setContentsMargins(16, 16, 16, 16);
        pLayout->addWidget(pPanel);
        pPage->resize(560, pPanel->sizeHint().height() + 32);
        return pPage;
    }
    // Emits the table's signals directly, in the order of a real click, so no mouse position or
    // visible window is needed.
    static void Click(QTableWidgetWrapper* pTable, int nRow)
    {
        emit pTable->cellPressed(nRow, 0);
        emit pTable->cellClicked(nRow, 0);
    }

    // Takes ownership of the widget, which must be on the heap; it is deleted on every way out, a
    // failed check included, so callers must not use it afterwards.
    void Shoot(QWidget* pWidget, const QString& strPath)
    {
        QScopedPointer<QWidget> owner(pWidget);
        pWidget->show();
        QVERIFY(QTest::qWaitForWindowExposed(pWidget));
        QCoreApplication::processEvents();
        const QImage image = pWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!image.isNull());
        // Saved before the brightness checks, so a picture that fails them is still there to look
        // at.
        QVERIFY2(image.save(strPath, "PNG"), qPrintable(strPath));
        double dSum = 0;
        int nLight = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
            {
                // Grey level from 0 to 255. The page colour #2b2b2b counts as 43, well under the
                // mean limit of 90 and the light-pixel limit of 150.
                const int nLum = qGray(image.pixel(x, y));
                dSum += nLum;
                nLight += nLum > 150 ? 1 : 0;
            }
        const double dMean = dSum / (image.width() * image.height());
        QVERIFY2(dMean < 90, qPrintable(QStringLiteral("%1 mean brightness %2").arg(strPath).arg(dMean)));
        QVERIFY2(nLight > 50, qPrintable(QStringLiteral("%1 has no light text").arg(strPath)));
    }

private slots:
    void initTestCase()
    {
        programlook::ApplyProgramLook();
        // A failed check inside the called function returns only from that function, so the
        // failure has to be asked for here.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!qEnvironmentVariableIsEmpty("FG_BINARY_DIR"));
        m_strOutDir = qEnvironmentVariable("FG_BINARY_DIR") + QStringLiteral("/screenshots");
    }

    void render_data()
    {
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
            QVERIFY(program.load(QStringLiteral(":/Trans/trans_zh")));
            qApp->installTranslator(&program);
        }
        // Must follow installTranslator: a translated text is looked up at the time of the call,
        // and later translators do not change strings already fetched.
        InitTranslatedNames();
        QVERIFY(m_rig.Start("H4"));
        const QString strDir = m_strOutDir + QLatin1Char('/') + language;
        QVERIFY(QDir().mkpath(strDir));
        QWidget main;
        main.setGeometry(0, 0, 608, 736);
        g_pMainWindow = &main;

        auto* pColors = new QColorSpaceWidget;
        pColors->Reload(true, false);
        Click(pColors->GetLeftTable(), 1);
        Shoot(Page(pColors), strDir + QStringLiteral("/editor_color_formats.png"));

        auto* pRates = new QFrameRateWidget;
        pRates->Reload(true, false);
        Click(pRates->GetRightTable(), 1);
        Shoot(Page(pRates), strDir + QStringLiteral("/editor_frame_rates.png"));

        auto* pSizes = new QImageSizeWidget;
        pSizes->Reload(true, false);
        Click(pSizes->GetLeftTable(), 1);
        Shoot(Page(pSizes), strDir + QStringLiteral("/editor_image_sizes.png"));

        auto* pAudio = new QAudioControlWidget;
        pAudio->InitTree();
        pAudio->Reload();
        pAudio->setFixedSize(420, 200);
        Shoot(Page(pAudio), strDir + QStringLiteral("/editor_audio_endpoints.png"));

        // Lives until the end of the function, so it outlasts the dialog that is built from its
        // options and deleted in Shoot.
        QFrameRateWidget rates;
        rates.Reload(true, false);
        auto* pFps = new QCustomFpsDialog(rates.GetOptions());
        pFps->GetEdit()->setText(QStringLiteral("59.94"));
        Shoot(pFps, strDir + QStringLiteral("/dialog_custom_frame_rate.png"));

        QImageSizeWidget sizes;
        sizes.Reload(true, false);
        auto* pSize = new QCustomSizeDialog(sizes.GetOptions());
        pSize->GetWidthEdit()->setText(QStringLiteral("1366"));
        // OK is clicked with only the width typed in and before the dialog is shown, so the
        // picture has the state the click leaves.
        pSize->GetOkButton()->click();
        Shoot(pSize, strDir + QStringLiteral("/dialog_custom_resolution.png"));

        g_pMainWindow = nullptr;
        // Keeps the Chinese texts out of later rows; for English nothing was installed and the
        // call does nothing.
        qApp->removeTranslator(&program);
    }
};

QTEST_MAIN(TestOutputsScreenshots)
#include "test_outputs_screenshots.moc"
