// The table kit: key navigation and Space in the table wrapper, the list
// cells, and the information table with its firmware option row.

#include "widgets/qcelllabel.h"
#include "widgets/qcellwidget.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/qwrappertablewidget.h"
#include "widgets/qwrappertablewidgetforpageinfo.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextStream>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

#include "tests/support/optrowfit.h"
#include "tests/support/programlook.h"
#include "tests/support/stylecheck.h"

namespace
{
// Row r carries "Name r", so a test can tell from the text which row it reads. Tests that need a
// smaller table cut the list with mid(0, n), which keeps the numbers equal to the row indexes.
QStringList InfoNames()
{
    QStringList names;
    for (int i = 0; i < 12; ++i)
        names << QStringLiteral("Name %1").arg(i);
    return names;
}

// The program's style sheet, with its font or with Qt's own (wider), for one test; Qt's own
// look again when the test ends, failed or not.
class ProgramLookInTest
{
public:
    // The sheet and font are read in the initialiser list, before the body replaces them. Both
    // belong to the whole application, so without the saved copies this look would carry over into
    // the tests that run later.
    explicit ProgramLookInTest(bool bProgramFont)
        : m_strSheet(qApp->styleSheet()), m_font(QApplication::font())
    {
        if (bProgramFont)
            programlook::ApplyProgramLook();
        else
            programlook::ApplyProgramStyleSheet();
    }
    // QVERIFY and QCOMPARE leave a test function with a plain return when they fail, so only a
    // destructor is sure to run on that path too.
    ~ProgramLookInTest()
    {
        qApp->setStyleSheet(m_strSheet);
        QApplication::setFont(m_font);
    }
    // A copy would put the old look back as soon as it went out of scope, while the first object
    // still needs the program's look.
    ProgramLookInTest(const ProgramLookInTest&) = delete;
    ProgramLookInTest& operator=(const ProgramLookInTest&) = delete;

private:
    const QString m_strSheet;
    const QFont m_font;
};
} // namespace

// Qt Test runs the private slots as test functions in the order declared here. Each one builds its
// own tables, so the application's style sheet, font and translators are what one test could leave
// behind for the next.
class TestTables : public QObject
{
    Q_OBJECT
private slots:
    void arrowKeysMoveAndReport();
    void keysIntoEmptyCellsAreConsumed();
    void spaceOnCells();
    void cellWidgetValueAndClear();
    void cellTextIsPlain();
    void rowHeights();
    void valuesElideAndEmpty();
    void deviceTextIsNotMarkup();
    void setRowCountAddsCells();
    void optStateRepeats();
    void optStateTexts();
    void optStateVersionFromNetworkIsEscaped();
    void downloadProgress();
    void optButtonSignals();
    void optTypeNames();
    void pressOnEmptyRowReselects();
    void pageInfoTableSelectsItems();
    void clickedFirmwareRowStaysUnselected();
    // The _data suffix ties this slot to the test of the same name: it is not a test itself but
    // supplies the rows which that test is run with.
    void optRowShowsEveryStateWhole_data();
    void optRowShowsEveryStateWhole();
    void optRowSetBeforeShownFitsItsCell();
};

void TestTables::arrowKeysMoveAndReport()
{
    QTableWidgetWrapper table(3, 2);
    // Every cell gets a text, because the wrapper does not move into a cell whose widget is empty
    // (see keysIntoEmptyCellsAreConsumed).
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            table.setCellWidget(r, c, new QLabel(QStringLiteral("%1,%2").arg(r).arg(c)));
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QSignalSpy spy(&table, &QTableWidgetWrapper::sigKeyNextCell);
    table.setCurrentCell(0, 0);
    // Up on the first row has no cell to go to: the position stays and nothing is reported. Down
    // on the last row, further below, behaves differently.
    QTest::keyClick(&table, Qt::Key_Up);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(table.currentRow(), 0);
    QTest::keyClick(&table, Qt::Key_Down);
    QCOMPARE(table.currentRow(), 1);
    QCOMPARE(spy.count(), 1);
    // The signal carries the row as its first argument and the column as its second, both of the
    // cell arrived at. The path here is (0,0), Down to (1,0), Right to (1,1), Down to (2,1).
    QCOMPARE(spy.last().at(0).toInt(), 1);
    QTest::keyClick(&table, Qt::Key_Right);
    QCOMPARE(table.currentColumn(), 1);
    QCOMPARE(spy.last().at(1).toInt(), 1);
    QTest::keyClick(&table, Qt::Key_Down);
    QCOMPARE(table.currentRow(), 2);
    // Down on the last row reports the same cell again.
    QTest::keyClick(&table, Qt::Key_Down);
    QCOMPARE(table.currentRow(), 2);
    QCOMPARE(spy.last().at(0).toInt(), 2);
    QCOMPARE(spy.last().at(1).toInt(), 1);
    QTest::keyClick(&table, Qt::Key_Return);
    QCOMPARE(spy.last().at(0).toInt(), 2);
    // The count is taken just before Home, so the check holds however many reports the earlier
    // keys made. Home is a key the wrapper sends no report for.
    const int nBefore = spy.count();
    QTest::keyClick(&table, Qt::Key_Home);
    QCOMPARE(spy.count(), nBefore);
}

