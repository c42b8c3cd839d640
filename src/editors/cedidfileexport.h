#pragma once
// Saves one of the device's EDID reports (the input EDID or the loop-through EDID)
// to a file: proposes "<product name> (<serial>).bin" in the Documents folder, reads
// the report under the device lock and writes it through a save that replaces the
// file only when all 256 bytes are written. A failed read or write is shown to the
// user; no file of zeros is ever left behind, and a chosen name that is a pipe, device
// node or folder is refused before the device is asked.

#include <QString>
#include <cstdint>

class QWidget;

class CEdidFileExport
{
public:
    enum class Result
    {
        Saved,
        NoDevice,
        ReadFailed,
        WriteFailed,
    };

    // The path the save dialog proposes.
    static QString DefaultPath();
    // Asks for a file name (parent pParent), then saves report u8ReportId there.
    static void Run(QWidget* pParent, uint8_t u8ReportId);
    // Saves report u8ReportId to strPath and tells the user about a failure.
    static Result SaveTo(QWidget* pParent, uint8_t u8ReportId, const QString& strPath);

private:
    static void ShowWriteFailed(QWidget* pParent);
};
