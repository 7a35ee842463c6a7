/*
 * Lays out child widgets from fixed design rectangles. addWidget records each rectangle with its
 * anchors, and setGeometry works out every position afresh from these records and from how far the
 * parent's present size differs from the design size. A resize leaves the records alone, so
 * repeated resizing builds up no drift.
 */
#include "dialogs/AnchorLayout.h"

#include <QWidget>
#include <QWidgetItem>

namespace {

// One direction of a place: start and length after the parent grew by delta.
void stretchSpan(int& start, int& length, int delta, bool nearAnchored, bool farAnchored)
{
    // For a span starting at 10 with length 40 and a delta of 20, both anchors give length 60, the
    // far anchor alone moves the start to 30, and otherwise the span stays as it is.
    if (nearAnchored && farAnchored)
        length += delta;
    else if (farAnchored)
        start += delta;
}

} // namespace

TAnchorLayout::TAnchorLayout(QWidget* parent, QSize designSize) : QLayout(parent), designSize_(designSize)
{
    setContentsMargins(0, 0, 0, 0);
}

TAnchorLayout::~TAnchorLayout()
{
    // The layout owns its items but not the widgets in them, which belong to their parent.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TAnchorLayout::addWidget(QWidget* widget, QRect place, TAnchors anchors)
{
    addChildWidget(widget);
    const QSize hint = widget->sizeHint();
    if (place.width() <= 0)
        place.setWidth(hint.width());
    if (place.height() <= 0)
        place.setHeight(hint.height());
    items_.append({new QWidgetItem(widget), place, anchors});
    invalidate();
}

void TAnchorLayout::addItem(QLayoutItem* item)
{
    items_.append({item, item->geometry(), akTopLeft});
}

QLayoutItem* TAnchorLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_[index].item : nullptr;
}

QLayoutItem* TAnchorLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index).item;
}

int TAnchorLayout::count() const
{
    return int(items_.size());
}

QSize TAnchorLayout::sizeHint() const
{
    return designSize_;
}

QSize TAnchorLayout::minimumSize() const
{
    return {0, 0};
}

void TAnchorLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // Places count from the parent's outer corner, as a group box's do from above its caption.
    const QRect area = parentWidget() ? parentWidget()->rect() : rect;
    const int dw = area.width() - designSize_.width();
    const int dh = area.height() - designSize_.height();
    for (const Placed& p : items_) {
        int x = p.place.x(), w = p.place.width(), y = p.place.y(), h = p.place.height();
        stretchSpan(x, w, dw, p.anchors & akLeft, p.anchors & akRight);
        stretchSpan(y, h, dh, p.anchors & akTop, p.anchors & akBottom);
        // In a parent smaller than the design the delta is negative, so a stretched size stops at
        // zero.
        p.item->setGeometry(QRect(area.x() + x, area.y() + y, qMax(w, 0), qMax(h, 0)));
    }
}