void TestTables::keysIntoEmptyCellsAreConsumed()
{
    QTableWidgetWrapper table(3, 1);
    table.setCellWidget(0, 0, new QLabel(QStringLiteral("30 fps")));
    // Two kinds of empty target are set up: a label with no text in row 1, and in row 2 a cell
    // that had a value and was cleared. Both must stop the move.
    table.setCellWidget(1, 0, new QLabel(QString()));
    auto* pCleared = new QCellWidget(false, false, 30);
    pCleared->SetValue(QStringLiteral("x"), false, true);
    pCleared->Clear();
    table.setCellWidget(2, 0, pCleared);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QSignalSpy spy(&table, &QTableWidgetWrapper::sigKeyNextCell);
    table.setCurrentCell(0, 0);
    QTest::keyClick(&table, Qt::Key_Down);
    // The key is swallowed whole: the current row stays at 0 and no report goes out, so a listener
    // cannot mistake it for a move.
    QCOMPARE(table.currentRow(), 0);
    QCOMPARE(spy.count(), 0);
    // Only the text of row 1 changes, and the same key now goes through, which shows that the
    // target's content decides. The table takes ownership of the new label and disposes of the one
    // it replaces.
    table.setCellWidget(1, 0, new QLabel(QStringLiteral("25 fps")));
    QTest::keyClick(&table, Qt::Key_Down);
    QCOMPARE(table.currentRow(), 1);
    // From row 1 the next target is the cleared cell in row 2, so the row stays at 1 and the count
    // stays at the 1 from the move before.
    QTest::keyClick(&table, Qt::Key_Down);
    QCOMPARE(table.currentRow(), 1);
    QCOMPARE(spy.count(), 1);

    // A table without cell widgets consumes every key.
    QTableWidgetWrapper bare(3, 1);
    bare.show();
    bare.setCurrentCell(0, 0);
    QSignalSpy bareSpy(&bare, &QTableWidgetWrapper::sigKeyNextCell);
    QTest::keyClick(&bare, Qt::Key_Down);
    QCOMPARE(bare.currentRow(), 0);
    QCOMPARE(bareSpy.count(), 0);
}

void TestTables::spaceOnCells()
{
    QTableWidgetWrapper table(2, 1);
    // The first constructor argument picks the kind of cell: true gives one with a button that
    // toggles, false one with a button that removes. Space must reach the right signal for each.
    auto* pDefault = new QCellWidget(true, false, 30);
    pDefault->SetValue(QStringLiteral("1920x1080"), false, true);
    auto* pRemove = new QCellWidget(false, false, 30);
    pRemove->SetValue(QStringLiteral("custom"), false, false);
    table.setCellWidget(0, 0, pDefault);
    table.setCellWidget(1, 0, pRemove);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QSignalSpy toggled(pDefault, &QCellWidget::toggled);
    QSignalSpy removed(pRemove, &QCellWidget::removed);
    table.setCurrentCell(0, 0);
    QTest::keyClick(&table, Qt::Key_Space);
    QCOMPARE(toggled.count(), 1);
    // Space sends toggled, yet the button ends as SetValue left it, unchecked. The signal works as
    // a request, and whoever receives it sets the new state.
    QVERIFY(!pDefault->GetButton()->isChecked());
    table.setCurrentCell(1, 0);
    QTest::keyClick(&table, Qt::Key_Space);
    // The third argument of SetValue was false for this cell, so its button is disabled and Space
    // sends nothing. The same cell set again with true sends removed once.
    QCOMPARE(removed.count(), 0);
    pRemove->SetValue(QStringLiteral("custom"), false, true);
    QTest::keyClick(&table, Qt::Key_Space);
    QCOMPARE(removed.count(), 1);
    // Space acts on the current cell without moving away from it.
    QCOMPARE(table.currentRow(), 1);
}

