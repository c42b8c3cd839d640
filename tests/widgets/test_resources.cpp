// The program's resources: every picture a source file, the application style
// sheet or a built style sheet names exists; the style sheet parses without a
// warning; the Chinese translation loads and covers the kit's texts.

#include "widgets/qcellwidget.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrappertablewidget.h"
#include "tests/support/stylecheck.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QTableWidget>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

namespace
{
// Root of the source tree, taken from the environment. The result is empty when the variable is
// not set, and initTestCase ends the run in that case.
QString SourceDir()
{
    return qEnvironmentVariable("FG_SOURCE_DIR");
}

// A file that cannot be opened gives an empty string, just as an empty file does. The callers
// notice this through a check for empty text or through a minimum count of findings.
QString ReadAll(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString AppStyleSheet()
{
    return ReadAll(QStringLiteral(":/framegateutility.qss"));
}

// Resource paths in a text. A path that ends in "_" or "/" is the start of a
// name the code completes at run time; those are checked through the builders.
QStringList ResourcePaths(const QString& strText)
{
    // A name character must follow ":/" directly, so the "://" of a web address does not match.
    // After the first name come further parts split by "/" and, if present, a lower-case
    // extension, as in ":/framegateutility.qss".
    static const QRegularExpression pattern(
        QStringLiteral(":/[A-Za-z0-9_]+(?:/[A-Za-z0-9_]*)*(?:\\.[a-z]+)?"));
    QStringList paths;
    auto it = pattern.globalMatch(strText);
    while (it.hasNext())
    {
        const QString path = it.next().captured(0);
        if (path.endsWith(QLatin1Char('_')) || path.endsWith(QLatin1Char('/')))
            continue;
        // Repeats are kept, so the counts in the tests are numbers of mentions and not of
        // different files.
        paths << path;
    }
    return paths;
}

bool ResourceExists(const QString& strPath)
{
    // Translations are named without their ".qm", as QTranslator takes them.
    return QFile::exists(strPath) || QFile::exists(strPath + QStringLiteral(".qm"));
}

// Finds the names that the sheet's id selectors use. The pattern demands an underscore after the
// first letters, which keeps colours such as "#2b2b2b" out, and it stops at the first other
// character: "#btn_settings[mouse=true]" gives "btn_settings".
QStringList ObjectNames(const QString& strSheet)
{
    static const QRegularExpression pattern(QStringLiteral("#([a-z]+_[a-z_]+)"));
    QSet<QString> names;
    auto it = pattern.globalMatch(strSheet);
    while (it.hasNext())
        names.insert(it.next().captured(1));
    // The set removes names that several rules share, but its order is not defined; sorting gives
    // the same list on each run.
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted;
}
} // namespace

// The path tests share one scheme: collect texts, pull the resource paths out of them, ask for
// each file and demand a minimum count, so that an empty search cannot pass. The style sheet and
// the translator are installed in the application object, which the tests share, so the tests that
// install them also take them out again.
class TestResources : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pathsInSourcesExist();
    void pathsInStyleSheetExist();
    void pathsOfBuiltSheetsExist();
    void picturesLoad();
    void animationsPlay();
    void warningCatcherSeesParseErrors();
    void styleSheetParsesCleanly();
    void styleSheetCoversKitAndShellNames();
    void translationLoadsAndTranslates();
    void translationCoversKitTexts();
};

// When a check fails here QtTest skips the test functions, so they can count on a source directory
// and a style sheet with content.
void TestResources::initTestCase()
{
    QVERIFY2(!SourceDir().isEmpty(), "FG_SOURCE_DIR is not set");
    QVERIFY(!AppStyleSheet().isEmpty());
}

void TestResources::pathsInSourcesExist()
{
    int nChecked = 0;
    QDirIterator it(SourceDir() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString file = it.next();
        for (const QString& path : ResourcePaths(ReadAll(file)))
        {
            // The message names the source file as well as the path, since the same picture may be
            // mentioned in several files.
            QVERIFY2(ResourceExists(path), qPrintable(file + QStringLiteral(": ") + path));
            ++nChecked;
        }
    }
    // With a wrong source directory the loop would find no file and no error; the minimum turns
    // that into a failure.
    QVERIFY(nChecked > 20);
}

