/*
 * Shows one decoded HDMI InfoFrame as plain text in a single pane. Each ShowInfoFrame call
 * replaces the whole text, so nothing of an earlier frame stays behind.
 */
#include "editors/qinfoframewidget.h"

#include "editors/edidpane.h"

#include <QTextEdit>
#include <QVBoxLayout>

QInfoFrameWidget::QInfoFrameWidget(QWidget* pParent) : QWidget(pParent)
{
    m_pPane = CreateEditorTextPane(this, tr("  N/A"), false);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 28);
    pLayout->addWidget(m_pPane);
}

void QInfoFrameWidget::ShowInfoFrame(bool bValid, const QStringList& fields)
{
    // The page promises five texts; fewer are never read past.
    if (!bValid || fields.size() < 5)
    {
        m_pPane->setPlainText(tr("  N/A"));
        return;
    }
    // The data comes last and without a label, so any indent it needs must be in the text itself.
    m_pPane->setPlainText(
        QStringLiteral("  Type     :   ") + fields.at(0) + QStringLiteral("\n  Version  :   ") +
        fields.at(1) + QStringLiteral("\n  Length   :   ") + fields.at(2) +
        QStringLiteral("\n  Checksum :   ") + fields.at(3) + QStringLiteral("\n") + fields.at(4));
}
