#pragma once
// Whether the information table's firmware option row shows its texts whole: each label
// shown holds all its text (wrapped, the lines it needs; on one line, its width), lies within
// the table's view, and every row shown lies within the view as well.

#include "widgets/qtablewidgetwrapper.h"
#include "widgets/qwrappertablewidget.h"

#include <QHeaderView>
#include <QLabel>
#include <QString>

// Empty when the row shows whole; else what is cut.
inline QString CutOptRowText(const QWrapperTableWidget& table)
{
    const QTableWidget* pView = table.GetTable();
    const QRect view = pView->viewport()->rect();
    for (const QLabel* pLabel : {table.GetValueText(), table.GetStateText()})
    {
        if (!pLabel || !pLabel->isVisible())
            continue;
        const QSize need(pLabel->wordWrap() ? 0 : pLabel->sizeHint().width(),
                         pLabel->wordWrap() ? pLabel->heightForWidth(pLabel->width())
                                            : pLabel->sizeHint().height());
        if (need.width() > pLabel->width() || need.height() > pLabel->height())
            return QStringLiteral("\"%1\" needs %2 x %3, its label is %4 x %5")
                .arg(pLabel->text())
                .arg(need.width())
                .arg(need.height())
                .arg(pLabel->width())
                .arg(pLabel->height());
        const QRect label(pLabel->mapTo(pView->viewport(), QPoint(0, 0)), pLabel->size());
        if (!view.contains(label))
            return QStringLiteral("\"%1\" lies at %2,%3 %4 x %5, out of the view's %6 x %7")
                .arg(pLabel->text())
                .arg(label.x())
                .arg(label.y())
                .arg(label.width())
                .arg(label.height())
                .arg(view.width())
                .arg(view.height());
    }
    for (int r = 0; r < pView->rowCount(); ++r)
        if (!pView->isRowHidden(r) && !view.contains(pView->visualRect(pView->model()->index(r, 1))))
            return QStringLiteral("row %1 is cut off").arg(r);
    return QString();
}