void TestTables::cellWidgetValueAndClear()
{
    QCellWidget cell(true, true, 30);
    // A cell is valid only between SetValue and Clear; a new one has no value yet.
    QVERIFY(!cell.IsValid());
    QCOMPARE(cell.height(), 30);
    cell.SetValue(QStringLiteral("60.00"), true, true);
    QVERIFY(cell.IsValid());
    QVERIFY(cell.GetButton()->isChecked());
    QCOMPARE(cell.GetText(), QStringLiteral("60.00"));
    cell.SetChecked(false);
    QVERIFY(!cell.GetButton()->isChecked());
    cell.Clear();
    QVERIFY(!cell.IsValid());
    // isHidden tells whether the button itself was hidden. isVisible would be false here in any
    // case, as the cell is never shown.
    QVERIFY(cell.GetButton()->isHidden());
    QVERIFY(cell.GetText().isEmpty());
    // A cleared cell ignores SetChecked, so a late call cannot leave a check mark on a cell
    // without a value.
    cell.SetChecked(true);
    QVERIFY(!cell.GetButton()->isChecked());
    // Clear resets the value, the text and the button but leaves this flag alone; it changes
    // through SetFlag2.
    QVERIFY(cell.GetFlag2());
    cell.SetFlag2(false);
    QVERIFY(!cell.GetFlag2());

    QCellWidget remove(false, false, 30);
    QSignalSpy removed(&remove, &QCellWidget::removed);
    remove.show();
    remove.SetValue(QStringLiteral("x"), false, true);
    QVERIFY(remove.GetButton()->isEnabled());
    QTest::mouseClick(remove.GetButton(), Qt::LeftButton);
    QCOMPARE(removed.count(), 1);
    remove.Clear();
    // On a cell that removes, Clear disables the button, and the style then draws the disabled
    // image; on a cell that toggles, as above, Clear hides it.
    QVERIFY(!remove.GetButton()->isEnabled());
    // The style sheet is compared in its squeezed form, so the expected text is written without
    // spaces, and a change in the sheet's layout does not break the test.
    QVERIFY(Squeezed(QCellWidget::ButtonStyleText(false))
                .contains(QLatin1String("QPushButton::disabled{border-image:url(:/Widget/common_on);}")));
}

void TestTables::cellTextIsPlain()
{
    // A QLabel guesses its format by default and would show this text in bold. With PlainText the
    // tags appear as the characters they are.
    QCellLabel label(QStringLiteral("<b>bold</b>"), nullptr, true);
    QCOMPARE(label.textFormat(), Qt::PlainText);
    QCellWidget cell(true, false, 30);
    QCOMPARE(cell.GetLabel()->textFormat(), Qt::PlainText);
}

void TestTables::rowHeights()
{
    // Twelve rows get 28 pixels each although 30 is passed, while the ten rows below keep the 30
    // asked for. The first argument, false here, is what gives a table the firmware option row.
    QWrapperTableWidget twelve(false, 30, 400, 30, InfoNames(), 0);
    QCOMPARE(twelve.GetTable()->rowHeight(0), 28);
    QCOMPARE(twelve.GetTable()->rowHeight(11), 28);
    QWrapperTableWidget ten(true, 36, 400, 30, InfoNames().mid(0, 10), 0);
    QCOMPARE(ten.GetTable()->rowHeight(9), 30);
    QCOMPARE(ten.GetTable()->objectName(), QStringLiteral("tablewidget_pane"));
    QCOMPARE(ten.GetTable()->horizontalHeader()->objectName(), QStringLiteral("headerview_table"));
    // The leading spaces are part of the header text, so the comparison has to include them.
    QCOMPARE(ten.GetTable()->horizontalHeaderItem(0)->text(), QStringLiteral("    NAME"));
    QCOMPARE(ten.GetTable()->horizontalHeaderItem(1)->text(), QStringLiteral("    VALUE"));
    QCOMPARE(ten.GetTable()->columnWidth(0), 180);
    auto* pName = qobject_cast<QLabel*>(ten.GetTable()->cellWidget(4, 0));
    QVERIFY(pName);
    QCOMPARE(pName->text(), QStringLiteral("Name 4"));
    // A table made with true has no option row, and its getter returns null. Callers must check
    // before they use it.
    QVERIFY(!ten.GetValueText());
}