void TestResources::pathsInStyleSheetExist()
{
    const QStringList paths = ResourcePaths(AppStyleSheet());
    QVERIFY(paths.size() > 50);
    for (const QString& path : paths)
        QVERIFY2(ResourceExists(path), qPrintable(path));
}

void TestResources::pathsOfBuiltSheetsExist()
{
    // Covers paths the two tests above cannot see, because the builders put them together from
    // parts at run time. Builders with variants are called once for each argument listed, such as
    // both slider orientations.
    QStringList sheets{ComboBoxStyleText(),
                       ScrollBarStyleText(0),
                       ScrollBarStyleText(1),
                       ImageButtonStyleText(QStringLiteral("close")),
                       ImageButtonStyleText(QStringLiteral("min")),
                       FocusImageButtonStyleText(QStringLiteral("btn_drop")),
                       MenuStyleText(),
                       SpinBoxStyleText(),
                       SliderStyleText(Qt::Vertical),
                       SliderStyleText(Qt::Horizontal),
                       QCellWidget::ButtonStyleText(true),
                       QCellWidget::ButtonStyleText(false),
                       QWrapperCheckBox::BoxStyleText(0)};
    // The option row's buttons change their pictures with the state.
    QStringList names;
    for (int i = 0; i < 12; ++i)
        names << QStringLiteral("n%1").arg(i);
    QWrapperTableWidget table(false, 30, 400, 30, names, 0);
    // Relies on the state values being consecutive, with OPT_UI_NONE lowest and OPT_UI_UPSUCCESS
    // highest. A state added outside that range is not visited.
    for (int nState = OPT_UI_NONE; nState <= OPT_UI_UPSUCCESS; ++nState)
    {
        table.SetOptState(nState, QStringLiteral("1.0.0"), QString(), false);
        // Both sheets are copied out within the loop, as the next SetOptState may replace them.
        sheets << table.GetInfoButton()->styleSheet() << table.GetOptButton()->styleSheet();
    }
    int nChecked = 0;
    for (const QString& sheet : sheets)
        for (const QString& path : ResourcePaths(sheet))
        {
            QVERIFY2(ResourceExists(path), qPrintable(path));
            ++nChecked;
        }
    QVERIFY(nChecked > 60);
}

void TestResources::picturesLoad()
{
    // Every picture of the tree decodes and is not empty.
    int nPictures = 0;
    // The folders are listed by hand, so a new picture folder has to be added here to be checked.
    // The iterator does not descend into subfolders.
    for (const char* group : {"Widget", "DialogButton", "FramegateUtility", "MoveButton", "MoveButtonSmall",
                              "MuteButton", "PaneButton", "SettingsButton", "TabButton", "app_upgrade"})
    {
        QDirIterator it(QStringLiteral(":/") + QLatin1String(group), QDir::Files);
        // Catches a folder that is missing or empty, for which the loop below would simply do
        // nothing.
        QVERIFY2(it.hasNext(), group);
        while (it.hasNext())
        {
            const QString path = it.next();
            // Loading decodes the whole picture, so a damaged file shows up as a null image even
            // though its path exists.
            const QImage image(path);
            QVERIFY2(!image.isNull(), qPrintable(path));
            QVERIFY2(image.width() > 0 && image.height() > 0, qPrintable(path));
            ++nPictures;
        }
    }
    QVERIFY(nPictures > 150);
    QCOMPARE(QImage(QStringLiteral(":/Widget/msg_warning")).size(), QSize(41, 41));
}

void TestResources::animationsPlay()
{
    for (const char* path : {":/Widget/update_checking", ":/app_upgrade/checking"})
    {
        QMovie movie(QString::fromLatin1(path));
        QVERIFY2(movie.isValid(), path);
        QCOMPARE(movie.format(), QByteArray("gif"));
        // A still picture saved as GIF would pass the two checks above; more than one frame shows
        // that there is something to play.
        QVERIFY(movie.frameCount() > 1);
    }
}

// Proves that the catcher reports anything at all. Without this the clean result in
// styleSheetParsesCleanly could also come from a catcher that hears nothing.
void TestResources::warningCatcherSeesParseErrors()
{
    StyleWarningCatcher catcher;
    QLabel label;
    label.setStyleSheet(QStringLiteral("QLabel{color: red;;; }}} {"));
    // The label is never shown, so the style has to be applied by hand for the broken text to be
    // parsed.
    label.ensurePolished();
    QVERIFY(!catcher.Warnings().isEmpty());
}

