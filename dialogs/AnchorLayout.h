#pragma once
// Places widgets at fixed design positions inside their parent; anchored edges keep their distance to the
// parent's edges when the parent is resized (an item anchored left and right stretches, and so on).
#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

enum TAnchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
inline constexpr TAnchors akTopLeft = akLeft | akTop;
inline constexpr TAnchors akStretch = akLeft | akTop | akRight;
inline constexpr TAnchors akStretchBoth = akLeft | akTop | akRight | akBottom;

class TAnchorLayout : public QLayout {
public:
    // designSize: the parent's inner size for which the places are given.
    TAnchorLayout(QWidget* parent, QSize designSize);
    ~TAnchorLayout() override;

    // A place with a zero width or height takes the widget's size hint in that direction.
    void addWidget(QWidget* widget, QRect place, TAnchors anchors = akTopLeft);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Placed {
        QLayoutItem* item;
        QRect place;
        TAnchors anchors;
    };
    QList<Placed> items_;
    QSize designSize_;
};