void TestTables::valuesElideAndEmpty()
{
    QWrapperTableWidget table(true, 36, 400, 36, InfoNames().mid(0, 4), 0);
    auto* pLabel = qobject_cast<QLabel*>(table.GetTable()->cellWidget(0, 1));
    // Widths are measured with the label's own font, so the test strings come out right for
    // whichever font the machine has.
    const QFontMetrics metrics(pLabel->font());
    QString wide = QStringLiteral("W");
    while (metrics.horizontalAdvance(wide) < 400)
        wide += QLatin1Char('W');
    QString fits;
    // This builds the longest run of "i" that is at most 300 pixels wide. Such a text must stay
    // whole, although a text that is cut ends up at 260 pixels or less: the limit for cutting lies
    // above the width that remains afterwards.
    while (metrics.horizontalAdvance(fits + QLatin1Char('i')) <= 300)
        fits += QLatin1Char('i');
    table.SetValues({wide, fits, QStringLiteral("short")});
    QVERIFY(pLabel->text() != wide);
    // U+2026 is the single ellipsis character that Qt puts where it cuts a text.
    QVERIFY(pLabel->text().endsWith(QChar(0x2026)));
    QVERIFY(metrics.horizontalAdvance(pLabel->text()) <= 260);
    // What was cut can still be read in the tool tip. A value that fits gets none, as the check on
    // the second row shows.
    QVERIFY(pLabel->toolTip().contains(wide));
    auto* pFits = qobject_cast<QLabel*>(table.GetTable()->cellWidget(1, 1));
    QCOMPARE(pFits->text(), fits);
    QVERIFY(pFits->toolTip().isEmpty());
    // Rows beyond the list are emptied.
    table.SetRowValue(3, QStringLiteral("old"));
    table.SetValues({QStringLiteral("a")});
    QCOMPARE(qobject_cast<QLabel*>(table.GetTable()->cellWidget(3, 1))->text(), QString());
    QCOMPARE(qobject_cast<QLabel*>(table.GetTable()->cellWidget(0, 1))->text(), QStringLiteral("a"));
    // Names follow the same rule as values: one name for four rows sets row 0 and empties the
    // others.
    table.SetNames({QStringLiteral("first")});
    QCOMPARE(qobject_cast<QLabel*>(table.GetTable()->cellWidget(0, 0))->text(), QStringLiteral("first"));
    QCOMPARE(qobject_cast<QLabel*>(table.GetTable()->cellWidget(1, 0))->text(), QString());
}

void TestTables::deviceTextIsNotMarkup()
{
    QWrapperTableWidget table(true, 36, 400, 36, InfoNames().mid(0, 2), 0);
    // The text holds tags and an ampersand and is short enough not to be cut, so the label must
    // hold it exactly, with nothing escaped. Escaping is for places that read markup.
    const QString name = QStringLiteral("<b>HDMI</b> & <img src=x>");
    table.SetValues({name});
    auto* pLabel = qobject_cast<QLabel*>(table.GetTable()->cellWidget(0, 1));
    QCOMPARE(pLabel->textFormat(), Qt::PlainText);
    QCOMPARE(pLabel->text(), name);
    // A long device text keeps its markup out of the tool tip too.
    QString longName = QStringLiteral("<i>") + QString(200, QLatin1Char('M'));
    table.SetValues({longName});
    QVERIFY(pLabel->toolTip().contains(QLatin1String("&lt;i&gt;")));
}

void TestTables::setRowCountAddsCells()
{
    QWrapperTableWidget table(true, 36, 400, 36, InfoNames().mid(0, 2), 0);
    // Setting the count the table already has must change nothing; the growth to 4 follows.
    table.SetRowCount(2);
    QCOMPARE(table.GetTable()->rowCount(), 2);
    table.SetRowCount(4);
    QCOMPARE(table.GetTable()->rowCount(), 4);
    for (int r = 0; r < 4; ++r)
    {
        // Rows added later need a label in both columns and the same height as the first ones,
        // because the setters and these tests reach the text through the cell's label.
        QVERIFY(qobject_cast<QLabel*>(table.GetTable()->cellWidget(r, 0)));
        QVERIFY(qobject_cast<QLabel*>(table.GetTable()->cellWidget(r, 1)));
        QCOMPARE(table.GetTable()->rowHeight(r), 36);
    }
    auto* pLast = table.GetTable()->cellWidget(3, 1);
    auto* pAbove = table.GetTable()->cellWidget(2, 1);
    // The borders depend on the position: the last row has no bottom line and the first column no
    // left line. With four rows, row 3 gets 0px at the bottom and row 2 gets 1px, so the styles
    // have to follow when the row count changes.
    QVERIFY(Squeezed(pLast->styleSheet()).contains(QLatin1String("border-bottom:0pxsolid")));
    QVERIFY(Squeezed(pAbove->styleSheet()).contains(QLatin1String("border-bottom:1pxsolid")));
    QVERIFY(Squeezed(pLast->styleSheet()).contains(QLatin1String("border-left:1pxsolid")));
    QVERIFY(Squeezed(table.GetTable()->cellWidget(3, 0)->styleSheet())
                .contains(QLatin1String("border-left:0pxsolid")));
    table.SetRowValue(3, QStringLiteral("new"));
    QCOMPARE(qobject_cast<QLabel*>(table.GetTable()->cellWidget(3, 1))->text(), QStringLiteral("new"));
}

