#include "dialogs/Anchors.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// The anchored children of one parent; it lives as a child of that parent and watches its resizes.
class AnchoredChildren : public QObject {
public:
    explicit AnchoredChildren(QWidget* parent) : QObject(parent), parent_(parent)
    {
        parent->installEventFilter(this);
    }

    static AnchoredChildren* of(QWidget* parent)
    {
        for (QObject* child : parent->children())
            if (auto* anchored = dynamic_cast<AnchoredChildren*>(child))
                return anchored;
        return nullptr;
    }

    void add(QWidget* control, TAnchors anchors)
    {
        Rule rule{control, anchors, 0, 0, 0, 0, {}, {}};
        takeDistances(rule, control->geometry(), parent_->size());
        rules_.push_back(rule);
        connect(control, &QObject::destroyed, this, [this, control] {
            std::erase_if(rules_, [control](const Rule& r) { return r.control == control; });
        });
    }

    // Places the anchored children for the parent's size, then the anchored children of those it moved.
    void relayout()
    {
        const QSize size = parent_->size();
        std::vector<QWidget*> moved;
        for (Rule& rule : rules_) {
            // Moved or resized by code since it was last placed: its new place counts from now on.
            if (rule.control->geometry() != rule.placed)
                takeDistances(rule, rule.control->geometry(), rule.parentSize);
            const QRect r = placeFor(rule, size);
            rule.placed = r;
            rule.parentSize = size;
            if (rule.control->geometry() != r) {
                rule.control->setGeometry(r);
                moved.push_back(rule.control);
            }
        }
        // Hidden widgets get their resize event only when shown: place nested children now.
        for (QWidget* child : moved)
            if (AnchoredChildren* nested = of(child))
                nested->relayout();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent_ && event->type() == QEvent::Resize)
            relayout();
        return QObject::eventFilter(watched, event);
    }

private:
    struct Rule {
        QWidget* control;
        TAnchors anchors;
        int left, top, right, bottom; // distances to the parent's edges
        QRect placed;                 // geometry as last placed here
        QSize parentSize;             // the parent's size it was placed for
    };

    static void takeDistances(Rule& rule, const QRect& r, const QSize& parent)
    {
        rule.left = r.x();
        rule.top = r.y();
        rule.right = parent.width() - (r.x() + r.width());
        rule.bottom = parent.height() - (r.y() + r.height());
        rule.placed = r;
        rule.parentSize = parent;
    }

    // One direction: start and length for the parent's length.
    static void span(int& start, int& length, int parentLength, int nearDistance, int farDistance,
                     bool nearAnchored, bool farAnchored)
    {
        start = nearDistance;
        if (nearAnchored && farAnchored)
            length = std::max(0, parentLength - farDistance - nearDistance);
        else if (farAnchored)
            start = parentLength - farDistance - length;
    }

    static QRect placeFor(const Rule& rule, const QSize& parent)
    {
        int x = 0, w = rule.placed.width(), y = 0, h = rule.placed.height();
        span(x, w, parent.width(), rule.left, rule.right, rule.anchors.testFlag(TAnchor::akLeft),
             rule.anchors.testFlag(TAnchor::akRight));
        span(y, h, parent.height(), rule.top, rule.bottom, rule.anchors.testFlag(TAnchor::akTop),
             rule.anchors.testFlag(TAnchor::akBottom));
        return {x, y, w, h};
    }

    QWidget* parent_;
    std::vector<Rule> rules_;
};

} // namespace

void anchorControl(QWidget* control, TAnchors anchors)
{
    QWidget* parent = control->parentWidget();
    AnchoredChildren* children = AnchoredChildren::of(parent);
    if (!children)
        children = new AnchoredChildren(parent);
    children->add(control, anchors);
}
