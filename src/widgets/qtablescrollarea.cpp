#include "widgets/qtablescrollarea.h"

#include "widgets/qtablewidgetwrapper.h"
#include "widgets/qwrappertablewidget.h"
#include "widgets/stylesheetbuilder.h"

#include <QScrollBar>

#include <algorithm>

QTableScrollArea::QTableScrollArea(QWidget* pParent) : QScrollArea(pParent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    // The page's own background shows through, as around a table without an area.
    setStyleSheet(QStringLiteral("QScrollArea{background: transparent; border: none;}"));
    viewport()->setAutoFillBackground(false);
    SetScrollBarStyle(verticalScrollBar(), 0);
    verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
}

void QTableScrollArea::SetTable(QWrapperTableWidget* pTable)
{
    if (!pTable || m_pTable)
        return;
    m_pTable = pTable;
    setWidget(pTable);
    pTable->setAutoFillBackground(false);
    connect(pTable->GetTable(), &QTableWidget::currentCellChanged, this,
            [this](int nRow, int nColumn, int, int) { ShowCell(nRow, nColumn); });
}

void QTableScrollArea::ScrollToTop()
{
    m_pTable->ScrollToTop();
    verticalScrollBar()->setValue(0);
}

bool QTableScrollArea::focusNextPrevChild(bool bNext)
{
    return QWidget::focusNextPrevChild(bNext);
}

void QTableScrollArea::ShowCell(int nRow, int nColumn)
{
    QTableWidgetWrapper* pTable = m_pTable->GetTable();
    if (nRow < 0)
        return;
    // The first row brings the header along.
    if (nRow == 0)
    {
        verticalScrollBar()->setValue(0);
        return;
    }
    const QRect cell = pTable->visualRect(pTable->model()->index(nRow, std::max(nColumn, 0)));
    const QPoint centre = pTable->viewport()->mapTo(m_pTable, cell.center());
    ensureVisible(centre.x(), centre.y(), 0, cell.height() / 2 + 1);
}
