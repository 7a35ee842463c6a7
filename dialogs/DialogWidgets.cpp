/*
 * Builds heading bands, sunken panels and labels with turned text for the dialogs. A band and a
 * panel are made separately and can then be stacked without a gap by makeHeadedGroup. The turned
 * label measures and paints its text itself.
 */
#include "dialogs/DialogWidgets.h"

#include "support/X95.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

QLabel* makeHeadingBand(const QString& objectName, const QString& text, const QColor& background,
                        QWidget* parent)
{
    auto* band = new QLabel(text, parent);
    band->setObjectName(objectName);
    // Without this the label would not paint the Window colour set below.
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, Qt::white);
    band->setPalette(palette);
    QFont font = band->font();
    font.setBold(true);
    band->setFont(font);
    band->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return band;
}

QFrame* makeLoweredPanel(const QString& objectName, int tag, QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(objectName);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setProperty(kTagProperty, tag);
    return panel;
}

QWidget* makeHeadedGroup(QLabel* band, QFrame* panel)
{
    // The group starts without a parent, so the caller must give it one; its layout takes band and
    // panel over as children.
    auto* group = new QWidget;
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(band);
    column->addWidget(panel);
    return group;
}

TurnedLabel::TurnedLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text)
{
    setAutoFillBackground(true);
}

QSize TurnedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.height() + 2, metrics.horizontalAdvance(text_) + 8};
}

void TurnedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    // Moving the origin to the top right corner and turning clockwise makes x run down and y run
    // left, hence the swapped width and height in drawText.
    painter.translate(width(), 0);
    painter.rotate(90);
    painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text_);
}
