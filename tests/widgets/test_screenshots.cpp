// Screenshot mode: renders every control of the kit, the message box and
// sample dialogs in English and in Chinese to PNG files under the build
// folder (screenshots/en, screenshots/zh), so people can look at the look.
// Each picture must be dark, with legible light text on it.

#include "widgets/focusstate.h"
#include "widgets/mainwindowpointer.h"
#include "widgets/qcellwidget.h"
#include "widgets/qcolorpiecewidget.h"
#include "widgets/qcustomdialog.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrappermsgbox.h"
#include "widgets/qwrapperslider.h"
#include "widgets/qwrapperspinbox.h"
#include "widgets/qwrapperstack.h"
#include "widgets/qwrappertablewidgetforpageinfo.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wcombobox.h"
#include "widgets/wpushbutton.h"
#include "tests/support/programlook.h"
#include "tests/widgets/ringfixture.h"
#include "widgets/qcustomslider.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QProgressBar>
#include <QTextEdit>
#include <QTextStream>
#include <QToolTip>
#include <QTranslator>
#include <QPainter>
#include <QAbstractItemView>
#include <QtTest>
#include <functional>

// Runs one pass per language: `render` puts in the translators, then hands builder functions to
// `Shoot` and scene functions to `ShootScene`, and both end in `Save`, which writes the PNG and
// measures its brightness. The builders in the unnamed namespace each return a new window without
// a parent, which `Shoot` shows, grabs and deletes; scenes manage their own windows and only fill
// in an image. Texts are looked up while a window is being built, so translators must be in place
// before any builder runs. Since a failed check leaves only the function it stands in, callers ask
// `QTest::currentTestFailed()` before going on.
class WidgetGallery : public QObject
{
    Q_OBJECT
public:
    // Gives the free functions below a public way to `tr` in this class's translation context. A
    // text that no installed translator knows comes back unchanged, which is how the English pass
    // works without any translator.
    static QString T(const char* text) { return tr(text); }

private slots:
    void initTestCase();
    void render_data();
    void render();

private:
    // A picture made by a test step itself: windows that only exist while
    // something is open (a drop-down list, a tool tip), or several states.
    using Scene = std::function<void(QImage&)>;
    // Takes ownership of `pWidget` and deletes it on every way out, a failed check included. The
    // caller must not use the pointer afterwards.
    void Shoot(QWidget* pWidget, const QString& strName);
    void ShootScene(const Scene& scene, const QString& strName);
    // `strName` carries the language folder but no extension, for example "zh/tabs". The folder
    // must exist already, as saving an image does not create it.
    void Save(const QImage& picture, const QString& strName);
    // Set once in `initTestCase`, without a slash at the end; `render` and `Save` add their own.
    QString m_strOutDir;
};

