/*
 * Shows the loop-through EDID as hex text, or "N/A", and exports it. Reload and GetReportRows each
 * ask the device anew and keep no bytes; both first read whether an EDID is present and then the
 * EDID itself. The text comes from QEDIDInputWidget's static functions, so both EDIDs look alike.
 */
#include "editors/qedidloopthroughwidget.h"

#include "core/ccurrentdevice.h"
#include "core/framegatepresenter.h"
#include "editors/cedidfileexport.h"
#include "editors/edidpane.h"
#include "editors/qedidinputwidget.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_edid.h"
#include "widgets/focusitem.h"
#include "widgets/wpushbutton.h"

#include <QTextEdit>
#include <QVBoxLayout>

QEDIDLoopThroughWidget::QEDIDLoopThroughWidget(QWidget* pParent) : QWidget(pParent)
{
    m_pPane = CreateEditorTextPane(this, QStringLiteral("N/A"), true);
    m_pExportButton = new WPushButton(tr("Export..."), this);
    m_pExportButton->setObjectName(QStringLiteral("btn_pane"));
    m_pExportButton->setFixedSize(76, 24);
    connect(m_pExportButton, &QPushButton::clicked, this, &QEDIDLoopThroughWidget::OnEDIDExport);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 24);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pPane, 1);
    pLayout->addSpacing(20);
    pLayout->addWidget(m_pExportButton, 0, Qt::AlignRight);
}

// Without a device the pane and the button stay as they are.
void QEDIDLoopThroughWidget::Reload()
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    LoopThroughEdidValid valid;
    pDevice->ReadForDisplay(KTCAP_HID_LOOP_THROUGH_EDID_VALID, valid); // a failed read: none present
    LoopThroughEdid edid;
    // The EDID is requested only if the first report says one is present. The export button is
    // enabled together with the hex text and disabled together with "N/A".
    if (valid.IsPresent() && pDevice->ReadReport(KTCAP_HID_LOOP_THROUGH_EDID, edid))
    {
        m_pPane->setPlainText(QEDIDInputWidget::PaneEdidHex(edid.arBytes.data()));
        SetEnabledKeepFocus(m_pExportButton, true);
        return;
    }
    // No display, or its EDID could not be read: nothing to show or to save.
    m_pPane->setPlainText(QStringLiteral("N/A"));
    SetEnabledKeepFocus(m_pExportButton, false);
}

QString QEDIDLoopThroughWidget::GetReportRows()
{
    // No device gives no row at all, while a device without a readable EDID gives a row with
    // "N/A".
    CCurrentDevice pDevice;
    if (!pDevice)
        return QString();
    LoopThroughEdidValid valid;
    pDevice->ReadForDisplay(KTCAP_HID_LOOP_THROUGH_EDID_VALID, valid);
    LoopThroughEdid edid;
    if (valid.IsPresent() && pDevice->ReadReport(KTCAP_HID_LOOP_THROUGH_EDID, edid))
        return QEDIDInputWidget::EdidReportRow(tr("Loop through device EDID:"), edid.arBytes.data());
    return QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\r\n")
        .arg(tr("Loop through device EDID:"), QStringLiteral("N/A"));
}

void QEDIDLoopThroughWidget::OnEDIDExport()
{
    CEdidFileExport::Run(this, KTCAP_HID_LOOP_THROUGH_EDID);
}
