#pragma once
// Parts the custom rate and custom size dialogs share: their labels on the dialog
// body's colour, and the row of "OK" (the default button) and "Cancel".

#include <QColor>
#include <QString>

class QHBoxLayout;
class QLabel;
class WPushButton;

QLabel* CustomDialogLabel(const QString& strText, const QColor& textColor);
// A row of stretch, OK, stretch, Cancel, stretch; the buttons come back through the pointers.
QHBoxLayout* CustomDialogButtons(const QString& strOk, const QString& strCancel, WPushButton*& pOk,
                                 WPushButton*& pCancel);
// The hint or message label in a row with the dialogs' side margins.
QHBoxLayout* CustomDialogRow(QLabel* pLabel);