void TestTables::optStateRepeats()
{
    QWrapperTableWidget table(false, 30, 400, 30, InfoNames(), 0);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.SetOptState(OPT_UI_CHECKING, QString(), QString(), false);
    QCOMPARE(table.GetMovie()->state(), QMovie::Running);
    QVERIFY(table.GetMovie()->isValid());
    const int nFrame = table.GetMovie()->currentFrameNumber();
    // A running state alone does not prove that frames change, so this runs the event loop until
    // the frame number differs from the one noted.
    QTRY_VERIFY(table.GetMovie()->currentFrameNumber() != nFrame);
    // A repeat does not restart the running animation.
    QSignalSpy started(table.GetMovie(), &QMovie::started);
    table.SetOptState(OPT_UI_CHECKING, QString(), QString(), false);
    QCOMPARE(started.count(), 0);

    // Leaving the checking state stops the animation, as checked further down.
    table.SetOptState(OPT_UI_DOWNLOADING, QString(), QString(), false);
    table.SetDownloadProgress(45.678f);
    // Entering the download state shows 0.00%, so applying the repeat in full would throw the
    // progress away. After 45.678 the text must still be the rounded 45.68% and the bar the whole
    // number 45.
    table.SetOptState(OPT_UI_DOWNLOADING, QString(), QString(), false);
    QCOMPARE(table.GetStateText()->text(), QStringLiteral("45.68%"));
    QCOMPARE(table.GetProgressBar()->value(), 45);
    QVERIFY(!table.GetProgressBar()->isHidden());
    QCOMPARE(table.GetMovie()->state(), QMovie::NotRunning);

    // Other repeats are applied again.
    table.SetOptState(OPT_UI_RETRY, QString(), QString(), false);
    // The text is overwritten by hand, so the repeated call passes only if it really writes the
    // message again.
    table.GetStateText()->setText(QStringLiteral("changed"));
    table.SetOptState(OPT_UI_RETRY, QString(), QString(), false);
    QCOMPARE(table.GetStateText()->text(), QStringLiteral("Connection failed, please try again"));
}

void TestTables::optStateTexts()
{
    QWrapperTableWidget table(false, 30, 400, 30, InfoNames(), 0);
    struct Case
    {
        int nState;
        const char* text;
        bool bInfo;
        bool bOpt;
        // A null tip marks a state in which the button is hidden, so its tool tip is not compared.
        const char* tip;
    };
    const Case cases[] = {{OPT_UI_CHECK, "", false, true, "Check for updates"},
                          {OPT_UI_NEWEST, "It is the latest version.", false, true, "Check for updates"},
                          {OPT_UI_RETRY, "Connection failed, please try again", false, true, "Retry"},
                          {OPT_UI_DOWNFAILED, "Download failed, please try again", false, true, "Retry"},
                          {OPT_UI_NEWVER, "New version available", true, true, "Download"},
                          {OPT_UI_UPGRADE, "New version prepared", false, true, "Update"},
                          {OPT_UI_NONE, "", false, false, nullptr}};
    for (const Case& c : cases)
    {
        // One table goes through all the cases in turn, so a button or text left over from the
        // state before would be noticed. The empty version keeps the plain wording, without
        // colours.
        table.SetOptState(c.nState, QString(), QString(), false);
        QCOMPARE(table.GetStateText()->text(), QString::fromLatin1(c.text));
        QCOMPARE(!table.GetInfoButton()->isHidden(), c.bInfo);
        QCOMPARE(!table.GetOptButton()->isHidden(), c.bOpt);
        if (c.tip)
            QCOMPARE(table.GetOptButton()->toolTip(), QString::fromLatin1(c.tip));
        QCOMPARE(table.GetOptType(), c.nState);
        QVERIFY(table.GetProgressBar()->isHidden());
    }
    table.SetOptState(OPT_UI_DOWNFAILED, QString(), QString(), false);
    QVERIFY(table.GetStateText()->styleSheet().contains(QLatin1String("#dd3737")));

    // The two outcomes of an update are written into the value text, where the version normally
    // stands, and not into the state text.
    table.SetOptState(OPT_UI_UPFAILED, QString(), QString(), false);
    QVERIFY(table.GetStateText()->isHidden());
    QCOMPARE(table.GetValueText()->text(), QStringLiteral("The device may have been damaged"));
    QCOMPARE(table.GetOptButton()->toolTip(), QStringLiteral("Help"));
    table.SetOptState(OPT_UI_UPSUCCESS, QString(), QString(), false);
    QCOMPARE(table.GetValueText()->text(), QStringLiteral("Update succeed, unplug and replug the device"));
    QVERIFY(table.GetOptButton()->isHidden());

    // With a version the state text becomes rich text in two colours. The new version has its
    // number highlighted, the prepared one its wording.
    table.SetOptState(OPT_UI_NEWVER, QStringLiteral("1.2.3"), QString(), false);
    QCOMPARE(table.GetStateText()->text(),
             QStringLiteral(
                 "<font color=#ececec>New version available</font><font color=#1b9dff> (1.2.3)</font>"));
    table.SetOptState(OPT_UI_UPGRADE, QStringLiteral("1.2.3"), QString(), false);
    QCOMPARE(
        table.GetStateText()->text(),
        QStringLiteral("<font color=#1b9dff>New version prepared</font><font color=#ececec> (1.2.3)</font>"));
    // With true as the last argument the state text stays empty and the details move to the tool
    // tips: the version to the info button, the size to the option button.
    table.SetOptState(OPT_UI_NEWVER, QStringLiteral("1.2.3"), QStringLiteral("12 MB"), true);
    QCOMPARE(table.GetStateText()->text(), QString());
    QVERIFY(table.GetInfoButton()->toolTip().contains(QLatin1String("Release notes (1.2.3)")));
    QCOMPARE(table.GetOptButton()->toolTip(), QStringLiteral("Download(12 MB)"));

    // A table without the option row ignores all of it.
    QWrapperTableWidget plain(true, 36, 400, 36, InfoNames(), 0);
    plain.SetOptState(OPT_UI_CHECKING, QString(), QString(), false);
    plain.SetDownloadProgress(50);
    // The state was not even stored: the type still reads as OPT_UI_NONE after the call with
    // OPT_UI_CHECKING.
    QCOMPARE(plain.GetOptType(), OPT_UI_NONE);
}

