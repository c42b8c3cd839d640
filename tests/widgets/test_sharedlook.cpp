// The looks set once in the application's style sheet: every control drawn through
// it looks, pixel for pixel, as the same control with the text as its own sheet, in
// each of its states; the control then holds no sheet of its own; a control given
// another look while shown is drawn with the new one at once.

#include "tests/support/programlook.h"
#include "tests/support/stylecheck.h"
#include "widgets/csystembutton.h"
#include "widgets/picturesize.h"
#include "widgets/qcellwidget.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrappertablewidget.h"
#include "widgets/sharedlook.h"
#include "widgets/stylesheetbuilder.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QtTest>

#include <functional>

namespace
{
using Make = std::function<QWidget*(QWidget*)>;
using State = std::function<void(QWidget*)>;

// The text a look stands for, from the builders themselves.
QString ExpectedText(const QString& strLook)
{
    // Yields what follows the prefix, or an empty string when the name does not start with it.
    // "progressbar-2" gives "2", while a bare "progressbar-" gives nothing, so the branches that
    // test for emptiness pass over it.
    auto rest = [&](const char* pszPrefix) {
        return strLook.startsWith(QLatin1String(pszPrefix)) ? strLook.mid(int(qstrlen(pszPrefix)))
                                                            : QString();
    };
    if (strLook == QLatin1String("spinbox"))
        return SpinBoxStyleText();
    if (strLook == QLatin1String("combobox"))
        return ComboBoxStyleText();
    if (strLook == QLatin1String("menu"))
        return MenuStyleText();
    if (strLook == QLatin1String("scrollbar-horizontal"))
        return ScrollBarStyleText(1);
    if (strLook == QLatin1String("scrollbar-vertical"))
        return ScrollBarStyleText(0);
    if (strLook == QLatin1String("slider-horizontal"))
        return SliderStyleText(Qt::Horizontal);
    if (strLook == QLatin1String("slider-vertical"))
        return SliderStyleText(Qt::Vertical);
    // The number is part of the fixed name here, so a name such as "checkbox-1" falls through to
    // the empty result at the end.
    if (strLook == QLatin1String("checkbox-0"))
        return QWrapperCheckBox::BoxStyleText(0);
    if (strLook == QLatin1String("cellwidget"))
        return QCellWidget::CellStyleText();
    if (strLook == QLatin1String("celllabel"))
        return CellWidgetLabelStyleText();
    if (strLook == QLatin1String("colourspacecell"))
        return ColourSpaceCellStyleText();
    if (strLook == QLatin1String("cellbutton-default"))
        return QCellWidget::ButtonStyleText(true);
    if (strLook == QLatin1String("cellbutton-common"))
        return QCellWidget::ButtonStyleText(false);
    if (strLook == QLatin1String("tablecell"))
        return QWrapperTableWidget::CellLabelStyleText();
    // The two flags are read from the words in the name: "tablecell-name-last" gives (true, true)
    // and "tablecell-last" gives (false, true). The bare "tablecell" is caught above and uses the
    // default arguments.
    if (strLook.startsWith(QLatin1String("tablecell-")))
        return QWrapperTableWidget::CellLabelStyleText(strLook.contains(QLatin1String("-name")),
                                                       strLook.endsWith(QLatin1String("-last")));
    // The flag for "-last" comes first in the call although "-first" stands at the end of the
    // name: "listcell-last-first" gives (true, true), "listcell-last" gives (true, false).
    if (strLook.startsWith(QLatin1String("listcell-")))
        return ListCellLabelStyleText(strLook.contains(QLatin1String("-last")),
                                      strLook.endsWith(QLatin1String("-first")));
    if (!rest("progressbar-").isEmpty())
        return ProgressBarStyleText(rest("progressbar-").toInt());
    if (strLook == QLatin1String("optionrow"))
        return OptionRowStyleText();
    if (strLook == QLatin1String("optionrow-movie"))
        return OptionRowMovieStyleText();
    // The name carries the colour as hex digits without the leading #, which is put back before
    // QColor reads it. The value and state names share one builder and differ in its first
    // argument.
    if (!rest("optionrow-value-").isEmpty())
        return OptionRowTextStyleText(true, QColor(QLatin1Char('#') + rest("optionrow-value-")));
    if (!rest("optionrow-state-").isEmpty())
        return OptionRowTextStyleText(false, QColor(QLatin1Char('#') + rest("optionrow-state-")));
    if (!rest("imagebutton-").isEmpty())
        return ImageButtonStyleText(rest("imagebutton-"));
    if (!rest("updatebutton-").isEmpty())
        return QWrapperTableWidget::UpdateButtonStyleText(rest("updatebutton-"));
    // An empty text marks a name this table does not know. ToOwnSheets turns that into a failure,
    // so a look used by a tested control needs a branch here.
    return QString();
}

// Collects the widgets of the tree that have the look property set. findChildren returns
// descendants and leaves out the root, so the root is put in front by hand; a simple control such
// as the spin box carries its look on the root itself.
QList<QWidget*> WithLooks(QWidget* pRoot)
{
    QList<QWidget*> widgets = pRoot->findChildren<QWidget*>();
    widgets.prepend(pRoot);
    QList<QWidget*> looked;
    for (QWidget* pWidget : widgets)
        if (pWidget->property(sharedlook::PropertyName).isValid())
            looked << pWidget;
    return looked;
}

// Gives every widget of the tree that carries a shared look the same text as its own
// sheet instead, as the builders did before the looks were shared.
void ToOwnSheets(QWidget* pRoot)
{
    // The list is complete before the loop starts, so clearing the property on one widget does not
    // disturb the walk over the others.
    for (QWidget* pWidget : WithLooks(pRoot))
    {
        const QString strText = ExpectedText(pWidget->property(sharedlook::PropertyName).toString());
        // QVERIFY2 returns from the function it stands in. On an unknown look this helper stops
        // with the remaining widgets unconverted and the failure recorded, while the calling test
        // runs on.
        QVERIFY2(!strText.isEmpty(), qPrintable(pWidget->property(sharedlook::PropertyName).toString()));
        // Setting an invalid QVariant removes a dynamic property, after which WithLooks no longer
        // finds the widget. This comes before setStyleSheet because that call works the widget's
        // style out again, and the shared look must be gone by then.
        pWidget->setProperty(sharedlook::PropertyName, QVariant());
        pWidget->setStyleSheet(strText);
    }
}

// Style sheet rules that test a dynamic property are not looked up again when the property
// changes. Taking the style off and putting it back makes the engine match the rules anew, and
// update asks for the repaint.
void Repolish(QWidget* pWidget)
{
    pWidget->style()->unpolish(pWidget);
    pWidget->style()->polish(pWidget);
    pWidget->update();
}

// grab renders the widget with its children into a pixmap and also works on a widget that is not
// on screen, which the menu test relies on.
QImage Drawn(QWidget* pWidget)
{
    return pWidget->grab().toImage();
}

// Holds one copy of a control under test. pControl is null until Build has run and points to a
// child of window, which deletes it, so it must not be deleted separately or used after the struct
// is gone.
struct Window
{
    QWidget window;
    QWidget* pControl = nullptr;
};

struct Window;
QImage ShownAndDrawn(Window& w);

// A window of its own for the control, so both copies stand in the same surroundings.
void Build(Window& w, const Make& make)
{
    // The selector names the host object, so the background applies to the window and does not
    // pass down to the control, whose own look is what gets compared.
    w.window.setStyleSheet(QStringLiteral("QWidget#host{background: #2b2b2b;}"));
    w.window.setObjectName(QStringLiteral("host"));
    // The fixed size gives both copies the same layout result. Images of different sizes could not
    // compare equal.
    w.window.setFixedSize(420, 420);
    auto* pLayout = new QHBoxLayout(&w.window);
    w.pControl = make(&w.window);
    pLayout->addWidget(w.pControl);
}

// Shows the window alone, so each copy gets the focus and activation the other got,
// and draws its control.
QImage ShownAndDrawn(Window& w)
{
    w.window.show();
    w.window.activateWindow();
    // A null image reports that the window did not become active in time. The caller has to check
    // for it, since two null images compare equal.
    if (!QTest::qWaitForWindowActive(&w.window))
        return QImage();
    const QImage image = Drawn(w.pControl);
    // Hidden again before the next copy is shown, because two windows cannot both be active and a
    // focused control may be drawn differently.
    w.window.hide();
    return image;
}
} // namespace

