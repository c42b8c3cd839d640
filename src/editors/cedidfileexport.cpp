/*
 * Exports one EDID report of the current device to a file the user picks. Run asks for the path,
 * with DefaultPath as the proposal, and SaveTo does the rest: it checks the target, reads the
 * report, then writes the file. The read comes before the file is opened, so a device that fails
 * to answer leaves an existing file untouched.
 */
#include "editors/cedidfileexport.h"

#include "core/ccurrentdevice.h"
#include "core/cktautolock.h"
#include "core/framegatepresenter.h"
#include "editors/editormessage.h"
#include "platform/cuserfile.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_edid.h"
#include "widgets/imageformatplugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

void CEdidFileExport::ShowWriteFailed(QWidget* pParent)
{
    ShowEditorNotice(pParent,
                     QCoreApplication::translate("CEdidFileExport", "Couldn't write the EDID file."));
}

QString CEdidFileExport::DefaultPath()
{
    QString strPath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Held until the return, because the entry's name and serial number are read from the
    // presenter's data. Without a device the result is the folder alone.
    CKTAutoLock lock(g_presenter.GetLock());
    if (const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry())
    {
        // The folder separator of this system; the name is the one both EDID panels propose.
        strPath +=
            QDir::separator() +
            QStringLiteral("%1 (%2)").arg(QString::fromStdString(pEntry->channelInfo.strProductName),
                                          QString::fromStdString(pEntry->channelInfo.strSerialNumber)) +
            QStringLiteral(".bin");
    }
    return strPath;
}

void CEdidFileExport::Run(QWidget* pParent, uint8_t u8ReportId)
{
    ImageFormatPlugins::Allow(); // the dialog's themed icons
    const QString strPath =
        QFileDialog::getSaveFileName(pParent, QCoreApplication::translate("CEdidFileExport", "Export"),
                                     DefaultPath(), QStringLiteral("Bin Files(*.bin)"));
    // Cancelling the dialog gives an empty path and ends the export without a message.
    if (strPath.isEmpty())
        return;
    SaveTo(pParent, u8ReportId, strPath);
}

CEdidFileExport::Result CEdidFileExport::SaveTo(QWidget* pParent, uint8_t u8ReportId, const QString& strPath)
{
    // A pipe, device node or folder chosen as the file is never replaced or written.
    if (!CUserFile::IsWritableTarget(strPath))
    {
        ShowWriteFailed(pParent);
        return Result::WriteFailed;
    }
    InputEdid edid; // the loop-through EDID has the same 256-byte shape
    bool bRead = false;
    {
        // The inner scope lets go of the device before a notice opens or the file is written, so a
        // notice left open does not hold it.
        CCurrentDevice pDevice;
        if (!pDevice)
            return Result::NoDevice;
        bRead = pDevice->ReadReport(u8ReportId, edid);
    }
    if (!bRead)
    {
        ShowEditorNotice(
            pParent, QCoreApplication::translate(
                         "CEdidFileExport", "Couldn't read the EDID from the device. Nothing was saved."));
        return Result::ReadFailed;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit.
    QSaveFile file(strPath);
    const QByteArray bytes(reinterpret_cast<const char*>(edid.arBytes.data()), int(edid.arBytes.size()));
    // The order matters: a failed open or a short write skips commit, and the temporary file is
    // dropped with the object. An error result of -1 also differs from the size.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    {
        ShowWriteFailed(pParent);
        return Result::WriteFailed;
    }
    return Result::Saved;
}