void TestTables::optStateVersionFromNetworkIsEscaped()
{
    QWrapperTableWidget table(false, 30, 400, 30, InfoNames(), 0);
    // The state text is rich text once it has a version, so tags inside the version would be read
    // as markup, and an image tag could make the label load something. The version is escaped
    // before it goes between the font tags.
    table.SetOptState(OPT_UI_NEWVER, QStringLiteral("<img src=x>2.0"), QString(), false);
    QVERIFY(table.GetStateText()->text().contains(QLatin1String("&lt;img src=x&gt;2.0")));
    QVERIFY(!table.GetStateText()->text().contains(QLatin1String("<img")));
}

void TestTables::downloadProgress()
{
    QWrapperTableWidget table(false, 30, 400, 30, InfoNames(), 0);
    table.SetOptState(OPT_UI_DOWNLOADING, QString(), QString(), false);
    QCOMPARE(table.GetStateText()->text(), QStringLiteral("0.00%"));
    // The bar drops the fraction and the text rounds to two decimals, so 99.999 gives 99 on the
    // bar and 100.00% in the text.
    table.SetDownloadProgress(99.999f);
    QCOMPARE(table.GetProgressBar()->value(), 99);
    QCOMPARE(table.GetStateText()->text(), QStringLiteral("100.00%"));
}

void TestTables::optButtonSignals()
{
    QWrapperTableWidget table(false, 30, 400, 30, InfoNames(), 0);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.SetOptState(OPT_UI_NEWVER, QStringLiteral("1.0.0"), QString(), false);
    QSignalSpy opt(&table, &QWrapperTableWidget::sigUpgradeOpt);
    QSignalSpy info(&table, &QWrapperTableWidget::sigUpgradeInfo);
    QTest::mouseClick(table.GetOptButton(), Qt::LeftButton);
    QCOMPARE(opt.count(), 1);
    // The signal carries the state the button was pressed in, which tells the receiver what to do:
    // here, to fetch the new version. The cast gives QCOMPARE two values of the same type.
    QCOMPARE(opt.at(0).at(0).toInt(), int(OPT_UI_NEWVER));
    QTest::mouseClick(table.GetInfoButton(), Qt::LeftButton);
    QCOMPARE(info.count(), 1);
}

void TestTables::optTypeNames()
{
    QString text;
    QTextStream stream(&text);
    // The function returns the stream it was given, so the separators can be chained on.
    QWrapperTableWidget::GetOptTypeName(stream, OPT_UI_NONE) << ' ';
    QWrapperTableWidget::GetOptTypeName(stream, OPT_UI_DOWNLOADING) << ' ';
    QWrapperTableWidget::GetOptTypeName(stream, OPT_UI_UPSUCCESS) << '|';
    // One past OPT_UI_REFUSED and -1 have no name. Both write nothing, so the text ends right
    // after the bar.
    QWrapperTableWidget::GetOptTypeName(stream, OPT_UI_REFUSED + 1);
    QWrapperTableWidget::GetOptTypeName(stream, -1);
    stream.flush();
    QCOMPARE(text, QStringLiteral("OPT_UI_NONE OPT_UI_DOWNLOADING OPT_UI_UPSUCCESS|"));
}

