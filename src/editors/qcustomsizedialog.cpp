/*
 * Takes one image size from two text fields and accepts it only if it fits the device's capture
 * limits, the step rules and is not in the option list passed in. The constructor reads the limits
 * first, because the hint and the starting values are built from them. OK and Enter both lead to
 * OnOkBtnClicked, which reads the fields through GetSize and either shows a message or accepts.
 * Nothing is sent to the device here; the accepted numbers stay in the fields for GetSize.
 */
#include "editors/qcustomsizedialog.h"

#include "core/ccurrentdevice.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "editors/coutputlistedits.h"
#include "editors/customdialogparts.h"
#include "protocol/kt_report_identity.h"
#include "widgets/fgpalette.h"
#include "widgets/wpushbutton.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>

namespace
{
// The lower bound for both sides. The hint in the constructor spells out 64 as text, so both
// places have to change together.
constexpr int kMinSide = 64;
constexpr int kWidthStep = 4;

// The pattern takes one to four digits without a leading zero, so 9999 can still be typed. The
// real limits are checked in OnOkBtnClicked.
QLineEdit* SideEdit(int nValue)
{
    auto* pEdit = new QLineEdit(QString::number(nValue));
    pEdit->setObjectName(QStringLiteral("lineedit_dialog"));
    pEdit->setFixedSize(152, 24);
    pEdit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[1-9][0-9]{0,3}")), pEdit));
    return pEdit;
}
} // namespace

QCustomSizeDialog::QCustomSizeDialog(const QVector<ListOption>& vecOptions, QWidget* pParent)
    : QCustomDialog(pParent, true, false), m_vecOptions(vecOptions)
{
    setFixedSize(420, 280);
    {
        // Without a device the limits keep their initial 2048, unlike after a failed read. The
        // block ends the device handle before any widget is made.
        if (CCurrentDevice pDevice; pDevice)
        {
            // A failed read leaves 0: the dialog then accepts no size.
            VideoCaps caps;
            pDevice->ReadForDisplay(KTCAP_HID_VIDEO_CAPS, caps);
            m_nMaxWidth = caps.u16MaxCaptureWidth;
            m_nMaxHeight = caps.u16MaxCaptureHeight;
        }
    }

    auto* pHint =
        CustomDialogLabel(tr("The width of the Image is in 64 ~ %1 and in multiples \nof %2. The height is "
                             "in 64 ~ %3 and in multiples of 2.")
                              .arg(m_nMaxWidth)
                              .arg(kWidthStep)
                              .arg(m_nMaxHeight),
                          FgPalette::kTextBright);
    QHBoxLayout* pHintRow = CustomDialogRow(pHint);

    auto* pGrid = new QGridLayout;
    pGrid->setContentsMargins(20, 0, 20, 0);
    pGrid->setHorizontalSpacing(8);
    pGrid->setVerticalSpacing(8);
    m_pWidthEdit = SideEdit(m_nMaxWidth);
    m_pHeightEdit = SideEdit(m_nMaxHeight);
    const QString captions[] = {tr("Image width"), tr("Image height")};
    QLineEdit* edits[] = {m_pWidthEdit, m_pHeightEdit};
    for (int r = 0; r < 2; ++r)
    {
        auto* pCaption = CustomDialogLabel(captions[r], FgPalette::kTextSoft);
        // 76 pixels at least: "Image height" needs more in the program's font.
        pCaption->setMinimumWidth(76);
        pCaption->setFixedHeight(24);
        auto* pColon = CustomDialogLabel(QStringLiteral(" : "), FgPalette::kTextSoft);
        pColon->setFixedSize(40, 24);
        pGrid->addWidget(pCaption, r, 0);
        pGrid->addWidget(pColon, r, 1);
        pGrid->addWidget(edits[r], r, 2);
        // Connected after SideEdit has filled in its number, so the starting text does not reach
        // OnTextChanged, which needs the message label created further down.
        connect(edits[r], &QLineEdit::textChanged, this, &QCustomSizeDialog::OnTextChanged);
        // Qt emits returnPressed only for text the validator accepts, so Enter in an empty field
        // does nothing.
        connect(edits[r], &QLineEdit::returnPressed, this, &QCustomSizeDialog::OnOkBtnClicked);
    }
    pGrid->setColumnStretch(2, 1);
    auto* pGridRow = new QHBoxLayout;
    pGridRow->addLayout(pGrid);
    pGridRow->addStretch();

    m_pMessageLabel = CustomDialogLabel(QString(), FgPalette::kError);
    m_pMessageLabel->setFixedHeight(24);
    QHBoxLayout* pMessageRow = CustomDialogRow(m_pMessageLabel);

    QHBoxLayout* pButtons = CustomDialogButtons(tr("OK"), tr("Cancel"), m_pOkBtn, m_pCancelBtn);
    connect(m_pOkBtn, &QPushButton::clicked, this, &QCustomSizeDialog::OnOkBtnClicked);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &QCustomSizeDialog::OnCancelBtnClicked);

    auto* pBody = new QWidget;
    auto* pLayout = new QVBoxLayout(pBody);
    pLayout->setSpacing(10);
    pLayout->setContentsMargins(12, 12, 12, 0);
    pLayout->addLayout(pHintRow);
    pLayout->addSpacing(10);
    pLayout->addLayout(pGridRow);
    pLayout->addLayout(pMessageRow);
    pLayout->addStretch();
    pLayout->addLayout(pButtons);
    SetContent(pBody, tr("Custom Resolution"));
}

// Either pointer may be null to skip that side. An empty field gives 0, which the lower bound in
// OnOkBtnClicked refuses.
void QCustomSizeDialog::GetSize(int* pWidth, int* pHeight) const
{
    if (pWidth)
        *pWidth = m_pWidthEdit->text().toInt();
    if (pHeight)
        *pHeight = m_pHeightEdit->text().toInt();
}

// Each option holds both sides packed in one value, so it is unpacked before comparing. An empty
// list means no size exists yet.
bool QCustomSizeDialog::IsSizeExisting(int nWidth, int nHeight) const
{
    for (const ListOption& option : m_vecOptions)
    {
        const VideoOutputSize size = COutputListEdits::UnpackSize(option.value);
        if (size.u16Width == nWidth && size.u16Height == nHeight)
            return true;
    }
    return false;
}

void QCustomSizeDialog::OnTextChanged(QString)
{
    m_pMessageLabel->clear();
}

void QCustomSizeDialog::OnOkBtnClicked()
{
    int w = 0;
    int h = 0;
    GetSize(&w, &h);
    // Both limits are inclusive. A width of 1366 fails because 1366 % 4 is 2, while 1368 passes if
    // the device allows it. With limits of 0 no number can be both at least 64 and at most 0.
    const bool bValid = w >= kMinSide && w <= m_nMaxWidth && w % kWidthStep == 0 && h >= kMinSide &&
                        h <= m_nMaxHeight && h % 2 == 0;
    if (!bValid)
        m_pMessageLabel->setText(tr("Please enter a valid number."));
    else if (IsSizeExisting(w, h))
        m_pMessageLabel->setText(tr("The resolution you entered already exists."));
    else
        accept();
}

void QCustomSizeDialog::OnCancelBtnClicked()
{
    reject();
}

// Closes as Cancel does, because the limits were read from the device that is now gone.
void QCustomSizeDialog::OnCurrentDeviceLost2()
{
    reject();
}