// Needed for the test table: addColumn and QFETCH carry these function types inside a QVariant,
// which requires them to be registered as meta types, at global scope.
Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(State)

class TestSharedLook : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots. The application's sheet has to be in place
    // before a control is built, since the builders fall back to a sheet on the widget when the
    // looks are missing.
    void initTestCase() { programlook::ApplyProgramLook(); }

    void drawnAsWithItsOwnSheet_data();
    void drawnAsWithItsOwnSheet();
    void menuAsWithItsOwnSheet();
    void anotherLookWhileShownIsDrawnAtOnce();
    void applicationSheetParsesCleanly();
    void withoutTheSharedLooksTheTextIsTheWidgetsOwn();
};

// Pairs a function that builds a control with one that puts it into a state. The values in a row
// must follow the order of the columns, and the state is applied by the test after the second copy
// has been converted.
void TestSharedLook::drawnAsWithItsOwnSheet_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<State>("state");
    const State plain = [](QWidget*) {};
    const State disabled = [](QWidget* p) { p->setEnabled(false); };
    const Make spin = [](QWidget* p)
    {
        auto* pSpin = new QSpinBox(p);
        pSpin->setRange(0, 100);
        pSpin->setValue(42);
        SetSpinBoxStyle(pSpin);
        return pSpin;
    };
    const Make combo = [](QWidget* p)
    {
        auto* pCombo = new QComboBox(p);
        pCombo->addItems({QStringLiteral("1920 x 1080"), QStringLiteral("1280 x 720")});
        SetComboBoxStyle(pCombo);
        return pCombo;
    };
    // Returns a maker for one orientation. The orientation is captured by value because the maker
    // is stored in the test table and runs long after this call has returned.
    auto scrollBar = [](Qt::Orientation o)
    {
        return Make(
            [o](QWidget* p)
            {
                auto* pBar = new QScrollBar(o, p);
                pBar->setRange(0, 100);
                pBar->setValue(30);
                SetScrollBarStyle(pBar, o == Qt::Horizontal ? 1 : 0);
                return pBar;
            });
    };
    auto slider = [](Qt::Orientation o)
    {
        return Make(
            [o](QWidget* p)
            {
                auto* pSlider = new QSlider(o, p);
                pSlider->setRange(0, 100);
                pSlider->setValue(60);
                SetSliderStyle(pSlider, o);
                return pSlider;
            });
    };
    auto pictureButton = [](const QString& strName)
    {
        return Make(
            [strName](QWidget* p)
            {
                auto* pButton = new CSystemButton(p);
                // The button takes the size of its picture, so the border image is drawn unscaled.
                pButton->setFixedSize(PictureSize(QStringLiteral(":/Widget/") + strName));
                SetImageButtonStyle(pButton, strName);
                return pButton;
            });
    };
    // Hovering is a property the sheet tests for, not the position of the mouse, so it can be set
    // directly. Without the repolish the button would keep the rules matched before the change.
    const State hover = [](QWidget* p)
    {
        p->setProperty("hover", true);
        Repolish(p);
    };
    const Make checkBox = [](QWidget* p) {
        return new QWrapperCheckBox(QStringLiteral("Auto"), true, QColor("#A0A0A0"), QColor("#2B2B2B"), 0, p);
    };
    const State checked = [](QWidget* p) { static_cast<QWrapperCheckBox*>(p)->SetChecked(true); };
    const State checkedDisabled = [](QWidget* p)
    {
        static_cast<QWrapperCheckBox*>(p)->SetChecked(true);
        p->setEnabled(false);
    };
    auto cell = [](bool bDefaultKind)
    {
        return Make(
            [bDefaultKind](QWidget* p)
            {
                auto* pCell = new QCellWidget(bDefaultKind, false, 30, p);
                pCell->SetValue(QStringLiteral("59.94"), true, bDefaultKind);
                return pCell;
            });
    };
    // A composite control: the looks can sit on widgets deep inside the table, which is why the
    // helpers walk the whole tree.
    const Make table = [](QWidget* p)
    {
        auto* pTable = new QWrapperTableWidget(
            false, 30, 300, 30,
            {QStringLiteral("Family name"), QStringLiteral("Product name"), QStringLiteral("Serial number"),
             QStringLiteral("Firmware version"), QStringLiteral("Hardware version")},
            0, p);
        pTable->SetValues({QStringLiteral("Framegate"), QStringLiteral("H4"), QStringLiteral("SN1"),
                           QStringLiteral("3.1.200"), QStringLiteral("C")});
        pTable->SetRowCount(6);
        pTable->SetOptState(0, QString(), QString(), true);
        return pTable;
    };

    QTest::newRow("spin box") << spin << plain;
    QTest::newRow("spin box disabled") << spin << disabled;
    QTest::newRow("combo box") << combo << plain;
    QTest::newRow("combo box disabled") << combo << disabled;
    QTest::newRow("horizontal scroll bar") << scrollBar(Qt::Horizontal) << plain;
    QTest::newRow("vertical scroll bar") << scrollBar(Qt::Vertical) << plain;
    QTest::newRow("horizontal slider") << slider(Qt::Horizontal) << plain;
    QTest::newRow("vertical slider disabled") << slider(Qt::Vertical) << disabled;
    QTest::newRow("close button") << pictureButton(QStringLiteral("close")) << plain;
    QTest::newRow("close button under the mouse") << pictureButton(QStringLiteral("close")) << hover;
    QTest::newRow("minimise button disabled") << pictureButton(QStringLiteral("min")) << disabled;
    QTest::newRow("check box") << checkBox << plain;
    QTest::newRow("check box checked") << checkBox << checked;
    QTest::newRow("check box checked and disabled") << checkBox << checkedDisabled;
    QTest::newRow("default cell") << cell(true) << plain;
    QTest::newRow("common cell disabled") << cell(false) << plain;
    QTest::newRow("info table with its option row") << table << plain;
}