namespace
{
// Builds the dark base that most pictures stand on. `palette()` gives a palette that is copied
// here, so the new colours count only once `setPalette` hands the copy back. Layouts set on the
// page make it the parent of the controls added to them, so deleting the page deletes them too.
QWidget* Page()
{
    auto* pPage = new QWidget;
    pPage->setAutoFillBackground(true);
    QPalette palette = pPage->palette();
    palette.setColor(QPalette::Window, QColor("#2b2b2b"));
    palette.setColor(QPalette::WindowText, QColor("#ececec"));
    pPage->setPalette(palette);
    return pPage;
}

// The default background equals the window colour of `Page`, so a caption leaves no visible box
// there; a caller on another surface must pass that surface's colour. The text colour has a
// `qGray` of 160, above the 150 that `Save` asks of a light pixel, so full-strength caption pixels
// count as legible text.
QLabel* Caption(const QString& strText, const QColor& background = QColor("#2B2B2B"))
{
    auto* pLabel = new QLabel(strText);
    SetLabelStyle(pLabel, QColor("#9DA1A6"), background, 0, QColor(39, 39, 39), 0, 0);
    return pLabel;
}

WPushButton* Button(const QString& strText, const QString& strName, const QSize& size)
{
    auto* pButton = new WPushButton(strText);
    pButton->setObjectName(strName);
    pButton->setFixedSize(size);
    // The "mouse" property is set before the button is first shown, so a style rule that selects
    // on it or on the object name finds both at the first polish. Qt does not work such rules out
    // again by itself when a property changes later.
    pButton->setProperty("mouse", true);
    return pButton;
}

QWidget* Buttons()
{
    QWidget* pPage = Page();
    auto* pGrid = new QGridLayout(pPage);
    pGrid->setContentsMargins(16, 16, 16, 16);
    pGrid->setSpacing(12);
    int nRow = 0;
    // Adds one line of the sheet: the object name as caption, then the same button with "mouse"
    // true, with "mouse" false, and disabled. `nRow` is captured by reference and moves on with
    // each call. The button with "mouse" false is returned so the caller can change it further.
    auto row = [&](const QString& strName, QSize size, const QString& strText)
    {
        pGrid->addWidget(Caption(strName), nRow, 0);
        pGrid->addWidget(Button(strText, strName, size), nRow, 1);
        WPushButton* pFocus = Button(strText, strName, size);
        pFocus->setProperty("mouse", false);
        pGrid->addWidget(pFocus, nRow, 2);
        WPushButton* pDisabled = Button(strText, strName, size);
        pDisabled->setEnabled(false);
        pGrid->addWidget(pDisabled, nRow, 3);
        ++nRow;
        return pFocus;
    };
    row(QStringLiteral("btn_dialog"), QSize(124, 32), WidgetGallery::T("OK"));
    row(QStringLiteral("btn_upgrade"), QSize(124, 32), WidgetGallery::T("Upgrade"));
    row(QStringLiteral("btn_settings"), QSize(150, 32), WidgetGallery::T("Save to Device"));
    row(QStringLiteral("btn_pane"), QSize(76, 24), WidgetGallery::T("Apply"));
    row(QStringLiteral("btn_move_right"), QSize(80, 24), QString());
    row(QStringLiteral("btn_move_left_small"), QSize(40, 24), QString());
    // Only the returned button, the one in column 2, becomes checked; the other two mute buttons
    // stay as built. That way one line shows both the checked and the unchecked picture.
    WPushButton* pMute = row(QStringLiteral("btn_mute"), QSize(32, 32), QString());
    pMute->setCheckable(true);
    pMute->setChecked(true);
    return pPage;
}

QWidget* Tabs()
{
    QWidget* pPage = Page();
    auto* pLayout = new QVBoxLayout(pPage);
    pLayout->setContentsMargins(16, 16, 16, 16);
    auto* pStack = new QWrapperStack;
    const QStringList titles{WidgetGallery::T("Video"), WidgetGallery::T("Audio"),
                             WidgetGallery::T("Status")};
    // The last two arguments are true for the first and for the last tab. With three titles that
    // is index 0 and index 2, while the middle tab gets false for both.
    for (int i = 0; i < titles.size(); ++i)
    {
        auto* pContent = Caption(titles[i] + QStringLiteral(" - ") + WidgetGallery::T("Signal"));
        pContent->setMinimumHeight(60);
        pStack->AddTab(pContent, titles[i], 120, i == 0, i == titles.size() - 1);
    }
    // `BuildLayout` follows the last `AddTab`, and the current tab is chosen after that; keep this
    // order when adding tabs. Index 1 is the middle tab, so the picture shows a chosen tab with an
    // unchosen one on either side.
    pStack->BuildLayout();
    pStack->SetCurrentIndex(1);
    pStack->setFixedSize(520, 160);
    pLayout->addWidget(pStack);
    // A stack with a single tab is a case of its own: the tab is first and last at once, so both
    // flags are true.
    auto* pOnly = new QWrapperStack;
    pOnly->AddTab(Caption(WidgetGallery::T("Input")), WidgetGallery::T("Input"), 120, true, true);
    pOnly->BuildLayout();
    pOnly->setFixedSize(520, 120);
    pLayout->addWidget(pOnly);
    return pPage;
}

QWidget* Forms()
{
    QWidget* pPage = Page();
    auto* pGrid = new QGridLayout(pPage);
    pGrid->setContentsMargins(16, 16, 16, 16);
    pGrid->setSpacing(12);
    auto* pFlip =
        new QWrapperCheckBox(WidgetGallery::T("Flip"), true, QColor("#9DA1A6"), QColor("#2B2B2B"), 0);
    // The three check boxes cover three states: checked, left as constructed, and disabled.
    pFlip->SetChecked(true);
    pFlip->setFixedSize(136, 24);
    auto* pMirror =
        new QWrapperCheckBox(WidgetGallery::T("Mirror"), true, QColor("#9DA1A6"), QColor("#2B2B2B"), 0);
    pMirror->setFixedSize(136, 24);
    auto* pOff =
        new QWrapperCheckBox(WidgetGallery::T("Scaling"), true, QColor("#9DA1A6"), QColor("#2B2B2B"), 0);
    pOff->setFixedSize(136, 24);
    pOff->setEnabled(false);
    pGrid->addWidget(pFlip, 0, 0);
    pGrid->addWidget(pMirror, 0, 1);
    pGrid->addWidget(pOff, 0, 2);
    auto* pCombo = new WComboBox;
    pCombo->addItems({QStringLiteral("YUY2"), QStringLiteral("NV12"), QStringLiteral("RGB 24")});
    SetComboBoxStyle(pCombo);
    pCombo->setFixedSize(200, 24);
    pGrid->addWidget(Caption(WidgetGallery::T("Color format")), 1, 0);
    pGrid->addWidget(pCombo, 1, 1, 1, 2);
    auto* pWidth = new QWrapperSpinBox;
    // The range has to come before the value. A Qt spin box starts with a range of 0 to 99 and
    // clamps what it is given, so 1920 set first would end up as 99.
    pWidth->setRange(0, 4096);
    pWidth->setValue(1920);
    SetSpinBoxStyle(pWidth);
    pWidth->setFixedSize(100, 24);
    auto* pHeight = new QWrapperSpinBox;
    pHeight->setRange(0, 4096);
    pHeight->setValue(1080);
    SetSpinBoxStyle(pHeight);
    pHeight->setFixedSize(100, 24);
    pHeight->setEnabled(false);
    pGrid->addWidget(Caption(WidgetGallery::T("Crop")), 2, 0);
    pGrid->addWidget(pWidth, 2, 1);
    pGrid->addWidget(pHeight, 2, 2);
    auto* pBar = new QProgressBar;
    pBar->setTextVisible(false);
    // The range is left at Qt's default of 0 to 100, so 62 fills about 124 of the bar's 200
    // pixels.
    pBar->setValue(62);
    pBar->setFixedSize(200, 4);
    SetProgressBarStyle(pBar, 2);
    pGrid->addWidget(Caption(WidgetGallery::T("Upgrade")), 3, 0);
    pGrid->addWidget(pBar, 3, 1, 1, 2);
    auto* pSlider = new QWrapperSlider(Qt::Horizontal);
    pSlider->SetRange(0, 100);
    pSlider->SetValue(40);
    pSlider->setFixedWidth(260);
    pGrid->addWidget(Caption(WidgetGallery::T("Aspect ratio")), 4, 0);
    pGrid->addWidget(pSlider, 4, 1, 1, 2);
    auto* pText = new QTextEdit;
    SetTextEditRoundStyle(pText);
    pText->setPlainText(WidgetGallery::T("Firmware version") + QStringLiteral(": 1.2.3\n") +
                        WidgetGallery::T("Hardware version") + QStringLiteral(": B"));
    pText->setFixedSize(420, 64);
    // The scroll bar gets its style through a call of its own, apart from the text box. The box
    // has a fixed height of 64 pixels, so text that needs more room has to scroll.
    SetScrollBarStyle(pText->verticalScrollBar(), 0);
    pGrid->addWidget(pText, 5, 0, 1, 3);
    return pPage;
}

QWidget* Faders()
{
    QWidget* pPage = Page();
    auto* pLayout = new QHBoxLayout(pPage);
    pLayout->setContentsMargins(16, 16, 16, 16);
    pLayout->setSpacing(16);
    for (int i = 0; i < 3; ++i)
    {
        auto* pColumn = new QVBoxLayout;
        pColumn->addWidget(Caption(WidgetGallery::T("Volume") + QStringLiteral(" %1").arg(i + 1)), 0,
                           Qt::AlignHCenter);
        // The constructor takes -60 and 12 while `SetRange` takes the same limits times 100, so
        // values here are in hundredths of the constructor's unit.
        auto* pFader = new QWrapperSlider(-60, 12, Qt::Vertical);
        pFader->SetRange(-6000, 1200);
        // Gives -1250, -250 and 750 for the three faders, that is -12.5, -2.5 and 7.5 in the
        // constructor's unit. They lie on both sides of zero and well inside the range.
        pFader->SetValue(-1250 + i * 1000);
        pFader->setFixedSize(72, 280);
        // The third fader is disabled, and below, only the second mute button is checked, so each
        // column shows a different combination.
        pFader->setEnabled(i != 2);
        pColumn->addWidget(pFader, 0, Qt::AlignHCenter);
        WPushButton* pMute = Button(QString(), QStringLiteral("btn_mute"), QSize(32, 32));
        pMute->setCheckable(true);
        pMute->setChecked(i == 1);
        pColumn->addWidget(pMute, 0, Qt::AlignHCenter);
        // The column was filled before it had a parent widget. Joining it to the page's layout is
        // what makes the page the parent, and so the owner, of its caption, fader and button.
        pLayout->addLayout(pColumn);
    }
    return pPage;
}

QWidget* Panel()
{
    QWidget* pPage = Page();
    auto* pLayout = new QVBoxLayout(pPage);
    pLayout->setContentsMargins(16, 16, 16, 16);
    auto* pContent = new QGridLayout;
    pContent->setContentsMargins(12, 8, 12, 12);
    pContent->addWidget(Caption(WidgetGallery::T("Resolution")), 0, 0);
    pContent->addWidget(Caption(QStringLiteral("1920 x 1080")), 0, 1);
    pContent->addWidget(Caption(WidgetGallery::T("Frame rate")), 1, 0);
    pContent->addWidget(Caption(QStringLiteral("60.00")), 1, 1);
    auto* pPanel = new QColorPieceWidget(WidgetGallery::T("Input source"), pContent);
    pPanel->setFixedSize(420, 120);
    pLayout->addWidget(pPanel);
    auto* pGrey = new QGridLayout;
    pGrey->setContentsMargins(12, 8, 12, 12);
    pGrey->addWidget(Caption(WidgetGallery::T("Signal")), 0, 0);
    auto* pDisabled = new QColorPieceWidget(WidgetGallery::T("Scaling"), pGrey);
    // Greys the title after construction, so the second panel shows the look of a section that is
    // not available beside the normal one above it.
    pDisabled->SetTitleColor(QColor(90, 90, 90), false);
    pDisabled->setFixedSize(420, 90);
    pLayout->addWidget(pDisabled);
    return pPage;
}

QWidget* InfoTable()
{
    QWidget* pPage = Page();
    auto* pLayout = new QVBoxLayout(pPage);
    // Names and values are matched by position: the twelve entries here must stay in step with the
    // twelve passed to `SetValues`. "Firmware version" is the fourth, which `FirmwareRow` relies
    // on as well.
    const QStringList names{WidgetGallery::T("Product name"),     WidgetGallery::T("Serial number"),
                            WidgetGallery::T("USB speed"),        WidgetGallery::T("Firmware version"),
                            WidgetGallery::T("Hardware version"), WidgetGallery::T("Input source"),
                            WidgetGallery::T("Signal"),           WidgetGallery::T("Resolution"),
                            WidgetGallery::T("Frame rate"),       WidgetGallery::T("Color format"),
                            WidgetGallery::T("Core temperature"), WidgetGallery::T("Fan speed")};
    auto* pTable = new QWrapperTableWidgetForPageInfo(false, 30, 30 + 12 * 28 + 2, 30, names, 16);
    pTable->SetValues({QStringLiteral("Framegate H4"), QStringLiteral("K4H0123456"),
                       QStringLiteral("USB 3.0"), QStringLiteral("1.2.3"), QStringLiteral("B"),
                       QStringLiteral("HDMI"), QStringLiteral("Locked"), QStringLiteral("3840 x 2160"),
                       QStringLiteral("60.00"), QStringLiteral("YUY2"), QStringLiteral("48 C"),
                       QStringLiteral("2400 rpm")});
    pTable->SetOptState(OPT_UI_NEWVER, QStringLiteral("1.3.0"), QString(), false);
    // The height is the 30 + 12 * 28 + 2 = 368 passed to the constructor plus 32, so 400 pixels. A
    // change in the number of names has to change the 12 in both places.
    pTable->setFixedSize(568, 30 + 12 * 28 + 2 + 32);
    pLayout->addWidget(pTable);
    return pPage;
}

QWidget* Lists()
{
    QWidget* pPage = Page();
    auto* pLayout = new QHBoxLayout(pPage);
    pLayout->setContentsMargins(16, 16, 16, 16);
    auto* pList = new QTableWidgetWrapper(6, 1);
    pList->setObjectName(QStringLiteral("tablewidget_pane"));
    pList->horizontalHeader()->setObjectName(QStringLiteral("headerview_table"));
    pList->setHorizontalHeaderLabels({WidgetGallery::T("Image size")});
    SetHeaderViewStyle(pList->horizontalHeader());
    pList->horizontalHeader()->setStretchLastSection(true);
    pList->verticalHeader()->hide();
    pList->setShowGrid(false);
    pList->setFixedSize(220, 250);
    const char* sizes[] = {"3840 x 2160", "1920 x 1080", "1280 x 720", "720 x 576", "", ""};
    for (int r = 0; r < 6; ++r)
    {
        // An empty string in `sizes` stands for a free place: rows 4 and 5 get a cell that is
        // cleared instead of given a value. Row 1 differs from the others by its second argument
        // to `SetValue` and is also the selected row.
        auto* pCell = new QCellWidget(true, false, 30);
        if (*sizes[r])
            pCell->SetValue(QString::fromLatin1(sizes[r]), r == 1, true);
        else
            pCell->Clear();
        pList->setRowHeight(r, 30);
        pList->setCellWidget(r, 0, pCell);
    }
    pList->selectRow(1);
    pLayout->addWidget(pList);
    auto* pMoves = new QVBoxLayout;
    pMoves->addStretch(1);
    pMoves->addWidget(Button(QString(), QStringLiteral("btn_move_left"), QSize(80, 24)));
    pMoves->addWidget(Button(QString(), QStringLiteral("btn_move_right"), QSize(80, 24)));
    pMoves->addStretch(1);
    pLayout->addLayout(pMoves);
    auto* pCustom = new QTableWidgetWrapper(6, 1);
    pCustom->setObjectName(QStringLiteral("tablewidget_pane"));
    pCustom->horizontalHeader()->hide();
    pCustom->verticalHeader()->hide();
    pCustom->setShowGrid(false);
    pCustom->horizontalHeader()->setStretchLastSection(true);
    pCustom->setFixedSize(220, 250);
    // Only three of the six rows get a cell, so the picture also shows rows with nothing in them.
    // The texts come out as "800 x 600", "1024 x 768" and "1248 x 936", and the last one is passed
    // false where the others pass true.
    for (int r = 0; r < 3; ++r)
    {
        auto* pCell = new QCellWidget(false, false, 30);
        pCell->SetValue(QStringLiteral("%1 x %2").arg(800 + r * 224).arg(600 + r * 168), false, r != 2);
        pCustom->setRowHeight(r, 30);
        pCustom->setCellWidget(r, 0, pCell);
    }
    pLayout->addWidget(pCustom);
    return pPage;
}

// One flag picks the variant: it goes to the dialog twice and also sets the height, 240 pixels
// when true and 300 when false. The dialog has no parent, so whoever receives it must delete it.
QWidget* SampleDialog(bool bCompact)
{
    auto* pDialog = new QCustomDialog(nullptr, bCompact, bCompact);
    auto* pContent = new QWidget;
    auto* pGrid = new QGridLayout(pContent);
    pGrid->setContentsMargins(24, 20, 24, 20);
    pGrid->setSpacing(12);
    // Captions in the dialog pass #393939 because the default background of `Caption` is meant for
    // `Page` and would show here as darker boxes.
    pGrid->addWidget(Caption(WidgetGallery::T("Enter the new resolution:"), QColor("#393939")), 0, 0, 1, 2);
    for (int i = 0; i < 2; ++i)
    {
        // Row 0 holds the prompt across both columns, so the fields start one row lower: width at
        // row 1, height at row 2, and the buttons at row 3.
        pGrid->addWidget(
            Caption(i == 0 ? WidgetGallery::T("Width") : WidgetGallery::T("Height"), QColor("#393939")),
            i + 1, 0);
        auto* pEdit = new QLineEdit(i == 0 ? QStringLiteral("1920") : QStringLiteral("1080"));
        pEdit->setObjectName(QStringLiteral("lineedit_dialog"));
        pEdit->setFixedHeight(24);
        pGrid->addWidget(pEdit, i + 1, 1);
    }
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    pButtons->addWidget(Button(WidgetGallery::T("OK"), QStringLiteral("btn_dialog"), QSize(124, 32)));
    pButtons->addStretch(1);
    pButtons->addWidget(Button(WidgetGallery::T("Cancel"), QStringLiteral("btn_dialog"), QSize(124, 32)));
    pButtons->addStretch(1);
    pGrid->addLayout(pButtons, 3, 0, 1, 2);
    pDialog->SetContent(pContent, WidgetGallery::T("Custom resolution"));
    pDialog->setFixedSize(400, bCompact ? 240 : 300);
    return pDialog;
}

QWidget* MessageBox()
{
    return new QWrapperMsgBox(
        4,
        WidgetGallery::T("Proceed with saving changes? Some options will only take effect "
                         "after reconnecting the device."),
        WidgetGallery::T("Yes"), WidgetGallery::T("No"), 420, 260);
}

// Every picture of the resources on one sheet, each at its own size.
QWidget* Icons()
{
    QWidget* pPage = Page();
    auto* pGrid = new QGridLayout(pPage);
    pGrid->setContentsMargins(8, 8, 8, 8);
    pGrid->setSpacing(4);
    int nIndex = 0;
    for (const char* group : {"Widget", "app_upgrade", "FramegateUtility", "SettingsButton", "DialogButton",
                              "PaneButton", "TabButton", "MoveButton", "MoveButtonSmall", "MuteButton"})
    {
        // A resource folder that does not exist gives an empty list, so its group adds no picture
        // and raises no error. Sorting by name keeps each picture in the same place from run to
        // run.
        QStringList files = QDir(QStringLiteral(":/") + QLatin1String(group)).entryList(QDir::Files);
        files.sort();
        for (const QString& file : files)
        {
            QPixmap picture(QStringLiteral(":/") + QLatin1String(group) + QLatin1Char('/') + file);
            // Wide pictures are scaled down in proportion so that one of them cannot stretch its
            // whole column: 320 x 100 becomes 160 x 50. Narrower ones stay as they are.
            if (picture.width() > 160)
                picture = picture.scaledToWidth(160, Qt::SmoothTransformation);
            auto* pLabel = new QLabel;
            pLabel->setPixmap(picture);
            pLabel->setAlignment(Qt::AlignCenter);
            pLabel->setToolTip(file);
            // Fills rows of twelve from left to right. `nIndex` runs on across the groups, so a
            // new group starts right after the last one: index 11 is row 0, column 11, and index
            // 12 is row 1, column 0.
            pGrid->addWidget(pLabel, nIndex / 12, nIndex % 12);
            ++nIndex;
        }
    }
    return pPage;
}

// The menu is returned unopened, and `Shoot` calls `show()` on it like on any window. Opening it
// with `exec()` would block the test until somebody closed the menu.
QWidget* Menu()
{
    auto* pMenu = new QMenu;
    SetMenuStyle(pMenu);
    QAction* pFirst = pMenu->addAction(QStringLiteral("Framegate H4 (K4H0123456)"));
    pFirst->setCheckable(true);
    pFirst->setChecked(true);
    pMenu->addAction(QStringLiteral("Framegate S2 (K2S0000042)"));
    pMenu->addSeparator();
    QAction* pStart = pMenu->addAction(WidgetGallery::T("Start with system"));
    pStart->setCheckable(true);
    pStart->setChecked(true);
    pMenu->addAction(WidgetGallery::T("Exit"))->setEnabled(false);
    pMenu->setFixedWidth(260);
    return pMenu;
}
// The Info table's firmware row (its fourth) alone: the rows above it are hidden.
QWrapperTableWidgetForPageInfo* FirmwareRow()
{
    const QStringList names{WidgetGallery::T("Product name"), WidgetGallery::T("Serial number"),
                            WidgetGallery::T("USB speed"), WidgetGallery::T("Firmware version")};
    auto* pTable = new QWrapperTableWidgetForPageInfo(false, 0, 34, 30, names, 16);
    pTable->SetValues({QStringLiteral("Framegate H4"), QStringLiteral("K4H0123456"),
                       QStringLiteral("USB 3.0"), QStringLiteral("1.2.3")});
    // The three rows above are hidden, not left out, so the firmware row keeps index 3, the same
    // as in `InfoTable`.
    for (int r = 0; r < 3; ++r)
        pTable->GetTable()->setRowHidden(r, true);
    pTable->GetTable()->horizontalHeader()->hide();
    // As wide as on the Info page, so every state's text shows whole.
    pTable->setFixedSize(568, 34 + 2 * 16);
    return pTable;
}

// Every state of the firmware row of the Info table, each with its name.
QWidget* FirmwareRows()
{
    QWidget* pPage = Page();
    auto* pGrid = new QGridLayout(pPage);
    pGrid->setContentsMargins(16, 16, 16, 16);
    pGrid->setHorizontalSpacing(16);
    pGrid->setVerticalSpacing(4);
    const int states[] = {OPT_UI_CHECK,    OPT_UI_CHECKING,    OPT_UI_NEWVER,     OPT_UI_NEWEST,
                          OPT_UI_RETRY,    OPT_UI_DOWNLOADING, OPT_UI_DOWNFAILED, OPT_UI_UPGRADE,
                          OPT_UI_UPFAILED, OPT_UI_UPSUCCESS};
    int nIndex = 0;
    for (const int nState : states)
    {
        QString strName;
        QTextStream stream(&strName);
        QWrapperTableWidget::GetOptTypeName(stream, nState);
        // Makes sure that all text written through the stream has reached `strName` before the
        // caption reads it.
        stream.flush();
        QWrapperTableWidgetForPageInfo* pTable = FirmwareRow();
        pTable->SetOptState(nState, QStringLiteral("1.3.0"), QStringLiteral("2.4 MB"), false);
        // Progress is given only in the downloading state, and after `SetOptState` has put the row
        // into it.
        if (nState == OPT_UI_DOWNLOADING)
            pTable->SetDownloadProgress(42.5f);
        // Each state takes two grid rows, the name above its table. State 0 uses rows 0 and 1,
        // state 3 uses rows 6 and 7.
        const int nRow = nIndex * 2;
        const int nColumn = 0;
        pGrid->addWidget(Caption(strName), nRow, nColumn);
        pGrid->addWidget(pTable, nRow + 1, nColumn);
        ++nIndex;
    }
    return pPage;
}

// The picture of a window and the pop-up windows open over it, as the screen shows them.
QImage WithPopups(QWidget* pWindow, const QList<QWidget*>& popups)
{
    QCoreApplication::processEvents();
    // The area grows to the smallest rectangle around all windows. A window of 200 x 100 at (100,
    // 100) with a pop-up of 100 x 60 at (120, 180) gives 200 x 140, and the pop-up is painted at
    // (20, 80).
    QRect area(pWindow->mapToGlobal(QPoint(0, 0)), pWindow->size());
    for (QWidget* pPopup : popups)
        area |= QRect(pPopup->mapToGlobal(QPoint(0, 0)), pPopup->size());
    QImage image(area.size(), QImage::Format_RGB32);
    // The united rectangle can have corners that no window covers. A new image holds undefined
    // pixels, so these corners need a fill, and a dark one keeps the mean brightness low.
    image.fill(QColor("#161719"));
    QPainter painter(&image);
    // The window goes first and the pop-ups after it, in list order, so that they cover it as they
    // do on the screen.
    painter.drawPixmap(pWindow->mapToGlobal(QPoint(0, 0)) - area.topLeft(), pWindow->grab());
    for (QWidget* pPopup : popups)
        painter.drawPixmap(pPopup->mapToGlobal(QPoint(0, 0)) - area.topLeft(), pPopup->grab());
    return image;
}

// Focus and pop-ups depend on the active window, so this waits for activation as well as for
// exposure. Both waits run the event loop and fail the test when they time out.
void ShowAndActivate(QWidget* pWindow)
{
    pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWindow));
    QApplication::setActiveWindow(pWindow);
    QTRY_VERIFY(pWindow->isActiveWindow());
}

