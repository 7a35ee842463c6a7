/*
 * Adds a mouse drag to the tree widget in place of Qt's own drag and drop. A left press records
 * the node, a move beyond the start distance begins the drag, and the release emits nodeDropped;
 * Escape cancels it. The signal carries only the target, so the dragged node has to be read as the
 * tree's current item.
 */
#include "dialogs/TailTreeView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

TTailTreeView::TTailTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers); // labels are never edited
    setDragEnabled(false);                              // drags are this view's own, not the model's
    setAcceptDrops(false);
}

void TTailTreeView::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // A press on empty space stores an invalid index, which keeps mouseMoveEvent from starting a
    // drag.
    pressed_ = indexAt(event->position().toPoint());
    pressedAt_ = event->position().toPoint();
}

void TTailTreeView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_.isValid() || !(event->buttons() & Qt::LeftButton)) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    // A press on a node never sweeps the selection along: it either stays a click or becomes a drag.
    if (dragging_ ||
        (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    dragging_ = true;
    setCurrentIndex(pressed_);
    viewport()->setCursor(Qt::DragMoveCursor);
}

void TTailTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging_ || event->button() != Qt::LeftButton) {
        pressed_ = QPersistentModelIndex();
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const bool overTree = viewport()->rect().contains(at);
    QTreeWidgetItem* target = overTree ? itemAt(at) : nullptr;
    // The drag state is cleared before the signal, so a handler sees Dragging() as false and may
    // rebuild the tree.
    endDrag();
    // A release outside the viewport ends the drag without a signal, as a null target already
    // means empty space within the tree.
    if (overTree)
        emit nodeDropped(target);
}

void TTailTreeView::keyPressEvent(QKeyEvent* event)
{
    if (dragging_ && event->key() == Qt::Key_Escape) {
        // This also forgets the pressed node, so a new drag needs a new press.
        endDrag();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TTailTreeView::endDrag()
{
    dragging_ = false;
    pressed_ = QPersistentModelIndex();
    viewport()->unsetCursor();
}
