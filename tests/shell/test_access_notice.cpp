// A Framegate device the user may not open: the program tells the user once
// per device, in a message box and the log, which device it is and the exact
// command that installs the udev rule. Driven through the simulated backend's
// access fault.
#include "core/framegatepresenter.h"
#include "shell/caccessdeniednotice.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/logcapture.h"
#include "widgets/mainwindowpointer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// Creates an empty file along with its missing parent folders. The result of mkpath is not checked
// because a folder that could not be made shows up as a failed open, and so as false.
bool Touch(const QString& strPath)
{
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly);
}

// The tail shared by each expected command. It stands alone when the rule is already in an
// installed folder, and follows "&&" after the copy otherwise.
const QString kReload =
    QStringLiteral("sudo udevadm control --reload && sudo udevadm trigger --subsystem-match=hidraw");
} // namespace

class TestAccessNotice : public QObject
{
    Q_OBJECT

    int AccessLogLines(const LogCapture& log) const
    {
        // Lines are counted by the function name they carry, not by message text, so a change of
        // wording leaves the count intact.
        int n = 0;
        for (const QString& line : log.Lines())
            if (line.contains(QStringLiteral("CAccessDeniedNotice::OnRefusedDevicesChanged")))
                ++n;
        return n;
    }

private slots:
    void ruleCommand_data()
    {
        QTest::addColumn<QStringList>("existing"); // files made under the temporary folder
        QTest::addColumn<QString>("expected");     // <tmp> stands for the temporary folder
        // Starts with a slash so that it can be appended straight to a folder name, both for the
        // files to make and for the expected text.
        const QString rule = QStringLiteral("/70-framegate-utility.rules");
        QTest::newRow("installed in /etc") << QStringList{QStringLiteral("etc") + rule} << kReload;
        QTest::newRow("installed by the package") << QStringList{QStringLiteral("usrlib") + rule} << kReload;
        QTest::newRow("beside the program")
            << QStringList{QStringLiteral("prefix/lib/framegate-utility") + rule}
            << QStringLiteral("sudo install -m 0644 <tmp>/prefix/lib/framegate-utility") + rule +
                   QStringLiteral(" /etc/udev/rules.d/ && ") + kReload;
        QTest::newRow("in the prefix's udev folder")
            << QStringList{QStringLiteral("prefix/lib/udev/rules.d") + rule}
            << QStringLiteral("sudo install -m 0644 <tmp>/prefix/lib/udev/rules.d") + rule +
                   QStringLiteral(" /etc/udev/rules.d/ && ") + kReload;
        // With no file anywhere the expected command still names a source path, the same one as in
        // the "beside the program" row.
        QTest::newRow("nowhere: the place beside the program")
            << QStringList{}
            << QStringLiteral("sudo install -m 0644 <tmp>/prefix/lib/framegate-utility") + rule +
                   QStringLiteral(" /etc/udev/rules.d/ && ") + kReload;
    }
    void ruleCommand()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        // A new folder for each data row, so a rule file made for one row cannot be found by the
        // next.
        QTemporaryDir dir;
        for (const QString& strFile : existing)
            QVERIFY(Touch(dir.filePath(strFile)));
        const QStringList installed{dir.filePath(QStringLiteral("etc")),
                                    dir.filePath(QStringLiteral("usrlib"))};
        const QStringList shipped = CAccessDeniedNotice::ShippedRuleFiles(
            dir.filePath(QStringLiteral("prefix/lib/framegate-utility")));
        // The folder's path is known only at run time, so <tmp> is filled in here. It goes in
        // without quotes.
        QCOMPARE(CAccessDeniedNotice::RuleCommand(installed, shipped),
                 expected.replace(QStringLiteral("<tmp>"), dir.path()));
    }

    void shellQuote_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain path") << "/opt/fg/70-framegate-utility.rules"
                                    << "/opt/fg/70-framegate-utility.rules";
        QTest::newRow("blank") << "/home/a b/x.rules"
                               << "'/home/a b/x.rules'";
        // A single quote cannot appear inside single quotes: the word is closed, an escaped quote
        // is added and the word is reopened, so it's becomes 'it'\''s'.
        QTest::newRow("quote") << "/home/it's/x"
                               << "'/home/it'\\''s/x'";
        QTest::newRow("shell characters") << "/tmp/$(rm -rf ~)`x`;&|"
                                          << "'/tmp/$(rm -rf ~)`x`;&|'";
        // Without the quotes an empty word would vanish from the command line instead of being
        // passed as an empty argument.
        QTest::newRow("empty") << ""
                               << "''";
    }
    void shellQuote()
    {
        QFETCH(QString, word);
        QFETCH(QString, quoted);
        QCOMPARE(CAccessDeniedNotice::ShellQuote(word), quoted);
        // A POSIX shell gives the word back unchanged.
        QProcess sh;
        // QProcess hands over the arguments without a shell of its own, so the quoted word is
        // parsed exactly once, by this sh. printf %s adds no newline, which lets the output be
        // compared as it is.
        sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf %s ") + quoted});
        QVERIFY(sh.waitForFinished());
        QCOMPARE(QString::fromLocal8Bit(sh.readAllStandardOutput()), word);
    }

    void deviceText()
    {
        HidDeviceInfo info;
        info.vendorId = 0xFA6E;
        info.productId = 0x0015;
        info.serial = "K4H0123456";
        info.deviceNode = "/dev/hidraw3";
        QCOMPARE(CAccessDeniedNotice::DeviceText(info),
                 QStringLiteral("USB FA6E:0015 (K4H0123456, /dev/hidraw3)"));
        // With neither serial nor node the parentheses go as well, leaving just the ids.
        info.serial.clear();
        info.deviceNode.clear();
        QCOMPARE(CAccessDeniedNotice::DeviceText(info), QStringLiteral("USB FA6E:0015"));
    }

    // The whole way: the simulated backend refuses one of two devices.
    void toldOncePerDevice()
    {
        auto pBackend = std::make_shared<SimHidBackend>();
        pBackend->AddDevice("H4", "SN-OPEN");
        auto pRefused = pBackend->AddDevice("S2", "SN-<b>REFUSED</b>");
        // Refused before Init, so the device is never open to the presenter. The count of 1 below
        // is the other device alone.
        QVERIFY(pBackend->SetAccessDenied(pRefused->Serial(), true));
        PlatformServices services;
        services.pHidBackend = pBackend;
        // A short interval lets the waits for several passes below end quickly.
        services.deviceListInterval = std::chrono::milliseconds(10);
        g_presenter.SetPlatform(services);
        LogCapture log;
        QVERIFY(g_presenter.Init());
        QCOMPARE(g_presenter.GetDeviceCount(), 1);

        QWidget window;
        window.resize(608, 736);
        window.show();
        g_pMainWindow = &window;
        // The watcher and its answer are in place before the notice exists. Its timer also fires
        // inside a modal box's event loop, which is how the box gets closed while this function is
        // waiting.
        BoxWatcher boxes;
        boxes.Queue({Answer::Ok});
        // Made after the refusal was found: it reads the presenter's list.
        CAccessDeniedNotice notice(&window);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.m_seen.size(), 1, 5000);
        const SeenBox box = boxes.m_seen.first();
        // Device text is escaped before it joins the box's rich text.
        QVERIFY2(box.strText.contains(QStringLiteral("SN-&lt;b&gt;REFUSED&lt;/b&gt;")),
                 qPrintable(box.strText));
        QVERIFY(!box.strText.contains(QStringLiteral("<b>REFUSED")));
        QVERIFY(
            box.strText.contains(QStringLiteral("USB %1:0005").arg(FRAMEGATE_FAMILY_VID, 4, 16).toUpper()));
        QVERIFY2(box.strText.contains(QStringLiteral("udevadm control --reload")), qPrintable(box.strText));
        QCOMPARE(box.strObjectName, QStringLiteral("msgbox_access_denied"));
        QTRY_COMPARE_WITH_TIMEOUT(AccessLogLines(log), 1, 5000);
        const QString strLine = log.Lines().filter(QStringLiteral("CAccessDeniedNotice")).first();
        QVERIFY2(strLine.startsWith(QStringLiteral("%1|").arg(int(LogLevel_Error))), qPrintable(strLine));
        // The log is plain text, so the serial appears there unescaped, unlike in the box.
        QVERIFY2(strLine.contains(QStringLiteral("SN-<b>REFUSED</b>")), qPrintable(strLine));
        QVERIFY(strLine.contains(QStringLiteral("udevadm trigger --subsystem-match=hidraw")));

        // Later passes, and a re-plug of the same device, tell nobody again.
        uint64_t nPass = g_presenter.GetDeviceListPassCount();
        // Waits for at least four more passes: from a count of 10 it goes on at 14.
        QTRY_VERIFY_WITH_TIMEOUT(g_presenter.GetDeviceListPassCount() > nPass + 3, 5000);
        QVERIFY(pBackend->Replug(pRefused->Serial()));
        // Read again after the re-plug, so that the passes waited for are counted from there.
        nPass = g_presenter.GetDeviceListPassCount();
        QTRY_VERIFY_WITH_TIMEOUT(g_presenter.GetDeviceListPassCount() > nPass + 3, 5000);
        // That nothing happens cannot be polled for, so the event loop runs for 50 ms, several
        // watcher ticks, in which an extra box would be seen.
        QTest::qWait(50);
        QCOMPARE(boxes.m_seen.size(), 1);
        QCOMPARE(AccessLogLines(log), 1);

        // Another refused device is told about in its turn.
        auto pSecond = pBackend->AddDevice("H2", "SN-SECOND");
        QVERIFY(pBackend->SetAccessDenied(pSecond->Serial(), true));
        // No event loop runs between the refusal and this line, so the watcher cannot meet the
        // second box before its answer is queued.
        boxes.Queue({Answer::Ok});
        QTRY_COMPARE_WITH_TIMEOUT(boxes.m_seen.size(), 2, 5000);
        QVERIFY(boxes.m_seen.at(1).strText.contains(QStringLiteral("SN-SECOND")));
        QTRY_COMPARE_WITH_TIMEOUT(AccessLogLines(log), 2, 5000);

        // The presenter is global and outlives this function's locals, so it is stopped, and the
        // window pointer cleared, while the window still exists.
        g_presenter.StopEnumDeviceThread();
        g_pMainWindow = nullptr;
    }
};

// The box and window are widgets and need the QApplication that this macro creates.
QTEST_MAIN(TestAccessNotice)
#include "test_access_notice.moc"