void TestSharedLook::drawnAsWithItsOwnSheet()
{
    QFETCH(Make, make);
    QFETCH(State, state);
    Window shared;
    Window own;
    Build(shared, make);
    Build(own, make);
    const QList<QWidget*> looked = WithLooks(shared.pControl);
    // Guards against an empty comparison: with no shared look in the tree, nothing would be
    // converted and two identical copies would be compared.
    QVERIFY(!looked.isEmpty());
    for (QWidget* pWidget : looked)
    {
        QVERIFY2(pWidget->styleSheet().isEmpty(), pWidget->metaObject()->className());
        QVERIFY(sharedlook::HasSharedLook(pWidget, pWidget->property(sharedlook::PropertyName).toString()));
    }
    // Converted before the states are applied, so that a state such as hover is worked out against
    // the sheet the copy will be drawn with.
    ToOwnSheets(own.pControl);
    state(shared.pControl);
    state(own.pControl);
    const QImage sharedImage = ShownAndDrawn(shared);
    QVERIFY(!sharedImage.isNull());
    QCOMPARE(sharedImage, ShownAndDrawn(own));
}

// A menu is a popup window of its own, so it is compared directly instead of being placed in a
// host window. The entries cover an unchecked, a checked and a disabled item and a separator.
void TestSharedLook::menuAsWithItsOwnSheet()
{
    QWidget owner;
    QMenu shared(&owner);
    QMenu own(&owner);
    for (QMenu* pMenu : {&shared, &own})
    {
        pMenu->addAction(QStringLiteral("English"))->setCheckable(true);
        QAction* pChecked = pMenu->addAction(QStringLiteral("Start at login"));
        pChecked->setCheckable(true);
        pChecked->setChecked(true);
        pMenu->addSeparator();
        pMenu->addAction(QStringLiteral("Exit"))->setEnabled(false);
        SetMenuStyle(pMenu);
    }
    QVERIFY(shared.styleSheet().isEmpty());
    ToOwnSheets(&own);
    // The menus are not shown, so their style is applied explicitly before they are drawn.
    shared.ensurePolished();
    own.ensurePolished();
    QCOMPARE(Drawn(&shared), Drawn(&own));
}

