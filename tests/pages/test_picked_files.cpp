// Files the user picks, as the window sees them: a large picture is prepared while the
// window keeps answering and reaches the device as the device will show it, and a pipe,
// device node or folder picked in any of the page's file dialogs is refused with the
// path's own message before anything opens or replaces it.
#include "tests/support/pagerig.h"

#include "core/framegatepresenter.h"
#include "editors/cedidfileexport.h"
#include "editors/qedidinputwidget.h"
#include "pages/wtabpageadvanced.h"
#include "protocol/kt_report_flash.h"
#include "tests/support/editorrig.h"
#include "tests/support/namedpipe.h"
#include "tests/support/windowwatchdog.h"
#include "widgets/wpushbutton.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace
{
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// The window may wait at most 1 s; 2 s leaves a margin for a busy machine.
constexpr auto kLongestWait = 2000ms;

const QColor kQuarters[4] = {QColor(220, 30, 30), QColor(30, 200, 40), QColor(20, 40, 230),
                             QColor(240, 240, 60)};

// Four quarters of four colours (top left, top right, bottom left, bottom right), so a
// picture stretched in either direction or with its channels swapped shows.
QImage Quarters(int nWidth, int nHeight, QImage::Format format)
{
    QImage image(nWidth, nHeight, format);
    QPainter painter(&image);
    const int w = nWidth / 2;
    const int h = nHeight / 2;
    painter.fillRect(0, 0, w, h, kQuarters[0]);
    painter.fillRect(w, 0, nWidth - w, h, kQuarters[1]);
    painter.fillRect(0, h, w, nHeight - h, kQuarters[2]);
    painter.fillRect(w, h, nWidth - w, nHeight - h, kQuarters[3]);
    return image;
}

// Whether the device's picture is the quarters stretched to 720 x 576, within nTolerance
// per channel; the few lines next to the quarters' edges may blend.
QString QuartersMismatch(const Bytes& rgb, int nTolerance)
{
    const int nWidth = static_cast<int>(KTCAP_STATUS_IMAGE_WIDTH);
    const int nHeight = static_cast<int>(KTCAP_STATUS_IMAGE_HEIGHT);
    if (rgb.size() != static_cast<size_t>(nWidth * nHeight * 3))
        return QStringLiteral("picture of %1 bytes").arg(rgb.size());
    for (int y = 0; y < nHeight; ++y)
    {
        if (std::abs(y - nHeight / 2) <= 3)
            continue;
        for (int x = 0; x < nWidth; ++x)
        {
            if (std::abs(x - nWidth / 2) <= 3)
                continue;
            const QColor& want = kQuarters[(y >= nHeight / 2 ? 2 : 0) + (x >= nWidth / 2 ? 1 : 0)];
            const uint8_t* p = rgb.data() + (y * nWidth + x) * 3;
            if (std::abs(p[0] - want.red()) > nTolerance || std::abs(p[1] - want.green()) > nTolerance ||
                std::abs(p[2] - want.blue()) > nTolerance)
                return QStringLiteral("pixel %1,%2 is %3,%4,%5, not %6,%7,%8")
                    .arg(x)
                    .arg(y)
                    .arg(p[0])
                    .arg(p[1])
                    .arg(p[2])
                    .arg(want.red())
                    .arg(want.green())
                    .arg(want.blue());
        }
    }
    return QString();
}

enum class Dialog
{
    EdidImport,
    Picture,
    EdidExport,
};
} // namespace
Q_DECLARE_METATYPE(Dialog)

class TestPickedFiles : public QObject
{
    Q_OBJECT

    PageRig m_rig;
    std::shared_ptr<SimFramegateDevice> m_pDevice;
    std::unique_ptr<WTabPageAdvanced> m_pPage;
    std::unique_ptr<QEDIDInputWidget> m_pEdidPanel;
    QTemporaryDir m_dir;

    void PictureMode()
    {
        m_pDevice->SetSetting(SimSettingsCopy::Current, KTCAP_HID_STATUS_IMAGE_MODE, {3});
        m_rig.MakeCurrent(0);
        {
            CKTAutoLock lock(g_presenter.GetLock());
            m_pPage->UpdateUI_ByProduct();
        }
        m_pPage->ReloadPage(0, false);
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        m_pDevice->ClearTranscript();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_pDevice = m_rig.Add("H4", "SN-H4");
        QVERIFY(m_rig.Start());
        m_pPage = std::make_unique<WTabPageAdvanced>();
        m_pPage->show();
        m_pEdidPanel = std::make_unique<QEDIDInputWidget>();
        m_pEdidPanel->show();
    }
    void cleanupTestCase()
    {
        m_pEdidPanel.reset();
        m_pPage.reset();
    }