// A combo box with its drop-down list open, the second row chosen.
void OpenComboList(QImage& image)
{
    QScopedPointer<QWidget> pPage(Page());
    auto* pGrid = new QGridLayout(pPage.data());
    // The wide bottom margin leaves free page below the combo box, where the list opens.
    pGrid->setContentsMargins(16, 16, 16, 120);
    auto* pCombo = new WComboBox;
    pCombo->addItems(
        {QStringLiteral("YUY2"), QStringLiteral("NV12"), QStringLiteral("RGB 24"), WidgetGallery::T("Auto")});
    SetComboBoxStyle(pCombo);
    pCombo->setFixedSize(200, 24);
    pCombo->setCurrentIndex(1);
    pGrid->addWidget(Caption(WidgetGallery::T("Color format")), 0, 0);
    pGrid->addWidget(pCombo, 0, 1);
    ShowAndActivate(pPage.data());
    pCombo->showPopup();
    // `view()` is only the list inside the drop-down; its `window()` is the top-level frame that
    // appears on the screen, and that is what has to be grabbed.
    QWidget* pList = pCombo->view()->window();
    QTRY_VERIFY(pList->isVisible());
    image = WithPopups(pPage.data(), {pList});
    pCombo->hidePopup();
}

// The tool tip of the firmware row's update button, as the mouse rests on it.
void ToolTipShown(QImage& image)
{
    QScopedPointer<QWidget> pPage(Page());
    auto* pLayout = new QVBoxLayout(pPage.data());
    pLayout->setContentsMargins(16, 16, 16, 48);
    QWrapperTableWidgetForPageInfo* pTable = FirmwareRow();
    pTable->SetOptState(OPT_UI_NEWVER, QStringLiteral("1.3.0"), QStringLiteral("2.4 MB"), false);
    pLayout->addWidget(pTable);
    ShowAndActivate(pPage.data());
    QWidget* pButton = pTable->GetOptButton();
    QVERIFY(pButton && pButton->isVisible() && !pButton->toolTip().isEmpty());
    // The tip is shown by a direct call with the button's own text, so the picture depends neither
    // on the real mouse pointer nor on the hover delay.
    QToolTip::showText(pButton->mapToGlobal(QPoint(8, 20)), pButton->toolTip(), pButton);
    QWidget* pTip = nullptr;
    // Qt offers no access to the tip's window, so it is looked for by class name among the
    // top-level windows. The macro evaluates the expression again until it is true, and the
    // assignment inside it leaves the window found in `pTip`.
    QTRY_VERIFY((pTip =
                     []
                 {
                     for (QWidget* p : QApplication::topLevelWidgets())
                         if (p->inherits("QTipLabel") && p->isVisible())
                             return p;
                     return static_cast<QWidget*>(nullptr);
                 }()));
    image = WithPopups(pPage.data(), {pTip});
    QToolTip::hideText();
}

