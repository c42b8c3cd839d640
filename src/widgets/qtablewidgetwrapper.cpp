#include "widgets/qtablewidgetwrapper.h"

#include "widgets/qcellwidget.h"
#include "widgets/wpagebase.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

QTableWidgetWrapper::QTableWidgetWrapper(int nRows, int nColumns, QWidget* pParent)
    : QTableWidget(nRows, nColumns, pParent)
{
    ZeroFocusItem(&m_focusItem);
    setMouseTracking(false);
}

void QTableWidgetWrapper::InitFocusItem(FocusItem* pItem)
{
    if (!pItem)
        return;
    pItem->widget = this;
    pItem->flag1 = 1;
    pItem->flag2 = 1;
}

void QTableWidgetWrapper::SetFocusItem(const FocusItem* pItem)
{
    if (pItem)
        m_focusItem = *pItem;
}

void QTableWidgetWrapper::keyPressEvent(QKeyEvent* pEvent)
{
    const int r = currentRow();
    const int c = currentColumn();
    const int nKey = pEvent->key();
    if (nKey == Qt::Key_Space)
    {
        if (auto* pCell = qobject_cast<QCellWidget*>(cellWidget(r, c)))
        {
            if (pCell->IsDefaultKind())
                emit pCell->toggled();
            else if (pCell->IsButtonEnabled())
                emit pCell->removed();
        }
        return;
    }
    int tr = r;
    int tc = c;
    switch (nKey)
    {
    case Qt::Key_Up:
        tr = (r > 0) ? r - 1 : -1;
        break;
    case Qt::Key_Down:
        if (r < rowCount() - 1)
            tr = r + 1;
        break;
    case Qt::Key_Left:
        if (c >= 0)
            tc = c - 1;
        break;
    case Qt::Key_Right:
        if (c < columnCount() - 1)
            tc = c + 1;
        break;
    default:
        break;
    }
    QWidget* w = cellWidget(tr, tc);
    if (!w)
        return;
    if (auto* pLabel = qobject_cast<QLabel*>(w); pLabel && pLabel->text().isEmpty())
        return;
    if (auto* pCell = qobject_cast<QCellWidget*>(w); pCell && !pCell->IsValid())
        return;
    QTableWidget::keyPressEvent(pEvent);
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Up || nKey == Qt::Key_Down ||
        nKey == Qt::Key_Left || nKey == Qt::Key_Right)
        emit sigKeyNextCell(tr, tc);
}

void QTableWidgetWrapper::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton || pEvent->button() == Qt::RightButton)
        QTableWidget::mousePressEvent(pEvent);
}

void QTableWidgetWrapper::focusInEvent(QFocusEvent* pEvent)
{
    if (!m_focusItem.page)
        return;
    m_focusItem.page->SyncFocusItem(&m_focusItem);
    QTableWidget::focusInEvent(pEvent);
    update();
}