    // A phone's photo and a large PNG take seconds to decode whole: the window answers
    // meanwhile, and the device gets the picture stretched to its size.
    void largePictureKeepsTheWindowAnswering_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("tolerance");
        {
            // 48 megapixels, as a phone takes them.
            const QString strPath = m_dir.filePath(QStringLiteral("photo.jpg"));
            QVERIFY(Quarters(8000, 6000, QImage::Format_RGB32).save(strPath, "JPG", 90));
            QTest::newRow("48-megapixel photo (JPEG)") << strPath << 8;
        }
        {
            const QString strPath = m_dir.filePath(QStringLiteral("large.png"));
            QVERIFY(Quarters(8000, 8000, QImage::Format_RGB32).save(strPath, "PNG"));
            QTest::newRow("8000 x 8000 PNG") << strPath << 0;
        }
    }
    void largePictureKeepsTheWindowAnswering()
    {
        QFETCH(QString, file);
        QFETCH(int, tolerance);
        PictureMode();
        BoxAnswerer boxes;
        WindowWatchdog watchdog;
        m_pPage->ChangeImageFile(file);
        QTRY_VERIFY_WITH_TIMEOUT(!m_pPage->IsPictureBusy(), 120000);
        QTest::qWait(200);
        watchdog.Stop();
        QVERIFY2(watchdog.LongestWait() < kLongestWait,
                 qPrintable(QStringLiteral("the window waited %1 ms").arg(watchdog.LongestWait().count())));
        QVERIFY(watchdog.Answered() > 0);
        QCOMPARE(boxes.m_seen, QStringList());
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Reinstall);
        QVERIFY(m_pPage->GetBrowseButton()->isEnabled());
        Bytes rgb;
        const Bytes kept = m_pDevice->StatusImage();
        QVERIFY(KtDecodeStatusImage(kept.data(), kept.size(), rgb));
        const QString strMismatch = QuartersMismatch(rgb, tolerance);
        QVERIFY2(strMismatch.isEmpty(), qPrintable(strMismatch));
    }

    // Whatever the dialog, a pipe, a device node or a folder is refused with the message
    // the path shows for a file it cannot use, nothing opens it, and the window answers.
    void pickedNonFileIsRefused_data()
    {
        QTest::addColumn<Dialog>("dialog");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString strImport = QStringLiteral("Read EDID file failed!");
        const QString strPicture = QStringLiteral("Invalid file format.");
        const QString strExport = QStringLiteral("Couldn't write the EDID file.");
        for (const char* pszKind : {"pipe", "device node", "folder"})
        {
            QTest::addRow("EDID import, %s", pszKind) << Dialog::EdidImport << pszKind << strImport;
            QTest::addRow("picture, %s", pszKind) << Dialog::Picture << pszKind << strPicture;
        }
        // A device node is never offered as an export target here: the save would replace it.
        for (const char* pszKind : {"pipe", "folder"})
            QTest::addRow("EDID export, %s", pszKind) << Dialog::EdidExport << pszKind << strExport;
    }
    void pickedNonFileIsRefused()
    {
        QFETCH(Dialog, dialog);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        PictureMode();
        const Bytes edidBefore = m_pDevice->Setting(SimSettingsCopy::Current, KTCAP_HID_EDID);
        std::unique_ptr<NamedPipe> pPipe;
        QString strPath;
        if (kind == QLatin1String("pipe"))
        {
            pPipe = std::make_unique<NamedPipe>(m_dir.filePath(QStringLiteral("pipe.bin")));
            QVERIFY(pPipe->IsMade());
            strPath = pPipe->Path();
        }
        else if (kind == QLatin1String("device node"))
            strPath = QStringLiteral("/dev/null");
        else
        {
            strPath = m_dir.filePath(QStringLiteral("folder.bin"));
            QVERIFY(QDir().mkpath(strPath));
        }

        BoxAnswerer boxes;
        WindowWatchdog watchdog;
        switch (dialog)
        {
        case Dialog::EdidImport:
            QCOMPARE(m_pEdidPanel->ImportFile(strPath), QEDIDInputWidget::ImportResult::Unreadable);
            break;
        case Dialog::Picture:
            m_pPage->ChangeImageFile(strPath);
            QTRY_VERIFY_WITH_TIMEOUT(!m_pPage->IsPictureBusy(), 20000);
            break;
        case Dialog::EdidExport:
            QCOMPARE(CEdidFileExport::SaveTo(m_pEdidPanel.get(), KTCAP_HID_EDID, strPath),
                     CEdidFileExport::Result::WriteFailed);
            break;
        }
        QTRY_COMPARE(boxes.m_seen, QStringList{message});
        watchdog.Stop();
        QVERIFY2(watchdog.LongestWait() < kLongestWait,
                 qPrintable(QStringLiteral("the window waited %1 ms").arg(watchdog.LongestWait().count())));
        if (pPipe)
        {
            QVERIFY(!pPipe->WasOpened());
            QVERIFY(pPipe->IsStillPipe());
        }
        if (kind == QLatin1String("folder"))
            QVERIFY(QFileInfo(strPath).isDir());
        // Nothing reached the device and nothing counts as changed.
        QCOMPARE(WriteIds(*m_pDevice), QList<int>());
        QCOMPARE(m_pDevice->Setting(SimSettingsCopy::Current, KTCAP_HID_EDID), edidBefore);
        QCOMPARE(g_presenter.GetChangeLevel(), ChangeLevel::Immediate);
        if (!strPath.startsWith(QLatin1String("/dev/")) && !pPipe)
            QVERIFY(QDir(strPath).removeRecursively());
    }
};

QTEST_MAIN(TestPickedFiles)
#include "test_picked_files.moc"
