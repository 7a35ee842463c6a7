#pragma once
// Edge anchoring for controls placed by pixel: a control keeps its distances to the edges it is anchored to
// when its parent is resized. A control moved or resized by code keeps its new distances from then on.
#include <QObject>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
constexpr int akLeftTop = akLeft | akTop;
constexpr int akRightTop = akRight | akTop;
constexpr int akStretch = akLeft | akTop | akRight;        // grows with the width of its parent
constexpr int akAll = akLeft | akTop | akRight | akBottom; // grows both ways
constexpr int akRightBottom = akRight | akBottom;
constexpr int akLeftBottom = akLeft | akBottom;
constexpr int akBottomStretch = akLeft | akRight | akBottom;

class TAnchors : public QObject {
public:
    explicit TAnchors(QObject* owner) : QObject(owner) {}

    // Anchors a control at its current place within its parent's current size.
    void anchor(QWidget* control, int anchors);
    // Places the anchored children of parent (and their own anchored children) for the parent's size.
    void relayout(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Rule {
        QWidget* control;
        int anchors;
        int left, top, right, bottom; // distances to the parent's edges
        QRect placed;                 // geometry as last placed here
        QSize parentSize;             // the parent's size it was placed for
    };
    static void takeDistances(Rule& rule, const QRect& r, const QSize& parent);
    static QRect placeFor(const Rule& rule, const QSize& parent);
    void watchParent(QWidget* parent);

    std::vector<Rule> rules_;
    std::vector<QWidget*> parents_;
};
