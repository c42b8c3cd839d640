#pragma once
// The capture input's EDID on the HDMI page: a hex view of the 256 bytes the device
// presents to the source, the detailed timing editor, the device's default EDID, and
// EDID files in and out. It also writes the page's EDID rows of the HTML report.

#include "core/cdevicewriter.h"
#include "core/cdisplayrequest.h"
#include "core/framegatepresenter.h"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

struct InputEdid;
class QCustomTimingDialog;
class QTextEdit;
class WPushButton;

class QEDIDInputWidget : public QWidget
{
    Q_OBJECT
public:
    enum class ImportResult
    {
        Imported,
        NoDevice,
        Unreadable, // the file could not be opened or read whole
        NotEdid,    // not 128 or 256 bytes with the EDID header and right checksums
        Refused,    // the device did not take it (the write failed or it reads back otherwise)
        Sent,       // on its way to the device: importFinished tells what became of it
    };
    Q_ENUM(ImportResult)

    explicit QEDIDInputWidget(QWidget* pParent = nullptr);

    void Reload();
    QString GetReportRows();
    // Loads an EDID file into the device; the slot asks for the file, then calls this.
    // A file the device is to take is Sent at once; importFinished follows with Imported
    // or Refused once the device answered.
    ImportResult ImportFile(const QString& strPath);

    // Report text: 16 lines "X0:   XX XX ..." ended by "<br>" (bHtml) or CR LF.
    static QString FormatEdidHex(const uint8_t* pEdid, bool bHtml);
    // The report row of an EDID: its caption and FormatEdidHex's lines in the report's
    // fixed-width look.
    static QString EdidReportRow(const QString& strCaption, const uint8_t* pEdid);
    // Pane text: the same lines with two blanks after the colon, each ended by CR LF.
    static QString PaneEdidHex(const uint8_t* pEdid);

    QTextEdit* GetPane() const { return m_pPane; }
    WPushButton* GetTimingButton() const { return m_pTimingButton; }
    WPushButton* GetDefaultButton() const { return m_pDefaultButton; }
    WPushButton* GetImportButton() const { return m_pImportButton; }
    WPushButton* GetExportButton() const { return m_pExportButton; }
    // The timing dialog's reads are on their way, or it is open.
    bool IsOpeningTimingDialog() const { return m_timingDialogReads.IsBusy() || m_bTimingDialogOpen; }

signals:
    void videoSignalChanged(bool bHDMI);
    // What became of an import that was sent.
    void importFinished(QEDIDInputWidget::ImportResult result);

private slots:
    void OnEDIDTiming();
    void OnEDIDDefault();
    void OnEDIDImport();
    void OnEDIDExport();

private:
    void ReadEDID();
    void RunTimingDialog(QCustomTimingDialog& dialog);
    void ShowEdid(const InputEdid& edid);
    // Writes the EDID and shows what the device holds afterwards; bCheck: taken only when
    // it reads back the same. taken, when given, runs after the outcome was dealt with.
    using Taken = std::function<void(CDeviceWriter::Outcome)>;
    void WriteEdid(const std::array<uint8_t, 256>& arEdid, bool bCheck, Taken taken);

    // The reads the timing dialog is made from.
    CDisplayRequest m_timingDialogReads{"timing dialog", g_presenter};
    bool m_bTimingDialogOpen = false;
    QTextEdit* m_pPane = nullptr;
    WPushButton* m_pTimingButton = nullptr;
    WPushButton* m_pDefaultButton = nullptr;
    WPushButton* m_pImportButton = nullptr;
    WPushButton* m_pExportButton = nullptr;
    CDeviceWriter m_writer{g_presenter}; // last: outcomes reach the pane while it lives
};
