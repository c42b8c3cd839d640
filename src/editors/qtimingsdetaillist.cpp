/*
 * Sets up an empty table of two columns without headers, grid or editing by the table itself; rows
 * and cells come from its owner.
 */
#include "editors/qtimingsdetaillist.h"

#include "widgets/stylesheetbuilder.h"

#include <QHeaderView>
#include <QScrollBar>

QTimingsDetailList::QTimingsDetailList(QWidget* pParent) : QTableWidget(0, 2, pParent)
{
    setObjectName(QStringLiteral("tablewidget_pane"));
    setStyleSheet(TimingsDetailListStyleText());
    setFixedHeight(290);
    setColumnWidth(0, 192);
    // The first column keeps its 192 pixels and the last takes whatever width remains.
    horizontalHeader()->setStretchLastSection(true);
    // Applies to the table alone; widgets placed in its cells keep their own focus policy.
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    SetScrollBarStyle(verticalScrollBar(), Qt::Vertical);
    SetHeaderViewStyle(horizontalHeader());
}
