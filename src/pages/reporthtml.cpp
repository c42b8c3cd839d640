/*
 * Builds the HTML pieces of the report as strings and finds the current device.
 */
#include "pages/reporthtml.h"

#include "core/framegatepresenter.h"

// The title fills both the id and the heading; escaping covers quotes, so a title cannot end the
// attribute.
QString ReportSectionBegin(const QString& strTitle)
{
    return QStringLiteral("\r\n<div class=\"mod\">\r\n<h2 id=\"%1\">%1</h2>\r\n<table>\r\n")
        .arg(strTitle.toHtmlEscaped());
}

QString ReportSectionEnd()
{
    return QStringLiteral("</table></div>\r\n");
}

QString ReportSubTitle(const QString& strTitle)
{
    return QStringLiteral("<tr><th class=\"sub-title\">%1</th></tr>").arg(strTitle.toHtmlEscaped());
}

QString ReportRow(const QString& strName, const QString& strValue)
{
    return QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\r\n")
        .arg(strName.toHtmlEscaped(), strValue.toHtmlEscaped());
}

// The entry keeps ownership; the caller gets a plain pointer.
FramegateDevice* ReportDevice()
{
    const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
    return pEntry ? pEntry->pDevice.get() : nullptr;
}
