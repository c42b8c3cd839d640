/*
 * Builds and updates the small controls that the panels share. The Make functions give a control
 * its size, colours and starting state, and MakeVideoRow lines finished controls up in one row.
 * The Show functions are for values that come from the device: each blocks the control's signals
 * until it returns, so slots connected to the control do not take the shown value for a user's
 * change.
 */
#include "pages/videopanelcontrols.h"

#include "widgets/fgpalette.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrapperspinbox.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wcombobox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QSignalBlocker>

#include <algorithm>

QWrapperCheckBox* MakeVideoOverrideBox(const QString& strText, QWidget* pParent)
{
    auto* pBox = new QWrapperCheckBox(strText, false, FgPalette::kTextGrey, FgPalette::kPanel, 0, pParent);
    pBox->setFixedSize(136, 24);
    return pBox;
}

QWrapperCheckBox* MakeVideoEffectBox(const QString& strText, QWidget* pParent)
{
    auto* pBox = new QWrapperCheckBox(strText, true, FgPalette::kTextCool, FgPalette::kPanel, 0, pParent);
    pBox->setFixedSize(76, 24);
    return pBox;
}

QLabel* MakeVideoLabel(const QString& strText, int nWidth, QWidget* pParent)
{
    auto* pLabel = new QLabel(strText, pParent);
    if (nWidth > 0)
        pLabel->setFixedSize(nWidth, 24);
    else
        pLabel->setFixedHeight(24);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetLabelStyle(pLabel, FgPalette::kTextCool, FgPalette::kPanel, 0, FgPalette::kEdge, 0, 0);
    return pLabel;
}

QLabel* MakeVideoSeparator(const QString& strText, int nWidth, QWidget* pParent)
{
    auto* pLabel = new QLabel(strText, pParent);
    pLabel->setFixedWidth(nWidth);
    pLabel->setAlignment(Qt::AlignCenter);
    SetLabelStyle(pLabel, FgPalette::kTextCool, FgPalette::kPanel, 0, FgPalette::kEdge, 0, 0);
    return pLabel;
}

WComboBox* MakeVideoList(const QStringList& items, QWidget* pParent)
{
    auto* pList = new WComboBox(pParent);
    pList->setFixedSize(356, 24);
    pList->setFocusPolicy(Qt::StrongFocus);
    // The list takes ownership of this popup view, so nothing else needs to free it.
    pList->setView(new QListView(pList));
    pList->addItems(items);
    SetComboBoxStyle(pList);
    pList->setCurrentIndex(0);
    return pList;
}

QWrapperSpinBox* MakeVideoSpin(int nWidth, int nMin, int nMax, int nValue, QWidget* pParent)
{
    auto* pSpin = new QWrapperSpinBox(pParent);
    pSpin->setFixedSize(nWidth, 24);
    // The range goes first, because a spin box clamps a value to the range it has at that moment.
    pSpin->setRange(nMin, nMax);
    pSpin->setValue(nValue);
    SetSpinBoxStyle(pSpin);
    return pSpin;
}

QHBoxLayout* MakeVideoRow(std::initializer_list<QWidget*> widgets)
{
    auto* pRow = new QHBoxLayout;
    pRow->setSpacing(0);
    pRow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* p : widgets)
        pRow->addWidget(p);
    pRow->addStretch();
    return pRow;
}

// Column 1, the one with the controls, takes the width the captions leave over.
void SetVideoGridSpacing(QGridLayout* pGrid)
{
    pGrid->setColumnStretch(1, 1);
    pGrid->setHorizontalSpacing(12);
    pGrid->setVerticalSpacing(8);
    pGrid->setContentsMargins(8, 16, 8, 16);
}

// The box stays usable in either state, as it is the way to turn the override on; the list can be
// changed only while the override is on. nIndex is shown even when the list is disabled, so the
// automatic value can still be read.
void ShowVideoOverride(QWrapperCheckBox* pBox, WComboBox* pList, bool bOn, int nIndex)
{
    const QSignalBlocker blockList(pList);
    const QSignalBlocker blockBox(pBox);
    pBox->setEnabled(true);
    pBox->SetChecked(bOn);
    pList->setEnabled(bOn);
    pList->setCurrentIndex(nIndex);
}

void ShowVideoSpin(QWrapperSpinBox* pSpin, int nMin, int nMax, bool bEnabled, int nValue)
{
    const QSignalBlocker block(pSpin);
    // An upper bound below the lower one collapses the range to nMin: 16 and 0 give 16 to 16.
    pSpin->setRange(nMin, std::max(nMin, nMax));
    pSpin->setEnabled(bEnabled);
    pSpin->setValue(nValue);
}

void ShowVideoListIndex(WComboBox* pList, int nIndex)
{
    const QSignalBlocker block(pList);
    pList->setCurrentIndex(nIndex);
}

void ShowVideoBox(QWrapperCheckBox* pBox, bool bChecked)
{
    const QSignalBlocker block(pBox);
    pBox->SetChecked(bChecked);
}
