/*
 * Lets the user type a frame rate, shows at once how long one frame lasts at that rate, and
 * accepts only a rate in range that is not among the options passed in. The constructor fixes the
 * upper limit first, because the hint, the opening value and both input checks read it. Each edit
 * of the text refreshes the duration and the message, and OK runs the same checks again before it
 * closes the dialog. After acceptance the caller fetches the result as a frame interval, computed
 * from the text still in the edit.
 */
#include "editors/qcustomfpsdialog.h"

#include "core/productfirmware.h"
#include "editors/customdialogparts.h"
#include "protocol/kt_report_formats.h"
#include "widgets/fgpalette.h"
#include "widgets/wpushbutton.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <cmath>

int QCustomFpsDialog::s_nMaxFrameRate = 120;

namespace
{
constexpr int kMinFrameRate = 5;
// Divisor and dividend for both directions: units / rate is an interval, units / interval is a
// rate. With 100 ns units, 60 FPS is about 166667.
constexpr double kUnits = KTCAP_FRAME_INTERVAL_UNITS_PER_SECOND;

} // namespace

QCustomFpsDialog::QCustomFpsDialog(const QVector<ListOption>& vecOptions, QWidget* pParent)
    : QCustomDialog(pParent, true, false), m_vecOptions(vecOptions)
{
    setFixedSize(420, 280);
    // Must precede the hint text and the searches below, which use the limit. The field is static,
    // so the newest dialog sets it for all instances.
    s_nMaxFrameRate = g_productFirmware.IsRev3Product() ? 240 : 120;

    auto* pHint =
        CustomDialogLabel(tr("Please enter a number between %1 FPS and %2 FPS and \nround up to two "
                             "decimal places.")
                              .arg(kMinFrameRate)
                              .arg(s_nMaxFrameRate),
                          FgPalette::kTextBright);
    pHint->setFixedHeight(48);

    // The first round rate not offered yet opens the dialog.
    int nOpening = s_nMaxFrameRate + 1;
    // Multiples of five come first, and the test on nOpening ends the search at the first hit:
    // with 5, 10 and 15 offered it stops at 20.
    for (int u = kMinFrameRate; u <= s_nMaxFrameRate && nOpening > s_nMaxFrameRate; u += 5)
        if (!IsRateExisting(u))
            nOpening = u;
    // Runs only if no multiple of five was free, and then tries whole rates. If these are taken as
    // well, nOpening stays one above the limit (121 or 241), which OnOkBtnClicked refuses until
    // the user types another rate.
    for (int u = kMinFrameRate; u <= s_nMaxFrameRate && nOpening > s_nMaxFrameRate; ++u)
        if (!IsRateExisting(u))
            nOpening = u;

    auto* pRateCaption = CustomDialogLabel(tr("Frame rate"), FgPalette::kTextSoft);
    pRateCaption->setFixedHeight(24);
    auto* pColon1 = CustomDialogLabel(QStringLiteral(" : "), FgPalette::kTextSoft);
    pColon1->setFixedSize(40, 24);
    m_pEdit = new QLineEdit(QString::number(nOpening, 'f', 2));
    m_pEdit->setObjectName(QStringLiteral("lineedit_dialog"));
    m_pEdit->setFixedSize(80, 24);
    m_pEdit->setMaxLength(8);
    // The first digit can't be 0, and a decimal point needs one or two digits after it. QLineEdit
    // holds back returnPressed while the text is incomplete, such as "60.", but the range still
    // has to be checked in the slots, since the pattern lets 999 through.
    m_pEdit->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("(^[1-9][0-9]{0,}\\.[0-9]{1,2}$)|(^[1-9][0-9]{0,})")), m_pEdit));
    auto* pFps = CustomDialogLabel(tr("FPS"), FgPalette::kTextBright);
    pFps->setFixedSize(70, 24);
    auto* pDurationCaption = CustomDialogLabel(tr("Frame duration"), FgPalette::kTextSoft);
    pDurationCaption->setFixedHeight(24);
    auto* pColon2 = CustomDialogLabel(QStringLiteral(" : "), FgPalette::kTextSoft);
    pColon2->setFixedSize(40, 24);
    m_pDurationLabel = CustomDialogLabel(DurationText(nOpening), FgPalette::kTextBright);
    m_pDurationLabel->setFixedHeight(24);

    auto* pGrid = new QGridLayout;
    pGrid->setContentsMargins(20, 0, 20, 0);
    pGrid->setHorizontalSpacing(8);
    pGrid->setVerticalSpacing(8);
    pGrid->addWidget(pRateCaption, 0, 0);
    pGrid->addWidget(pColon1, 0, 1);
    pGrid->addWidget(m_pEdit, 0, 2);
    pGrid->addWidget(pFps, 0, 3);
    pGrid->addWidget(pDurationCaption, 1, 0);
    pGrid->addWidget(pColon2, 1, 1);
    pGrid->addWidget(m_pDurationLabel, 1, 2, 1, 2);
    pGrid->setColumnStretch(2, 1);
    auto* pGridRow = new QHBoxLayout;
    pGridRow->addLayout(pGrid);
    pGridRow->addStretch();

    m_pMessageLabel = CustomDialogLabel(QString(), FgPalette::kError);
    m_pMessageLabel->setFixedHeight(24);
    QHBoxLayout* pMessageRow = CustomDialogRow(m_pMessageLabel);
    QHBoxLayout* pHintRow = CustomDialogRow(pHint);

    QHBoxLayout* pButtons = CustomDialogButtons(tr("OK"), tr("Cancel"), m_pOkBtn, m_pCancelBtn);

    // Connected after the edit got its opening text, so the message line starts empty even when
    // that text would be refused.
    connect(m_pEdit, &QLineEdit::textChanged, this, &QCustomFpsDialog::OnTextChanged);
    connect(m_pEdit, &QLineEdit::returnPressed, this, &QCustomFpsDialog::OnOkBtnClicked);
    connect(m_pOkBtn, &QPushButton::clicked, this, &QCustomFpsDialog::OnOkBtnClicked);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &QCustomFpsDialog::OnCancelBtnClicked);

    auto* pBody = new QWidget;
    // Adding the rows to this layout also makes pBody the parent of the widgets in them, such as
    // m_pEdit, which was created without one.
    auto* pLayout = new QVBoxLayout(pBody);
    pLayout->setSpacing(8);
    pLayout->setContentsMargins(12, 12, 12, 0);
    pLayout->addLayout(pHintRow);
    pLayout->addLayout(pGridRow);
    pLayout->addLayout(pMessageRow);
    pLayout->addStretch();
    pLayout->addLayout(pButtons);
    SetContent(pBody, tr("Custom Frame Rate"));
}

