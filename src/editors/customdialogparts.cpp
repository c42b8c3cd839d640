/*
 * Creates labels, buttons and row layouts for dialogs without giving them a parent. The caller
 * must add the returned rows to a dialog's layout, which then takes ownership of the widgets in
 * them.
 */
#include "editors/customdialogparts.h"

#include "widgets/fgpalette.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"

#include <QBoxLayout>
#include <QLabel>

QLabel* CustomDialogLabel(const QString& strText, const QColor& textColor)
{
    auto* pLabel = new QLabel(strText);
    SetLabelStyle(pLabel, textColor, FgPalette::kDialog, 0, FgPalette::kEdge, 0, 0);
    return pLabel;
}

QHBoxLayout* CustomDialogButtons(const QString& strOk, const QString& strCancel, WPushButton*& pOk,
                                 WPushButton*& pCancel)
{
    pOk = new WPushButton(strOk);
    pCancel = new WPushButton(strCancel);
    for (WPushButton* pButton : {pOk, pCancel})
    {
        pButton->setObjectName(QStringLiteral("btn_dialog"));
        pButton->setFixedSize(124, 32);
    }
    // In a dialog, Enter then presses this button.
    pOk->setDefault(true);
    auto* pRow = new QHBoxLayout;
    pRow->addStretch();
    pRow->addWidget(pOk);
    pRow->addStretch();
    pRow->addWidget(pCancel);
    // Three equal stretches share the spare width, so the gaps beside and between the buttons
    // match.
    pRow->addStretch();
    return pRow;
}

QHBoxLayout* CustomDialogRow(QLabel* pLabel)
{
    auto* pRow = new QHBoxLayout;
    pRow->setContentsMargins(20, 0, 20, 0);
    pRow->addWidget(pLabel);
    return pRow;
}
