#pragma once
// The editors' notices and questions: a message box of the kit, 420 x 240, run
// modally with the given parent. Callers hold no device lock while it is open.

class QString;
class QWidget;
class WPushButton;

// A notice with one "OK" button.
void ShowEditorNotice(QWidget* pParent, const QString& strText);
// A question with "Yes" and "No"; true when the user answered "Yes".
bool AskEditorQuestion(QWidget* pParent, const QString& strText);

// The "OK" (default) and "Cancel" buttons of the editors' dialogs, 124 x 32, object name
// "btn_dialog"; the texts are the caller's translations.
void CreateDialogButtons(QWidget* pParent, const QString& strOk, const QString& strCancel, WPushButton*& pOk,
                         WPushButton*& pCancel);
