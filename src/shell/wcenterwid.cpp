#include "shell/wcenterwid.h"

#include <QKeyEvent>
#include <QPushButton>

WCenterWid::WCenterWid(QWidget* pParent) : QWidget(pParent)
{
    // A plain QWidget paints no style-sheet background or border; the focus
    // border of the device name is one.
    setAttribute(Qt::WA_StyledBackground, true);
}

void WCenterWid::keyPressEvent(QKeyEvent* pEvent)
{
    if ((pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) && m_pReturnButton)
    {
        emit m_pReturnButton->clicked();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}
