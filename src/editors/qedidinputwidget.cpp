/*
 * Shows the input EDID read from the device as hex text and sends it new ones from three sources:
 * the default, a file and the timing dialog. All three go through WriteEdid, which writes on
 * m_writer, reads the EDID back, shows what was read and then calls the source's own callback, if
 * it has one. The pane thus follows the device and not the bytes that were sent. The timing dialog
 * is made through m_timingDialogReads and run afterwards by RunTimingDialog. GetReportRows does
 * its own reads and does not use the pane.
 */
#include "editors/qedidinputwidget.h"

#include "core/ccurrentdevice.h"
#include "core/changelevel.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "editors/cedidfilecheck.h"
#include "editors/cedidfileexport.h"
#include "editors/edidpane.h"
#include "editors/editormessage.h"
#include "editors/qcustomtimingdialog.h"
#include "editors/writeoutcome.h"
#include "platform/cuserfile.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_edid.h"
#include "protocol/kt_wire.h"
#include "widgets/fgpalette.h"
#include "widgets/wpushbutton.h"
#include "widgets/imageformatplugins.h"

#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QHBoxLayout>
#include <QStandardPaths>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <string>

namespace
{
constexpr char kRowTemplate[] = "<tr><th>%1</th><td>%2</td></tr>\r\n";
// Takes the caption, the text colour and the hex lines, in that order. The lines go in unescaped,
// which EdidReportRow needs for their line breaks.
constexpr char kHexRowTemplate[] =
    "<tr><th>%1</th><td style=\"font-family:'Courier New',monospace,monaco;font-weight:bold;font-size:14px;"
    "color:%2;\">%3</td></tr>\r\n";

// Reads 16 lines of 16 bytes, so pEdid must point to 256 readable bytes.
QString HexLines(const uint8_t* pEdid, const QString& strAfterColon, const QString& strLineEnd)
{
    QString strText;
    for (int nLine = 0; nLine < 16; ++nLine)
    {
        strText += QString::number(nLine, 16) + QStringLiteral("0:") + strAfterColon;
        for (int i = 0; i < 16; ++i)
        {
            if (i)
                strText += QLatin1Char(' ');
            // Two digits with a leading zero keep the columns aligned: 7 becomes "07".
            strText += QStringLiteral("%1").arg(pEdid[nLine * 16 + i], 2, 16, QLatin1Char('0'));
        }
        strText += strLineEnd;
    }
    // This covers the line end as well: the HTML line break leaves here in capitals, which HTML
    // reads as the same tag.
    return strText.toUpper();
}
} // namespace

QEDIDInputWidget::QEDIDInputWidget(QWidget* pParent) : QWidget(pParent)
{
    m_pPane = CreateEditorTextPane(this, QStringLiteral("N/A"), true);
    m_pTimingButton = new WPushButton(tr("Timing..."), this);
    m_pDefaultButton = new WPushButton(tr("Default"), this);
    m_pImportButton = new WPushButton(tr("Import..."), this);
    m_pExportButton = new WPushButton(tr("Export..."), this);
    for (WPushButton* pButton : {m_pTimingButton, m_pDefaultButton, m_pImportButton, m_pExportButton})
    {
        pButton->setObjectName(QStringLiteral("btn_pane"));
        pButton->setFixedSize(76, 24);
    }
    connect(m_pTimingButton, &QPushButton::clicked, this, &QEDIDInputWidget::OnEDIDTiming);
    connect(m_pDefaultButton, &QPushButton::clicked, this, &QEDIDInputWidget::OnEDIDDefault);
    connect(m_pImportButton, &QPushButton::clicked, this, &QEDIDInputWidget::OnEDIDImport);
    connect(m_pExportButton, &QPushButton::clicked, this, &QEDIDInputWidget::OnEDIDExport);

    auto* pRow = new QHBoxLayout();
    pRow->setSpacing(12);
    pRow->setContentsMargins(0, 0, 0, 0);
    pRow->addWidget(m_pTimingButton);
    pRow->addStretch();
    pRow->addWidget(m_pDefaultButton);
    pRow->addWidget(m_pImportButton);
    pRow->addWidget(m_pExportButton);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 24);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pPane, 1);
    pLayout->addSpacing(20);
    pLayout->addLayout(pRow);
}

