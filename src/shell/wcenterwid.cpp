#include "shell/wcenterwid.h"

#include <QKeyEvent>
#include <QPushButton>

WCenterWid::WCenterWid(QWidget* pParent) : QWidget(pParent) {}

void WCenterWid::keyPressEvent(QKeyEvent* pEvent)
{
    if ((pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) && m_pReturnButton)
    {
        emit m_pReturnButton->clicked();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}
