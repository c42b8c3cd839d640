#include "widgets/sharedlook.h"

#include "widgets/qcellwidget.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/stylesheetbuilder.h"

#include <QApplication>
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

// Every look that many widgets carry, with its text. A text with a parameter is
// here with the values the program uses; any other value keeps its own sheet.
const std::vector<std::pair<QString, QString>>& Looks()
{
    static const std::vector<std::pair<QString, QString>> looks{
        {QStringLiteral("spinbox"), SpinBoxStyleText()},
        {QStringLiteral("combobox"), ComboBoxStyleText()},
        {QStringLiteral("scrollbar-horizontal"), ScrollBarStyleText(1)},
        {QStringLiteral("scrollbar-vertical"), ScrollBarStyleText(0)},
        {QStringLiteral("slider-horizontal"), SliderStyleText(Qt::Horizontal)},
        {QStringLiteral("slider-vertical"), SliderStyleText(Qt::Vertical)},
        {QStringLiteral("imagebutton-close"), ImageButtonStyleText(QStringLiteral("close"))},
        {QStringLiteral("imagebutton-min"), ImageButtonStyleText(QStringLiteral("min"))},
        {QStringLiteral("menu"), MenuStyleText()},
        {QStringLiteral("checkbox-0"), QWrapperCheckBox::BoxStyleText(0)},
        {QStringLiteral("cellbutton-default"), QCellWidget::ButtonStyleText(true)},
        {QStringLiteral("cellbutton-common"), QCellWidget::ButtonStyleText(false)},
    };
    return looks;
}

bool IsShared(const QString& strLook, const QString& strText)
{
    if (!qApp || !qApp->styleSheet().endsWith(EndMarker()))
        return false;
    for (const auto& look : Looks())
        if (look.first == strLook)
            return look.second == strText;
    return false;
}

// One selector for the application's sheet: the attribute goes after the leading
// type name, so "QSpinBox::up-button:hover" becomes
// "QSpinBox[look="spinbox"]::up-button:hover"; the second form reaches the
// descendants of such a widget (the drop-down list of a combo box).
QString ScopedSelector(const QString& strSelector, const QString& strAttribute)
{
    int nEnd = 0;
    while (nEnd < strSelector.size() &&
           (strSelector.at(nEnd).isLetterOrNumber() || strSelector.at(nEnd) == QLatin1Char('_')))
        ++nEnd;
    return strSelector.left(nEnd) + strAttribute + strSelector.mid(nEnd) + QStringLiteral(", *") +
           strAttribute + QLatin1Char(' ') + strSelector;
}

void Repolish(QWidget* pWidget)
{
    pWidget->style()->unpolish(pWidget);
    pWidget->style()->polish(pWidget);
    pWidget->update();
}
} // namespace

namespace sharedlook
{
QString ScopedText(const QString& strText, const QString& strLook)
{
    const QString strAttribute = QStringLiteral("[") + QLatin1String(PropertyName) + QStringLiteral("=\"") +
                                 strLook + QStringLiteral("\"]");
    QString strResult;
    int nPos = 0;
    while (nPos < strText.size())
    {
        const int nOpen = strText.indexOf(QLatin1Char('{'), nPos);
        if (nOpen < 0)
            break;
        const int nClose = strText.indexOf(QLatin1Char('}'), nOpen);
        if (nClose < 0)
            break;
        QStringList scoped;
        for (const QString& strSelector : strText.mid(nPos, nOpen - nPos).split(QLatin1Char(',')))
            scoped << ScopedSelector(strSelector.trimmed(), strAttribute);
        strResult +=
            scoped.join(QStringLiteral(", ")) + strText.mid(nOpen, nClose + 1 - nOpen) + QLatin1Char('\n');
        nPos = nClose + 1;
    }
    return strResult;
}

QString ApplicationStyleSheet(const QString& strProgramSheet)
{
    QString strSheet = strProgramSheet + QStringLiteral("\n/* Looks that many widgets share: each set once "
                                                        "here, by the widget's \"look\" property */\n");
    for (const auto& look : Looks())
        strSheet += ScopedText(look.second, look.first);
    return strSheet + EndMarker();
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
    pWidget->setProperty(PropertyName, strLook);
    if (!pWidget->styleSheet().isEmpty())
        pWidget->setStyleSheet(QString());
    Repolish(pWidget);
}

bool HasSharedLook(const QWidget* pWidget, const QString& strLook)
{
    return pWidget && pWidget->styleSheet().isEmpty() &&
           pWidget->property(PropertyName).toString() == strLook;
}
} // namespace sharedlook
