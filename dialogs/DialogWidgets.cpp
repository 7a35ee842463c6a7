#include "dialogs/DialogWidgets.h"

#include "support/X95.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

class ScreenCentring : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The show event comes before the window is mapped, after a dialog has placed itself over its owner.
        if (event->type() == QEvent::Show && !event->spontaneous())
            if (auto* window = qobject_cast<QWidget*>(watched); window && window->screen())
                window->move(window->screen()->availableGeometry().center() - window->rect().center());
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QFont designWindowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow")});
    font.setPixelSize(11);
    return font;
}

void centreOnScreenWhenShown(QWidget* window)
{
    window->installEventFilter(new ScreenCentring(window));
}

QLabel* makeHeadingBand(const QString& objectName, const QString& text, const QColor& background,
                        QWidget* parent)
{
    auto* band = new QLabel(text, parent);
    band->setObjectName(objectName);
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
    painter.translate(width(), 0);
    painter.rotate(90);
    painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text_);
}

QItemSelectionModel::SelectionFlags TRzCheckList::selectionCommand(const QModelIndex& index,
                                                                   const QEvent*) const
{
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void TRzCheckList::mousePressEvent(QMouseEvent* event)
{
    // The delegate takes a press on the mark for itself; the row is selected here first.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && !selectionModel()->isSelected(index))
        setCurrentIndex(index);
    QListWidget::mousePressEvent(event);
}
