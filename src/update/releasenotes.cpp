/*
 * Turns plain notes text, marked up with # separators, into rich text for two different views, and
 * builds the style sheet of the scroll bar beside the notes. Both HTML builders split the raw text
 * first and escape each piece they use as it goes in, so the tags in the result come from the
 * literals here. Colours are taken from the shared palette by name. The functions keep no state
 * and can be called in any order.
 */
#include "update/releasenotes.h"

#include "widgets/fgpalette.h"

#include <QCoreApplication>
#include <QStringList>
#include <QWidget>

QString FirmwareReleaseNotesHtml(const QString& strNotes)
{
    QString strHtml = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"/></head><body>");
    // The longer separator has to be split first, because "##" is also contained in "###".
    const QStringList blocks = strNotes.split(QStringLiteral("###"));
    // Block 0 is whatever stands before the first "###" and is dropped. Text without that
    // separator therefore gives a document with an empty body.
    for (int b = 1; b < blocks.size(); ++b)
    {
        // In "###1.2##Fix A##Fix B" the block is "1.2##Fix A##Fix B": items[0] is the heading
        // "1.2", and the two fixes become rows 1 and 2. A block without "##" still gets its
        // heading, above an empty table.
        const QStringList items = blocks[b].split(QStringLiteral("##"));
        strHtml += QStringLiteral("<p><font color=\"") + FgPalette::kNotesTitle.name() +
                   QStringLiteral("\" size=\"4\">") + items[0].toHtmlEscaped() +
                   QStringLiteral("</font></p><font color=\"") + FgPalette::kTextBright.name() +
                   QStringLiteral("\"><table>");
        // j is both the index and the printed number, so numbering starts again at 1 under each
        // heading.
        for (int j = 1; j < items.size(); ++j)
            strHtml += QStringLiteral("<tr><th style=\"padding-top: 8px;\" width=\"20px\">") +
                       QString::number(j) + QStringLiteral(". </th><td style=\"padding-top: 8px;\">") +
                       items[j].toHtmlEscaped() + QStringLiteral("</td></tr>");
        strHtml += QStringLiteral("</table></font><br><br>");
    }
    return strHtml + QStringLiteral("</body></html>");
}

QString UpgradeLogHtml(const QString& strChangeLog)
{
    // As in the firmware notes, the piece before the first separator is skipped. With no "##" at
    // all, n is 1 and the caption stands above an empty table.
    const QStringList parts = strChangeLog.split(QStringLiteral("##"));
    const int n = parts.size();
    QString strHtml =
        QStringLiteral("<table style=\"color: ") + FgPalette::kUpgradeLogTitle.name() +
        QStringLiteral(";\">\t\t\t\t\t<tr><th style=\"padding-left: 16px; padding-top: 12px;\">") +
        QCoreApplication::translate("DownloadWindow", "Upgrade Log:").toHtmlEscaped() +
        QStringLiteral("</th></tr>\t\t\t\t\t</table><table style=\"color: ") +
        FgPalette::kUpgradeLogText.name() + QStringLiteral(";\">");
    for (int i = 1; i < n; ++i)
    {
        // The first row gets the gap below the caption and the last one the gap at the bottom. For
        // two items the top and bottom paddings are 4 and 0, then 0 and 18; a single item is both
        // first and last and gets 4 and 18.
        const QString strTop = QString::number(i == 1 ? 4 : 0);
        const QString strBottom = QString::number(i == n - 1 ? 18 : 0);
        strHtml += QStringLiteral("<tr><th style=\"text-align: left; padding-left: 16px; padding-top: ") +
                   strTop + QStringLiteral("px; padding-bottom: ") + strBottom + QStringLiteral("px;\">") +
                   QString::number(i) + QStringLiteral(". </th>\t\t\t\t\t\t    <td style=\"padding-top: ") +
                   strTop + QStringLiteral("px; padding-bottom: ") + strBottom + QStringLiteral("px;\">") +
                   parts[i].toHtmlEscaped() + QStringLiteral("</td></tr>");
    }
    return strHtml + QStringLiteral("</table>");
}

QString ReleaseNotesScrollBarStyleText()
{
    // The orientation goes into each selector, so the rules apply to vertical bars and leave a
    // horizontal one alone.
    const QString o = QStringLiteral("vertical");
    const QString bar = FgPalette::kScrollTrack.name();
    return QStringLiteral("QScrollBar:") + o + QStringLiteral("{\t\t\tbackground: ") + bar +
           QStringLiteral(";\t\t\twidth") +
           QStringLiteral(
               ": 8px;\t\t\tborder: 0px;\t\t\tborder-radius:4px;\t\t\tmargin: 0px;\t\t}QScrollBar::handle:") +
           o + QStringLiteral("{\t\t\tmin-height: 30px;\t\t\tbackground: ") + FgPalette::kAccent.name() +
           QStringLiteral(";\t\t\tborder-radius:4px;\t\t}QScrollBar::handle:") + o +
           QStringLiteral(":hover{\t\t\tbackground: ") + FgPalette::kAccentHover.name() +
           QStringLiteral(";\t\t}QScrollBar::handle:") + o + QStringLiteral(":pressed{\t\t\tbackground: ") +
           FgPalette::kAccentPressed.name() + QStringLiteral(";\t\t}QScrollBar::sub-line:") + o +
           QStringLiteral("{\t\t\theight: 8px;\t\t\tbackground: ") + bar +
           QStringLiteral(";\t\t\tborder-radius:4px;\t\t\tsubcontrol-position: top;\t\t\tsubcontrol-origin: "
                          "margin;\t\t\tborder: "
                          "0px;\t\t}QScrollBar::sub-page:") +
           o + QStringLiteral("{\t\t\tbackground: transparent;\t\t}QScrollBar::add-line:") + o +
           QStringLiteral("{\t\t\theight: 8px;\t\t\tbackground: ") + bar +
           QStringLiteral(
               ";\t\t\tborder-radius:4px;\t\t\tsubcontrol-position: bottom;\t\t\tsubcontrol-origin: "
               "margin;\t\t\tborder: 0px;\t\t}QScrollBar::add-page:") +
           o + QStringLiteral("{\t\t\tbackground: transparent;\t\t}");
}

void SetReleaseNotesScrollBarStyle(QWidget* pScrollBar)
{
    if (pScrollBar)
        pScrollBar->setStyleSheet(ReleaseNotesScrollBarStyleText());
}