// Keyboard focus on each kind of control in turn, one strip per control.
void KeyboardFocus(QImage& image)
{
    RingPage page;
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, QColor("#2b2b2b"));
    page.setPalette(palette);
    auto* pGrid = new QGridLayout(&page);
    pGrid->setContentsMargins(16, 12, 16, 12);
    pGrid->setSpacing(12);
    auto* pButton = Button(WidgetGallery::T("Apply"), QStringLiteral("btn_pane"), QSize(76, 24));
    auto* pCombo = new WComboBox;
    pCombo->addItems({QStringLiteral("YUY2"), QStringLiteral("NV12")});
    SetComboBoxStyle(pCombo);
    pCombo->setFixedSize(160, 24);
    auto* pSpin = new QWrapperSpinBox;
    pSpin->setRange(0, 4096);
    pSpin->setValue(1920);
    SetSpinBoxStyle(pSpin);
    pSpin->setFixedSize(100, 24);
    auto* pSlider = new QWrapperSlider(Qt::Horizontal);
    pSlider->SetRange(0, 100);
    pSlider->SetValue(40);
    pSlider->setFixedWidth(200);
    pGrid->addWidget(pButton, 0, 0);
    pGrid->addWidget(pCombo, 0, 1);
    pGrid->addWidget(pSpin, 0, 2);
    pGrid->addWidget(pSlider, 0, 3);
    page.Register(pButton, 1);
    page.Register(pCombo, 2);
    page.Register(pSpin, 2);
    // The inner slider is registered and later focused, not the wrapper around it, so the same
    // widget has to be used in `controls` below.
    page.Register(pSlider->GetSlider(), 3);
    FocusState::SetKeyboardFocus(true);
    ShowAndActivate(&page);
    const QList<QWidget*> controls{pButton, pCombo, pSpin, static_cast<QWidget*>(pSlider->GetSlider())};
    QList<QImage> strips;
    // The same page is grabbed once per control, after focus has moved and pending events have
    // run, so that each strip shows the finished focus change. The strips are equal in size
    // because the page is not resized in between.
    for (QWidget* pControl : controls)
    {
        pControl->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(pControl->hasFocus());
        QCoreApplication::processEvents();
        strips << page.grab().toImage();
    }
    // This is shared state that outlives the page, so it is switched off again for whatever is
    // shown next.
    FocusState::SetKeyboardFocus(false);
    // Strips are stacked from top to bottom: with four strips of 60 pixels the image is 240 high
    // and the third starts at 120.
    image = QImage(strips.first().width(), strips.first().height() * strips.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    for (int i = 0; i < strips.size(); ++i)
        painter.drawImage(0, i * strips.first().height(), strips[i]);
}
} // namespace

