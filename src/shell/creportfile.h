#pragma once
// The frame of the HTML report: head and style sheet, header with date, logo and
// title, the opening of the content area and the footer script, around the body
// the page container assembles.

#include <QDateTime>
#include <QString>

class CReportFile
{
public:
    // "<product> (<serial>).htm" with every character that could leave the
    // folder or upset a file system replaced.
    static QString DefaultFileName(const QString& strProductName, const QString& strSerial);
    // A device string made safe to be part of a file name.
    static QString SanitiseFileNamePart(const QString& strPart);

    static QString Head();
    static QString Header(const QDateTime& now);
    // The header's logo: the program's logo picture as a base64 data URL; empty when
    // the picture cannot be read.
    static QString LogoImage();
    static QString Opener();
    static QString Footer();
    // The whole page: head, header, opener, body, footer.
    static QString Compose(const QString& strBody, const QDateTime& now);

    // Writes the page in one pass (UTF-8, no byte-order mark). The file is
    // replaced only when the whole page was written; false with the reason in
    // strError otherwise.
    static bool Write(const QString& strPath, const QString& strBody, const QDateTime& now,
                      QString* pStrError = nullptr);
};
