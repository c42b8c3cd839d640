/*
 * Runs the editors' message boxes and makes their dialog buttons. Both box functions block in
 * exec() until the box is closed, so the code after a call runs with the answer known.
 */
#include "editors/editormessage.h"

#include "widgets/qwrappermsgbox.h"
#include "widgets/wpushbutton.h"

#include <QCoreApplication>
#include <QString>

namespace
{
constexpr int kBoxType = QWrapperMsgBox::TYPE_NOTICE;
constexpr int kBoxWidth = 420;
constexpr int kBoxHeight = 240;
} // namespace

void ShowEditorNotice(QWidget* pParent, const QString& strText)
{
    QWrapperMsgBox box(kBoxType, strText, QCoreApplication::translate("EditorMessage", "OK"), QString(),
                       kBoxWidth, kBoxHeight, pParent);
    box.exec();
}

bool AskEditorQuestion(QWidget* pParent, const QString& strText)
{
    QWrapperMsgBox box(kBoxType, strText, QCoreApplication::translate("EditorMessage", "Yes"),
                       QCoreApplication::translate("EditorMessage", "No"), kBoxWidth, kBoxHeight, pParent);
    box.exec();
    // Any result other than RESULT_OK counts as a no.
    return box.GetResult() == QWrapperMsgBox::RESULT_OK;
}

void CreateDialogButtons(QWidget* pParent, const QString& strOk, const QString& strCancel, WPushButton*& pOk,
                         WPushButton*& pCancel)
{
    // Both pointers are overwritten whatever they held. The buttons belong to pParent; placing and
    // connecting them is left to the caller.
    pOk = new WPushButton(strOk, pParent);
    pCancel = new WPushButton(strCancel, pParent);
    for (WPushButton* pButton : {pOk, pCancel})
    {
        pButton->setObjectName(QStringLiteral("btn_dialog"));
        pButton->setFixedSize(124, 32);
    }
    pOk->setDefault(true);
}