void WidgetGallery::initTestCase()
{
    programlook::ApplyProgramLook();
    // A check that fails inside `ApplyProgramLook` only leaves that function, so the result has to
    // be asked for here.
    if (QTest::currentTestFailed())
        return;
    m_strOutDir = qEnvironmentVariable("FG_BINARY_DIR") + QStringLiteral("/screenshots");
    // Without the variable there is no build folder to write to. A failure in `initTestCase` makes
    // QtTest skip the test functions, so the path built above is then not used.
    QVERIFY(!qEnvironmentVariableIsEmpty("FG_BINARY_DIR"));
}

void WidgetGallery::render_data()
{
    // `render` runs once per row. The value both selects the translators and names the output
    // folder.
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << QStringLiteral("en");
    QTest::newRow("zh") << QStringLiteral("zh");
}

void WidgetGallery::Shoot(QWidget* pWidget, const QString& strName)
{
    QScopedPointer<QWidget> owner(pWidget);
    pWidget->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWidget));
    // Let the queued layout and style work finish before the picture.
    QCoreApplication::processEvents();
    Save(pWidget->grab().toImage(), strName);
}

void WidgetGallery::ShootScene(const Scene& scene, const QString& strName)
{
    QImage image;
    scene(image);
    // A scene that failed may have returned before filling its image. Saving it would only add a
    // second, misleading failure.
    if (QTest::currentTestFailed())
        return;
    Save(image, strName);
}