void TestSharedLook::anotherLookWhileShownIsDrawnAtOnce()
{
    // A button polished with one picture that is given another: it must not keep drawing
    // the first, as it would if the style kept the rules it had worked out for it.
    const Make button = [](QWidget* p)
    {
        auto* pButton = new CSystemButton(p);
        pButton->setFixedSize(PictureSize(QStringLiteral(":/Widget/close")));
        SetImageButtonStyle(pButton, QStringLiteral("close"));
        return pButton;
    };
    Window shared;
    Window own;
    Build(shared, button);
    Build(own, button);
    ToOwnSheets(own.pControl);
    shared.window.show();
    own.window.show();
    // Both windows stay on screen together here, so the test waits for exposure; waiting for
    // activation would not work for two at once.
    QVERIFY(QTest::qWaitForWindowExposed(&shared.window));
    QVERIFY(QTest::qWaitForWindowExposed(&own.window));
    const QImage before = Drawn(shared.pControl);
    SetImageButtonStyle(shared.pControl, QStringLiteral("min"));
    SetImageButtonStyle(own.pControl, QStringLiteral("min"));
    // The builder has just put the shared look back on this copy, so it is turned into an own
    // sheet again by the same two steps as in ToOwnSheets.
    own.pControl->setProperty(sharedlook::PropertyName, QVariant());
    own.pControl->setStyleSheet(ImageButtonStyleText(QStringLiteral("min")));
    QVERIFY(sharedlook::HasSharedLook(shared.pControl, QStringLiteral("imagebutton-min")));
    const QImage after = Drawn(shared.pControl);
    // Shows that the two pictures really differ, so a button still drawing the first one could not
    // pass the comparison below.
    QVERIFY(after != before);
    QCOMPARE(after, Drawn(own.pControl));
}

