/*
 * Builds a ready-styled text pane that belongs to the given parent, so callers only have to place
 * it. bRound picks one of two pane styles, and the rounded one also gives up the vertical scroll
 * bar's context menu.
 */
#include "editors/edidpane.h"

#include "widgets/stylesheetbuilder.h"

#include <QScrollBar>
#include <QTextEdit>

QTextEdit* CreateEditorTextPane(QWidget* pParent, const QString& strText, bool bRound)
{
    auto* pPane = new QTextEdit(pParent);
    pPane->setFocusPolicy(Qt::NoFocus);
    pPane->setReadOnly(true);
    QFont font = pPane->font();
    font.setPixelSize(15);
    font.setFamily(QStringLiteral("Courier New"));
    pPane->setFont(font);
    pPane->setPlainText(strText);
    if (bRound)
        SetTextEditRoundStyle(pPane);
    else
        SetTextEditPanelStyle(pPane);
    SetScrollBarStyle(pPane->verticalScrollBar(), Qt::Vertical);
    if (bRound)
        pPane->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    return pPane;
}