void TestResources::styleSheetParsesCleanly()
{
    // Has to exist before the sheet is set, or warnings from that step would be missed.
    StyleWarningCatcher catcher;
    qApp->setStyleSheet(AppStyleSheet());
    QWidget window;
    auto* pLayout = new QVBoxLayout(&window);
    // Makes one widget for each name in the sheet, so that the rules find something to match. The
    // prefix of the name decides the widget class, and names with no known prefix get a label.
    for (const QString& name : ObjectNames(AppStyleSheet()))
    {
        QWidget* pWidget = nullptr;
        if (name.startsWith(QLatin1String("btn_")))
        {
            auto* pButton = new WPushButton(name);
            // setChecked does nothing on a button that is not checkable, so the buttons meant to
            // be switched are made checkable for the state loop below.
            pButton->setCheckable(name.startsWith(QLatin1String("btn_tab")) ||
                                  name == QLatin1String("btn_mute"));
            pWidget = pButton;
        }
        else if (name.startsWith(QLatin1String("lineedit_")))
            pWidget = new QLineEdit(name);
        else if (name.startsWith(QLatin1String("tablewidget_")))
            pWidget = new QTableWidget(3, 2);
        else if (name.startsWith(QLatin1String("headerview_")))
        {
            auto* pTable = new QTableWidget(3, 2);
            // The rule selects the header, so the name goes on the header and not on the table;
            // "continue" then skips the common naming at the end of the loop.
            pTable->horizontalHeader()->setObjectName(name);
            pLayout->addWidget(pTable);
            continue;
        }
        else
            pWidget = new QLabel(name);
        pWidget->setObjectName(name);
        pLayout->addWidget(pWidget);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Every state the rules select: plain, checked, focused by mouse and by keyboard, disabled.
    for (auto* pButton : window.findChildren<QPushButton*>())
    {
        for (bool bMouse : {true, false})
        {
            pButton->setProperty("mouse", bMouse);
            // A checkable button starts unchecked, so the first turn draws it checked with
            // mouse=true and the second unchecked with mouse=false.
            pButton->setChecked(!pButton->isChecked());
            pButton->setFocus();
            // Qt does not look at property selectors again when a dynamic property changes.
            // Removing and applying the style makes the new value of "mouse" count.
            pButton->style()->unpolish(pButton);
            pButton->style()->polish(pButton);
            // Draws the button at once, without waiting for a paint event, so the pictures of this
            // state are really used.
            pButton->grab();
        }
        pButton->setEnabled(false);
        pButton->grab();
    }
    window.grab();
    // Reset before the final check, because a failing QVERIFY2 returns at once and would leave the
    // sheet in place for the tests that follow.
    qApp->setStyleSheet(QString());
    QVERIFY2(catcher.Warnings().isEmpty(), qPrintable(catcher.Warnings().join(QLatin1Char('\n'))));
}

void TestResources::styleSheetCoversKitAndShellNames()
{
    const QStringList names = ObjectNames(AppStyleSheet());
    const QStringList expected{QStringLiteral("btn_settings"),
                               QStringLiteral("btn_dialog"),
                               QStringLiteral("btn_upgrade"),
                               QStringLiteral("btn_pane"),
                               QStringLiteral("btn_menu"),
                               QStringLiteral("btn_mute"),
                               QStringLiteral("btn_move_up"),
                               QStringLiteral("btn_move_down"),
                               QStringLiteral("btn_move_left"),
                               QStringLiteral("btn_move_right"),
                               QStringLiteral("btn_move_up_small"),
                               QStringLiteral("btn_move_down_small"),
                               QStringLiteral("btn_move_left_small"),
                               QStringLiteral("btn_move_right_small"),
                               QStringLiteral("btn_tab_first"),
                               QStringLiteral("btn_tab_middle"),
                               QStringLiteral("btn_tab_last"),
                               QStringLiteral("btn_tab_only"),
                               QStringLiteral("tablewidget_pane"),
                               QStringLiteral("headerview_table"),
                               QStringLiteral("lineedit_dialog")};
    // Only missing names fail; the sheet may hold more than the list.
    for (const QString& name : expected)
        QVERIFY2(names.contains(name), qPrintable(name));
    // Keyboard and mouse focus are told apart for the settings bar's buttons.
    const QString sheet = Squeezed(AppStyleSheet());
    // The comparison is on exact text, so the expected rules are written without blanks and with
    // their declarations in the order of the sheet. A harmless reordering there needs the same
    // change here.
    QVERIFY(sheet.contains(QLatin1String("QPushButton#btn_settings[mouse=true]:focus{border-image:url(:/"
                                         "SettingsButton/btn_settings_focus_mouse)")));
    QVERIFY(
        sheet.contains(QLatin1String("QPushButton#btn_settings[mouse=false]:focus{border:4pxsolidtransparent;"
                                     "border-image:url(:/SettingsButton/btn_settings_focus)")));
}

void TestResources::translationLoadsAndTranslates()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/Trans/trans_zh")));
    QVERIFY(qApp->installTranslator(&translator));
    QCOMPARE(QCoreApplication::translate("QWrapperTableWidget", "Retry"), QString::fromUtf8("重试"));
    QStringList names{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    // Created after the translator is installed, since the header text is looked up while the
    // table is built. The names passed in are "a" to "d", yet header 0 must show the translated
    // text with its four leading blanks.
    QWrapperTableWidget table(false, 30, 200, 30, names, 0);
    QCOMPARE(table.GetTable()->horizontalHeaderItem(0)->text(), QString::fromUtf8("    名称"));
    table.SetOptState(OPT_UI_RETRY, QString(), QString(), false);
    QCOMPARE(table.GetStateText()->text(), QString::fromUtf8("连接失败，请重试"));
    // Taken out again so that other tests see the source texts; the last line checks that the
    // lookup then returns the English word.
    qApp->removeTranslator(&translator);
    QCOMPARE(QCoreApplication::translate("QWrapperTableWidget", "Retry"), QStringLiteral("Retry"));
}

void TestResources::translationCoversKitTexts()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/Trans/trans_zh")));
    // Takes the literal that follows "tr(" directly and lets escaped quotes pass inside it. The
    // word boundary keeps out names that merely end in "tr".
    static const QRegularExpression trCall(QStringLiteral("\\btr\\(\"((?:[^\"\\\\]|\\\\.)*)\""));
    // Matches only where the class name starts the line, as in a constructor definition. A
    // function that begins with its return type on the same line does not match, so its calls keep
    // the class found before it.
    static const QRegularExpression context(QStringLiteral("\\n([A-Za-z]+)::[A-Za-z~]+\\("));
    int nTexts = 0;
    QDirIterator it(SourceDir() + QStringLiteral("/src/widgets"), {QStringLiteral("*.cpp")}, QDir::Files);
    while (it.hasNext())
    {
        const QString file = it.next();
        const QString text = ReadAll(file);
        auto calls = trCall.globalMatch(text);
        while (calls.hasNext())
        {
            const auto call = calls.next();
            // The context is the class of the member function the call sits in.
            QString cls;
            // Only the text in front of the call is searched and the last match wins: a call below
            // "QCellWidget::QCellWidget(" gets the context "QCellWidget".
            auto defs = context.globalMatch(text.left(call.capturedStart()));
            while (defs.hasNext())
                cls = defs.next().captured(1);
            const QString source = call.captured(1);
            // The translator is asked directly and is not installed, so a text without an entry
            // comes back empty instead of falling back to the source text.
            const QString translated =
                translator.translate(cls.toUtf8().constData(), source.toUtf8().constData());
            QVERIFY2(!translated.isEmpty(), qPrintable(cls + QStringLiteral(": ") + source));
            // A translation equal to its source counts as not translated, except for texts made up
            // of blanks alone.
            QVERIFY2(translated != source || source.trimmed().isEmpty(), qPrintable(source));
            ++nTexts;
        }
    }
    // Guards against a pattern or folder that no longer finds the calls, which would leave the
    // loop with nothing to check.
    QVERIFY(nTexts >= 15);
}

QTEST_MAIN(TestResources)
#include "test_resources.moc"
