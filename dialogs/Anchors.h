#pragma once
// Edge anchoring for controls placed by pixel, shared by every window: a control keeps its distances to the
// edges of its parent that it is anchored to when the parent is resized (anchored left and right, it
// stretches; right only, it moves). A control moved or resized by code keeps its new distances from then on.
#include <QFlags>

class QWidget;

enum class TAnchor : unsigned {
    akLeft = 1,
    akTop = 2,
    akRight = 4,
    akBottom = 8,
    akLeftTop = akLeft | akTop,
    akRightTop = akRight | akTop,
    akLeftBottom = akLeft | akBottom,
    akRightBottom = akRight | akBottom,
    akStretch = akLeft | akTop | akRight,          // grows with the width of its parent
    akBottomStretch = akLeft | akRight | akBottom, // grows with the width, keeps to the bottom
    akAll = akLeft | akTop | akRight | akBottom,   // grows both ways
};
Q_DECLARE_FLAGS(TAnchors, TAnchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)

// Anchors the control at its current place within its parent's current size; the parent must have its
// design size then.
void anchorControl(QWidget* control, TAnchors anchors);
