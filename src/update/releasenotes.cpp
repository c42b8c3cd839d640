#include "update/releasenotes.h"

#include <QColor>
#include <QCoreApplication>
#include <QStringList>
#include <QWidget>

namespace
{
QString Hex(int r, int g, int b)
{
    return QColor(r, g, b).name();
}
} // namespace

QString FirmwareReleaseNotesHtml(const QString& strNotes)
{
    QString strHtml = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"/></head><body>");
    const QStringList blocks = strNotes.split(QStringLiteral("###"));
    for (int b = 1; b < blocks.size(); ++b)
    {
        const QStringList items = blocks[b].split(QStringLiteral("##"));
        strHtml += QStringLiteral("<p><font color=\"#2A8DD3\" size=\"4\">") + items[0].toHtmlEscaped() +
                   QStringLiteral("</font></p><font color=\"#ECECEC\"><table>");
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
    const QStringList parts = strChangeLog.split(QStringLiteral("##"));
    const int n = parts.size();
    QString strHtml =
        QStringLiteral("<table style=\"color: ") + Hex(178, 178, 178) +
        QStringLiteral(";\">\t\t\t\t\t<tr><th style=\"padding-left: 16px; padding-top: 12px;\">") +
        QCoreApplication::translate("DownloadWindow", "Upgrade Log:").toHtmlEscaped() +
        QStringLiteral("</th></tr>\t\t\t\t\t</table><table style=\"color: ") + Hex(155, 155, 155) +
        QStringLiteral(";\">");
    for (int i = 1; i < n; ++i)
    {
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
    const QString o = QStringLiteral("vertical");
    const QString bar = Hex(73, 73, 73);
    return QStringLiteral("QScrollBar:") + o + QStringLiteral("{\t\t\tbackground: ") + bar +
           QStringLiteral(";\t\t\twidth") +
           QStringLiteral(
               ": 8px;\t\t\tborder: 0px;\t\t\tborder-radius:4px;\t\t\tmargin: 0px;\t\t}QScrollBar::handle:") +
           o + QStringLiteral("{\t\t\tmin-height: 30px;\t\t\tbackground: ") + Hex(27, 157, 255) +
           QStringLiteral(";\t\t\tborder-radius:4px;\t\t}QScrollBar::handle:") + o +
           QStringLiteral(":hover{\t\t\tbackground: ") + Hex(70, 184, 255) +
           QStringLiteral(";\t\t}QScrollBar::handle:") + o + QStringLiteral(":pressed{\t\t\tbackground: ") +
           Hex(26, 142, 230) + QStringLiteral(";\t\t}QScrollBar::sub-line:") + o +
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
