/*
 * Lays out pooled cells in sections and turns mouse and drop events on the content widget into
 * calls to a drag delegate. reloadData() fills m_sections from the data source, which takes its
 * cells from the pools, and layoutCells() then gives them their places. Resizing repeats only the
 * layout. Hit tests read the cells' current geometry, so they are right only after a layout. For
 * dragging, an event filter remembers the pressed item, starts the drag once the mouse has moved
 * far enough, and matches a drop to an item.
 */
#include "LibraryCollectionView.h"

#include "HeaderView.h"
#include "LibraryCollectionViewDragDelegate.h"
#include "LibraryItem.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>

LibraryCollectionView::LibraryCollectionView(GlobalObjects& objects, QWidget* parent)
    : QScrollArea(parent)
    , m_objects(objects)
{
    setObjectName(QStringLiteral("libraryCollectionView"));
    setFrameShape(QFrame::NoFrame);
    // layoutCells() sets the content size itself; a resizable widget would have its size overruled
    // by the scroll area.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("libraryCollectionContent"));
    content->setAttribute(Qt::WA_StyledBackground, true);
    content->setStyleSheet(QStringLiteral("QWidget#libraryCollectionContent { background: white; }"));
    setWidget(content);
    viewport()->setStyleSheet(QStringLiteral("background: white;"));
}

LibraryItem* LibraryCollectionView::makeItem(const IndexPath&)
{
    // The pool is last in, first out, so a cell often returns at another index path than before.
    // New cells are children of the content widget, which makes their geometry share its
    // coordinates.
    LibraryItem* cell = m_freeItems.isEmpty() ? new LibraryItem(m_objects, contentView()) : m_freeItems.takeLast();
    // A reused cell shows nothing of its last entry until the data source gives it the new one.
    cell->setEntry({});
    return cell;
}

HeaderView* LibraryCollectionView::makeHeader(const IndexPath&)
{
    return m_freeHeaders.isEmpty() ? new HeaderView(contentView()) : m_freeHeaders.takeLast();
}

void LibraryCollectionView::reloadData()
{
    for (const Section& section : std::as_const(m_sections)) {
        if (section.header) {
            // Hidden before pooling, because a cell that the data source does not take again would
            // otherwise stay visible at its old place.
            section.header->hide();
            m_freeHeaders.append(section.header);
        }
        for (const QPointer<LibraryItem>& cell : section.items)
            if (cell) {
                cell->hide();
                m_freeItems.append(cell);
            }
    }
    m_sections.clear();
    if (!m_dataSource) {
        // Without a data source the layout still runs, to shrink the content back to the
        // viewport's size.
        layoutCells();
        return;
    }
    // A negative count from the data source is treated as none.
    const int sections = std::max(0, m_dataSource->numberOfSections(this));
    for (int s = 0; s < sections; ++s) {
        // The section is listed before its cells are made, so a cell made now can already be found.
        m_sections.append(Section{});
        Section& section = m_sections.last();
        section.headerHeight = m_dataSource->headerHeightInSection(this, s);
        HeaderView* header = m_dataSource->viewForSupplementaryElementAt(this, IndexPath{s, 0});
        // Null is allowed here: the section then keeps its header height as empty space.
        m_sections[s].header = header;
        const int items = std::max(0, m_dataSource->numberOfItemsInSection(this, s));
        for (int i = 0; i < items; ++i) {
            LibraryItem* cell = m_dataSource->itemForRepresentedObjectAt(this, IndexPath{s, i});
            m_sections[s].items.append(cell);
        }
    }
    layoutCells();
}

void LibraryCollectionView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutCells();
}

void LibraryCollectionView::layoutCells()
{
    QWidget* content = contentView();
    // A viewport too narrow for one cell and its margins still gets content of that width, and the
    // overhang is cut off because the horizontal scroll bar is off.
    const int width = std::max(viewport()->width(), LibraryItem::kWidth + 2 * kSpacing);
    // Each column takes a cell and the gap after it, beside one gap at the left. If kWidth were
    // 150, a width of 500 would give (500 - 8) / 158 = 3 columns.
    const int columns = std::max(1, (width - kSpacing) / (LibraryItem::kWidth + kSpacing));
    int y = kSpacing;
    for (const Section& section : std::as_const(m_sections)) {
        if (section.header) {
            section.header->setGeometry(kSpacing, y, width - 2 * kSpacing, section.headerHeight);
            section.header->show();
        }
        y += section.headerHeight;
        int column = 0;
        for (const QPointer<LibraryItem>& cell : section.items) {
            // A cell deleted elsewhere leaves a null entry. Later cells close up on screen while
            // their item numbers stay the same.
            if (!cell)
                continue;
            // The wrap waits until another cell needs room, so a last row that is exactly full
            // does not add an empty one.
            if (column == columns) {
                column = 0;
                y += LibraryItem::kHeight + kSpacing;
            }
            cell->move(kSpacing + column * (LibraryItem::kWidth + kSpacing), y);
            cell->show();
            ++column;
        }
        // The wraps above have counted only the rows before the last, so the last row's height is
        // added here.
        if (!section.items.isEmpty())
            y += LibraryItem::kHeight + kSpacing;
        y += kSpacing * 2;
    }
    // At least as tall as the viewport, so the area below the last row also belongs to the content
    // widget and its events pass through the filter.
    content->resize(width, std::max(y, viewport()->height()));
}

