#pragma once
// The pieces every page's section of the HTML report is made of. Names and values are
// escaped here: device strings (names, serial numbers, version texts) join the report.

#include <QString>

class FramegateDevice;

// The device of the current entry, which a page's section reads; null without one.
// Called under the device lock.
FramegateDevice* ReportDevice();

// "<div class="mod"><h2 id=title>title</h2><table>", the opening of a page's section.
QString ReportSectionBegin(const QString& strTitle);
// "</table></div>", the end of a section.
QString ReportSectionEnd();
// A sub-title row of a section.
QString ReportSubTitle(const QString& strTitle);
// One name and value row.
QString ReportRow(const QString& strName, const QString& strValue);