void TestTables::pressOnEmptyRowReselects()
{
    QWrapperTableWidget table(true, 36, 400, 36, InfoNames().mid(0, 8), 0);
    table.SetRowValue(5, QStringLiteral("five"));
    // Row 6 loses both its name and its value, which makes it an empty row; row 5 above has both.
    qobject_cast<QLabel*>(table.GetTable()->cellWidget(6, 0))->clear();
    qobject_cast<QLabel*>(table.GetTable()->cellWidget(6, 1))->clear();
    table.OnCellPressed(5, 1);
    QCOMPARE(table.GetLastRow(), 5);
    // The press on row 6 is answered by going back to row 5, the last filled row pressed. That is
    // why the table remembers a row at all.
    table.OnCellPressed(6, 1);
    QCOMPARE(table.GetTable()->currentRow(), 5);
    QVERIFY(table.GetTable()->selectionModel()->isRowSelected(5, QModelIndex()));
    // With nothing in the first cell, the press leaves no selection.
    qobject_cast<QLabel*>(table.GetTable()->cellWidget(0, 0))->clear();
    table.OnCellPressed(6, 0);
    QCOMPARE(table.GetLastRow(), -1);
    // selectedItems lists only cells that have an item, so a selection over cells holding just a
    // widget would escape it. The selection model covers those as well.
    QVERIFY(table.GetTable()->selectedItems().isEmpty() &&
            !table.GetTable()->selectionModel()->hasSelection());
    // A click on the header must not bring a selection back.
    table.OnHeaderViewClicked(0);
    QVERIFY(!table.GetTable()->selectionModel()->hasSelection());
}

void TestTables::pageInfoTableSelectsItems()
{
    QWrapperTableWidgetForPageInfo table(false, 30, 400, 30, InfoNames(), 0);
    // This table has items in its cells besides the labels; the first and the last cell are
    // checked.
    QVERIFY(table.GetTable()->item(0, 0));
    QVERIFY(table.GetTable()->item(11, 1));
    table.OnCellClicked(2, 1);
    QCOMPARE(table.GetTable()->currentRow(), 2);
}

// A mouse click, as the user makes it: on the widget that shows the cell.
static void ClickCell(QTableWidget* pView, int nRow, int nColumn)
{
    // visualRect gives viewport coordinates, the system that childAt and mapFrom below expect.
    const QPoint at = pView->visualRect(pView->model()->index(nRow, nColumn)).center();
    // Cell widgets are children of the viewport and lie over the cells, so a real click lands on
    // them first. A cell with no widget at that point takes the click on the viewport itself.
    QWidget* pChild = pView->viewport()->childAt(at);
    QWidget* pTarget = pChild ? pChild : pView->viewport();
    // mouseClick wants a position relative to its target. With the target's corner at (100, 50) in
    // the viewport, a point at (150, 64) becomes (50, 14).
    QTest::mouseClick(pTarget, Qt::LeftButton, Qt::NoModifier, pTarget->mapFrom(pView->viewport(), at));
}