int LibraryCollectionView::numberOfItems(int section) const
{
    return section >= 0 && section < m_sections.size() ? static_cast<int>(m_sections[section].items.size()) : 0;
}

LibraryItem* LibraryCollectionView::item(const IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= m_sections.size())
        return nullptr;
    const auto& items = m_sections[indexPath.section].items;
    // Null means either that the path is out of range or that the cell has since been deleted.
    return indexPath.item >= 0 && indexPath.item < items.size() ? items[indexPath.item].data() : nullptr;
}

HeaderView* LibraryCollectionView::header(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections[section].header.data() : nullptr;
}

IndexPath LibraryCollectionView::indexPathForItem(const QPoint& point) const
{
    for (int s = 0; s < m_sections.size(); ++s)
        for (int i = 0; i < m_sections[s].items.size(); ++i) {
            const LibraryItem* cell = m_sections[s].items[i];
            if (cell && cell->geometry().contains(point))
                return IndexPath{s, i};
        }
    return {};
}

IndexPath LibraryCollectionView::dropIndexPath(const QPoint& point) const
{
    const IndexPath on = indexPathForItem(point);
    if (on.isValid())
        return on;
    // In a gap, the first cell in the row that starts right of the point is named. With cells of
    // width 150 at x = 8 and x = 166, a drop at x = 160 names the second. Right of a row's last
    // cell, or between rows, there is no target.
    for (int s = 0; s < m_sections.size(); ++s)
        for (int i = 0; i < m_sections[s].items.size(); ++i) {
            const LibraryItem* cell = m_sections[s].items[i];
            if (cell && point.y() >= cell->y() && point.y() < cell->y() + cell->height() && cell->x() > point.x())
                return IndexPath{s, i};
        }
    return {};
}

void LibraryCollectionView::setDragDelegate(LibraryCollectionViewDragDelegate* dragDelegate)
{
    m_dragDelegate = dragDelegate;
    // Drag events go to the widget under the pointer, so the content widget has to accept drops,
    // not only the view.
    contentView()->setAcceptDrops(dragDelegate != nullptr);
    contentView()->removeEventFilter(this);
    if (dragDelegate)
        contentView()->installEventFilter(this);
}

void LibraryCollectionView::startDrag(const IndexPath& indexPath)
{
    // A refusal here or a missing text below ends before a drag exists, so draggingSessionEnded()
    // is not called for it.
    if (!m_dragDelegate || !m_dragDelegate->canDragItems(this, indexPath))
        return;
    const std::optional<QString> text = m_dragDelegate->pasteboardWriterForItemAt(this, indexPath);
    if (!text)
        return;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setText(*text);
    drag->setMimeData(mime);
    if (LibraryItem* cell = item(indexPath)) {
        const QPixmap picture = cell->grab();
        drag->setPixmap(picture.scaledToWidth(picture.width() * 2 / 3, Qt::SmoothTransformation));
        // A third of the full picture is the middle of the two-thirds one: a picture 150 wide is
        // shown 100 wide and held at 50.
        drag->setHotSpot(QPoint(picture.width() / 3, picture.height() / 3));
    }
    // exec() returns only when the drag is over, and events handled meanwhile may delete the view
    // or change its delegate. Both are checked again before use.
    QPointer<LibraryCollectionView> self(this);
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    if (self && self->m_dragDelegate)
        self->m_dragDelegate->draggingSessionEnded(self);
}

bool LibraryCollectionView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != contentView() || !m_dragDelegate)
        return QScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            // Mouse events over a cell get here only if the cell leaves them unhandled; Qt then
            // passes them to the parent with the position mapped. A press in a gap stores an
            // invalid path, which cannot start a drag.
            m_pressPoint = press->position().toPoint();
            m_pressed = indexPathForItem(m_pressPoint);
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        if (m_pressed.isValid() && (move->buttons() & Qt::LeftButton)
            && (move->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            const IndexPath pressed = m_pressed;
            // Cleared before startDrag(), which blocks until the drag ends, so that a move handled
            // meanwhile cannot start a second one.
            m_pressed = {};
            startDrag(pressed);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = {};
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Enter and move events both derive from QDropEvent, so one cast serves both.
        auto* drag = static_cast<QDropEvent*>(event);
        // Only the grid's own drags: a drop from another view or application is never offered.
        if (drag->source() == this && drag->mimeData()->hasText()) {
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const IndexPath target = dropIndexPath(drop->position().toPoint());
        // The delegate is asked last, so it hears only of drops from this grid that name an item.
        const bool accepted = drop->source() == this && target.isValid() && m_dragDelegate->acceptDrop(this, target);
        drop->setDropAction(accepted ? Qt::MoveAction : Qt::IgnoreAction);
        if (accepted)
            drop->accept();
        else
            drop->ignore();
        return true;
    }
    default:
        break;
    }
    // Events not consumed above go on to QScrollArea, which watches its widget's size through this
    // same filter.
    return QScrollArea::eventFilter(watched, event);
}