QString QCustomFpsDialog::DurationText(double dRate)
{
    // The cast drops the fraction, so 60 FPS is shown as 166666. The fixed value for rates of zero
    // or less keeps the division from running on zero.
    const long long nDuration = dRate > 0 ? static_cast<long long>(kUnits / dRate) : 166666;
    return QStringLiteral("%1  (x 100ns)").arg(nDuration);
}

double QCustomFpsDialog::TypedRate() const
{
    // Text that is empty or not a number gives 0, which the callers treat as "no rate".
    return m_pEdit->text().toDouble();
}

bool QCustomFpsDialog::IsRateExisting(double dRate) const
{
    // Options hold intervals, so each is turned back into a rate before comparing. The tolerance
    // is half of the second decimal and absorbs the rounding of intervals: 166667 gives 59.9999,
    // which matches 60 but not 59.94. An option of 0 has no rate and is skipped to avoid dividing
    // by zero.
    for (const ListOption& option : m_vecOptions)
        if (option.value != 0 && std::fabs(dRate - kUnits / option.value) < 0.005)
            return true;
    return false;
}

int QCustomFpsDialog::GetFrameInterval() const
{
    const double dRate = TypedRate();
    // Adding 0.5 before floor rounds to the nearest unit: 60 FPS gives 166667. Accepted rates are
    // at least 5, so the result is at most 2000000 and fits an int; 0 means that no positive rate
    // is typed.
    return dRate > 0 ? static_cast<int>(std::floor(kUnits / dRate + 0.5)) : 0;
}

void QCustomFpsDialog::OnTextChanged(QString)
{
    const double x = TypedRate();
    // An emptied edit is not reported as an error; both labels just go blank.
    if (x == 0)
    {
        m_pDurationLabel->clear();
        m_pMessageLabel->clear();
        return;
    }
    m_pDurationLabel->setText(DurationText(x));
    if (x >= kMinFrameRate && x <= s_nMaxFrameRate)
        m_pMessageLabel->setText(IsRateExisting(x) ? tr("The frame rate you entered already exists.")
                                                   : QString());
    else
        m_pMessageLabel->setText(tr("Please enter a valid number."));
}

void QCustomFpsDialog::OnOkBtnClicked()
{
    const double x = TypedRate();
    // Checked again here because OnTextChanged only shows messages and leaves OK enabled. The
    // range comes first, so a rate outside it gets the "valid number" message even if an option
    // has it.
    if (x < kMinFrameRate || x > s_nMaxFrameRate)
        m_pMessageLabel->setText(tr("Please enter a valid number."));
    else if (IsRateExisting(x))
        m_pMessageLabel->setText(tr("The frame rate you entered already exists."));
    else
        accept();
}

void QCustomFpsDialog::OnCancelBtnClicked()
{
    reject();
}

void QCustomFpsDialog::OnCurrentDeviceLost2()
{
    // Ends the dialog as Cancel does, so exec() returns Rejected and the caller has no rate to
    // apply.
    reject();
}