QString QEDIDInputWidget::FormatEdidHex(const uint8_t* pEdid, bool bHtml)
{
    return HexLines(pEdid, QStringLiteral("   "), bHtml ? QStringLiteral("<br>") : QStringLiteral("\r\n"));
}

QString QEDIDInputWidget::PaneEdidHex(const uint8_t* pEdid)
{
    return HexLines(pEdid, QStringLiteral("  "), QStringLiteral("\r\n"));
}

void QEDIDInputWidget::Reload()
{
    ReadEDID();
}

void QEDIDInputWidget::ReadEDID()
{
    CCurrentDevice pDevice;
    InputEdid edid;
    // A failed read leaves the pane as it was rather than showing zeros as the EDID.
    if (!pDevice || !pDevice->ReadReport(KTCAP_HID_EDID, edid))
        return;
    ShowEdid(edid);
}

void QEDIDInputWidget::ShowEdid(const InputEdid& edid)
{
    m_pPane->clear();
    m_pPane->setPlainText(PaneEdidHex(edid.arBytes.data()));
}

// Returns before the outcome is known. The EDID is copied into the first lambda, so the caller's
// array need not outlive this call. That lambda fills the shared Result and the outcome lambda
// reads it.
void QEDIDInputWidget::WriteEdid(const std::array<uint8_t, 256>& arEdid, bool bCheck, Taken taken)
{
    struct Result
    {
        bool bRead = false;
        InputEdid now;
    };
    auto pResult = std::make_shared<Result>();
    m_writer.Write(
        std::string(), // every default, import and timing is sent
        [pResult, arEdid, bCheck](FramegateDevice& device)
        {
            InputEdid edid;
            edid.arBytes = arEdid;
            const bool bWritten = device.WriteReport(KTCAP_HID_EDID, edid);
            // Whatever happened, the pane shows what the device now holds; a checked
            // write counts as taken only when the device gives it back.
            pResult->bRead = device.ReadReport(KTCAP_HID_EDID, pResult->now);
            // Without bCheck a successful write is enough, even if reading back fails. With it,
            // the read must succeed too and all 256 bytes must match.
            return bWritten && (!bCheck || (pResult->bRead && pResult->now.arBytes == arEdid));
        },
        [this, pResult, taken](CDeviceWriter::Outcome outcome)
        {
            if (outcome == CDeviceWriter::Outcome::Dropped)
                return;
            // Shown before the outcome is dealt with, so the pane already holds the device's
            // answer when a callback puts up a notice.
            if (pResult->bRead)
                ShowEdid(pResult->now);
            // A write not taken leaves the pane on what the device gave back.
            (void)TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, "the EDID");
            // May be empty, as for the default EDID. A dropped write has returned above, so taken
            // does not run for it.
            if (taken)
                taken(outcome);
        });
}

