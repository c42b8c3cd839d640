#include "widgets/sharedlook.h"

#include "widgets/fgpalette.h"
#include "widgets/qcellwidget.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrappertablewidget.h"
#include "widgets/stylesheetbuilder.h"

#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <utility>
#include <vector>

namespace
{
const QString& EndMarker()
{
    static const QString marker = QStringLiteral("\n/* end of the shared looks */\n");
    return marker;
}

struct Look
{
    QString strName;
    QString strText;
    // The types of the rules that also reach the widget's descendants, as the text
    // set on the widget itself did: the drop-down list of a combo box, the tool tip
    // of a table cell. Other rules are for the widget alone.
    QStringList descendantTypes;
};

Look OptionRowTextLook(bool bValue, const QColor& colour)
{
    return {sharedlook::OptionRowTextLookName(bValue, colour), OptionRowTextStyleText(bValue, colour), {}};
}

// Every look that many widgets carry, with its text. A text with a parameter is
// here with the values the program uses; any other value keeps its own sheet.
const std::vector<Look>& Looks()
{
    // A cell's look reaches its tool tip only: the cells are labels that hold no label,
    // and to a style sheet a tool tip is a QToolTip, never a QLabel. A rule for the
    // cells' QLabel descendants would match nothing and have every label of the program
    // look up the look of each of its parents.
    const QStringList tipTypes{QStringLiteral("QToolTip")};
    static const std::vector<Look> looks{
        {QStringLiteral("spinbox"), SpinBoxStyleText(), {}},
        {QStringLiteral("combobox"), ComboBoxStyleText(), {QStringLiteral("QListView")}},
        {QStringLiteral("scrollbar-horizontal"), ScrollBarStyleText(1), {}},
        {QStringLiteral("scrollbar-vertical"), ScrollBarStyleText(0), {}},
        {QStringLiteral("slider-horizontal"), SliderStyleText(Qt::Horizontal), {}},
        {QStringLiteral("slider-vertical"), SliderStyleText(Qt::Vertical), {}},
        {QStringLiteral("imagebutton-close"), ImageButtonStyleText(QStringLiteral("close")), {}},
        {QStringLiteral("imagebutton-min"), ImageButtonStyleText(QStringLiteral("min")), {}},
        {QStringLiteral("menu"), MenuStyleText(), {}},
        {QStringLiteral("checkbox-0"), QWrapperCheckBox::BoxStyleText(0), {}},
        {QStringLiteral("cellwidget"), QCellWidget::CellStyleText(), {}},
        {QStringLiteral("colourspacecell"), ColourSpaceCellStyleText(), {}},
        {QStringLiteral("celllabel"), CellWidgetLabelStyleText(), {}},
        {QStringLiteral("cellbutton-default"), QCellWidget::ButtonStyleText(true), {}},
        {QStringLiteral("cellbutton-common"), QCellWidget::ButtonStyleText(false), {}},
        {QStringLiteral("tablecell"), QWrapperTableWidget::CellLabelStyleText(), tipTypes},
        {QStringLiteral("tablecell-name"), QWrapperTableWidget::CellLabelStyleText(true, false), tipTypes},
        {QStringLiteral("tablecell-name-last"), QWrapperTableWidget::CellLabelStyleText(true, true),
         tipTypes},
        {QStringLiteral("tablecell-value"), QWrapperTableWidget::CellLabelStyleText(false, false), tipTypes},
        {QStringLiteral("tablecell-value-last"), QWrapperTableWidget::CellLabelStyleText(false, true),
         tipTypes},
        {QStringLiteral("updatebutton-info"),
         QWrapperTableWidget::UpdateButtonStyleText(QStringLiteral("info")), tipTypes},
        {QStringLiteral("updatebutton-check"),
         QWrapperTableWidget::UpdateButtonStyleText(QStringLiteral("check")), tipTypes},
        {QStringLiteral("updatebutton-download"),
         QWrapperTableWidget::UpdateButtonStyleText(QStringLiteral("download")), tipTypes},
        {QStringLiteral("updatebutton-cancel"),
         QWrapperTableWidget::UpdateButtonStyleText(QStringLiteral("cancel")), tipTypes},
        {QStringLiteral("updatebutton-update"),
         QWrapperTableWidget::UpdateButtonStyleText(QStringLiteral("update")), tipTypes},
        {QStringLiteral("updatebutton-retry"),
         QWrapperTableWidget::UpdateButtonStyleText(QStringLiteral("retry")), tipTypes},
        {QStringLiteral("updatebutton-help"),
         QWrapperTableWidget::UpdateButtonStyleText(QStringLiteral("help")), tipTypes},
        {QStringLiteral("listcell-row"), ListCellLabelStyleText(false, false), tipTypes},
        {QStringLiteral("listcell-row-first"), ListCellLabelStyleText(false, true), tipTypes},
        {QStringLiteral("listcell-last"), ListCellLabelStyleText(true, false), tipTypes},
        {QStringLiteral("listcell-last-first"), ListCellLabelStyleText(true, true), tipTypes},
        {QStringLiteral("progressbar-0"), ProgressBarStyleText(0), {}},
        {QStringLiteral("progressbar-2"), ProgressBarStyleText(2), {}},
        // The firmware option row goes into its table cell whole: a sheet of its own on any
        // of its widgets would have that widget, and the row's whole tree, polished again then.
        {QStringLiteral("optionrow"), OptionRowStyleText(), {}},
        {QStringLiteral("optionrow-movie"), OptionRowMovieStyleText(), {}},
        OptionRowTextLook(true, FgPalette::kTextGrey),
        OptionRowTextLook(true, FgPalette::kAccent),
        OptionRowTextLook(true, FgPalette::kError),
        OptionRowTextLook(false, FgPalette::kTextBright),
        OptionRowTextLook(false, FgPalette::kAccent),
        OptionRowTextLook(false, FgPalette::kError),
    };
    return looks;
}

bool IsShared(const QString& strLook, const QString& strText)
{
    if (!qApp || !qApp->styleSheet().endsWith(EndMarker()))
        return false;
    for (const Look& look : Looks())
        if (look.strName == strLook)
            return look.strText == strText;
    return false;
}

// Appends one selector for the application's sheet: the attribute goes after the
// leading type name, so "QSpinBox::up-button:hover" becomes
// "QSpinBox[look="spinbox"]::up-button:hover"; a rule that reaches descendants gets a
// second form for them ("*[look="combobox"] QListView").
void AppendScopedSelector(QString& strOut, QStringRef selector, const QString& strAttribute,
                          const QStringList& descendantTypes)
{
    selector = selector.trimmed();
    int nEnd = 0;
    while (nEnd < selector.size() &&
           (selector.at(nEnd).isLetterOrNumber() || selector.at(nEnd) == QLatin1Char('_')))
        ++nEnd;
    const QStringRef type = selector.left(nEnd);
    strOut += type;
    strOut += strAttribute;
    strOut += selector.mid(nEnd);
    if (!descendantTypes.contains(QStringView(type)))
        return;
    strOut += QLatin1String(", *");
    strOut += strAttribute;
    strOut += QLatin1Char(' ');
    strOut += selector;
}

// Appends strText with every selector of it scoped to the look: the text's rules one
// to a line, their declarations as they are.
void AppendScopedText(QString& strOut, const QString& strText, const QString& strLook,
                      const QStringList& descendantTypes)
{
    const QString strAttribute = QLatin1Char('[') + QLatin1String(sharedlook::PropertyName) +
                                 QLatin1String("=\"") + strLook + QLatin1String("\"]");
    int nPos = 0;
    while (nPos < strText.size())
    {
        const int nOpen = strText.indexOf(QLatin1Char('{'), nPos);
        if (nOpen < 0)
            break;
        const int nClose = strText.indexOf(QLatin1Char('}'), nOpen);
        if (nClose < 0)
            break;
        for (int nStart = nPos;;)
        {
            int nComma = strText.indexOf(QLatin1Char(','), nStart);
            if (nComma < 0 || nComma > nOpen)
                nComma = nOpen;
            AppendScopedSelector(strOut, strText.midRef(nStart, nComma - nStart), strAttribute,
                                 descendantTypes);
            if (nComma == nOpen)
                break;
            strOut += QLatin1String(", ");
            nStart = nComma + 1;
        }
        strOut += strText.midRef(nOpen, nClose + 1 - nOpen);
        strOut += QLatin1Char('\n');
        nPos = nClose + 1;
    }
}

// As a new sheet of its own does: the rules worked out again, and the widget told,
// so that one that lays out its contents by its borders (a label) lays them out again.
void Repolish(QWidget* pWidget)
{
    pWidget->style()->unpolish(pWidget);
    pWidget->style()->polish(pWidget);
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(pWidget, &styleChange);
    pWidget->update();
}
} // namespace