void TestTables::clickedFirmwareRowStaysUnselected()
{
    QWrapperTableWidgetForPageInfo table(false, 30, 400, 30, InfoNames(), 0);
    // Three values fill rows 0 to 2; row 3 is the firmware row, whose value cell shows the state.
    table.SetValues({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    table.SetOptState(OPT_UI_UPFAILED, QString(), QString(), false); // the red state text
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QTableWidget* pView = table.GetTable();
    // Another row keeps what a click gives it.
    ClickCell(pView, 1, 0);
    QVERIFY(pView->selectionModel()->isRowSelected(1, QModelIndex()));
    // The firmware row, by its name and by its state, is left unselected.
    for (int nColumn : {0, 1})
    {
        // Row 1 is selected anew in each round. Without it the second round would start with
        // nothing selected and could not show that the click on row 3 clears a selection.
        ClickCell(pView, 1, 0);
        ClickCell(pView, 3, nColumn);
        QVERIFY2(!pView->selectionModel()->hasSelection(), qPrintable(QString::number(nColumn)));
    }
}

void TestTables::optRowShowsEveryStateWhole_data()
{
    // Two languages, with and without sensors, and two fonts make eight runs.
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("sensors");
    QTest::addColumn<bool>("programFont");
    for (const char* language : {"en", "zh"})
        for (bool bSensors : {true, false})
            for (bool bProgramFont : {true, false})
                QTest::addRow("%s, %s, %s", language, bSensors ? "with sensors" : "without",
                              bProgramFont ? "program's font" : "Qt's font, wider")
                    << language << bSensors << bProgramFont;
}

// Every state of the firmware row, in the program's look (with its font, and with a wider
// one) and at the Info page's size (both of its heights), shows its text whole, and every
// other row stays in the table.
void TestTables::optRowShowsEveryStateWhole()
{
    QFETCH(QString, language);
    QFETCH(bool, sensors);
    QFETCH(bool, programFont);
    // Declared first and so destroyed last: the look is in force for as long as the table exists,
    // and the old one comes back once the table is gone.
    const ProgramLookInTest look(programFont);
    QTranslator translator;
    if (language == "zh")
    {
        QVERIFY(translator.load(QStringLiteral(":/Trans/trans_zh")));
        // The translator must be installed before the names are translated and the table is built.
        // Its destructor takes it out of the application again, so a following run in English is
        // not affected.
        qApp->installTranslator(&translator);
    }
    // Twelve rows of 28 take 336 of 370 pixels, ten rows of 32 take 320 of 355. Either way about
    // 35 pixels remain for the header, so a row that grew a little would push the last one out.
    const int nTableHeight = sensors ? 370 : 355;
    const int nRowHeight = sensors ? 28 : 32;
    // The Info page's own row names, whose width sets the room the value column has.
    QStringList names;
    for (const char* name : {"Family name", "Product name", "Serial number", "Firmware version",
                             "Hardware version", "Video signal format", "Audio signal format", "USB speed",
                             "Max input dimension", "Max capture dimension", "Core temperature", "Fan speed"})
        names << QCoreApplication::translate("WTabPageInfo", name);
    QWrapperTableWidgetForPageInfo table(false, 30, nTableHeight, nRowHeight, names, 0);
    table.setFixedWidth(536);
    QTableWidgetWrapper* pView = table.GetTable();
    // Rows 10 and 11 are the temperature and the fan speed. Without sensors they are hidden, not
    // removed, so the row indexes and the list of values stay the same.
    pView->setRowHidden(10, !sensors);
    pView->setRowHidden(11, !sensors);
    pView->setFixedHeight(nTableHeight);
    // The height is set again here because a table of twelve rows may not keep the height passed
    // to its constructor (see rowHeights).
    table.SetRowHeights(nRowHeight);
    QStringList values;
    // Row 3 is the firmware row and gets a real version as its value, so the room left for the
    // state text is realistic.
    for (int i = 0; i < names.size(); ++i)
        values << (i == 3 ? QStringLiteral("3.1.200") : QStringLiteral("Value %1").arg(i));
    table.SetValues(values, true);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    for (int nState : {OPT_UI_CHECK, OPT_UI_CHECKING, OPT_UI_NEWEST, OPT_UI_RETRY, OPT_UI_DOWNFAILED,
                       OPT_UI_NEWVER, OPT_UI_UPGRADE, OPT_UI_UPFAILED, OPT_UI_UPSUCCESS, OPT_UI_REFUSED})
    {
        // As the page does, the values come first (an outcome replaces the version till then).
        table.SetValues(values, false);
        table.SetOptState(nState, QStringLiteral("3.2.0"), QString(), false);
        // An empty result means that nothing is cut. The check is repeated for up to five seconds
        // because the layout settles in the event loop, and on failure the comparison prints what
        // was cut.
        QTRY_COMPARE_WITH_TIMEOUT(CutOptRowText(table), QString(), 5000);
    }
}

// A state given before the table is first shown, in a table holding the firmware row alone
// without its header, laid out in a window: once shown, the row fits the cell's width and
// stays in the view.
void TestTables::optRowSetBeforeShownFitsItsCell()
{
    const ProgramLookInTest look(true);
    for (int nState : {OPT_UI_CHECKING, OPT_UI_NEWVER, OPT_UI_RETRY, OPT_UI_UPFAILED, OPT_UI_UPSUCCESS})
    {
        // Each state gets a new window, since the case tested is the very first show.
        QWidget window;
        auto* pLayout = new QVBoxLayout(&window);
        // The table is created on the heap without a parent. Adding it to the window's layout
        // makes the window its owner, and it is deleted with the window at the end of the round.
        auto& table = *new QWrapperTableWidgetForPageInfo(false, 0, 34, 30, InfoNames().mid(0, 4), 16);
        table.SetValues(
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("1.2.3")});
        for (int r = 0; r < 3; ++r)
            table.GetTable()->setRowHidden(r, true);
        table.GetTable()->horizontalHeader()->hide();
        // The height is the table's 34 pixels plus the 16 passed to the constructor, once above
        // and once below: 66 in all.
        table.setFixedSize(568, 34 + 2 * 16);
        // The state has to come before addWidget and show. At this point the cell does not have
        // its final width, so the row must be fitted again later; moved below show, this call
        // would no longer test that.
        table.SetOptState(nState, QStringLiteral("1.3.0"), QString(), false);
        pLayout->addWidget(&table);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE_WITH_TIMEOUT(CutOptRowText(table), QString(), 5000);
    }
}

// This supplies main with a QApplication, which the widgets and qApp need. The .moc file is
// included because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestTables)
#include "test_tables.moc"
