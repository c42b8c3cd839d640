#pragma once
// The about box: name and version, the maker, its web site (the regional one
// for Chinese users) and the copyright line.

#include "widgets/qcustomdialog.h"

class QLabel;
class QUrl;

class AboutDialog : public QCustomDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* pParent = nullptr);

    // The web address shown for the INI file's language.
    static QString WebAddress(const QString& strIniPath);
    // Only web pages are handed to the browser.
    static bool IsWebLink(const QUrl& url);
    QLabel* GetLinkLabel() const { return m_pLink; }
    QLabel* GetCopyrightLabel() const { return m_pCopyright; }
    QLabel* GetVersionLabel() const { return m_pVersion; }

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void OnLinkActivated(const QString& strLink);

    QLabel* m_pVersion = nullptr;
    QLabel* m_pCompany = nullptr;
    QLabel* m_pLink = nullptr;
    QLabel* m_pCopyright = nullptr;
};
