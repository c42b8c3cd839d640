// Every kit control that gets a focus border from the style sheet paints it:
// the keyboard focus is visible on each of them.
#include "tests/support/focusborder.h"
#include "tests/support/programlook.h"
#include "tests/widgets/ringfixture.h"
#include "widgets/qcustomslider.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/qwrapperslider.h"
#include "widgets/qwrapperspinbox.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wcombobox.h"
#include "widgets/wpushbutton.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

// Builds one control per data row, lets FocusPixels count the pixels of the expected colour that
// belong to its focus, and fails when there are too few for a frame. A row carries a factory
// function and a colour; the test function fetches both by column name, places the new control
// beside a plain button in a RingPage and measures there. The program's style sheet has to be
// applied before the first control is made. The macro makes the factory type known to Qt's
// meta-type system, which QtTest needs to store it in a column.
Q_DECLARE_METATYPE(std::function<QWidget*(RingPage*)>)

class TestFocusBorders : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this once before the first row. The list and line edit rows call no style
    // function of their own, so they rely on the sheet applied here.
    void initTestCase() { programlook::ApplyProgramStyleSheet(); }

    // QtTest pairs this with focusBorderIsPainted through the "_data" suffix. The rows hold
    // factories instead of widgets, so a control is created only when its row runs, for that row's
    // page.
    void focusBorderIsPainted_data()
    {
        // The column names and types have to match the QFETCH lines in the test function; a
        // difference shows up only at run time.
        QTest::addColumn<std::function<QWidget*(RingPage*)>>("make");
        QTest::addColumn<QColor>("colour");
        const QColor accent(27, 157, 255);
        QTest::newRow("combo box") << std::function<QWidget*(RingPage*)>(
                                          [](RingPage* pPage)
                                          {
                                              auto* p = new WComboBox;
                                              p->addItems({QStringLiteral("YUY2"), QStringLiteral("NV12")});
                                              SetComboBoxStyle(p);
                                              // The size sets the limit of the check: 200 x 24 has
                                              // a perimeter of 448, so at least 112 focus pixels
                                              // are needed.
                                              p->setFixedSize(200, 24);
                                              pPage->Register(p, 1);
                                              return p;
                                          })
                                   << accent;
        QTest::newRow("spin box") << std::function<QWidget*(RingPage*)>(
                                         [](RingPage* pPage)
                                         {
                                             auto* p = new QWrapperSpinBox;
                                             SetSpinBoxStyle(p);
                                             p->setFixedSize(100, 24);
                                             pPage->Register(p, 1);
                                             return p;
                                         })
                                  << accent;
        QTest::newRow("slider") << std::function<QWidget*(RingPage*)>(
                                       [](RingPage* pPage)
                                       {
                                           auto* p = new QCustomSlider(Qt::Horizontal);
                                           // The orientation goes to the constructor and to the
                                           // style function separately, so both calls have to name
                                           // the same one. The slider and fader rows expect white,
                                           // not the accent colour.
                                           SetSliderStyle(p, Qt::Horizontal);
                                           p->setFixedSize(200, 28);
                                           pPage->Register(p, 1);
                                           return p;
                                       })
                                << QColor(Qt::white);
        QTest::newRow("fader") << std::function<QWidget*(RingPage*)>(
                                      [](RingPage* pPage)
                                      {
                                          auto* p = new QCustomSlider(Qt::Vertical);
                                          SetSliderStyle(p, Qt::Vertical);
                                          p->setFixedSize(24, 200);
                                          pPage->Register(p, 1);
                                          return p;
                                      })
                               << QColor(Qt::white);
        QTest::newRow("drop-down button") << std::function<QWidget*(RingPage*)>(
                                                 [](RingPage* pPage)
                                                 {
                                                     auto* p = new WPushButton;
                                                     SetFocusImageButtonStyle(p, QStringLiteral("btn_drop"));
                                                     // The smallest control of the table: a perimeter of
                                                     // 96 asks for 24 pixels.
                                                     p->setFixedSize(24, 24);
                                                     pPage->Register(p, 1);
                                                     return p;
                                                 })
                                          << accent;
        QTest::newRow("list") << std::function<QWidget*(RingPage*)>(
                                     [](RingPage* pPage)
                                     {
                                         auto* p = new QTableWidgetWrapper(4, 1);
                                         // A rule that selects by "#tablewidget_pane" applies only
                                         // to a widget with this object name, so the name has to
                                         // be set before the control is measured.
                                         p->setObjectName(QStringLiteral("tablewidget_pane"));
                                         p->setFixedSize(200, 120);
                                         pPage->Register(p, 1);
                                         return p;
                                     })
                              << accent;
        QTest::newRow("dialog line edit") << std::function<QWidget*(RingPage*)>(
                                                 [](RingPage* pPage)
                                                 {
                                                     (void)pPage; // no focus ring of its own
                                                     auto* p = new QLineEdit(QStringLiteral("1920"));
                                                     p->setObjectName(QStringLiteral("lineedit_dialog"));
                                                     p->setFixedSize(120, 24);
                                                     return p;
                                                 })
                                          << accent;
    }
    void focusBorderIsPainted()
    {
        QFETCH(std::function<QWidget*(RingPage*)>, make);
        QFETCH(QColor, colour);
        RingPage window;
        // The type selector matches subclasses too, so the dark background also reaches children
        // of the window. It equals neither colour that is counted.
        window.setStyleSheet(QStringLiteral("QWidget{background: #2b2b2b;}"));
        auto* pLayout = new QHBoxLayout(&window);
        QWidget* pControl = make(&window);
        // Replaces whatever policy the control came with, so each row's control accepts the focus
        // by Tab and by click.
        pControl->setFocusPolicy(Qt::StrongFocus);
        auto* pOther = new QPushButton(QStringLiteral("x"));
        // The factories return widgets without a parent. Adding them to the layout makes them
        // children of the window, which deletes them when the row ends.
        pLayout->addWidget(pControl);
        pLayout->addWidget(pOther);
        const int nAdded = focusborder::FocusPixels(&window, pControl, pOther, colour);
        // A frame round the control, dotted ones included (one pixel in three).
        const int nPerimeter = 2 * (pControl->width() + pControl->height());
        // A quarter leaves room below the third that a dotted frame paints: on a 24 x 24 control
        // dots give about 32 pixels and 24 are enough, while a few stray pixels of the same colour
        // do not pass.
        QVERIFY2(nAdded >= nPerimeter / 4, qPrintable(QStringLiteral("%1 focus pixels added").arg(nAdded)));
    }
};

QTEST_MAIN(TestFocusBorders)
#include "test_focusborders.moc"
