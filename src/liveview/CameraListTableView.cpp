/*
 * Shows the picker's rows as cell widgets supplied by a data source. reloadData() first asks for
 * the row count, then builds the rows from the top; buildRow() offers the old view for reuse,
 * installs a different one if it gets one, and calls draw() on the result. Presses go to the
 * clickable delegate as row numbers.
 */
#include "CameraListTableView.h"

#include "CameraListTableCellView.h"
#include "NSTableViewClickableDelegate.h"

#include <QHeaderView>
#include <QMouseEvent>

CameraListTableView::CameraListTableView(QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(1);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(58);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
}

void CameraListTableView::reloadData()
{
    const int rows = m_dataSource ? std::max(0, m_dataSource->numberOfRows(this)) : 0;
    // Keep the views of rows that stay so a rebuilt row can flip from what it showed.
    setRowCount(rows);
    for (int row = 0; row < rows; ++row)
        buildRow(row);
}

// Does not ask for the row count again, so the data source answers from whatever its last
// numberOfRows() call prepared.
void CameraListTableView::reloadRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    buildRow(row);
}

void CameraListTableView::buildRow(int row)
{
    CameraListTableCellView* previous = cellView(row);
    CameraListTableCellView* view = m_dataSource ? m_dataSource->viewFor(this, row, previous) : nullptr;
    // The table owns its cell widgets, and setCellWidget() deletes the one it replaces, so a view
    // that comes back reused must not be set again.
    if (view != previous) {
        if (view)
            setCellWidget(row, 0, view);
        else
            removeCellWidget(row, 0);
    }
    if (view)
        view->draw();
}

CameraListTableCellView* CameraListTableView::cellView(int row) const
{
    return qobject_cast<CameraListTableCellView*>(cellWidget(row, 0));
}

void CameraListTableView::mousePressEvent(QMouseEvent* event)
{
    // The row under the press counts, whatever the mouse does before release.
    const int row = rowAt(event->position().toPoint().y());
    QTableWidget::mousePressEvent(event);
    if (row < 0)
        return;
    if (m_clickable)
        m_clickable->tableView(this, row);
}
