#include "tailwindow/WindowControls.h"

#include "tailwindow/History.h"

#include <QTextLayout>

#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

TClickLabel::TClickLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}

void TClickLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    emit mouseReleased(event->button());
    if (click)
        emit clicked();
}

void TClickLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

THoverLabel::THoverLabel(const QString& text, QWidget* parent)
    : TClickLabel(text, parent), hotTrackColor_(palette().color(QPalette::Highlight))
{
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_Hover);
}

void THoverLabel::SetHotTrack(bool on)
{
    hotTrack_ = on;
    update();
}

void THoverLabel::SetHotTrackColor(const QColor& color)
{
    hotTrackColor_ = color;
    update();
}

void THoverLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(IsHot() ? hotTrackColor_ : palette().color(QPalette::Window));
    p.drawRoundedRect(box, 3, 3);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), int(alignment()), text());
}

void THoverLabel::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    TClickLabel::enterEvent(event);
}

void THoverLabel::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    TClickLabel::leaveEvent(event);
}

TSpeedButton::TSpeedButton(const QIcon& image, QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setIcon(image);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFocusPolicy(Qt::NoFocus);
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    QToolButton::mouseReleaseEvent(event);
    emit mouseReleased(event->button());
}

TSortedComboBox::TSortedComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
}

void TSortedComboBox::AddSorted(const QString& item)
{
    const qsizetype at = SortedPlace(Items(), item);
    // Qt selects the first item put into an empty list, which would replace the field's text.
    const QString text = currentText();
    const QSignalBlocker quiet(this);
    insertItem(int(at), item);
    if (currentText() != text) {
        setCurrentIndex(-1);
        setEditText(text);
    }
}

QStringList TSortedComboBox::Items() const
{
    QStringList items;
    items.reserve(count());
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

TTailMemo::TTailMemo(QWidget* parent) : TMemo(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

int TTailMemo::LineCount() const
{
    return document()->lineCount();
}

int TTailMemo::FirstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int TTailMemo::VisibleLines() const
{
    const int margins = 2 * int(document()->documentMargin());
    // The laid-out line's height, which a fallback font can make taller than the font's own spacing.
    qreal lineHeight = fontMetrics().lineSpacing();
    const QTextLayout* layout = document()->firstBlock().layout();
    if (layout && layout->lineCount() > 0)
        lineHeight = std::max(lineHeight, layout->lineAt(0).height());
    return lineHeight > 0 ? int(std::max(0, viewport()->height() - margins) / lineHeight) : 0;
}

void TTailMemo::AddLine(const QString& line)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const bool endsWithBreak = document()->isEmpty() || cursor.block().text().isEmpty();
    cursor.insertText(endsWithBreak ? line + u'\n' : u'\n' + line + u'\n');
}

namespace {

bool hasRunWithoutBlankLongerThan(const QString& text, qsizetype limit)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > limit)
            return true;
    }
    return false;
}

} // namespace

void TTailMemo::SetText(const QString& text)
{
    const QTextOption::WrapMode mode = hasRunWithoutBlankLongerThan(text, kLongestWrappedWord)
                                           ? QTextOption::WrapAnywhere
                                           : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (mode != wordWrapMode()) {
        clear(); // the old text is not laid out again in the new mode
        setWordWrapMode(mode);
    }
    setPlainText(text);
}

void TTailMemo::mousePressEvent(QMouseEvent* event)
{
    emit mousePressed(event->button());
    TMemo::mousePressEvent(event);
}

void TTailMemo::mouseReleaseEvent(QMouseEvent* event)
{
    TMemo::mouseReleaseEvent(event);
    emit mouseReleased(event->button());
}

void TTailMemo::wheelEvent(QWheelEvent* event)
{
    bool handled = false;
    if (event->angleDelta().y() > 0)
        emit wheelUp(&handled);
    if (handled)
        event->accept();
    else
        TMemo::wheelEvent(event);
}

void TTailMemo::contextMenuEvent(QContextMenuEvent* event)
{
    bool handled = false;
    emit contextPopup(event->pos(), &handled);
    if (handled)
        event->accept();
    else if (popup_)
        popup_->popup(event->globalPos());
    else
        TMemo::contextMenuEvent(event);
}

TPaintPanel::TPaintPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void TPaintPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    emit paint(&painter);
}

TStatusPane::TStatusPane(QWidget* parent) : TClickLabel(QString(), parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setIndent(2);
}

QString plainToolTip(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}