// Gives four option rows and the EDID row, or an empty string without a device.
QString QEDIDInputWidget::GetReportRows()
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return QString();
    EdidMode mode;
    pDevice->ReadForDisplay(KTCAP_HID_EDID_MODE, mode); // a failed read counts as 0
    uint8_t abyInfo[KTCAP_LEN_CHANNEL_INFO] = {};
    ChannelInfo info;
    // When the fetch or the decoding fails, info starts afresh, so nothing partly decoded reaches
    // the product test below.
    if (!pDevice->GetData(KTCAP_HID_CHANNEL_INFO, abyInfo, sizeof(abyInfo)) ||
        !info.Decode(abyInfo, sizeof(abyInfo)))
        info = ChannelInfo();
    const bool bOptions = info.u16ProductId == KTCAP_PRODUCT_ID_FRAMEGATE_H2 ||
                          info.u16ProductId == KTCAP_PRODUCT_ID_FRAMEGATE_H3 ||
                          info.u16ProductId == KTCAP_PRODUCT_ID_FRAMEGATE_H4;
    // For other products the mode that was read is replaced by the auto-off bit alone, which makes
    // all four option rows say "Disable".
    if (!bOptions)
        mode.u8Value = KTCAP_EDID_MODE_AUTO_OFF;
    InputEdid edid;
    const bool bEdid = pDevice->ReadReport(KTCAP_HID_EDID, edid);

    const QString strEnable = tr("Enable");
    const QString strDisable = tr("Disable");
    const bool bAutoOff = mode.Has(KTCAP_EDID_MODE_AUTO_OFF);
    // The auto-off bit works the other way round from the rest: when set, "Adapt EDID:" is
    // disabled, and the other options count as disabled too, even if their own bits are set.
    auto option = [&](uint8_t u8Bit) { return !bAutoOff && mode.Has(u8Bit) ? strEnable : strDisable; };
    const QString strRow = QString::fromLatin1(kRowTemplate);
    QString strRows;
    strRows += strRow.arg(tr("Adapt EDID:"), bAutoOff ? strDisable : strEnable);
    strRows += strRow.arg(tr("Keep last:"), option(KTCAP_EDID_MODE_KEEP_LAST));
    strRows += strRow.arg(tr("Add audio:"), option(KTCAP_EDID_MODE_ADD_AUDIO));
    strRows += strRow.arg(tr("Limited pixel clock:"), option(KTCAP_EDID_MODE_LIMITED_PIXEL_CLOCK));
    // An EDID that could not be read is not shown as 256 zero bytes.
    if (bEdid)
        strRows += EdidReportRow(tr("Capture device EDID:"), edid.arBytes.data());
    else
        strRows += strRow.arg(tr("Capture device EDID:"), QStringLiteral("N/A"));
    return strRows;
}

// The three values are put in by one arg call, so a percent sign with a digit inside the caption
// is not taken for a place to fill.
QString QEDIDInputWidget::EdidReportRow(const QString& strCaption, const uint8_t* pEdid)
{
    return QString::fromLatin1(kHexRowTemplate)
        .arg(strCaption, FgPalette::kReportEdidText.name(), FormatEdidHex(pEdid, true));
}

// Sent without the check: the bytes read back are the default EDID and not the zeros, so a
// comparison would report a failure.
void QEDIDInputWidget::OnEDIDDefault()
{
    // 256 zero bytes ask for the device's default EDID.
    WriteEdid(InputEdid().arBytes, false, nullptr);
}

// Reads and checks the file before asking for a device, so a bad file is reported even when none
// is connected. The other results are final when returned; after Sent the outcome comes through
// importFinished.
QEDIDInputWidget::ImportResult QEDIDInputWidget::ImportFile(const QString& strPath)
{
    // The first 256 bytes of the file, all of a shorter one; a read shorter than that
    // is a failed read. Only a regular file is opened: a pipe would hold the window.
    QFile file;
    QByteArray bytes;
    bool bRead = CUserFile::OpenForReading(strPath, file);
    if (bRead)
    {
        const qint64 nSize = file.size();
        // A file of 128 bytes asks for 128, one of 1000 bytes for 256.
        const qint64 nWanted = std::min<qint64>(nSize, qint64(CEdidFileCheck::EDID_SIZE));
        bytes = file.read(nWanted);
        // The length is compared as well as the error, so a file that gave fewer bytes than its
        // size promised is not taken as a short EDID. An empty file passes here with 0 bytes and
        // is left to the check below.
        bRead = file.error() == QFileDevice::NoError && bytes.size() == nWanted;
        file.close();
    }
    if (!bRead)
    {
        ShowEditorNotice(this, tr("Read EDID file failed!"));
        return ImportResult::Unreadable;
    }
    // Check fills this array, and it is what gets sent, not the bytes of the file. For a file with
    // a single block the array still has the full 256 bytes that WriteEdid takes.
    std::array<uint8_t, CEdidFileCheck::EDID_SIZE> arEdid{};
    bool bLaterBlocksLeftOut = false;
    if (CEdidFileCheck::Check(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()),
                              arEdid, &bLaterBlocksLeftOut) != EdidFileResult::Ok)
    {
        ShowEditorNotice(this, tr("The file is not a valid EDID: it must hold at least 128 bytes, start with "
                                  "the EDID header and have right checksums."));
        return ImportResult::NotEdid;
    }

    // Asked before anything is queued, so the caller learns of a missing device at once. This case
    // shows no notice.
    if (!g_presenter.GetCurrentDevice())
        return ImportResult::NoDevice;
    WriteEdid(arEdid, true,
              [this, bLaterBlocksLeftOut](CDeviceWriter::Outcome outcome)
              {
                  // Stays Imported when later blocks were left out: the user gets a notice, but
                  // the device did take the EDID.
                  ImportResult result = ImportResult::Imported;
                  if (outcome == CDeviceWriter::Outcome::Failed)
                  {
                      ShowEditorNotice(this, tr("The device did not take the EDID."));
                      result = ImportResult::Refused;
                  }
                  else if (outcome == CDeviceWriter::Outcome::Unconfirmed)
                  {
                      result = ImportResult::Refused; // the user was told it is not known
                  }
                  else if (bLaterBlocksLeftOut)
                  {
                      ShowEditorNotice(this,
                                       tr("The file holds more than one extension block. The device takes "
                                          "the EDID with its first extension only; the later blocks were "
                                          "left out."));
                  }
                  emit importFinished(result);
              });
    return ImportResult::Sent;
}