namespace sharedlook
{
QString OptionRowTextLookName(bool bValue, const QColor& colour)
{
    return (bValue ? QStringLiteral("optionrow-value-") : QStringLiteral("optionrow-state-")) +
           colour.name().mid(1);
}

QString ScopedText(const QString& strText, const QString& strLook, const QStringList& descendantTypes)
{
    QString strResult;
    AppendScopedText(strResult, strText, strLook, descendantTypes);
    return strResult;
}

QString ApplicationStyleSheet(const QString& strProgramSheet)
{
    static const QLatin1String heading("\n/* Looks that many widgets share: each set once "
                                       "here, by the widget's \"look\" property */\n");
    // Built in one string, which the application then keeps: the looks come to about
    // half as much again as their own texts once scoped.
    int nLength = strProgramSheet.size() + heading.size() + EndMarker().size();
    for (const Look& look : Looks())
        nLength += look.strText.size() + look.strText.size() / 2;
    QString strSheet;
    strSheet.reserve(nLength);
    strSheet += strProgramSheet;
    strSheet += heading;
    for (const Look& look : Looks())
        AppendScopedText(strSheet, look.strText, look.strName, look.descendantTypes);
    strSheet += EndMarker();
    return strSheet;
}

void ApplyLook(QWidget* pWidget, const QString& strLook, const QString& strText)
{
    if (!pWidget)
        return;
    if (!IsShared(strLook, strText))
    {
        if (pWidget->property(PropertyName).isValid())
            pWidget->setProperty(PropertyName, QVariant());
        pWidget->setStyleSheet(strText);
        return;
    }
    // The same look again changes nothing: its rules already hold for the widget.
    if (pWidget->styleSheet().isEmpty() && pWidget->property(PropertyName).toString() == strLook)
        return;
    pWidget->setProperty(PropertyName, strLook);
    if (!pWidget->styleSheet().isEmpty())
        pWidget->setStyleSheet(QString());
    // A widget not polished yet takes the look when it is first polished (the style
    // forgets then what it worked out for the widget before); one already polished is
    // polished again, as a new sheet of its own would have been.
    if (pWidget->testAttribute(Qt::WA_WState_Polished))
        Repolish(pWidget);
}

bool HasSharedLook(const QWidget* pWidget, const QString& strLook)
{
    return pWidget && pWidget->styleSheet().isEmpty() &&
           pWidget->property(PropertyName).toString() == strLook;
}
} // namespace sharedlook
