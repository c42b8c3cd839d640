#pragma once
// The style sheets composed in code, one builder per control kind. Each sets
// its text on the given widget, replacing any style sheet the widget had.

#include <QColor>
#include <QString>
#include <Qt>

class QLabel;
class QSpinBox;
class QWidget;

void SetLabelStyle(QLabel* pLabel, QColor text, QColor background, int nBorderWidth, QColor borderColor,
                   int nRadius, int nPaddingLeft);
void SetTextEditStyle(QWidget* pWidget);
void SetTextEditPanelStyle(QWidget* pWidget);
void SetTextEditRoundStyle(QWidget* pWidget);
void SetComboBoxStyle(QWidget* pWidget);
void SetHeaderViewStyle(QWidget* pWidget);
// nOrientation 1 is horizontal, any other value vertical.
void SetScrollBarStyle(QWidget* pWidget, int nOrientation);
void SetImageButtonStyle(QWidget* pWidget, const QString& strName);
void SetMenuStyle(QWidget* pWidget);
void SetFocusImageButtonStyle(QWidget* pWidget, const QString& strName);
void SetSpinBoxStyle(QSpinBox* pSpinBox);
void SetProgressBarStyle(QWidget* pBar, int nRadius);
void SetSliderStyle(QWidget* pSlider, Qt::Orientation orientation);

// The texts themselves, for the builders above and for whoever needs to
// compare or combine them.
QString LabelStyleText(QColor text, QColor background, int nBorderWidth, QColor borderColor, int nRadius,
                       int nPaddingLeft);
QString TextEditStyleText();
QString TextEditPanelStyleText();
QString TextEditRoundStyleText();
QString ComboBoxStyleText();
QString HeaderViewStyleText();
QString ScrollBarStyleText(int nOrientation);
QString ImageButtonStyleText(const QString& strName);
QString MenuStyleText();
QString FocusImageButtonStyleText(const QString& strName);
QString SpinBoxStyleText();
QString ProgressBarStyleText(int nRadius);
QString SliderStyleText(Qt::Orientation orientation);
// A cell label of the editors' lists: a line on the left unless in the first column,
// one at the bottom unless in the last row.
QString ListCellLabelStyleText(bool bLastRow, bool bFirstColumn);

// Texts that one kind of widget carries as its own sheet.
// The audio editor's tree of nodes.
QString AudioTreeStyleText();
// A row of the colour-space list.
QString ColourSpaceCellStyleText();
// A caption on a dialog's body: grey text, no background of its own.
QString PlainCaptionStyleText();
// The note under the custom timing table.
QString TimingNoteStyleText();
// The name cell of a custom timing row.
QString TimingRowNameStyleText();
// The value cell of a custom timing row.
QString TimingCellStyleText();
// The list of a timing's details.
QString TimingsDetailListStyleText();
// The warning strip of the download window.
QString WarningBarStyleText();
// The text of a table cell with a button.
QString CellWidgetLabelStyleText();
// The title bar of dialogs and message boxes.
QString DialogTitleBarStyleText();
// The body of a message box.
QString MessageBodyStyleText();
// The button row of a message box.
QString MessageFooterStyleText();
// The value beside a fader.
QString SliderValueStyleText();
// The frame of the firmware option row's buttons.
QString OptionRowStyleText();
// The firmware option row's texts in the given colour: the version in the value
// column (bValue) and the state beside it.
QString OptionRowTextStyleText(bool bValue, const QColor& colour);
// The label that holds the row's "checking" animation.
QString OptionRowMovieStyleText();
// The property pages' tabs.
QString PropertyTabStyleText();
// The cells of the NAME/VALUE table: the one-cell form, and by column and row.
QString TableCellLabelStyleText();
QString TableCellLabelStyleText(bool bNameColumn, bool bLastRow);
// A picture button of the firmware option row ("info", "check", "download", ...).
QString UpdateButtonStyleText(const QString& strName);