void WidgetGallery::Save(const QImage& picture, const QString& strName)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // Also protects the division below: an image that is not null has at least one pixel.
    QVERIFY(!image.isNull());
    const QString path = m_strOutDir + QLatin1Char('/') + strName + QStringLiteral(".png");
    // The file is written before its brightness is judged, so a picture that fails the checks can
    // still be opened and looked at.
    QVERIFY2(image.save(path, "PNG"), qPrintable(path));

    // Dark look: a low mean brightness; legible: some light pixels on it.
    double dSum = 0;
    int nLight = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const int nLum = qGray(image.pixel(x, y));
            dSum += nLum;
            if (nLum > 150)
                ++nLight;
        }
    const double dMean = dSum / (image.width() * image.height());
    // The two checks complete each other. A plain #2b2b2b page has a mean of 43 and passes this
    // one, but it has no pixel above 150 and so fails the next. A bright window fails here however
    // legible it is.
    QVERIFY2(dMean < 90, qPrintable(QStringLiteral("%1 mean brightness %2").arg(strName).arg(dMean)));
    QVERIFY2(nLight > 50, qPrintable(QStringLiteral("%1 has no light text").arg(strName)));
}

void WidgetGallery::render()
{
    QFETCH(QString, language);
    // Both translators live on the stack, so they have to stay in scope for the whole pass while
    // the pictures are made.
    QTranslator program;
    QTranslator gallery;
    if (language == QLatin1String("zh"))
    {
        QVERIFY(program.load(QStringLiteral(":/Trans/trans_zh")));
        QVERIFY(gallery.load(QStringLiteral(FG_GALLERY_QM)));
        qApp->installTranslator(&program);
        // Qt asks the translator installed last first, so the gallery's own texts come before
        // those of the program.
        qApp->installTranslator(&gallery);
        // Shows that a translation is really in use. Without it, a missing entry would quietly
        // give English pictures in the Chinese folder.
        QCOMPARE(T("Yes"), QString::fromUtf8("是"));
    }
    // Creates the missing parent folders too, and also succeeds when the folder is already there
    // from an earlier run.
    QVERIFY(QDir().mkpath(m_strOutDir + QLatin1Char('/') + language));
    QWidget main;
    main.setGeometry(0, 0, 608, 736);
    // The global pointer refers to a local widget that is not shown here, so it is valid only
    // until the reset at the end of this function.
    g_pMainWindow = &main;
    FocusState::SetKeyboardFocus(false);

    // The list holds functions, not widgets: each window is built only when its turn comes, with
    // the translators active, and is gone before the next one is built.
    const QList<QPair<QString, std::function<QWidget*()>>> shots{
        {QStringLiteral("buttons"), Buttons},
        {QStringLiteral("tabs"), Tabs},
        {QStringLiteral("forms"), Forms},
        {QStringLiteral("faders"), Faders},
        {QStringLiteral("panels"), Panel},
        {QStringLiteral("info_table"), InfoTable},
        {QStringLiteral("firmware_rows"), FirmwareRows},
        {QStringLiteral("lists"), Lists},
        {QStringLiteral("dialog_logo"), [] { return SampleDialog(false); }},
        {QStringLiteral("dialog_compact"), [] { return SampleDialog(true); }},
        {QStringLiteral("message_box"), MessageBox},
        {QStringLiteral("menu"), Menu},
        {QStringLiteral("icons"), Icons}};
    for (const auto& shot : shots)
    {
        Shoot(shot.second(), language + QLatin1Char('/') + shot.first);
        if (QTest::currentTestFailed())
            break;
    }
    const QList<QPair<QString, Scene>> scenes{{QStringLiteral("combo_list_open"), OpenComboList},
                                              {QStringLiteral("tool_tip"), ToolTipShown},
                                              {QStringLiteral("keyboard_focus"), KeyboardFocus}};
    for (const auto& scene : scenes)
    {
        // Asked before each scene, so a failure among the pictures above skips all scenes, and a
        // failed scene skips those after it.
        if (QTest::currentTestFailed())
            break;
        ShootScene(scene.second, language + QLatin1Char('/') + scene.first);
    }
    g_pMainWindow = nullptr;
    // In the English pass neither translator was installed; removing one that is not installed
    // does nothing, so no condition is needed.
    qApp->removeTranslator(&gallery);
    qApp->removeTranslator(&program);
}

// Provides `main` with a `QApplication`, which widgets need. The class is declared in a source
// file, so the generated moc code has to be included after it.
QTEST_MAIN(WidgetGallery)
#include "test_screenshots.moc"
