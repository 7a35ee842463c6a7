#pragma once
// The file tree's view. Dragging a node with the left mouse button moves it by the tree's own code: the view
// only reports where it was dropped, and never moves or removes items itself.
#include <QPersistentModelIndex>
#include <QPoint>
#include <QTreeWidget>

class TTailTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TTailTreeView(QWidget* parent = nullptr);

    bool Dragging() const { return dragging_; }

signals:
    // The current node (the dragged one) was released over target, or over empty space (null).
    void nodeDropped(QTreeWidgetItem* target);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void endDrag();

    QPersistentModelIndex pressed_; // the node pressed with the left button
    QPoint pressedAt_;
    bool dragging_ = false;
};
