// What reading the window's pictures costs. The picture format plug-ins wait until
// something needs them: a start reads its PNG pictures without them, and the checking
// animation (a GIF) and a JPEG the user picks for the device still show. The firmware
// row's picture buttons read their pictures only once shown, and a device's picture is
// read on the thread that asks for it, as Qt would have read it, and only once it is
// shown: the Info page filled for a device before it shows never reads the no-device
// picture it was made with. Each case runs in a
// process of its own, since a plug-in once loaded, like Qt's MIME database and its
// thread pool, stays for the run.
#include "pages/cstatuspicture.h"
#include "pages/wtabpageinfo.h"
#include "tests/support/pagerig.h"
#include "widgets/imageformatplugins.h"
#include "widgets/picturelabel.h"
#include "widgets/qwrappertablewidget.h"
#include "widgets/readpixmap.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QPixmapCache>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>

namespace
{
QString MappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? QString::fromUtf8(maps.readAll()) : QString();
}

// The names of the threads of this process.
QStringList ThreadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& strTask : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    {
        QFile comm(tasks.filePath(strTask + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

// The names of a table tall enough for the firmware option row.
QStringList RowNames()
{
    QStringList names;
    for (int i = 0; i < 8; ++i)
        names << QStringLiteral("row %1").arg(i);
    return names;
}

// True once the picture at strPath was read through ReadPixmap, which keeps it there.
bool WasRead(const QString& strPath)
{
    QPixmap pixmap;
    return QPixmapCache::find(QStringLiteral("fg_picture_") + strPath, &pixmap);
}

const QString kNoDevicePicture = QStringLiteral(":/Widget/framegate_no_device");
const QString kH4Picture = QStringLiteral(":/Widget/framegate_h4");

int Fail(const char* pszWhat)
{
    std::fprintf(stderr, "%s\n", pszWhat);
    return 1;
}

// The cases, each in a fresh process: 0 when it holds.
int RunCase(const QString& strCase, const QString& strArgument)
{
    ImageFormatPlugins::Defer();
    if (!ImageFormatPlugins::IsDeferred())
        return Fail("the plug-ins were not deferred");
    if (strCase == QLatin1String("start"))
    {
        if (QImage(QStringLiteral(":/Widget/down_arrow")).isNull())
            return Fail("a PNG of the resources did not read");
        QImageReader gif(QStringLiteral(":/Widget/update_checking"));
        if (gif.canRead())
            return Fail("the GIF read while the plug-ins wait");
        if (MappedFiles().contains(QLatin1String("/imageformats/")))
            return Fail(qPrintable(QStringLiteral("a format plug-in was loaded:\n") + MappedFiles()));
        return 0;
    }
    if (strCase == QLatin1String("animation"))
    {
        QWrapperTableWidget table(false, 30, 400, 30, RowNames(), 0);
        table.show();
        table.SetOptState(OPT_UI_CHECKING, QString(), QString(), false);
        if (table.GetMovie()->state() != QMovie::Running || table.GetMovie()->currentPixmap().isNull())
            return Fail("the checking animation does not play");
        if (ImageFormatPlugins::IsDeferred())
            return Fail("the plug-ins still wait");
        return 0;
    }
    if (strCase == QLatin1String("buttons"))
    {
        // Qt reads the pictures of a button's look as soon as it works the look out, shown
        // or not, and opens its MIME database for each (their names have no suffix).
        QWrapperTableWidget table(false, 30, 400, 30, RowNames(), 0);
        table.show();
        table.SetOptState(OPT_UI_NONE, QString(), QString(), false);
        QTest::qWait(50);
        if (MappedFiles().contains(QLatin1String("/mime/")))
            return Fail("the hidden buttons read their pictures");
        table.SetOptState(OPT_UI_NEWVER, QStringLiteral("2.0"), QString(), false);
        QCoreApplication::processEvents();
        if (table.GetInfoButton()->isHidden() || table.GetOptButton()->isHidden())
            return Fail("a new version shows no buttons");
        if (!table.GetInfoButton()->styleSheet().contains(QLatin1String(":/Widget/update_info")) ||
            !table.GetOptButton()->styleSheet().contains(QLatin1String(":/Widget/update_download")))
            return Fail("the shown buttons have no pictures");
        if (!MappedFiles().contains(QLatin1String("/mime/")))
            return Fail("the shown buttons' pictures were not read");
        return 0;
    }
    if (strCase == QLatin1String("device picture"))
    {
        const QString strPath = QStringLiteral(":/Widget/framegate_h4");
        const QPixmap pixmap = ReadPixmap(strPath);
        if (ThreadNames().contains(QLatin1String("Thread (pooled)")))
            return Fail(qPrintable(QStringLiteral("the picture was read on Qt's thread pool: ") +
                                   ThreadNames().join(QLatin1Char(','))));
        if (pixmap.isNull() || pixmap.size() != QSize(320, 150))
            return Fail("the device picture did not read");
        if (ReadPixmap(strPath).cacheKey() != pixmap.cacheKey())
            return Fail("a second read did not come from the pixmap cache");
        // The same pixels as Qt's own reading of the file.
        if (pixmap.toImage() != QPixmap(strPath).toImage())
            return Fail("the picture differs from Qt's reading of it");
        return 0;
    }
    if (strCase == QLatin1String("picture label"))
    {
        QWidget window;
        auto* pLabel = new PictureLabel(&window);
        pLabel->SetPicture(kNoDevicePicture);
        pLabel->SetPicture(kH4Picture);
        if (WasRead(kNoDevicePicture) || WasRead(kH4Picture))
            return Fail("a hidden label read its picture");
        window.show();
        if (WasRead(kNoDevicePicture))
            return Fail("the picture replaced while hidden was read");
        if (pLabel->pixmap(Qt::ReturnByValue).cacheKey() != ReadPixmap(kH4Picture).cacheKey())
            return Fail("the shown label does not show its picture");
        // On screen, a new picture shows at once.
        const QString strS2 = QStringLiteral(":/Widget/framegate_s2");
        pLabel->SetPicture(strS2);
        if (pLabel->PicturePath() != strS2 ||
            pLabel->pixmap(Qt::ReturnByValue).cacheKey() != ReadPixmap(strS2).cacheKey())
            return Fail("a visible label does not show its new picture");
        return 0;
    }
    if (strCase == QLatin1String("info page"))
    {
        // As at a start with a device: the page is made before a device is current,
        // filled for it, and then shown.
        PageRig rig;
        rig.Add("H4", "SN-H4");
        if (!rig.Start())
            return Fail("the simulated device was not listed");
        WTabPageInfo page;
        if (page.ImagePath() != kNoDevicePicture)
            return Fail("the page was not made with the no-device picture");
        rig.MakeCurrent(0);
        page.InitPage(true);
        page.show();
        if (page.ImagePath() != kH4Picture || !WasRead(kH4Picture))
            return Fail("the shown page does not show the device's picture");
        if (WasRead(kNoDevicePicture))
            return Fail("the no-device picture was read");
        return 0;
    }
    if (strCase == QLatin1String("picture"))
    {
        QFile file(strArgument);
        if (!file.open(QIODevice::ReadOnly))
            return Fail("no picture file");
        std::vector<uint8_t> rgb;
        if (CStatusPicture::LoadBytes(file.readAll(), rgb) != CStatusPicture::Result::Ok)
            return Fail("the JPEG did not load");
        if (rgb.empty() || rgb[0] < 200 || rgb[1] > 60 || rgb[2] > 60)
            return Fail("the JPEG did not decode to its red");
        return 0;
    }
    return Fail("no such case");
}
} // namespace

class TestImageFormats : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static int RunInChild(const QString& strCase, const QString& strArgument, QString* pOutput)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--case"), strCase, strArgument});
        if (!child.waitForFinished(120000))
        {
            child.kill();
            child.waitForFinished();
            *pOutput = QStringLiteral("the case did not end");
            return -1;
        }
        *pOutput = QString::fromLocal8Bit(child.readAll());
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    }

private slots:
    void eachCaseInAProcessOfItsOwn_data()
    {
        QVERIFY(m_dir.isValid());
        // A red JPEG, written here where the plug-ins are loaded as usual.
        QImage red(64, 48, QImage::Format_RGB32);
        red.fill(QColor(240, 16, 16));
        const QString strJpeg = m_dir.filePath(QStringLiteral("red.jpg"));
        QVERIFY(red.save(strJpeg, "JPEG"));

        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("argument");
        QTest::newRow("the start reads PNG alone") << QStringLiteral("start") << QString();
        QTest::newRow("the checking animation plays") << QStringLiteral("animation") << QString();
        QTest::newRow("a JPEG for the device loads") << QStringLiteral("picture") << strJpeg;
        QTest::newRow("hidden row buttons read no pictures") << QStringLiteral("buttons") << QString();
        QTest::newRow("a picture label reads once shown") << QStringLiteral("picture label") << QString();
        QTest::newRow("the info page reads the picture it shows") << QStringLiteral("info page") << QString();
        QTest::newRow("a device picture reads on its thread")
            << QStringLiteral("device picture") << QString();
    }
    void eachCaseInAProcessOfItsOwn()
    {
        QFETCH(QString, name);
        QFETCH(QString, argument);
        QString strOutput;
        const int nExit = RunInChild(name, argument, &strOutput);
        QVERIFY2(nExit == 0, qPrintable(strOutput));
    }
};

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--case") == 0)
    {
        QApplication app(argc, argv);
        return RunCase(QString::fromLocal8Bit(argv[2]),
                       argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    }
    QApplication app(argc, argv);
    TestImageFormats test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_image_formats.moc"
