/*
 * Builds a small fixed-size box of four stacked labels, picks the site its link shows and decides
 * whether a clicked link may leave the program. The constructor gets the address from WebAddress,
 * which reads the language in the INI file, and sets it as rich text. A click comes back through
 * OnLinkActivated, which passes the address to the desktop only when IsWebLink accepts it. The
 * language is read once, while the box is built, so a later change shows only in a new box.
 */
#include "shell/aboutdialog.h"

#include "core/log/applogger.h"
#include "core/config.h"
#include "core/fgversion.h"
#include "shell/startupsettings.h"
#include "widgets/fgpalette.h"
#include "widgets/stylesheetbuilder.h"

#include <QDate>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace
{
// Settings of the build: the maker's sites.
const char* const kWebAddress = "https://www.kestrine.example/";
const char* const kRegionalWebAddress = "https://www.kestrine.example.cn/";
} // namespace

AboutDialog::AboutDialog(QWidget* pParent) : QCustomDialog(pParent, false, false)
{
    setFixedSize(420, 300);
    auto* pContent = new QWidget();
    auto* pLayout = new QVBoxLayout(pContent);
    pLayout->setSpacing(10);
    pLayout->setContentsMargins(40, 30, 40, 20);

    m_pVersion = new QLabel(tr("Kestrine Framegate Utility V%1.%2.%3.%4")
                                .arg(FG_VERSION_MAJOR)
                                .arg(FG_VERSION_MINOR)
                                .arg(FG_VERSION_PATCH)
                                .arg(FG_VERSION_BUILD),
                            pContent);
    m_pCompany = new QLabel(tr("Kestrine Technology Co., Ltd."), pContent);
    const QString strAddress = WebAddress(StartupSettings::IniPath());
    m_pLink = new QLabel(pContent);
    m_pLink->setTextFormat(Qt::RichText);
    // Both values go in with one arg call, so a percent sign in the address, as in "%20", is not
    // taken for a place marker. Escaping keeps a quote or an ampersand from breaking the
    // attribute.
    m_pLink->setText(QStringLiteral("<a style=\"color: %2;\" href=\"%1\">%1</a>")
                         .arg(strAddress.toHtmlEscaped(), FgPalette::kTextBright.name()));
    // Links go through the check below instead of straight to the browser.
    m_pLink->setOpenExternalLinks(false);
    m_pLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_pLink, &QLabel::linkActivated, this, &AboutDialog::OnLinkActivated);
    m_pCopyright = new QLabel(tr("Copyright (C) 2015-%1 Kestrine. All rights reserved.")
                                  .arg(QDate::currentDate().toString(QStringLiteral("yyyy"))),
                              pContent);
    for (QLabel* pLabel : {m_pVersion, m_pCompany, m_pLink, m_pCopyright})
    {
        SetLabelStyle(pLabel, FgPalette::kTextBright, FgPalette::kDialog, 0, FgPalette::kEdge, 0, 0);
        pLayout->addWidget(pLabel);
    }
    pContent->setStyleSheet(QStringLiteral("QWidget{border: 0px; border-radius: 0px}"));
    SetContent(pContent, QString());
}

QString AboutDialog::WebAddress(const QString& strIniPath)
{
    QString strAddress = QString::fromLatin1(kWebAddress);
    CConfig config;
    if (config.Open(strIniPath))
    {
        // The match is exact, case included: any other value keeps the general address, as does a
        // file that does not open.
        if (config.GetString(QStringLiteral("SETTINGS/Language")) == QLatin1String("Chinese"))
            strAddress = QString::fromLatin1(kRegionalWebAddress);
        config.Close();
    }
    return strAddress;
}

bool AboutDialog::IsWebLink(const QUrl& url)
{
    const QString strScheme = url.scheme().toLower();
    // A relative address has an empty scheme and is refused, as are "file" and "mailto" links.
    return url.isValid() && (strScheme == QLatin1String("http") || strScheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

void AboutDialog::OnLinkActivated(const QString& strLink)
{
    // Strict parsing repairs nothing: a malformed address becomes an invalid QUrl, which IsWebLink
    // refuses.
    const QUrl url(strLink, QUrl::StrictMode);
    if (!IsWebLink(url))
    {
        APP_LOG(LogLevel_Error, "AboutDialog::OnLinkActivated", "not a web address, not opened: " << strLink);
        return;
    }
    QDesktopServices::openUrl(url);
}

void AboutDialog::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    // Key_Enter is the keypad's key, Key_Return the main one; both close the box just as Escape
    // does.
    if (nKey == Qt::Key_Escape || nKey == Qt::Key_Return || nKey == Qt::Key_Enter)
    {
        reject();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}
