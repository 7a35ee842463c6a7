/*
 * Builds small widgets for the dialogs and adjusts finished windows at the moment they are shown.
 * Centring and caption fitting each install an event filter on the window, which runs their action
 * at every show that the program itself causes. Fitting compares the width of a caption with the
 * room the style leaves for it and lowers the font a pixel at a time; tab pages get the same
 * treatment when they become current. The helpers return widgets for the caller to place, and the
 * check list routes clicks through its own selection rule so that a selected row is not lost.
 */
#include "dialogs/DialogWidgets.h"

#include "support/X95.h"

#include <functional>
#include <optional>
#include <utility>

#include <QCheckBox>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Runs its action on the window each time the window is shown by the program.
class ShowHook : public QObject {
public:
    // The window is the hook's parent, so the hook lives as long as the window and no caller has
    // to keep or delete it.
    ShowHook(QWidget* window, std::function<void(QWidget*)> action)
        : QObject(window), action_(std::move(action))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The show event comes once the window is laid out, before it is mapped.
        if (event->type() == QEvent::Show && !event->spontaneous())
            if (auto* window = qobject_cast<QWidget*>(watched))
                action_(window);
        // The event is passed on, not consumed, so the window still handles its own show and
        // several hooks can sit on one window.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QWidget*)> action_;
};

} // namespace

QFont designWindowFont()
{
    QFont font;
    // Tried in this order; the first installed family is used.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow")});
    // Pixels, not points, so the text keeps its size against the pixel layouts whatever the
    // screen's resolution.
    font.setPixelSize(11);
    return font;
}

namespace {

// The width the caption takes and the width the control gives it; nothing for a control without one.
std::optional<std::pair<int, int>> captionWidths(const QWidget* control)
{
    const QFontMetrics metrics(control->font());
    if (auto* label = qobject_cast<const QLabel*>(control)) {
        // A wrapped label can continue on another line and a picture has no text width, so neither
        // is measured.
        if (label->wordWrap() || label->text().trimmed().isEmpty() || !label->pixmap().isNull())
            return std::nullopt;
        return std::pair{metrics.horizontalAdvance(label->text()), label->contentsRect().width()};
    }
    auto* button = qobject_cast<const QAbstractButton*>(control);
    if (!button || button->text().trimmed().isEmpty())
        return std::nullopt;
    // The style works out the contents rectangle from the button's present size and state, which
    // initFrom copies; a button resized later has to be measured again.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    int needed = metrics.horizontalAdvance(button->text());
    QStyle::SubElement contents;
    if (qobject_cast<const QCheckBox*>(button)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(button)) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (qobject_cast<const QPushButton*>(button)) {
        contents = QStyle::SE_PushButtonContents;
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4; // the style's gap between image and text
    } else {
        // Other buttons, such as tool buttons, are left at their font.
        return std::nullopt;
    }
    return std::pair{needed, button->style()->subElementRect(contents, &option, button).width()};
}

int pixelSizeOf(const QFont& font)
{
    // A font set in points reports a pixel size of -1; QFontInfo then gives the size really used.
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

} // namespace

void fitCaptionFonts(QWidget* root, bool shownOnly)
{
    for (QWidget* control : root->findChildren<QWidget*>()) {
        // Visibility is judged relative to root, so the controls of tab pages that are not current
        // are skipped.
        if (shownOnly && !control->isVisibleTo(root))
            continue;
        // Measured again after each step, because the width does not shrink evenly with the size.
        // From 11 pixels a caption takes at most three steps, 10, 9 and 8, and stays at 8 even if
        // it is still too wide.
        for (auto widths = captionWidths(control); widths && widths->first > widths->second;
             widths = captionWidths(control)) {
            QFont font = control->font();
            const int pixels = pixelSizeOf(font);
            if (pixels <= kSmallestCaptionPixels)
                break;
            font.setPixelSize(pixels - 1);
            control->setFont(font);
        }
    }
}

void centreOnScreenWhenShown(QWidget* window)
{
    new ShowHook(window, [](QWidget* shown) {
        // On an available area of 1920 by 1040 at the origin, a 400 by 300 window goes to (959 -
        // 199, 519 - 149) = (760, 370).
        if (const QScreen* screen = shown->screen()) // not over the owner, where a dialog places itself
            shown->move(screen->availableGeometry().center() - shown->rect().center());
    });
}

// Call it after the tab widgets have been created: those added later are not connected.
void fitCaptionFontsWhenShown(QWidget* window)
{
    new ShowHook(window, [](QWidget* shown) { fitCaptionFonts(shown, true); });
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [tabs] {
            // A page change before the window is shown is left to the show hook, since the page
            // has no final size yet.
            if (QWidget* page = tabs->currentWidget(); page && page->isVisible())
                fitCaptionFonts(page, true);
        });
}

QLabel* makeHeadingBand(const QString& objectName, const QString& text, const QColor& background,
                        QWidget* parent)
{
    auto* band = new QLabel(text, parent);
    band->setObjectName(objectName);
    // Without this the background colour in the palette would not be painted for a child widget.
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
    // Created without a parent, so it belongs to the caller until placed; adding the band and
    // panel to its layout makes them its children.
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
    // With the origin at the top right corner and a quarter turn clockwise, x runs down the widget
    // and y runs to the left. The rectangle to draw in therefore has the height as its width.
    painter.translate(width(), 0);
    painter.rotate(90);
    painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text_);
}

QItemSelectionModel::SelectionFlags TRzCheckList::selectionCommand(const QModelIndex& index,
                                                                   const QEvent*) const
{
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    // The event is ignored, so Ctrl cannot deselect the row.
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void TRzCheckList::mousePressEvent(QMouseEvent* event)
{
    // The delegate takes a press on the mark for itself; the row is selected here first.
    const QModelIndex index = indexAt(event->position().toPoint());
    // Making the row current also selects it, through selectionCommand. A row already selected
    // needs nothing, and other mouse buttons go straight to the base class.
    if (event->button() == Qt::LeftButton && index.isValid() && !selectionModel()->isSelected(index))
        setCurrentIndex(index);
    QListWidget::mousePressEvent(event);
}
