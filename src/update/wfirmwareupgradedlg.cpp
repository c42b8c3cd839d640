/*
 * Shows a firmware update as two stacks that SetPage moves together: the button stack holds the
 * text and buttons of the current page, the progress stack the ring or a result icon. The
 * constructor builds all pages up front in the order of the Page enum, since page numbers are used
 * directly as stack indexes. Clicks on Update and Retry and the loss of the device leave as
 * signals, and the receiver answers by setting pages and step progress. While a page is being
 * written or checked, keys are ignored; closing is guarded separately in closeEvent.
 */
#include "update/wfirmwareupgradedlg.h"

#include "core/framegatepresenter.h"
#include "update/cupdatemanager.h"
#include "update/wprogressbar.h"
#include "update/wprogresscircular.h"
#include "widgets/csystembutton.h"
#include "widgets/fgpalette.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace
{
const QColor kText = FgPalette::kTextSoft;
const QColor kPanel = FgPalette::kDialog;
const QColor kBorder = FgPalette::kEdge;
} // namespace

WFirmwareUpgradeDlg::WFirmwareUpgradeDlg(const QString& strCurrentVersion, const QString& strNewVersion,
                                         QWidget* pParent)
    : QCustomDialog(pParent, true, true)
{
    setFixedSize(420, 500);
    auto* pContent = new QWidget(this);
    auto* pLayout = new QVBoxLayout(pContent);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(12, 12, 12, 12);

    auto* pWarning = new QWidget(pContent);
    pWarning->setStyleSheet(
        QStringLiteral("QWidget{\t\tborder: 0px;\t\tborder-radius: 0px;\t\tbackground: ") +
        FgPalette::kWarningBack.name() + QStringLiteral(";\t\t}"));
    auto* pWarningLayout = new QHBoxLayout(pWarning);
    pWarningLayout->setSpacing(10);
    pWarningLayout->setContentsMargins(12, 8, 12, 8);
    auto* pIcon = new QLabel(pWarning);
    pIcon->setPixmap(QPixmap(QStringLiteral(":/Widget/msg_warning"))
                         .scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pIcon->setFixedSize(30, 30);
    auto* pWarningText =
        new QLabel(tr("Please ensure that all other applications have been closed. DO NOT unplug the "
                      "Framegate device. DO NOT shut down or reboot the computer during the update "
                      "process."),
                   pWarning);
    pWarningText->setWordWrap(true);
    // The dialog's width is fixed, so the wrapped text's height is known: the box
    // must never cut the last line off.
    pWarningText->setMinimumHeight(pWarningText->heightForWidth(420 - 2 * 12 - 2 * 12 - 30 - 10));
    SetLabelStyle(pWarningText, kText, FgPalette::kWarningBack, 0, kBorder, 0, 0);
    pWarningLayout->addWidget(pIcon);
    pWarningLayout->addWidget(pWarningText, 1);
    pLayout->addWidget(pWarning);
    pLayout->addSpacing(16);

    auto* pGrid = new QGridLayout();
    pGrid->setSpacing(10);
    pGrid->setContentsMargins(0, 0, 0, 0);
    // Adds a caption and its value as one grid row and returns the value label.
    auto addRow = [&](int nRow, const QString& strCaption, const QString& strValue, const QColor& valueColour)
    {
        auto* pCaption = new QLabel(strCaption, pContent);
        SetLabelStyle(pCaption, kText, kPanel, 0, kBorder, 0, 0);
        auto* pValue = new QLabel(strValue, pContent);
        // Version texts come from outside; plain format keeps QLabel from detecting and rendering
        // them as rich text.
        pValue->setTextFormat(Qt::PlainText);
        SetLabelStyle(pValue, valueColour, kPanel, 0, kBorder, 0, 0);
        pGrid->addWidget(pCaption, nRow, 0, Qt::AlignLeft);
        pGrid->addWidget(pValue, nRow, 1, Qt::AlignRight);
        return pValue;
    };
    m_pCurrentVersion = addRow(0, tr("Current version:"), strCurrentVersion, FgPalette::kTextBright);
    m_pNewVersion = addRow(1, tr("New version:"), strNewVersion, FgPalette::kAccent);
    pLayout->addLayout(pGrid);
    pLayout->addSpacing(44);

    auto* pProgress = new QWidget(pContent);
    pProgress->setFixedSize(88, 88);
    m_pProgressStack = new QStackedLayout(pProgress);
    m_pProgressStack->setContentsMargins(0, 0, 0, 0);
    m_pCircle = new WProgressCircular(pProgress);
    m_pCircle->setFixedSize(88, 88);
    auto* pFailedIcon = new QLabel(pProgress);
    pFailedIcon->setFixedSize(88, 88);
    pFailedIcon->setStyleSheet(QStringLiteral("border-image: url(:/Widget/update_failed)"));
    auto* pSuccessIcon = new QLabel(pProgress);
    pSuccessIcon->setFixedSize(88, 88);
    pSuccessIcon->setStyleSheet(QStringLiteral("border-image: url(:/Widget/update_success)"));
    // SetPage selects these by number: 0 is the ring, 1 the failed icon, 2 the success icon. Keep
    // the order.
    m_pProgressStack->addWidget(m_pCircle);
    m_pProgressStack->addWidget(pFailedIcon);
    m_pProgressStack->addWidget(pSuccessIcon);
    pLayout->addWidget(pProgress, 0, Qt::AlignHCenter);
    pLayout->addSpacing(24);

    m_pButtonStack = new QStackedLayout();
    // Appends a page, so its index is the number of pages added before it. Together with the
    // AddMessagePage calls this must follow the Page enum exactly; a page inserted in between
    // would shift all later ones.
    auto addPage = [&](QLayout* pPageLayout)
    {
        auto* pPage = new QWidget(pContent);
        pPage->setLayout(pPageLayout);
        m_pButtonStack->addWidget(pPage);
    };
    // Page 0: confirm.
    m_pUpdateButton = MakeButton(tr("Update"), QStringLiteral("btn_upgrade"));
    auto* p0 = new QVBoxLayout();
    p0->setContentsMargins(0, 28, 0, 0);
    p0->addWidget(m_pUpdateButton, 0, Qt::AlignCenter);
    addPage(p0);
    // Page 1: the three steps.
    auto* p1 = new QHBoxLayout();
    p1->setSpacing(12);
    p1->addStretch();
    // The loop variable is a reference to the pointer, so the assignment fills m_pSteps itself.
    for (auto*& pStep : m_pSteps)
    {
        pStep = new WProgressBar(pContent);
        p1->addWidget(pStep, 0, Qt::AlignTop);
    }
    p1->addStretch();
    addPage(p1);
    // Page 2: success.
    m_pOkButton = MakeButton(tr("OK"), QStringLiteral("btn_dialog"));
    auto* p2 = new QVBoxLayout();
    p2->setSpacing(20);
    p2->addWidget(MakePageLabel(tr("Update succeed. Please unplug and replug the device.")), 0,
                  Qt::AlignHCenter);
    p2->addWidget(m_pOkButton, 0, Qt::AlignHCenter);
    p2->addStretch();
    addPage(p2);
    // Page 3: failed.
    m_pRetryButton = MakeButton(tr("Retry"), QStringLiteral("btn_dialog"));
    m_pHelpButton = MakeButton(tr("Help"), QStringLiteral("btn_dialog"));
    auto* p3 = new QVBoxLayout();
    p3->setSpacing(20);
    p3->addWidget(MakePageLabel(tr("Update failed")), 0, Qt::AlignHCenter);
    auto* pRow = new QHBoxLayout();
    pRow->setSpacing(20);
    pRow->addStretch();
    pRow->addWidget(m_pRetryButton);
    pRow->addWidget(m_pHelpButton);
    pRow->addStretch();
    p3->addLayout(pRow);
    p3->addStretch();
    addPage(p3);
    // Page 4: no image file.
    AddMessagePage(tr("Can't find this firmware file. Update failed"));
    // Page 5: device lost.
    m_pLostHelpButton = MakeButton(tr("Help"), QStringLiteral("btn_dialog"));
    auto* p5 = new QVBoxLayout();
    p5->setSpacing(20);
    p5->addWidget(MakePageLabel(tr("Can't detect the device. Update failed")), 0, Qt::AlignHCenter);
    p5->addWidget(m_pLostHelpButton, 0, Qt::AlignHCenter);
    p5->addStretch();
    addPage(p5);
    // Pages 6 and 7: an image refused before anything was erased.
    AddMessagePage(tr("The firmware file is damaged and has been deleted. Update failed"));
    AddMessagePage(tr("The firmware file is not meant for this device and has been deleted. Update failed"));
    // Page 8: the image is read and its sums checked, off the GUI thread.
    AddMessagePage(tr("Checking the package…"));
    // The pages made by AddMessagePage have no parent until this call puts the stack, and the
    // widgets in it, under pContent.
    pLayout->addLayout(m_pButtonStack);
    pLayout->addStretch();

    ResetSteps();
    m_pPageTimer = new QTimer(this);
    m_pPageTimer->setSingleShot(true);
    // The target is read when the timer fires, not when it was started, so the latest SetPageLater
    // decides.
    connect(m_pPageTimer, &QTimer::timeout, this, [this]() { SetPage(m_nLaterPage); });
    // Connected signal to signal: the dialog does not change its own page on a click, but waits
    // for the receiver to call SetPage.
    connect(m_pUpdateButton, &QPushButton::clicked, this,
            &WFirmwareUpgradeDlg::updateDlgUpdateButtonClickSignal);
    connect(m_pRetryButton, &QPushButton::clicked, this, &WFirmwareUpgradeDlg::sigRetry);
    connect(m_pOkButton, &QPushButton::clicked, this, &WFirmwareUpgradeDlg::OnOKClicked);
    connect(m_pHelpButton, &QPushButton::clicked, this, &WFirmwareUpgradeDlg::OnHelpClicked);
    connect(m_pLostHelpButton, &QPushButton::clicked, this, &WFirmwareUpgradeDlg::OnHelpClicked);
    SetContent(pContent, tr("Update"));
    // Has to follow the creation of the timer, the buttons and both stacks, because SetPage uses
    // them all without checking.
    SetPage(PAGE_CONFIRM);
}

// Adds a page with text and no button. GetPageButton returns null for such a page, so Enter does
// nothing there and Escape or the close button ends it.
void WFirmwareUpgradeDlg::AddMessagePage(const QString& strText)
{
    auto* pPageLayout = new QVBoxLayout();
    pPageLayout->addWidget(MakePageLabel(strText), 0, Qt::AlignHCenter);
    pPageLayout->addStretch();
    auto* pPage = new QWidget();
    pPage->setLayout(pPageLayout);
    m_pButtonStack->addWidget(pPage);
}

QLabel* WFirmwareUpgradeDlg::MakePageLabel(const QString& strText)
{
    auto* pLabel = new QLabel(strText);
    SetLabelStyle(pLabel, kText, kPanel, 0, kBorder, 0, 0);
    // A longer translation wraps onto a second line instead of being cut off.
    pLabel->setWordWrap(true);
    pLabel->setAlignment(Qt::AlignCenter);
    pLabel->setFixedWidth(420 - 2 * 12);
    // Measured after word wrap is switched on, for the 396 pixels fixed above, so that the layout
    // cannot squeeze a second line away.
    pLabel->setMinimumHeight(pLabel->heightForWidth(420 - 2 * 12));
    return pLabel;
}

WPushButton* WFirmwareUpgradeDlg::MakeButton(const QString& strText, const QString& strObjectName)
{
    auto* pButton = new WPushButton(strText);
    pButton->setObjectName(strObjectName);
    pButton->setFixedSize(124, 32);
    return pButton;
}

// Puts the three rows back to their names, the normal colour and zero, and empties the ring. The
// ring's text stays as it was; the caller sets it through step 0.
void WFirmwareUpgradeDlg::ResetSteps()
{
    const QString names[3] = {tr("Erasing"), tr("Writing"), tr("Verifying")};
    for (int i = 0; i < 3; ++i)
    {
        m_pSteps[i]->SetText(names[i], kText);
        m_pSteps[i]->SetValue(0);
    }
    m_pCircle->SetAngle(0);
}

WProgressBar* WFirmwareUpgradeDlg::GetStep(int nStep) const
{
    // Steps count from 1 here because 0 means the ring in SetStepText and SetStepProgress. Step 3
    // is m_pSteps[2]; other numbers give null, which those two methods ignore.
    return nStep >= 1 && nStep <= 3 ? m_pSteps[nStep - 1] : nullptr;
}

// Gives the button that Enter triggers on a page. The failed page has two, and Retry is the one
// chosen; pages without a button give null.
WPushButton* WFirmwareUpgradeDlg::GetPageButton(int nPage) const
{
    switch (nPage)
    {
    case PAGE_CONFIRM:
        return m_pUpdateButton;
    case PAGE_SUCCESS:
        return m_pOkButton;
    case PAGE_FAILED:
        return m_pRetryButton;
    case PAGE_DEVICE_LOST:
        return m_pLostHelpButton;
    default:
        return nullptr;
    }
}

void WFirmwareUpgradeDlg::SetPageLater(int nPage, int nMs)
{
    m_nLaterPage = nPage;
    // Starting a running timer restarts it, so at most one delayed page is pending and a second
    // call replaces the first.
    m_pPageTimer->start(nMs);
}

void WFirmwareUpgradeDlg::SetPage(int nPage)
{
    // An unknown page changes nothing, and a delayed page that is pending stays pending, because
    // the timer is stopped after this check.
    if (nPage < PAGE_CONFIRM || nPage > PAGE_CHECKING)
        return;
    // Without this an older delayed page would later replace the one set now: a failed page due in
    // a second would cover a success page shown meanwhile.
    m_pPageTimer->stop();
    // All five lose the default mark first, so a button on a hidden page cannot keep it.
    for (WPushButton* pButton :
         {m_pUpdateButton, m_pOkButton, m_pRetryButton, m_pHelpButton, m_pLostHelpButton})
        pButton->setDefault(false);
    m_pButtonStack->setCurrentIndex(nPage);
    switch (nPage)
    {
    case PAGE_CONFIRM:
    case PAGE_WRITING:
    case PAGE_CHECKING:
        m_pProgressStack->setCurrentIndex(0);
        break;
    case PAGE_SUCCESS:
        m_pProgressStack->setCurrentIndex(2);
        break;
    // What is left are the failure pages, so a new page shows the failed icon unless it is given a
    // case above.
    default:
        m_pProgressStack->setCurrentIndex(1);
        break;
    }
    // A retry starts with empty bars. Setting the writing page again during a write would also
    // clear the progress shown so far.
    if (nPage == PAGE_WRITING)
        ResetSteps();
    if (WPushButton* pButton = GetPageButton(nPage))
        pButton->setDefault(true);
}

int WFirmwareUpgradeDlg::GetPage() const
{
    return m_pButtonStack->currentIndex();
}

void WFirmwareUpgradeDlg::SetArrowVisible(bool bVisible)
{
    m_pCircle->SetArrowVisible(bVisible);
}

// Step 0 is the ring, which paints its text in a fixed colour, so colour counts for the rows
// alone.
void WFirmwareUpgradeDlg::SetStepText(int nStep, const QString& strText, const QColor& colour)
{
    if (nStep == 0)
        m_pCircle->SetText(strText);
    else if (WProgressBar* pStep = GetStep(nStep))
        pStep->SetText(strText, colour);
}

// The unit depends on the step: degrees from 0 to 360 for the ring, percent from 0 to 100 for a
// row. A value of 50 fills half of a row but less than a seventh of the ring.
void WFirmwareUpgradeDlg::SetStepProgress(int nStep, int nValue)
{
    if (nStep == 0)
        m_pCircle->SetAngle(nValue);
    else if (WProgressBar* pStep = GetStep(nStep))
        pStep->SetValue(nValue);
}

void WFirmwareUpgradeDlg::OnOKClicked()
{
    accept();
}

void WFirmwareUpgradeDlg::OnHelpClicked()
{
    QDesktopServices::openUrl(QUrl(g_updateManager.GetHelpURL()));
}

void WFirmwareUpgradeDlg::OnCurrentDeviceLost2()
{
    // The dialog stays open; the receiver decides which page to show, as a write may be under way.
    emit sigDevLost();
}

// Handles keys without passing them to the base class, so a key not named here has no effect at
// dialog level.
void WFirmwareUpgradeDlg::keyPressEvent(QKeyEvent* pEvent)
{
    const int nPage = GetPage();
    // Nothing stops a write, nor the check that starts it.
    if (nPage == PAGE_WRITING || nPage == PAGE_CHECKING)
        return;
    if (pEvent->key() == Qt::Key_Escape)
    {
        reject();
        return;
    }
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter)
    {
        // Emitting clicked runs the same connections as a mouse click on the page's button.
        if (WPushButton* pButton = GetPageButton(nPage))
            emit pButton->clicked();
    }
}

void WFirmwareUpgradeDlg::closeEvent(QCloseEvent* pEvent)
{
    // The close button stays disabled from the start of a write until its final
    // status has been shown: between the end of the flash routine and the next poll
    // the dialog must still be there to show it.
    if (g_presenter.IsUpgrading() || (GetCloseButton() && !GetCloseButton()->isEnabled()))
    {
        qDebug() << "Firmware is upgrading...";
        pEvent->ignore();
        return;
    }
    pEvent->accept();
    // The base closeEvent is not called, so the result is set here: closing the window counts as a
    // rejection, like Escape.
    setResult(QDialog::Rejected);
}
