/*
 * Asks for a width and a height, either to change a given resolution or to enter a new one; the
 * two constructors differ in the starting texts and the dialog height. OK checks the range, then
 * looks for a duplicate in m_held, and accepts only when both pass. Otherwise the reason shows in
 * the error label until the next edit. The caller reads the result with GetResolution after the
 * dialog was accepted, and m_held has to be filled before OK is pressed.
 */
#include "editors/qresolutiondialog.h"

#include "editors/editormessage.h"
#include "widgets/fgpalette.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QVBoxLayout>

namespace
{
void StyleDialogLabel(QLabel* pLabel, QColor text)
{
    SetLabelStyle(pLabel, text, FgPalette::kDialog, 0, FgPalette::kEdge, 0, 0);
}
} // namespace

QResolutionDialog::QResolutionDialog(int nWidth, int nHeight, QWidget* pParent)
    : QCustomDialog(pParent, true, false), m_nOpeningWidth(nWidth), m_nOpeningHeight(nHeight)
{
    // The size must be set before BuildContent, which derives the body from it: 280 - 45 gives a
    // body height of 235 here, and 300 - 45 gives 255 in the other constructor.
    setFixedSize(420, 280);
    SetContent(BuildContent(true), QString());
    connect(this, &QCustomDialog::inputSourceChanged, this, &QResolutionDialog::OnCloseDialog);
}

QResolutionDialog::QResolutionDialog(QWidget* pParent) : QCustomDialog(pParent, true, false)
{
    setFixedSize(420, 300);
    SetContent(BuildContent(false), QString());
    connect(this, &QCustomDialog::inputSourceChanged, this, &QResolutionDialog::OnCloseDialog);
}

QWidget* QResolutionDialog::BuildContent(bool bModify)
{
    auto* pBody = new QWidget(this);
    pBody->setFixedSize(width(), height() - 45);
    const QColor text = FgPalette::kTextSoft;
    auto* pHint = new QLabel(tr("Please enter a number between 128 and 4096."), pBody);
    auto* pWidthLabel = new QLabel(tr("Width"), pBody);
    auto* pHeightLabel = new QLabel(tr("Height"), pBody);
    for (QLabel* pLabel : {pHint, pWidthLabel, pHeightLabel})
    {
        pLabel->setFixedHeight(24);
        StyleDialogLabel(pLabel, text);
    }
    QLabel* apColons[2];
    // The loop variable is a reference to the pointer, so each new label is stored in the array
    // for the grid below.
    for (QLabel*& pColon : apColons)
    {
        pColon = new QLabel(QStringLiteral(" : "), pBody);
        pColon->setFixedSize(50, 24);
        pColon->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        StyleDialogLabel(pColon, text);
    }
    m_pWidthEdit = new QLineEdit(bModify ? QString::number(m_nOpeningWidth) : QStringLiteral("1920"), pBody);
    m_pHeightEdit =
        new QLineEdit(bModify ? QString::number(m_nOpeningHeight) : QStringLiteral("1080"), pBody);
    for (QLineEdit* pEdit : {m_pWidthEdit, m_pHeightEdit})
    {
        pEdit->setObjectName(QStringLiteral("lineedit_dialog"));
        pEdit->setFixedHeight(24);
        // Allows one to four digits with no leading zero, so 1 to 9999 can be typed; the real
        // range is checked on OK. The edit owns its validator.
        pEdit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[1-9][0-9]{0,3}")), pEdit));
        connect(pEdit, &QLineEdit::textChanged, this, &QResolutionDialog::OnTextChanged);
        // QLineEdit emits returnPressed only for input its validator accepts, so Return in an
        // empty field does nothing, while the OK button still runs the check.
        connect(pEdit, &QLineEdit::returnPressed, this, &QResolutionDialog::OnOkBtnClicked);
    }
    m_pErrorLabel = new QLabel(pBody);
    m_pErrorLabel->setFixedHeight(24);
    StyleDialogLabel(m_pErrorLabel, FgPalette::kError);

    CreateDialogButtons(pBody, tr("OK"), tr("Cancel"), m_pOkButton, m_pCancelButton);
    connect(m_pOkButton, &QPushButton::clicked, this, &QResolutionDialog::OnOkBtnClicked);
    connect(m_pCancelButton, &QPushButton::clicked, this, &QResolutionDialog::OnCancelBtnClicked);

    auto* pGrid = new QGridLayout();
    pGrid->setHorizontalSpacing(8);
    pGrid->setVerticalSpacing(10);
    pGrid->setContentsMargins(0, 0, 80, 0);
    pGrid->addWidget(pWidthLabel, 0, 0);
    pGrid->addWidget(apColons[0], 0, 1);
    pGrid->addWidget(m_pWidthEdit, 0, 2);
    pGrid->addWidget(pHeightLabel, 1, 0);
    pGrid->addWidget(apColons[1], 1, 1);
    pGrid->addWidget(m_pHeightEdit, 1, 2);
    auto* pButtons = new QHBoxLayout();
    pButtons->setSpacing(38);
    pButtons->addStretch();
    pButtons->addWidget(m_pOkButton);
    pButtons->addWidget(m_pCancelButton);
    pButtons->addSpacing(50);
    auto* pLayout = new QVBoxLayout(pBody);
    pLayout->setSpacing(10);
    pLayout->setContentsMargins(10, 20, 10, 35);
    pLayout->addWidget(pHint);
    pLayout->addSpacing(10);
    pLayout->addLayout(pGrid);
    pLayout->addWidget(m_pErrorLabel);
    pLayout->addStretch();
    pLayout->addLayout(pButtons);
    return pBody;
}

void QResolutionDialog::GetResolution(int& nWidth, int& nHeight) const
{
    // An empty field gives 0, as toInt does for any text that is not a number.
    nWidth = m_pWidthEdit->text().toInt();
    nHeight = m_pHeightEdit->text().toInt();
}

bool QResolutionDialog::ResolutionExists(int nWidth, int nHeight) const
{
    return m_held.contains(QSize(nWidth, nHeight));
}

void QResolutionDialog::OnCloseDialog()
{
    reject();
}

void QResolutionDialog::OnOkBtnClicked()
{
    int nWidth = 0;
    int nHeight = 0;
    GetResolution(nWidth, nHeight);
    // The range comes first and holds for the opening size as well, even if it was not changed.
    if (nWidth < MIN_SIZE || nWidth > MAX_SIZE || nHeight < MIN_SIZE || nHeight > MAX_SIZE)
    {
        m_pErrorLabel->setText(tr("Please enter a valid number."));
        return;
    }
    // The opening size may be confirmed unchanged although it is in m_held. Opened at 1280 x 720,
    // that size is accepted again, while changing it to a held 1920 x 1080 is refused.
    if ((nWidth != m_nOpeningWidth || nHeight != m_nOpeningHeight) && ResolutionExists(nWidth, nHeight))
    {
        m_pErrorLabel->setText(tr("The resolution you entered already exists."));
        return;
    }
    accept();
}

void QResolutionDialog::OnCancelBtnClicked()
{
    reject();
}

void QResolutionDialog::OnTextChanged(QString)
{
    // The message was about the old text, so any edit in either field removes it.
    m_pErrorLabel->clear();
}

void QResolutionDialog::OnCurrentDeviceLost2()
{
    // Ends like Cancel, so the caller does not take the typed size for a device that is gone.
    reject();
}
