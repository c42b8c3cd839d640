/*
 * Builds a fixed-size dialog around a read-only text view, filled once in the constructor with the
 * notes converted to HTML.
 */
#include "update/wfirmwareinfodlg.h"

#include "update/releasenotes.h"
#include "widgets/stylesheetbuilder.h"

#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

WFirmwareInfoDlg::WFirmwareInfoDlg(const QString& strReleaseNotes, QWidget* pParent)
    : QCustomDialog(pParent, true, false), m_strReleaseNotes(strReleaseNotes)
{
    setFixedSize(420, 480);
    SetReleaseNotes(strReleaseNotes);
}

void WFirmwareInfoDlg::SetReleaseNotes(const QString& strNotes)
{
    auto* pContent = new QWidget(this);
    auto* pLayout = new QVBoxLayout(pContent);
    pLayout->setContentsMargins(12, 16, 12, 16);
    m_pView = new QTextEdit(pContent);
    m_pView->setFocusPolicy(Qt::NoFocus);
    m_pView->setReadOnly(true);
    // With the two 16-pixel margins this takes 404 of the dialog's 480 pixels; longer notes scroll
    // inside the view.
    m_pView->setFixedHeight(372);
    SetTextEditStyle(m_pView);
    SetReleaseNotesScrollBarStyle(m_pView->verticalScrollBar());
    m_pView->setHtml(FirmwareReleaseNotesHtml(strNotes));
    pLayout->addWidget(m_pView);
    SetContent(pContent, tr("Release Notes"));
}

void WFirmwareInfoDlg::OnCurrentDeviceLost2()
{
    // Notes belong to the connected device, so they close with it.
    close();
}
