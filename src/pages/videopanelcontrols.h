#pragma once
// The controls of the Video page's panels, made and set the same way in each panel: the
// override boxes, lists and spin boxes in their sizes and styles, the rows that hold them,
// and the state shown after a load (signals blocked, so showing never writes).

#include <QStringList>

#include <initializer_list>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QWidget;
class QWrapperCheckBox;
class QWrapperSpinBox;
class WComboBox;

// An override box with its caption: "Aspect ratio : ".
QWrapperCheckBox* MakeVideoOverrideBox(const QString& strText, QWidget* pParent);
// A box of the specific effects: "Flip", "Mirror".
QWrapperCheckBox* MakeVideoEffectBox(const QString& strText, QWidget* pParent);
// A caption right-aligned in the first column; nWidth 0 leaves the width free.
QLabel* MakeVideoLabel(const QString& strText, int nWidth, QWidget* pParent);
// The ":" or "," between two spin boxes.
QLabel* MakeVideoSeparator(const QString& strText, int nWidth, QWidget* pParent);
WComboBox* MakeVideoList(const QStringList& items, QWidget* pParent);
QWrapperSpinBox* MakeVideoSpin(int nWidth, int nMin, int nMax, int nValue, QWidget* pParent);
// The second column of a row: the widgets side by side, then a stretch.
QHBoxLayout* MakeVideoRow(std::initializer_list<QWidget*> widgets);
// The spacing and margins of a panel's grid.
void SetVideoGridSpacing(QGridLayout* pGrid);

// The state of one override from its code: on unless automatic, and the list index.
void ShowVideoOverride(QWrapperCheckBox* pBox, WComboBox* pList, bool bOn, int nIndex);
void ShowVideoSpin(QWrapperSpinBox* pSpin, int nMin, int nMax, bool bEnabled, int nValue);
void ShowVideoListIndex(WComboBox* pList, int nIndex);
void ShowVideoBox(QWrapperCheckBox* pBox, bool bChecked);