void TestSharedLook::applicationSheetParsesCleanly()
{
    StyleWarningCatcher catcher;
    QFile sheet(QStringLiteral(":/framegateutility.qss"));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    const QString strProgram = QString::fromUtf8(sheet.readAll());
    const QString strSheet = sharedlook::ApplicationStyleSheet(strProgram);
    // The program's own rules must stay unchanged at the front, with the looks added behind them.
    QVERIFY(strSheet.startsWith(strProgram));
    QCOMPARE(qApp->styleSheet(), strSheet);
    QWidget window;
    auto* pLayout = new QHBoxLayout(&window);
    // A styled widget is shown and grabbed so that the engine works out rules from the
    // application's sheet and any complaint reaches the catcher.
    auto* pSpin = new QSpinBox;
    SetSpinBoxStyle(pSpin);
    pLayout->addWidget(pSpin);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.grab();
    QVERIFY2(catcher.Warnings().isEmpty(), qPrintable(catcher.Warnings().join(QLatin1Char('\n'))));
}

void TestSharedLook::withoutTheSharedLooksTheTextIsTheWidgetsOwn()
{
    // A program whose sheet lacks the looks still shows every control as the builders say.
    const QString strKept = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QToolTip{color: black;}"));
    QSpinBox box;
    SetSpinBoxStyle(&box);
    QComboBox combo;
    SetComboBoxStyle(&combo);
    // Restored before the first check, because a failing check returns at once and would leave the
    // later tests running without the looks.
    qApp->setStyleSheet(strKept);
    QCOMPARE(box.styleSheet(), SpinBoxStyleText());
    QCOMPARE(combo.styleSheet(), ComboBoxStyleText());
    QVERIFY(!box.property(sharedlook::PropertyName).isValid());
    // Given the look again under the full sheet, the own sheet goes.
    SetSpinBoxStyle(&box);
    QVERIFY(box.styleSheet().isEmpty());
    QVERIFY(sharedlook::HasSharedLook(&box, QStringLiteral("spinbox")));
}

// Supplies main with a QApplication, which widgets need. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSharedLook)
#include "test_sharedlook.moc"