void QEDIDInputWidget::OnEDIDImport()
{
    ImageFormatPlugins::Allow(); // the dialog's themed icons
    const QString strPath = QFileDialog::getOpenFileName(
        this, tr("Import"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("Bin Files(*.bin)"));
    // The path is empty when the user cancels the dialog.
    if (strPath.isEmpty())
        return;
    ImportFile(strPath);
}

void QEDIDInputWidget::OnEDIDExport()
{
    CEdidFileExport::Run(this, KTCAP_HID_EDID);
}

void QEDIDInputWidget::OnEDIDTiming()
{
    // The dialog is made from what the device answers, read on its request thread; it
    // opens once they are in, and the window goes on meanwhile.
    if (m_timingDialogReads.IsBusy())
        return;
    // The shared pointer gives both lambdas the same slot: the first puts the dialog into it, the
    // second runs it. The dialog is destroyed with the last holder of the slot.
    auto pDialog = std::make_shared<std::unique_ptr<QCustomTimingDialog>>();
    QPointer<QEDIDInputWidget> pThis(this);
    m_timingDialogReads.Start([this, pDialog] { *pDialog = std::make_unique<QCustomTimingDialog>(this); },
                              [pThis, pDialog](CDisplayRequest::Outcome outcome)
                              {
                                  // The widget may be gone by the time the reads are in; pThis is
                                  // then null and the dialog is not run. The slot is also empty if
                                  // no dialog was made.
                                  if (pThis && *pDialog && outcome == CDisplayRequest::Outcome::Shown)
                                      pThis->RunTimingDialog(**pDialog);
                              });
}

void QEDIDInputWidget::RunTimingDialog(QCustomTimingDialog& dialog)
{
    m_bTimingDialogOpen = true;
    // Clears the flag on each way out, be it a refusal, a cancel, an unchanged timing or a write.
    // IsOpeningTimingDialog would otherwise stay true.
    const auto closed = qScopeGuard([this] { m_bTimingDialogOpen = false; });
    if (!dialog.IsEditable())
    {
        ShowEditorNotice(this, dialog.GetRefusal());
        return;
    }
    // exec runs an event loop of its own, so the signal can reach the dialog while it is open. The
    // connection ends when the dialog is destroyed.
    connect(this, &QEDIDInputWidget::videoSignalChanged, &dialog, &QCustomTimingDialog::OnVideoSignalChanged);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // OK on the timing as it was changes nothing: the device keeps its EDID and no
    // change is marked that the user never made.
    if (dialog.GetEdid() == dialog.GetReadEdid())
        return;
    // WriteEdid keeps its own copy of the bytes, so the dialog may be gone before the device has
    // answered. The EDID read back is shown but not compared.
    WriteEdid(dialog.GetEdid(), false,
              [this](CDeviceWriter::Outcome outcome)
              {
                  if (outcome == CDeviceWriter::Outcome::Failed)
                      ShowEditorNotice(this, tr("The device did not take the EDID."));
              });
}
