/*
 * Keeps controls at fixed distances from the anchored edges of their parents. Anchoring records a
 * rule and puts an event filter on the parent; a resize of that parent then recomputes its
 * children's rectangles and goes on into those that are watched parents themselves. A control must
 * have its parent and its intended geometry before it is anchored, since the distances are
 * measured then.
 */
#include "tailwindow/Anchors.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

void TAnchors::takeDistances(Rule& rule, const QRect& r, const QSize& parent)
{
    rule.left = r.x();
    rule.top = r.y();
    // In a parent 200 wide, a control at x 150 with width 40 gets a right distance of 10.
    rule.right = parent.width() - (r.x() + r.width());
    rule.bottom = parent.height() - (r.y() + r.height());
    rule.placed = r;
    rule.parentSize = parent;
}

QRect TAnchors::placeFor(const Rule& rule, const QSize& parent)
{
    const QRect& was = rule.placed;
    int x = rule.left, w = was.width();
    // With that control and a parent grown to 300, both side anchors give width 300 - 10 - 150 =
    // 140, while the right anchor alone gives x 300 - 10 - 40 = 250. The clamp to 0 covers a
    // parent narrower than the two distances.
    if ((rule.anchors & akRight) && (rule.anchors & akLeft))
        w = std::max(0, parent.width() - rule.right - rule.left);
    else if (rule.anchors & akRight)
        x = parent.width() - rule.right - w;
    int y = rule.top, h = was.height();
    if ((rule.anchors & akBottom) && (rule.anchors & akTop))
        h = std::max(0, parent.height() - rule.bottom - rule.top);
    else if (rule.anchors & akBottom)
        y = parent.height() - rule.bottom - h;
    return {x, y, w, h};
}

void TAnchors::anchor(QWidget* control, int anchors)
{
    QWidget* parent = control->parentWidget();
    Rule rule{control, anchors, 0, 0, 0, 0, {}, {}};
    takeDistances(rule, control->geometry(), parent->size());
    rules_.push_back(rule);
    watchParent(parent);
    connect(control, &QObject::destroyed, this, [this, control] {
        // Rules hold plain pointers, so they must go with the control, or the next relayout would
        // use a dead widget.
        std::erase_if(rules_, [control](const Rule& r) { return r.control == control; });
        std::erase(parents_, control);
    });
}

void TAnchors::watchParent(QWidget* parent)
{
    if (std::find(parents_.begin(), parents_.end(), parent) != parents_.end())
        return;
    parents_.push_back(parent);
    parent->installEventFilter(this);
}

void TAnchors::relayout(QWidget* parent)
{
    const QSize size = parent->size();
    std::vector<QWidget*> moved;
    for (Rule& rule : rules_) {
        if (rule.control->parentWidget() != parent)
            continue;
        // Moved or resized by code since it was last placed: its new place counts from now on.
        if (rule.control->geometry() != rule.placed)
            takeDistances(rule, rule.control->geometry(), rule.parentSize);
        const QRect r = placeFor(rule, size);
        // Recorded before setGeometry, which can deliver a resize event at once and re-enter
        // relayout for nested children.
        rule.placed = r;
        rule.parentSize = size;
        if (rule.control->geometry() != r) {
            rule.control->setGeometry(r);
            moved.push_back(rule.control);
        }
    }
    // Hidden widgets get their resize event only when shown: place nested children now.
    for (QWidget* child : moved)
        if (std::find(parents_.begin(), parents_.end(), child) != parents_.end())
            relayout(child);
}

bool TAnchors::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched->isWidgetType())
        relayout(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}
